// The two joystick devices over stand-ins: a DirectInput joystick of our own
// and a replaced table of multimedia joystick calls.
#include <gtest/gtest.h>

#include <cstring>

#include "input/input_device_table.h"
#include "input/win32/di_joystick_device.h"
#include "input/win32/joystick_device.h"
#include "input/win32/windows_input_source.h"
#include "tests/input/win32/fake_di_joystick.h"

// Fills the caps and a DIJOYSTATE2 on the FakeDIJoystick, adopts it, and reads everything back
// through the device; axis indices 0 to 4 run over X, Y, Z and the two sliders, as the expected
// values 11, -22, 33, 44, 55 show.
TEST(DIJoystickDevice, CountsStateAndRangesFromTheDevice) {
    FakeDIJoystick fake;
    fake.caps.dwAxes = 5;
    fake.caps.dwButtons = 128;
    fake.caps.dwPOVs = 4;
    fake.caps.dwFlags = DIDC_FORCEFEEDBACK | DIDC_POLLEDDEVICE;
    fake.state.lX = 11;
    fake.state.lY = -22;
    fake.state.lZ = 33;
    fake.state.rglSlider[0] = 44;
    fake.state.rglSlider[1] = 55;
    fake.state.lRx = 66;
    fake.state.lRy = 77;
    fake.state.lRz = 88;
    fake.state.rgdwPOV[0] = 9000;
    fake.state.rgdwPOV[1] = 0xFFFFFFFF;  // centred
    fake.state.rgdwPOV[2] = 0xFFFF;      // centred, as some drivers say it
    fake.state.rgdwPOV[3] = 0;
    fake.state.rgbButtons[0] = 0x80;
    fake.state.rgbButtons[127] = 0x80;
    fake.state.rgbButtons[5] = 0x7F;  // only the high bit presses

    // Adopt is expected to take a second reference on the object, which deleting the device gives
    // back, bringing the count to 0 at the end of the test.
    CDIJoystickDevice* device = CDIJoystickDevice::Adopt(0, &fake);
    EXPECT_EQ(fake.references, 2u);  // the Device2 interface, for Poll
    EXPECT_EQ(device->GetAxisCount(), 5);
    EXPECT_EQ(device->GetButtonCount(), 128);
    EXPECT_EQ(device->GetPovCount(), 4);
    EXPECT_EQ(device->HasForceFeedback(), 1);
    EXPECT_EQ(device->NeedsPoll(), 1);
    // DIDC_POLLEDDEVICE is set in the caps flags, so Poll must reach the object's Poll exactly
    // once.
    device->Poll();
    EXPECT_EQ(fake.polls, 1);

    const int32_t axes[] = {11, -22, 33, 44, 55};
    for (int axis = 0; axis < 5; ++axis) EXPECT_EQ(device->GetAxisPosition(axis), axes[axis]) << axis;
    EXPECT_EQ(device->GetRotationPosition(0), 66);
    EXPECT_EQ(device->GetRotationPosition(2), 88);
    // Both centred forms, 0xFFFFFFFF and 0xFFFF, come out as 65535, while 9000 and 0 pass through
    // unchanged.
    const int32_t hats[] = {9000, 65535, 65535, 0};
    for (int hat = 0; hat < 4; ++hat) EXPECT_EQ(device->GetPov(hat), hats[hat]) << hat;
    // Buttons 0 and 127 hold 0x80 and sit at the two ends of the 128-button array, so both ends
    // must read as pressed.
    EXPECT_EQ(device->GetButtonState(0), 1);
    EXPECT_EQ(device->GetButtonState(127), 1);
    EXPECT_EQ(device->GetButtonState(5), 0);
    EXPECT_EQ(device->GetButtonState(1), 0);
    // Past the state: nothing, without reading outside it.
    const int reads = fake.stateReads;
    // Index 128, -1, hat 4, axis 5 and rotation 3 each sit just outside the 128 buttons, 4 hats, 5
    // axes and 3 rotations; an unchanged stateReads shows they are refused before any state read.
    EXPECT_EQ(device->GetButtonState(128), 0);
    EXPECT_EQ(device->GetButtonState(-1), 0);
    EXPECT_EQ(device->GetPov(4), 0);
    EXPECT_EQ(device->GetAxisPosition(5), 0);
    EXPECT_EQ(device->GetRotationPosition(3), 0);
    EXPECT_EQ(fake.stateReads, reads);

    // Ranges per axis by offset: X, the second slider, rotation Rz.
    EXPECT_EQ(device->SetAxisRange(0, -100, 100), 1);
    // Axis 4 is the second slider, whose range is stored under the key offsetof(rglSlider) + 4,
    // the byte offset of the second LONG; axis 5 is past the five axes and fails.
    EXPECT_EQ(device->SetAxisRange(4, 0, 50), 1);
    EXPECT_EQ(device->SetAxisRange(5, 0, 1), 0);
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(device->GetAxisRange(0, &minimum, &maximum), 1);
    EXPECT_EQ(minimum, -100);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(device->GetAxisRange(4, &minimum, &maximum), 1);
    EXPECT_EQ(maximum, 50);
    // The range map is keyed by DIJOYSTATE2 byte offset, so a wrong slider index would show up
    // here as a missing key.
    EXPECT_EQ(fake.ranges.count(offsetof(DIJOYSTATE2, rglSlider) + 4), 1u);
    // Copies the X range (offset 0) straight to Rz's offset, so GetRotationRange(2) finds a range
    // that no setter wrote, while rotation 0 (Rx) still has none and answers 0.
    fake.ranges[offsetof(DIJOYSTATE2, lRz)] = fake.ranges[0];
    EXPECT_EQ(device->GetRotationRange(2, &minimum, &maximum), 1);
    EXPECT_EQ(device->GetRotationRange(0, &minimum, &maximum), 0);  // none set
    // One range for all axes reaches the device.
    device->SetRange(-7, 7);
    device->GetAxisRange(4, &minimum, &maximum);
    EXPECT_EQ(minimum, -7);
    EXPECT_EQ(maximum, 7);

    // A failed state read: released buttons, centred axes.
    fake.failState = true;
    EXPECT_EQ(device->GetButtonState(0), 0);
    EXPECT_EQ(device->GetAxisPosition(0), 0);
    delete device;
    EXPECT_EQ(fake.references, 0u);
}

