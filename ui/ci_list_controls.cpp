/*
 * Implements the list box and combo box script classes over a shared CIListControl, which holds
 * the per-class numbers of the add, insert, find, exact-find, select, text-length and text
 * messages. CallMember tries the common control members first, then the class's row table, where
 * CallRow turns a member into one message whose operands come from arguments or row defaults, and
 * last a dispatch table for members that need their own code. Add, insert, search and text reading
 * are written once against CListMessages, so both classes share them. Notify maps each class's
 * notification codes to event slots through NotifyByTable, and the On members store handlers in
 * those slots through StoreHandler.
 */
#include "ui/ci_list_controls.h"

#include "runtime/base/runtime_errors.h"
#include "runtime/base/sys_utils.h"
#include "ui/ci_combo_box_members.h"
#include "ui/ci_list_box_members.h"
#include "ui/os_controls.h"
#include "ui/os_window.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// List box messages.
enum : uint32_t {
    // An enumerator without a value is one more than the one before it, so kLbInsertString is
    // 0x181 and kLbSetCurSel is 0x186.
    kLbAddString = 0x180, kLbInsertString, kLbDeleteString, kLbResetContent = 0x184, kLbSetSel, kLbSetCurSel,
    kLbGetSel, kLbGetCurSel, kLbGetText, kLbGetTextLen, kLbGetCount, kLbSelectString, kLbGetTopIndex = 0x18E,
    kLbFindString, kLbGetSelCount, kLbGetSelItems, kLbSetTabStops, kLbGetHorizontalExtent, kLbSetHorizontalExtent,
    kLbSetTopIndex = 0x197, kLbGetItemRect, kLbGetItemData, kLbSetItemData, kLbSelItemRange,
    kLbSetCaretIndex = 0x19E, kLbGetCaretIndex, kLbSetItemHeight, kLbGetItemHeight, kLbFindStringExact,
    kLbItemFromPoint = 0x1A9,
};
// Combo box messages.
enum : uint32_t {
    // As above, kCbDeleteString is 0x144 and kCbGetCurSel is 0x147.
    kCbLimitText = 0x141, kCbAddString = 0x143, kCbDeleteString, kCbGetCount = 0x146, kCbGetCurSel, kCbGetLbText,
    kCbGetLbTextLen, kCbInsertString, kCbResetContent, kCbFindString, kCbSelectString, kCbSetCurSel,
    kCbShowDropDown, kCbGetItemData, kCbSetItemData, kCbSetItemHeight = 0x153, kCbGetItemHeight,
    kCbGetDroppedState = 0x157, kCbFindStringExact, kCbGetTopIndex = 0x15B, kCbSetTopIndex,
    kCbGetHorizontalExtent, kCbSetHorizontalExtent, kCbGetDroppedWidth, kCbSetDroppedWidth,
};

constexpr uint32_t kListBoxStyle = 0x44800001, kComboBoxStyle = 0x44000000;
// The style bits that make a list box multi-selection; IsMultiSelection tests the window's current
// style against them.
constexpr uint32_t kMultiSelectionStyles = 0x808;
// "DISABLENOSCROLL" ... "USETABSTOPS" (index 6 spare) and the combo box's.
const uint32_t kListBoxConstants[] = {0x1000, 0x0800, 0x0008, 0x0100, 0x4000, 0x0002, 0, 0x0080, 0xFFFFFFFFu};
const uint32_t kComboBoxConstants[] = {0x0400, 0x0040, 0x0001, 0x0002, 0x0003, 0x0800, 0x0100, 0xFFFFFFFFu};

// Initialised in the order of CListMessages: add, insert, find, exact find, select, text length,
// text.
const CListMessages kListBoxMessages = {kLbAddString,    kLbInsertString, kLbFindString, kLbFindStringExact,
                                        kLbSelectString, kLbGetTextLen,   kLbGetText};
