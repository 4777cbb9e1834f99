#include "input/os_key_state.h"

#include "input/win32/keyboard_device.h"

// Answers through the same key read that CKeyboardDevice uses.
bool OsAsyncKeyDown(int32_t key) { return ReadKeyboardKey(key) != 0; }
