// The game input setup dialog under Wine, driven from a second thread by its
// windows' captions, posted commands and injected keys and clicks, while the
// test's thread runs it as a modal dialog on a manager of its own.
#include "input/win32/game_setup_dialog.h"
#include "input/win32/game_setup_ids.h"
#include "tests/input/fake_input_devices.h"
#include "tests/input/game_input_test_support.h"
#include "tests/input/win32/input_wine_support.h"
#include "tests/input/win32/setup_dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// This is the scratch key under HKEY_CURRENT_USER where the dialog's placement is kept. SetUp
// creates it and TearDown removes it.
const char kScratchKey[] = "Software\\TarnwheelTests\\SetupDialog";

// "Keys": two players, the first jumps with Space; "Stick": one player,
// Shoot on joystick button 1 with Shift.
const char kDialogSettings[] =
    "Keys\r\n"
    "\tPreferredDevices=Keyboard\r\n"
    "\tPlayer 1\r\n"
    "\t\tJump\r\n"
    "\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_SPACE\r\n"
    "\tPlayer 2\r\n"
    "Stick\r\n"
    "\tPreferredDevices=Joystick;Keyboard\r\n"
    "\tPlayer 1\r\n"
    "\t\tShoot\r\n"
    "\t\t\tJoystick\r\n"
    "\t\t\t\tJOY_BUTTON1+KEY_VK_SHIFT\r\n";

class GameSetupDialogTest : public ::testing::Test {
protected:
    FakeDeviceTable table{{}};
    // The manager has no instance handle and sits over an empty fake table. The table is declared
    // first, so it outlives the manager.
    CGameInputManager manager{table, nullptr, TestWindow()};
    HKEY root = nullptr;

    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                                  nullptr),
                  ERROR_SUCCESS);
        // The dialog stores its placement under this root, in a CGameSetupDlg subkey that the
        // resize test reads back.
        CGameSetupDlg::SetPlacementRoot(root);
    }
    void TearDown() override {
        // The CGameSetupDlg subkey is deleted before its parent, because RegDeleteKeyA does not
        // delete a key that still has subkeys.
        CGameSetupDlg::SetPlacementRoot(nullptr);
        RegDeleteKeyA(root, "CGameSetupDlg");
        RegCloseKey(root);
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
    }

    // Runs the dialog here while `drive` works it from another thread; the
    // driver ends the dialog with OK or Cancel.
    INT_PTR Run(const char* first, const std::function<void(SetupDialogDriver&, HWND)>& drive) {
        // The driver thread is given the test thread's id, because the dialog is created on this
        // thread.
        const DWORD thread = GetCurrentThreadId();
        // DoModal blocks this thread until the dialog ends, so all the driving happens on a second
        // thread.
        std::thread driver([&] {
            SetupDialogDriver d(thread);
            HWND dialog = d.Wait("Game Input Setup");
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            SetForegroundWindow(dialog);
            drive(d, dialog);
            // If the driver did not close the dialog, Cancel closes it so that DoModal returns and
            // join can finish.
            if (IsWindow(dialog)) {
                ADD_FAILURE() << "the driver left the dialog open";
                SetupDialogDriver::Command(dialog, IDCANCEL);
            }
        });
        CGameSetupDlg dialog(manager, nullptr, first);
        const INT_PTR result = dialog.DoModal();
        // DoModal has returned only after the dialog is gone, so joining here waits just for the
        // driver's last checks.
        driver.join();
        return result;
    }
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int ComboCount(HWND dialog) { return static_cast<int>(SendMessageA(Item(dialog, IDC_SETTING_COMBO), CB_GETCOUNT, 0, 0)); }
std::string ComboText(HWND dialog) { return SetupDialogDriver::Text(Item(dialog, IDC_SETTING_COMBO)); }