const CListMessages kComboBoxMessages = {kCbAddString,    kCbInsertString, kCbFindString, kCbFindStringExact,
                                         kCbSelectString, kCbGetLbTextLen, kCbGetLbText};

// In a row, kConst as an argument index means the operand is always the row's default value and
// never a script argument.
constexpr int8_t kConst = -1;
// member, message, wParam (arg, default), lParam (arg, default), result, required, low word
const CListMessageRow kListBoxRows[] = {
    {kListBoxClear, kLbResetContent, kConst, 0, kConst, 0, false, false, false},
    {kListBoxDeleteItem, kLbDeleteString, 0, 0, kConst, 0, false, true, false},
    {kListBoxGetSelectedItem, kLbGetCurSel, kConst, 0, kConst, 0, true, false, false},
    {kListBoxGetItemCount, kLbGetCount, kConst, 0, kConst, 0, true, false, false},
    {kListBoxGetCaretIndex, kLbGetCaretIndex, kConst, 0, kConst, 0, true, false, false},
    {kListBoxSetCaretIndex, kLbSetCaretIndex, 0, 0, kConst, 0, false, false, false},
    {kListBoxGetItemData, kLbGetItemData, 0, 0, kConst, 0, true, false, false},
    {kListBoxSetItemData, kLbSetItemData, 0, 0, 1, 0, false, false, false},
    {kListBoxGetItemHeight, kLbGetItemHeight, kConst, 0, kConst, 0, true, false, false},
    {kListBoxSetItemHeight, kLbSetItemHeight, kConst, 0, 0, 10, false, false, true},
    {kListBoxGetTextLength, kLbGetTextLen, 0, 0, kConst, 0, true, false, false},
    {kListBoxGetTopIndex, kLbGetTopIndex, kConst, 0, kConst, 0, true, false, false},
    {kListBoxSetTopIndex, kLbSetTopIndex, 0, 0, kConst, 0, true, false, false},
    {kListBoxSetHorizontalExtent, kLbSetHorizontalExtent, 0, 10, kConst, 0, false, false, false},
    {kListBoxGetHorizontalExtent, kLbGetHorizontalExtent, kConst, 0, kConst, 0, true, false, false},
};
// The edit-height rows reuse the item-height messages with a constant wParam of -1, which
// addresses the edit field instead of the list items; show and hide share one message and differ
// only in the constant 1 or 0.
const CListMessageRow kComboBoxRows[] = {
    {kComboBoxClear, kCbResetContent, kConst, 0, kConst, 0, false, false, false},
    {kComboBoxDeleteItem, kCbDeleteString, 0, 0, kConst, 0, false, true, false},
    {kComboBoxSelectItem, kCbSetCurSel, 0, 0, kConst, 0, false, true, false},
    {kComboBoxGetSelectedItem, kCbGetCurSel, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxGetItemCount, kCbGetCount, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxIsDroppedDown, kCbGetDroppedState, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxSetEditTextLimit, kCbLimitText, 0, 0, kConst, 0, false, true, false},
    {kComboBoxGetItemData, kCbGetItemData, 0, 0, kConst, 0, true, false, false},
    {kComboBoxSetItemData, kCbSetItemData, 0, 0, 1, 0, false, false, false},
    {kComboBoxGetTextLengthAt, kCbGetLbTextLen, 0, 0, kConst, 0, true, false, false},
    {kComboBoxGetTopIndex, kCbGetTopIndex, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxSetTopIndex, kCbSetTopIndex, 0, 0, kConst, 0, true, false, false},
    {kComboBoxShowDropDown, kCbShowDropDown, kConst, 1, kConst, 0, false, false, false},
    {kComboBoxHideDropDown, kCbShowDropDown, kConst, 0, kConst, 0, false, false, false},
    {kComboBoxGetHorizontalExtent, kCbGetHorizontalExtent, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxSetHorizontalExtent, kCbSetHorizontalExtent, 0, 10, kConst, 0, false, false, false},
    {kComboBoxGetItemHeight, kCbGetItemHeight, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxSetItemHeight, kCbSetItemHeight, kConst, 0, 0, 10, false, false, true},
    {kComboBoxGetEditHeight, kCbGetItemHeight, kConst, -1, kConst, 0, true, false, false},
    {kComboBoxSetEditHeight, kCbSetItemHeight, kConst, -1, 0, 15, false, false, true},
    {kComboBoxGetDroppedWidth, kCbGetDroppedWidth, kConst, 0, kConst, 0, true, false, false},
    {kComboBoxSetDroppedWidth, kCbSetDroppedWidth, 0, 10, kConst, 0, false, false, false},
};

