/*
 * Runs windowless thread timers. Each timer calls the one tick function last given to
 * OsStartThreadTimer, passing the timer's id.
 */
#include "scriptsys/os_timer.h"

#include <windows.h>

namespace {

OsTimerTick g_tick = nullptr;  // one tick function serves every timer

void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_tick) g_tick(id);
}

}  // namespace

uintptr_t OsStartThreadTimer(uint32_t milliseconds, OsTimerTick tick) {
    g_tick = tick;
    return SetTimer(nullptr, 0, milliseconds, &TimerProc);
}

void OsStopThreadTimer(uintptr_t id) { KillTimer(nullptr, id); }
