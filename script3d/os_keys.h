#pragma once
// The keyboard as the walk controller reads it.
#include <cstdint>

// True while the key of that Windows virtual-key code is down.
bool OsIsKeyDown(int32_t virtualKey);