// The list box hook passes its colour message and 0 in the second colour slot; the combo box
// passes 0 in both.
intptr_t ListBoxHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassListBox, kWmCtlColorListBox, 0, handled, w, m, wp, lp);
}
intptr_t ComboBoxHook(int32_t* handled, void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return CINotifyControl::HandleHook(kClassComboBox, 0, 0, handled, w, m, wp, lp);
}

// Passes a string pointer as the lParam of a message.
intptr_t TextParam(const char* text) { return reinterpret_cast<intptr_t>(text); }

}  // namespace

// ---- shared ----

CIListControl::CIListControl(CInterpretor* interpretor, uint32_t classId, const char* windowClass,
                             WindowMessageHook hook, const CListMessages& messages)
    : CINotifyControl(interpretor, classId, windowClass, hook), m_messages(messages) {}

// A linear search of the rows; false tells CallMember to fall through to the dispatch table.
bool CIListControl::CallRow(const CListMessageRow* rows, std::size_t count, int32_t memberId) {
    const CListMessageRow* row = nullptr;
    for (std::size_t i = 0; i < count && row == nullptr; ++i)
        if (rows[i].memberId == memberId)
            row = &rows[i];
    if (row == nullptr)
        return false;
    // An operand is the row default when its argument index is kConst, beyond the given arguments,
    // or marked default.
    auto operand = [&](int8_t arg, int32_t value) -> int32_t {
        if (arg == kConst || arg >= GetArgCount(m_interpretor) || IsArgDefault(m_interpretor, arg))
            return value;
        return GetArgInt(m_interpretor, arg);
    };
    // A required row with no usable first argument sends nothing but still reports the member as
    // handled, leaving the result untouched.
    if (row->required && (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0)))
        return true;
    const int32_t w = operand(row->wArg, row->wValue);
    int32_t l = operand(row->lArg, row->lValue);
    // lowWord keeps only 16 bits of lParam, so 70000 becomes 4464.
    if (row->lowWord)
        l &= 0xFFFF;
    const intptr_t answer = OsSendMessage(m_window, row->message, static_cast<uintptr_t>(static_cast<intptr_t>(w)), l);
    // Only rows marked result answer the message's return value; the others leave the result as it
    // was.
    if (row->result)
        Answer(static_cast<int32_t>(answer));
    return true;
}

// The first two arguments are read in either order, text as the item text and any other kind as
// the index; the index stays -1 when none is given, and the answer is true only when text was
// found, so (2, "x") gives index 2 and text "x".
bool CIListControl::ReadTextAndIndex(const char** text, int32_t* index) {
    *text = nullptr;
    *index = -1;
    for (int32_t i = 0; i < 2 && i < GetArgCount(m_interpretor); ++i) {
        if (IsArgDefault(m_interpretor, i))
            continue;
        if (GetArg(m_interpretor, i)->GetTag() == CValue::kText)
            *text = GetArgString(m_interpretor, i);
        else
            *index = GetArgInt(m_interpretor, i);
    }
    return *text != nullptr;
}

