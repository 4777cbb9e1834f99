/*
 * Backs the script menu object with an OS menu handle plus a vector of Records that mirrors the
 * items one to one: text, command id, checked and disabled state, and separator or submenu link.
 * Items can then be found by position or command id, and the whole menu can be rebuilt when the OS
 * destroys its handle. A menu is free with its own handle, the bar of a window, or a popup inside
 * another menu through m_parent; while attached (m_attached set), its handle goes with its
 * parent's. A process-wide registry lets DispatchMenuCommand map a command id back to its record
 * and post the select event to the nearest ancestor with a handler.
 */
#include "ui/ci_menu.h"

#include "runtime/base/runtime_errors.h"
#include "ui/ci_menu_members.h"
#include "ui/os_menu.h"
#include "ui/os_window.h"

#include <algorithm>
#include <cstring>

namespace {

// An int constructor argument equal to this makes the new menu a bar instead of a popup.
constexpr uint32_t kWindowMenu = 0xCDEF0001u;
// Serves as the append-at-end item position and is also treated as the failed result of
// OsGetMenuState in IsChecked and IsEnabled.
constexpr uint32_t kEnd = 0xFFFFFFFFu;

// One counter for the process: command ids never repeat across menus.
uint32_t g_lastCommand = CIMenu::kFirstCommand;

// Holds every constructed menu until its Destroy erases it; built on first use.
std::vector<CIMenu*>& Menus() {
    static std::vector<CIMenu*> menus;
    return menus;
}

// Values below kFirstCommand, and kEnd, are item positions; anything else is a command id. For
// example, 3 is the fourth item, while kFirstCommand + 5 names a command. Ids are handed out from
// kFirstCommand + 1 upwards.
bool IsPosition(uint32_t item) { return item < CIMenu::kFirstCommand || item == kEnd; }
uint32_t ByFlags(uint32_t item) { return IsPosition(item) ? kMfByPosition : kMfByCommand; }

// A null text is stored as the empty string; the buffer always ends in a zero.
void CopyText(char (&to)[260], const char* text) {
    std::strncpy(to, text != nullptr ? text : "", sizeof to - 1);  // longer texts are cut at 259
    to[sizeof to - 1] = 0;
}

// Passed to OsTrackPopupMenu with the menu as context. Script errors raised while dispatching are
// caught here and kept as the interpreter's pending error instead of propagating into the OS call.
// Any other exception is kept as out-of-memory, and the command then counts as handled.
bool DispatchFromPopup(void* context, uint32_t command) {
    auto* menu = static_cast<CIMenu*>(context);
    try {
        return CIMenu::DispatchMenuCommand(menu->m_interpretor, command);
    } catch (const CIError& error) {
        KeepPendingError(menu->m_interpretor, error);
    } catch (...) {
        KeepPendingError(menu->m_interpretor, CIError(kErrorOutOfMemory));
    }
    return true;
}

}  // namespace

CIMenu::CIMenu(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMenu, true) {}

