// The CDAudio class on a drive the test plays (a recording device): the
// commands each member gives, with their time formats, the pause the class
// remembers over a drive that reports "stopped", the last error, and the
// answers with no drive at all (the native build's platform).
#include "media/ci_cd_audio.h"
#include "media/ci_cd_audio_members.h"
#include "media/os_cd_audio.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <map>
#include <set>
#include <string>

namespace {

constexpr uint32_t kDevice = 7;

class RecordingCd : public COsCdAudio {
public:
    std::string log;
    std::map<uint32_t, uint32_t> status;        // item → value, for the whole disc
    std::map<uint32_t, uint32_t> trackStatus;   // item → value, for any track
    std::set<std::string> failing;              // command words that fail with 277
    bool opened = false;

    uint32_t Open(uint32_t* deviceId) override {
        if (Add("open")) return 277;
        *deviceId = kDevice;
        opened = true;
        return 0;
    }
    uint32_t Close(uint32_t d) override { return Add("close", d); }
    uint32_t SetTimeFormat(uint32_t d, uint32_t format) override { return Add("format " + std::to_string(format), d); }
    uint32_t Status(uint32_t d, uint32_t item, uint32_t track, uint32_t* value) override {
        std::string word = "status " + std::to_string(item);
        if (track != 0) word += " track " + std::to_string(track);
        if (const uint32_t error = Add(word, d)) return error;
        *value = track != 0 ? trackStatus[item] : status[item];
        return 0;
    }
    uint32_t PlayFrom(uint32_t d, uint32_t from) override { return Add("play from " + std::to_string(from), d); }
    uint32_t Pause(uint32_t d) override { return Add("pause", d); }
    uint32_t Stop(uint32_t d) override { return Add("stop", d); }
    uint32_t SetDoor(uint32_t d, bool open) override { return Add(open ? "door open" : "door closed", d); }
    std::string ErrorText(uint32_t error) override { return "text of " + std::to_string(error); }

    std::string Take() {
        std::string s = log;
        log.clear();
        return s;
    }

private:
    // Logs the command; a failing one, or one to a device that is not open
    // (263, as MCI answers an invalid device id), answers its error.
    uint32_t Add(const std::string& word, uint32_t device = kDevice) {
        log += (log.empty() ? "" : "; ") + word;
        if (device != kDevice) return 263;
        return failing.count(word.substr(0, word.find(' '))) ? 277 : 0;
    }
};

class CdAudioTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        m_previous = SetOsCdAudio(&m_cd);
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        SetOsCdAudio(m_previous);
    }
    CICDAudio* NewCd() { return static_cast<CICDAudio*>(New(kClassCDAudio)); }

    RecordingCd m_cd;
    COsCdAudio* m_previous = nullptr;
};

TEST_F(CdAudioTest, EachMemberGivesItsCommandsInItsTimeFormat) {
    CICDAudio* cd = NewCd();
    // The current track is asked of the device as it stands: not opened.
    EXPECT_EQ(Int(cd, kCDAudioGetCurrentTrack), 0);
    EXPECT_FALSE(m_cd.opened);
    EXPECT_EQ(Int(cd, kCDAudioGetLastErrorCode), 263);
    EXPECT_EQ(Int(cd, kCDAudioGetTrackLength), 0);  // no track: nothing opened either
    EXPECT_EQ(m_cd.Take(), "status 8");

    m_cd.status = {{kCdStatusNumberOfTracks, 9}, {kCdStatusCurrentTrack, 4}, {kCdStatusPosition, 61000},
                   {kCdStatusLength, 2400000}, {kCdStatusMode, 526}, {kCdStatusMediaPresent, 1}};
    m_cd.trackStatus = {{kCdStatusLength, 185000}, {kCdStatusPosition, 60000}, {kCdStatusTrackType, kCdTrackAudio}};
    const struct {
        int32_t member;
        std::initializer_list<CallArg> args;
        int32_t answer;
        const char* commands;
    } kCases[] = {
        {kCDAudioGetNumberOfTracks, {}, 9, "open; status 3"},
        {kCDAudioGetTrackLength, {3}, 185000, "format 0; status 1 track 3"},
        {kCDAudioPlayTrack, {0x103}, 0, "format 10; play from 3"},
        {kCDAudioPlayTrack, {}, 0, ""},
        {kCDAudioPlayTrackFromTime, {}, 0, "format 0; play from 0"},
        {kCDAudioPlayTrackFromTime, {5000}, 0, "format 0; play from 5000"},
        {kCDAudioStop, {}, 0, "stop"},
        {kCDAudioNextTrack, {}, 0, "status 8; format 10; play from 5"},
        {kCDAudioPreviousTrack, {}, 0, "status 8; format 10; play from 3"},
        {kCDAudioOpenDoor, {}, 0, "door open"},
        {kCDAudioCloseDoor, {}, 0, "door closed"},
        {kCDAudioGetCurrentTrack, {}, 4, "status 8"},
        {kCDAudioGetPositionInTrack, {}, 1000, "status 8; format 0; status 2 track 4; status 2"},
        {kCDAudioGetCDPosition, {}, 61000, "format 0; status 2"},
        {kCDAudioGetCDLength, {}, 2400000, "format 0; status 1"},
        {kCDAudioGetStatus, {}, 526, "status 4"},
        {kCDAudioIsAudioTrack, {2}, 1, "status 16385 track 2"},
        {kCDAudioIsAudioTrack, {}, 0, ""},
        {kCDAudioIsDiscPresent, {}, 1, "status 5"},
        {kCDAudioGetLastErrorCode, {}, 0, ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Int(cd, c.member, c.args), c.answer) << c.commands;
        EXPECT_EQ(m_cd.Take(), c.commands);
    }
    // Track 1: no previous track, nothing played.
    m_cd.status[kCdStatusCurrentTrack] = 1;
    Call(cd, kCDAudioPreviousTrack);
    EXPECT_EQ(m_cd.Take(), "status 8");
    DeleteScriptObject(&m_interp, cd);
    EXPECT_EQ(m_cd.Take(), "close");
}

