// The Music script class on a sequencer the test drives (fake_mci.h): which
// files it takes, the temporary copy of a package song, the commands it gives
// the device, loops, pause and resume, one song at a time, and which notices
// reach the song.
#include "run_script.h"
#include "audio_bytes.h"
#include "fake_mci.h"
#include "media/ci_music.h"
#include "media/ci_music_members.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"

#include <string>
#include <vector>

using mci_test::FakeMci;

namespace {

// The explicit length of 14 keeps the zero bytes inside the header literal, which a plain C string
// would cut at its first zero.
const std::string kSong = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "MTrk\0\0\0\4\0\xFF\x2F\0";

using audio_test::Le32;
// The size field counts the four-byte form type plus the body, so a body of 8 bytes gives a size
// of 12.
std::string RiffForm(const std::string& form, const std::string& body) {
    return "RIFF" + Le32(uint32_t(body.size() + 4)) + form + body;
}

// Builds a package whose music bank holds two songs, writes three disk files beside it, and starts
// the interpreter on that package, so its folder is where relative names are looked up.
class MusicTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        CBankWriter music(kBankMusic, "Music");
        // The last argument packs "theme" and stores "intro" as it is, so the temporary copy is
        // made both ways of reading an element; AddData answers 0 on success.
        ASSERT_EQ(music.AddData("theme", "", kSong.data(), int32_t(kSong.size()), true), 0u);
        ASSERT_EQ(music.AddData("intro", "", kSong.data(), int32_t(kSong.size()), false), 0u);
        CBufferStream bank;
        ASSERT_EQ(music.Write(&bank, true), 0u);
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Songs";
        // The written bank becomes the program's only bank, so indices 0 and 1 name "theme" and
        // "intro".
        d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        ASSERT_TRUE(WriteWholeFile(m_folder.File("songs.pkg"), package));
        // A song padded with an odd chunk before the RMID form: the walk skips it.
        ASSERT_TRUE(WriteWholeFile(m_folder.File("song.mid"), ByteVector(kSong)));
        // "abc" is padded with one zero byte because RIFF chunks of odd size are followed by a pad
        // byte; without it the walk would land one byte short of the RMID form.
        ASSERT_TRUE(WriteWholeFile(m_folder.File("song.rmi"),
                                   ByteVector("JUNK" + Le32(3) + "abc" + std::string(1, '\0') +
                                              RiffForm("RMID", "data" + Le32(uint32_t(kSong.size())) + kSong))));
        // A RIFF file of the WAVE form, which the refused-sources test expects Music to reject
        // with kErrorBadArgument.
        ASSERT_TRUE(WriteWholeFile(m_folder.File("tone.wav"), ByteVector(RiffForm("WAVE", "fmt " + Le32(0)))));
        Start(m_folder.File("songs.pkg").c_str());
    }

    // The single argument is a file name, a bank element name or a bank index.
    CIMusic* NewMusic(CallArg source) { return static_cast<CIMusic*>(New(kClassMusic, {source})); }
    int32_t Int(CIMusic* m, int32_t member) { return Call(m, member)->GetInt(); }
    // IsPlaying, IsPaused, IsCompleted, IsLooping, GetLoopCount as one text.
    std::string Flags(CIMusic* m) {
        std::string s;
        // Each flag is one digit in this order, so "10012" reads as playing, not paused, not
        // completed, looping, with a loop count of 2.
        for (int32_t id : {kMusicIsPlaying, kMusicIsPaused, kMusicIsCompleted, kMusicIsLooping, kMusicGetLoopCount})
            s += std::to_string(Int(m, id));
        return s;
    }

    FakeMci m_mci;
    TestFolder m_folder;
};

TEST_F(MusicTest, DiskSongsArePlayedInPlaceAndPackageSongsFromATemporaryCopy) {
    for (const char* name : {"song.mid", "song.rmi"}) {
        SCOPED_TRACE(name);
        CIMusic* m = NewMusic(name);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->IsTemporary());
        // Disk names are resolved against the package's folder, and the file outlives the object.
        EXPECT_EQ(m->FileName(), m_folder.File(name));  // the package's folder in front
        m_interp.DeleteObject(m);
        EXPECT_TRUE(PathExists(m_folder.File(name).c_str()));
    }
    // Names match the bank without regard to case; index 1 is "intro".
    for (CallArg source : {CallArg("THEME"), CallArg("intro"), CallArg(1)}) {
        CIMusic* m = NewMusic(source);
        ASSERT_NE(m, nullptr);
        const std::string copy = m->FileName();
        const std::string base = copy.substr(copy.find_last_of("\\/") + 1);
        EXPECT_TRUE(m->IsTemporary());
        EXPECT_EQ(base.substr(0, 3), "mid");
        EXPECT_EQ(base.substr(base.size() - 4), ".mid");
        // The copy holds the song's bytes and is removed when the object is deleted.
        EXPECT_EQ(ReadWholeFile(copy), ByteVector(kSong));
        Call(m, kMusicPlay);
        EXPECT_EQ(m_mci.TakeLog(), "open " + copy + "; play 1 notify");
        m_interp.DeleteObject(m);
        EXPECT_EQ(m_mci.TakeLog(), "close 1");
        EXPECT_FALSE(PathExists(copy.c_str()));
        // Resets the id the fake hands out, so each round's expected log names device 1 again.
        m_mci.nextDevice = 1;
    }
}

