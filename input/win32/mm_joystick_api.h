#pragma once
// The multimedia joystick calls, in a table that tests replace (no joystick
// exists under Wine here).
#include <windows.h>
#include <mmsystem.h>

struct MmJoystickApi {
    UINT(WINAPI* getNumDevs)();
    MMRESULT(WINAPI* getDevCaps)(UINT_PTR id, JOYCAPSA* caps, UINT size);
    MMRESULT(WINAPI* getPos)(UINT id, JOYINFO* info);
    MMRESULT(WINAPI* getPosEx)(UINT id, JOYINFOEX* info);
    MMRESULT(WINAPI* setCapture)(HWND window, UINT id, UINT period, BOOL changed);
    MMRESULT(WINAPI* releaseCapture)(UINT id);
};

// The calls in use; the system's unless a test swapped them.
const MmJoystickApi& GetMmJoystickApi();
// Replaces the calls; null restores the system's. Returns the previous table.
const MmJoystickApi* SetMmJoystickApi(const MmJoystickApi* api);
