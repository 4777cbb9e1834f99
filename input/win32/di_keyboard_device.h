#pragma once
// CDIKeyboardDevice: the keyboard through DirectInput. Keys are numbered by
// virtual-key code, as the control table numbers them; each read is one
// state read of the 256 key bytes, found by the key's scan code.
#include "input/input_device.h"
#include "input/win32/directinput_api.h"

class CDIKeyboardDevice : public CInputDevice {
public:
    // Null when DirectInput refuses the device or its data format.
    static CDIKeyboardDevice* Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                     HWND window, int exclusive);
    ~CDIKeyboardDevice() override;

    int32_t GetButtonCount() override { return 256; }
    int32_t IsToggleButton(int32_t key) override;
    int32_t GetButtonState(int32_t key) override;

private:
    CDIKeyboardDevice(uint32_t tableIndex, IDirectInputDeviceA* device);
    bool ByteDown(const BYTE* state, int32_t key) const;

    IDirectInputDeviceA* m_device;
    BYTE m_scanOfKey[256];  // DirectInput's key byte of each virtual key, 0 for none
};
