// The Sound script class through its member handlers, on the fake sound
// device: construction from the sound bank, a disk file and memory, what the
// device is given to play, the members over the sample, the objects without
// a sample, and a machine without sound.
#include "run_script.h"
#include "audio_bytes.h"
#include "fake_sound.h"
#include "media/ci_sound.h"
#include "media/ci_sound_members.h"
#include "media/sound_sample.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"

#include <memory>
#include <vector>

using namespace audio_test;
using namespace sound_test;

namespace {

// 16-bit samples that differ from their neighbours and from silence.
std::string Pcm(uint32_t bytes, uint32_t seed) {
    std::string s(bytes, '\0');
    for (uint32_t i = 0; i < bytes; ++i) s[i] = char(((i * 7 + seed * 13) % 251) + 1);
    return s;
}

std::string Wave16(uint32_t channels, uint32_t rate, const std::string& data) {
    return Riff(RiffChunk("fmt ", PcmFormat(channels, rate, 16)) + RiffChunk("data", data));
}

// The sound bank, in index order: a 0.5 s sound (static), a 3 s one (it
// streams), a stereo one whose data ends in half a frame, and two kinds the
// readers refuse (float samples, compressed AIFC).
const std::string kTone = Pcm(8000, 1);
const std::string kLong = Pcm(48000, 2);
const std::string kOdd = Pcm(48002, 3);
enum { kToneIndex, kLongIndex, kOddIndex, kFloatIndex, kAifcIndex, kBankSize };

std::string FloatWave() { return Riff(RiffChunk("fmt ", FormatCommon(3, 1, 8000, 4, 32)) + RiffChunk("data", Pcm(4000, 4))); }
std::string CompressedAifc() {
    return Form("AIFC", AiffChunk("COMM", CommBody(1, 2, 16, Extended(8000)) + "sowt") + SsndChunk(Pcm(4, 5)));
}

class SoundClassTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        CBankWriter sounds(kBankSounds, "Sounds");
        // The short one packed, the others stored: both ways of reading an element.
        const struct { const char* name; std::string bytes; bool compress; } elements[kBankSize] = {
            {"tone", Wave16(1, 8000, kTone), true},    {"long", Wave16(1, 8000, kLong), false},
            {"odd", Wave16(2, 8000, kOdd), false},     {"float", FloatWave(), false},
            {"aifc", CompressedAifc(), false},
        };
        for (const auto& e : elements)
            ASSERT_EQ(sounds.AddData(e.name, "", e.bytes.data(), int32_t(e.bytes.size()), e.compress), 0u);
        CBufferStream bank;
        ASSERT_EQ(sounds.Write(&bank, true), 0u);
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Sounds";
        d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        m_package = m_folder.File("sounds.pkg");
        ASSERT_TRUE(WriteWholeFile(m_package, package));
        m_disk = m_folder.File("disk.wav");
        ASSERT_TRUE(WriteWholeFile(m_disk, ByteVector(Wave16(1, 8000, kTone))));
        Start(m_package.c_str());
    }

    CISound* NewSound(std::initializer_list<CallArg> args) { return static_cast<CISound*>(New(kClassSound, args)); }

    // A Sound object made as New does, whose construction may fail: the
    // error code (-1: none) and the object, alive or not.
    CISound* Construct(std::initializer_list<CallArg> args, int32_t* code) {
        auto* s = new CISound(&m_interp);
        *code = -1;
        try {
            SetArgs(args);
            s->ConstructFromArgs();
        } catch (const CIError& e) {
            *code = e.code;
        }
        return s;
    }

    // What the newest device buffer holds.
    std::string BufferBytes() {
        FakeBuffer* b = m_sound.Secondary();
        return b ? std::string(b->data.begin(), b->data.end()) : std::string();
    }

    // Plays a streaming sound on in steps, a tick after each, until the device
    // stops or max bytes passed.
    std::string PlayOut(uint32_t step, uint32_t max) {
        std::vector<uint8_t> played;
        FakeBuffer* b = m_sound.Secondary();
        while (b && b->playing && played.size() < max) {
            b->Advance(step, &played);
            RunServiceTick();
        }
        return std::string(played.begin(), played.end());
    }

    FakeSound m_sound;
    TestFolder m_folder;
    std::string m_package, m_disk;
};

