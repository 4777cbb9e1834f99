/*
 * Reads the keyboard through DirectInput, numbering keys by virtual-key code. The constructor maps
 * each virtual key to its DirectInput byte once, and each GetButtonState reads all 256 bytes
 * afresh and tests the mapped byte's high bit.
 */
#include "input/win32/di_keyboard_device.h"

#include "input/win32/keyboard_keys.h"

CDIKeyboardDevice* CDIKeyboardDevice::Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                             HWND window, int exclusive) {
    IDirectInputDeviceA* device = CreateDirectInputDevice(directInput, instance, &c_dfDIKeyboard, window, exclusive);
    return device ? new CDIKeyboardDevice(tableIndex, device) : nullptr;
}

CDIKeyboardDevice::CDIKeyboardDevice(uint32_t tableIndex, IDirectInputDeviceA* device)
    : CInputDevice(tableIndex), m_device(device) {
    // The table is built once, so each read only indexes it.
    for (int key = 0; key < 256; ++key) m_scanOfKey[key] = ScanByteOfVirtualKey(key);
}

CDIKeyboardDevice::~CDIKeyboardDevice() {
    m_device->Unacquire();
    m_device->Release();
}

int32_t CDIKeyboardDevice::IsToggleButton(int32_t key) { return IsToggleKey(key); }

bool CDIKeyboardDevice::ByteDown(const BYTE* state, int32_t key) const {
    const BYTE scan = m_scanOfKey[key];
    return scan != 0 && (state[scan] & 0x80) != 0;
}

int32_t CDIKeyboardDevice::GetButtonState(int32_t key) {
    // An out-of-range key and a failed read both answer 0, as if the key were up.
    if (key < 0 || key > 255) return 0;
    BYTE state[256];
    if (!ReadDirectInputState(m_device, state, sizeof state)) return 0;
    // The undivided keys are down when either side is.
    int32_t left = 0, right = 0;
    if (SplitKey(key, &left, &right)) return ByteDown(state, left) || ByteDown(state, right);
    return ByteDown(state, key);
}
