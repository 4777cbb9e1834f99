#pragma once
// One key of the keyboard as "Keyboard.IsKeyDown" reads it.
#include <cstdint>

// True while the key of that virtual-key code (0 to 255) is down: the
// asynchronous key state, and on Windows 9x the two Shift keys from the BIOS
// shift flags, read only where the byte can be read. The headless build has
// no keyboard: nothing is ever down.
bool OsAsyncKeyDown(int32_t key);