TEST_F(SoundClassTest, BankNameBankIndexAndDiskFileEachPlayTheirSound) {
    struct Case { const char* what; CallArg source; const std::string* pcm; int static_; int duration; };
    const Case cases[] = {
        {"bank name", "tone", &kTone, 1, 500},
        {"bank name in other case", "LONG", &kLong, 0, 3000},
        {"bank index", kLongIndex, &kLong, 0, 3000},
        {"disk file", m_disk.c_str(), &kTone, 1, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CISound* s = NewSound({c.source});
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Sample(), nullptr);
        EXPECT_EQ(s->Sample()->IsStatic(), c.static_);
        EXPECT_EQ(Int(s, kSoundGetDuration), c.duration);
        EXPECT_EQ(Int(s, kSoundGetFrequency), 8000);
        EXPECT_EQ(Int(s, kSoundIsPlaying), 0);
        Call(s, kSoundPlay);
        EXPECT_EQ(Int(s, kSoundIsPlaying), 1);
        if (c.static_) {
            EXPECT_EQ(BufferBytes(), *c.pcm);
        } else {
            const std::string played = PlayOut(1999, 200000);
            ASSERT_GE(played.size(), c.pcm->size());
            EXPECT_EQ(played.substr(0, c.pcm->size()), *c.pcm);
            EXPECT_EQ(played.find_first_not_of('\0', c.pcm->size()), std::string::npos);
            EXPECT_EQ(Int(s, kSoundIsCompleted), 1);
        }
        m_interp.DeleteObject(s);
    }
    EXPECT_TRUE(m_sound.Secondary() == nullptr);  // each object released its buffer
}

TEST_F(SoundClassTest, LevelsAreClampedByTheSampleAndDefaultsApply) {
    CISound* s = NewSound({"tone"});
    Call(s, kSoundSetVolume, {5000});
    EXPECT_EQ(Int(s, kSoundGetVolume), 1000);
    Call(s, kSoundSetVolume, {-3});
    EXPECT_EQ(Int(s, kSoundGetVolume), 0);
    Call(s, kSoundSetVolume);
    EXPECT_EQ(Int(s, kSoundGetVolume), 1000);
    Call(s, kSoundSetPan, {-3000});
    EXPECT_EQ(Int(s, kSoundGetPan), -1000);
    Call(s, kSoundSetPan);
    EXPECT_EQ(Int(s, kSoundGetPan), 0);
    Call(s, kSoundSetPan, {500});
    Call(s, kSoundSetVolume, {500});
    Call(s, kSoundSetFrequency, {50});
    EXPECT_EQ(Int(s, kSoundGetFrequency), 100);
    Call(s, kSoundSetFrequency, {-7});
    EXPECT_EQ(Int(s, kSoundGetFrequency), 100);
    Call(s, kSoundSetFrequency, {22050});
    Call(s, kSoundPlay);
    FakeBuffer* b = m_sound.Secondary();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->volume, -1003);
    EXPECT_EQ(b->pan, 8996);
    EXPECT_EQ(b->frequency, 22050u);
    // No argument: back to the file's own rate, on the playing buffer too.
    Call(s, kSoundSetFrequency);
    EXPECT_EQ(Int(s, kSoundGetFrequency), 8000);
    EXPECT_EQ(b->frequency, 0u);
    for (int member : {kSoundGetVolume, kSoundGetPan, kSoundGetFrequency, kSoundIsPlaying, kSoundGetPos})
        EXPECT_EQ(Call(s, member)->GetTag(), uint32_t(CValue::kInt)) << member;
}

TEST_F(SoundClassTest, CountedLoopPlaysTwiceThenCompletes) {
    // A static sound given a counted loop streams; its data plays twice.
    for (const auto& source : {std::make_pair(CallArg("tone"), &kTone), std::make_pair(CallArg(kLongIndex), &kLong)}) {
        const std::string& pcm = *source.second;
        SCOPED_TRACE(pcm.size());
        CISound* s = NewSound({source.first});
        Call(s, kSoundSetLoop, {1, 2});
        EXPECT_EQ(Int(s, kSoundGetLoopCount), 2);
        EXPECT_EQ(Int(s, kSoundIsLooping), 1);
        Call(s, kSoundPlay);
        const std::string all = PlayOut(1000, 400000);
        ASSERT_GE(all.size(), 2 * pcm.size());
        EXPECT_EQ(all.substr(0, 2 * pcm.size()), pcm + pcm);
        EXPECT_EQ(all.find_first_not_of('\0', 2 * pcm.size()), std::string::npos);
        EXPECT_EQ(Int(s, kSoundIsCompleted), 1);
        EXPECT_EQ(Int(s, kSoundIsPlaying), 0);
        m_interp.DeleteObject(s);
    }
    // The counter as it runs down: 3 s of data against a 1.2 s ring, so the
    // refills reach the end of the first round only after 1.8 s have played.
    CISound* s = NewSound({kLongIndex});
    Call(s, kSoundSetLoop, {1, 2});
    Call(s, kSoundPlay);
    EXPECT_EQ(Int(s, kSoundGetLoopCount), 1);  // one less while playing
    EXPECT_EQ(Int(s, kSoundIsLooping), 1);
    std::vector<uint8_t> played;
    while (played.size() < kLong.size()) {
        m_sound.Secondary()->Advance(1000, &played);
        RunServiceTick();
    }
    // The second round is the last: the counter stands at 1.
    EXPECT_EQ(Int(s, kSoundIsLooping), 0);
    EXPECT_EQ(Int(s, kSoundGetLoopCount), 0);
    EXPECT_EQ(Int(s, kSoundIsPlaying), 1);
    // SetLoop with no arguments: loop on, endlessly.
    Call(s, kSoundSetLoop);
    EXPECT_EQ(Int(s, kSoundIsLooping), 1);
    EXPECT_EQ(Int(s, kSoundGetLoopCount), 0);
}

