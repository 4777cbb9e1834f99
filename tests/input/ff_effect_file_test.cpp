// Effect files: the block each effect type reads, the general values, axes,
// envelope and direction, and the files and counts that are refused.
#include "input/ff_effect_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file's position is the index of its name here, from Constant Force at 0 to Device Special at
// 5. Names match without regard to case, as "constant FORCE" shows.
const std::vector<FFEffectKind> kSupported = {
    {"Constant Force", kFFEffectConstantForce}, {"Ramp Force", kFFEffectRampForce},
    {"Sine", kFFEffectPeriodic},                {"Spring", kFFEffectCondition},
    {"Custom Force", kFFEffectCustomForce},     {"Device Special", kFFEffectCommon},
};
// Limit passed to the reader for direction entries and custom-force channels: five of either is
// refused.
const int32_t kDeviceAxes = 4;

// Parses the text as profile sections and keys, through the same lookup interface the file test
// fills with CProfileFileLookup.
bool Read(const std::string& text, FFEffectFile* out) {
    CProfileTextLookup lookup(text);
    return ReadFFEffectFile(lookup, kSupported, kDeviceAxes, out);
}

// Each case gives the CustomValues keys its type reads, in block order. Keys outside that set are
// ignored, so Spring's lMagnitude=99 does not appear in its block.
TEST(FFEffectFile, EachTypeReadsItsBlock) {
    struct Case {
        const char* name;
        const char* custom;
        int32_t position, type;
        // block holds the type's values in read order; samples is filled only for Custom Force.
        std::vector<int32_t> block, samples;
    };
    const Case cases[] = {
        {"Spring",
         "lOffset=1\nlPositiveCoefficient=2\nlNegativeCoefficient=-3\ndwPositiveSaturation=4\n"
         "dwNegativeSaturation=5\nlDeadBand=6\nlMagnitude=99",
         3, kFFEffectCondition, {1, 2, -3, 4, 5, 6}, {}},
        {"constant FORCE", "lMagnitude=-5000", 0, kFFEffectConstantForce, {-5000}, {}},
        {"Custom Force", "cChannels=2\ndwSamplePeriod=1000\ncSamples=4\nrglForceData0=10\nrglForceData1=-20\n"
                         "rglForceData3=40",
         4, kFFEffectCustomForce, {2, 1000, 4}, {10, -20, 0, 40}},
        {"Ramp Force", "lStart=-100\nlEnd=100", 1, kFFEffectRampForce, {-100, 100}, {}},
        {"Sine", "dwMagnitude=7000\nlOffset=10\ndwPhase=9000\ndwPeriod=50000", 2, kFFEffectPeriodic,
         {7000, 10, 9000, 50000}, {}},
        {"Device Special", "lMagnitude=1", 5, kFFEffectCommon, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FFEffectFile file;
        // The text is "[GeneralValues]", then EffectName=<name>, then "[CustomValues]" and the
        // case's keys, so only the type and its values vary.
        ASSERT_TRUE(Read(std::string("[GeneralValues]\nEffectName=") + c.name + "\n[CustomValues]\n" + c.custom, &file));
        EXPECT_EQ(file.position, c.position);
        EXPECT_EQ(file.typeCode, c.type);
        EXPECT_EQ(file.block, c.block);
        // For Custom Force, samples has cSamples entries and a missing rglForceData key reads 0,
        // so keys 0, 1 and 3 give {10, -20, 0, 40}.
        EXPECT_EQ(file.samples, c.samples);
        // Nothing else given: the defaults, TriggerButton -1, nothing more applied.
        EXPECT_EQ(file.duration, 0);
        // With no TriggerButton key the value is -1, not 0.
        EXPECT_EQ(file.triggerButton, -1);
        EXPECT_TRUE(file.axes.empty());
        EXPECT_FALSE(file.hasEnvelope);
        EXPECT_FALSE(file.hasDirection);
    }
}

// Lists are ';'-separated. Direction's Axis and AxisRotation pair up element by element, here axis
// 0 at 9000 and axis 4 at -9000.
TEST(FFEffectFile, GeneralValuesAxesEnvelopeAndDirection) {
    FFEffectFile file;
    ASSERT_TRUE(Read("[GeneralValues]\nEffectName=Sine\nDuration=2000000\nGain=5000\nSamplePeriod=10\n"
                     "TriggerButton=48\nTriggerDelay=7\nTriggerInterval=300\nAxis=0;4;8\n"
                     "[Envelope]\nAttackLevel=1\nAttackTime=2\nFadeLevel=3\nFadeTime=4\n"
                     "[Direction]\nAxis=0;4\nAxisRotation=9000;-9000\n",
                     &file));
    EXPECT_EQ(file.duration, 2000000);
    EXPECT_EQ(file.gain, 5000);
    EXPECT_EQ(file.samplePeriod, 10);
    EXPECT_EQ(file.triggerButton, 48);
    EXPECT_EQ(file.triggerDelay, 7);
    EXPECT_EQ(file.triggerInterval, 300);
    // Axis 8 is kept although kDeviceAxes is 4; the GeneralValues Axis list is not limited by the
    // device's axis count.
    EXPECT_EQ(file.axes, (std::vector<int32_t>{0, 4, 8}));
    EXPECT_TRUE(file.hasEnvelope);
    EXPECT_EQ((std::vector<int32_t>{file.attackLevel, file.attackTime, file.fadeLevel, file.fadeTime}),
              (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(file.hasDirection);
    EXPECT_EQ(file.directionAxes, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(file.directionRotations, (std::vector<int32_t>{9000, -9000}));
}

// Each case still reads as a valid file but drops one part. An envelope with a zero value is
// dropped, including a non-numeric value read as 0. So is a direction whose lists differ in length
// or exceed kDeviceAxes, and an over-long axis list is dropped whole.
TEST(FFEffectFile, PartsThatAreNotApplied) {
    struct Case {
        const char* what;
        const char* text;
        bool envelope, direction;
        std::vector<int32_t> axes;
    };
    // For ";;;", three separators give three zero entries, not four, while in "4;8" the text after
    // the last separator is kept; "12y" reads as 12 and "x" as 0.
    const Case cases[] = {
        {"envelope with a 0", "[Envelope]\nAttackLevel=1\nAttackTime=2\nFadeLevel=0\nFadeTime=4", false, false, {}},
        {"direction lists of unequal length", "[Direction]\nAxis=0;4\nAxisRotation=100", false, false, {}},
        {"direction longer than the device's axes", "[Direction]\nAxis=0;1;2;3;4\nAxisRotation=1;2;3;4;5", false,
         false, {}},
        {"40 axes", "[GeneralValues]\nAxis=0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;"
                    "7;8;9", false, false, {}},
        {"axes of ;;;", "[GeneralValues]\nAxis=;;;", false, false, {0, 0, 0}},
        {"a last entry after the final ;", "[GeneralValues]\nAxis=4;8", false, false, {4, 8}},
        {"non-numeric values", "[GeneralValues]\nAxis=x;12y;-3\n[Envelope]\nAttackLevel=a\nAttackTime=2\n"
                               "FadeLevel=3\nFadeTime=4", false, false, {0, 12, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFEffectFile file;
        // Every case starts from a valid Sine header, so the read itself succeeds.
        ASSERT_TRUE(Read(std::string("[GeneralValues]\nEffectName=Sine\n") + c.text, &file));
        EXPECT_EQ(file.hasEnvelope, c.envelope);
        EXPECT_EQ(file.hasDirection, c.direction);
        // A refused direction leaves directionAxes empty.
        EXPECT_TRUE(file.directionAxes.empty());
        EXPECT_EQ(file.axes, c.axes);
    }
}

// A refused read returns false and leaves position at -1 and samples empty. Refused are: a name
// that is missing, empty, unknown, 300 characters long or outside GeneralValues; a cSamples that
// is negative, 2^31, above 65536 or not a multiple of cChannels (3 over 2); and zero channels or
// more channels than kDeviceAxes.
TEST(FFEffectFile, RefusedFilesMakeNothing) {
    const std::string longName(300, 'S');
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no EffectName", "[GeneralValues]\nGain=100\n"},
        {"an empty EffectName", "[GeneralValues]\nEffectName=\n"},
        {"a name the device lacks", "[GeneralValues]\nEffectName=Square\n"},
        {"a 300-character name", "[GeneralValues]\nEffectName=" + longName + "\n"},
        {"the name in another section", "[CustomValues]\nEffectName=Sine\n"},
        {"cSamples -1", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=-1\n"},
        {"cSamples 2^31", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=2147483648\n"},
        {"cSamples past 65536", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=65537\n"},
        {"cSamples not a multiple", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=2\ncSamples=3\n"},
        {"no channels", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncSamples=2\n"},
        {"more channels than axes", "[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=5\ncSamples=5\n"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFEffectFile file;
        EXPECT_FALSE(Read(c.text, &file));
        EXPECT_EQ(file.position, -1);
        EXPECT_TRUE(file.samples.empty());
    }
    // The limits themselves are accepted: no samples, and 65536 of them.
    FFEffectFile file;
    // cSamples 0 is accepted.
    EXPECT_TRUE(Read("[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=1\ncSamples=0\n", &file));
    // 65536 divides evenly by 4 channels, and the last key, rglForceData65535, lands in
    // samples.back().
    EXPECT_TRUE(Read("[GeneralValues]\nEffectName=Custom Force\n[CustomValues]\ncChannels=4\ncSamples=65536\n"
                     "rglForceData65535=9\n",
                     &file));
    ASSERT_EQ(file.samples.size(), 65536u);
    EXPECT_EQ(file.samples.back(), 9);
}

TEST(FFEffectFile, ReadsAFileThroughTheProfileFunctions) {
    const std::string path = ::testing::TempDir() + "ff_effect_file_test.ini";
    // The temporary ofstream is flushed and closed at the end of this statement, before the lookup
    // opens the path. CRLF endings, spaces around '=' and the quotes must all be stripped in
    // reading for "Ramp Force" to match.
    std::ofstream(path) << "[GeneralValues]\r\nEffectName = \"Ramp Force\"\r\nGain=9000\r\nAxis=0;4\r\n"
                           "[CustomValues]\r\nlStart=-1\r\nlEnd=1\r\n";
    CProfileFileLookup lookup(path);
    FFEffectFile file;
    ASSERT_TRUE(ReadFFEffectFile(lookup, kSupported, kDeviceAxes, &file));
    EXPECT_EQ(file.typeCode, kFFEffectRampForce);
    EXPECT_EQ(file.block, (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(file.gain, 9000);
    EXPECT_EQ(file.triggerButton, -1);
    EXPECT_EQ(file.axes, (std::vector<int32_t>{0, 4}));
    // Removing the file makes the next lookup the missing-file case.
    std::remove(path.c_str());

    CProfileFileLookup missing(path);
    EXPECT_FALSE(ReadFFEffectFile(missing, kSupported, kDeviceAxes, &file));
}

TEST(FFEffectFile, TypeCodesFromTheEffectTypeWord) {
    const std::pair<uint32_t, int32_t> cases[] = {{0x04, 2}, {0x01, 3}, {0x05, 4}, {0x02, 5}, {0x03, 6},
                                                  {0x00, 1}, {0xFF, 1}, {0x8003, 6}, {0x06, 1}};
    // Types 0x04, 0x01, 0x05, 0x02 and 0x03 map to codes 2 to 6, while 0x00, 0x06 and 0xFF fall
    // back to 1. 0x8003 gives 6 like 0x03, so the high bits there do not change the result.
    // std::hex prints the failing word in hex.
    for (const auto& c : cases) EXPECT_EQ(FFEffectTypeCodeOf(c.first), c.second) << std::hex << c.first;
}

}  // namespace
