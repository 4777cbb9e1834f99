// The force-feedback slots of the DirectInput joystick before effects exist,
// and "FFDevice" over that joystick (a fake DirectInput device with force
// feedback) through the script-call harness.
#include "input/ci_ff_device_members.h"
#include "input/ci_game_input_members.h"
#include "input/win32/di_joystick_device.h"
#include "tests/input/game_input_script_fixture.h"
#include "tests/input/game_input_test_support.h"
#include "tests/input/win32/fake_di_joystick.h"

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

// The joystick record opens as the fake DirectInput joystick.
class FakeFFJoystickSource : public FakeInputSource {
public:
    // This single fake backs every joystick device the source opens. The fixture reads its
    // reference count and log after the script objects are gone.
    FakeDIJoystick joystick;
    // Records of any other input type fall through to the base fake source. Only the joystick
    // record is wrapped in a CDIJoystickDevice over the member fake.
    CInputDevice* MakeDevice(const InputDeviceRecord& record, uint32_t index, void* window, int exclusive) override {
        if (record.inputType != kInputTypeJoystick)
            return FakeInputSource::MakeDevice(record, index, window, exclusive);
        joystick.AddRef();  // the device takes over one reference
        return CDIJoystickDevice::Adopt(index, &joystick);
    }
};

// The caps are what the device later reports as 4 axes and 10 buttons, and the flag is what makes
// HasForceFeedback answer 1. The fake is returned for chaining.
FakeDIJoystick& ForceFeedbackJoystick(FakeDIJoystick& fake) {
    fake.caps.dwAxes = 4;
    fake.caps.dwButtons = 10;
    fake.caps.dwFlags = DIDC_FORCEFEEDBACK;
    return fake;
}

// Before any effect exists, each slot answers -1 except the trigger delay and the device commands,
// which answer 0. The name out-parameter must come back null.
TEST(DIJoystickForceFeedback, WithoutEffectsEveryEffectSlotAnswersMinusOne) {
    FakeDIJoystick fake;
    ForceFeedbackJoystick(fake);
    CDIJoystickDevice* device = CDIJoystickDevice::Adopt(0, &fake);
    ASSERT_EQ(device->HasForceFeedback(), 1);
    // The axis list {0, 4} and the zero directions are only there to fill the parameters. a to d
    // receive the envelope values if a call ever writes them.
    int32_t axes[2] = {0, 4}, directions[2] = {0, 0}, a = 0, b = 0, c = 0, d = 0;
    // The name starts out non-null, so the check after the loop proves that GetEffectName clears
    // it when it fails.
    const char* name = "x";
    // The position of each lambda in this array is its entry number in the loop below. Entry 14 is
    // SetEffectTriggerDelay and entries 16 to 20 run from ContinueAllEffects to StopAllEffects, so
    // inserting or reordering calls shifts those numbers.
    const std::function<int32_t()> slots[] = {
        [&] { return device->CreateEffect(0); },
        [&] { return device->CreateConditionEffect(0, 1, 2, 3, 4, 5, 6); },
        [&] { return device->CreateConstantForceEffect(0, 5000); },
        [&] { return device->CreatePeriodicEffect(0, 1, 2, 3, 4); },
        [&] { return device->CreateRampForceEffect(0, 1, 2); },
        [&] { return device->CreatePeriodicEffectAgain(0, 1, 2, 3, 4); },
        [&] { return device->CreateEffectFromFile("effect.ini"); },
        [&] { return device->DownloadEffect(0); },
        [&] { return device->UnloadEffect(0); },
        [&] { return device->SetEffectAxes(0, axes, 2); },
        [&] { return device->SetEffectDuration(0, 1); },
        [&] { return device->SetEffectGain(0, 1); },
        [&] { return device->SetEffectSamplePeriod(0, 1); },
        [&] { return device->SetEffectTriggerButton(0, 1); },
        [&] { return device->SetEffectTriggerDelay(0, 1); },
        [&] { return device->SetEffectTriggerInterval(0, 1); },
        [&] { return device->ContinueAllEffects(); },
        [&] { return device->PauseAllEffects(); },
        [&] { return device->ResetAllEffects(); },
        [&] { return device->SetActuators(1); },
        [&] { return device->StopAllEffects(); },
        [&] { return device->StartEffect(0); },
        [&] { return device->StopEffect(0); },
        [&] { return device->RemoveEffectEnvelope(0); },
        [&] { return device->SetEffectEnvelope(0, 1, 2, 3, 4); },
        [&] { return device->SetEffectDirection(0, axes, directions, 2); },
        [&] { return device->GetEffectAxes(0, axes, 2); },
        [&] { return device->GetEffectDuration(0); },
        [&] { return device->GetEffectGain(0); },
        [&] { return device->GetEffectSamplePeriod(0); },
        [&] { return device->GetEffectTriggerButton(0); },
        [&] { return device->GetEffectTriggerDelay(0); },
        [&] { return device->GetEffectTriggerInterval(0); },
        [&] { return device->GetEffectEnvelope(0, &a, &b, &c, &d); },
        [&] { return device->GetEffectDirection(0, axes, directions, 2); },
        [&] { return device->GetEffectName(0, &name); },
        [&] { return device->GetEffectType(0); },
    };
    int slot = 0;
    for (const auto& call : slots) {
        // The trigger delay does nothing and answers 0 with or without
        // effects; the device commands (entries 16 to 20) answer DirectInput's
        // result, DI_OK from the fake.
        const bool answersZero = slot == 14 || (slot >= 16 && slot <= 20);
        // Each failure message names the entry index, which maps back to the array order above.
        EXPECT_EQ(call(), answersZero ? 0 : -1) << "entry " << slot;
        ++slot;
    }
    // The name was "x" before the calls, so null here comes from the failed GetEffectName.
    EXPECT_EQ(name, nullptr);
    delete device;
    // The count starts at the one reference that Adopt takes over without adding its own, so after
    // the delete it must be back at zero.
    EXPECT_EQ(fake.references, 0u);  // the adopted reference and the Device2 one
}

