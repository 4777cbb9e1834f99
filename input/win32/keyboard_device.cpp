#include "input/win32/keyboard_device.h"

#include "input/win32/keyboard_keys.h"

namespace {

// Windows 9x itself, not an NT system that says it is 9x for compatibility.
bool IsReallyWindows9x() {
    if ((GetVersion() & 0x80000000u) == 0) return false;
    return GetModuleHandleA("ntdll.dll") == nullptr;
}

// Windows 9x keeps the two Shift keys apart only in the BIOS shift flags
// (bit 0 right, bit 1 left); the byte is read only where it can be.
bool BiosShiftDown(int key) {
    if (!IsReallyWindows9x()) return false;
    volatile uintptr_t address = 0x417;  // hidden from the compiler's bounds checks
    const volatile BYTE* flags = reinterpret_cast<const volatile BYTE*>(address);
    if (IsBadReadPtr(const_cast<const BYTE*>(flags), 1)) return false;
    return (*flags & (key == VK_LSHIFT ? 2 : 1)) != 0;
}

bool AsyncDown(int key) { return GetAsyncKeyState(key) < 0; }

}  // namespace

int32_t CKeyboardDevice::IsToggleButton(int32_t key) { return IsToggleKey(key); }

int32_t CKeyboardDevice::GetButtonState(int32_t key) { return ReadKeyboardKey(key); }

int32_t ReadKeyboardKey(int32_t key) {
    if (key < 0 || key > 255) return 0;
    if (AsyncDown(key)) return 1;
    // 9x answers nothing for the sided keys.
    if ((GetVersion() & 0x80000000u) == 0) return 0;
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return BiosShiftDown(key) ? 1 : 0;
    case VK_LCONTROL:
    case VK_RCONTROL: return AsyncDown(VK_CONTROL) ? 1 : 0;
    case VK_LMENU:
    case VK_RMENU: return AsyncDown(VK_MENU) ? 1 : 0;
    default: return 0;
    }
}
