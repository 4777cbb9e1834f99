// The settings file: what the reader makes of each kind of line, the files it
// refuses, and the writer's round trip.
#include "fake_input_devices.h"
#include "game_input_test_support.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The manager works over a device table with no devices. Read passes text straight to
// ReadSettingsText and returns its result: 1 when the text was accepted, 0 when it was refused.
class SettingsFile : public ::testing::Test {
protected:
    FakeDeviceTable table{{}};
    CGameInputManager manager{table, nullptr, TestWindow()};

    int Read(const std::string& text) { return ReadSettingsText(manager, text); }
    std::vector<uint32_t> Preferred(int32_t setting = 0) {
        // The preferred-type list always has three entries, so Preferred copies exactly three.
        const uint32_t* p = manager.GetSetting(setting)->GetPreferredTypes();
        return {p[0], p[1], p[2]};
    }
    CInputPlayer* Player(int32_t index, int32_t setting = 0) {
        return manager.GetSetting(setting)->GetPlayer(index);
    }
    // "Name" for a binding, "Name+Extra..." for a chord, of the player's action.
    std::vector<std::string> Bindings(CInputPlayer* player, const char* action, uint32_t type) {
        std::vector<std::string> out;
        // Callers pass only names of actions the text created, because FindAction's result is used
        // without a check.
        for (const CInputBinding* b : player->FindAction(action)->GetBindings(type)) {
            std::string s = b->control.name.c_str();
            // Chord extras are joined with "+", so a three-control chord comes back as one string,
            // "A+B+C".
            for (const auto& e : b->extras) s += std::string("+") + e.name.c_str();
            out.push_back(s);
        }
        return out;
    }
};

using Types = std::vector<uint32_t>;
const uint32_t M = kGameDeviceMouse, J = kGameDeviceJoystick, K = kGameDeviceKeyboard;

// Slots that no recognised word fills keep the order Joystick, Keyboard, Mouse. For example,
// "Speech;Mouse" skips Speech and writes Mouse into the first slot, giving Mouse, Keyboard, Mouse.
// Unknown words like Gamepad change nothing, and only the first three recognised words count.
TEST_F(SettingsFile, PreferredDevices) {
    const struct {
        const char* line;
        Types expected;
    } cases[] = {
        {"", {J, K, M}},  // a lone setting line
        {"\tPreferredDevices=Mouse", {M, K, M}},
        {"\tPreferredDevices=Keyboard;Mouse;Joystick", {K, M, J}},
        {"\tpreferreddevices  \t= mouse keyboard", {M, K, M}},
        {"\tPreferredDevices=Speech;Mouse", {M, K, M}},
        {"\tPreferredDevices=Gamepad;Pen", {J, K, M}},
        // Words by their leading characters; the separator after one goes too.
        {"\tPreferredDevices=MouseKeyboard", {M, K, M}},
        {"\tPreferredDevices=Mousex Keyboard", {M, K, M}},
        {"\tPreferredDevices=Mouse;Mouse;Keyboard;Joystick;Joystick;Keyboard", {M, M, K}},
    };
    for (const auto& c : cases) {
        // Each Read replaces the settings read before it, which is why the setting count stays at
        // 1 across the cases.
        ASSERT_EQ(Read(std::string("Default\r\n") + c.line + "\r\n"), 1) << c.line;
        ASSERT_EQ(manager.GetSettingCount(), 1);
        EXPECT_EQ(Preferred(), c.expected) << c.line;
        EXPECT_EQ(manager.GetSetting(0)->GetPlayerCount(), 0);
        EXPECT_STREQ(manager.GetSetting(0)->GetName().c_str(), "Default");
    }
}