// The game-input script tests run here over a source whose joystick has force feedback, beside a
// plain keyboard.
class FFDeviceWinTest : public WindowTest {
protected:
    FakeFFJoystickSource source;
    // The table is declared after the source, so it is built after the source and destroyed before
    // it. It keeps a reference to the source for its whole life.
    InputDeviceTable table{source};

    // The caps are set before the records are added and before anything opens the joystick, which
    // happens only when the manager starts a setting.
    void SetUp() override {
        ForceFeedbackJoystick(source.joystick);
        source.Add(kInputTypeJoystick, 3, "FF Stick", "Fake FF Stick");
        source.Add(kInputTypeKeyboard, 10, "Keyboard", "Fake Keyboard");
        UseScriptInputDevices(&table);
        WindowTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
    }
    void TearDown() override {
        WindowTest::TearDown();
        // The script layer must not keep a pointer to this fixture's table, which is destroyed
        // with the fixture. It is cleared after the window harness is torn down, in the reverse
        // order of SetUp.
        UseScriptInputDevices(nullptr);
    }
};

TEST_F(FFDeviceWinTest, AnswersTheForceFeedbackJoystick) {
    auto* input = dynamic_cast<CIGameInput*>(New(kClassGameInput, {NewWindow({})}));
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(ReadSettingsText(*input->Manager(), GameInputSettingsText()), 1);
    // Starting the "Stick" setting is what opens the joystick through
    // FakeFFJoystickSource::MakeDevice.
    ASSERT_EQ(Int(input, kGameInputStart, {"Stick"}), 1);
    EXPECT_EQ(Int(input, kGameInputGetPlayerDeviceType), 2);  // DEVICE_JOYSTICK
    EXPECT_EQ(Int(input, kGameInputHasFFSupport), 1);
    CIBaseClassImpl* ff = Call(input, kGameInputGetFFDevice)->GetObject();
    ASSERT_NE(ff, nullptr);
    // The two counts below come from ForceFeedbackJoystick's caps. The names come from the
    // source's Add call.
    EXPECT_EQ(Int(ff, kFFDeviceGetDeviceType), 3);
    EXPECT_EQ(Int(ff, kFFDeviceGetDeviceSubType), 3);
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetDeviceName)), "FF Stick");
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetDeviceProductName)), "Fake FF Stick");
    EXPECT_EQ(Int(ff, kFFDeviceGetAxisCount), 4);
    EXPECT_EQ(Int(ff, kFFDeviceGetButtonCount), 10);
    // The fake lists no supported effects here, so the file creation is refused as it was at the
    // device level.
    EXPECT_EQ(Int(ff, kFFDeviceCreateEffectFromFile, {"effect.ini"}), -1);
    // The device answers -1 and a null name for position 0. Through the script call these become
    // an empty string and 0.
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetEffectName, {0})), "");
    EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {0}), 0);
    // The result is not checked, because effect 0 does not exist. The call only has to return
    // without harm.
    Call(ff, kFFDeviceStartEffect, {0});
    // The creator released: the FFDevice goes with it and the joystick is let go.
    DeleteScriptObject(&m_interp, input);
    // Deleting the GameInput object also deletes the FFDevice it handed out, leaving no instances.
    EXPECT_EQ(CountInstances(&m_interp, kClassFFDevice), 0);
    // The device's reference is released when the joystick closes. Only the fake's own reference
    // remains, the one that Adopt took over before the source added one.
    EXPECT_EQ(source.joystick.references, 1u);
}

