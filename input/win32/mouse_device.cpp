#include "input/win32/mouse_device.h"

CMouseDevice::CMouseDevice(uint32_t tableIndex, HWND window, int exclusive)
    : CInputDevice(tableIndex), m_exclusive(exclusive) {
    HDC dc = GetDC(window);
    m_centre.x = GetDeviceCaps(dc, HORZRES) / 2;
    m_centre.y = GetDeviceCaps(dc, VERTRES) / 2;
    ReleaseDC(window, dc);
    ShowCursor(FALSE);
    SetCursorPos(m_centre.x, m_centre.y);
    m_last = m_centre;
}

CMouseDevice::~CMouseDevice() { ShowCursor(TRUE); }

int32_t CMouseDevice::GetButtonState(int32_t button) {
    static const int kButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (button < 0 || button > 2) return 0;
    // Only the pressed bit: the low bit is a toggle count, not a press.
    return (GetKeyState(kButtons[button]) & 0x8000) ? 1 : 0;
}

int32_t CMouseDevice::GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) {
    const int32_t half = axis == 0 ? m_centre.x : axis == 1 ? m_centre.y : 0;
    *minimum = -half;
    *maximum = half;
    return 1;
}

int32_t CMouseDevice::GetAxisPosition(int32_t axis) {
    if (axis < 0 || axis > 1) return 0;
    POINT now;
    if (GetCursorPos(&now)) {
        // Both axes' movement is kept: reading X first must not lose Y when
        // the cursor goes back to the centre.
        m_pending[0] += now.x - m_last.x;
        m_pending[1] += now.y - m_last.y;
        if (m_exclusive) {
            SetCursorPos(m_centre.x, m_centre.y);
            m_last = m_centre;
        } else {
            m_last = now;
        }
    }
    const int32_t moved = m_pending[axis];
    m_pending[axis] = 0;
    return moved;
}