TEST_F(CdAudioTest, APauseWinsOverADriveThatSaysStopped) {
    CICDAudio* cd = NewCd();
    m_cd.status = {{kCdStatusPosition, 73000}, {kCdStatusMode, kCdModeStop}};
    Call(cd, kCDAudioPause);
    EXPECT_EQ(m_cd.Take(), "open; format 0; status 2; pause");
    EXPECT_EQ(Int(cd, kCDAudioGetStatus), int32_t(kCdModePause));
    Call(cd, kCDAudioPause);  // already paused: nothing
    EXPECT_EQ(m_cd.Take(), "status 4");
    Call(cd, kCDAudioResume);
    EXPECT_EQ(m_cd.Take(), "format 0; play from 73000");
    EXPECT_EQ(Int(cd, kCDAudioGetStatus), int32_t(kCdModeStop));
    Call(cd, kCDAudioResume);  // not paused: nothing
    EXPECT_EQ(m_cd.Take(), "status 4");
    // A refused pause leaves the object unpaused; a door command ends a pause.
    m_cd.failing = {"pause"};
    Call(cd, kCDAudioPause);
    EXPECT_EQ(Int(cd, kCDAudioGetStatus), int32_t(kCdModeStop));
    m_cd.failing.clear();
    Call(cd, kCDAudioPause);
    Call(cd, kCDAudioOpenDoor);
    EXPECT_EQ(Int(cd, kCDAudioGetStatus), int32_t(kCdModeStop));
}

TEST_F(CdAudioTest, AFailedCommandEndsTheMemberAndIsKeptAsTheLastError) {
    CICDAudio* cd = NewCd();
    m_cd.failing = {"format"};
    m_cd.status[kCdStatusCurrentTrack] = 2;
    EXPECT_EQ(Int(cd, kCDAudioGetCDPosition), 0);
    EXPECT_EQ(Int(cd, kCDAudioGetPositionInTrack), 0);
    Call(cd, kCDAudioNextTrack);
    EXPECT_EQ(m_cd.Take(), "open; format 0; status 8; format 0; status 8; format 10");
    EXPECT_EQ(Int(cd, kCDAudioGetLastErrorCode), 277);
    EXPECT_EQ(Text(Call(cd, kCDAudioGetErrorString, {1})), "text of 277");
    EXPECT_EQ(Text(Call(cd, kCDAudioGetErrorString)), "");
    EXPECT_EQ(Text(Call(cd, kCDAudioGetErrorString, {0})), "");
    // An open that fails is tried again by the next member.
    CICDAudio* other = NewCd();
    m_cd.failing = {"open"};
    EXPECT_EQ(Int(other, kCDAudioIsDiscPresent), 0);
    EXPECT_EQ(Int(other, kCDAudioGetLastErrorCode), 277);
    m_cd.failing.clear();
    EXPECT_EQ(Int(other, kCDAudioGetNumberOfTracks), 0);
    EXPECT_EQ(m_cd.Take(), "open; open; status 3");
}

// The platform as it is: natively no drive; under Wine no CD device here.
using CdAudioWithoutDriveTest = LoadedInterpreterTest;

TEST_F(CdAudioWithoutDriveTest, MembersAnswerNothingAndTheErrorIsReadable) {
    ASSERT_EQ(OsCdAudio(), PlatformCdAudio());
    CIBaseClassImpl* cd = New(kClassCDAudio);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(Int(cd, kCDAudioGetCurrentTrack), 0);
    for (int32_t member : {kCDAudioGetNumberOfTracks, kCDAudioGetCDLength, kCDAudioGetStatus, kCDAudioIsDiscPresent,
                           kCDAudioGetPositionInTrack, kCDAudioIsAudioTrack})
        EXPECT_EQ(Int(cd, member, {1}), 0) << member;
    for (int32_t member : {kCDAudioPlayTrack, kCDAudioPause, kCDAudioResume, kCDAudioStop, kCDAudioNextTrack})
        Call(cd, member, {1});
    const int32_t error = Int(cd, kCDAudioGetLastErrorCode);
    EXPECT_NE(error, 0);
    EXPECT_EQ(Text(Call(cd, kCDAudioGetErrorString)), "");
    const std::string text = Text(Call(cd, kCDAudioGetErrorString, {1}));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, PlatformCdAudio()->ErrorText(uint32_t(error)));
    DeleteScriptObject(&m_interp, cd);
}

}  // namespace
