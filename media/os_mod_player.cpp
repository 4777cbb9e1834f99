/*
 * Holds the test-installed module library; OsModLibrary answers it, or else the platform's, and
 * SetOsModLibrary swaps it.
 */
#include "media/os_mod_player.h"

namespace {
COsModLibrary* g_installed = nullptr;
}

COsModLibrary* OsModLibrary() { return g_installed != nullptr ? g_installed : PlatformModLibrary(); }

COsModLibrary* SetOsModLibrary(COsModLibrary* library) {
    COsModLibrary* previous = g_installed;
    g_installed = library;
    return previous;
}
