#pragma once
// CJoystickDevice: a joystick through the multimedia functions, when
// DirectInput is missing. Exclusive use captures the joystick for the window.
#include "input/input_device.h"
#include "input/win32/mm_joystick_api.h"

class CJoystickDevice : public CInputDevice {
public:
    // Null when the capture is refused (the multimedia result goes to
    // *result when given); nothing stays captured then.
    static CJoystickDevice* Create(uint32_t tableIndex, UINT joystickId, HWND window, int exclusive,
                                   MMRESULT* result = nullptr);
    ~CJoystickDevice() override;

    int32_t GetAxisCount() override { return static_cast<int32_t>(m_caps.wMaxAxes); }
    int32_t GetButtonCount() override { return static_cast<int32_t>(m_caps.wMaxButtons); }
    int32_t GetPovCount() override { return (m_caps.wCaps & JOYCAPS_HASPOV) ? 1 : 0; }
    int32_t GetButtonState(int32_t button) override;
    int32_t GetPov(int32_t hat) override;
    int32_t GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetAxisPosition(int32_t axis) override;

private:
    CJoystickDevice(uint32_t tableIndex, UINT joystickId, HWND window, const JOYCAPSA& caps, bool captured);
    bool Read(DWORD flags, JOYINFOEX* info) const;

    UINT m_id;
    HWND m_window;
    JOYCAPSA m_caps;
    bool m_captured;
};