// The effect members reach the joystick's effects: a file makes effect 0,
// the effect calls and device commands arrive in order, and the name and type
// queries answer over the supported list.
TEST_F(FFDeviceWinTest, EffectMembersReachTheJoystick) {
    // Position 0 in the supported list is Constant Force and position 1 is Sine. The file below
    // names "sine" in lower case and still matches position 1.
    source.joystick.AddEffect("Constant Force", DIEFT_CONSTANTFORCE);
    source.joystick.AddEffect("Sine", DIEFT_PERIODIC);
    const std::string file = ::testing::TempDir() + "ff_device_effect.ini";
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream(file, std::ios::binary) << "[GeneralValues]\r\nEffectName=sine\r\n[CustomValues]\r\ndwMagnitude=5000\r\n";
    auto* input = dynamic_cast<CIGameInput*>(New(kClassGameInput, {NewWindow({})}));
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(ReadSettingsText(*input->Manager(), GameInputSettingsText()), 1);
    ASSERT_EQ(Int(input, kGameInputStart, {"Stick"}), 1);
    CIBaseClassImpl* ff = Call(input, kGameInputGetFFDevice)->GetObject();
    ASSERT_NE(ff, nullptr);
    std::vector<std::string>& log = source.joystick.log;
    // The log is cleared here so that only the effect and device calls made after Start are
    // counted.
    log.clear();
    EXPECT_EQ(Int(ff, kFFDeviceCreateEffectFromFile, {file.c_str()}), 0);
    // A missing file creates nothing, so created still holds only the sine effect.
    EXPECT_EQ(Int(ff, kFFDeviceCreateEffectFromFile, {"no_such_effect.ini"}), -1);
    ASSERT_EQ(source.joystick.created.size(), 1u);
    // The sine effect carries a periodic block, whose size is checked here.
    EXPECT_EQ(source.joystick.created[0]->created.block.size(), sizeof(DIPERIODIC));
    // The creation's own log entries are cleared, leaving only the calls below.
    log.clear();
    Call(ff, kFFDeviceDownloadEffect, {0});
    Call(ff, kFFDeviceStartEffect, {0});
    Call(ff, kFFDeviceStopEffect, {0});
    Call(ff, kFFDeviceUnloadEffect, {0});
    Call(ff, kFFDeviceStartEffect, {5});  // no such effect: nothing happens
    Call(ff, kFFDeviceContinueAllEffect);
    Call(ff, kFFDevicePauseAllEffect);
    Call(ff, kFFDeviceResetAllEffect);
    Call(ff, kFFDeviceStopAllEffect);
    // Each effect call is preceded by an Acquire, and the start arrives as a SetParameters call.
    // The call for the absent effect 5 adds nothing. The four device commands appear in call order
    // with no Acquire before them.
    const std::vector<std::string> expected = {
        "Acquire", "effect 0: Download", "Acquire", "effect 0: SetParameters 0x20000000",
        "Acquire", "effect 0: Stop",     "Acquire", "effect 0: Unload",
        "Command 0x08", "Command 0x04", "Command 0x01", "Command 0x02",
    };
    EXPECT_EQ(log, expected);
    // The type codes follow the supported list: Sine answers 6 and Constant Force answers 3.
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetEffectName, {1})), "Sine");
    EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {1}), 6);
    EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {0}), 3);
    // Positions outside the two-entry list, whether negative or past the end, answer "" and 0 like
    // an empty list.
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetEffectName, {-1})), "");
    EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {-1}), 0);
    EXPECT_EQ(Text(Call(ff, kFFDeviceGetEffectName, {2})), "");
    EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {2}), 0);
    // Stopping the manager closes the joystick: its effects go with it.
    DeleteScriptObject(&m_interp, input);
    // The effect created from the file is released once its joystick closes.
    EXPECT_EQ(source.joystick.created[0]->references, 0u);
    std::remove(file.c_str());
}

}  // namespace
