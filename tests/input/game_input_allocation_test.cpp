// Starting and stopping settings: which player gets which device.
#include "fake_input_devices.h"
#include "game_input_test_support.h"

#include <gtest/gtest.h>

namespace {

// Device-layer input types: 1 mouse, 2 keyboard, 3 joystick.
constexpr uint32_t kMouse = kInputTypeMouse, kKeyboard = kInputTypeKeyboard, kJoystick = kInputTypeJoystick;

// A setting name starts a line, and its keys and players follow indented by a tab. Race (index 0)
// has three players preferring joystick, then keyboard, then mouse. Menu (index 1) has one player
// preferring mouse, then keyboard.
const char kThreeJoystickPlayers[] =
    "Race\r\n\tPreferredDevices=Joystick;Keyboard;Mouse\r\n\tPlayer 1\r\n\tPlayer 2\r\n\tPlayer 3\r\n"
    "Menu\r\n\tPreferredDevices=Mouse;Keyboard\r\n\tPlayer 1\r\n";

// With types joystick, mouse, keyboard, joystick, players take joysticks in table order (0, then
// 3). The third player finds none left and falls back to the keyboard at index 2.
TEST(GameInputAllocation, JoysticksGoOnePerPlayerAndTheKeyboardIsShared) {
    FakeDeviceTable table({kJoystick, kMouse, kKeyboard, kJoystick});
    CGameInputManager manager(table, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
    ASSERT_EQ(manager.Start(0), 1);
    const CInputSetting* s = manager.GetCurrentSetting();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPlayer(0)->deviceType, kGameDeviceJoystick);
    EXPECT_EQ(s->GetPlayer(0)->device->GetTableIndex(), 0u);
    EXPECT_EQ(s->GetPlayer(1)->deviceType, kGameDeviceJoystick);
    EXPECT_EQ(s->GetPlayer(1)->device->GetTableIndex(), 3u);
    EXPECT_EQ(s->GetPlayer(2)->deviceType, kGameDeviceKeyboard);
    EXPECT_EQ(table.lastWindow, TestWindow());
    // Devices are opened with the owner window and exclusive flag 1.
    EXPECT_EQ(table.lastExclusive, 1);
    for (int i : {0, 3, 2}) {
        ASSERT_NE(table.device(i), nullptr);
        // Each opened device has its range set once, to -65535..65535.
        EXPECT_EQ(table.device(i)->RangeSet(), 1);
        EXPECT_EQ(table.device(i)->RangeMin(), -65535);
        EXPECT_EQ(table.device(i)->RangeMax(), 65535);
    }
    EXPECT_EQ(table.device(1), nullptr);  // the mouse stays closed

    // Stop closes all three handles and clears each player's type and device; s still points at
    // the setting afterwards.
    manager.Stop();
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_EQ(manager.GetCurrentSettingIndex(), -1);
    EXPECT_EQ(table.OpenCount(), 0);
    EXPECT_EQ(table.closes, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetPlayer(i)->deviceType, kGameDeviceNone);
        EXPECT_EQ(s->GetPlayer(i)->device, nullptr);
    }
}

// All three players share the handle of the first keyboard, and the second keyboard is never
// opened.
TEST(GameInputAllocation, KeyboardPlayersAllShareOneKeyboard) {
    FakeDeviceTable table({kKeyboard, kKeyboard});
    CGameInputManager manager(table, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
    ASSERT_EQ(manager.Start(0), 1);
    const CInputSetting* s = manager.GetCurrentSetting();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetPlayer(i)->deviceType, kGameDeviceKeyboard);
        EXPECT_EQ(s->GetPlayer(i)->device, s->GetPlayer(0)->device);
    }
    EXPECT_EQ(table.opens, 1);
}

