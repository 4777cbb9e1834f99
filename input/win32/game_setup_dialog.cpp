// CGameSetupDlg: the dialog procedure, the settings combo box, the preferred
// device order, resizing and the end of the dialog. The tree of players,
// commands and controls is in game_setup_tree.cpp.
#include "input/win32/game_setup_dialog.h"

#include <new>

#include "input/os_setup_dialog.h"
#include "input/win32/game_setup_ids.h"
#include "input/win32/setup_value_dialogs.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/memory_stream.h"

namespace {

// The application's own key, made on first use; a test may name another root.
HKEY g_placementRoot = nullptr;
// Set once the root has been looked up or named, so a failed RegCreateKeyExA is not retried and a
// root given through SetPlacementRoot is never replaced by the lookup.
bool g_placementRootSet = false;
const char kPlacementKey[] = "CGameSetupDlg";

HKEY PlacementRoot() {
    if (!g_placementRootSet) {
        // The flag is raised before the call: when the key cannot be created or opened, the root
        // stays null and every later call returns null at once.
        g_placementRootSet = true;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarnwheel", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &g_placementRoot, nullptr) != ERROR_SUCCESS)
            g_placementRoot = nullptr;
    }
    return g_placementRoot;
}

// The setting each preferred-device row names, by its string.
UINT DeviceTextId(uint32_t deviceType) {
    // An unknown device type maps to 0, which FillPreferred takes as "no row".
    switch (deviceType) {
    case kGameDeviceJoystick: return IDS_JOYSTICK;
    case kGameDeviceKeyboard: return IDS_KEYBOARD;
    case kGameDeviceMouse: return IDS_MOUSE;
    default: return 0;
    }
}

}  // namespace

// Marking the root as set keeps PlacementRoot from ever opening the registry key; a null root
// turns saving off in Initialise.
void CGameSetupDlg::SetPlacementRoot(HKEY root) {
    g_placementRoot = root;
    g_placementRootSet = true;
}

// A null setting name is kept as an empty string, so the comparison in Initialise needs no null
// check.
CGameSetupDlg::CGameSetupDlg(CGameInputManager& manager, HWND parent, const char* settingName)
    : m_manager(manager), m_parent(parent), m_firstSetting(settingName != nullptr ? settingName : "") {}

INT_PTR CGameSetupDlg::DoModal() {
    try {
        CBufferStream out;
        // The settings are written to memory before the dialog exists; a writer result other than
        // 1 ends DoModal with 0 and no dialog is shown. Finish reads this text back on Cancel.
        if (m_manager.WriteInputSettings(&out) != 1) return 0;
        // Copying into m_backup can throw std::bad_alloc, which is turned into 0 like a failed
        // write.
        m_backup.assign(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS};
    // The tree view and up-down classes must be registered before the template that creates those
    // controls is loaded.
    InitCommonControlsEx(&controls);
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GAME_SETUP), m_parent,
                                           DialogProc, reinterpret_cast<LPARAM>(this));
    // DialogBoxParamA returns -1 or 0 when the dialog cannot be created; only the two results
    // Finish passes to EndDialog go through, and anything else becomes 0.
    return result == IDOK || result == IDCANCEL ? result : 0;
}

INT_PTR CALLBACK CGameSetupDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object pointer lives in DWLP_USER; messages that arrive before WM_INITDIALOG find 0
    // there and get default handling through FALSE.
    auto* self = reinterpret_cast<CGameSetupDlg*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        // lParam carries the this pointer given to DialogBoxParamA; storing it and m_dialog first
        // lets Handle and Initialise use the dialog handle.
        self = reinterpret_cast<CGameSetupDlg*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        self->m_dialog = dialog;
    }
    if (self == nullptr) return FALSE;
    try {
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        // Nothing may leave a dialog procedure: the dialog ends as cancelled.
        self->Finish(IDCANCEL);
        return TRUE;
    }
}

