/*
 * Tells whether the foreground window belongs to the calling thread.
 */
#include "runtime/interp/os_active_window.h"

#include <windows.h>

bool OsActiveWindowIsThreads() {
    HWND active = GetForegroundWindow();
    return active != nullptr && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId();
}