// Answers -1 when the first argument is missing or not text; otherwise answers what the control
// returns for the add.
int32_t CIListControl::AddItem() {
    const char* text = ArgTextOrNull(m_interpretor, 0);
    if (GetArgCount(m_interpretor) < 1 || text == nullptr)
        return Answer(-1);
    return Answer(static_cast<int32_t>(OsSendMessage(m_window, m_messages.addString, 0, TextParam(text))));
}

// Answers -1 without text; an omitted index stays -1, which appends the item at the end of the
// list.
int32_t CIListControl::InsertItem() {
    const char* text;
    int32_t index;
    if (!ReadTextAndIndex(&text, &index))
        return Answer(-1);
    return Answer(static_cast<int32_t>(
        OsSendMessage(m_window, m_messages.insertString, static_cast<uintptr_t>(index), TextParam(text))));
}

// Without text the search is for an empty string; a start of -1 searches the whole list from the
// top. SelectString passes result false and answers nothing.
int32_t CIListControl::SendSearch(uint32_t message, bool result) {
    const char* text;
    int32_t start;
    if (!ReadTextAndIndex(&text, &start))
        text = "";
    const intptr_t answer = OsSendMessage(m_window, message, static_cast<uintptr_t>(start), TextParam(text));
    return result ? Answer(static_cast<int32_t>(answer)) : 0;
}

// The text length is asked for first; a negative length answers an empty string. The temporary
// buffer holds length + 1 bytes, and its first and last bytes are zeroed so the result is
// terminated even if the control writes nothing.
int32_t CIListControl::GetTextAt() {
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0)) {
        Result(m_interpretor)->SetString("", 0);
        return 0;
    }
    const int32_t i = GetArgInt(m_interpretor, 0);
    const intptr_t length = OsSendMessage(m_window, m_messages.getTextLength, static_cast<uintptr_t>(i), 0);
    if (length < 0) {
        Result(m_interpretor)->SetString("", 0);
        return 0;
    }
    void* buffer = nullptr;
    const uint32_t handle = AddTempBuffer(m_interpretor, static_cast<std::size_t>(length) + 1, &buffer);
    char* text = static_cast<char*>(buffer);
    text[0] = 0;
    OsSendMessage(m_window, m_messages.getText, static_cast<uintptr_t>(i), TextParam(text));
    text[length] = 0;
    Result(m_interpretor)->SetString(text, 0);
    FreeTempBuffer(m_interpretor, handle);
    return 0;
}

// ---- ListBox ----

CIListBox::CIListBox(CInterpretor* interpretor)
    : CIListControl(interpretor, kClassListBox, "LISTBOX", &ListBoxHook, kListBoxMessages) {
    SetDefaultRect(10, 10, 100, 30, kListBoxStyle, 0);
    AddConstantTable(kListBoxConstants, kWindowTableId);
}

// Order matters: common members, then rows, then handlers, so a row and a handler for the same id
// would always run the row.
void CIListBox::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIListBox> kHandlers[] = {
        {kListBoxAddItem, &CIListBox::AddItemMember},
        {kListBoxInsertItem, &CIListBox::InsertItemMember},
        {kListBoxSelectItem, &CIListBox::SelectItem},
        {kListBoxGetSelectedCount, &CIListBox::GetSelectedCount},
        {kListBoxGetTextAt, &CIListBox::GetTextAtMember},
        {kListBoxOnDblClick, &CIListBox::StoreEvent},
        {kListBoxOnSelChanged, &CIListBox::StoreEvent},
        {kListBoxOnKillFocus, &CIListBox::StoreEvent},
        {kListBoxOnSetFocus, &CIListBox::StoreEvent},
        {kListBoxFindString, &CIListBox::FindString},
        {kListBoxFindStringExact, &CIListBox::FindStringExact},
        {kListBoxSelectString, &CIListBox::SelectString},
        {kListBoxGetItemRectLeft, &CIListBox::GetItemRectPart},
        {kListBoxGetItemRectTop, &CIListBox::GetItemRectPart},
        {kListBoxGetItemRectWidth, &CIListBox::GetItemRectPart},
        {kListBoxGetItemRectHeight, &CIListBox::GetItemRectPart},
        {kListBoxIsItemSelected, &CIListBox::IsItemSelected},
        {kListBoxGetItemAtXY, &CIListBox::GetItemAtXY},
        {kListBoxSelectRange, &CIListBox::SelectRange},
        {kListBoxSetTabStops, &CIListBox::SetTabStops},
        {kListBoxGetSelectedItems, &CIListBox::GetSelectedItems},
    };
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else if (!CallRow(kListBoxRows, memberId))
        DispatchMember(this, kHandlers, memberId);
}

