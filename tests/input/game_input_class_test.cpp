// "GameInput" through the script-call harness, over fake devices: settings
// from a file, starting by name, index and default, values while keys are
// held, the one-started rule, ownership by the window, saving, and the
// bad-input table.
#include "input/ci_game_input_members.h"
#include "input/game_input_manager.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/package_writer.h"
#include "tests/input/game_input_script_fixture.h"
#include "tests/input/game_input_test_support.h"
#include "tests/support/test_files.h"

namespace {

// Serialises the writer's bank into a buffer stream and copies the bytes out, so a bank can go
// into a PackageProgram's bank list; a failed write marks the test failed but still returns
// whatever the stream holds.
std::vector<uint8_t> BankBytes(const CBankWriter& w) {
    CBufferStream out;
    EXPECT_EQ(w.Write(&out, true), kIoOk);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Each test gets a settings file holding the two settings of GameInputSettingsText (Keys with two
// keyboard players, Stick with one joystick player) and one script window that owns every
// GameInput the test creates.
class GameInputClassTest : public GameInputScriptTest {
protected:
    TestFolder dir;
    std::string settingsFile;

    // The base SetUp runs first because it fills the fake device table and registers the window
    // class that NewWindow needs. The settings file is written before any NewInput reads it.
    void SetUp() override {
        GameInputScriptTest::SetUp();
        ASSERT_TRUE(dir.Ok());
        settingsFile = dir.File("settings.txt");
        const std::string text = GameInputSettingsText();
        ASSERT_TRUE(WriteWholeFile(settingsFile, std::vector<uint8_t>(text.begin(), text.end())));
        window = NewWindow({});
        ASSERT_NE(window, nullptr);
    }
    // The window goes first and the settings path second; BadInput shows that anything other than
    // a window in the first place raises error 14.
    CIBaseClassImpl* NewInput() { return New(kClassGameInput, {window, settingsFile.c_str()}); }
    std::string Str(CIBaseClassImpl* o, int32_t member, std::initializer_list<CallArg> args = {}) {
        return Text(Call(o, member, args));
    }

    // Deleting this window also deletes each GameInput created over it, as
    // OneStartedAtATimeAndOwnedByTheWindow checks.
    CIWindow* window = nullptr;
};

// With no argument, GetSettingName names setting 0 while stopped; the current-setting queries
// answer -1 and the empty string until Start succeeds.
TEST_F(GameInputClassTest, StartsReadsValuesAndStops) {
    CIBaseClassImpl* input = NewInput();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 2);
    EXPECT_EQ(Int(input, kGameInputGetPlayerCount), -1);
    EXPECT_EQ(Int(input, kGameInputGetCurrentSettingIndex), -1);
    EXPECT_EQ(Str(input, kGameInputGetCurrentSettingName), "");
    EXPECT_EQ(Str(input, kGameInputGetSettingName), "Keys");  // stopped: setting 0
    EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {"Fire", 0}), 0);

    // By default (no package: setting 0), by name, by index.
    const struct {
        // The argument handed to Start: omitted, a setting name matched without regard to case, or
        // an index.
        CallArg how;
        int32_t index;
        const char* name;
    } starts[] = {{CallArg::Omitted(), 0, "Keys"}, {"stick", 1, "Stick"}, {1, 1, "Stick"}, {0, 0, "Keys"}};
    for (const auto& s : starts) {
        EXPECT_EQ(Int(input, kGameInputStart, {s.how}), 1) << s.name;
        EXPECT_EQ(Int(input, kGameInputIsStarted), 1);
        EXPECT_EQ(Int(input, kGameInputGetCurrentSettingIndex), s.index);
        EXPECT_EQ(Str(input, kGameInputGetCurrentSettingName), s.name);
        EXPECT_EQ(Str(input, kGameInputGetSettingName), s.name);
        EXPECT_EQ(Int(input, kGameInputStart, {0}), 0);  // already started
        Call(input, kGameInputStop);
        EXPECT_EQ(Int(input, kGameInputIsStarted), 0);
    }
    // An unknown name and index 2, which equals the setting count, are both refused.
    EXPECT_EQ(Int(input, kGameInputStart, {"nothing"}), 0);
    EXPECT_EQ(Int(input, kGameInputStart, {2}), 0);

