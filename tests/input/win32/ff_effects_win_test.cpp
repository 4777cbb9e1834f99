// The force-feedback effects of the DirectInput joystick over the fake
// DirectInput joystick: the description each effect file builds, the values
// applied after it, the refused files, effects from parameters, and the
// effect, parameter and device calls as DirectInput receives them.
#include "input/win32/di_joystick_device.h"
#include "tests/input/win32/fake_di_joystick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One supported effect per type, in this order.
void ListEffects(FakeDIJoystick& fake) {
    // No buttons are set, so the trigger-button value only round-trips through SetParameters.
    fake.caps.dwAxes = 4;
    fake.caps.dwFlags = DIDC_FORCEFEEDBACK;
    // Each entry's position in this list is the number the Create* calls take and the
    // "CreateEffect N" log shows. For example, CreateEffect(5) picks Hardware Special and position
    // 6 is refused.
    fake.AddEffect("Spring", DIEFT_CONDITION);
    fake.AddEffect("Constant Force", DIEFT_CONSTANTFORCE);
    fake.AddEffect("Custom Force", DIEFT_CUSTOMFORCE);
    fake.AddEffect("Ramp Force", DIEFT_RAMPFORCE);
    // The extra attack flag does not change the type code that Sine answers.
    fake.AddEffect("Sine", DIEFT_PERIODIC | DIEFT_FFATTACK);
    fake.AddEffect("Hardware Special", DIEFT_HARDWARE);
}

class DIJoystickEffects : public ::testing::Test {
protected:
    FakeDIJoystick fake;
    CDIJoystickDevice* device = nullptr;
    std::vector<std::string> files;

    // The caps and the effect list are filled before Adopt wraps the fake.
    void SetUp() override {
        ListEffects(fake);
        device = CDIJoystickDevice::Adopt(0, &fake);
    }
    // The device is deleted first so that it releases its effects and the adopted reference. The
    // temp files go afterwards. Deleting a null pointer, after a test has already deleted the
    // device, does nothing.
    void TearDown() override {
        delete device;
        for (const std::string& file : files) std::remove(file.c_str());
    }
    // Each file name carries the count of files so far, for example ff_effect_0.ini and then
    // ff_effect_1.ini, so the files made in one test never overwrite each other.
    std::string File(const std::string& text) {
        files.push_back(::testing::TempDir() + "ff_effect_" + std::to_string(files.size()) + ".ini");
        std::ofstream(files.back(), std::ios::binary) << text;
        return files.back();
    }
    // The result is the new effect's index, counting up from 0, or -1 when the file is refused.
    int32_t FromFile(const std::string& text) { return device->CreateEffectFromFile(File(text).c_str()); }
    // The SetParameters flags the effect received after its creation.
    std::vector<DWORD> Flags(int32_t effect) { return fake.created.at(static_cast<size_t>(effect))->setFlags; }
};

// The raw bytes of a type-specific block, to compare with the block the fake copied at
// CreateEffect.
template <class Block>
std::vector<unsigned char> Bytes(const Block& block) {
    const auto* p = reinterpret_cast<const unsigned char*>(&block);
    return std::vector<unsigned char>(p, p + sizeof block);
}

