// List and combo boxes against the real controls: the members' answers,
// their defaults and the events the classes post themselves.
#include "runtime/interp/events/event_queue.h"
#include "runtime/interp/values/script_array.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "ui/ci_combo_box_members.h"
#include "ui/ci_list_box_members.h"
#include "ui/ci_list_controls.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Every test starts from an interpreter with the main window class registered (answering 1) and a
// 300 by 300 window object created, before any control is made.
class ListWin : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
        ASSERT_NE(New(kClassWindow, {300, 300, "lists"}), nullptr);
    }
    void TearDown() override {
        // Events posted during a test, such as OnSelChanged, are dropped before the base fixture
        // tears the interpreter down.
        m_interp.ClearEvents();
        LoadedInterpreterTest::TearDown();
    }
    template <class T>
    T* NewControl(uint32_t classId, std::initializer_list<CallArg> args) {
        // A failed New or an object of another class gives nullptr here, which each test asserts
        // against; RefreshAll runs before any member is called.
        T* control = dynamic_cast<T*>(New(classId, args));
        m_interp.RefreshAll();
        return control;
    }
    void Fill(CIBaseClassImpl* control, int32_t add) {
        // The add member is passed in so one list serves both classes; items land at 0 alpha, 1
        // abc, 2 beta, 3 abacus, 4 gamma, 5 delta, 6 epsilon.
        for (const char* item : {"alpha", "abc", "beta", "abacus", "gamma", "delta", "epsilon"})
            Call(control, add, {item});
    }
};

TEST_F(ListWin, ListBoxMembersAgainstTheControl) {
    auto* list = NewControl<CIListBox>(kClassListBox, {10, 10, 150, 200});
    ASSERT_NE(list, nullptr);
    // With no argument, AddItem answers -1 and adds nothing, so the count stays 0.
    EXPECT_EQ(Int(list, kListBoxAddItem), -1);
    EXPECT_EQ(Int(list, kListBoxGetItemCount), 0);
    Fill(list, kListBoxAddItem);
    EXPECT_EQ(Int(list, kListBoxInsertItem, {"zeta"}), 7);  // at the end
    EXPECT_EQ(Int(list, kListBoxInsertItem, {0, "first"}), 0);
    // The list is now first, alpha, abc, beta, abacus, gamma, delta, epsilon, zeta: 9 items, with
    // zeta at 8 and index 50 out of range.
    EXPECT_EQ(Int(list, kListBoxGetItemCount), 9);
    EXPECT_EQ(Text(Call(list, kListBoxGetTextAt, {8})), "zeta");
    EXPECT_EQ(Text(Call(list, kListBoxGetTextAt, {50})), "");
    // Either order; the search starts after the start index.
    EXPECT_EQ(Int(list, kListBoxFindString, {3, "ab"}), 4);
    EXPECT_EQ(Int(list, kListBoxFindString, {"ab", 3}), 4);
    // The exact search passes over prefix matches and finds "abc" at 2; item 1, "alpha", is 5
    // characters long.
    EXPECT_EQ(Int(list, kListBoxFindStringExact, {"abc"}), 2);
    EXPECT_EQ(Int(list, kListBoxGetTextLength, {1}), 5);
    // Below the last item: -1.
    EXPECT_EQ(Int(list, kListBoxGetItemAtXY, {5, 2}), 0);
    Call(list, kListBoxClear);
    Call(list, kListBoxAddItem, {"only"});
    // With one item, y 150 lies below it.
    EXPECT_EQ(Int(list, kListBoxGetItemAtXY, {5, 150}), -1);
    // SetItemHeight with no argument sets 10, which both height getters read back.
    Call(list, kListBoxSetItemHeight);
    EXPECT_EQ(Int(list, kListBoxGetItemHeight), 10);
    EXPECT_EQ(Int(list, kListBoxGetItemRectHeight, {0}), 10);
    Call(list, kListBoxSetItemData, {0, 77});
    EXPECT_EQ(Int(list, kListBoxGetItemData, {0}), 77);
    // A programmatic selection posts OnSelChanged each time.
    CFunctionRecord changed{};
    // The record is empty; installing it under kOnSelChanged is what makes the class post.
    list->m_handlers[CINotifyControl::kOnSelChanged] = &changed;
    Call(list, kListBoxSelectItem, {0});
    EXPECT_EQ(m_interp.CountEvents(), 1);
    m_interp.ClearEvents();
    Call(list, kListBoxSelectItem, {0});
    EXPECT_EQ(m_interp.CountEvents(), 1);
    EXPECT_EQ(Int(list, kListBoxGetSelectedCount), 1);
    EXPECT_EQ(Int(list, kListBoxIsItemSelected, {0}), 1);
    // Without a multi-selection style the selected-items array stays empty, even with a count of
    // 1.
    const CValue* items = Call(list, kListBoxGetSelectedItems);
    ASSERT_NE(items->GetArray(), nullptr);
    EXPECT_EQ(items->GetArray()->GetCellCount(), 0u);
}

