// The Music class against an MCI device of our own (test_mci/), registered as
// the sequencer for these tests and restored afterwards: the commands the
// class gives, the notices the device sends back through the hidden window,
// loops, pause and resume, and one song at a time.
#include "media/ci_music.h"
#include "media/ci_music_members.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"
#include "empty_song.h"
#include "registered_mci_driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef TW_TEST_MCI

namespace {

using mci_test::kMciKeys;
using mci_test::RegisteredDriver;

class MusicDriverTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_TRUE(m_folder.Ok());
        for (const char* key : kMciKeys) {
            m_drivers.emplace_back(new RegisteredDriver(key, "Sequencer", TW_TEST_MCI));
            ASSERT_TRUE(m_drivers.back()->IsSet()) << key;
        }
        m_log = m_folder.File("mci.log");
        SetEnvironmentVariableA("TW_TEST_MCI_LOG", m_log.c_str());
        SetEnvironmentVariableA("TW_TEST_MCI_DELAY", "120");
        m_song = m_folder.File("song.mid");
        ASSERT_TRUE(WriteWholeFile(m_song, ByteVector(kEmptySong)));
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        m_drivers.clear();
        SetEnvironmentVariableA("TW_TEST_MCI_LOG", nullptr);
    }
    // The device's log since the last call, one "; " between commands.
    std::string TakeLog() { return mci_test::TakeDriverLog(m_log); }
    // Dispatches window messages until done() or ms have passed.
    template <class Done>
    bool PumpUntil(Done done, DWORD ms) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms) return false;
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(5);
        }
        return true;
    }
    CIMusic* NewMusic() { return static_cast<CIMusic*>(New(kClassMusic, {m_song.c_str()})); }

    TestFolder m_folder;
    std::vector<std::unique_ptr<RegisteredDriver>> m_drivers;
    std::string m_log, m_song;
};

TEST_F(MusicDriverTest, CountedLoopPlaysThreeTimesThenCompletes) {
    CIMusic* m = NewMusic();
    Call(m, kMusicSetLoop, {1, 3});
    Call(m, kMusicPlay);
    ASSERT_EQ(Int(m, kMusicIsPlaying), 1);
    EXPECT_EQ(Int(m, kMusicIsLooping), 1);
    // Once the counter is at 1 the song no longer reports looping.
    EXPECT_TRUE(PumpUntil([&] { return Int(m, kMusicIsLooping) == 0; }, 3000));
    EXPECT_EQ(Int(m, kMusicIsPlaying), 1);
    EXPECT_TRUE(PumpUntil([&] { return Int(m, kMusicIsCompleted) == 1; }, 3000));
    EXPECT_EQ(Int(m, kMusicIsPlaying), 0);
    EXPECT_EQ(TakeLog(), "open " + m_song + "; play notify; play from 0 notify; play from 0 notify; close");
}

TEST_F(MusicDriverTest, PauseResumeAndASecondSong) {
    SetEnvironmentVariableA("TW_TEST_MCI_DELAY", "400");
    CIMusic* a = NewMusic();
    CIMusic* b = NewMusic();
    Call(a, kMusicPlay);
    Call(b, kMusicPause);  // not current: nothing
    Call(a, kMusicPause);
    EXPECT_EQ(Int(a, kMusicIsPaused), 1);
    // The aborted notice of the cut play is ignored: the song stays paused.
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(Int(a, kMusicIsPaused), 1);
    Call(a, kMusicResume);
    EXPECT_EQ(Int(a, kMusicIsPlaying), 1);
    Call(b, kMusicPlay);
    EXPECT_EQ(Int(a, kMusicIsPlaying), 0);
    EXPECT_EQ(Int(a, kMusicIsCompleted), 0);
    EXPECT_TRUE(PumpUntil([&] { return Int(b, kMusicIsCompleted) == 1; }, 3000));
    EXPECT_EQ(Int(a, kMusicIsCompleted), 0);
    EXPECT_EQ(TakeLog(), "open " + m_song + "; play notify; pause; play notify; close; open " + m_song +
                             "; play notify; close");
}

}  // namespace

#endif
