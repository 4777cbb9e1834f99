// CGameSetupDlg's tree: one item per player ("Player 1", ...), under it the
// commands, under each command the three device items, under those the
// bound controls and under each control its conditions; the popup menu of
// each kind of item and the edits they lead to.
#include <cstdio>

#include "input/win32/game_setup_dialog.h"
#include "input/win32/game_setup_ids.h"
#include "input/win32/setup_value_dialogs.h"

namespace {

// Device items in the order they appear under a command.
struct DeviceNode {
    // Matches the device-item values of ItemKind (3 to 5); adding 4 gives the matching value kind.
    uint32_t kind;
    uint32_t deviceType;
    UINT text;
};
// The order here is the order of the device items under each command, since InsertCommand walks
// this table.
const DeviceNode kDeviceNodes[] = {
    {3, kGameDeviceJoystick, IDS_JOYSTICK_NODE},
    {4, kGameDeviceKeyboard, IDS_KEYBOARD_NODE},
    {5, kGameDeviceMouse, IDS_MOUSE_NODE},
};

// Returns null for any kind that is not a device item, which callers use both to tell device items
// apart and to climb up to one.
const DeviceNode* NodeOfKind(uint32_t kind) {
    for (const DeviceNode& node : kDeviceNodes)
        if (node.kind == kind) return &node;
    return nullptr;
}

const char* ControlName(const CInputControlRef& control) { return control.name.c_str(); }

}  // namespace

CGameSetupDlg::ItemRecord* CGameSetupDlg::Record(HTREEITEM item) const {
    // A null item, or one the tree cannot return, yields null.
    if (item == nullptr) return nullptr;
    TVITEMA data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!TreeView_GetItem(m_tree, &data)) return nullptr;
    return reinterpret_cast<ItemRecord*>(data.lParam);
}

HTREEITEM CGameSetupDlg::SelectedItem() const { return TreeView_GetSelection(m_tree); }

HTREEITEM CGameSetupDlg::InsertItem(HTREEITEM parent, const char* text, uint32_t kind, CInputPlayer* player,
                                    CInputAction* action, CInputBinding* binding) {
    // From here on the record belongs to the tree item and is freed by the TVN_DELETEITEM handling
    // in OnNotify; the tree keeps its own copy of the text, so temporaries may be passed.
    auto* record = new ItemRecord{kind, player, action, binding};
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.lParam = reinterpret_cast<LPARAM>(record);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // When insertion fails, the record has no owner and is freed here.
    if (item == nullptr) delete record;
    return item;
}

void CGameSetupDlg::InsertBinding(HTREEITEM deviceItem, CInputBinding* binding) {
    // The value kind follows from the device kind: joystick 3 gives 7, keyboard 4 gives 8, mouse 5
    // gives 9.
    const uint32_t valueKind = Record(deviceItem)->kind + 4;
    HTREEITEM value = InsertItem(deviceItem, ControlName(binding->control), valueKind, Record(deviceItem)->player,
                                 Record(deviceItem)->action, binding);
    // Each extra control becomes a condition child carrying the same binding; its place among the
    // children is its index in extras, which DeleteCondition relies on.
    for (const CInputControlRef& extra : binding->extras)
        InsertItem(value, ControlName(extra), kItemCondition, Record(deviceItem)->player, Record(deviceItem)->action,
                   binding);
}

HTREEITEM CGameSetupDlg::InsertCommand(HTREEITEM playerItem, CInputPlayer* player, CInputAction* action) {
    HTREEITEM command = InsertItem(playerItem, action->GetName().c_str(), kItemCommand, player, action, nullptr);
    // All three device items are inserted even when the action has no bindings for that device, so
    // entries can be added under them.
    for (const DeviceNode& node : kDeviceNodes) {
        HTREEITEM device = InsertItem(command, LoadText(node.text).c_str(), node.kind, player, action, nullptr);
        for (CInputBinding* binding : action->GetBindings(node.deviceType)) InsertBinding(device, binding);
    }
    return command;
}

void CGameSetupDlg::InsertPlayer(CInputPlayer* player, int32_t number) {
    char text[64];
    // The label is the loaded player text followed by the 1-based number.
    std::snprintf(text, sizeof text, "%s %d", LoadText(IDS_PLAYER).c_str(), static_cast<int>(number));
    HTREEITEM item = InsertItem(TVI_ROOT, text, kItemPlayer, player, nullptr, nullptr);
    for (int32_t i = 0; i < player->GetActionCount(); ++i) InsertCommand(item, player, player->GetAction(i));
}

