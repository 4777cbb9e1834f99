// The MODPlayer class on a player library the test plays (a recording
// library): loading it with the first player and freeing it with the last,
// the calls each member makes, pause against stop, and the release of a
// player that construction refused.
#include "media/ci_mod_player.h"
#include "media/ci_mod_player_members.h"
#include "media/os_mod_player.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <string>

namespace {

// Records every library call as one entry in log, so the tests compare exact call sequences. The
// flags loads, createsPlayers and createsWindows make Load, CreateEx and CreatePlayerWindow fail
// on demand.
class RecordingModLibrary : public COsModLibrary {
public:
    std::string log;
    bool loads = true;
    bool createsPlayers = true;
    bool createsWindows = true;
    int32_t position = 0;
    bool playing = false;
    // CreateEx hands out handles counting up from this value: the first player gets 100 and the
    // second 101. The refusal cases reset it to 100 so that each one expects "destroy 100".
    intptr_t nextPlayer = 100;

    bool Load() override {
        Add("load");
        return loads;
    }
    void Free() override { Add("free"); }
    intptr_t CreateEx(const char* options) override {
        Add("create '" + std::string(options) + "'");
        return createsPlayers ? nextPlayer++ : 0;
    }
    void Destroy(intptr_t p) override { Add("destroy " + std::to_string(p)); }
    int32_t LoadFile(intptr_t, const char* name) override {
        Add("load " + std::string(name));
        // A load succeeds only when the name contains ".mod": "song.mod" and "tune.mod" give 1,
        // while "noise.txt" and "other.xm" give 0.
        return std::string(name).find(".mod") != std::string::npos ? 1 : 0;
    }
    void SetWindow(intptr_t p, intptr_t w) override { Add("window " + std::to_string(p) + " " + std::to_string(w)); }
    int32_t Play(intptr_t) override {
        Add("play at " + std::to_string(position));
        playing = true;
        return 1;
    }
    void Stop(intptr_t) override {
        Add("stop");
        playing = false;
    }
    int32_t IsPlaying(intptr_t) override { return playing ? 1 : 0; }
    int32_t GetMaxPosition(intptr_t) override { return 640; }
    int32_t GetCurrentPosition(intptr_t) override { return position; }
    void SetCurrentPosition(intptr_t, int32_t p) override {
        Add("position " + std::to_string(p));
        position = p;
    }
    int32_t GetSongLength(intptr_t) override { return 183; }
    intptr_t CreatePlayerWindow() override {
        Add("make window");
        // Every window gets the handle 55, which is why both players log "window 100 55" and
        // "window 101 55".
        return createsWindows ? 55 : 0;
    }
    void DestroyPlayerWindow(intptr_t w) override { Add("destroy window " + std::to_string(w)); }

    // Hands back the log and empties it, so each expectation sees only the calls made since the
    // last Take.
    std::string Take() {
        std::string s = log;
        log.clear();
        return s;
    }

private:
    // Entries are joined by "; " with no separator before the first one, so a single call logs as
    // just its word.
    void Add(const std::string& word) { log += (log.empty() ? "" : "; ") + word; }
};

class ModPlayerTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        // The previous library is kept so that TearDown can put it back after the base fixture's
        // own teardown.
        m_previous = SetOsModLibrary(&m_library);
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        SetOsModLibrary(m_previous);
        // Every test must delete each player it made; otherwise the count stays above 0 and the
        // library stays loaded.
        EXPECT_EQ(CIMODPlayer::PlayerCount(), 0);
        EXPECT_FALSE(CIMODPlayer::IsLibraryLoaded());
    }

    RecordingModLibrary m_library;
    COsModLibrary* m_previous = nullptr;
};

TEST_F(ModPlayerTest, TheFirstPlayerLoadsTheLibraryAndTheLastFreesIt) {
    CIBaseClassImpl* a = New(kClassMODPlayer, {"song.mod"});
    EXPECT_EQ(m_library.Take(), "load; create ''; make window; window 100 55; load song.mod");
    CIBaseClassImpl* b = New(kClassMODPlayer);
    EXPECT_EQ(m_library.Take(), "create ''; make window; window 101 55");
    DeleteScriptObject(&m_interp, a);
    // Player b still exists here, so deleting a stops and destroys only its own player and window;
    // "free" waits for the last player.
    EXPECT_EQ(m_library.Take(), "stop; destroy 100; destroy window 55");
    DeleteScriptObject(&m_interp, b);
    EXPECT_EQ(m_library.Take(), "stop; destroy 101; destroy window 55; free");
    // The next player loads the library again.
    CIBaseClassImpl* c = New(kClassMODPlayer);
    EXPECT_EQ(m_library.Take(), "load; create ''; make window; window 102 55");
    DeleteScriptObject(&m_interp, c);
    m_library.Take();
}

