/*
 * Gives the monotonic clock in milliseconds, cut to its low 32 bits, so the count wraps about
 * every 49.7 days.
 */
#include "runtime/interp/events/os_clock.h"

#include <time.h>

uint32_t OsTimeMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
