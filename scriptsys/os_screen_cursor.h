#pragma once
// The mouse cursor on the screen: its position and the platform's display
// count (the cursor shows while the count is 0 or more). The native build has
// no screen: its stand-in keeps a position and a count of its own, so that
// the Display class's rules run natively.
#include <cstdint>

void OsGetScreenCursorPos(int32_t* x, int32_t* y);
void OsSetScreenCursorPos(int32_t x, int32_t y);
// Raises (show) or lowers the display count by one; answers the new count.
int32_t OsChangeCursorCount(bool show);
