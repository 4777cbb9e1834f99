/*
 * Counts the processors in the process affinity mask, clearing its lowest set bit each pass, else
 * takes the system's count, never below 1.
 */
#include "runtime/base/os_processors.h"

#include <windows.h>

int32_t OsUsableProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int32_t count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int32_t>(info.dwNumberOfProcessors) : 1;
}
