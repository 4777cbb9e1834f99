/*
 * Maps thread slots onto Win32 TLS indexes; -1 marks a slot that could not be had, which reads as
 * null and ignores writes.
 */
#include "runtime/base/os_thread_slot.h"

#include <windows.h>

int32_t OsNewThreadSlot() {
    const DWORD slot = TlsAlloc();
    return slot == TLS_OUT_OF_INDEXES ? -1 : static_cast<int32_t>(slot);
}

void* OsThreadSlotValue(int32_t slot) {
    return slot < 0 ? nullptr : TlsGetValue(static_cast<DWORD>(slot));
}

void OsSetThreadSlotValue(int32_t slot, void* value) {
    if (slot >= 0)
        TlsSetValue(static_cast<DWORD>(slot), value);
}
