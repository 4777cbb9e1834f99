// The media pieces that live outside the program, under Wine, where none of
// them is installed: each class's "not available" path against the real
// platform, then the binding driven through a stand-in of our own (the test
// MCI driver as the CD drive, our "npmod32.dll").
#include "media/ci_cd_audio_members.h"
#include "media/ci_mod_player.h"
#include "media/ci_mod_player_members.h"
#include "media/os_speech.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"
#include "registered_mci_driver.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- CD audio ----

#ifdef TW_TEST_MCI

class CdAudioDriverTest : public LoadedInterpreterTest {
protected:
    // The test driver is registered under every MCI key as CDAudio, each registration checked,
    // before the log path is handed over through the environment.
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_TRUE(m_folder.Ok());
        for (const char* key : mci_test::kMciKeys) {
            m_drivers.emplace_back(new mci_test::RegisteredDriver(key, "CDAudio", TW_TEST_MCI));
            ASSERT_TRUE(m_drivers.back()->IsSet()) << key;
        }
        m_log = m_folder.File("cd.log");
        SetEnvironmentVariableA("TW_TEST_MCI_LOG", m_log.c_str());
        SetEnvironmentVariableA("TW_TEST_MCI_CD", "1");
    }
    void TearDown() override {
        // The interpreter goes first, so a CD object still alive closes while the drivers are
        // registered. The variables are then deleted, TW_TEST_MCI_TRACK included, since some tests
        // set it.
        LoadedInterpreterTest::TearDown();
        m_drivers.clear();
        for (const char* name : {"TW_TEST_MCI_LOG", "TW_TEST_MCI_CD", "TW_TEST_MCI_TRACK"})
            SetEnvironmentVariableA(name, nullptr);
    }

    TestFolder m_folder;
    std::vector<std::unique_ptr<mci_test::RegisteredDriver>> m_drivers;
    std::string m_log;
};

TEST_F(CdAudioDriverTest, TheDriverGetsTheCommandsAndTimeFormatsOfEachMember) {
    CIBaseClassImpl* cd = New(kClassCDAudio);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(Int(cd, kCDAudioGetCurrentTrack), 0);  // opens nothing
    EXPECT_EQ(mci_test::TakeDriverLog(m_log), "");
    Call(cd, kCDAudioPlayTrack, {2});
    Call(cd, kCDAudioPause);
    // The drive says stopped; the pause wins.
    EXPECT_EQ(Int(cd, kCDAudioGetStatus), 529);
    Call(cd, kCDAudioResume);
    Call(cd, kCDAudioPreviousTrack);  // on track 1: nothing
    SetEnvironmentVariableA("TW_TEST_MCI_TRACK", "3");
    Call(cd, kCDAudioNextTrack);
    EXPECT_EQ(Int(cd, kCDAudioGetPositionInTrack), 1234567 - 2000000);
    EXPECT_EQ(Int(cd, kCDAudioGetNumberOfTracks), 5);
    EXPECT_EQ(Int(cd, kCDAudioGetTrackLength, {2}), 1000000);
    EXPECT_EQ(Int(cd, kCDAudioGetLastErrorCode), 0);
    DeleteScriptObject(&m_interp, cd);
    // The whole command sequence is compared at once, including the close that deleting the object
    // sends.
    EXPECT_EQ(mci_test::TakeDriverLog(m_log),
              "open ; format 10; play from 2; format 0; status 2; pause; status 4; format 0; play from 1234567; "
              "status 8; status 8; format 10; play from 4; status 8; format 0; status 2 track 3; status 2; status 3; "
              "format 0; status 1 track 2; close");
}

#endif

// The interpreter is driven by hand, with the argument count set before each member call. The code
// reported by GetLastErrorCode is passed to mciGetErrorStringA, and the class's own text must
// match it.
TEST(CdAudioWithoutDrive, TheErrorTextIsThePlatformsOwn) {
    // No CD device here: the text the class gives is the one MCI has.
    CInterpretor in;
    ASSERT_EQ(in.Load(nullptr, nullptr), 1);
    in.PrepareRun(nullptr);
    CIBaseClassImpl* cd = in.CreateObject(kClassCDAudio);
    ASSERT_NE(cd, nullptr);
    in.SetArgCount(0);
    cd->CallMember(kCDAudioIsDiscPresent);
    in.SetArgCount(0);
    cd->CallMember(kCDAudioGetLastErrorCode);
    const uint32_t error = uint32_t(in.Result()->GetInt());
    ASSERT_NE(error, 0u);
    in.SetArgCount(1);
    in.GetArg(0)->SetInt(1);
    cd->CallMember(kCDAudioGetErrorString);
    char text[512] = "";
    ASSERT_TRUE(mciGetErrorStringA(error, text, sizeof text));
    ASSERT_NE(in.Result()->GetText(), nullptr);
    EXPECT_STREQ(in.Result()->GetText(), text);
    in.Unload();
}

// ---- the module player ----

class ModPlayerLibraryTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_TRUE(m_folder.Ok());
        m_log = m_folder.File("mod.log");
        SetEnvironmentVariableA("TW_TEST_MOD_LOG", m_log.c_str());
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        SetDllDirectoryA(nullptr);
        SetEnvironmentVariableA("TW_TEST_MOD_LOG", nullptr);
    }
    std::string TakeLog() { return mci_test::TakeDriverLog(m_log); }

    TestFolder m_folder;
    std::string m_log;
};

TEST_F(ModPlayerLibraryTest, WithoutTheLibraryEveryPlayerIsRefused) {
    // The library must not be loaded at the start. Both constructors, with and without a file, are
    // refused, and no player is left counted.
    EXPECT_EQ(GetModuleHandleA("npmod32.dll"), nullptr);
    EXPECT_EQ(NewError(kClassMODPlayer, {"a.mod"}), kErrorModuleLibrary);
    EXPECT_EQ(NewError(kClassMODPlayer), kErrorModuleLibrary);
    EXPECT_EQ(CIMODPlayer::PlayerCount(), 0);
}

#ifdef TW_MEDIA_STANDINS

// The library is loaded with the first player, stays loaded after deleting `a` while `b` remains,
// and is freed only when `b`, the last player, goes. A later player loads it again.
TEST_F(ModPlayerLibraryTest, TheStandInIsLoadedByTheFirstPlayerAndFreedWithTheLast) {
    ASSERT_TRUE(SetDllDirectoryA(TW_MEDIA_STANDINS));
    CIBaseClassImpl* a = New(kClassMODPlayer, {"tune.mod"});
    ASSERT_NE(a, nullptr);
    CIBaseClassImpl* b = New(kClassMODPlayer);
    EXPECT_EQ(TakeLog(), "attach; create ''; window; load tune.mod; create ''; window");
    EXPECT_EQ(Int(b, kMODPlayerPlay), 0);  // no module
    EXPECT_EQ(Int(a, kMODPlayerPlay), 1);
    EXPECT_EQ(Int(a, kMODPlayerIsPlaying), 1);
    Call(a, kMODPlayerPause);
    EXPECT_EQ(Int(a, kMODPlayerIsPlaying), 0);
    Call(a, kMODPlayerResume);
    Call(a, kMODPlayerPause);
    EXPECT_EQ(Int(a, kMODPlayerPlay), 1);
    Call(b, kMODPlayerResume);  // never paused: nothing
    EXPECT_EQ(Int(a, kMODPlayerGetPosition), 10);
    EXPECT_EQ(TakeLog(), "stop; stop; position 0; play at 0; stop; play at 10; stop; stop; position 0; play at 0");
    DeleteScriptObject(&m_interp, a);
    EXPECT_NE(GetModuleHandleA("npmod32.dll"), nullptr);
    DeleteScriptObject(&m_interp, b);
    EXPECT_EQ(GetModuleHandleA("npmod32.dll"), nullptr);
    EXPECT_EQ(TakeLog(), "stop; destroy; stop; destroy; detach");
    // The next player loads it again.
    CIBaseClassImpl* c = New(kClassMODPlayer);
    ASSERT_NE(c, nullptr);
    DeleteScriptObject(&m_interp, c);
    EXPECT_EQ(TakeLog(), "attach; create ''; window; stop; destroy; detach");
}

// A library missing an entry point is still attached, then detached, so no handle is left behind.
TEST_F(ModPlayerLibraryTest, ALibraryMissingAnEntryPointIsRefusedAndFreed) {
    ASSERT_TRUE(SetDllDirectoryA(TW_MEDIA_STANDINS_MISSING));
    EXPECT_EQ(NewError(kClassMODPlayer, {"tune.mod"}), kErrorModuleLibrary);
    EXPECT_EQ(GetModuleHandleA("npmod32.dll"), nullptr);
    EXPECT_EQ(TakeLog(), "attach; detach");
}

#endif

// ---- speech ----

// How COM stands on this thread: an initialisation answers S_OK when none
// is in force, S_FALSE when one is (an earlier test may have left one).
HRESULT ComState() {
    const HRESULT result = CoInitialize(nullptr);
    // A successful CoInitialize answers S_OK or S_FALSE, and either must be balanced, so the probe
    // leaves the count as it found it. A failed one has nothing to undo.
    if (SUCCEEDED(result)) CoUninitialize();
    return result;
}

using VoiceWithoutEngineTest = LoadedInterpreterTest;

TEST_F(VoiceWithoutEngineTest, NewVoiceRaises64AndLeavesComAsItWas) {
    const HRESULT before = ComState();
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    EXPECT_EQ(NewError(kClassVoice), kErrorSoundEngine);
    // The same answer before and after shows that each refused Voice balanced whatever COM
    // initialisation it made.
    EXPECT_EQ(ComState(), before);
    EXPECT_EQ(IsSpeechEngineAvailable(), 0);
    EXPECT_EQ(ComState(), before);
}

}  // namespace