void CIMenu::CallMember(int32_t memberId) {
    // Built once and shared by every menu.
    static const CDispatchEntry<CIMenu> kHandlers[] = {
        TW_MEMBER(Menu, InsertItem),  TW_MEMBER(Menu, InsertItemSeparator), TW_MEMBER(Menu, CheckItem),
        TW_MEMBER(Menu, UnCheckItem), TW_MEMBER(Menu, CheckRadioItem),      TW_MEMBER(Menu, EnableItem),
        TW_MEMBER(Menu, DisableItem), TW_MEMBER(Menu, IsChecked),           TW_MEMBER(Menu, IsEnabled),
        TW_MEMBER(Menu, DeleteItem),  TW_MEMBER(Menu, ModifyItem),          TW_MEMBER(Menu, GetItemString),
        TW_MEMBER(Menu, OnSelectItem), TW_MEMBER(Menu, OpenPopupMenu),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIMenu::ConstructFromArgs() {
    // The first argument counts only when present and not left default.
    const bool given = GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0);
    const CValue* arg = given ? GetArg(m_interpretor, 0) : nullptr;
    // A window argument creates a bar and attaches it at once.
    if (arg != nullptr && arg->IsObjectOfClass(kClassWindow)) {
        m_handle = OsCreateMenu(false);
        auto* window = static_cast<CIWindow*>(GetArgObject(m_interpretor, 0));
        AttachToWindow(window);
    } else {
        // A plain popup is made unless the argument is an int equal to kWindowMenu; no argument
        // gives a popup.
        const bool bar = arg != nullptr && arg->GetTag() == CValue::kInt &&
                         static_cast<uint32_t>(arg->GetInt()) == kWindowMenu;
        m_handle = OsCreateMenu(!bar);
    }
    // RedrawBar draws only when the parent chain ends in a window with a native window, so a
    // freshly created popup redraws nothing.
    Menus().push_back(this);
    AssignInstanceNumber();
    RedrawBar();
}

void CIMenu::AttachToWindow(CIWindow* window) {
    // A window holds one menu: a different CIMenu already there is detached, keeping its own
    // handle.
    if (window->m_menu != nullptr && window->m_menu != this)
        if (auto* old = dynamic_cast<CIMenu*>(window->m_menu))
            old->Detach();
    m_parent = window;
    m_attached = 1;
    window->CMenuContainer::SetMenu(this);
    // Without a native window yet, only the script-side link is made.
    if (window->m_window != nullptr)
        OsSetWindowMenu(window->m_window, m_handle);
}

// Objects that are not menus are ignored.
void AttachMenuToWindow(CIWindow* window, CIBaseClassImpl* menu) {
    if (auto* m = dynamic_cast<CIMenu*>(menu))
        m->AttachToWindow(window);
}

void CIMenu::Detach() {
    // A bar leaving its window: the window keeps no menu, the handle stays ours.
    if (auto* window = dynamic_cast<CIWindow*>(m_parent)) {
        if (window->m_window != nullptr)
            OsSetWindowMenu(window->m_window, nullptr);
        window->CMenuContainer::RemoveMenu(this);
    }
    m_parent = nullptr;
    m_attached = 0;
}

// There are two paths. When the owner is going or everything is released, the owner's handle takes
// ours with it, so only the owner's links to us are cleared. Otherwise we leave the owner
// properly: a parent menu deletes our item and rebuilds a handle for us, and a window bar is
// detached. In both cases the child submenus still inside are then cut loose, and our handle is
// destroyed only if nobody else owns it.
void CIMenu::Destroy(int32_t releaseAll) {
    UnlinkFromClassList();
    auto& menus = Menus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
    auto* parentMenu = dynamic_cast<CIMenu*>(m_parent);
    // m_ownerGoing is set by OnObjectDeleted when the parent is deleted.
    if (m_ownerGoing || releaseAll) {
        // The owner is deleted right after (or every object goes, in any
        // order): its handle goes with ours inside, and it must not reach us
        // through its records afterwards.
        if (parentMenu != nullptr) {
            for (Record& r : parentMenu->m_records)
                if (r.sub == this)
                    r.sub = nullptr;
        } else if (auto* window = dynamic_cast<CIWindow*>(m_parent)) {
            window->CMenuContainer::RemoveMenu(this);
        }
    } else if (m_parent != nullptr) {
        if (parentMenu != nullptr)
            parentMenu->RemoveMenu(this);  // our item goes; we get a handle of our own
        else
            Detach();
    }
    // The submenus still inside lose their handles with ours (they are
    // deleted in the same cascade, after this menu).
    for (Record& r : m_records) {
        // m_attached is set to 1 with a null handle, so the child's own Destroy will not call
        // OsDestroyMenu on a handle that ours already destroyed.
        if (r.submenu && r.sub != nullptr && r.sub->m_parent == this) {
            r.sub->m_parent = nullptr;
            r.sub->m_attached = 1;
            r.sub->m_handle = nullptr;
        }
    }
    // An attached menu's handle belongs to its parent, so it is never destroyed here.
    if (!m_attached && m_handle != nullptr)
        OsDestroyMenu(m_handle);
    m_handle = nullptr;
    delete this;
}

int32_t CIMenu::OnObjectDeleted(CIBaseClassImpl* object) {
    // Only the first notice about our parent counts; repeats and other objects return 0.
    if (object == nullptr || object != m_parent || m_ownerGoing)
        return 0;
    m_ownerGoing = 1;
    return 1;
}

// A record's index equals the OS item position because the records mirror the items one to one, so
// i is used as a position. The OS deletion destroys the submenu's handle, so the submenu is made
// free and gets a new handle from RebuildPopup.
void CIMenu::RemoveMenu(CIBaseClassImpl* menu) {
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (!m_records[i].submenu || m_records[i].sub != menu)
            continue;
        CIMenu* sub = m_records[i].sub;
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
        OsDeleteMenu(m_handle, static_cast<uint32_t>(i), kMfByPosition);  // destroys the submenu's handle
        RedrawBar();
        sub->m_attached = 0;
        sub->m_parent = nullptr;
        sub->RebuildPopup();
        return;
    }
}

