#pragma once
// CMouseDevice: the mouse through USER, when DirectInput is missing. The
// cursor is hidden while the device is open and starts at the screen centre;
// axes 0 and 1 give the movement along the axis since its previous reading
// (exclusive use puts the cursor back to the centre at every reading).
#include <windows.h>

#include "input/input_device.h"

class CMouseDevice : public CInputDevice {
public:
    CMouseDevice(uint32_t tableIndex, HWND window, int exclusive);
    ~CMouseDevice() override;

    int32_t GetAxisCount() override { return 2; }
    int32_t GetButtonCount() override { return 3; }
    int32_t GetButtonState(int32_t button) override;
    int32_t GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetAxisPosition(int32_t axis) override;

private:
    POINT m_centre;
    POINT m_last;
    int32_t m_pending[2] = {0, 0};  // movement not yet read, per axis
    int m_exclusive;
};