INT_PTR CGameSetupDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        // A dialog procedure returns notification results through DWLP_MSGRESULT, not through its
        // return value; TRUE only says the message was handled.
        SetWindowLongPtrA(m_dialog, DWLP_MSGRESULT, OnNotify(reinterpret_cast<const NMHDR*>(lParam)));
        return TRUE;
    case WM_CONTEXTMENU:
        // Only right clicks on the tree get a menu; other windows get default handling.
        if (reinterpret_cast<HWND>(wParam) == m_tree) {
            ShowContextMenu();
            return TRUE;
        }
        return FALSE;
    case WM_SIZE:
        Layout();
        return TRUE;
    case WM_SIZING:
        HoldMinimumSize(wParam, reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_GETMINMAXINFO:
        // m_window stays empty until NoteLayout runs in WM_INITDIALOG, so earlier queries set no
        // minimum; afterwards the template's window size is the smallest allowed.
        if (m_window.right > m_window.left) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = m_window.right - m_window.left;
            info->ptMinTrackSize.y = m_window.bottom - m_window.top;
        }
        return TRUE;
    case WM_CLOSE:
        Finish(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

std::string CGameSetupDlg::LoadText(UINT id) const {
    char text[256] = "";
    // LoadStringA fills at most 255 characters plus the terminator; a missing string leaves the
    // buffer empty, so an empty text is returned.
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

void CGameSetupDlg::Initialise() {
    m_combo = GetDlgItem(m_dialog, IDC_SETTING_COMBO);
    m_tree = GetDlgItem(m_dialog, IDC_SETTING_TREE);
    m_preferred = GetDlgItem(m_dialog, IDC_PREFERRED_LIST);
    m_updown = GetDlgItem(m_dialog, IDC_PREFERRED_UPDOWN);
    // The template positions are noted before the placement is restored, because restoring may
    // resize the dialog and WM_SIZE then lays out from them; this also makes the template size the
    // minimum.
    NoteLayout();
    int32_t first = 0;
    // The name must match exactly, case included; without a match the first setting, index 0, is
    // chosen.
    for (int32_t i = 0; i < m_manager.GetSettingCount(); ++i) {
        if (m_firstSetting == m_manager.GetSetting(i)->GetName().c_str()) {
            first = i;
            break;
        }
    }
    FillSettings(first);
    m_placement.SetRootKey(PlacementRoot());
    // Without a root key, saving is turned off.
    m_placement.SetSaveEnabled(PlacementRoot() != nullptr);
    m_placement.Restore(kPlacementKey, m_dialog);
}

void CGameSetupDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDC_SETTING_COMBO:
        // Only a real selection change reloads the tree and the preferred list; other combo
        // notifications are ignored.
        if (code == CBN_SELCHANGE)
            SelectSetting(static_cast<int32_t>(SendMessageA(m_combo, CB_GETCURSEL, 0, 0)));
        break;
    case IDC_ADD_SETTING: AddSetting(); break;
    case IDC_RENAME_SETTING: RenameSetting(); break;
    case IDC_DELETE_SETTING: DeleteSetting(); break;
    case IDC_NEW_PLAYER:
    // Each dialog button and its popup-menu item share one handler.
    case IDM_NEW_PLAYER: NewPlayer(); break;
    case IDM_DELETE_PLAYER: DeletePlayer(); break;
    case IDC_NEW_COMMAND:
    case IDM_NEW_COMMAND: NewCommand(); break;
    case IDM_DELETE_COMMAND: DeleteCommand(); break;
    case IDC_NEW_ENTRY:
    case IDM_NEW_ENTRY: NewEntry(); break;
    case IDM_DELETE_VALUE: DeleteValue(); break;
    case IDM_NEW_JOYSTICK_CONDITION: NewCondition(kGameDeviceJoystick); break;
    case IDM_NEW_MOUSE_CONDITION: NewCondition(kGameDeviceMouse); break;
    case IDM_NEW_KEYBOARD_CONDITION: NewCondition(kGameDeviceKeyboard); break;
    case IDM_DELETE_CONDITION: DeleteCondition(); break;
    case IDC_PREFERRED_LIST:
        if (code == LBN_SELCHANGE) OnPreferredSelection();
        break;
    case IDOK: Finish(IDOK); break;
    case IDCANCEL: Finish(IDCANCEL); break;
    }
}