// List box notification codes 1, 2, 4 and 5 become selection change, double click, set focus and
// kill focus; other codes are left to NotifyByTable.
bool CIListBox::Notify(int32_t code) {
    static const NotifyEntry kCodes[] = {{1, kOnSelChanged}, {2, kOnDblClick}, {4, kOnSetFocus}, {5, kOnKillFocus}};
    return NotifyByTable(kCodes, code, true);
}

int32_t CIListBox::StoreEvent() {
    switch (GetCurrentMemberId(m_interpretor)) {
    case kListBoxOnDblClick: return StoreHandler(kOnDblClick);
    case kListBoxOnSelChanged: return StoreHandler(kOnSelChanged);
    case kListBoxOnKillFocus: return StoreHandler(kOnKillFocus);
    default: return StoreHandler(kOnSetFocus);
    }
}

bool CIListBox::IsMultiSelection() { return (OsGetWindowStyle(m_window, true) & kMultiSelectionStyles) != 0; }

// Multi-selection sets one item's state with the flag, which defaults to 1 (selected), at an index
// that defaults to 0. Single selection needs an index, sets the current item, and then posts the
// selection event itself.
int32_t CIListBox::SelectItem() {
    const int32_t count = GetArgCount(m_interpretor);
    auto given = [&](int32_t i) { return i < count && !IsArgDefault(m_interpretor, i); };
    if (IsMultiSelection()) {
        const int32_t i = given(0) ? GetArgInt(m_interpretor, 0) : 0;
        const int32_t flag = given(1) ? GetArgInt(m_interpretor, 1) : 1;
        OsSendMessage(m_window, kLbSetSel, static_cast<uintptr_t>(flag), i);
        return 0;
    }
    if (!given(0))
        return 0;
    OsSendMessage(m_window, kLbSetCurSel, static_cast<uintptr_t>(GetArgInt(m_interpretor, 0)), 0);
    // A selection by program is not notified by the control.
    PostButtonEvent(kOnSelChanged);
    return 0;
}

// The count message answers -1 on a single-selection box, which is answered as 0; a
// single-selection box answers 1 when any item is current.
int32_t CIListBox::GetSelectedCount() {
    if (IsMultiSelection()) {
        const intptr_t n = OsSendMessage(m_window, kLbGetSelCount, 0, 0);
        return Answer(n == -1 ? 0 : static_cast<int32_t>(n));
    }
    return Answer(OsSendMessage(m_window, kLbGetCurSel, 0, 0) != -1 ? 1 : 0);
}

int32_t CIListBox::FindString() { return SendSearch(kLbFindString, true); }
int32_t CIListBox::FindStringExact() { return SendSearch(kLbFindStringExact, true); }
int32_t CIListBox::SelectString() { return SendSearch(kLbSelectString, false); }

// Width and height come from the rectangle's edges, so 0,20,100,36 answers width 100 and height
// 16; if the message fills nothing, the zeroed rectangle answers 0.
int32_t CIListBox::GetItemRectPart() {
    const int32_t i = GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0) ? GetArgInt(m_interpretor, 0) : 0;
    int32_t rect[4] = {};  // left, top, right, bottom: the RECT layout
    OsSendMessage(m_window, kLbGetItemRect, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(rect));
    switch (GetCurrentMemberId(m_interpretor)) {
    case kListBoxGetItemRectLeft: return Answer(rect[0]);
    case kListBoxGetItemRectTop: return Answer(rect[1]);
    case kListBoxGetItemRectWidth: return Answer(rect[2] - rect[0]);
    default: return Answer(rect[3] - rect[1]);
    }
}

