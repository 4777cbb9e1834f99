/*
 * Keeps the MCI device a test installed, falling back to the platform's when none is.
 */
#include "media/os_mci.h"

namespace {
COsMci* g_installed = nullptr;
}

COsMci* OsMci() { return g_installed != nullptr ? g_installed : PlatformMci(); }

COsMci* SetOsMci(COsMci* mci) {
    COsMci* previous = g_installed;
    g_installed = mci;
    return previous;
}
