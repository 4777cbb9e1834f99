/*
 * Wraps one DirectInput joystick opened with the c_dfDIJoystick2 format. Every state getter calls
 * State(), which reads a fresh DIJOYSTATE2 from the device, so each call is a separate read. Poll
 * asks the second device interface to poll, where one was obtained. Property getters and setters
 * fill a DIPROP header that names either one axis, by its offset in DIJOYSTATE2, or the whole
 * device. The object owns the device interface, the second interface and the effect interfaces in
 * m_effects, and releases them when destroyed.
 */
#include "input/win32/di_joystick_device.h"

#include <cstddef>
#include <cstring>

namespace {

// Axes 0 to 4 are X, Y, Z and the two sliders, the second slider one LONG past the first. The
// order matches GetAxisPosition, so axis 3 names the first slider in both.
const DWORD kAxisOffsets[CDIJoystickDevice::kAxes] = {
    offsetof(DIJOYSTATE2, lX), offsetof(DIJOYSTATE2, lY), offsetof(DIJOYSTATE2, lZ),
    offsetof(DIJOYSTATE2, rglSlider), offsetof(DIJOYSTATE2, rglSlider) + sizeof(LONG)};
// Same order as GetRotationPosition: Rx, Ry, Rz.
const DWORD kRotationOffsets[CDIJoystickDevice::kRotations] = {
    offsetof(DIJOYSTATE2, lRx), offsetof(DIJOYSTATE2, lRy), offsetof(DIJOYSTATE2, lRz)};

// Zeroes the structure and sets both sizes, since DirectInput requires dwSize and dwHeaderSize in
// every property header.
DIPROPRANGE RangeProperty(DWORD object, DWORD how) {
    DIPROPRANGE range;
    std::memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwObj = object;
    range.diph.dwHow = how;
    return range;
}

}  // namespace

CDIJoystickDevice* CDIJoystickDevice::Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                             HWND window, int exclusive) {
    IDirectInputDeviceA* device =
        CreateDirectInputDevice(directInput, instance, &c_dfDIJoystick2, window, exclusive);
    // Null when the device cannot be created; otherwise the new object takes over the device
    // reference.
    return device ? Adopt(tableIndex, device) : nullptr;
}

CDIJoystickDevice* CDIJoystickDevice::Adopt(uint32_t tableIndex, IDirectInputDeviceA* device) {
    // The object takes the caller's device reference, and the destructor releases it.
    return new CDIJoystickDevice(tableIndex, device);
}

CDIJoystickDevice::CDIJoystickDevice(uint32_t tableIndex, IDirectInputDeviceA* device)
    : CInputDevice(tableIndex), m_device(device) {
    std::memset(&m_caps, 0, sizeof m_caps);
    m_caps.dwSize = sizeof m_caps;
    // On failure the capabilities are zeroed again, so a failed query leaves every count at 0
    // rather than partly filled.
    if (FAILED(m_device->GetCapabilities(&m_caps))) {
        std::memset(&m_caps, 0, sizeof m_caps);
    }
    void* device2 = nullptr;
    // When the query fails, no second interface is kept and Poll does nothing.
    if (SUCCEEDED(m_device->QueryInterface(IID_IDirectInputDevice2A, &device2))) {
        m_device2 = static_cast<IDirectInputDevice2A*>(device2);
    }
    // The state reads as zero until the first read.
    std::memset(&m_state, 0, sizeof m_state);
    ListSupportedEffects();
}

CDIJoystickDevice::~CDIJoystickDevice() {
    // Effects are released before the device they were created on, and the device is unacquired
    // before its last release.
    for (IDirectInputEffect* effect : m_effects) effect->Release();
    if (m_device2) m_device2->Release();
    m_device->Unacquire();
    m_device->Release();
}

void CDIJoystickDevice::Poll() {
    if (m_device2) m_device2->Poll();
}

