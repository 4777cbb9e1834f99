/*
 * Position and show count live in process globals: a set position is read back unchanged.
 */
#include "scriptsys/os_screen_cursor.h"

namespace {
int32_t g_x = 0, g_y = 0, g_count = 0;
}

void OsGetScreenCursorPos(int32_t* x, int32_t* y) {
    *x = g_x;
    *y = g_y;
}

void OsSetScreenCursorPos(int32_t x, int32_t y) {
    g_x = x;
    g_y = y;
}

// Returns the count after the change: from 0, showing gives 1 and hiding gives -1.
int32_t OsChangeCursorCount(bool show) { return show ? ++g_count : --g_count; }
