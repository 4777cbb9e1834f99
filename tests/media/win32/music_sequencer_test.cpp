// The Music class on Wine's own sequencer. Without a MIDI output (no ALSA
// sequencer device here) the device does not open: "Play" must leave the song
// stopped without an error, and the notification window must still be a
// hidden "QuorMciCallback" window.
#include "media/ci_music.h"
#include "media/ci_music_members.h"
#include "media/interpreter_mci.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSong = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "MTrk\0\0\0\4\0\xFF\x2F\0";

using MusicSequencer = LoadedInterpreterTest;

TEST_F(MusicSequencer, PlayWithoutAMidiDeviceLeavesTheSongStopped) {
    TestFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("song.mid"), std::vector<uint8_t>(kSong.begin(), kSong.end())));
    auto* m = static_cast<CIMusic*>(New(kClassMusic, {folder.File("song.mid").c_str()}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ErrorOf(m, kMusicPlay), -1);
    EXPECT_EQ(Int(m, kMusicIsPlaying), 0);
    EXPECT_EQ(Int(m, kMusicIsCompleted), 0);
    CInterpreterMci* mci = MciStateOf(&m_interp);
    ASSERT_NE(mci, nullptr);
    EXPECT_EQ(mci->currentSong, nullptr);
    EXPECT_EQ(mci->deviceId, kNoMciDevice);
    HWND window = FindWindowA("QuorMciCallback", "Quor MCI callback");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    m_interp.Unload();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