TEST_F(SoundClassTest, StopPauseAndResume) {
    // Static: a release keeps the place SetPos gave; the next Play starts there.
    CISound* tone = NewSound({"tone"});
    Call(tone, kSoundPlay);
    Call(tone, kSoundSetPos, {250});
    EXPECT_EQ(m_sound.Secondary()->cursor, 4000u);
    EXPECT_EQ(Int(tone, kSoundGetPos), 250);
    Call(tone, kSoundStop);  // release by default
    EXPECT_EQ(Int(tone, kSoundIsPlaying), 0);
    EXPECT_FALSE(tone->Sample()->HasBuffer());
    Call(tone, kSoundPlay);
    ASSERT_NE(m_sound.Secondary(), nullptr);
    EXPECT_EQ(m_sound.Secondary()->cursor, 4000u);
    EXPECT_EQ(BufferBytes(), kTone);
    Call(tone, kSoundStop, {0});
    EXPECT_TRUE(tone->Sample()->HasBuffer());
    EXPECT_FALSE(m_sound.Secondary()->playing);
    m_interp.DeleteObject(tone);

    // Streaming: after a release it plays from its start.
    CISound* s = NewSound({kLongIndex});
    Call(s, kSoundPlay);
    Call(s, kSoundSetPos, {1000});
    EXPECT_EQ(Int(s, kSoundGetPos), 1000);
    std::vector<uint8_t> played;
    m_sound.Secondary()->Advance(100, &played);
    EXPECT_EQ(std::string(played.begin(), played.end()), kLong.substr(16000, 100));
    Call(s, kSoundStop, {1});
    EXPECT_EQ(m_sound.Secondary(), nullptr);
    Call(s, kSoundPlay);
    EXPECT_EQ(Int(s, kSoundGetPos), 0);
    EXPECT_EQ(PlayOut(997, 200000).substr(0, kLong.size()), kLong);

    Call(s, kSoundPlay);
    Call(s, kSoundPause);
    EXPECT_EQ(Int(s, kSoundIsPaused), 1);
    EXPECT_EQ(Int(s, kSoundIsPlaying), 0);
    EXPECT_FALSE(m_sound.Secondary()->playing);
    EXPECT_EQ(Int(s, kSoundGetLoopCount), 0);
    Call(s, kSoundResume);
    EXPECT_EQ(Int(s, kSoundIsPaused), 0);
    EXPECT_EQ(Int(s, kSoundIsPlaying), 1);
    EXPECT_TRUE(m_sound.Secondary()->playing);
}

TEST_F(SoundClassTest, PositionsAreMillisecondsLimitedToTheLastWholeBlock) {
    CISound* s = NewSound({"odd"});  // 8000 Hz stereo: 32 bytes a millisecond, 4-byte blocks
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Sample()->DataLength(), 48002u);
    EXPECT_EQ(Int(s, kSoundGetDuration), 1500);
    Call(s, kSoundPlay);  // a static sound takes a place only while it plays
    Call(s, kSoundSetPos, {700});
    EXPECT_EQ(s->Sample()->GetPosition(), 22400u);
    EXPECT_EQ(Int(s, kSoundGetPos), 700);
    Call(s, kSoundSetPos, {999999});
    EXPECT_EQ(s->Sample()->GetPosition(), 48000u);
    Call(s, kSoundSetPos, {-1});
    EXPECT_EQ(Int(s, kSoundGetPos), 0);
    EXPECT_EQ(ErrorOf(s, kSoundSetPos), 21);
    EXPECT_EQ(ErrorOf(s, kSoundSetPos, {1, 2}), 21);
    EXPECT_EQ(ErrorOf(s, kSoundSetPos, {CallArg::Omitted()}), 21);
    EXPECT_EQ(Int(s, kSoundGetPos), 0);
}