// The file for each listed type builds the matching type-specific block with default general
// values, followed by exactly one trigger-button SetParameters.
TEST_F(DIJoystickEffects, EachTypeFileBuildsTheDescription) {
    DICONDITION condition = {1, 2, -3, 4, 5, 6};
    DICONSTANTFORCE constant = {-5000};
    DIRAMPFORCE ramp = {-100, 100};
    DIPERIODIC periodic = {7000, 10, 9000, 50000};
    struct Case {
        const char* name;
        const char* custom;
        std::vector<unsigned char> block;
    };
    // Names match regardless of case, as "spring" shows. Custom Force's block holds a pointer and
    // is checked field by field. Hardware Special expects no block, so its lMagnitude is not used.
    const Case cases[] = {
        {"spring", "lOffset=1\nlPositiveCoefficient=2\nlNegativeCoefficient=-3\ndwPositiveSaturation=4\n"
                   "dwNegativeSaturation=5\nlDeadBand=6", Bytes(condition)},
        {"Constant Force", "lMagnitude=-5000", Bytes(constant)},
        {"Custom Force", "cChannels=2\ndwSamplePeriod=1000\ncSamples=2\nrglForceData0=10\nrglForceData1=-20", {}},
        {"Ramp Force", "lStart=-100\nlEnd=100", Bytes(ramp)},
        {"Sine", "dwMagnitude=7000\nlOffset=10\ndwPhase=9000\ndwPeriod=50000", Bytes(periodic)},
        {"Hardware Special", "lMagnitude=1", {}},
    };
    // The cases follow the list order, so expected is both the effect index and the list position.
    // The fourth file, Ramp Force, is logged as "CreateEffect 3 as effect 3".
    int32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The general lines end in \r\n and the custom lines in \n, so both line ends are read.
        ASSERT_EQ(FromFile(std::string("[GeneralValues]\r\nEffectName=") + c.name + "\r\n[CustomValues]\r\n" + c.custom),
                  expected);
        const FakeEffectValues& made = fake.created.at(static_cast<size_t>(expected))->created;
        // The entry before last is the creation and the last is the trigger SetParameters.
        EXPECT_EQ(fake.log.at(fake.log.size() - 2), "CreateEffect " + std::to_string(expected) + " as effect " +
                                                        std::to_string(expected));
        // On 32-bit builds the expected size is a fixed 52 rather than sizeof(DIEFFECT).
        EXPECT_EQ(made.effect.dwSize, sizeof(void*) == 4 ? 52u : sizeof(DIEFFECT));
        EXPECT_EQ(made.effect.dwFlags, 0x12u);
        // Without general values the effect gets an infinite duration, full gain of 10000, no
        // trigger and no repeat.
        EXPECT_EQ(made.effect.dwDuration, INFINITE);
        EXPECT_EQ(made.effect.dwSamplePeriod, 0u);
        EXPECT_EQ(made.effect.dwGain, 10000u);
        EXPECT_EQ(made.effect.dwTriggerButton, DIEB_NOTRIGGER);
        EXPECT_EQ(made.effect.dwTriggerRepeatInterval, 0u);
        // The default axes are 0 and 4, with both directions zero.
        EXPECT_EQ(made.axes, (std::vector<DWORD>{0, 4}));
        EXPECT_EQ(made.directions, (std::vector<LONG>{0, 0}));
        EXPECT_FALSE(made.hasEnvelope);
        // Effect 2 is Custom Force. Its block points at the sample data, so the fields are
        // compared one by one and the fake's copy of the samples is checked separately.
        if (expected == 2) {
            ASSERT_EQ(made.effect.cbTypeSpecificParams, sizeof(DICUSTOMFORCE));
            const auto* custom = reinterpret_cast<const DICUSTOMFORCE*>(made.block.data());
            EXPECT_EQ(custom->cChannels, 2u);
            EXPECT_EQ(custom->dwSamplePeriod, 1000u);
            EXPECT_EQ(custom->cSamples, 2u);
            EXPECT_EQ(made.samples, (std::vector<LONG>{10, -20}));
        } else {
            EXPECT_EQ(made.block, c.block);
        }
        // Only the trigger button follows, with its default.
        EXPECT_EQ(fake.log.back(), "effect " + std::to_string(expected) + ": SetParameters 0x80000008");
        // The default trigger of DIEB_NOTRIGGER reads back as -1.
        EXPECT_EQ(device->GetEffectTriggerButton(expected), -1);
        ++expected;
    }
}

