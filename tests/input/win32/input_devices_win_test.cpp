// The keyboard and mouse devices through DirectInput and through the USER
// fallback, with keys and moves injected on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/input_device_table.h"
#include "input/win32/di_mouse_device.h"
#include "input/win32/windows_input_source.h"
#include "tests/input/win32/input_wine_support.h"

namespace {

// A table of its own over the Windows source, enumerated for the test.
struct OwnTable {
    explicit OwnTable(int allowDirectInput) : source(allowDirectInput), table(source) {
        enumerated = table.Enumerate(GetModuleHandleA(nullptr));
    }
    ~OwnTable() { table.Release(); }
    int32_t Find(uint32_t type) {
        for (int32_t i = 0; i < table.GetCount(); ++i) {
            if (table.GetInputType(i) == type) return i;
        }
        return -1;
    }
    WindowsInputSource source;
    InputDeviceTable table;
    int32_t enumerated;
};

struct OpenDevice {
    OpenDevice(OwnTable& own, uint32_t type, HWND window)
        : table(own.table), handle(own.table.Open(own.Find(type), window, 1)) {}
    ~OpenDevice() { table.Close(handle); }
    CInputDevice* Get() const { return handle ? handle->GetDevice() : nullptr; }
    InputDeviceTable& table;
    CInputDeviceHandle* handle;
};

const char* PathName(int directInput) { return directInput ? "DirectInput" : "fallback"; }

bool DirectInputLoads() {
    HMODULE library = LoadLibraryA("DInput.DLL");
    if (library) FreeLibrary(library);
    return library != nullptr;
}

}  // namespace

TEST(InputDevicesWin, DirectInputListsMiceThenKeyboards) {
    if (!DirectInputLoads()) GTEST_SKIP() << "DirectInput is disabled in this run";
    OwnTable own(1);
    ASSERT_EQ(own.enumerated, 1);
    ASSERT_NE(own.source.GetDirectInput(), nullptr);
    ASSERT_GE(own.table.GetCount(), 2);
    // Joysticks, then mice, then keyboards: the input types never go back.
    const uint32_t rank[] = {0, 1, 2, 0};  // mouse 1, keyboard 2, joystick 0
    int mice = 0, keyboards = 0;
    for (int32_t i = 0; i < own.table.GetCount(); ++i) {
        const uint32_t type = own.table.GetInputType(i);
        std::printf("record %d: type %u subtype %u instance \"%s\" product \"%s\"\n", i, type,
                    own.table.GetSubtype(i), own.table.GetInstanceName(i).c_str(),
                    own.table.GetProductName(i).c_str());
        ASSERT_GE(type, 1u);
        ASSERT_LE(type, 3u);
        if (i > 0) {
            EXPECT_LE(rank[own.table.GetInputType(i - 1)], rank[type]);
        }
        EXPECT_FALSE(own.table.GetProductName(i).empty());
        mice += type == kInputTypeMouse;
        keyboards += type == kInputTypeKeyboard;
    }
    EXPECT_GE(mice, 1);
    EXPECT_GE(keyboards, 1);

    // A second user shares the table: nothing is enumerated again.
    const int32_t count = own.table.GetCount();
    IDirectInputA* directInput = own.source.GetDirectInput();
    EXPECT_EQ(own.table.Enumerate(nullptr), 1);
    EXPECT_EQ(own.table.GetCount(), count);
    EXPECT_EQ(own.source.GetDirectInput(), directInput);
    own.table.Release();
    EXPECT_EQ(own.table.GetCount(), count);

    // The last release lets go of DirectInput and its library.
    own.table.Release();
    EXPECT_EQ(own.table.GetCount(), 0);
    EXPECT_EQ(own.source.GetDirectInput(), nullptr);
    EXPECT_EQ(own.source.GetLibrary(), nullptr);
    EXPECT_EQ(GetModuleHandleA("dinput.dll"), nullptr);
    own.table.Enumerate(nullptr);  // for the destructor's release
}