// Properties are stored as DWORDs keyed by the property GUID's address and an axis offset, with
// ~0u as the key for the whole device, as the fake.dwords lookups below show.
TEST(DIJoystickDevice, PropertiesAndExtendedState) {
    FakeDIJoystick fake;
    CDIJoystickDevice* device = CDIJoystickDevice::Adopt(0, &fake);
    const uintptr_t deadZone = reinterpret_cast<uintptr_t>(&DIPROP_DEADZONE);
    EXPECT_EQ(device->SetDeadZone(1, 1500), 1);
    // Index 1 maps to lY's offset in DIJOYSTATE2.
    EXPECT_EQ((fake.dwords[{deadZone, offsetof(DIJOYSTATE2, lY)}]), 1500u);
    EXPECT_EQ(device->GetDeadZone(1), 1500);
    EXPECT_EQ(device->SetDeadZone(-1, 700), 1);  // the whole device
    EXPECT_EQ(device->GetDeadZone(-1), 700);
    EXPECT_EQ(device->GetDeadZone(0), -1);  // never set
    // Index 5 is past the last axis slot and is refused.
    EXPECT_EQ(device->SetDeadZone(5, 1), 0);
    EXPECT_EQ(device->SetSaturation(3, 9000), 1);  // the first slider
    EXPECT_EQ(device->GetSaturation(3), 9000);
    // SetAutoCenter(0) must store DIPROPAUTOCENTER_OFF under the whole-device key.
    EXPECT_EQ(device->SetAutoCenter(0), 1);
    EXPECT_EQ((fake.dwords[{reinterpret_cast<uintptr_t>(&DIPROP_AUTOCENTER), ~0u}]),
              static_cast<DWORD>(DIPROPAUTOCENTER_OFF));
    // SetAxisMode(1) must store DIPROPAXISMODE_ABS under the whole-device key.
    EXPECT_EQ(device->SetAxisMode(1), 1);
    EXPECT_EQ((fake.dwords[{reinterpret_cast<uintptr_t>(&DIPROP_AXISMODE), ~0u}]),
              static_cast<DWORD>(DIPROPAXISMODE_ABS));
    EXPECT_EQ(device->SetForceFeedbackGain(5000), 1);
    // The load is written into the property store directly, so 42 coming back shows
    // GetForceFeedbackLoad reads DIPROP_FFLOAD from the object.
    fake.dwords[{reinterpret_cast<uintptr_t>(&DIPROP_FFLOAD), ~0u}] = 42;
    EXPECT_EQ(device->GetForceFeedbackLoad(), 42);
    // Velocity index 1 reads lVY, acceleration index 2 reads lAZ and force index 0 reads lFX;
    // force index 3, a slider slot among the positions, reads 0.
    fake.state.lVY = 5;
    fake.state.lAZ = -6;
    fake.state.lFX = 7;
    EXPECT_EQ(device->GetAxisVelocity(1), 5);
    EXPECT_EQ(device->GetAxisAcceleration(2), -6);
    EXPECT_EQ(device->GetAxisForce(0), 7);
    EXPECT_EQ(device->GetAxisForce(3), 0);
    delete device;
}