    ASSERT_EQ(Int(input, kGameInputStart, {"Keys"}), 1);
    // Keys has two players, at indexes 0 and 1. Index 2 is past them and answers device type 0.
    EXPECT_EQ(Int(input, kGameInputGetPlayerCount), 2);
    EXPECT_EQ(Int(input, kGameInputGetPlayerDeviceType, {1}), 1);  // DEVICE_KEYBOARD
    EXPECT_EQ(Int(input, kGameInputGetPlayerDeviceType, {2}), 0);
    EXPECT_EQ(Str(input, kGameInputGetSettingName, {1}), "Stick");
    // Both chord keys are set on record 2, the keyboard record opened by Start. The three reads
    // show that name and player may come in either order, and that an omitted player means player
    // 0.
    for (bool held : {true, false}) {
        HoldControlA(held);
        const int32_t expected = held ? 65535 : 0;
        EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {"Fire", 1}), expected);
        EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {1, "Fire"}), expected);
        EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {"fire"}), expected);  // player 0
    }
    // Stop closes the devices, so values and device types read 0 again.
    Call(input, kGameInputStop);
    EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {"Fire", 1}), 0);
    EXPECT_EQ(Int(input, kGameInputGetPlayerDeviceType, {0}), 0);
    EXPECT_EQ(table.GetOpenDevice(2), nullptr);  // stopping closes the devices
}

// Only one GameInput can be started at a time. The started object is kept in a static that
// StartedObject returns, and it is cleared when that object is deleted.
TEST_F(GameInputClassTest, OneStartedAtATimeAndOwnedByTheWindow) {
    CIBaseClassImpl* first = NewInput();
    CIBaseClassImpl* second = NewInput();
    ASSERT_EQ(Int(first, kGameInputStart, {0}), 1);
    EXPECT_EQ(Int(second, kGameInputStart, {0}), 0);
    Call(first, kGameInputStop);
    EXPECT_EQ(Int(second, kGameInputStart, {0}), 1);
    EXPECT_EQ(Int(first, kGameInputStart, {0}), 0);
    // Released while started: the other may start.
    DeleteScriptObject(&m_interp, second);
    EXPECT_EQ(Int(first, kGameInputStart, {0}), 1);
    // A GameInput goes with its window.
    EXPECT_EQ(CountInstances(&m_interp, kClassGameInput), 1);
    DeleteScriptObject(&m_interp, window);
    EXPECT_EQ(CountInstances(&m_interp, kClassGameInput), 0);
    EXPECT_EQ(CIGameInput::StartedObject(), nullptr);
}

// Saving while started leaves it started on the same setting. The name "STICK" shows that matching
// ignores case.
TEST_F(GameInputClassTest, SavingStopsWritesAndRestartsByName) {
    CIBaseClassImpl* input = NewInput();
    ASSERT_EQ(Int(input, kGameInputStart, {"STICK"}), 1);
    const std::string saved = dir.File("saved.txt");
    EXPECT_EQ(Int(input, kGameInputSaveSettings, {saved.c_str()}), 1);
    EXPECT_EQ(Int(input, kGameInputIsStarted), 1);
    EXPECT_EQ(Int(input, kGameInputGetCurrentSettingIndex), 1);
    // With no file name, nothing is saved and the started state is kept.
    EXPECT_EQ(Int(input, kGameInputSaveSettings), 0);  // no name
    EXPECT_EQ(Int(input, kGameInputIsStarted), 1);

    // Loading the saved file into a new object must write back the same text, which proves the
    // save round-trips both settings.
    auto* reread = dynamic_cast<CIGameInput*>(New(kClassGameInput, {window, saved.c_str()}));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(WrittenSettings(*reread->Manager()), WrittenSettings(*dynamic_cast<CIGameInput*>(input)->Manager()));
    EXPECT_EQ(reread->Manager()->GetSettingCount(), 2);
}