TEST_F(DIJoystickEffects, FileValuesAreAppliedWithoutDownload) {
    // The name "SINE" in upper case still matches. Every general value, the envelope and the
    // direction are given.
    const int32_t effect = FromFile(
        "[GeneralValues]\nEffectName=SINE\nDuration=2000000\nGain=5000\nSamplePeriod=10\nTriggerButton=48\n"
        "TriggerDelay=7\nTriggerInterval=300\nAxis=0;4;8\n"
        "[Envelope]\nAttackLevel=1000\nAttackTime=2000\nFadeLevel=3000\nFadeTime=4000\n"
        "[Direction]\nAxis=0;4\nAxisRotation=9000;-9000\n");
    ASSERT_EQ(effect, 0);
    // The file has nine values. Eight SetParameters calls follow the creation, one per value, and
    // the trigger delay sends none. Some of the calls are preceded by Acquire.
    const std::vector<std::string> expected = {
        "CreateEffect 4 as effect 0",         "effect 0: SetParameters 0x80000001", "Acquire",
        "effect 0: SetParameters 0x80000004", "effect 0: SetParameters 0x80000002",
        "effect 0: SetParameters 0x80000008", "effect 0: SetParameters 0x80000010", "Acquire",
        "effect 0: SetParameters 0x80000020", "Acquire",
        "effect 0: SetParameters 0x80000080", "Acquire",
        "effect 0: SetParameters 0x80000040",
    };
    EXPECT_EQ(fake.log, expected);
    EXPECT_EQ(device->GetEffectDuration(effect), 2000000);
    EXPECT_EQ(device->GetEffectGain(effect), 5000);
    EXPECT_EQ(device->GetEffectSamplePeriod(effect), 10);
    EXPECT_EQ(device->GetEffectTriggerButton(effect), 48);
    EXPECT_EQ(device->GetEffectTriggerInterval(effect), 300);
    int32_t axes[4] = {}, directions[4] = {}, a = 0, b = 0, c = 0, d = 0;
    // The buffer has room for 4 axes, and the count returned is the 3 from the file.
    EXPECT_EQ(device->GetEffectAxes(effect, axes, 4), 3);
    EXPECT_EQ(std::vector<int32_t>(axes, axes + 3), (std::vector<int32_t>{0, 4, 8}));
    EXPECT_EQ(device->GetEffectEnvelope(effect, &a, &b, &c, &d), 1);
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{1000, 2000, 3000, 4000}));
    // setValues[6] is the seventh SetParameters above, the 0x80000080 call. Its envelope is sent
    // with a dwSize of 20.
    EXPECT_EQ(fake.created[0]->setValues.at(6).envelope.dwSize, 20u);
    EXPECT_EQ(device->GetEffectDirection(effect, axes, directions, 4), 2);
    EXPECT_EQ(std::vector<int32_t>(directions, directions + 2), (std::vector<int32_t>{9000, -9000}));
}

// Each DI_ success code below counts as success (1), and so does DI_OK. S_FALSE counts as 0 even
// though it is a success HRESULT, as do the error codes. Both SetParameters paths answer the same.
TEST_F(DIJoystickEffects, EveryAcceptedAnswerCountsAsSuccess) {
    // Position 1 is Constant Force, and as the first effect it gets index 0.
    ASSERT_EQ(device->CreateConstantForceEffect(1, 100), 0);
    const std::pair<HRESULT, int32_t> cases[] = {
        {DI_OK, 1},           {DI_DOWNLOADSKIPPED, 1},       {DI_EFFECTRESTARTED, 1},
        {DI_TRUNCATED, 1},    {DI_TRUNCATEDANDRESTARTED, 1}, {S_FALSE, 0},
        {DIERR_INVALIDPARAM, 0}, {DIERR_INPUTLOST, 0},
    };
    for (const auto& c : cases) {
        // setResult is the HRESULT that the fake's SetParameters answers from now on.
        fake.created[0]->setResult = c.first;
        EXPECT_EQ(device->SetEffectGain(0, 10), c.second) << std::hex << c.first;
        EXPECT_EQ(device->SetEffectEnvelope(0, 1, 2, 3, 4), c.second) << std::hex << c.first;
    }
}

