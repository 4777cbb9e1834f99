#pragma once
// Virtual-key facts shared by both keyboards.
#include <windows.h>

// DirectInput's key byte (scan code, 0x80 added for extended keys) of a
// virtual key; 0 when the key has none.
BYTE ScanByteOfVirtualKey(int key);

// Shift, Control and Menu stand for their left and right keys.
bool SplitKey(int key, int* left, int* right);

// Num Lock is the one key that toggles.
inline int IsToggleKey(int key) { return key == VK_NUMLOCK; }