// "SetupDialog" over a stand-in dialog that notes what it was given, renames
// the settings and answers as told.
struct SetupDialogStandIn {
    // Static fields record what each Run saw. Run also renames setting 0 to "Renamed" so the test
    // can check that changes made in the dialog remain.
    static int32_t answer;
    static int calls;
    static int startedDuring;
    static std::string first;
    static void* parent;
    // Stores a null setting name as "(null)" so the test can tell null from the empty string.
    static int32_t Run(CGameInputManager& manager, void* parentWindow, const char* settingName) {
        ++calls;
        startedDuring = manager.IsStarted();
        first = settingName != nullptr ? settingName : "(null)";
        parent = parentWindow;
        manager.GetSetting(0)->SetName("Renamed");
        return answer;
    }
};
int32_t SetupDialogStandIn::answer = 0;
int SetupDialogStandIn::calls = 0;
// Starts at -1 so a call that never happened cannot pass for one that saw the manager stopped.
int SetupDialogStandIn::startedDuring = -1;
std::string SetupDialogStandIn::first;
void* SetupDialogStandIn::parent = nullptr;

// The runner's answer is returned unchanged as SetupDialog's result. Each call stops the object,
// passes the current setting's name and the window's handle, then restarts it by name.
TEST_F(GameInputClassTest, SetupDialogStopsRunsAndRestarts) {
    CIGameInput::SetSetupDialogRunner(&SetupDialogStandIn::Run);
    CIBaseClassImpl* input = NewInput();
    ASSERT_EQ(Int(input, kGameInputStart, {"STICK"}), 1);
    const std::pair<int32_t, int32_t> answers[] = {{1, 1}, {2, 2}, {0, 0}};  // OK, Cancel, no dialog
    for (const auto& a : answers) {
        SetupDialogStandIn::answer = a.first;
        EXPECT_EQ(Int(input, kGameInputSetupDialog), a.second);
        EXPECT_EQ(SetupDialogStandIn::startedDuring, 0);  // stopped while it runs
        EXPECT_EQ(SetupDialogStandIn::first, "Stick");    // the current setting first
        EXPECT_EQ(SetupDialogStandIn::parent, window->m_window);
        EXPECT_EQ(Int(input, kGameInputIsStarted), 1);    // restarted by name
        // The restart is by name, so the index stays 1: "Stick" is found again even though setting
        // 0 was renamed.
        EXPECT_EQ(Int(input, kGameInputGetCurrentSettingIndex), 1);
    }
    EXPECT_EQ(Str(input, kGameInputGetSettingName, {0}), "Renamed");
    // Not started before: not started after, and the first setting is none.
    Call(input, kGameInputStop);
    EXPECT_EQ(Int(input, kGameInputSetupDialog), 0);
    EXPECT_EQ(SetupDialogStandIn::first, "");
    EXPECT_EQ(Int(input, kGameInputIsStarted), 0);
    // Four calls in all: three in the loop and one while stopped.
    EXPECT_EQ(SetupDialogStandIn::calls, 4);
    // Removes the runner so later tests do not reach SetupDialogStandIn.
    CIGameInput::SetSetupDialogRunner(nullptr);
}