TEST_F(ModPlayerTest, PlayPauseResumeAndStop) {
    CIBaseClassImpl* m = New(kClassMODPlayer);
    m_library.Take();
    EXPECT_EQ(Int(m, kMODPlayerPlay), 0);  // no module: nothing plays
    EXPECT_EQ(m_library.Take(), "stop");
    EXPECT_EQ(Int(m, kMODPlayerLoadModule, {"noise.txt"}), 0);
    EXPECT_EQ(Int(m, kMODPlayerPlay), 0);
    EXPECT_EQ(Int(m, kMODPlayerLoadModule, {"tune.mod"}), 1);
    EXPECT_EQ(Int(m, kMODPlayerLoadModule), 0);  // no name: the module stays
    m_library.Take();
    // Resume makes no library call unless the player is paused, so the log stays empty.
    Call(m, kMODPlayerResume);  // not paused: nothing
    EXPECT_EQ(m_library.Take(), "");
    EXPECT_EQ(Int(m, kMODPlayerPlay), 1);
    EXPECT_EQ(Int(m, kMODPlayerIsPlaying), 1);
    m_library.position = 40;
    Call(m, kMODPlayerPause);
    EXPECT_EQ(Int(m, kMODPlayerIsPaused), 1);
    EXPECT_EQ(Int(m, kMODPlayerIsPlaying), 0);
    Call(m, kMODPlayerResume);  // continues where it stood
    EXPECT_EQ(Int(m, kMODPlayerIsPaused), 0);
    // Play logs "stop; position 0; play at 0". Pause logs "stop" with the library standing at 40.
    // Resume plays again without setting a position, so it starts at 40.
    EXPECT_EQ(m_library.Take(), "stop; position 0; play at 0; stop; play at 40");
    Call(m, kMODPlayerPause);
    EXPECT_EQ(Int(m, kMODPlayerPlay), 1);  // begins again
    EXPECT_EQ(Int(m, kMODPlayerIsPaused), 0);
    // Pause logs one stop. Play then clears the pause and restarts from 0 with its own stop and
    // rewind.
    EXPECT_EQ(m_library.Take(), "stop; stop; position 0; play at 0");
    Call(m, kMODPlayerPause);
    Call(m, kMODPlayerStop);
    EXPECT_EQ(Int(m, kMODPlayerIsPaused), 0);
    // Play with a name first loads that file; "other.xm" fails, so nothing plays and 0 comes back.
    EXPECT_EQ(Int(m, kMODPlayerPlay, {"other.xm"}), 0);  // a load that fails empties the module
    EXPECT_EQ(Int(m, kMODPlayerGetMaxPosition), 640);
    EXPECT_EQ(Int(m, kMODPlayerGetPosition), 0);
    EXPECT_EQ(Int(m, kMODPlayerGetDuration), 183);
    DeleteScriptObject(&m_interp, m);
    m_library.Take();
}

TEST_F(ModPlayerTest, ARefusedPlayerReleasesOnlyWhatItMade) {
    // Each case fails one step of construction. The expected calls show that cleanup undoes only
    // the steps that succeeded: after a failed load there is no "free", and after a failed window
    // player 100 is stopped and destroyed but no window is.
    const struct {
        bool loads, createsPlayers, createsWindows;
        const char* calls;
    } kCases[] = {
        {false, true, true, "load"},
        {true, false, true, "load; create ''; free"},
        {true, true, false, "load; create ''; make window; stop; destroy 100; free"},
    };
    for (const auto& c : kCases) {
        m_library.loads = c.loads;
        m_library.createsPlayers = c.createsPlayers;
        m_library.createsWindows = c.createsWindows;
        m_library.nextPlayer = 100;
        EXPECT_EQ(NewError(kClassMODPlayer, {"a.mod"}), kErrorModuleLibrary) << c.calls;
        EXPECT_EQ(m_library.Take(), c.calls);
        EXPECT_EQ(CIMODPlayer::PlayerCount(), 0);
        EXPECT_FALSE(CIMODPlayer::IsLibraryLoaded());
    }
    // A library missing at first is tried again by the next player.
    m_library.loads = m_library.createsPlayers = m_library.createsWindows = true;
    m_library.nextPlayer = 100;
    // The refused players left the library unloaded, so this player logs "load" again and runs the
    // whole sequence.
    CIBaseClassImpl* m = New(kClassMODPlayer);
    ASSERT_NE(m, nullptr);
    DeleteScriptObject(&m_interp, m);
    EXPECT_EQ(m_library.Take(), "load; create ''; make window; window 100 55; stop; destroy 100; destroy window 55; free");
}

}  // namespace