// Each row of the preferred-device list box is read into a 64-byte buffer.
std::vector<std::string> Preferred(HWND dialog) {
    HWND list = Item(dialog, IDC_PREFERRED_LIST);
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

void Select(HWND tree, HTREEITEM item) { TreeView_SelectItem(tree, item); }

// A value dialog's key: pressed and released once the dialog is gone.
bool PressInto(SetupDialogDriver& d, HWND keyboardDialog, WORD key) {
    // Wine brings its key state in line with the X server's when a window
    // takes the focus; a key sent before that settles can be undone by it.
    SetForegroundWindow(keyboardDialog);
    // The key is sent only after the dialog is in front, waiting up to 100 times 10 ms, then after
    // another 100 ms for Wine to settle.
    for (int k = 0; k < 100 && GetForegroundWindow() != keyboardDialog; ++k) Sleep(10);
    Sleep(100);
    DWORD_PTR answer = 0;
    // SendMessageTimeoutA with WM_NULL returns once the dialog's thread has handled its queue, or
    // after at most 2 seconds.
    SendMessageTimeoutA(keyboardDialog, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer);
    // The key goes down, the dialog closes on it, and the key is released only after the dialog is
    // gone.
    SendKey(key, true);
    const bool gone = SetupDialogDriver::WaitGone(keyboardDialog);
    SendKey(key, false);
    // The next key is read against the key state: wait until this one is up
    // there too (Wine carries the release through its server).
    for (int k = 0; k < 200 && (GetAsyncKeyState(key) & 0x8000) != 0; ++k) Sleep(10);
    (void)d;
    return gone;
}

// Adds a keyboard entry under the selected [Keyboard] item by a key press.
void AddKey(SetupDialogDriver& d, HWND dialog, WORD key) {
    // The caller must already have selected a [Keyboard] item so that the new entry is enabled.
    SetupDialogDriver::Command(dialog, IDC_NEW_ENTRY);
    HWND keys = d.Wait("Keyboard Value");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(PressInto(d, keys, key)) << key;
}

// Every kind of edit is made in the dialog, and then Cancel must leave the written settings
// exactly as they were before the dialog opened.
TEST_F(GameSetupDialogTest, EditsOfEveryKindThenCancelRestoresTheStart) {
    ASSERT_EQ(ReadSettingsText(manager, kDialogSettings), 1);
    // This is the written form of the settings before the dialog opens, for comparison after
    // Cancel.
    const std::string start = WrittenSettings(manager);
    // No temporary folder is needed for Cancel to put the settings back.
    char savedTmp[MAX_PATH] = "", savedTemp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", savedTemp, MAX_PATH);
    // TMP and TEMP are pointed at a folder that does not exist. Both are saved first and restored
    // once the dialog returns.
    SetEnvironmentVariableA("TMP", "Z:\\no\\such\\folder");
    SetEnvironmentVariableA("TEMP", "Z:\\no\\such\\folder");
    // The setting stays on for this run only and is switched off once the dialog returns. The left
    // and right Shift entries below are added while it is on.
    RightShiftAsExtended() = true;

    const INT_PTR result = Run("Stick", [&](SetupDialogDriver& d, HWND dialog) {
        HWND tree = Item(dialog, IDC_SETTING_TREE);
        // Both settings are in the combo box and "Stick" is shown, with its single player at the
        // top of the tree.
        EXPECT_EQ(ComboCount(dialog), 2);
        EXPECT_EQ(ComboText(dialog), "Stick");
        EXPECT_EQ(SetupDialogDriver::Texts(tree, nullptr), (std::vector<std::string>{"Player 1"}));

        // "New Command..." with any selection, "New input entry..." with a device, value or condition.
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_NEW_COMMAND)));
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_NEW_ENTRY)));
        HTREEITEM player = SetupDialogDriver::Children(tree, nullptr).at(0);
        Select(tree, player);
        EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_NEW_COMMAND)));
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_NEW_ENTRY)));
        HTREEITEM shoot = SetupDialogDriver::Child(tree, player, "Shoot");
        ASSERT_NE(shoot, nullptr);
        // Each command lists all three device groups, even when a group has no entries.
        EXPECT_EQ(SetupDialogDriver::Texts(tree, shoot),
                  (std::vector<std::string>{"[Joystick]", "[Keyboard]", "[Mouse]"}));
        // JOY_BUTTON1 is the joystick value, and its Shift condition is the value's child.
        HTREEITEM button = SetupDialogDriver::Child(tree, SetupDialogDriver::Child(tree, shoot, "[Joystick]"), "JOY_BUTTON1");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, button), (std::vector<std::string>{"KEY_VK_SHIFT"}));
        Select(tree, button);
        EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_NEW_ENTRY)));

        // Add a setting, then rename it.
        SetupDialogDriver::Command(dialog, IDC_ADD_SETTING);
        HWND ask = d.Wait("Game type name");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(SetupDialogDriver::Text(GetDlgItem(ask, IDC_TEXT_LABEL)), "Game type name");
        EXPECT_TRUE(SetupDialogDriver::Answer(ask, "Race"));
        // The new setting becomes the third one and is selected, with an empty tree.
        EXPECT_EQ(ComboCount(dialog), 3);
        EXPECT_EQ(ComboText(dialog), "Race");
        EXPECT_TRUE(SetupDialogDriver::Texts(tree, nullptr).empty());
        SetupDialogDriver::Command(dialog, IDC_RENAME_SETTING);
        // The rename dialog's caption is the setting's current name.
        ask = d.Wait("Race");
        ASSERT_NE(ask, nullptr);
        EXPECT_TRUE(SetupDialogDriver::Answer(ask, "Rally"));
        EXPECT_EQ(ComboText(dialog), "Rally");
        // The setting added above sits at index 2 in the manager.
        EXPECT_EQ(manager.GetSetting(2)->GetName().c_str(), std::string("Rally"));

        // Two players, a command for the first.
        SetupDialogDriver::Command(dialog, IDC_NEW_PLAYER);
        // The button and the menu command each add one player. The short sleep lets the dialog
        // handle both posted commands before the tree is read.
        SetupDialogDriver::Command(dialog, IDM_NEW_PLAYER);
        Sleep(100);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, nullptr), (std::vector<std::string>{"Player 1", "Player 2"}));
        player = SetupDialogDriver::Children(tree, nullptr).at(0);
        Select(tree, player);
        SetupDialogDriver::Command(dialog, IDC_NEW_COMMAND);
        ask = d.Wait("New Command");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(SetupDialogDriver::Text(GetDlgItem(ask, IDC_TEXT_LABEL)), "Command string");
        EXPECT_TRUE(SetupDialogDriver::Answer(ask, "Jump"));
        HTREEITEM jump = SetupDialogDriver::Child(tree, player, "Jump");
        ASSERT_NE(jump, nullptr);
        HTREEITEM joystick = SetupDialogDriver::Child(tree, jump, "[Joystick]");
        HTREEITEM keyboard = SetupDialogDriver::Child(tree, jump, "[Keyboard]");
        HTREEITEM mouse = SetupDialogDriver::Child(tree, jump, "[Mouse]");
        ASSERT_TRUE(joystick && keyboard && mouse);

        // A joystick entry from its list (the fifth row), a mouse entry (the first).
        Select(tree, joystick);
        SetupDialogDriver::Command(dialog, IDC_NEW_ENTRY);
        HWND list = d.Wait("Joystick Value");
        ASSERT_NE(list, nullptr);
        // The joystick list has 150 rows, and the fifth row is chosen, so the entry is
        // ControlNameTable[4].
        EXPECT_EQ(SendMessageA(GetDlgItem(list, IDC_JOYSTICK_COMBO), CB_GETCOUNT, 0, 0), 150);
        SendMessageA(GetDlgItem(list, IDC_JOYSTICK_COMBO), CB_SETCURSEL, 4, 0);
        SetupDialogDriver::Command(list, IDOK);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(list));
        EXPECT_EQ(SetupDialogDriver::Texts(tree, joystick), (std::vector<std::string>{ControlNameTable[4].name}));
        Select(tree, mouse);
        SetupDialogDriver::Command(dialog, IDC_NEW_ENTRY);
        list = d.Wait("Mouse Value");
        ASSERT_NE(list, nullptr);
        // The mouse list has 10 rows. OK with the default row adds ControlNameTable[150], the
        // entry right after the 150 joystick rows.
        EXPECT_EQ(SendMessageA(GetDlgItem(list, IDC_MOUSE_COMBO), CB_GETCOUNT, 0, 0), 10);
        SetupDialogDriver::Command(list, IDOK);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(list));
        EXPECT_EQ(SetupDialogDriver::Texts(tree, mouse), (std::vector<std::string>{ControlNameTable[150].name}));

        // Keyboard entries by a captured key; Shift as left (160) and right (161).
        Select(tree, keyboard);
        AddKey(d, dialog, 'A');
        // Left and right Shift are kept as separate keys, so they add two entries.
        AddKey(d, dialog, VK_LSHIFT);
        AddKey(d, dialog, VK_RSHIFT);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, keyboard),
                  (std::vector<std::string>{"KEY_VK_A", "KEY_VK_LSHIFT", "KEY_VK_RSHIFT"}));
        // A key without a row: "Unsupported key" with the hand icon, nothing added.
        SetupDialogDriver::Command(dialog, IDC_NEW_ENTRY);
        HWND keys = d.Wait("Keyboard Value");
        ASSERT_NE(keys, nullptr);
        SetForegroundWindow(keys);
        SendKey(VK_OEM_1, true);
        HWND box = d.Wait("Error");
        SendKey(VK_OEM_1, false);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(FindWindowExA(box, nullptr, "Static", "Unsupported key"), nullptr);
        HWND icon = GetDlgItem(box, 0x0440);  // the message box's icon control
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), LoadIconA(nullptr, IDI_HAND));
        SetupDialogDriver::Command(box, IDOK);
        // Dismissing the error also closes the key dialog, and no entry is added.
        EXPECT_TRUE(SetupDialogDriver::WaitGone(keys));
        EXPECT_EQ(SetupDialogDriver::Texts(tree, keyboard).size(), 3u);

        // Conditions on the joystick entry: a key and a mouse control.
        HTREEITEM value = SetupDialogDriver::Children(tree, joystick).at(0);
        Select(tree, value);
        SetupDialogDriver::Command(dialog, IDM_NEW_KEYBOARD_CONDITION);
        keys = d.Wait("Keyboard Value");
        ASSERT_NE(keys, nullptr);
        EXPECT_TRUE(PressInto(d, keys, 'B'));
        SetupDialogDriver::Command(dialog, IDM_NEW_MOUSE_CONDITION);
        list = d.Wait("Mouse Value");
        ASSERT_NE(list, nullptr);
        SetupDialogDriver::Command(list, IDOK);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(list));
        EXPECT_EQ(SetupDialogDriver::Texts(tree, value),
                  (std::vector<std::string>{"KEY_VK_B", ControlNameTable[150].name}));

        // The manager has every edit.
        CInputPlayer* edited = manager.GetSetting(2)->GetPlayer(0);
        ASSERT_NE(edited, nullptr);
        CInputAction* action = edited->FindAction("Jump");
        ASSERT_NE(action, nullptr);
        // The joystick binding holds the two conditions as extras. The keyboard has the three keys
        // and the mouse has one entry.
        ASSERT_EQ(action->GetBindings(kGameDeviceJoystick).size(), 1u);
        EXPECT_EQ(action->GetBindings(kGameDeviceJoystick)[0]->extras.size(), 2u);
        EXPECT_EQ(action->GetBindings(kGameDeviceKeyboard).size(), 3u);
        EXPECT_EQ(action->GetBindings(kGameDeviceMouse).size(), 1u);

        // Deleting each kind: condition, value, command, player.
        Select(tree, SetupDialogDriver::Children(tree, value).at(0));
        SetupDialogDriver::Command(dialog, IDM_DELETE_CONDITION);
        Sleep(100);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, value), (std::vector<std::string>{ControlNameTable[150].name}));
        EXPECT_EQ(action->GetBindings(kGameDeviceJoystick)[0]->extras.size(), 1u);
        EXPECT_STREQ(action->GetBindings(kGameDeviceJoystick)[0]->extras[0].name.c_str(), ControlNameTable[150].name);
        // Row 1 under [Keyboard] is KEY_VK_LSHIFT.
        Select(tree, SetupDialogDriver::Children(tree, keyboard).at(1));
        SetupDialogDriver::Command(dialog, IDM_DELETE_VALUE);
        Sleep(100);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, keyboard), (std::vector<std::string>{"KEY_VK_A", "KEY_VK_RSHIFT"}));
        EXPECT_EQ(action->GetBindings(kGameDeviceKeyboard).size(), 2u);
        // The player's keyboard bindings drop to two along with the action's.
        EXPECT_EQ(edited->GetBindings(kGameDeviceKeyboard).size(), 2u);
        Select(tree, jump);
        SetupDialogDriver::Command(dialog, IDM_DELETE_COMMAND);
        Sleep(100);
        EXPECT_TRUE(SetupDialogDriver::Texts(tree, player).empty());
        EXPECT_EQ(edited->FindAction("Jump"), nullptr);
        Select(tree, player);
        SetupDialogDriver::Command(dialog, IDM_DELETE_PLAYER);
        Sleep(100);
        EXPECT_EQ(SetupDialogDriver::Texts(tree, nullptr), (std::vector<std::string>{"Player 1"}));  // renumbered
        EXPECT_EQ(manager.GetSetting(2)->GetPlayerCount(), 1);

        // Delete the setting, the question answered.
        SetupDialogDriver::Command(dialog, IDC_DELETE_SETTING);
        // The question box has the same caption as the dialog, so the dialog is passed as well
        // when waiting for it.
        box = d.Wait("Game Input Setup", dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(FindWindowExA(box, nullptr, "Static", "Are you sure you want to delete these settings ?"), nullptr);
        SetupDialogDriver::Command(box, IDYES);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(box));
        // Deleting the setting leaves the two settings that were read, in both the combo box and
        // the manager.
        EXPECT_EQ(ComboCount(dialog), 2);
        EXPECT_EQ(manager.GetSettingCount(), 2);

        SetupDialogDriver::Command(dialog, IDCANCEL);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
    });
    SetEnvironmentVariableA("TMP", savedTmp);
    SetEnvironmentVariableA("TEMP", savedTemp);
    RightShiftAsExtended() = false;
    EXPECT_EQ(result, IDCANCEL);
    // After Cancel the written settings match the snapshot, even though the temp folder did not
    // exist.
    EXPECT_EQ(WrittenSettings(manager), start);
}

