/*
 * Counts the processors this process may use: the Linux affinity mask first, else the online
 * count, never less than 1.
 */
#include "runtime/base/os_processors.h"

#include <sched.h>
#include <unistd.h>

int32_t OsUsableProcessorCount() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int32_t>(online) : 1;
}