// Index 0 is refused and skipped. Index 1 is still assigned although its handle has no device
// object, and the other two players fall back to the keyboard.
TEST(GameInputAllocation, ADeviceThatWillNotOpenIsPassedOver) {
    FakeDeviceTable table({kJoystick, kJoystick, kKeyboard});
    table.refuse[0] = 1;
    table.noObject[1] = 1;  // opens, but answers nothing
    CGameInputManager manager(table, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
    ASSERT_EQ(manager.Start(0), 1);
    const CInputSetting* s = manager.GetCurrentSetting();
    EXPECT_EQ(s->GetPlayer(0)->deviceType, kGameDeviceJoystick);
    EXPECT_EQ(s->GetPlayer(0)->device->GetTableIndex(), 1u);
    EXPECT_EQ(s->GetPlayer(1)->deviceType, kGameDeviceKeyboard);
    EXPECT_EQ(s->GetPlayer(2)->deviceType, kGameDeviceKeyboard);
}

// The only preference is Joystick, so once the single joystick is taken, player 2 gets
// kGameDeviceNone and a null device.
TEST(GameInputAllocation, APlayerWithNoDeviceLeftHasNone) {
    FakeDeviceTable table({kJoystick});
    CGameInputManager manager(table, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(manager, "S\r\n\tPreferredDevices=Joystick;Joystick;Joystick\r\n"
                                        "\tPlayer 1\r\n\tPlayer 2\r\n"), 1);
    ASSERT_EQ(manager.Start(0), 1);
    EXPECT_EQ(manager.GetCurrentSetting()->GetPlayer(1)->deviceType, kGameDeviceNone);
    EXPECT_EQ(manager.GetCurrentSetting()->GetPlayer(1)->device, nullptr);
}

// The constructor enumerates once. Start needs an owner window and an index within the two
// settings, and StartByName matches without regard to case.
TEST(GameInputAllocation, StartAndOwnerWindowRules) {
    FakeDeviceTable table({kKeyboard, kMouse});
    CGameInputManager manager(table, nullptr, nullptr);
    EXPECT_EQ(table.enumerations, 1);
    ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
    EXPECT_EQ(manager.Start(0), 0);  // no owner window
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_EQ(manager.SetOwnerWindow(TestWindow()), 1);
    EXPECT_EQ(manager.Start(2), 0);  // past the settings
    EXPECT_EQ(manager.Start(-1), 0);
    EXPECT_EQ(manager.StartByName("nothing"), 0);
    EXPECT_EQ(manager.StartByName("mENU"), 1);
    EXPECT_EQ(manager.GetCurrentSettingIndex(), 1);
    EXPECT_EQ(manager.GetCurrentSetting()->GetPlayer(0)->deviceType, kGameDeviceMouse);
    EXPECT_EQ(manager.SetOwnerWindow(nullptr), 0);  // refused while started
    EXPECT_EQ(manager.GetOwnerWindow(), TestWindow());
    // Starting another setting hands the devices over.
    EXPECT_EQ(manager.Start(0), 1);
    EXPECT_EQ(manager.GetSetting(1)->GetPlayer(0)->device, nullptr);
    EXPECT_EQ(table.OpenCount(), 1);  // the shared keyboard only
}

// Clear closes every device and drops the settings, which the test then reads again. Destroying
// the manager closes what is still open and releases the table once.
TEST(GameInputAllocation, ClearAndDestructionCloseEverything) {
    FakeDeviceTable table({kKeyboard});
    {
        CGameInputManager manager(table, nullptr, TestWindow());
        ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
        ASSERT_EQ(manager.Start(0), 1);
        manager.Clear();
        EXPECT_EQ(manager.GetSettingCount(), 0);
        EXPECT_EQ(table.OpenCount(), 0);
        ASSERT_EQ(ReadSettingsText(manager, kThreeJoystickPlayers), 1);
        // Menu prefers the mouse, but this table has only a keyboard, so one device opens.
        ASSERT_EQ(manager.Start(1), 1);
        EXPECT_EQ(table.OpenCount(), 1);
    }
    EXPECT_EQ(table.OpenCount(), 0);
    EXPECT_EQ(table.releases, 1);
}

}  // namespace