TEST_F(DIJoystickEffects, RefusedFilesAndPartsNotApplied) {
    const std::string missing = ::testing::TempDir() + "no_such_effect.ini";
    // A missing file, a file without EffectName and a name outside the list are all refused before
    // any call.
    EXPECT_EQ(device->CreateEffectFromFile(missing.c_str()), -1);
    EXPECT_EQ(FromFile("[GeneralValues]\nGain=100\n"), -1);
    EXPECT_EQ(FromFile("[GeneralValues]\nEffectName=Square\n"), -1);
    // A custom force whose sample count is -1 or 2147483648 is refused too.
    EXPECT_EQ(FromFile("[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=-1\n"), -1);
    EXPECT_EQ(FromFile("[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=2147483648\n"),
              -1);
    // When the fake's CreateEffect fails, the file is refused as well, and afterwards the log and
    // the created list stay empty for every refused file above.
    fake.failCreate = true;
    EXPECT_EQ(FromFile("[GeneralValues]\nEffectName=Sine\n"), -1);
    fake.failCreate = false;
    EXPECT_TRUE(fake.log.empty());
    EXPECT_TRUE(fake.created.empty());

    // One envelope value 0, direction lists of unequal length, 40 axes: only
    // the trigger button reaches the effect.
    ASSERT_EQ(FromFile("[GeneralValues]\nEffectName=Sine\nAxis=0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;"
                       "6;7;8;9;0;1;2;3;4;5;6;7;8;9\n"
                       "[Envelope]\nAttackLevel=1\nAttackTime=0\nFadeLevel=3\nFadeTime=4\n"
                       "[Direction]\nAxis=0;4\nAxisRotation=100\n"),
              0);
    // The single SetParameters that the effect received carries only the trigger button, with no
    // download.
    EXPECT_EQ(Flags(0), (std::vector<DWORD>{DIEP_TRIGGERBUTTON | DIEP_NODOWNLOAD}));
    // An effect index outside the created list does nothing.
    fake.log.clear();
    // Indices 1, -1 and 7 lie outside the one created effect. Each answers -1 before any call
    // reaches the fake, not even an Acquire.
    EXPECT_EQ(device->SetEffectGain(1, 5), -1);
    EXPECT_EQ(device->SetEffectGain(-1, 5), -1);
    EXPECT_EQ(device->StartEffect(1), -1);
    EXPECT_EQ(device->DownloadEffect(-1), -1);
    EXPECT_EQ(device->GetEffectGain(7), -1);
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(DIJoystickEffects, EffectsFromParameters) {
    DICONDITION condition = {1, 2, 3, 4, 5, 6};
    DICONSTANTFORCE constant = {42};
    DIPERIODIC periodic = {1, 2, 3, 4};
    DIRAMPFORCE ramp = {-7, 7};
    // Position 5 is Hardware Special, which is built without a type-specific block.
    ASSERT_EQ(device->CreateEffect(5), 0);
    // The first argument is the list position and the result is the next effect index. For
    // example, ramp at position 3 becomes effect 4 as the fifth creation.
    ASSERT_EQ(device->CreateConditionEffect(0, 1, 2, 3, 4, 5, 6), 1);
    ASSERT_EQ(device->CreateConstantForceEffect(1, 42), 2);
    ASSERT_EQ(device->CreatePeriodicEffect(4, 1, 2, 3, 4), 3);
    ASSERT_EQ(device->CreateRampForceEffect(3, -7, 7), 4);
    ASSERT_EQ(device->CreatePeriodicEffectAgain(4, 1, 2, 3, 4), 5);
    // CreatePeriodicEffectAgain builds the same periodic block as CreatePeriodicEffect. Every
    // effect gets full gain.
    const std::vector<unsigned char> blocks[] = {{},          Bytes(condition), Bytes(constant),
                                                 Bytes(periodic), Bytes(ramp),  Bytes(periodic)};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fake.created[i]->created.block, blocks[i]) << i;
        EXPECT_EQ(fake.created[i]->created.effect.dwGain, 10000u) << i;
    }
    EXPECT_EQ(fake.log.front(), "CreateEffect 5 as effect 0");
    // Position 6 lies past the six-entry list and -1 lies before it. Neither creates an effect.
    EXPECT_EQ(device->CreateEffect(6), -1);
    EXPECT_EQ(device->CreateEffect(-1), -1);
    EXPECT_EQ(fake.created.size(), 6u);
}

