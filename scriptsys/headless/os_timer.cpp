#include "scriptsys/os_timer.h"

// Hands out increasing ids starting at 1; the tick is never called.
uintptr_t OsStartThreadTimer(uint32_t, OsTimerTick) {
    static uintptr_t next = 0;
    return ++next;
}

void OsStopThreadTimer(uintptr_t) {}
