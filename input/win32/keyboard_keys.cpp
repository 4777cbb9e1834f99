/*
 * Maps virtual keys to DirectInput key bytes and splits the generic Shift, Control and Menu codes
 * into their left and right codes.
 */
#include "input/win32/keyboard_keys.h"

static bool IsExtendedKey(int key) {
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_RCONTROL: case VK_RMENU:
    case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_SNAPSHOT:
        return true;
    default:
        return false;
    }
}

BYTE ScanByteOfVirtualKey(int key) {
    if (key <= 0 || key > 255) return 0;
    if (key == VK_PAUSE) return 0xC5;  // DIK_PAUSE: its scan code is a sequence
    if (key == VK_RSHIFT) return 0x36;
    // Mode 0 gives the scan code. The 0x7F mask leaves the top bit for the extended flag, so the
    // keys in IsExtendedKey get bytes apart from the keys that share their scan code.
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(key), 0) & 0x7F;
    if (scan == 0) return 0;
    return static_cast<BYTE>(IsExtendedKey(key) ? scan | 0x80 : scan);
}

bool SplitKey(int key, int* left, int* right) {
    switch (key) {
    case VK_SHIFT: *left = VK_LSHIFT; *right = VK_RSHIFT; return true;
    case VK_CONTROL: *left = VK_LCONTROL; *right = VK_RCONTROL; return true;
    case VK_MENU: *left = VK_LMENU; *right = VK_RMENU; return true;
    default: return false;
    }
}