void CIMenu::RebuildPopup() {
    // Creates a fresh popup handle and appends every record in order, so positions still match the
    // record indices.
    m_handle = OsCreateMenu(true);
    for (Record& r : m_records) {
        // A disabled record is restored as both grayed and disabled, matching how SetItemFlag
        // disables.
        const uint32_t state = (r.checked ? kMfChecked : 0) | (r.disabled ? kMfGrayed | kMfDisabled : 0);
        if (r.separator) {
            OsInsertMenu(m_handle, kEnd, kMfByPosition | kMfSeparator, 0, nullptr);
        } else if (r.submenu && r.sub != nullptr) {
            // The child is rebuilt first because its new handle is needed to insert it as a popup
            // item.
            r.sub->RebuildPopup();
            OsInsertMenu(m_handle, kEnd, kMfByPosition | kMfPopup | state, reinterpret_cast<uintptr_t>(r.sub->m_handle),
                         r.text);
        } else {
            OsInsertMenu(m_handle, kEnd, kMfByPosition | state, r.id, r.text);
        }
    }
}

// A position maps to itself when in range; kEnd always gives -1. For example, item 2 in a menu of
// 5 records gives 2, and item 7 gives -1. A command id matches the first plain item with that id,
// because separators and submenu items hold no id to match.
int32_t CIMenu::RecordIndexOf(uint32_t item) const {
    if (IsPosition(item))
        return item < m_records.size() ? static_cast<int32_t>(item) : -1;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (!m_records[i].submenu && !m_records[i].separator && m_records[i].id == item)
            return static_cast<int32_t>(i);
    return -1;
}

CIWindow* CIMenu::OwningWindow() const {
    // Climbs through parent menus; the first non-menu parent decides, and a chain ending in a free
    // menu gives null.
    const CIMenu* menu = this;
    while (menu->m_parent != nullptr) {
        if (auto* parent = dynamic_cast<const CIMenu*>(menu->m_parent))
            menu = parent;
        else
            return dynamic_cast<CIWindow*>(menu->m_parent);
    }
    return nullptr;
}

void CIMenu::RedrawBar() const {
    if (CIWindow* window = OwningWindow(); window != nullptr && window->m_window != nullptr)
        OsDrawMenuBar(window->m_window);
}

// Sets the script result; members return 0 whether or not they set one.
int32_t CIMenu::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// Fails when the first argument is missing or default. Otherwise the flags address the item by
// position or by command, as IsPosition decides.
bool CIMenu::ItemArgument(uint32_t* item, uint32_t* flags) {
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0))
        return false;
    *item = static_cast<uint32_t>(GetArgInt(m_interpretor, 0));
    *flags = ByFlags(*item);
    return true;
}

// ---- members ----

