#pragma once
// The game-input script classes on a loaded interpreter over a table of fake
// devices (records of given types and names; an opened record is a
// FakeInputDevice), with settings text for them.
#include "input/ci_game_input.h"
#include "input/ci_keyboard.h"
#include "input/input_device_table.h"
#include "input/script_input_devices.h"
#include "tests/input/fake_input_devices.h"
#include "tests/ui/window_fixture.h"

#include <string>
#include <vector>

class FakeInputSource : public InputDeviceSource {
public:
    std::vector<InputDeviceRecord> records;
    int forceFeedback = 0;  // joysticks made from now on report force feedback
    int controlPanels = 0;
    void* lastWindow = nullptr;  // the window the last device was opened for

    void Add(uint32_t inputType, uint32_t subtype, const char* instance, const char* product) {
        InputDeviceRecord r;
        r.inputType = inputType;
        r.subtype = subtype;
        r.instanceName = instance;
        r.productName = product;
        records.push_back(r);
    }
    int32_t Load(void*, std::vector<InputDeviceRecord>& out) override {
        out.insert(out.end(), records.begin(), records.end());
        return 1;
    }
    void Unload() override {}
    CInputDevice* MakeDevice(const InputDeviceRecord& record, uint32_t index, void* window, int) override {
        lastWindow = window;
        auto* device = new FakeInputDevice(index);
        if (record.inputType == kInputTypeJoystick) {
            device->forceFeedback = forceFeedback;
            device->axisCount = 3;
            device->buttonCount = 12;
        }
        return device;
    }
    int32_t RunControlPanel(void*) override { return ++controlPanels, 1; }
};

// Two keyboard players whose "Fire" is Control and A together, and a
// joystick setting.
inline const char* GameInputSettingsText() {
    return "Keys\r\n"
           "\tPreferredDevices=Keyboard\r\n"
           "\tPlayer 1\r\n"
           "\t\tFire\r\n"
           "\t\t\tKeyboard\r\n"
           "\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
           "\tPlayer 2\r\n"
           "\t\tFire\r\n"
           "\t\t\tKeyboard\r\n"
           "\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
           "Stick\r\n"
           "\tPreferredDevices=Joystick;Keyboard\r\n"
           "\tPlayer 1\r\n"
           "\t\tShoot\r\n"
           "\t\t\tJoystick\r\n"
           "\t\t\t\tJOY_BUTTON1\r\n";
}

class GameInputScriptTest : public WindowTest {
protected:
    FakeInputSource source;
    InputDeviceTable table{source};

    void SetUp() override {
        source.Add(kInputTypeJoystick, 4, "Pad", "Fake Pad");
        source.Add(kInputTypeMouse, 2, "Mouse", "Fake Mouse");
        source.Add(kInputTypeKeyboard, 10, "Keyboard", "Fake Keyboard");
        UseScriptInputDevices(&table);
        WindowTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);  // the script windows' class
    }
    void TearDown() override {
        WindowTest::TearDown();
        UseScriptInputDevices(nullptr);
        CIKeyboard::SetKeyReader(nullptr);
    }
    // The open device of a record (null while closed).
    FakeInputDevice* Open(int record) { return static_cast<FakeInputDevice*>(table.GetOpenDevice(record)); }
    void HoldControlA(bool down) {
        if (FakeInputDevice* keyboard = Open(2)) {
            keyboard->buttons[17] = down;
            keyboard->buttons[65] = down;
        }
    }
};