LRESULT CGameSetupDlg::OnNotify(const NMHDR* header) {
    if (header->hwndFrom == m_tree) {
        switch (header->code) {
        // Both the ANSI and the Unicode codes are handled, since the tree may send either form.
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW:
            UpdateButtons();
            break;
        case TVN_DELETEITEMA:
            // Each tree item owns the ItemRecord made in InsertItem; it is freed here when the
            // tree deletes the item, whether singly, as part of a subtree or all at once.
            delete reinterpret_cast<ItemRecord*>(reinterpret_cast<const NMTREEVIEWA*>(header)->itemOld.lParam);
            break;
        case TVN_DELETEITEMW:
            delete reinterpret_cast<ItemRecord*>(reinterpret_cast<const NMTREEVIEWW*>(header)->itemOld.lParam);
            break;
        case NM_RCLICK:
            ShowContextMenu();
            return 1;  // handled: no WM_CONTEXTMENU follows
        case NM_DBLCLK: {
            // A double click also selects the item under the cursor, so the buttons follow it
            // through TVN_SELCHANGED.
            TVHITTESTINFO hit = {};
            GetCursorPos(&hit.pt);
            ScreenToClient(m_tree, &hit.pt);
            if (HTREEITEM item = TreeView_HitTest(m_tree, &hit)) TreeView_SelectItem(m_tree, item);
            break;
        }
        }
    } else if (header->hwndFrom == m_updown && header->code == UDN_DELTAPOS) {
        // A nonzero result makes the up-down refuse the change; FillPreferred then sets its
        // position to the moved row.
        MovePreferred(reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
        return 1;  // the list moved; the control keeps no position of its own
    }
    return 0;
}

void CGameSetupDlg::Finish(INT_PTR result) {
    if (result == IDCANCEL) {
        // Cancel undoes every edit made on the manager by reading back the text saved in DoModal;
        // OK keeps the edits as they are.
        CMemoryStream in;
        in.Attach(m_backup.data(), static_cast<int32_t>(m_backup.size()));
        m_manager.ReadInputSettings(&in);
    }
    m_placement.Save();
    // Items are deleted before EndDialog, while the tree still exists and sends TVN_DELETEITEM for
    // each one.
    TreeView_DeleteAllItems(m_tree);  // frees the item records
    EndDialog(m_dialog, result);
}

// ---- settings ----

CInputSetting* CGameSetupDlg::Selected() const {
    const LRESULT item = SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected.
    if (item < 0) return nullptr;
    // Each combo row's item data is the CInputSetting pointer set in FillSettings or
    // RenameSetting.
    return reinterpret_cast<CInputSetting*>(SendMessageA(m_combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

void CGameSetupDlg::FillSettings(int32_t select) {
    SendMessageA(m_combo, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < m_manager.GetSettingCount(); ++i) {
        CInputSetting* setting = m_manager.GetSetting(i);
        const LRESULT item =
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(setting->GetName().c_str()));
        // The index returned by CB_ADDSTRING is used for the item data, so each pointer stays
        // paired with its string.
        SendMessageA(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(setting));
    }
    // With no settings, -1 clears the combo selection and SelectSetting disables editing.
    SelectSetting(m_manager.GetSettingCount() > 0 ? select : -1);
}

void CGameSetupDlg::SelectSetting(int32_t index) {
    // Order matters: FillTree and FillPreferred both read this selection through Selected(), and
    // FillPreferred(-1) leaves no row selected, so the up-down starts disabled.
    SendMessageA(m_combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EnableEditing(Selected() != nullptr);
    FillTree();
    FillPreferred(-1);
}

// Without a setting only "Add", "OK" and "Cancel" work.
void CGameSetupDlg::EnableEditing(bool on) {
    const int ids[] = {IDC_SETTING_COMBO, IDC_RENAME_SETTING, IDC_DELETE_SETTING, IDC_SETTING_TREE,
                       IDC_NEW_PLAYER, IDC_PREFERRED_LIST};
    for (int id : ids) EnableWindow(GetDlgItem(m_dialog, id), on);
    // When editing is on, New Command, New Input Entry and the up-down are left to UpdateButtons
    // and OnPreferredSelection, which SelectSetting reaches next.
    if (!on) {
        EnableWindow(GetDlgItem(m_dialog, IDC_NEW_COMMAND), FALSE);
        EnableWindow(GetDlgItem(m_dialog, IDC_NEW_ENTRY), FALSE);
        EnableWindow(m_updown, FALSE);
    }
}

void CGameSetupDlg::AddSetting() {
    const std::string title = LoadText(IDS_GAME_TYPE_NAME);
    std::string name;
    // The same loaded string serves as caption and prompt; cancelling the text dialog changes
    // nothing.
    if (!AskSetupText(m_dialog, title.c_str(), title.c_str(), &name)) return;
    m_manager.AddSetting(name.c_str());
    // The new setting is selected at the last index, the count after adding minus one.
    FillSettings(m_manager.GetSettingCount() - 1);
}

void CGameSetupDlg::RenameSetting() {
    CInputSetting* setting = Selected();
    if (setting == nullptr) return;
    const std::string current = setting->GetName().c_str();
    std::string name;
    if (!AskSetupText(m_dialog, current.c_str(), current.c_str(), &name)) return;
    setting->SetName(name.c_str());
    const LRESULT item = SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
    // A combo string cannot be changed in place: it is deleted and reinserted at the same index,
    // and then the item data and the selection, both lost with the deleted row, are set again.
    SendMessageA(m_combo, CB_DELETESTRING, static_cast<WPARAM>(item), 0);
    SendMessageA(m_combo, CB_INSERTSTRING, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(setting));
    SendMessageA(m_combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

void CGameSetupDlg::DeleteSetting() {
    const int32_t index = static_cast<int32_t>(SendMessageA(m_combo, CB_GETCURSEL, 0, 0));
    if (index < 0) return;
    const std::string question = LoadText(IDS_CONFIRM_DELETE);
    char caption[128] = "";
    // The confirmation box uses the dialog's own title as its caption.
    GetWindowTextA(m_dialog, caption, sizeof caption);
    if (MessageBoxA(m_dialog, question.c_str(), caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The tree is cleared first, so no item record is left pointing at a player of the setting
    // being removed.
    TreeView_DeleteAllItems(m_tree);
    m_manager.GetSettings().Remove(index);
    // The setting before the deleted one is selected: deleting index 2 selects 1, and deleting
    // index 0 selects the new first one; FillSettings turns this into -1 when none remain.
    FillSettings(index > 0 ? index - 1 : 0);
}

// ---- preferred device order ----

void CGameSetupDlg::FillPreferred(int32_t select) {
    SendMessageA(m_preferred, LB_RESETCONTENT, 0, 0);
    if (CInputSetting* setting = Selected()) {
        // The first three preferred types are listed in order; a type with no known text gets no
        // row.
        for (int i = 0; i < 3; ++i) {
            const UINT text = DeviceTextId(setting->GetPreferredTypes()[i]);
            if (text != 0) SendMessageA(m_preferred, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(text).c_str()));
        }
    }
    // A select of -1 clears the list selection, and OnPreferredSelection then disables the
    // up-down.
    SendMessageA(m_preferred, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    OnPreferredSelection();
}

void CGameSetupDlg::OnPreferredSelection() {
    const LRESULT row = SendMessageA(m_preferred, LB_GETCURSEL, 0, 0);
    if (row < 0) {
        EnableWindow(m_updown, FALSE);
        return;
    }
    // For example, with three rows and row 1 selected, the range is set from 2 to 0 and the
    // position to 1.
    const LRESULT last = SendMessageA(m_preferred, LB_GETCOUNT, 0, 0) - 1;
    SendMessageA(m_updown, UDM_SETRANGE32, static_cast<WPARAM>(last), 0);
    SendMessageA(m_updown, UDM_SETPOS32, 0, row);
    EnableWindow(m_updown, TRUE);
}

void CGameSetupDlg::MovePreferred(int delta) {
    CInputSetting* setting = Selected();
    const LRESULT row = SendMessageA(m_preferred, LB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(m_preferred, LB_GETCOUNT, 0, 0);
    // Only single steps up or down are accepted.
    if (setting == nullptr || row < 0 || (delta != -1 && delta != 1)) return;
    const LRESULT to = row + delta;
    if (to < 0 || to >= count) return;  // not above the first nor below the last
    uint32_t types[3] = {setting->GetPreferredTypes()[0], setting->GetPreferredTypes()[1],
                         setting->GetPreferredTypes()[2]};
    // For example, row 1 with delta -1 gives a target of 0, so the first two preferred types
    // change places and row 0 is selected after the refill.
    std::swap(types[row], types[to]);
    setting->SetPreferredTypes(types, 3);
    FillPreferred(static_cast<int32_t>(to));
}

// ---- resizing ----

// Each control keeps its template distances to the edges it faces: those
// right of the tree to the right edge, those below it (OK, Cancel) to the
// right and bottom edges, those above it stay; the tree takes the rest.
void CGameSetupDlg::NoteLayout() {
    // m_client and m_window hold the template's client and window sizes; Layout measures growth
    // against the first, while WM_GETMINMAXINFO and HoldMinimumSize use the second as the minimum.
    GetClientRect(m_dialog, &m_client);
    GetWindowRect(m_dialog, &m_window);
    GetWindowRect(m_tree, &m_treeRect);
    // Mapping the two corners of a RECT from screen to dialog client coordinates gives positions
    // that SetWindowPos can take back.
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&m_treeRect), 2);
    // Every child window is noted, the tree included.
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        ControlLayout entry = {child, {}};
        GetWindowRect(child, &entry.rect);
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&entry.rect), 2);
        m_layout.push_back(entry);
    }
}

void CGameSetupDlg::Layout() {
    if (m_layout.empty()) return;
    RECT client;
    GetClientRect(m_dialog, &client);
    // For example, a client widened from 400 to 500 pixels gives a dx of 100: the tree grows 100
    // wider and the controls right of it move 100 right.
    const LONG dx = (client.right - m_client.right), dy = (client.bottom - m_client.bottom);
    for (const ControlLayout& entry : m_layout) {
        RECT r = entry.rect;
        if (entry.control == m_tree) {
            r.right += dx;
            r.bottom += dy;
        } else {
            // The test for below the tree comes first, so a control both below and right of it
            // moves with both edges.
            if (r.top >= m_treeRect.bottom)
                OffsetRect(&r, dx, dy);
            else if (r.left >= m_treeRect.right)
                OffsetRect(&r, dx, 0);
        }
        SetWindowPos(entry.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The whole client area is repainted, so no trace of the moved controls remains.
    InvalidateRect(m_dialog, nullptr, TRUE);
}

void CGameSetupDlg::HoldMinimumSize(WPARAM edge, RECT* rect) const {
    const LONG minWidth = m_window.right - m_window.left, minHeight = m_window.bottom - m_window.top;
    if (rect->right - rect->left < minWidth) {
        // The edge being dragged is the one pulled back: dragging the left edge to a width of 250
        // with a minimum of 300 sets left to right minus 300, keeping the right edge in place.
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rect->left = rect->right - minWidth;
        else
            rect->right = rect->left + minWidth;
    }
    if (rect->bottom - rect->top < minHeight) {
        // In the same way, a dragged top edge is pulled back up to keep the minimum height;
        // otherwise the bottom is moved down.
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rect->top = rect->bottom - minHeight;
        else
            rect->bottom = rect->top + minHeight;
    }
}

// ---- the platform entry ----

int32_t OsRunGameSetupDialog(CGameInputManager& manager, void* parentWindow, const char* settingName) {
    CGameSetupDlg dialog(manager, static_cast<HWND>(parentWindow), settingName);
    // A 0 from DoModal, meaning failure, becomes kSetupDialogError.
    switch (dialog.DoModal()) {
    case IDOK: return kSetupDialogOk;
    case IDCANCEL: return kSetupDialogCancel;
    default: return kSetupDialogError;
    }
}
