#pragma once
// CDIJoystickDevice: a joystick through DirectInput, read in the extended
// joystick format (axes, two sliders, rotations, 4 hats, 128 buttons).
// Counts, force feedback and polling come from the device's capabilities.
#include "input/input_device.h"
#include "input/win32/directinput_api.h"

class CDIJoystickDevice : public CInputDevice {
public:
    enum { kAxes = 5, kRotations = 3, kHats = 4, kButtons = 128 };

    static CDIJoystickDevice* Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                     HWND window, int exclusive);
    // Takes over a device that has its data format (and one reference to it).
    static CDIJoystickDevice* Adopt(uint32_t tableIndex, IDirectInputDeviceA* device);
    ~CDIJoystickDevice() override;

    int32_t GetAxisCount() override { return Count(m_caps.dwAxes); }
    int32_t GetButtonCount() override { return Count(m_caps.dwButtons); }
    int32_t GetPovCount() override { return Count(m_caps.dwPOVs); }
    int32_t GetButtonState(int32_t button) override;
    int32_t GetPov(int32_t hat) override;
    int32_t HasForceFeedback() override { return (m_caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0; }
    int32_t NeedsPoll() override { return (m_caps.dwFlags & (DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT)) ? 1 : 0; }
    void Poll() override;
    int32_t SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum) override;
    int32_t GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetRotationRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetAxisPosition(int32_t axis) override;
    int32_t GetRotationPosition(int32_t axis) override;
    void SetRange(int32_t minimum, int32_t maximum) override;
    int32_t SetAutoCenter(int32_t on) override;
    int32_t SetAxisMode(int32_t absolute) override;
    int32_t SetDeadZone(int32_t axis, int32_t value) override;
    int32_t GetDeadZone(int32_t axis) override;
    int32_t SetSaturation(int32_t axis, int32_t value) override;
    int32_t GetSaturation(int32_t axis) override;
    int32_t SetForceFeedbackGain(int32_t gain) override;
    int32_t GetForceFeedbackLoad() override;
    int32_t GetGranularity(int32_t axis) override;
    int32_t GetAxisVelocity(int32_t axis) override;
    int32_t GetAxisAcceleration(int32_t axis) override;
    int32_t GetAxisForce(int32_t axis) override;

private:
    CDIJoystickDevice(uint32_t tableIndex, IDirectInputDeviceA* device);
    static int32_t Count(DWORD n) { return static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n); }
    const DIJOYSTATE2& State();
    int32_t Range(DWORD offset, int32_t* minimum, int32_t* maximum);
    // A DWORD property of one axis (-1: the device); -1 for another axis.
    int32_t SetDword(REFGUID property, int32_t axis, DWORD value);
    int32_t GetDword(REFGUID property, int32_t axis);

    IDirectInputDeviceA* m_device;
    IDirectInputDevice2A* m_device2 = nullptr;  // for Poll; null when the device has none
    DIDEVCAPS m_caps;
    DIJOYSTATE2 m_state;
};