const DIJOYSTATE2& CDIJoystickDevice::State() {
    // Every getter goes through here, so reading X and Y with two calls reads the device twice,
    // and the two values may come from different moments.
    ReadDirectInputState(m_device, &m_state, sizeof m_state);
    return m_state;
}

int32_t CDIJoystickDevice::GetButtonState(int32_t button) {
    if (button < 0 || button >= kButtons) return 0;
    // A button is down when the high bit 0x80 of its byte is set.
    return (State().rgbButtons[button] & 0x80) ? 1 : 0;
}

int32_t CDIJoystickDevice::GetPov(int32_t hat) {
    if (hat < 0 || hat >= kHats) return 0;
    // Example: 0xFFFFFFFF and 0x0000FFFF both give 65535, while 9000 is returned unchanged.
    const DWORD value = State().rgdwPOV[hat];
    // Centred is 0xFFFF in the low word; the multimedia path says 65535.
    return (value & 0xFFFF) == 0xFFFF ? 65535 : static_cast<int32_t>(value);
}

int32_t CDIJoystickDevice::GetAxisPosition(int32_t axis) {
    if (axis < 0 || axis >= kAxes) return 0;
    const DIJOYSTATE2& state = State();
    const LONG positions[kAxes] = {state.lX, state.lY, state.lZ, state.rglSlider[0], state.rglSlider[1]};
    return positions[axis];
}

int32_t CDIJoystickDevice::GetRotationPosition(int32_t axis) {
    if (axis < 0 || axis >= kRotations) return 0;
    const DIJOYSTATE2& state = State();
    const LONG positions[kRotations] = {state.lRx, state.lRy, state.lRz};
    return positions[axis];
}

int32_t CDIJoystickDevice::SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum) {
    if (axis < 0 || axis >= kAxes) return 0;
    // Turns the axis index into its offset in DIJOYSTATE2, so the range applies to that one axis
    // only.
    DIPROPRANGE range = RangeProperty(kAxisOffsets[axis], DIPH_BYOFFSET);
    range.lMin = minimum;
    range.lMax = maximum;
    return SUCCEEDED(m_device->SetProperty(DIPROP_RANGE, &range.diph)) ? 1 : 0;
}

int32_t CDIJoystickDevice::Range(DWORD offset, int32_t* minimum, int32_t* maximum) {
    DIPROPRANGE range = RangeProperty(offset, DIPH_BYOFFSET);
    // On failure the outputs are left untouched and the answer is 0.
    if (FAILED(m_device->GetProperty(DIPROP_RANGE, &range.diph))) return 0;
    *minimum = range.lMin;
    *maximum = range.lMax;
    return 1;
}

int32_t CDIJoystickDevice::GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) {
    return axis >= 0 && axis < kAxes ? Range(kAxisOffsets[axis], minimum, maximum) : 0;
}

int32_t CDIJoystickDevice::GetRotationRange(int32_t axis, int32_t* minimum, int32_t* maximum) {
    // Rotations use their own offset table; an index outside 0 to 2 gives 0 without touching the
    // outputs.
    return axis >= 0 && axis < kRotations ? Range(kRotationOffsets[axis], minimum, maximum) : 0;
}

void CDIJoystickDevice::SetRange(int32_t minimum, int32_t maximum) {
    // The base range is set first, and the device's answer to the property call is not reported.
    CInputDevice::SetRange(minimum, maximum);
    // Object 0 with DIPH_DEVICE applies the range to every axis of the device.
    DIPROPRANGE range = RangeProperty(0, DIPH_DEVICE);
    range.lMin = minimum;
    range.lMax = maximum;
    m_device->SetProperty(DIPROP_RANGE, &range.diph);
}

namespace {

// The object of an axis property: an axis by offset, or the whole device.
bool PropertyTarget(int32_t axis, DIPROPHEADER* header) {
    // Axis -1 stands for the whole device; any other index outside 0 to kAxes-1 fails.
    if (axis == -1) {
        header->dwObj = 0;
        header->dwHow = DIPH_DEVICE;
        return true;
    }
    if (axis < 0 || axis >= CDIJoystickDevice::kAxes) return false;
    header->dwObj = kAxisOffsets[axis];
    header->dwHow = DIPH_BYOFFSET;
    return true;
}

}  // namespace

