/*
 * Reads the mouse through DirectInput with the c_dfDIMouse format. State keeps one DIMOUSESTATE
 * and refreshes it when it is older than kRereadMs, and every button and axis read goes through
 * it.
 */
#include "input/win32/di_mouse_device.h"

#include <mmsystem.h>

CDIMouseDevice* CDIMouseDevice::Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                       HWND window, int exclusive) {
    IDirectInputDeviceA* device = CreateDirectInputDevice(directInput, instance, &c_dfDIMouse, window, exclusive);
    return device ? new CDIMouseDevice(tableIndex, device) : nullptr;
}

CDIMouseDevice::CDIMouseDevice(uint32_t tableIndex, IDirectInputDeviceA* device)
    : CInputDevice(tableIndex), m_device(device) {}

CDIMouseDevice::~CDIMouseDevice() {
    m_device->Unacquire();
    m_device->Release();
}

const DIMOUSESTATE& CDIMouseDevice::State() {
    const DWORD now = timeGetTime();
    // When m_reads is 0 the first read is forced. The unsigned difference still works when
    // timeGetTime wraps: a read at 0xFFFFFFF0 and now at 0x50 give 0x60, which is 96 ms, so there
    // is no reread yet.
    if (m_reads == 0 || now - m_readTime >= kRereadMs) {
        ReadDirectInputState(m_device, &m_state, sizeof m_state);
        m_readTime = now;
        ++m_reads;
    }
    return m_state;
}

int32_t CDIMouseDevice::GetButtonState(int32_t button) {
    if (button < 0 || button >= kButtons) return 0;
    return (State().rgbButtons[button] & 0x80) ? 1 : 0;
}

int32_t CDIMouseDevice::GetAxisPosition(int32_t axis) {
    if (axis < 0 || axis >= kAxes) return 0;
    const DIMOUSESTATE& state = State();
    // Axis 0 is X, 1 is Y, and anything else, here 2, is the wheel lZ.
    return axis == 0 ? state.lX : axis == 1 ? state.lY : state.lZ;
}

int32_t CDIMouseDevice::SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum) {
    if (axis < 0 || axis >= kAxes) return 0;
    DIPROPRANGE range;
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    // Uses the same index-to-offset mapping as GetAxisPosition, given to DirectInput by offset;
    // answers 1 if the property is accepted, 0 otherwise.
    range.diph.dwObj = static_cast<DWORD>(axis == 0 ? DIMOFS_X : axis == 1 ? DIMOFS_Y : DIMOFS_Z);
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = minimum;
    range.lMax = maximum;
    return SUCCEEDED(m_device->SetProperty(DIPROP_RANGE, &range.diph)) ? 1 : 0;
}

// Relative movement has no range of its own: the one stored by SetRange
// measures it.
int32_t CDIMouseDevice::GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) {
    if (axis < 0 || axis >= kAxes) return 0;
    *minimum = m_rangeMin;
    *maximum = m_rangeMax;
    return 1;
}