TEST_F(SoundClassTest, StopAllSamplesSilencesEveryManagerUntilTheNextPlay) {
    CISound* a = NewSound({"tone"});
    CISound* b = NewSound({kLongIndex});
    Call(a, kSoundPlay);
    Call(b, kSoundPlay);
    // A sample of another open manager (a camera's listener).
    CSoundManager other(1, nullptr);
    ASSERT_EQ(other.Open(nullptr), 1);
    const std::string file = Wave16(1, 8000, kTone);
    CMemoryStream stream;
    stream.Attach(file.data(), int32_t(file.size()));
    CSoundSample* third = other.CreateSample(&stream, 0);
    ASSERT_EQ(third->Play(), 1);
    // Asked of an object without a sample: it needs none.
    int32_t code;
    CISound* failed = Construct({"missing.wav"}, &code);
    ASSERT_EQ(code, 14);
    Call(failed, kSoundStopAllSamples);
    failed->Destroy(0);
    EXPECT_TRUE(m_sound.buffers.empty());
    EXPECT_EQ(m_sound.device, nullptr);
    EXPECT_FALSE(m_sound.timerRunning);
    EXPECT_EQ(Int(a, kSoundIsPlaying), 0);
    EXPECT_EQ(Int(b, kSoundIsPlaying), 0);
    EXPECT_EQ(third->IsPlaying(), 0);
    Call(a, kSoundPlay);
    EXPECT_EQ(Int(a, kSoundIsPlaying), 1);
    EXPECT_EQ(BufferBytes(), kTone);
    Call(b, kSoundPlay);
    EXPECT_EQ(Int(b, kSoundIsPlaying), 1);
    EXPECT_EQ(third->Play(), 1);
}

