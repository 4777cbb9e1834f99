// The Voice class over a speech engine the test plays, installed in place of
// the platform's: registration, the sink's notices as coalesced events, the
// text the engine gets, waiting, and an engine that calls and lets go of the
// sink after the Voice is gone. Without an engine (the native platform) a
// Voice cannot be made.
#include "run_script.h"
#include "media/ci_voice.h"
#include "media/ci_voice_members.h"
#include "media/os_speech.h"
#include "media/voice_sink.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <string>
#include <vector>

namespace {

class FakeEngine : public CVoiceEngine {
public:
    struct Shared {
        std::vector<std::string> spoken;
        CVoiceSink* sink = nullptr;  // the reference the engine holds
        int32_t registerResult = 0;
        int32_t speakingPolls = 3;
        int32_t polls = 0;
        int32_t releases = 0;
        bool keepsSink = false;  // holds the sink past Release, as an engine may
    };
    explicit FakeEngine(Shared* shared) : m_shared(shared) {}

    int32_t Register(const char*, CVoiceSink* sink) override {
        if (m_shared->registerResult != 0) return m_shared->registerResult;
        // The engine keeps its own reference.
        sink->AddRef();
        m_shared->sink = sink;
        return 0;
    }
    int32_t Speak(const char* text) override {
        m_shared->spoken.push_back(text);
        // Two start notices before the script runs again: one event.
        m_shared->sink->SpeakingStarted();
        m_shared->sink->SpeakingStarted();
        m_left = m_shared->speakingPolls;
        return 0;
    }
    int32_t IsSpeaking() override {
        ++m_shared->polls;
        if (m_left == 0) return 0;
        if (--m_left == 0) {
            m_shared->sink->SpeakingDone();
            return 0;
        }
        return 1;
    }
    void Release() override {
        ++m_shared->releases;
        if (m_shared->sink != nullptr && !m_shared->keepsSink) m_shared->sink->Release();
        if (!m_shared->keepsSink) m_shared->sink = nullptr;
    }

private:
    Shared* m_shared;
    int32_t m_left = 0;
};

class FakeSpeech : public COsSpeech {
public:
    FakeEngine::Shared shared;
    bool makesEngines = true;
    int32_t initialized = 0;
    int32_t pauses = 0;

    bool Initialize() override {
        ++initialized;
        return true;
    }
    void Uninitialize() override { --initialized; }
    CVoiceEngine* NewEngine() override { return makesEngines ? new FakeEngine(&shared) : nullptr; }
    void Pause(uint32_t ms) override {
        EXPECT_EQ(ms, 100u);
        ++pauses;
    }
};

class VoiceTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        m_previous = SetOsSpeech(&m_speech);
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        SetOsSpeech(m_previous);
        EXPECT_EQ(m_speech.initialized, 0);  // COM balanced
    }

    FakeSpeech m_speech;
    COsSpeech* m_previous = nullptr;
};

TEST_F(VoiceTest, NoticesBecomeCoalescedEventsAndWaitOnePolls) {
    const std::string source = R"(
Var starts = 0;
Var dones = 0;
Var same = 0;
Var talker = New Voice();
Function Started(v) {
    starts = starts + 1;
    If (v == talker) same = 1;
}
Function Done(v) { dones = dones + 1; }
If (talker.IsSpeaking() != 0) FAIL();
talker.OnStartSpeaking = Started;
talker.OnSpeakingDone = Done;
Var r = talker.Speak("Hello world", 1);
If (r != 1) FAIL();
If (talker.IsSpeaking() != 0) FAIL();
Var x = 0;
If (starts != 1) FAIL();
If (dones != 1) FAIL();
If (same != 1) FAIL();
r = talker.Speak("again");
If (talker.IsSpeaking() != 1) FAIL();
x = 0;
If (starts != 2) FAIL();
)";
    std::string error;
    ASSERT_TRUE(media_test::RunScript(m_interp, "voice_events", source, &error)) << error;
    EXPECT_EQ(m_speech.shared.spoken, (std::vector<std::string>{"Hello world", "again"}));
    // Wait 1: asked until done, 100 ms between two questions; wait 0 asks nothing.
    EXPECT_EQ(m_speech.shared.polls, 3);
    EXPECT_EQ(m_speech.pauses, 2);
}

TEST_F(VoiceTest, EmptyAndHighTextsAnswerAtOnceAndWaitTwoDoesNotWait) {
    CIBaseClassImpl* voice = New(kClassVoice);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(Int(voice, kVoiceSpeak, {""}), 1);
    EXPECT_EQ(Int(voice, kVoiceSpeak, {"\xE9\xFF\x80", 1}), 1);
    EXPECT_TRUE(m_speech.shared.spoken.empty());
    EXPECT_EQ(m_speech.shared.polls, 0);
    EXPECT_EQ(Int(voice, kVoiceSpeak, {"caf\xE9 au lait"}), 1);
    EXPECT_EQ(m_speech.shared.spoken, std::vector<std::string>{"caf au lait"});
    // Without handlers a notice only changes the flag.
    EXPECT_EQ(Int(voice, kVoiceSpeak, {"words", 2}), 1);
    EXPECT_EQ(m_speech.shared.polls, 0);
    EXPECT_EQ(Int(voice, kVoiceIsSpeaking), 1);
    m_speech.shared.sink->SpeakingDone();
    EXPECT_EQ(Int(voice, kVoiceIsSpeaking), 0);
    DeleteScriptObject(&m_interp, voice);
}

TEST_F(VoiceTest, TheEngineMayCallAndReleaseTheSinkAfterTheVoiceIsGone) {
    m_speech.shared.keepsSink = true;
    CIBaseClassImpl* voice = New(kClassVoice);
    ASSERT_NE(voice, nullptr);
    CVoiceSink* sink = m_speech.shared.sink;
    DeleteScriptObject(&m_interp, voice);
    EXPECT_EQ(m_speech.shared.releases, 1);
    // The sink lives on while the engine holds it, and has no owner.
    sink->SpeakingStarted();
    sink->SpeakingDone();
    EXPECT_EQ(sink->Release(), 0u);  // the last reference: it deletes itself
}

TEST_F(VoiceTest, AnEngineThatCannotBeHadRaises64AndReleasesCleanly) {
    m_speech.makesEngines = false;
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    m_speech.makesEngines = true;
    m_speech.shared.registerResult = int32_t(0x80040154);  // class not registered
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    EXPECT_EQ(m_speech.shared.releases, 1);
    EXPECT_EQ(m_speech.initialized, 0);
    EXPECT_EQ(IsSpeechEngineAvailable(), 0);
    m_speech.shared.registerResult = 0;
    EXPECT_EQ(IsSpeechEngineAvailable(), 1);
}

using VoiceWithoutEngineTest = LoadedInterpreterTest;

TEST_F(VoiceWithoutEngineTest, NewVoiceRaises64) {
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    EXPECT_EQ(IsSpeechEngineAvailable(), 0);
}

}  // namespace