// The package has no game-input block, so a GameInput created with only a window starts with no
// settings. The bank's second element, "keys.txt", holds the settings text.
TEST_F(GameInputClassTest, SettingsFromBankElementsByNameAndNumber) {
    m_interp.Unload();
    PackageProgram p;
    p.title = "Game";
    CBankWriter data(kBankBinary, "Data");
    data.AddData("other", "", "x", 1, false);
    const std::string text = GameInputSettingsText();
    data.AddData("keys.txt", "", text.data(), static_cast<int32_t>(text.size()), true);
    p.banks = {BankBytes(data)};
    PackageDescription d;
    d.programs.push_back(p);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WritePackage(d, &bytes), kIoOk);
    const std::string path = dir.File("game.pak");
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    Start(path.c_str());
    window = NewWindow({});
    CIBaseClassImpl* input = New(kClassGameInput, {window});
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 0);
    // The element name is matched without regard to case.
    EXPECT_EQ(Int(input, kGameInputLoadSettings, {"KEYS.TXT"}), 1);
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 2);
    // The empty name clears the settings and returns 0.
    EXPECT_EQ(Int(input, kGameInputLoadSettings, {""}), 0);  // the empty name clears
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 0);
    // Number 1 reaches the settings element, which was the second one added after "other".
    EXPECT_EQ(Int(input, kGameInputLoadSettings, {1}), 1);
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 2);
    // Read while started: refused, nothing changes.
    ASSERT_EQ(Int(input, kGameInputStart), 1);
    EXPECT_EQ(Int(input, kGameInputLoadSettings, {""}), 0);
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 2);
}

// One table of bad arguments through the error handler's codes (-1: none
// raised) with the answer where there is one.
TEST_F(GameInputClassTest, BadInput) {
    // Each bad constructor argument and bad call is checked through the error code it raises.
    CIBaseClassImpl* input = NewInput();
    CIBaseClassImpl* surface = New(kClassSurface, {});
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(NewError(kClassGameInput, {surface}), 14);
    // Both a surface given as the window and a missing settings file fail the construction with
    // error 14.
    EXPECT_EQ(NewError(kClassGameInput, {window, "no such file.txt"}), 14);

    const struct {
        const char* call;
        int32_t error, expected;
    } cases[] = {
        {"LoadSettings(2.5)", ErrorOf(input, kGameInputLoadSettings, {2.5}), 14},
        {"LoadSettings(missing file)", ErrorOf(input, kGameInputLoadSettings, {"no such file.txt"}), 14},
        {"LoadSettings(7), no package", ErrorOf(input, kGameInputLoadSettings, {7}), 14},
        {"GetPlayerDeviceType(0x80000000)", ErrorOf(input, kGameInputGetPlayerDeviceType, {0x80000000u}), 14},
        {"GetPlayerDeviceType()", ErrorOf(input, kGameInputGetPlayerDeviceType), -1},
    };
    // Only GetPlayerDeviceType with no argument raises nothing.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected) << c.call;
    // The failed loads kept the settings.
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 2);

    // Player 7, player -1 and an action missing from Keys all read 0 even while Control and A are
    // held.
    ASSERT_EQ(Int(input, kGameInputStart, {0}), 1);
    HoldControlA(true);
    EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {"Jump", 0}), 0);
    EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {7, "Fire"}), 0);
    EXPECT_EQ(Int(input, kGameInputGetDeviceValue, {-1, "Fire"}), 0);
    // Setting indexes out of range are held at the ends: -5 gives the first setting and 99 the
    // last.
    EXPECT_EQ(Str(input, kGameInputGetSettingName, {-5}), "Keys");
    EXPECT_EQ(Str(input, kGameInputGetSettingName, {99}), "Stick");
    Call(input, kGameInputStop);

    // A file failing at line 3 keeps the setting read before it.
    const std::string broken = dir.File("broken.txt");
    // "Player 3" follows "Player 1", and reading fails there. Keys has already been read, with its
    // one player, so it stays loaded.
    const std::string text = "Keys\r\n\tPlayer 1\r\n\tPlayer 3\r\n\t\tFire\r\n";
    ASSERT_TRUE(WriteWholeFile(broken, std::vector<uint8_t>(text.begin(), text.end())));
    // The load still reports failure even though one setting was kept.
    EXPECT_EQ(Int(input, kGameInputLoadSettings, {broken.c_str()}), 0);
    EXPECT_EQ(Int(input, kGameInputGetSettingCount), 1);
    EXPECT_EQ(Str(input, kGameInputGetSettingName), "Keys");
    EXPECT_EQ(Int(input, kGameInputStart), 1);
    EXPECT_EQ(Int(input, kGameInputGetPlayerCount), 1);
}

}  // namespace