int32_t CDIJoystickDevice::SetDword(REFGUID property, int32_t axis, DWORD value) {
    DIPROPDWORD dword;
    std::memset(&dword, 0, sizeof dword);
    dword.diph.dwSize = sizeof dword;
    dword.diph.dwHeaderSize = sizeof dword.diph;
    dword.dwData = value;
    if (!PropertyTarget(axis, &dword.diph)) return 0;
    return SUCCEEDED(m_device->SetProperty(property, &dword.diph)) ? 1 : 0;
}

int32_t CDIJoystickDevice::GetDword(REFGUID property, int32_t axis) {
    DIPROPDWORD dword;
    std::memset(&dword, 0, sizeof dword);
    dword.diph.dwSize = sizeof dword;
    dword.diph.dwHeaderSize = sizeof dword.diph;
    // Gives -1 both for an invalid axis and for a failed read.
    if (!PropertyTarget(axis, &dword.diph) || FAILED(m_device->GetProperty(property, &dword.diph))) return -1;
    return static_cast<int32_t>(dword.dwData);
}

int32_t CDIJoystickDevice::SetAutoCenter(int32_t on) {
    // Auto-centring and axis mode are always set on the whole device, through axis -1.
    return SetDword(DIPROP_AUTOCENTER, -1, on ? DIPROPAUTOCENTER_ON : DIPROPAUTOCENTER_OFF);
}
int32_t CDIJoystickDevice::SetAxisMode(int32_t absolute) {
    return SetDword(DIPROP_AXISMODE, -1, absolute ? DIPROPAXISMODE_ABS : DIPROPAXISMODE_REL);
}
int32_t CDIJoystickDevice::SetDeadZone(int32_t axis, int32_t value) {
    return SetDword(DIPROP_DEADZONE, axis, static_cast<DWORD>(value));
}
int32_t CDIJoystickDevice::GetDeadZone(int32_t axis) { return GetDword(DIPROP_DEADZONE, axis); }
int32_t CDIJoystickDevice::SetSaturation(int32_t axis, int32_t value) {
    return SetDword(DIPROP_SATURATION, axis, static_cast<DWORD>(value));
}
int32_t CDIJoystickDevice::GetSaturation(int32_t axis) { return GetDword(DIPROP_SATURATION, axis); }
int32_t CDIJoystickDevice::SetForceFeedbackGain(int32_t gain) {
    return SetDword(DIPROP_FFGAIN, -1, static_cast<DWORD>(gain));
}
int32_t CDIJoystickDevice::GetForceFeedbackLoad() { return GetDword(DIPROP_FFLOAD, -1); }
int32_t CDIJoystickDevice::GetGranularity(int32_t axis) { return GetDword(DIPROP_GRANULARITY, axis); }

int32_t CDIJoystickDevice::GetAxisVelocity(int32_t axis) {
    // Velocity, acceleration and force cover only X, Y and Z, so only indexes 0 to 2 are valid
    // here, fewer than kAxes.
    if (axis < 0 || axis >= 3) return 0;
    const DIJOYSTATE2& state = State();
    const LONG values[3] = {state.lVX, state.lVY, state.lVZ};
    return values[axis];
}
int32_t CDIJoystickDevice::GetAxisAcceleration(int32_t axis) {
    if (axis < 0 || axis >= 3) return 0;
    const DIJOYSTATE2& state = State();
    const LONG values[3] = {state.lAX, state.lAY, state.lAZ};
    return values[axis];
}
int32_t CDIJoystickDevice::GetAxisForce(int32_t axis) {
    if (axis < 0 || axis >= 3) return 0;
    const DIJOYSTATE2& state = State();
    const LONG values[3] = {state.lFX, state.lFY, state.lFZ};
    return values[axis];
}