int32_t CIMenu::InsertItem() {
    // Arguments are an optional submenu, then the required text, then an optional position or
    // command to insert before.
    const int32_t count = GetArgCount(m_interpretor);
    int32_t i = 0;
    CIMenu* sub = nullptr;
    if (count > 0 && GetArg(m_interpretor, 0)->IsObjectOfClass(kClassMenu)) {
        sub = static_cast<CIMenu*>(GetArgObject(m_interpretor, 0));
        i = 1;
    }
    // A missing or non-text label raises an error rather than returning 0.
    if (i >= count || IsArgDefault(m_interpretor, i) || GetArg(m_interpretor, i)->GetTag() != CValue::kText)
        RaiseError(m_interpretor, kErrorArgumentCount);
    const char* text = GetArgString(m_interpretor, i++);
    uint32_t before = kEnd;
    if (i < count && !IsArgDefault(m_interpretor, i))
        before = static_cast<uint32_t>(GetArgInt(m_interpretor, i));
    // The record goes where Windows puts the item: at the position, before
    // the command's item, or at the end.
    size_t at = m_records.size();
    // A before-item with no matching record leaves the record at the end.
    if (before != kEnd) {
        const int32_t index = RecordIndexOf(before);
        if (index >= 0)
            at = static_cast<size_t>(index);
    }
    Record record;
    CopyText(record.text, text);
    if (sub != nullptr) {
        // A menu already inside a bar or another menu, or this menu itself, is refused with result
        // 0.
        if (sub->m_attached || sub == this)
            return Answer(0);
        const bool ok = OsInsertMenu(m_handle, before, ByFlags(before) | kMfPopup,
                                     reinterpret_cast<uintptr_t>(sub->m_handle), record.text);
        if (!ok)
            return Answer(0);
        // After a successful insert, the submenu's handle belongs to this menu.
        sub->m_parent = this;
        sub->m_attached = 1;
        record.submenu = 1;
        record.sub = sub;
        m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at), record);
        RedrawBar();
        return Answer(1);
    }
    // The counter advances even if the insert fails, so an id is never reused.
    record.id = ++g_lastCommand;
    if (!OsInsertMenu(m_handle, before, ByFlags(before) | kMfString, record.id, record.text))
        return Answer(0);
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at), record);
    RedrawBar();
    // The result is the new command id, which scripts use to address the item later; a submenu
    // insert answers 1 instead.
    return Answer(static_cast<int32_t>(record.id));
}

int32_t CIMenu::InsertItemSeparator() {
    uint32_t before = kEnd;
    if (GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0))
        before = static_cast<uint32_t>(GetArgInt(m_interpretor, 0));
    size_t at = m_records.size();
    if (before != kEnd && RecordIndexOf(before) >= 0)
        at = static_cast<size_t>(RecordIndexOf(before));
    // On failure, no record is added and no result is set.
    if (!OsInsertMenu(m_handle, before, ByFlags(before) | kMfSeparator, 0, nullptr))
        return 0;
    Record record;
    record.separator = 1;
    // Separators carry no command id, so they can only be addressed by position.
    CopyText(record.text, "SEPARATOR");
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at), record);
    RedrawBar();
    return 0;
}

// Shared by the check and enable members: with check set, value 1 checks the item; otherwise value
// 1 grays and disables it.
int32_t CIMenu::SetItemFlag(bool check, int32_t value) {
    uint32_t item, flags;
    if (!ItemArgument(&item, &flags))
        return 0;
    if (check)
        OsCheckMenuItem(m_handle, item, flags | (value ? kMfChecked : kMfUnchecked));
    else
        OsEnableMenuItem(m_handle, item, flags | (value ? kMfGrayed | kMfDisabled : kMfEnabled));
    // Only a matching record follows.
    const int32_t index = RecordIndexOf(item);
    // The OS call above is made even when no record matches.
    if (index >= 0)
        (check ? m_records[static_cast<size_t>(index)].checked : m_records[static_cast<size_t>(index)].disabled) = value;
    RedrawBar();
    return 0;
}