// In this text the action name loses its surrounding spaces and tabs, and "joystickS" is matched
// by its leading characters. Runs of spaces, tabs and "+" act as one separator, so the joystick
// line becomes three controls. Text between SPEECH_BEGIN[ and ] stays whole, including "+" and
// tabs. An unclosed bracket runs to the end of the line.
TEST_F(SettingsFile, TheExampleWithDeviceWordsAndSpeech) {
    ASSERT_EQ(Read("Default\r\n\tPreferredDevices=Joystick;Keyboard;Mouse\r\n\tPlayer 1\r\n"
                   "\t\t  Fire \t\r\n"
                   "\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
                   "\t\t\tjoystickS\r\n\t\t\t\tJOY_BUTTON1 \t JOY_BUTTON2++JOY_POV1\r\n"
                   "\t\t\tSpeech\r\n\t\t\t\tSPEECH_BEGIN[fire away]SPEECH_END\r\n"
                   "\t\t\tMouse\r\n\t\t\t\tmouse_button1+SPEECH_BEGIN[a + b\tc]SPEECH_END+MOUSE_LEFT\r\n"
                   "\t\t\t\tSPEECH_BEGIN[no end + here\r\n"),
              1);
    CInputPlayer* p = Player(0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetActionCount(), 1);
    EXPECT_STREQ(p->GetAction(0)->GetName().c_str(), "Fire");
    EXPECT_EQ(Bindings(p, "Fire", K), std::vector<std::string>{"KEY_VK_CONTROL+KEY_VK_A"});
    EXPECT_EQ(Bindings(p, "Fire", J), std::vector<std::string>{"JOY_BUTTON1+JOY_BUTTON2+JOY_POV1"});
    EXPECT_EQ(Bindings(p, "Fire", M), (std::vector<std::string>{
                                          "mouse_button1+SPEECH_BEGIN[a + b\tc]SPEECH_END+MOUSE_LEFT",
                                          "SPEECH_BEGIN[no end + here"}));
    // A control's row comes from a lookup that ignores case: "mouse_button1" gets MOUSE_BUTTON1's
    // row, but its name stays as it was written. A speech element has no row (-1) and control id
    // 0.
    const CInputBinding* chord = p->GetBindings(K)[0].get();
    EXPECT_EQ(chord->control.row, FindControlRow("KEY_VK_CONTROL"));
    EXPECT_EQ(chord->control.controlId, 6u);
    EXPECT_EQ(chord->extras[0].row, FindControlRow("KEY_VK_A"));
    EXPECT_STREQ(chord->actionName.c_str(), "Fire");
    const CInputBinding* mouse = p->GetBindings(M)[0].get();
    EXPECT_EQ(mouse->control.row, FindControlRow("MOUSE_BUTTON1"));
    EXPECT_EQ(mouse->extras[0].row, -1);
    EXPECT_EQ(mouse->extras[0].controlId, 0u);
    // An extra's device type follows its own control name. MOUSE_LEFT is a mouse control even
    // inside a chord.
    EXPECT_EQ(mouse->extras[1].deviceType, M);
}

// Lines that begin with five or more tabs, and lines that contain only separators, are passed over
// without refusing the file. Empty lines may also appear between levels.
TEST_F(SettingsFile, LinesTheReaderSkips) {
    std::string longName(600, 'x');
    ASSERT_EQ(Read("\r\n"
                   "First\n"                          // LF alone
                   "\n\r\n"                           // empty lines
                   "\tPlayer 1\r\n"
                   "\t\t\t\t\tPlayer 9\r\n"           // five tabs: ignored
                   "\t\t\t\t\t\tanything\r\n"
                   "\t\tFire\r\n"
                   "\r\n"                             // an empty line between levels
                   "\t\t\tKeyboard\r\n"
                   "\t\t\t\t+ ++\t+\r\n"              // only separators: no binding
                   "\t\t\t\tKEY_VK_" + longName + "\r\n"
                   "Second" + longName + "\r\n"),
              1);
    ASSERT_EQ(manager.GetSettingCount(), 2);
    EXPECT_STREQ(manager.GetSetting(0)->GetName().c_str(), "First");
    EXPECT_EQ(manager.GetSetting(0)->GetPlayerCount(), 1);
    // The long lines keep their first 511 bytes and lose the rest, which
    // starts no line of its own.
    const auto& bindings = Player(0)->GetBindings(K);
    ASSERT_EQ(bindings.size(), 1u);
    // The binding line is four tabs plus "KEY_VK_" plus 600 characters, 611 bytes in all. The
    // reader keeps 511 bytes, and after the four tabs go, 507 remain for the name.
    EXPECT_EQ(bindings[0]->control.name.GetLength(), 511 - 4);
    // "Second" plus 600 characters is 606 bytes, cut to 511. Because the cut-off tail does not
    // start a line of its own, no third setting appears.
    EXPECT_EQ(manager.GetSetting(1)->GetName().GetLength(), 511);
}

TEST_F(SettingsFile, LfOnlyReadsLikeCrLf) {
    const std::string crlf =
        "Default\r\n\tPreferredDevices=Mouse\r\n\tPlayer 1\r\n\t\tFire\r\n\t\t\tMouse\r\n\t\t\t\tMOUSE_BUTTON1\r\n"
        "\tPlayer 2\r\n\t\tJump\r\n";
    std::string lf;
    // Every '\r' is removed, so each line ends with '\n' alone.
    for (char c : crlf)
        if (c != '\r') lf += c;
    ASSERT_EQ(Read(crlf), 1);
    const std::string fromCrlf = WrittenSettings(manager);
    ASSERT_EQ(Read(lf), 1);
    EXPECT_EQ(WrittenSettings(manager), fromCrlf);
    // The writer ends lines with CRLF whatever line endings it read.
    EXPECT_NE(fromCrlf.find("MOUSE_BUTTON1\r\n"), std::string::npos);
}

