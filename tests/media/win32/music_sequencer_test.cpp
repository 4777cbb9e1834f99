// The Music class on Wine's own sequencer. Without a MIDI output (no ALSA
// sequencer device here) the device does not open: "Play" must leave the song
// stopped without an error, and the notification window must still be a
// hidden "QuorMciCallback" window.
#include "media/ci_music.h"
#include "media/ci_music_members.h"
#include "media/interpreter_mci.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"
#include "empty_song.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MusicSequencer = LoadedInterpreterTest;

TEST_F(MusicSequencer, PlayWithoutAMidiDeviceLeavesTheSongStopped) {
    TestFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File("song.mid"), ByteVector(kEmptySong)));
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
