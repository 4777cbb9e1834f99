/*
 * Every dialog returns false as if cancelled, and the font family list is empty.
 */
#include "scriptsys/os_dialogs.h"

bool OsRunFileDialog(const OsFileDialog&) { return false; }
bool OsRunColorDialog(void*, uint32_t*, uint32_t*) { return false; }
bool OsRunFontDialog(void*, LogFontA*, uint32_t*) { return false; }
bool OsRunFolderDialog(void*, const char*, const char*, std::string*) { return false; }
std::vector<std::string> OsFontFamilies() { return {}; }