// Each refused construction leaves an object without a sample: it answers
// the stated values, does nothing else, and is destroyed cleanly.
TEST_F(SoundClassTest, RefusedConstructionsLeaveAnObjectWithoutASample) {
    const struct { const char* what; std::initializer_list<CallArg> args; int32_t code; } cases[] = {
        {"no argument", {}, 21},
        {"two arguments", {"tone", 1}, 21},
        {"a double", {1.5}, 14},
        {"a missing file", {"missing.wav"}, 14},
        {"an empty name", {""}, 14},
        {"index past the bank", {kBankSize}, 33},
        {"index -1", {-1}, 33},
        {"float samples", {"float"}, 14},
        {"compressed AIFC", {kAifcIndex}, 14},
        {"a file that is no sound", {m_package.c_str()}, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t code;
        CISound* s = Construct(c.args, &code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(s->Sample(), nullptr);
        EXPECT_EQ(s->m_alive, 0);
        EXPECT_EQ(Int(s, kSoundGetVolume), 1000);
        for (int member : {kSoundGetPan, kSoundGetFrequency, kSoundGetDuration, kSoundGetPos, kSoundIsPlaying,
                           kSoundIsPaused, kSoundIsCompleted, kSoundIsLooping, kSoundGetLoopCount})
            EXPECT_EQ(Int(s, member), 0) << member;
        for (int member : {kSoundPlay, kSoundStop, kSoundPause, kSoundResume, kSoundSetVolume, kSoundSetPan,
                           kSoundSetFrequency, kSoundSetLoop})
            EXPECT_EQ(ErrorOf(s, member, {1}), -1) << member;
        EXPECT_EQ(ErrorOf(s, kSoundSetPos, {10}), -1);
        EXPECT_EQ(ErrorOf(s, kSoundSetPos), 21);
        EXPECT_EQ(Int(s, kSoundGetVolume), 1000);
        EXPECT_EQ(m_sound.Secondary(), nullptr);
        s->Destroy(0);
    }
    // Through New: the object is refused as a whole.
    EXPECT_EQ(NewError(kClassSound, {"missing.wav"}), 14);
}

// The same table as a script through Program.OnError: every refused New
// gives 0 and the error goes to the handler; the script then runs on.
TEST_F(SoundClassTest, BadInputTableThroughTheErrorHandler) {
    const std::string source = R"(
codes = "";
Function OnFailure(code, text, moduleName, col, lineNo) { codes = codes + " " + code; }
Program.OnError = OnFailure;
s = New Sound(); If (s != 0) FAIL();
s = New Sound("tone", 1);
s = New Sound(1.5);
s = New Sound("missing.wav");
s = New Sound(5);
s = New Sound(-1);
s = New Sound("float");
s = New Sound(4);
t = New Sound("tone");
t.SetPos();
t.SetPos(-1);
If (t.GetPos() != 0) FAIL();
Program.OnError = 0;
If (codes != " 21 21 14 14 33 33 14 14 21") FAIL();
If (t.GetDuration() != 500 || t.GetVolume() != 1000) FAIL();
)";
    std::string error;
    EXPECT_TRUE(media_test::RunScript(m_interp, "sound_errors", source, &error)) << error;
    m_interp.ReleaseAll();
    EXPECT_EQ(m_interp.CountInstances(kClassSound), 0);
}

TEST_F(SoundClassTest, LoadFromMemoryPlaysItsOwnCopy) {
    auto block = std::make_unique<std::vector<uint8_t>>(ByteVector(Wave16(1, 8000, kTone)));
    auto* s = new CISound(&m_interp);
    s->LoadFromMemory(block->data(), int32_t(block->size()));
    EXPECT_EQ(s->m_alive, 1);
    std::fill(block->begin(), block->end(), 0x5A);  // the caller's block changes, then goes
    block.reset();
    EXPECT_EQ(Int(s, kSoundGetDuration), 500);
    Call(s, kSoundPlay);
    EXPECT_EQ(Int(s, kSoundIsPlaying), 1);
    EXPECT_EQ(BufferBytes(), kTone);
    m_interp.DeleteObject(s);

    const std::string noSound = "RIFF and more bytes that are no sound";
    const std::string wave = Wave16(1, 8000, kTone);
    const struct { const char* what; const void* block; int32_t size; } refused[] = {
        {"no sound", noSound.data(), int32_t(noSound.size())},
        {"null block", nullptr, 100},
        {"size 0", wave.data(), 0},
        {"negative size", wave.data(), -1},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        auto* t = new CISound(&m_interp);
        int32_t code = -1;
        try {
            t->LoadFromMemory(r.block, r.size);
        } catch (const CIError& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 14);
        EXPECT_EQ(t->Sample(), nullptr);
        EXPECT_EQ(Int(t, kSoundGetVolume), 1000);
        t->Destroy(0);
    }
}

// Without a package: names are disk files only, and an index finds no bank.
class SoundWithoutPackageTest : public LoadedInterpreterTest {
protected:
    FakeSound m_sound;
    TestFolder m_folder;
};

TEST_F(SoundWithoutPackageTest, IndexFindsNoBankAndNamesAreFiles) {
    EXPECT_EQ(NewError(kClassSound, {0}), 14);
    const std::string path = m_folder.File("plain.wav");
    ASSERT_TRUE(WriteWholeFile(path, ByteVector(Wave16(1, 8000, kTone))));
    CISound* s = static_cast<CISound*>(New(kClassSound, {path.c_str()}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Int(s, kSoundGetDuration), 500);
    EXPECT_EQ(NewError(kClassSound, {"tone"}), 14);
}

// A machine without sound: the library does not load. Sounds still load and
// answer; Play does nothing and nothing ever plays.
class SoundWithoutDeviceTest : public SoundClassTest {
protected:
    void SetUp() override {
        m_sound.libraryPresent = false;
        SoundClassTest::SetUp();
    }
};

TEST_F(SoundWithoutDeviceTest, EverythingRunsAndNothingPlays) {
    CISound* s = NewSound({"tone"});
    CISound* l = NewSound({kLongIndex});
    ASSERT_NE(s, nullptr);
    ASSERT_NE(l, nullptr);
    for (CISound* o : {s, l}) {
        Call(o, kSoundSetLoop, {1, 2});
        Call(o, kSoundPlay);
        EXPECT_EQ(Int(o, kSoundIsPlaying), 0);
        Call(o, kSoundPause);
        Call(o, kSoundSetVolume, {10});
        EXPECT_EQ(Int(o, kSoundGetVolume), 10);
        Call(o, kSoundSetPos, {100});
        Call(o, kSoundStop);
        Call(o, kSoundStopAllSamples);
        EXPECT_EQ(Int(o, kSoundIsPlaying), 0);
    }
    EXPECT_EQ(Int(s, kSoundGetDuration), 500);
    EXPECT_EQ(Int(l, kSoundGetDuration), 3000);
    EXPECT_EQ(m_sound.deviceCreates, 0);
    EXPECT_TRUE(m_sound.buffers.empty());
}

}  // namespace
