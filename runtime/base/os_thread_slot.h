#pragma once
// Thread slots of the operating system: one pointer of each thread's own per
// slot. For per-thread caches on hot paths where the compiler's thread_local
// costs a library call on every use (mingw's GCC emulates it: a lookup in a
// table of the thread's variables); a slot is one read from the thread's own
// block.
#include <cstdint>

// A new slot, null in every thread until set there; -1 when the system has
// none left. Slots are taken once per holder and never given back.
int32_t OsNewThreadSlot();
// The calling thread's value of the slot (null for -1).
void* OsThreadSlotValue(int32_t slot);
// Sets the calling thread's value of the slot (nothing for -1).
void OsSetThreadSlotValue(int32_t slot, void* value);