void CGameSetupDlg::FillTree() {
    // Deleting all items first frees every old record before the tree is rebuilt for the selected
    // setting.
    TreeView_DeleteAllItems(m_tree);
    if (CInputSetting* setting = Selected())
        for (int32_t i = 0; i < setting->GetPlayerCount(); ++i) InsertPlayer(setting->GetPlayer(i), i + 1);
    UpdateButtons();
}

void CGameSetupDlg::RenumberPlayers() {
    int number = 1;
    // Root items are the players; after a deletion they are relabelled 1, 2, ... in tree order,
    // which FillTree built from the setting's player order.
    for (HTREEITEM item = TreeView_GetRoot(m_tree); item != nullptr; item = TreeView_GetNextSibling(m_tree, item)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d", LoadText(IDS_PLAYER).c_str(), number++);
        TVITEMA data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        TreeView_SetItem(m_tree, &data);
    }
}

// "New Command..." while any item is selected; "New input entry..." while a
// device, value or condition item is.
void CGameSetupDlg::UpdateButtons() {
    const ItemRecord* record = Record(SelectedItem());
    // Kinds from kItemJoystickNode upward cover the device items (3 to 5), the values (7 to 9) and
    // the conditions (11).
    const bool entry = record != nullptr && record->kind >= kItemJoystickNode;
    EnableWindow(GetDlgItem(m_dialog, IDC_NEW_COMMAND), record != nullptr);
    EnableWindow(GetDlgItem(m_dialog, IDC_NEW_ENTRY), entry);
}

void CGameSetupDlg::ShowContextMenu() {
    POINT cursor;
    GetCursorPos(&cursor);
    TVHITTESTINFO hit = {};
    hit.pt = cursor;
    ScreenToClient(m_tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(m_tree, &hit);
    // Selecting the item under the cursor makes the menu's commands act on it, since each handler
    // reads SelectedItem.
    if (item != nullptr) TreeView_SelectItem(m_tree, item);
    const ItemRecord* record = Record(item);
    UINT menuId = IDM_EMPTY_MENU;
    if (record != nullptr) {
        switch (record->kind) {
        case kItemPlayer: menuId = IDM_PLAYER_MENU; break;
        case kItemCommand: menuId = IDM_COMMAND_MENU; break;
        case kItemCondition: menuId = IDM_CONDITION_MENU; break;
        // Every kind left here is a device item or a value item (7 to 9); a click off any item
        // gets the empty menu.
        default: menuId = NodeOfKind(record->kind) != nullptr ? IDM_DEVICE_MENU : IDM_VALUE_MENU; break;
        }
    }
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
    if (menu == nullptr) return;
    // The chosen command reaches the dialog as WM_COMMAND and so goes through OnCommand.
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_dialog, nullptr);
    DestroyMenu(menu);
}

// ---- edits ----

void CGameSetupDlg::NewPlayer() {
    CInputSetting* setting = Selected();
    if (setting == nullptr) return;
    CInputPlayer* player = setting->AddPlayer();
    // The player count after adding is the new player's number, so the player appears last, for
    // example as 3 when two players existed.
    InsertPlayer(player, setting->GetPlayerCount());
}

void CGameSetupDlg::DeletePlayer() {
    CInputSetting* setting = Selected();
    HTREEITEM item = SelectedItem();
    const ItemRecord* record = Record(item);
    if (setting == nullptr || record == nullptr || record->kind != kItemPlayer) return;
    for (int32_t i = 0; i < setting->GetPlayerCount(); ++i) {
        if (setting->GetPlayer(i) == record->player) {
            // The tree item is deleted before the player is removed, so the records that point at
            // the player are freed first; the player is found by its pointer.
            TreeView_DeleteItem(m_tree, item);
            setting->RemovePlayer(i);
            break;
        }
    }
    RenumberPlayers();
    UpdateButtons();
}

