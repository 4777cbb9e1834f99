/*
 * Headless key state: every key reads as up, whatever its code.
 */
#include "input/os_key_state.h"

bool OsAsyncKeyDown(int32_t) { return false; }