int32_t CIMenu::CheckRadioItem() {
    if (GetArgCount(m_interpretor) < 3)
        return 0;
    uint32_t values[3];
    for (int32_t i = 0; i < 3; ++i) {
        if (IsArgDefault(m_interpretor, i))
            return 0;
        values[i] = static_cast<uint32_t>(GetArgInt(m_interpretor, i));
        if (values[i] == kEnd)
            return 0;
    }
    const bool byPosition = IsPosition(values[0]);
    // Mixing positions and command ids is refused.
    if (IsPosition(values[1]) != byPosition || IsPosition(values[2]) != byPosition)
        return 0;
    OsCheckMenuRadioItem(m_handle, values[0], values[1], values[2], ByFlags(values[0]));
    const int32_t first = RecordIndexOf(values[0]), last = RecordIndexOf(values[1]), checked = RecordIndexOf(values[2]);
    // Records from first to last are cleared except the checked one. For example, first=1, last=3
    // and checked=2 set record 2 and clear records 1 and 3. An unknown first skips the loop.
    for (int32_t i = first; first >= 0 && i <= last; ++i)
        m_records[static_cast<size_t>(i)].checked = i == checked ? 1 : 0;
    RedrawBar();
    return 0;
}

int32_t CIMenu::IsChecked() {
    uint32_t item, flags;
    if (!ItemArgument(&item, &flags))
        return 0;
    const uint32_t state = OsGetMenuState(m_handle, item, flags);
    // A state of kEnd means the OS found no such item, which answers 0.
    return Answer(state != kEnd && (state & kMfChecked) ? 1 : 0);
}

int32_t CIMenu::IsEnabled() {
    uint32_t item, flags;
    if (!ItemArgument(&item, &flags))
        return 0;
    const uint32_t state = OsGetMenuState(m_handle, item, flags);
    return Answer(state != kEnd && !(state & (kMfGrayed | kMfDisabled)) ? 1 : 0);
}

int32_t CIMenu::DeleteItem() {
    uint32_t item, flags;
    if (!ItemArgument(&item, &flags))
        return 0;
    const int32_t index = RecordIndexOf(item);
    if (index < 0)
        return 0;
    // The record is copied because erase invalidates the element.
    Record record = m_records[static_cast<size_t>(index)];
    m_records.erase(m_records.begin() + index);
    // The OS item is deleted by the record's position even when a command id was given.
    OsDeleteMenu(m_handle, static_cast<uint32_t>(index), kMfByPosition);
    if (record.submenu && record.sub != nullptr) {
        // Windows destroyed the submenu's handle: it gets a new one.
        record.sub->m_attached = 0;
        record.sub->m_parent = nullptr;
        record.sub->RebuildPopup();
    }
    RedrawBar();
    return 0;
}

int32_t CIMenu::ModifyItem() {
    uint32_t item, flags;
    if (!ItemArgument(&item, &flags))
        return 0;
    // Arguments are the item, an optional submenu, then the required text.
    const int32_t count = GetArgCount(m_interpretor);
    int32_t i = 1;
    CIMenu* sub = nullptr;
    if (i < count && GetArg(m_interpretor, i)->IsObjectOfClass(kClassMenu)) {
        sub = static_cast<CIMenu*>(GetArgObject(m_interpretor, i));
        ++i;
    }
    if (i >= count || IsArgDefault(m_interpretor, i) || GetArg(m_interpretor, i)->GetTag() != CValue::kText)
        RaiseError(m_interpretor, kErrorArgumentCount);
    if (sub != nullptr && (sub->m_attached || sub == this))
        return 0;
    const int32_t index = RecordIndexOf(item);
    if (index < 0)
        return 0;
    Record& record = m_records[static_cast<size_t>(index)];
    char text[260];
    CopyText(text, GetArgString(m_interpretor, i));
    CIMenu* previous = record.submenu ? record.sub : nullptr;
    // An item without an id (a submenu or separator) gets a fresh one when it becomes a plain
    // item; a plain item keeps its id so scripts holding it still reach it.
    const uint32_t id = record.submenu || record.separator ? ++g_lastCommand : record.id;
    const bool ok = sub != nullptr ? OsModifyMenu(m_handle, static_cast<uint32_t>(index), kMfByPosition | kMfPopup,
                                                  reinterpret_cast<uintptr_t>(sub->m_handle), text)
                                   : OsModifyMenu(m_handle, static_cast<uint32_t>(index), kMfByPosition | kMfString,
                                                  id, text);
    if (!ok)
        return 0;
    // Records change only after the OS accepted the modification.
    std::memcpy(record.text, text, sizeof text);
    record.separator = 0;
    record.submenu = sub != nullptr ? 1 : 0;
    record.sub = sub;
    record.id = sub != nullptr ? 0 : id;
    if (sub != nullptr) {
        sub->m_parent = this;
        sub->m_attached = 1;
    }
    if (previous != nullptr && previous != sub) {
        // Windows destroyed the previous submenu's handle.
        previous->m_attached = 0;
        previous->m_parent = nullptr;
        previous->RebuildPopup();
    }
    RedrawBar();
    return 0;
}

