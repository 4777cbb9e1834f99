// The application's game-input object: made at the start of a run from the
// package's game-input block when its word B is set, started at the first
// activation of a script window, and moved to each window that becomes
// active, restarting the same setting there.
#include "input/ci_game_input_members.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/package_writer.h"
#include "tests/input/game_input_script_fixture.h"
#include "tests/support/test_files.h"

namespace {

class GameInputApplicationTest : public GameInputScriptTest {
protected:
    TestFolder dir;

    // Restarts the interpreter on a package with that game-input block.
    void StartPackage(uint16_t wordA, uint16_t wordB) {
        m_interp.Unload();
        PackageProgram p;
        p.title = "Game";
        p.hasGameInput = true;
        p.gameInputA = wordA;
        p.gameInputB = wordB;
        p.gameInput = GameInputSettingsText();
        PackageDescription d;
        d.programs.push_back(p);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(WritePackage(d, &bytes), kIoOk);
        const std::string path = dir.File("game" + std::to_string(wordA) + std::to_string(wordB) + ".pak");
        ASSERT_TRUE(WriteWholeFile(path, bytes));
        Start(path.c_str());
    }
    CIGameInput* Application() { return dynamic_cast<CIGameInput*>(ProgramState(&m_interp).gameInput); }
    void Activate(CIWindow* w) { NotifyWindowActivated(&m_interp, w, w->m_window); }
};

TEST_F(GameInputApplicationTest, FollowsTheActiveWindowAndRestartsItsSetting) {
    StartPackage(0, 1);
    CIGameInput* app = Application();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Int(app, kGameInputGetSettingCount), 2);
    CIWindow* first = NewWindow({});
    CIWindow* second = NewWindow({});
    // The first activation starts the default setting (word A) in that window.
    Activate(first);
    EXPECT_EQ(Int(app, kGameInputIsStarted), 1);
    EXPECT_EQ(Int(app, kGameInputGetCurrentSettingIndex), 0);
    EXPECT_EQ(source.lastWindow, first->m_window);
    HoldControlA(true);
    EXPECT_EQ(Int(app, kGameInputGetDeviceValue, {"Fire", 1}), 65535);
    // Another window: stopped, moved, started again; the keys still read.
    Activate(second);
    EXPECT_EQ(source.lastWindow, second->m_window);
    EXPECT_EQ(Int(app, kGameInputGetCurrentSettingIndex), 0);
    HoldControlA(true);
    EXPECT_EQ(Int(app, kGameInputGetDeviceValue, {"Fire", 1}), 65535);
    // Started by name, restarted by name.
    Call(app, kGameInputStop);
    ASSERT_EQ(Int(app, kGameInputStart, {"stick"}), 1);
    Activate(first);
    EXPECT_EQ(Int(app, kGameInputIsStarted), 1);
    EXPECT_EQ(Text(Call(app, kGameInputGetCurrentSettingName)), "Stick");
    EXPECT_EQ(source.lastWindow, first->m_window);
    // Stopped by the script: an activation only moves it.
    Call(app, kGameInputStop);
    Activate(second);
    EXPECT_EQ(Int(app, kGameInputIsStarted), 0);
    // Its window gone, it waits for the next activation (a window system
    // activates the other window at once).
    ASSERT_EQ(Int(app, kGameInputStart), 1);
    source.lastWindow = nullptr;
    DeleteScriptObject(&m_interp, second);
    EXPECT_EQ(Application(), app);
    EXPECT_EQ(Int(app, kGameInputIsStarted), source.lastWindow == first->m_window ? 1 : 0);
    Activate(first);
    EXPECT_EQ(Int(app, kGameInputIsStarted), 1);
    // While it runs no script GameInput starts.
    CIBaseClassImpl* other = New(kClassGameInput, {first});
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Int(other, kGameInputGetSettingCount), 2);  // the package's settings
    EXPECT_EQ(Int(other, kGameInputStart), 0);
}

TEST_F(GameInputApplicationTest, WordsAAndB) {
    StartPackage(1, 1);  // default setting 1
    CIWindow* w = NewWindow({});
    Activate(w);
    EXPECT_EQ(Int(Application(), kGameInputGetCurrentSettingIndex), 1);
    StartPackage(9, 1);  // not below the count: 0
    w = NewWindow({});
    Activate(w);
    EXPECT_EQ(Int(Application(), kGameInputGetCurrentSettingIndex), 0);
    StartPackage(0, 0);  // no word B: no object
    EXPECT_EQ(Application(), nullptr);
    EXPECT_EQ(ProgramState(&m_interp).gameInput, nullptr);
    Activate(NewWindow({}));  // nothing to move
}

}  // namespace
