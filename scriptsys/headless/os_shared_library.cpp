#include "scriptsys/os_shared_library.h"

// The libraries scripts load are Windows libraries: the native build has none.
OsLibrary OsLoadSharedLibrary(const char*) { return nullptr; }
void OsFreeSharedLibrary(OsLibrary) {}
void* OsFindExport(OsLibrary, const char*) { return nullptr; }
int32_t OsCallExport(void*, const std::vector<CCallValue>&) { return 0; }