// Multi-selection answers the control's own state for the item (positive when selected, -1 on
// error). Single selection compares the index with the current item, and answers 0 when no index
// is given.
int32_t CIListBox::IsItemSelected() {
    const bool given = GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0);
    const int32_t i = given ? GetArgInt(m_interpretor, 0) : 0;
    if (IsMultiSelection())
        return Answer(static_cast<int32_t>(OsSendMessage(m_window, kLbGetSel, static_cast<uintptr_t>(i), 0)));
    if (!given)
        return Answer(0);
    return Answer(OsSendMessage(m_window, kLbGetCurSel, 0, 0) == i ? 1 : 0);
}

int32_t CIListBox::GetItemAtXY() {
    const int32_t count = GetArgCount(m_interpretor);
    const int32_t x = count > 0 && !IsArgDefault(m_interpretor, 0) ? GetArgInt(m_interpretor, 0) : 0;
    const int32_t y = count > 1 && !IsArgDefault(m_interpretor, 1) ? GetArgInt(m_interpretor, 1) : 0;
    // Packs x into the low word and y into the high word, so x 5 and y 3 give 0x00030005; each
    // coordinate keeps only 16 bits.
    const uint32_t point = (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF);
    const intptr_t answer = OsSendMessage(m_window, kLbItemFromPoint, 0, static_cast<intptr_t>(point));
    // The high word set: the point lies outside the client area.
    return Answer(static_cast<uintptr_t>(answer) > 0xFFFF ? -1 : static_cast<int32_t>(answer));
}

// Omitted bounds default to 0 and the flag to 1 (select); the bounds are ordered first, so (7, 2)
// packs as 0x00070002.
int32_t CIListBox::SelectRange() {
    const int32_t count = GetArgCount(m_interpretor);
    auto arg = [&](int32_t i, int32_t value) {
        return i < count && !IsArgDefault(m_interpretor, i) ? GetArgInt(m_interpretor, i) : value;
    };
    int32_t first = arg(0, 0), last = arg(1, 0);
    const int32_t flag = arg(2, 1);
    if (first > last)
        std::swap(first, last);
    const uint32_t range = (static_cast<uint32_t>(last) << 16) | (static_cast<uint32_t>(first) & 0xFFFF);
    OsSendMessage(m_window, kLbSelItemRange, static_cast<uintptr_t>(flag), static_cast<intptr_t>(range));
    return 0;
}

// Positions are divided by a quarter of the dialog base width, which converts them to dialog
// template units: with base 8 the divisor is 2 and 40 becomes 20. A divisor of 0 leaves the stops
// unchanged.
int32_t CIListBox::SetTabStops() {
    const int32_t count = GetArgCount(m_interpretor);
    const uint32_t divisor = (OsGetDialogBaseUnits() & 0xFFFF) / 4;
    if (divisor == 0)
        return 0;
    if (count == 0) {
        // No positions: the control's default stops.
        OsSendMessage(m_window, kLbSetTabStops, 0, 0);
        return 0;
    }
    CRetryBlock<int32_t> stops;
    if (!stops.Allocate(static_cast<std::size_t>(count)))
        RaiseError(m_interpretor, kErrorOutOfMemory);
    uint32_t used = 0;
    // Default arguments are skipped, so the number of stops sent can be less than the argument
    // count.
    for (int32_t i = 0; i < count; ++i)
        if (!IsArgDefault(m_interpretor, i))
            stops.Get()[used++] = static_cast<int32_t>(static_cast<uint32_t>(GetArgInt(m_interpretor, i)) / divisor);
    OsSendMessage(m_window, kLbSetTabStops, used, reinterpret_cast<intptr_t>(stops.Get()));
    return 0;
}

