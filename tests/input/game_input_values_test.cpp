// Action values: one control of each kind on a fake device, chords, and the
// lookup of actions.
#include "fake_input_devices.h"
#include "game_input_test_support.h"
#include "input/control_value.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a control name into its row in the control table, which ReadControlValue takes as its
// second argument.
int32_t ControlRow(const char* name) { return FindControlRow(name); }

// A label for the failure message, the control to read, a callback that prepares a fresh device,
// and the value expected.
struct ValueCase {
    const char* what;
    const char* control;
    std::function<void(FakeInputDevice&)> set;
    int32_t expected;
};

// Stores the axis as its range then its position; the default range is -65535..65535, centred on 0
// with a scale factor of 1.
void SetAxis(FakeInputDevice& d, int32_t axis, int32_t position, int32_t lo = -65535, int32_t hi = 65535) {
    d.axes[axis] = {lo, hi, position};
}

// Stores the rotation in the same shape as an axis, but the range must always be given.
void SetRotation(FakeInputDevice& d, int32_t axis, int32_t position, int32_t lo, int32_t hi) {
    d.rotations[axis] = {lo, hi, position};
}

TEST(ControlValue, EachKindOfControl) {
    // Readings within 1999 of the centre count as 0, while 2000 passes through unscaled on the
    // default range. A position at or past either end reads 65535 for that side and 0 for the
    // other. Worked example for "rotation towards min": range 0..65535 has centre 32767 and factor
    // 2, and 22767 is 10000 below the centre, so it reads 20000. For "large range scales down",
    // 155350 is 500000 below the centre 655350, and divided by 10 that gives 50000. Buttons and
    // keys read 65535 for any non-zero state.
    const ValueCase cases[] = {
        {"button up", "JOY_BUTTON3", [](FakeInputDevice&) {}, 0},
        {"button down", "JOY_BUTTON3", [](FakeInputDevice& d) { d.buttons[2] = 1; }, 65535},
        {"key: any non-zero state", "KEY_VK_A", [](FakeInputDevice& d) { d.buttons[65] = 0x80; }, 65535},
        {"axis at its centre, min side", "JOY_LEFT", [](FakeInputDevice& d) { SetAxis(d, 0, 0); }, 0},
        {"axis at its centre, max side", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, 0); }, 0},
        {"1999 below the centre", "JOY_LEFT", [](FakeInputDevice& d) { SetAxis(d, 0, -1999); }, 0},
        {"1999 above the centre", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, 1999); }, 0},
        {"2000 below the centre", "JOY_LEFT", [](FakeInputDevice& d) { SetAxis(d, 0, -2000); }, 2000},
        {"2000 above the centre", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, 2000); }, 2000},
        {"pushed the other way", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, -30000); }, 0},
        {"at its minimum", "JOY_TOP", [](FakeInputDevice& d) { SetAxis(d, 1, -65535); }, 65535},
        {"past its minimum", "JOY_TOP", [](FakeInputDevice& d) { SetAxis(d, 1, -90000); }, 65535},
        {"at its minimum, other way", "JOY_BOTTOM", [](FakeInputDevice& d) { SetAxis(d, 1, -65535); }, 0},
        {"at its maximum", "JOY_BOTTOM", [](FakeInputDevice& d) { SetAxis(d, 1, 65535); }, 65535},
        {"at its maximum, other way", "JOY_TOP", [](FakeInputDevice& d) { SetAxis(d, 1, 65535); }, 0},
        // Range 0..65535: centre 32767, factor 131070 / 65535 = 2.
        {"small range scales up", "JOY_U_AXIS_POS", [](FakeInputDevice& d) { SetAxis(d, 2, 42767, 0, 65535); }, 20000},
        // Range 0..1310700: factor 1 / (1310700 / 131070) = 1 / 10.
        {"large range scales down", "JOY_V_AXIS_NEG", [](FakeInputDevice& d) { SetAxis(d, 3, 155350, 0, 1310700); },
         50000},
        // Range 0..200000 divides by 1 and would pass the top; it is held at 65535.
        {"range just past the travel", "JOY_U_AXIS_POS",
         [](FakeInputDevice& d) { SetAxis(d, 2, 199999, 0, 200000); }, 65535},
        {"rotation towards max", "JOY_ROT_Z_POS", [](FakeInputDevice& d) { SetRotation(d, 2, 42767, 0, 65535); },
         20000},
        {"rotation towards min", "JOY_ROT_Z_NEG", [](FakeInputDevice& d) { SetRotation(d, 2, 22767, 0, 65535); },
         20000},
        {"rotation at its maximum", "JOY_ROT_V_POS", [](FakeInputDevice& d) { SetRotation(d, 4, 10000, -10000, 10000); },
         65535},
        // A rotation range wider than the travel scales by 131070 / range = 0.
        {"wide rotation range", "JOY_ROT_X_POS",
         [](FakeInputDevice& d) { SetRotation(d, 0, 500000, -1000000, 1000000); }, 0},
        // An empty or reversed range outside the dead zone: nothing to scale by.
        {"empty range", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, -5000, 0, 0); }, 0},
        {"empty range, min side", "JOY_LEFT", [](FakeInputDevice& d) { SetAxis(d, 0, 5000, 0, 0); }, 0},
        {"reversed range", "JOY_RIGHT", [](FakeInputDevice& d) { SetAxis(d, 0, -5000, 100, -100); }, 0},
        {"hat raw", "JOY_POV2", [](FakeInputDevice& d) { d.povs[1] = 27000; }, 27000},
        {"mouse wheel forward", "MOUSE_WHEELFORWARD", [](FakeInputDevice& d) { SetAxis(d, 2, 7000); }, 7000},
    };
    // Each case starts from a new device, so no state set by one case carries into the next.
    for (const ValueCase& c : cases) {
        FakeInputDevice device(0);
        c.set(device);
        EXPECT_EQ(ReadControlValue(&device, ControlRow(c.control)), c.expected) << c.what;
    }
}

