#pragma once
// CGameSetupDlg: the modal dialog in which a player edits a manager's game
// input settings: the settings (game types), their players, each player's
// commands, the controls bound to each command per device type with their
// additional conditions, and each setting's preferred device order.
//
// Edits are made on the manager as they happen. The settings as the dialog
// found them are kept as the settings writer's text in memory, and Cancel
// reads them back from it: nothing depends on a temporary file.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/game_input_manager.h"
#include "runtime/win32/window_placement_store.h"

class CGameSetupDlg {
public:
    // The setting of that exact name is selected first (else the first one).
    CGameSetupDlg(CGameInputManager& manager, HWND parent, const char* settingName);

    // IDOK (1) or IDCANCEL (2); 0 when the dialog could not be shown or the
    // settings could not be kept for Cancel.
    INT_PTR DoModal();

    // Where the dialog's placement is remembered (the key "CGameSetupDlg"
    // below it); null: nowhere.
    static void SetPlacementRoot(HKEY root);

private:
    // What a tree item stands for: its kind, and the player, action and
    // binding it belongs to (a condition is found by its place under its
    // binding's item).
    enum ItemKind : uint32_t {
        kItemPlayer = 1,
        kItemCommand = 2,
        kItemJoystickNode = 3,
        kItemKeyboardNode = 4,
        kItemMouseNode = 5,
        kItemJoystickValue = 7,
        kItemKeyboardValue = 8,
        kItemMouseValue = 9,
        kItemCondition = 11,
    };
    struct ItemRecord {
        uint32_t kind;
        CInputPlayer* player;
        CInputAction* action;
        CInputBinding* binding;
    };
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void Initialise();
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR* header);
    void Finish(INT_PTR result);

    // Settings.
    CInputSetting* Selected() const;
    void FillSettings(int32_t select);
    void SelectSetting(int32_t index);
    void EnableEditing(bool on);
    void AddSetting();
    void RenameSetting();
    void DeleteSetting();

    // The tree (game_setup_tree.cpp).
    void FillTree();
    HTREEITEM InsertItem(HTREEITEM parent, const char* text, uint32_t kind, CInputPlayer* player,
                         CInputAction* action, CInputBinding* binding);
    void InsertPlayer(CInputPlayer* player, int32_t number);
    HTREEITEM InsertCommand(HTREEITEM playerItem, CInputPlayer* player, CInputAction* action);
    void InsertBinding(HTREEITEM deviceItem, CInputBinding* binding);
    ItemRecord* Record(HTREEITEM item) const;
    HTREEITEM SelectedItem() const;
    void RenumberPlayers();
    void UpdateButtons();
    void ShowContextMenu();
    void NewPlayer();
    void DeletePlayer();
    void NewCommand();
    void DeleteCommand();
    void NewEntry();
    void DeleteValue();
    void NewCondition(uint32_t deviceType);
    void DeleteCondition();

    // The preferred device order.
    void FillPreferred(int32_t select);
    void OnPreferredSelection();
    void MovePreferred(int delta);

    // Resizing: the template layout, then WM_SIZE and WM_SIZING.
    void NoteLayout();
    void Layout();
    void HoldMinimumSize(WPARAM edge, RECT* rect) const;

    std::string LoadText(UINT id) const;

    CGameInputManager& m_manager;
    HWND m_parent;
    HWND m_dialog = nullptr;
    std::string m_backup;  // the settings writer's text when the dialog opened
    std::string m_firstSetting;
    HWND m_combo = nullptr, m_tree = nullptr, m_preferred = nullptr, m_updown = nullptr;
    CWindowPlacementStore m_placement;

    struct ControlLayout {
        HWND control;
        RECT rect;  // in the client area as laid out in the template
    };
    RECT m_client = {}, m_window = {};
    std::vector<ControlLayout> m_layout;
    RECT m_treeRect = {};
};