TEST(InputDevicesWin, FallbackDescribesKeyboardAndMouse) {
    OwnTable own(0);
    ASSERT_EQ(own.enumerated, 1);
    EXPECT_EQ(own.source.GetDirectInput(), nullptr);
    ASSERT_EQ(own.table.GetCount(), 2);  // no joystick here
    EXPECT_EQ(own.table.GetInputType(0), static_cast<uint32_t>(kInputTypeKeyboard));
    EXPECT_EQ(own.table.GetInputType(1), static_cast<uint32_t>(kInputTypeMouse));
    const int keyboardType = GetKeyboardType(0);
    std::printf("keyboard type %d: subtype %u \"%s\"\n", keyboardType, own.table.GetSubtype(0),
                own.table.GetProductName(0).c_str());
    EXPECT_EQ(own.table.GetSubtype(0), keyboardType == 4 ? 10u : own.table.GetSubtype(0));
    EXPECT_EQ(own.table.GetSubtype(1), 1u);
    EXPECT_EQ(own.table.GetInstanceName(0), "");
    EXPECT_EQ(own.table.GetProductName(1), "");
    EXPECT_EQ(own.table.RunControlPanel(nullptr), 0);
}

// Run with DirectInput disabled (a DLL override): the same source falls back.
TEST(InputDevicesWin, WithoutDirectInputTheSourceFallsBack) {
    if (DirectInputLoads()) GTEST_SKIP() << "DirectInput is there in this run";
    OwnTable own(1);
    ASSERT_EQ(own.enumerated, 1);
    EXPECT_EQ(own.source.GetDirectInput(), nullptr);
    EXPECT_EQ(own.source.GetLibrary(), nullptr);
    ASSERT_EQ(own.table.GetCount(), 2);
    EXPECT_EQ(own.table.GetInputType(0), static_cast<uint32_t>(kInputTypeKeyboard));
    EXPECT_EQ(own.table.GetInputType(1), static_cast<uint32_t>(kInputTypeMouse));
    EXPECT_EQ(own.table.RunControlPanel(nullptr), 0);
}

class KeyboardPaths : public ::testing::TestWithParam<int> {};

TEST_P(KeyboardPaths, KeysDownWhileHeldShiftsApartNumLockToggles) {
    if (GetParam() && !DirectInputLoads()) GTEST_SKIP() << "DirectInput is disabled in this run";
    FocusWindow window;
    OwnTable own(GetParam());
    OpenDevice keyboard(own, kInputTypeKeyboard, window.Get());
    CInputDevice* device = keyboard.Get();
    ASSERT_NE(device, nullptr) << PathName(GetParam());
    RightShiftAsExtended() = GetParam() == 0;
    EXPECT_EQ(device->GetButtonCount(), 256);

    EXPECT_EQ(device->GetButtonState('A'), 0);
    ASSERT_TRUE(PressUntilSeen(device, 'A')) << PathName(GetParam());
    EXPECT_EQ(device->GetButtonState('B'), 0);
    SendKey('A', false);
    EXPECT_TRUE(WaitFor([&] { return device->GetButtonState('A') == 0; }));

    ASSERT_TRUE(PressUntilSeen(device, VK_LSHIFT));
    EXPECT_EQ(device->GetButtonState(VK_RSHIFT), 0);
    EXPECT_NE(device->GetButtonState(VK_SHIFT), 0);
    SendKey(VK_LSHIFT, false);
    ASSERT_TRUE(PressUntilSeen(device, VK_RSHIFT));
    EXPECT_EQ(device->GetButtonState(VK_LSHIFT), 0);
    EXPECT_NE(device->GetButtonState(VK_SHIFT), 0);
    SendKey(VK_RSHIFT, false);
    EXPECT_TRUE(WaitFor([&] { return device->GetButtonState(VK_SHIFT) == 0; }));
    RightShiftAsExtended() = false;

    for (int key = 0; key < 256; ++key) EXPECT_EQ(device->IsToggleButton(key), key == VK_NUMLOCK ? 1 : 0) << key;
    // Keys outside the 256 read as up without reading outside the state.
    EXPECT_EQ(device->GetButtonState(256), 0);
    EXPECT_EQ(device->GetButtonState(-1), 0);
}

TEST_P(KeyboardPaths, ReadsAgainAfterTheFocusCameBack) {
    if (GetParam() && !DirectInputLoads()) GTEST_SKIP() << "DirectInput is disabled in this run";
    FocusWindow window;
    OwnTable own(GetParam());
    OpenDevice keyboard(own, kInputTypeKeyboard, window.Get());
    CInputDevice* device = keyboard.Get();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PressUntilSeen(device, 'A'));
    SendKey('A', false);
    ASSERT_TRUE(WaitFor([&] { return device->GetButtonState('A') == 0; }));
    {
        FocusWindow other(100);  // takes the foreground, then goes
        device->GetButtonState('A');
    }
    window.Focus();
    EXPECT_TRUE(PressUntilSeen(device, 'A')) << PathName(GetParam());
    SendKey('A', false);
}