// The result is an empty array when nothing is selected or the count message answers -1; only
// indices the control actually wrote, at most n, are copied.
int32_t CIListBox::GetSelectedItems() {
    CValue* result = Result(m_interpretor);
    result->MakeArray();
    const intptr_t n = OsSendMessage(m_window, kLbGetSelCount, 0, 0);
    if (n <= 0)
        return 0;
    std::vector<int32_t> items(static_cast<std::size_t>(n));
    const intptr_t got = OsSendMessage(m_window, kLbGetSelItems, static_cast<uintptr_t>(n),
                                       reinterpret_cast<intptr_t>(items.data()));
    for (intptr_t i = 0; i < got && i < n; ++i)
        result->SetArrayItem(static_cast<int32_t>(i), CValue(m_interpretor, items[static_cast<std::size_t>(i)]));
    return 0;
}

// ---- ComboBox ----

CIComboBox::CIComboBox(CInterpretor* interpretor)
    : CIListControl(interpretor, kClassComboBox, "COMBOBOX", &ComboBoxHook, kComboBoxMessages) {
    SetDefaultRect(10, 10, 100, 30, kComboBoxStyle, 0);
    AddConstantTable(kComboBoxConstants, kWindowTableId);
}

// Same lookup order as the list box: common members, then rows, then handlers.
void CIComboBox::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIComboBox> kHandlers[] = {
        {kComboBoxAddItem, &CIComboBox::AddItemMember},
        {kComboBoxInsertItem, &CIComboBox::InsertItemMember},
        {kComboBoxGetTextAt, &CIComboBox::GetTextAtMember},
        {kComboBoxOnSelChanged, &CIComboBox::StoreEvent},
        {kComboBoxOnDblClick, &CIComboBox::StoreEvent},
        {kComboBoxOnEditChanged, &CIComboBox::StoreEvent},
        {kComboBoxOnSetFocus, &CIComboBox::StoreEvent},
        {kComboBoxOnKillFocus, &CIComboBox::StoreEvent},
        {kComboBoxFindString, &CIComboBox::FindString},
        {kComboBoxFindStringExact, &CIComboBox::FindStringExact},
        {kComboBoxSelectString, &CIComboBox::SelectString},
    };
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else if (!CallRow(kComboBoxRows, memberId))
        DispatchMember(this, kHandlers, memberId);
}

// Combo box notification codes differ from the list box: 3 is set focus, 4 kill focus and 5 an
// edit change.
bool CIComboBox::Notify(int32_t code) {
    static const NotifyEntry kCodes[] = {
        {1, kOnSelChanged}, {2, kOnDblClick}, {3, kOnSetFocus}, {4, kOnKillFocus}, {5, kOnEditChanged}};
    return NotifyByTable(kCodes, code, true);
}

int32_t CIComboBox::StoreEvent() {
    switch (GetCurrentMemberId(m_interpretor)) {
    case kComboBoxOnSelChanged: return StoreHandler(kOnSelChanged);
    case kComboBoxOnDblClick: return StoreHandler(kOnDblClick);
    case kComboBoxOnEditChanged: return StoreHandler(kOnEditChanged);
    case kComboBoxOnSetFocus: return StoreHandler(kOnSetFocus);
    default: return StoreHandler(kOnKillFocus);
    }
}

int32_t CIComboBox::FindString() { return SendSearch(kCbFindString, true); }
int32_t CIComboBox::FindStringExact() { return SendSearch(kCbFindStringExact, true); }
int32_t CIComboBox::SelectString() { return SendSearch(kCbSelectString, false); }

// Registers the factories that script constructors of both list classes use.
void RegisterListClasses() {
    RegisterClassBinding(kClassListBox, {&MakeScriptObject<CIListBox>, nullptr});
    RegisterClassBinding(kClassComboBox, {&MakeScriptObject<CIComboBox>, nullptr});
}