// Without Device2 and with the caps flags left at the fake's default, neither polling nor force
// feedback is reported, and Poll has nothing to call.
TEST(DIJoystickDevice, NoPollWhenTheFlagsDoNotAsk) {
    FakeDIJoystick fake;
    fake.hasDevice2 = false;
    fake.caps.dwAxes = 2;
    CDIJoystickDevice* device = CDIJoystickDevice::Adopt(0, &fake);
    EXPECT_EQ(device->NeedsPoll(), 0);
    EXPECT_EQ(device->HasForceFeedback(), 0);
    device->Poll();  // no Device2: nothing to call
    EXPECT_EQ(fake.polls, 0);
    delete device;
    EXPECT_EQ(fake.references, 0u);
}

namespace {

// One joystick with id 1, a hat and 6 buttons; the capture can be refused.
struct FakeMm {
    // Static so the WINAPI entry points in the table can reach them; SwapMm resets them before
    // each use.
    static MMRESULT captureResult;
    static int captures, releases;
    static JOYINFOEX position;
    // Two ids are reported, but only id 1 answers DevCaps and the position calls; id 0 answers
    // JOYERR_UNPLUGGED, so enumeration finds one joystick.
    static UINT WINAPI NumDevs() { return 2; }
    static MMRESULT WINAPI DevCaps(UINT_PTR id, JOYCAPSA* caps, UINT) {
        if (id != 1) return JOYERR_UNPLUGGED;
        std::memset(caps, 0, sizeof *caps);
        std::strcpy(caps->szPname, "Stand-in stick");
        caps->wXmin = 0;
        caps->wXmax = 65535;
        // The V range 10..20 is what GetAxisRange(4) returns for the fifth axis.
        caps->wVmin = 10;
        caps->wVmax = 20;
        caps->wMaxAxes = 5;
        caps->wMaxButtons = 6;
        // JOYCAPS_HASPOV is the one flag here and gives the single hat that GetPovCount reports.
        caps->wCaps = JOYCAPS_HASPOV;
        caps->wPeriodMin = 10;
        return JOYERR_NOERROR;
    }
    static MMRESULT WINAPI Pos(UINT id, JOYINFO*) { return id == 1 ? JOYERR_NOERROR : JOYERR_UNPLUGGED; }
    // Keeps the caller's dwFlags and copies every other field from position, so the device's
    // request survives while the test sets the readings.
    static MMRESULT WINAPI PosEx(UINT id, JOYINFOEX* info) {
        if (id != 1) return JOYERR_UNPLUGGED;
        const DWORD flags = info->dwFlags;
        *info = position;
        info->dwFlags = flags;
        return JOYERR_NOERROR;
    }
    // Counts each call and answers captureResult, so a test can refuse the capture.
    static MMRESULT WINAPI Capture(HWND, UINT, UINT, BOOL) {
        ++captures;
        return captureResult;
    }
    static MMRESULT WINAPI Release(UINT) {
        ++releases;
        return JOYERR_NOERROR;
    }
};
MMRESULT FakeMm::captureResult = JOYERR_NOERROR;
int FakeMm::captures = 0, FakeMm::releases = 0;
JOYINFOEX FakeMm::position;

// The table installed by SetMmJoystickApi in place of the real multimedia calls.
const MmJoystickApi kFakeMm = {FakeMm::NumDevs, FakeMm::DevCaps, FakeMm::Pos, FakeMm::PosEx, FakeMm::Capture,
                               FakeMm::Release};

// Installs kFakeMm for its lifetime and puts back the previous table when destroyed; the
// constructor also clears the counters and the position so each test starts from zero.
struct SwapMm {
    SwapMm() : previous(SetMmJoystickApi(&kFakeMm)) {
        FakeMm::captureResult = JOYERR_NOERROR;
        FakeMm::captures = FakeMm::releases = 0;
        std::memset(&FakeMm::position, 0, sizeof FakeMm::position);
    }
    ~SwapMm() { SetMmJoystickApi(previous); }
    const MmJoystickApi* previous;
};

}  // namespace