TEST_F(MusicTest, RefusedSourcesRaiseTheirCodes) {
    const struct { const char* what; std::initializer_list<CallArg> args; int32_t code; } cases[] = {
        {"no argument", {}, kErrorArgumentCount},
        {"two arguments", {"song.mid", 1}, kErrorArgumentCount},
        {"a double", {1.5}, kErrorBadArgument},
        {"a WAVE file", {"tone.wav"}, kErrorBadArgument},
        {"a missing file", {"missing.mid"}, kErrorBadArgument},
        {"an index past the bank", {2}, kErrorNoSceneElement},
        {"a negative index", {-1}, kErrorNoSceneElement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // NewError gives the code raised by the refused construction.
        EXPECT_EQ(NewError(kClassMusic, c.args), c.code);
    }
    // No refused construction leaves an instance behind.
    EXPECT_EQ(m_interp.CountInstances(kClassMusic), 0);
}

TEST_F(MusicTest, CountedLoopPlaysThreeTimesThenCompletes) {
    CIMusic* m = NewMusic("song.mid");
    Call(m, kMusicSetLoop, {1, 3});
    // Before Play the count stands as set; Play takes one off, as the next check shows with
    // "10012".
    EXPECT_EQ(Flags(m), "00013");
    Call(m, kMusicPlay);
    EXPECT_EQ(m_mci.windowsMade, 1);
    EXPECT_EQ(Flags(m), "10012");
    m_mci.TakeLog();
    m_mci.Notify(1, kMciNotifySuccessful);
    // A successful notice while looping replays from 0 without opening the device again.
    EXPECT_EQ(m_mci.TakeLog(), "play 1 from 0 notify");
    EXPECT_EQ(Flags(m), "10011");
    m_mci.Notify(1, kMciNotifySuccessful);
    EXPECT_EQ(Flags(m), "10000");  // the last time round: no longer looping
    m_mci.Notify(1, kMciNotifySuccessful);
    // Once the count has run out, the next success closes the device and marks the song completed.
    EXPECT_EQ(m_mci.TakeLog(), "play 1 from 0 notify; close 1");
    EXPECT_EQ(Flags(m), "00100");
    // A later notice of the closed device does nothing; Play starts the set loop again.
    m_mci.Notify(1, kMciNotifySuccessful);
    Call(m, kMusicPlay);
    EXPECT_EQ(Flags(m), "10012");
    // The notify window is made once and is reused by every later Play.
    EXPECT_EQ(m_mci.windowsMade, 1);
}

TEST_F(MusicTest, EndlessLoopAndPlainSong) {
    CIMusic* m = NewMusic("song.mid");
    Call(m, kMusicSetLoop);  // loop 1, count 0: without end
    Call(m, kMusicPlay);
    for (int i = 0; i < 5; ++i) m_mci.Notify(1, kMciNotifySuccessful);
    // A count of 0 loops without end: five notices change nothing.
    EXPECT_EQ(Flags(m), "10010");
    Call(m, kMusicSetLoop, {0});
    Call(m, kMusicPlay);  // closes device 1, opens 2
    m_mci.Notify(2, kMciNotifySuccessful);
    EXPECT_EQ(Flags(m), "00100");
    // A success notice on a song that no longer loops completes it and closes device 2.
    EXPECT_TRUE(m_mci.open.empty());
}

TEST_F(MusicTest, PauseResumeAndASecondSong) {
    CIMusic* a = NewMusic("song.mid");
    CIMusic* b = NewMusic("song.rmi");
    Call(a, kMusicPlay);
    // Pause, Resume and Stop act only on the current song; the log stays clear of b.
    Call(b, kMusicPause);  // not current: nothing
    Call(b, kMusicResume);
    m_mci.TakeLog();
    Call(a, kMusicPause);
    EXPECT_EQ(Flags(a), "01000");
    Call(a, kMusicPause);  // already paused: nothing
    Call(a, kMusicResume);
    // Resume sends play without a start point, so the device carries on from the place where it
    // paused.
    EXPECT_EQ(m_mci.TakeLog(), "pause 1; play 1 notify");
    EXPECT_EQ(Flags(a), "10000");

    Call(b, kMusicPlay);
    // Only one song plays at a time: playing b first closes a's device.
    EXPECT_EQ(m_mci.TakeLog(), "close 1; open " + m_folder.File("song.rmi") + "; play 2 notify");
    EXPECT_EQ(Flags(a), "00000");
    EXPECT_EQ(Flags(b), "10000");
    // A notice for a device that is already closed does not touch the current song.
    m_mci.Notify(1, kMciNotifySuccessful);  // the first song's device is gone
    EXPECT_EQ(Flags(b), "10000");
    Call(a, kMusicStop);  // not current: nothing
    EXPECT_EQ(m_mci.TakeLog(), "");

    // A pause the device refuses leaves the song playing; a resume it refuses stops it.
    m_mci.failPause = true;
    Call(b, kMusicPause);
    EXPECT_EQ(Flags(b), "10000");
    m_mci.failPause = false;
    Call(b, kMusicPause);
    m_mci.failPlay = true;
    Call(b, kMusicResume);
    EXPECT_EQ(Flags(b), "00000");
    EXPECT_TRUE(m_mci.open.empty());
}

// The notice code decides what happens: an aborted notice is ignored, a failure notice stops the
// song without completing it, and notices for other devices are ignored.
TEST_F(MusicTest, NoticesByCode) {
    CIMusic* m = NewMusic("song.mid");
    Call(m, kMusicSetLoop, {1, 2});
    Call(m, kMusicPlay);
    m_mci.Notify(1, kMciNotifyAborted);  // a pause or stop caused it
    EXPECT_EQ(Flags(m), "10011");
    m_mci.Notify(7, kMciNotifyFailure);  // another device
    EXPECT_EQ(Flags(m), "10011");
    m_mci.Notify(1, kMciNotifyFailure);
    // The failure stops the song and closes its device, while the set loop count of 2 is kept for
    // the next Play.
    EXPECT_EQ(Flags(m), "00012");
    EXPECT_TRUE(m_mci.open.empty());
    for (uint32_t code : {kMciNotifySuperseded, kMciNotifyFailure}) {
        Call(m, kMusicPlay);
        m_mci.Notify(m_mci.open.at(0), code);
        EXPECT_EQ(Flags(m), "00012") << code;
    }
    // A restart for the next loop that fails stops the song as Stop does.
    Call(m, kMusicPlay);
    m_mci.failPlay = true;
    m_mci.Notify(m_mci.open.at(0), kMciNotifySuccessful);
    // Only the loop count digit stays set, at 1.
    EXPECT_EQ(Flags(m), "00001");
    EXPECT_TRUE(m_mci.open.empty());
}

TEST_F(MusicTest, FailedOpenOrPlayLeavesTheSongStoppedWithoutAnError) {
    CIMusic* a = NewMusic("song.mid");
    CIMusic* b = NewMusic("song.mid");
    Call(a, kMusicPlay);
    m_mci.failOpen = true;
    // A failed open raises no script error (-1); both songs are left stopped.
    EXPECT_EQ(ErrorOf(b, kMusicPlay), -1);
    EXPECT_EQ(Flags(a), "00000");  // the current song was stopped first
    EXPECT_EQ(Flags(b), "00000");
    m_mci.failOpen = false;
    m_mci.failPlay = true;
    m_mci.TakeLog();
    Call(b, kMusicPlay);
    // A refused play closes the device it had just opened.
    EXPECT_EQ(m_mci.TakeLog(), "open " + m_folder.File("song.mid") + "; play 2 notify; close 2");
    EXPECT_EQ(Flags(b), "00000");
}

TEST_F(MusicTest, TheInterpreterClosesTheDeviceAndTheWindow) {
    CIMusic* m = NewMusic("song.mid");
    Call(m, kMusicPlay);
    EXPECT_EQ(Flags(m), "10000");
    // Unloading the interpreter closes the open device and takes the notify window with it; the
    // later notice must find no sink and do nothing.
    m_interp.Unload();
    EXPECT_TRUE(m_mci.open.empty());
    EXPECT_EQ(m_mci.sink, nullptr);  // the window went with the interpreter
    m_mci.Notify(1, kMciNotifySuccessful);
}

// The codes seen by the handler are 21 for a wrong argument count, 14 for a bad source and 33 for
// an index past the bank; New Music(0) succeeds and plays.
TEST_F(MusicTest, BadInputTableThroughTheErrorHandler) {
    const std::string source = R"(
codes = "";
Function OnFailure(code, text, moduleName, col, lineNo) { codes = codes + " " + code; }
Program.OnError = OnFailure;
m = New Music();
m = New Music("song.mid", 1);
m = New Music(2.5);
m = New Music("missing.mid");
m = New Music("tone.wav");
m = New Music(9);
m = New Music(0);
m.Play();
Program.OnError = 0;
If (codes != " 21 21 14 14 14 33") FAIL();
If (m.IsPlaying() != 1) FAIL();
)";
    std::string error;
    EXPECT_TRUE(media_test::RunScript(m_interp, "music_errors", source, &error)) << error;
    // Releasing everything must leave no Music instance.
    m_interp.ReleaseAll();
    EXPECT_EQ(m_interp.CountInstances(kClassMusic), 0);
}

using MusicWithoutPackageTest = LoadedInterpreterTest;

// Without a package, both an index and a bank name are rejected as bad arguments, not as missing
// elements.
TEST_F(MusicWithoutPackageTest, AnIndexNeedsAMusicBank) {
    FakeMci mci;
    EXPECT_EQ(NewError(kClassMusic, {0}), kErrorBadArgument);
    EXPECT_EQ(NewError(kClassMusic, {"theme"}), kErrorBadArgument);
}

}  // namespace
