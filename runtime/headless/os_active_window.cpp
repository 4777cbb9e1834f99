#include "runtime/interp/os_active_window.h"

// Without a window system the program's windows are the only ones.
bool OsActiveWindowIsThreads() { return true; }
