#pragma once
// Thread timers without a window: the tick function gets the timer's id on
// the thread's message loop (the interpreter's pump dispatches it). The
// native build has no message loop: its timers get ids but never tick, and
// tests call the class's tick themselves.
#include <cstdint>

using OsTimerTick = void (*)(uintptr_t id);
// Answers the timer's id, 0 when it cannot be set.
uintptr_t OsStartThreadTimer(uint32_t milliseconds, OsTimerTick tick);
void OsStopThreadTimer(uintptr_t id);