// "Player N" matches without regard to case and allows whitespace around N. N must be one more
// than the current player count, which adds a player, or an existing number, which replaces that
// player. Zero, a gap, a missing number or trailing characters refuse the file.
TEST_F(SettingsFile, PlayerNumbers) {
    const struct {
        const char* lines;
        int result;
        int32_t players;
    } cases[] = {
        {"\tPlayer 1\r\n\tPlayer 2\r\n", 1, 2},
        {"\tplayer  1 \r\n\tPLAYER\t2\r\n", 1, 2},
        {"\tPlayer 1\r\n\tPlayer 1\r\n", 1, 1},  // replaced
        {"\tPlayer 3\r\n", 0, 0},               // a gap
        {"\tPlayer 1\r\n\tPlayer 3\r\n", 0, 1},
        {"\tPlayer 0\r\n", 0, 0},
        {"\tPlayer\r\n", 0, 0},
        {"\tPlayer x\r\n", 0, 0},
        {"\tPlayer 1x\r\n", 0, 0},
        {"\tPlayer 4294967297\r\n", 0, 0},       // past 32 bits
        {"\tPlayer 99999999999999999999999\r\n", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(std::string("S\r\n") + c.lines), c.result) << c.lines;
        ASSERT_EQ(manager.GetSettingCount(), 1) << c.lines;
        EXPECT_EQ(manager.GetSetting(0)->GetPlayerCount(), c.players) << c.lines;
    }
}

// When the same player number appears again, the new player starts empty and does not merge with
// the one it replaces.
TEST_F(SettingsFile, ReplacingAPlayerEmptiesIt) {
    ASSERT_EQ(Read("S\r\n\tPlayer 1\r\n\t\tFire\r\n\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_A\r\n\tPlayer 1\r\n"), 1);
    EXPECT_EQ(Player(0)->GetActionCount(), 0);
    EXPECT_TRUE(Player(0)->GetBindings(K).empty());
}

// A refused file returns 0, yet every setting begun before the bad line stays. In "A, B, Player
// 2", B is counted even though its Player 2 leaves a gap.
TEST_F(SettingsFile, RefusedFilesKeepWhatWasRead) {
    const struct {
        const char* text;
        int32_t settings;
    } cases[] = {
        {"A\r\n\tPlayer 1\r\nB\r\n\tSpeech\r\n", 2},     // unknown level-1 word after a complete setting
        {"A\r\n\t\r\n", 1},                               // a level-1 line of nothing
        {"\tPlayer 1\r\n", 0},                            // level 1 before any setting
        {"A\r\n\t\tFire\r\n", 1},                         // an action before any player
        {"A\r\n\tPlayer 1\r\n\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_A\r\n", 1},  // a binding before any action
        {"A\r\n\tPlayer 1\r\n\t\tFire\r\n\tPlayer 2\r\n\t\t\t\tKEY_VK_A\r\n", 1},
        {"A\r\nB\r\n\tPlayer 2\r\n", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), 0) << c.text;
        EXPECT_EQ(manager.GetSettingCount(), c.settings) << c.text;
    }
}

// Reading first clears the manager. A started manager stops and closes its devices, so the
// keyboard's open count drops from 1 to 0 before "New" replaces "Old".
TEST_F(SettingsFile, ReadingStartsWithClear) {
    FakeDeviceTable keyboard({kInputTypeKeyboard});
    CGameInputManager started(keyboard, nullptr, TestWindow());
    ASSERT_EQ(ReadSettingsText(started, "Old\r\n\tPlayer 1\r\n"), 1);
    ASSERT_EQ(started.Start(0), 1);
    ASSERT_EQ(keyboard.OpenCount(), 1);
    ASSERT_EQ(ReadSettingsText(started, "New\r\n"), 1);
    EXPECT_FALSE(started.IsStarted());
    EXPECT_EQ(keyboard.OpenCount(), 0);
    ASSERT_EQ(started.GetSettingCount(), 1);
    EXPECT_STREQ(started.GetSetting(0)->GetName().c_str(), "New");
}