// Reordering the preferred devices moves the selection with the row, and OK keeps the new order in
// the manager.
TEST_F(GameSetupDialogTest, OkKeepsTheEditsAndThePreferredOrderMoves) {
    ASSERT_EQ(ReadSettingsText(manager, kDialogSettings), 1);
    const INT_PTR result = Run("Stick", [&](SetupDialogDriver&, HWND dialog) {
        HWND list = Item(dialog, IDC_PREFERRED_LIST), updown = Item(dialog, IDC_PREFERRED_UPDOWN);
        EXPECT_EQ(Preferred(dialog), (std::vector<std::string>{"Joystick", "Keyboard", "Mouse"}));
        // The up-down control stays disabled until a row is selected.
        EXPECT_FALSE(IsWindowEnabled(updown));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        // Setting the selection by message sends no notification, so the change is passed on to
        // the dialog by hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PREFERRED_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        EXPECT_TRUE(IsWindowEnabled(updown));
        // The lambda sends the up-down change notification with iDelta as given. +1 moves the
        // selected row one place down the list.
        auto delta = [&](int by) {
            NMUPDOWN change = {};
            change.hdr.hwndFrom = updown;
            change.hdr.idFrom = IDC_PREFERRED_UPDOWN;
            change.hdr.code = UDN_DELTAPOS;
            change.iDelta = by;
            SendMessageA(dialog, WM_NOTIFY, IDC_PREFERRED_UPDOWN, reinterpret_cast<LPARAM>(&change));
        };
        delta(-1);  // the first moved up stays
        EXPECT_EQ(Preferred(dialog), (std::vector<std::string>{"Joystick", "Keyboard", "Mouse"}));
        delta(+1);
        EXPECT_EQ(Preferred(dialog), (std::vector<std::string>{"Keyboard", "Joystick", "Mouse"}));
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);  // the selection follows
        delta(+1);
        delta(+1);  // not below the last
        EXPECT_EQ(Preferred(dialog), (std::vector<std::string>{"Keyboard", "Mouse", "Joystick"}));
        // Switching settings refills the list.
        HWND combo = Item(dialog, IDC_SETTING_COMBO);
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SETTING_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        // Setting 0 is "Keys", which lists only Keyboard. Its list shows Keyboard, Keyboard,
        // Mouse.
        EXPECT_EQ(Preferred(dialog), (std::vector<std::string>{"Keyboard", "Keyboard", "Mouse"}));
        SetupDialogDriver::Command(dialog, IDOK);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
    });
    EXPECT_EQ(result, IDOK);
    // Setting 1 is "Stick" and keeps the order moved above, with Joystick now last.
    const uint32_t* types = manager.GetSetting(1)->GetPreferredTypes();
    EXPECT_EQ((std::vector<uint32_t>{types[0], types[1], types[2]}),
              (std::vector<uint32_t>{kGameDeviceKeyboard, kGameDeviceMouse, kGameDeviceJoystick}));
}