TEST(JoystickDevice, MultimediaCallsDriveTheFallbackJoystick) {
    SwapMm swap;
    HWND window = CreateWindowExA(0, "STATIC", "joystick", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // The fallback lists the joystick that answers, after keyboard and mouse.
    WindowsInputSource source(0);
    InputDeviceTable table(source);
    // Keyboard and mouse take entries 0 and 1, so the one joystick found is entry 2, with subtype
    // 1, its multimedia id.
    ASSERT_EQ(table.Enumerate(nullptr), 1);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetInputType(2), static_cast<uint32_t>(kInputTypeJoystick));
    EXPECT_EQ(table.GetSubtype(2), 1u);
    EXPECT_EQ(table.GetProductName(2), "Stand-in stick");

    // The last argument 1 asks for exclusive use, which must capture once.
    CInputDeviceHandle* handle = table.Open(2, window, 1);
    ASSERT_NE(handle, nullptr);
    CInputDevice* device = handle->GetDevice();
    EXPECT_EQ(FakeMm::captures, 1);
    EXPECT_EQ(device->GetAxisCount(), 5);
    EXPECT_EQ(device->GetButtonCount(), 6);
    EXPECT_EQ(device->GetPovCount(), 1);
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(device->GetAxisRange(4, &minimum, &maximum), 1);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 20);
    // 0x21 sets bits 0 and 5, the first and sixth of the six buttons, and leaves bit 1 clear.
    FakeMm::position.dwXpos = 30000;
    FakeMm::position.dwVpos = 15;
    FakeMm::position.dwButtons = 0x21;
    FakeMm::position.dwPOV = 65535;  // centred
    EXPECT_EQ(device->GetAxisPosition(0), 30000);
    EXPECT_EQ(device->GetAxisPosition(4), 15);
    EXPECT_EQ(device->GetButtonState(0), 1);
    EXPECT_EQ(device->GetButtonState(5), 1);
    EXPECT_EQ(device->GetButtonState(1), 0);
    EXPECT_EQ(device->GetPov(0), 65535);
    FakeMm::position.dwPOV = 27000;
    EXPECT_EQ(device->GetPov(0), 27000);
    // Outside the device: nothing.
    EXPECT_EQ(device->GetButtonState(6), 0);
    EXPECT_EQ(device->GetButtonState(-1), 0);
    EXPECT_EQ(device->GetPov(1), 0);
    EXPECT_EQ(device->GetAxisPosition(5), 0);
    // Closing the captured device must release it exactly once.
    table.Close(handle);
    EXPECT_EQ(FakeMm::releases, 1);

    // A refused capture leaves no device and nothing captured.
    FakeMm::captureResult = JOYERR_NOCANDO;
    // A refused capture must leave no open device, and releases stays at 1, so nothing is released
    // for it.
    EXPECT_EQ(table.Open(2, window, 1), nullptr);
    EXPECT_EQ(table.GetOpenDevice(2), nullptr);
    MMRESULT result = 0;
    // Create also reports the refusing MMRESULT through its last parameter.
    EXPECT_EQ(CJoystickDevice::Create(0, 1, window, 1, &result), nullptr);
    EXPECT_EQ(result, static_cast<MMRESULT>(JOYERR_NOCANDO));
    EXPECT_EQ(FakeMm::releases, 1);
    // Without exclusive use nothing is captured.
    CJoystickDevice* shared = CJoystickDevice::Create(0, 1, window, 0);
    ASSERT_NE(shared, nullptr);
    // The shared device was never captured, so deleting it must not call Release.
    delete shared;
    EXPECT_EQ(FakeMm::releases, 1);
    // The table is released before the window it opened devices on is destroyed.
    table.Release();
    DestroyWindow(window);
}