int32_t CIMenu::GetItemString() {
    uint32_t item, flags;
    // A missing item argument answers the empty string.
    if (!ItemArgument(&item, &flags)) {
        Result(m_interpretor)->SetString("", 0);
        return 0;
    }
    Result(m_interpretor)->SetString(OsGetMenuString(m_handle, item, flags).c_str(), 0);
    return 0;
}

int32_t CIMenu::OnSelectItem() {
    // A null handler means none, and dispatch then looks further up the parent chain.
    m_selectHandler = ReadAssignedFunction(m_interpretor);
    return 0;
}

int32_t CIMenu::OpenPopupMenu() {
    const int32_t count = GetArgCount(m_interpretor);
    // At most 16 int arguments are read; a default or non-int one raises an error.
    int32_t values[16] = {};
    for (int32_t i = 0; i < count && i < 16; ++i) {
        if (IsArgDefault(m_interpretor, i) || GetArg(m_interpretor, i)->GetTag() != CValue::kInt)
            RaiseError(m_interpretor, kErrorBadArgument);
        values[i] = GetArgInt(m_interpretor, i);
    }
    int32_t x, y;
    // The first two arguments are x and y. With fewer than two, the cursor position is used and a
    // single argument is ignored.
    if (count >= 2) {
        x = values[0];
        y = values[1];
    } else {
        OsGetCursorPos(&x, &y);
    }
    uint32_t flags = 0;
    // Any further arguments are ORed into the tracking flags; for example, (100, 200, 4, 8) opens
    // at 100,200 with flags 12.
    for (int32_t i = 2; i < count && i < 16; ++i)
        flags |= static_cast<uint32_t>(values[i]);
    // Commands chosen while the popup is tracked go through DispatchFromPopup; the result is
    // OsTrackPopupMenu's return value.
    return Answer(OsTrackPopupMenu(m_handle, flags, x, y, OsGetActiveWindow(), &DispatchFromPopup, this));
}

bool CIMenu::DispatchMenuCommand(CInterpretor* interpretor, uint32_t command) {
    for (CIMenu* menu : Menus()) {
        // Only menus of the calling interpreter are searched.
        if (menu->m_interpretor != interpretor)
            continue;
        int32_t index = -1;
        // Only plain items carry ids, so separators and submenu entries are skipped.
        for (size_t i = 0; i < menu->m_records.size() && index < 0; ++i)
            if (!menu->m_records[i].submenu && !menu->m_records[i].separator && menu->m_records[i].id == command)
                index = static_cast<int32_t>(i);
        if (index < 0)
            continue;
        // The nearest menu upwards with a handler reports it.
        for (CIMenu* m = menu; m != nullptr; m = dynamic_cast<CIMenu*>(m->m_parent)) {
            if (m->m_selectHandler == nullptr)
                continue;
            // The handler receives the menu that owns the handler, the record index within the
            // menu that holds the item, and the command id.
            CValue self(m), record(interpretor, index), id(interpretor, static_cast<int32_t>(command));
            const CValue* args[3] = {&self, &record, &id};
            PostEventCoalesced(interpretor, m->m_selectHandler, m, args, 3);
            break;
        }
        // A found command reports true even when no menu up the chain has a handler.
        return true;
    }
    // False means no menu of this interpreter holds the command.
    return false;
}

void RegisterMenuClass() { RegisterClassBinding(kClassMenu, {&MakeScriptObject<CIMenu>, nullptr}); }