TEST_F(ListWin, MultiSelectionRanges) {
    auto* list = NewControl<CIListBox>(kClassListBox, {0xAAD00001u, 10, 10, 150, 200});  // EXTENDEDSEL
    ASSERT_NE(list, nullptr);
    Fill(list, kListBoxAddItem);
    // The range is given end first, yet items 2 through 5 are selected: four.
    Call(list, kListBoxSelectRange, {5, 2});
    EXPECT_EQ(Int(list, kListBoxGetSelectedCount), 4);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(Int(list, kListBoxIsItemSelected, {i}), i >= 2 && i <= 5 ? 1 : 0) << i;
    CValue items(&m_interp);
    items.Assign(*Call(list, kListBoxGetSelectedItems));
    ASSERT_NE(items.GetArray(), nullptr);
    ASSERT_EQ(items.GetArray()->GetCellCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(items.GetArray()->GetCell(i)->GetInt(), static_cast<int32_t>(i + 2));
    // A second argument of 0 deselects item 3, leaving 2, 4 and 5.
    Call(list, kListBoxSelectItem, {3, 0});
    EXPECT_EQ(Int(list, kListBoxGetSelectedCount), 3);
}

TEST_F(ListWin, ComboBoxMembersAgainstTheControl) {
    auto* combo = NewControl<CIComboBox>(kClassComboBox, {0xAAD00004u, 10, 10, 150, 200});  // DROPDOWNLIST
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Int(combo, kComboBoxAddItem), -1);
    Fill(combo, kComboBoxAddItem);
    EXPECT_EQ(Int(combo, kComboBoxGetItemCount), 7);
    EXPECT_EQ(Int(combo, kComboBoxFindString, {3, "ab"}), Int(combo, kComboBoxFindString, {"ab", 3}));
    EXPECT_EQ(Text(Call(combo, kComboBoxGetTextAt, {2})), "beta");
    CFunctionRecord changed{};
    combo->m_handlers[CINotifyControl::kOnSelChanged] = &changed;
    Call(combo, kComboBoxSelectItem, {2});
    // Unlike the list box, a programmatic combo selection posts no event.
    EXPECT_EQ(m_interp.CountEvents(), 0);
    EXPECT_EQ(Int(combo, kComboBoxGetSelectedItem), 2);
    // The omitted edit height is 15: the control answers as to 15 sent
    // directly (Wine adds its own margin). Wine keeps the item height of a
    // combo box without owner drawing, so only the native test sees 10 sent.
    HWND h = static_cast<HWND>(combo->m_window);
    // Index -1 addresses the edit field in CB_SETITEMHEIGHT; the row pairs the member with the
    // height it should equal.
    const struct { int32_t set, get; WPARAM index; LPARAM height; } kHeights[] = {
        {kComboBoxSetEditHeight, kComboBoxGetEditHeight, static_cast<WPARAM>(-1), 15},
    };
    for (const auto& c : kHeights) {
        // Setting 40 first makes the member's default measurably different from the previous
        // height.
        SendMessageA(h, CB_SETITEMHEIGHT, c.index, 40);
        const int32_t tall = Int(combo, c.get);
        Call(combo, c.set);
        const int32_t byDefault = Int(combo, c.get);
        // Sending 15 directly and reading it back gives the value the default must match.
        SendMessageA(h, CB_SETITEMHEIGHT, c.index, c.height);
        EXPECT_EQ(byDefault, SendMessageA(h, CB_GETITEMHEIGHT, c.index, 0));
        EXPECT_NE(byDefault, tall);
    }
    Call(combo, kComboBoxShowDropDown);
    EXPECT_EQ(Int(combo, kComboBoxIsDroppedDown), 1);
    Call(combo, kComboBoxHideDropDown);
    EXPECT_EQ(Int(combo, kComboBoxIsDroppedDown), 0);
}

}  // namespace
