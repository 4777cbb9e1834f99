#include "input/win32/directinput_api.h"

#include <cstring>

IDirectInputDeviceA* CreateDirectInputDevice(IDirectInputA* directInput, const GUID& instance,
                                             const DIDATAFORMAT* format, HWND window, int exclusive) {
    if (!directInput) return nullptr;
    IDirectInputDeviceA* device = nullptr;
    if (FAILED(directInput->CreateDevice(instance, &device, nullptr)) || !device) return nullptr;
    if (FAILED(device->SetDataFormat(format))) {
        device->Release();
        return nullptr;
    }
    // A refused level keeps DirectInput's default; the device still reads.
    device->SetCooperativeLevel(window, DISCL_FOREGROUND | (exclusive ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE));
    return device;
}

bool ReadDirectInputState(IDirectInputDeviceA* device, void* state, DWORD size) {
    // Acquiring costs a round trip: only when the device is not (or no
    // longer, after the window lost the foreground) acquired.
    if (SUCCEEDED(device->GetDeviceState(size, state))) return true;
    if (SUCCEEDED(device->Acquire()) && SUCCEEDED(device->GetDeviceState(size, state))) return true;
    std::memset(state, 0, size);
    return false;
}
