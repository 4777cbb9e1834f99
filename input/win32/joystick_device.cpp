/*
 * Reads a joystick through the multimedia calls in the table from GetMmJoystickApi. Create queries
 * the capabilities once and, for exclusive use, captures the joystick for the window before the
 * private constructor stores them. Axis counts, ranges and whether a hat exists come from that
 * stored copy, while every button, hat and axis reading makes a fresh position query through Read.
 * The destructor releases a capture only when Create made one and the window still exists.
 */
#include "input/win32/joystick_device.h"

#include <cstring>

CJoystickDevice* CJoystickDevice::Create(uint32_t tableIndex, UINT joystickId, HWND window, int exclusive,
                                         MMRESULT* result) {
    const MmJoystickApi& joy = GetMmJoystickApi();
    JOYCAPSA caps;
    // Zeroing first means a failed capabilities query leaves zero counts and ranges.
    std::memset(&caps, 0, sizeof caps);
    joy.getDevCaps(joystickId, &caps, sizeof caps);
    if (exclusive) {
        // wPeriodMin becomes the capture's polling period, and TRUE asks for messages only when
        // the position changes.
        const MMRESULT captured = joy.setCapture(window, joystickId, caps.wPeriodMin, TRUE);
        if (result) *result = captured;
        if (captured != JOYERR_NOERROR) return nullptr;
    }
    return new CJoystickDevice(tableIndex, joystickId, window, caps, exclusive != 0);
}

CJoystickDevice::CJoystickDevice(uint32_t tableIndex, UINT joystickId, HWND window, const JOYCAPSA& caps,
                                 bool captured)
    : CInputDevice(tableIndex), m_id(joystickId), m_window(window), m_caps(caps), m_captured(captured) {}

CJoystickDevice::~CJoystickDevice() {
    // A destroyed window has released the capture already.
    if (m_captured && IsWindow(m_window)) GetMmJoystickApi().releaseCapture(m_id);
}

bool CJoystickDevice::Read(DWORD flags, JOYINFOEX* info) const {
    // joyGetPosEx requires dwSize, and dwFlags chooses which fields it fills.
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof *info;
    info->dwFlags = flags;
    return GetMmJoystickApi().getPosEx(m_id, info) == JOYERR_NOERROR;
}

int32_t CJoystickDevice::GetButtonState(int32_t button) {
    JOYINFOEX info;
    // The bound of 32 keeps the shift inside dwButtons' 32 bits even if the capabilities report
    // more buttons. Every failure reads as released.
    if (button < 0 || button >= 32 || button >= GetButtonCount() || !Read(JOY_RETURNALL, &info)) return 0;
    return (info.dwButtons >> button) & 1;
}

int32_t CJoystickDevice::GetPov(int32_t hat) {
    JOYINFOEX info;
    // Only hat 0 exists. dwPOV is the angle in hundredths of a degree, or JOY_POVCENTERED when the
    // hat is centred.
    if (hat != 0 || !GetPovCount() || !Read(JOY_RETURNALL, &info)) return 0;
    return static_cast<int32_t>(info.dwPOV);
}

int32_t CJoystickDevice::GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) {
    const UINT ranges[5][2] = {{m_caps.wXmin, m_caps.wXmax},
                               {m_caps.wYmin, m_caps.wYmax},
                               {m_caps.wZmin, m_caps.wZmax},
                               {m_caps.wUmin, m_caps.wUmax},
                               {m_caps.wVmin, m_caps.wVmax}};
    // Axes 0 to 4 are X, Y, Z, U and V, matching the order of positions in GetAxisPosition.
    if (axis < 0 || axis >= 5) return 0;
    *minimum = static_cast<int32_t>(ranges[axis][0]);
    *maximum = static_cast<int32_t>(ranges[axis][1]);
    return 1;
}

int32_t CJoystickDevice::GetAxisPosition(int32_t axis) {
    JOYINFOEX info;
    // The flags fill every field, but only the one requested axis is returned.
    if (axis < 0 || axis >= 5 ||
        !Read(JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR | JOY_RETURNU | JOY_RETURNV | JOY_RETURNPOV |
                  JOY_RETURNBUTTONS | JOY_RETURNCENTERED,
              &info)) {
        return 0;
    }
    const DWORD positions[5] = {info.dwXpos, info.dwYpos, info.dwZpos, info.dwUpos, info.dwVpos};
    return static_cast<int32_t>(positions[axis]);
}