// A stream whose reads fail after its first bytes.
class FailingStream : public CMemoryStream {
public:
    uint32_t ReadCounted(void* buffer, int32_t count, int32_t* bytesRead) override {
        // The first read hands back at most 12 bytes; every later read fails with zero bytes. Of
        // the text, 12 bytes are "First\r\n" (7) plus "Secon" (5).
        if (m_reads++ == 0) return CMemoryStream::ReadCounted(buffer, count < 12 ? count : 12, bytesRead);
        *bytesRead = 0;
        return kIoReadFailed;
    }

private:
    int m_reads = 0;
};

TEST_F(SettingsFile, AFailedReadFailsTheLoad) {
    const std::string text = "First\r\nSecond\r\nThird\r\n";
    FailingStream stream;
    stream.Attach(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(manager.ReadInputSettings(&stream), 0);
    // The partial "Secon" becomes a second setting, and the failed read still makes the load
    // return 0.
    EXPECT_EQ(manager.GetSettingCount(), 2);  // "First", and the second as far as it came
}

// A file of every kind of line, in the writer's own form.
const char kCanonical[] =
    "Default\r\n"
    "\tPreferredDevices=Keyboard;Mouse;Joystick\r\n"
    "\tPlayer 1\r\n"
    "\t\tFire\r\n"
    "\t\t\tMouse\r\n"
    "\t\t\t\tMOUSE_BUTTON1\r\n"
    "\t\t\tJoystick\r\n"
    "\t\t\t\tJOY_BUTTON1+KEY_VK_SHIFT\r\n"
    "\t\t\t\tjoy_pov1\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
    "\t\t\t\tSPEECH_BEGIN[fire now]SPEECH_END\r\n"
    "\t\t\t\tKEY_VK_NOT_A_KEY+MOUSE_NOTHING\r\n"
    "\t\tFire\r\n"
    "\t\t\tMouse\r\n"
    "\t\t\tJoystick\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\r\n"
    "\t\t\tMouse\r\n"
    "\t\t\tJoystick\r\n"
    "\t\t\tKeyboard\r\n"
    "\tPlayer 2\r\n"
    "Empty\r\n"
    "\tPreferredDevices=Joystick;Keyboard;Mouse\r\n";

// The canonical text also covers these cases: names the writer cannot resolve, kept as written; an
// action with an empty name; and a player with no actions.
TEST_F(SettingsFile, WritingReadsBackToTheSameBytes) {
    ASSERT_EQ(Read(kCanonical), 1);
    EXPECT_EQ(WrittenSettings(manager), kCanonical);
    // A file in a looser form writes in the canonical form.
    ASSERT_EQ(Read("Default\n\tpreferreddevices keyboard mouse joystick\n\tPlayer 1\n\t\t Fire \n\t\t\tmouse\n"
                   "\t\t\t\tMOUSE_BUTTON1\n\t\t\tJOYSTICK\n\t\t\t\tJOY_BUTTON1 KEY_VK_SHIFT\n\t\t\t\tjoy_pov1\n"
                   "\t\t\tkeyboard\n\t\t\t\t KEY_VK_CONTROL + KEY_VK_A\n"
                   "\t\t\t\tSPEECH_BEGIN[fire now]SPEECH_END\n\t\t\t\tKEY_VK_NOT_A_KEY++MOUSE_NOTHING\n"
                   "\t\tFire\n\t\t\n\tPlayer 2\nEmpty\n"),
              1);
    EXPECT_EQ(WrittenSettings(manager), kCanonical);
}

TEST_F(SettingsFile, TheNamedFileAndItsWriter) {
    const std::string name = ::testing::TempDir() + "input_settings_test.txt";
    ASSERT_EQ(Read(kCanonical), 1);
    ASSERT_EQ(manager.WriteInputSettingsFile(name.c_str()), 1);
    manager.Clear();
    ASSERT_EQ(manager.ReadInputSettingsFile(name.c_str()), 1);
    EXPECT_EQ(WrittenSettings(manager), kCanonical);
    // A resource name that no package element has opens the disk file.
    CProgramContainer package(nullptr);
    manager.Clear();
    // The package has no element of this name, so the reader falls back to the file on disk. Once
    // that file is removed, both the resource read and the file read return 0.
    ASSERT_EQ(manager.ReadInputSettingsResource(&package, name.c_str(), kBankBinary), 1);
    EXPECT_EQ(WrittenSettings(manager), kCanonical);
    std::remove(name.c_str());
    EXPECT_EQ(manager.ReadInputSettingsResource(&package, name.c_str(), kBankBinary), 0);
    EXPECT_EQ(manager.ReadInputSettingsFile(name.c_str()), 0);
    EXPECT_EQ(manager.ReadInputSettingsFile(nullptr), 0);
}

}  // namespace
