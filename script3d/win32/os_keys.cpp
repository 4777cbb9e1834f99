/*
 * Reports whether a virtual key is down now, by GetAsyncKeyState's high bit.
 */
#include "script3d/os_keys.h"

#include <windows.h>

bool OsIsKeyDown(int32_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
