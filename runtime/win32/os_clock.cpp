/*
 * Returns the multimedia timer's milliseconds, which wrap around after 2^32.
 */
#include "runtime/interp/events/os_clock.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t OsTimeMs() {
    return static_cast<uint32_t>(timeGetTime());
}
