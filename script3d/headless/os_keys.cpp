#include "script3d/os_keys.h"

// No keyboard without a window system: no key is ever down.
bool OsIsKeyDown(int32_t) { return false; }