TEST_F(GameSetupDialogTest, WithNoSettingsOnlyAddOkAndCancelWork) {
    // No settings are read and no first setting is named, so only Add, OK and Cancel are enabled.
    const INT_PTR result = Run(nullptr, [&](SetupDialogDriver&, HWND dialog) {
        const int off[] = {IDC_SETTING_COMBO, IDC_RENAME_SETTING, IDC_DELETE_SETTING, IDC_SETTING_TREE,
                           IDC_NEW_PLAYER, IDC_NEW_COMMAND, IDC_NEW_ENTRY, IDC_PREFERRED_LIST, IDC_PREFERRED_UPDOWN};
        for (int id : off) EXPECT_FALSE(IsWindowEnabled(Item(dialog, id))) << id;
        for (int id : {IDC_ADD_SETTING, IDOK, IDCANCEL}) EXPECT_TRUE(IsWindowEnabled(Item(dialog, id))) << id;
        SetupDialogDriver::Command(dialog, IDOK);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
    });
    EXPECT_EQ(result, IDOK);
}

// Right clicks open the menu of the item's kind, and of no item below them.
TEST_F(GameSetupDialogTest, RightClicksOpenTheMenuOfEachKind) {
    ASSERT_EQ(ReadSettingsText(manager, kDialogSettings), 1);
    const INT_PTR result = Run("Stick", [&](SetupDialogDriver&, HWND dialog) {
        HWND tree = Item(dialog, IDC_SETTING_TREE);
        HTREEITEM player = SetupDialogDriver::Children(tree, nullptr).at(0);
        HTREEITEM command = SetupDialogDriver::Child(tree, player, "Shoot");
        HTREEITEM device = SetupDialogDriver::Child(tree, command, "[Joystick]");
        HTREEITEM value = SetupDialogDriver::Children(tree, device).at(0);
        HTREEITEM condition = SetupDialogDriver::Children(tree, value).at(0);
        // Each item is expanded so that its children are visible and have a rectangle to click.
        for (HTREEITEM item : {player, command, device, value}) TreeView_Expand(tree, item, TVE_EXPAND);
        struct Case {
            HTREEITEM item;
            UINT firstCommand;
        };
        // Each case pairs an item with the first command of the menu that opens over it. The null
        // case is the empty tree area, whose menu starts with New Player.
        const Case cases[] = {{player, IDM_DELETE_PLAYER}, {command, IDM_DELETE_COMMAND}, {device, IDM_NEW_ENTRY},
                              {value, IDM_DELETE_VALUE},   {condition, IDM_DELETE_CONDITION}, {nullptr, IDM_NEW_PLAYER}};
        for (const Case& c : cases) {
            RECT rect = {};
            POINT at;
            if (c.item != nullptr) {
                // TRUE asks for the rectangle of the item's text only, so the click lands on the
                // item.
                ASSERT_TRUE(TreeView_GetItemRect(tree, c.item, &rect, TRUE));
                at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            } else {
                GetClientRect(tree, &rect);
                // The point 8 pixels above the tree's bottom edge lies below the few items the
                // tree holds.
                at = {rect.right / 2, rect.bottom - 8};
            }
            ClientToScreen(tree, &at);
            SetForegroundWindow(dialog);
            SetCursorPos(at.x, at.y);
            SendMouse(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0);
            SendMouse(MOUSEEVENTF_RIGHTUP, 0, 0, 0);
            HWND menu = SetupDialogDriver::WaitMenu();
            ASSERT_NE(menu, nullptr) << c.firstCommand;
            // MN_GETHMENU gets the menu from the popup window, so the first item's id can be read.
            HMENU shown = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
            EXPECT_EQ(GetMenuItemID(shown, 0), c.firstCommand);
            if (c.item != nullptr) {
                // A right click also selects the item it lands on.
                EXPECT_EQ(TreeView_GetSelection(tree), c.item) << c.firstCommand;
            }
            // Escape closes the menu. The loop waits up to 100 times 20 ms for it to disappear
            // before the next click.
            SendKey(VK_ESCAPE, true);
            SendKey(VK_ESCAPE, false);
            for (int k = 0; k < 100 && IsWindowVisible(menu); ++k) Sleep(20);
        }
        SetupDialogDriver::Command(dialog, IDCANCEL);
        EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Resized, the tree grows and the controls keep their distances; the window
// never gets smaller than its first size; the placement comes back.
TEST_F(GameSetupDialogTest, ResizingAndThePlacement) {
    ASSERT_EQ(ReadSettingsText(manager, kDialogSettings), 1);
    RECT first = {}, resized = {};
    // Maps a control's screen rectangle into the dialog's client coordinates.
    auto inClient = [](HWND dialog, HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    EXPECT_EQ(Run("Keys", [&](SetupDialogDriver&, HWND dialog) {
                  GetWindowRect(dialog, &first);
                  const RECT tree = inClient(dialog, Item(dialog, IDC_SETTING_TREE));
                  const RECT ok = inClient(dialog, Item(dialog, IDOK));
                  const RECT player = inClient(dialog, Item(dialog, IDC_NEW_PLAYER));
                  const RECT combo = inClient(dialog, Item(dialog, IDC_SETTING_COMBO));
                  // The dialog is grown by 100 pixels across and 80 down. The tree grows by the
                  // same amounts, OK moves by both, New Player moves right only and the combo box
                  // stays put.
                  SetWindowPos(dialog, nullptr, 0, 0, first.right - first.left + 100, first.bottom - first.top + 80,
                               SWP_NOMOVE | SWP_NOZORDER);
                  Sleep(100);
                  const RECT tree2 = inClient(dialog, Item(dialog, IDC_SETTING_TREE));
                  EXPECT_EQ(tree2.right - tree2.left, tree.right - tree.left + 100);
                  EXPECT_EQ(tree2.bottom - tree2.top, tree.bottom - tree.top + 80);
                  const RECT ok2 = inClient(dialog, Item(dialog, IDOK));
                  EXPECT_EQ(ok2.left - ok.left, 100);
                  EXPECT_EQ(ok2.top - ok.top, 80);
                  const RECT player2 = inClient(dialog, Item(dialog, IDC_NEW_PLAYER));
                  EXPECT_EQ(player2.left - player.left, 100);
                  EXPECT_EQ(player2.top, player.top);
                  const RECT combo2 = inClient(dialog, Item(dialog, IDC_SETTING_COMBO));
                  EXPECT_EQ(combo2.left, combo.left);
                  EXPECT_EQ(combo2.top, combo.top);
                  // Dragged smaller than the first size, the edge is held.
                  RECT sizing = {first.left, first.top, first.left + 50, first.top + 40};
                  SendMessageA(dialog, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&sizing));
                  EXPECT_EQ(sizing.right - sizing.left, first.right - first.left);
                  EXPECT_EQ(sizing.bottom - sizing.top, first.bottom - first.top);
                  sizing = {first.right - 50, first.bottom - 40, first.right, first.bottom};
                  SendMessageA(dialog, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&sizing));
                  EXPECT_EQ(sizing.left, first.left);
                  EXPECT_EQ(sizing.top, first.top);
                  // This is the size the dialog has when OK closes it, the one expected in the
                  // saved placement.
                  GetWindowRect(dialog, &resized);
                  SetupDialogDriver::Command(dialog, IDOK);
                  EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
              }),
              IDOK);
    DWORD width = 0, size = sizeof width;
    HKEY saved = nullptr;
    ASSERT_EQ(RegOpenKeyExA(root, "CGameSetupDlg", 0, KEY_READ, &saved), ERROR_SUCCESS);
    // The saved Width is a DWORD under the CGameSetupDlg subkey of the scratch root.
    EXPECT_EQ(RegQueryValueExA(saved, "Width", nullptr, nullptr, reinterpret_cast<BYTE*>(&width), &size), ERROR_SUCCESS);
    RegCloseKey(saved);
    EXPECT_EQ(static_cast<LONG>(width), resized.right - resized.left);
    RECT reopened = {};
    // Reopening the dialog restores the saved width and height.
    EXPECT_EQ(Run("Keys", [&](SetupDialogDriver&, HWND dialog) {
                  GetWindowRect(dialog, &reopened);
                  SetupDialogDriver::Command(dialog, IDCANCEL);
                  EXPECT_TRUE(SetupDialogDriver::WaitGone(dialog));
              }),
              IDCANCEL);
    EXPECT_EQ(reopened.right - reopened.left, resized.right - resized.left);
    EXPECT_EQ(reopened.bottom - reopened.top, resized.bottom - resized.top);
}

}  // namespace
