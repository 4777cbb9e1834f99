// The game input manager over the real keyboard: an action bound to
// Control+A, read through DirectInput and through the USER fallback.
#include <gtest/gtest.h>

#include <string>

#include "input/game_input_manager.h"
#include "input/input_device_table.h"
#include "input/win32/windows_input_source.h"
#include "runtime/io/memory_stream.h"
#include "tests/input/win32/input_wine_support.h"

namespace {

// Player 1's Fire action in the "Default" setting is bound to Control and A held together on the
// keyboard. The tabs set the nesting.
const char kSettings[] =
    "Default\r\n"
    "\tPreferredDevices=Joystick;Keyboard;Mouse\r\n"
    "\tPlayer 1\r\n"
    "\t\tFire\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n";

// The parameter is handed to WindowsInputSource: 1 for DirectInput and 0 for the fallback, as the
// instantiation names them.
class ManagerPaths : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ManagerPaths, FireFromControlAndA) {
    FocusWindow window;
    WindowsInputSource source(GetParam());
    InputDeviceTable table(source);
    CGameInputManager manager(table, GetModuleHandleA(nullptr), window.Get());
    CMemoryStream stream;
    // The length leaves out the terminating null.
    stream.Attach(kSettings, static_cast<int32_t>(sizeof kSettings - 1));
    ASSERT_EQ(manager.ReadInputSettings(&stream), 1);
    ASSERT_EQ(manager.Start(0), 1);
    ASSERT_NE(manager.GetSharedDevice(3), nullptr);  // the keyboard
    CInputDevice* keyboard = manager.GetSharedDevice(3)->GetDevice();
    ASSERT_NE(keyboard, nullptr);

    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 0);
    ASSERT_TRUE(PressUntilSeen(keyboard, 'A'));
    // A alone does not fire, and 65535 is the value once Control is also down.
    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 0);  // A alone
    ASSERT_TRUE(PressUntilSeen(keyboard, VK_CONTROL));
    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 65535);
    SendKey('A', false);
    // Looking up "fire" in lower case still finds Fire. The release reaches the device with a
    // delay, so the test waits for the value to drop.
    EXPECT_TRUE(WaitFor([&] { return manager.GetActionValue(0, "fire") == 0; }));
    // Control is released so that the next run does not start with it held.
    SendKey(VK_CONTROL, false);
    manager.Stop();
}

INSTANTIATE_TEST_SUITE_P(Both, ManagerPaths, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "DirectInput" : "fallback");
                         });
