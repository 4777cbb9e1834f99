#pragma once
// CKeyboardDevice: the keyboard through USER, when DirectInput is missing.
// Keys are virtual-key codes read with GetAsyncKeyState.
#include "input/input_device.h"

class CKeyboardDevice : public CInputDevice {
public:
    explicit CKeyboardDevice(uint32_t tableIndex) : CInputDevice(tableIndex) {}

    int32_t GetButtonCount() override { return 256; }
    int32_t IsToggleButton(int32_t key) override;
    int32_t GetButtonState(int32_t key) override;
};

// The key's state as CKeyboardDevice reads it: 1 while down, 0 for a code
// outside 0 to 255.
int32_t ReadKeyboardKey(int32_t key);
