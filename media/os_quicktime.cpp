/*
 * Holds the test-installed QuickTime layer; OsQuickTime answers it, or else the platform's, and
 * SetOsQuickTime swaps it.
 */
#include "media/os_quicktime.h"

namespace {
COsQuickTime* g_installed = nullptr;
}

COsQuickTime* OsQuickTime() { return g_installed != nullptr ? g_installed : PlatformQuickTime(); }

COsQuickTime* SetOsQuickTime(COsQuickTime* quickTime) {
    COsQuickTime* previous = g_installed;
    g_installed = quickTime;
    return previous;
}
