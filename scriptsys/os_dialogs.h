#pragma once
// The platform's common dialogs for the Selector class: open and save file,
// colour, font, folder choice, and the list of installed font families. Each
// dialog answers true when confirmed, false on cancel or failure. The native
// build has none: its dialogs cancel and its font list is empty.
#include "graphics2d/os_gdi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OsFileDialog {
    void* owner = nullptr;
    bool save = false;
    const char* title = nullptr;         // null: the platform's
    const std::string* filter = nullptr;  // NUL-separated pairs ending in two NULs
    int32_t filterIndex = 0;
    const char* initialDirectory = nullptr;
    const char* defaultExtension = nullptr;
    uint32_t flags = 0;  // or-ed into the explorer-style base flags
    char* buffer = nullptr;  // the result, NUL-separated (see selector_files.h)
    size_t bufferSize = 0;
};
bool OsRunFileDialog(const OsFileDialog& dialog);

// colour: in and out, 0xBBGGRR; custom: the 16 custom colours, which the
// dialog may change.
bool OsRunColorDialog(void* owner, uint32_t* colour, uint32_t custom[16]);
// font and colour (0xBBGGRR): in and out; effects and screen fonts shown.
bool OsRunFontDialog(void* owner, LogFontA* font, uint32_t* colour);
// The folder browser over owner, starting in start; the chosen path.
bool OsRunFolderDialog(void* owner, const char* start, const char* title, std::string* chosen);
// The screen's font families for the default character set, in
// enumeration order.
std::vector<std::string> OsFontFamilies();