INSTANTIATE_TEST_SUITE_P(Both, KeyboardPaths, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(PathName(info.param));
                         });

TEST(InputDevicesWin, DirectInputMouseMovesWheelAndButtons) {
    if (!DirectInputLoads()) GTEST_SKIP() << "DirectInput is disabled in this run";
    FocusWindow window;
    OwnTable own(1);
    OpenDevice mouse(own, kInputTypeMouse, window.Get());
    CDIMouseDevice* device = dynamic_cast<CDIMouseDevice*>(mouse.Get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAxisCount(), 3);
    // Another test's process may take the foreground for a moment (every
    // loaded interpreter shows its sound window), and the mouse reports only
    // to the foreground: the movement is sent again until it is seen.
    uint32_t reads = 0;
    int32_t x = 0, y = 0, wheel = 0;
    for (int attempt = 0; attempt < 5 && x <= 0; ++attempt) {
        window.Focus();
        device->GetAxisPosition(0);  // acquires; the first read starts the movement
        PumpFor(150);
        SendMouse(MOUSEEVENTF_MOVE, 40, -25, 0);
        SendMouse(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA);
        SendMouse(MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
        PumpFor(150);
        reads = device->GetReadCount();
        x = device->GetAxisPosition(0);
        y = device->GetAxisPosition(1);
        wheel = device->GetAxisPosition(2);
        if (x <= 0) {
            SendMouse(MOUSEEVENTF_LEFTUP, 0, 0, 0);
            PumpFor(150);
        }
    }
    std::printf("DirectInput mouse: x %d y %d wheel %d\n", x, y, wheel);
    // A foreground device stops reading once another window takes the
    // foreground: a display that lets the cursor leave the window while it is
    // acquired exclusively gives the click to whatever lies under it.
    EXPECT_GT(x, 0) << "window in the foreground: " << (GetForegroundWindow() == window.Get());
    EXPECT_LT(y, 0);
    EXPECT_GT(wheel, 0);
    EXPECT_NE(device->GetButtonState(0), 0);
    EXPECT_EQ(device->GetButtonState(1), 0);
    // Within 100 ms every query answers from the one state read.
    EXPECT_EQ(device->GetReadCount(), reads + 1);
    EXPECT_EQ(device->GetAxisPosition(0), x);
    SendMouse(MOUSEEVENTF_LEFTUP, 0, 0, 0);
    PumpFor(150);
    EXPECT_EQ(device->GetButtonState(0), 0);
    EXPECT_EQ(device->GetAxisPosition(0), 0);  // no movement since
    EXPECT_EQ(device->GetReadCount(), reads + 2);
    EXPECT_EQ(device->GetAxisPosition(5), 0);
    EXPECT_EQ(device->GetButtonState(4), 0);
}

bool CursorShowing() {
    CURSORINFO info;
    info.cbSize = sizeof info;
    return GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING);
}

TEST(InputDevicesWin, FallbackMouseHidesCentresAndReportsMovement) {
    FocusWindow window;
    OwnTable own(0);
    const bool shownBefore = CursorShowing();
    {
        OpenDevice mouse(own, kInputTypeMouse, window.Get());
        CInputDevice* device = mouse.Get();
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(CursorShowing());
        HDC dc = GetDC(nullptr);
        const POINT centre = {GetDeviceCaps(dc, HORZRES) / 2, GetDeviceCaps(dc, VERTRES) / 2};
        ReleaseDC(nullptr, dc);
        POINT at;
        ASSERT_TRUE(GetCursorPos(&at));
        EXPECT_EQ(at.x, centre.x);
        EXPECT_EQ(at.y, centre.y);
        int32_t minimum = 0, maximum = 0;
        device->GetAxisRange(1, &minimum, &maximum);
        EXPECT_EQ(minimum, -centre.y);
        EXPECT_EQ(maximum, centre.y);

        // Reading one axis keeps the other's movement for its own reading.
        SetCursorPos(centre.x + 30, centre.y - 20);
        EXPECT_EQ(device->GetAxisPosition(0), 30);
        EXPECT_EQ(device->GetAxisPosition(1), -20);
        EXPECT_EQ(device->GetAxisPosition(0), 0);
        ASSERT_TRUE(GetCursorPos(&at));
        EXPECT_EQ(at.x, centre.x);  // exclusive: back at the centre
        EXPECT_EQ(device->GetAxisPosition(5), 0);
        EXPECT_EQ(device->GetButtonState(3), 0);
    }
    EXPECT_EQ(CursorShowing(), shownBefore);
}