// A device is polled only when needsPoll is set, once per read. Row -1, row kControlNameCount (one
// past the last row) and a null device all read 0 without touching the device.
TEST(ControlValue, PollsADeviceThatNeedsItAndReadsNothingWithoutARow) {
    FakeInputDevice device(0);
    device.buttons[0] = 1;
    EXPECT_EQ(ReadControlValue(&device, ControlRow("JOY_BUTTON1")), 65535);
    EXPECT_EQ(device.polls, 0);
    device.needsPoll = 1;
    EXPECT_EQ(ReadControlValue(&device, ControlRow("JOY_BUTTON1")), 65535);
    EXPECT_EQ(device.polls, 1);
    EXPECT_EQ(ReadControlValue(&device, -1), 0);
    EXPECT_EQ(ReadControlValue(&device, kControlNameCount), 0);
    EXPECT_EQ(ReadControlValue(nullptr, ControlRow("JOY_BUTTON1")), 0);
}

// The example setting: Fire is Control and A together on the keyboard.
const char kExample[] =
    "Default\r\n"
    "\tPreferredDevices=Joystick;Keyboard;Mouse\r\n"
    "\tPlayer 1\r\n"
    "\t\tFire\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
    "\t\tJump\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_SPACE+MOUSE_BUTTON1\r\n"
    "\t\t\t\tKEY_VK_J\r\n"
    "\t\tSay\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tSPEECH_BEGIN[jump now]SPEECH_END\r\n"
    "\t\t\t\tKEY_VK_NOSUCHKEY\r\n";

// The fake table holds a keyboard at record 0 and a mouse at record 1. Starting setting 0 opens
// the keyboard, but the mouse stays closed until an action reads it.
class GameInputValues : public ::testing::Test {
protected:
    FakeDeviceTable table{{kInputTypeKeyboard, kInputTypeMouse}};
    CGameInputManager manager{table, nullptr, TestWindow()};

    void SetUp() override {
        ASSERT_EQ(ReadSettingsText(manager, kExample), 1);
        ASSERT_EQ(manager.Start(0), 1);
        ASSERT_NE(table.device(0), nullptr);
    }
    FakeInputDevice& keyboard() { return *table.device(0); }
};

// A chord answers only when all of its controls are down. Action names match without regard to
// case, but a trailing space does not match.
TEST_F(GameInputValues, AChordReadsOnlyWhileEveryControlIsDown) {
    const struct {
        bool control, a;
        int32_t fire;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 65535}};
    for (const auto& c : cases) {
        keyboard().buttons[17] = c.control;
        keyboard().buttons[65] = c.a;
        EXPECT_EQ(manager.GetActionValue(0, "Fire"), c.fire) << c.control << c.a;
    }
    EXPECT_EQ(manager.GetActionValue(0, "fIRE"), 65535);  // names without regard to case
    EXPECT_EQ(manager.GetActionValue(0, "Fire "), 0);
    // The example has only player 0, so players 1 and -1 both read 0.
    EXPECT_EQ(manager.GetActionValue(1, "Fire"), 0);  // no such player
    EXPECT_EQ(manager.GetActionValue(-1, "Fire"), 0);
    manager.Stop();
    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 0);
}

// The mouse is opened the first time Jump's first binding reads it. If that binding does not pass,
// the next binding, KEY_VK_J, is tried.
TEST_F(GameInputValues, AnExtraControlOfAnotherTypeReadsOnTheSharedDevice) {
    keyboard().buttons[32] = 1;  // space
    EXPECT_EQ(table.device(1), nullptr);
    EXPECT_EQ(manager.GetActionValue(0, "Jump"), 0);  // mouse button up
    ASSERT_NE(table.device(1), nullptr);              // the mouse was opened to read it
    table.device(1)->buttons[0] = 1;
    EXPECT_EQ(manager.GetActionValue(0, "Jump"), 65535);
    // The next binding answers when the first does not pass.
    table.device(1)->buttons[0] = 0;
    keyboard().buttons[74] = 1;  // J
    EXPECT_EQ(manager.GetActionValue(0, "Jump"), 65535);
    keyboard().buttons[74] = 0;
    EXPECT_EQ(manager.GetActionValue(0, "Jump"), 0);
}

// Every keyboard button is down, yet Say reads 0 from both its phrase binding and its unknown key
// name. Fire still reads 65535, which shows the zero comes from the bindings and not from the
// device.
TEST_F(GameInputValues, PhrasesAndUnknownNamesNeverAnswer) {
    for (int k = 0; k < 256; ++k) keyboard().buttons[k] = 1;
    EXPECT_EQ(manager.GetActionValue(0, "Say"), 0);
    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 65535);
}

// noObject marks record 0 so that its handle has no device object. The player is still typed as a
// keyboard, but its actions read 0.
TEST(GameInputValuesNoDevice, AHandleWithoutADeviceObjectReadsZero) {
    FakeDeviceTable table({kInputTypeKeyboard});
    table.noObject[0] = 1;
    CGameInputManager manager(table, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(manager, kExample), 1);
    ASSERT_EQ(manager.Start(0), 1);
    EXPECT_EQ(manager.GetCurrentSetting()->GetPlayer(0)->deviceType, kGameDeviceKeyboard);
    EXPECT_EQ(manager.GetActionValue(0, "Fire"), 0);
}

}  // namespace
