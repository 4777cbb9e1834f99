/*
 * Reads and moves the screen cursor and changes its show count, returning the new count.
 */
#include "scriptsys/os_screen_cursor.h"

#include <windows.h>

void OsGetScreenCursorPos(int32_t* x, int32_t* y) {
    POINT p = {0, 0};
    GetCursorPos(&p);
    *x = p.x;
    *y = p.y;
}

void OsSetScreenCursorPos(int32_t x, int32_t y) { SetCursorPos(x, y); }

int32_t OsChangeCursorCount(bool show) { return ShowCursor(show ? TRUE : FALSE); }
