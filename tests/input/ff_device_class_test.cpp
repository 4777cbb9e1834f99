// "FFDevice" over a fake force-feedback joystick: what it answers of the
// player's device, its effect members before effects exist, and its life
// beside its GameInput (a restart of the manager reopens the device).
#include "input/ci_ff_device_members.h"
#include "input/ci_game_input_members.h"
#include "tests/input/game_input_script_fixture.h"
#include "tests/input/game_input_test_support.h"

namespace {

class FFDeviceClassTest : public GameInputScriptTest {
protected:
    CIBaseClassImpl* StartedInput() {
        CIBaseClassImpl* input = New(kClassGameInput, {NewWindow({})});
        auto* object = dynamic_cast<CIGameInput*>(input);
        ReadSettings(object);
        EXPECT_EQ(Int(input, kGameInputStart, {"Stick"}), 1);
        return input;
    }
    static void ReadSettings(CIGameInput* input) { ReadSettingsText(*input->Manager(), GameInputSettingsText()); }
};

TEST_F(FFDeviceClassTest, AnswersThePlayersJoystick) {
    source.forceFeedback = 1;
    CIBaseClassImpl* input = StartedInput();
    EXPECT_EQ(Int(input, kGameInputHasFFSupport), 1);
    EXPECT_EQ(Int(input, kGameInputHasFFSupport, {1}), 0);  // no player 2
    CIBaseClassImpl* ff = Call(input, kGameInputGetFFDevice)->GetObject();
    ASSERT_NE(ff, nullptr);
    EXPECT_EQ(ff->m_classId, static_cast<uint32_t>(kClassFFDevice));

    // Each query again after the manager stopped and started (the handles
    // were closed and new ones opened) and after a window activation.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(Int(ff, kFFDeviceGetDeviceType), 3);  // INPUTTYPE_JOYSTICK
        EXPECT_EQ(Int(ff, kFFDeviceGetDeviceSubType), 4);
        EXPECT_EQ(Text(Call(ff, kFFDeviceGetDeviceName)), "Pad");
        EXPECT_EQ(Text(Call(ff, kFFDeviceGetDeviceProductName)), "Fake Pad");
        EXPECT_EQ(Int(ff, kFFDeviceGetAxisCount), 3);
        EXPECT_EQ(Int(ff, kFFDeviceGetButtonCount), 12);
        // No effects yet.
        EXPECT_EQ(Int(ff, kFFDeviceCreateEffectFromFile, {"effect.ini"}), -1);
        EXPECT_EQ(Int(ff, kFFDeviceCreateEffectFromFile), -1);
        EXPECT_EQ(Text(Call(ff, kFFDeviceGetEffectName, {0})), "");
        EXPECT_EQ(Int(ff, kFFDeviceGetEffectType, {0}), 0);
        for (int32_t command : {kFFDeviceDownloadEffect, kFFDeviceUnloadEffect, kFFDeviceStartEffect,
                                kFFDeviceStopEffect, kFFDeviceContinueAllEffect, kFFDevicePauseAllEffect,
                                kFFDeviceResetAllEffect, kFFDeviceStopAllEffect})
            EXPECT_EQ(Int(ff, command, {0}), 0) << command;
        EXPECT_EQ(Int(input, kGameInputSaveSettings, {CallArg::Omitted()}), 0);  // stops and restarts
        ASSERT_EQ(Int(input, kGameInputIsStarted), 1);
    }
    EXPECT_EQ(Int(ff, kFFDeviceRunControlPanel), 1);
    EXPECT_EQ(source.controlPanels, 1);

    // Stop releases the handed-out devices.
    Call(input, kGameInputStop);
    EXPECT_EQ(CountInstances(&m_interp, kClassFFDevice), 0);
}

TEST_F(FFDeviceClassTest, OnlyForForceFeedbackJoysticksAndReleasedWithItsCreator) {
    CIBaseClassImpl* input = StartedInput();
    EXPECT_EQ(Int(input, kGameInputHasFFSupport), 0);  // no force feedback
    const CValue* none = Call(input, kGameInputGetFFDevice);
    EXPECT_EQ(none->GetTag(), static_cast<uint32_t>(CValue::kInt));
    EXPECT_EQ(none->GetInt(), 0);
    Call(input, kGameInputStop);
    source.forceFeedback = 1;
    ASSERT_EQ(Int(input, kGameInputStart, {"Keys"}), 1);
    EXPECT_EQ(Int(input, kGameInputHasFFSupport), 0);  // a keyboard player
    Call(input, kGameInputStop);

    ASSERT_EQ(Int(input, kGameInputStart, {"Stick"}), 1);
    Call(input, kGameInputGetFFDevice);
    Call(input, kGameInputGetFFDevice);
    EXPECT_EQ(CountInstances(&m_interp, kClassFFDevice), 2);
    DeleteScriptObject(&m_interp, input);
    EXPECT_EQ(CountInstances(&m_interp, kClassFFDevice), 0);
    // "New FFDevice" makes nothing.
    EXPECT_EQ(New(kClassFFDevice), nullptr);
}

}  // namespace
