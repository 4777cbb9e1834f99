#pragma once
// CDIMouseDevice: the mouse through DirectInput. Axes 0 X, 1 Y, 2 wheel give
// the relative movement of the last state read; the state is read again at
// most every 100 ms, so that every control of one pass sees the same movement.
#include "input/input_device.h"
#include "input/win32/directinput_api.h"

class CDIMouseDevice : public CInputDevice {
public:
    enum { kAxes = 3, kButtons = 4, kRereadMs = 100 };

    static CDIMouseDevice* Create(uint32_t tableIndex, IDirectInputA* directInput, const GUID& instance,
                                  HWND window, int exclusive);
    ~CDIMouseDevice() override;

    int32_t GetAxisCount() override { return kAxes; }
    int32_t GetButtonCount() override { return kButtons; }
    int32_t GetButtonState(int32_t button) override;
    int32_t SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum) override;
    int32_t GetAxisRange(int32_t axis, int32_t* minimum, int32_t* maximum) override;
    int32_t GetAxisPosition(int32_t axis) override;

    // The number of state reads so far (each one a GetDeviceState).
    uint32_t GetReadCount() const { return m_reads; }

private:
    CDIMouseDevice(uint32_t tableIndex, IDirectInputDeviceA* device);
    const DIMOUSESTATE& State();

    IDirectInputDeviceA* m_device;
    DIMOUSESTATE m_state = {};
    DWORD m_readTime = 0;
    uint32_t m_reads = 0;
};