void CGameSetupDlg::NewCommand() {
    HTREEITEM playerItem = SelectedItem();
    // Any item under a player, however deep, leads up to that player's item.
    while (playerItem != nullptr && Record(playerItem)->kind != kItemPlayer)
        playerItem = TreeView_GetParent(m_tree, playerItem);
    if (playerItem == nullptr) return;
    std::string name;
    if (!AskSetupText(m_dialog, LoadText(IDS_NEW_COMMAND).c_str(), LoadText(IDS_COMMAND_STRING).c_str(), &name))
        return;
    CInputPlayer* player = Record(playerItem)->player;
    HTREEITEM command = InsertCommand(playerItem, player, player->AddAction(name.c_str()));
    TreeView_Expand(m_tree, playerItem, TVE_EXPAND);
    TreeView_Expand(m_tree, command, TVE_EXPAND);
}

void CGameSetupDlg::DeleteCommand() {
    HTREEITEM item = SelectedItem();
    const ItemRecord* record = Record(item);
    if (record == nullptr || record->kind != kItemCommand) return;
    CInputPlayer* player = record->player;
    // The name is copied before the item is deleted, because deletion frees the record and the
    // action is removed by name afterwards.
    const std::string name = record->action->GetName().c_str();
    TreeView_DeleteItem(m_tree, item);
    player->RemoveAction(name.c_str());
    UpdateButtons();
}

void CGameSetupDlg::NewEntry() {
    HTREEITEM device = SelectedItem();
    // Climbs from a value or condition to its device item; AskSetupControl is given that device's
    // type and returns a row of ControlNameTable, negative when cancelled.
    while (device != nullptr && NodeOfKind(Record(device)->kind) == nullptr)
        device = TreeView_GetParent(m_tree, device);
    if (device == nullptr) return;
    const ItemRecord* record = Record(device);
    const int32_t row = AskSetupControl(m_dialog, NodeOfKind(record->kind)->deviceType);
    if (row < 0) return;
    CInputBinding* binding = record->player->AddBindingOfType(NodeOfKind(record->kind)->deviceType,
                                                              record->action->GetName().c_str(),
                                                              ControlNameTable[row].name);
    // When the player adds no binding, nothing is shown in the tree.
    if (binding == nullptr) return;
    InsertBinding(device, binding);
    TreeView_Expand(m_tree, device, TVE_EXPAND);
}

void CGameSetupDlg::DeleteValue() {
    HTREEITEM item = SelectedItem();
    const ItemRecord* record = Record(item);
    if (record == nullptr || record->kind < kItemJoystickValue || record->kind > kItemMouseValue) return;
    CInputPlayer* player = record->player;
    // The player and binding are taken out of the record first, because deleting the item frees it
    // along with the records of its condition children.
    CInputBinding* binding = record->binding;
    TreeView_DeleteItem(m_tree, item);
    player->RemoveBinding(binding);
    UpdateButtons();
}

void CGameSetupDlg::NewCondition(uint32_t deviceType) {
    HTREEITEM item = SelectedItem();
    const ItemRecord* record = Record(item);
    if (record == nullptr || record->kind < kItemJoystickValue || record->kind > kItemMouseValue) return;
    // The device type comes from the menu item, so a condition may use a different device than its
    // value.
    const int32_t row = AskSetupControl(m_dialog, deviceType);
    if (row < 0) return;
    record->player->AddExtraControl(record->binding, ControlNameTable[row].name);
    // The condition is inserted as the value item's last child.
    InsertItem(item, ControlNameTable[row].name, kItemCondition, record->player, record->action, record->binding);
    TreeView_Expand(m_tree, item, TVE_EXPAND);
}

void CGameSetupDlg::DeleteCondition() {
    HTREEITEM item = SelectedItem();
    const ItemRecord* record = Record(item);
    if (record == nullptr || record->kind != kItemCondition) return;
    size_t index = 0;
    // Counts the conditions before this one under the same value: the third condition gives index
    // 2, the entry erased from extras.
    for (HTREEITEM sibling = TreeView_GetChild(m_tree, TreeView_GetParent(m_tree, item)); sibling != item;
         sibling = TreeView_GetNextSibling(m_tree, sibling))
        ++index;
    std::vector<CInputControlRef>& extras = record->binding->extras;
    // The erase happens before the item is deleted, since deleting it frees the record that holds
    // the binding pointer.
    if (index < extras.size()) extras.erase(extras.begin() + static_cast<std::ptrdiff_t>(index));
    TreeView_DeleteItem(m_tree, item);
    UpdateButtons();
}