TEST_F(DIJoystickEffects, EffectAndDeviceCalls) {
    // The ramp effect at position 3 becomes effect 0.
    ASSERT_EQ(device->CreateRampForceEffect(3, 0, 1), 0);
    fake.log.clear();
    // These calls answer DirectInput's own result, DI_OK from the fake, rather than a 1 or 0.
    EXPECT_EQ(device->DownloadEffect(0), DI_OK);
    EXPECT_EQ(device->StartEffect(0), DI_OK);
    EXPECT_EQ(device->StopEffect(0), DI_OK);
    EXPECT_EQ(device->UnloadEffect(0), DI_OK);
    // Removing the envelope answers 1 and sends the envelope SetParameters without one. The
    // trigger delay answers 0 and sends nothing.
    EXPECT_EQ(device->RemoveEffectEnvelope(0), 1);
    EXPECT_EQ(device->SetEffectTriggerDelay(0, 500), 0);
    EXPECT_EQ(device->ContinueAllEffects(), DI_OK);
    EXPECT_EQ(device->PauseAllEffects(), DI_OK);
    EXPECT_EQ(device->ResetAllEffects(), DI_OK);
    // SetActuators(1) and SetActuators(0) each send their own device command, 0x10 and then 0x20
    // in the log.
    EXPECT_EQ(device->SetActuators(1), DI_OK);
    EXPECT_EQ(device->SetActuators(0), DI_OK);
    EXPECT_EQ(device->StopAllEffects(), DI_OK);
    const std::vector<std::string> expected = {
        "Acquire", "effect 0: Download", "Acquire", "effect 0: SetParameters 0x20000000",
        "Acquire", "effect 0: Stop",     "Acquire", "effect 0: Unload",
        "Acquire", "effect 0: SetParameters 0x80000080",
        "Command 0x08", "Command 0x04", "Command 0x01", "Command 0x10", "Command 0x20", "Command 0x02",
    };
    EXPECT_EQ(fake.log, expected);
    EXPECT_FALSE(fake.created[0]->setValues.back().hasEnvelope);
    // The supported list: names and type codes, -1 outside it.
    const char* name = nullptr;
    // These are the type codes by list position: Spring answers 2 and so on through Sine's 6, with
    // Hardware Special answering 1.
    const int32_t types[] = {2, 3, 4, 5, 6, 1};
    for (int32_t position = 0; position < 6; ++position) {
        EXPECT_EQ(device->GetEffectName(position, &name), 0);
        // The name points at the text in the fake's list, so the strings are compared rather than
        // the pointers.
        EXPECT_STREQ(name, fake.effects[static_cast<size_t>(position)].tszName);
        EXPECT_EQ(device->GetEffectType(position), types[position]);
    }
    // A position past the list answers -1 and clears the name.
    EXPECT_EQ(device->GetEffectName(6, &name), -1);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(device->GetEffectType(-1), -1);
    // Released with the device, before the device itself.
    delete device;
    device = nullptr;
    EXPECT_EQ(fake.created[0]->references, 0u);
    EXPECT_EQ(fake.references, 0u);
}

}  // namespace
