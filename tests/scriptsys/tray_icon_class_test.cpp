// The TrayIcon script class on a script window: creation arguments, the
// owner's hook turning message 1119 into events, tip and icon changes and
// the removal. Natively the notification area is the stand-in's list; under
// Wine it is the system's.
#include "runtime/interp/events/event_queue.h"
#include "scriptsys/ci_tray_icon.h"
#include "scriptsys/ci_tray_icon_members.h"
#include "scriptsys/os_tray.h"
#include "tests/ui/window_fixture.h"

#include <algorithm>
#include <vector>

namespace {

// A handler plus the integer arguments that follow the icon object in args[0].
struct Seen {
    CFunctionRecord* handler;
    std::vector<int32_t> args;  // after the icon
};

class TrayIconClassTest : public WindowTest {
protected:
    void TearDown() override {
        // Queued events are dropped before the window fixture tears down, so no record outlives
        // this test.
        m_interp.ClearEvents();
        WindowTest::TearDown();
    }
    void SetUp() override {
        WindowTest::SetUp();
        // The main window class must register, answering 1, before any window or icon is made.
        ASSERT_EQ(RegisterMainWindowClass(), 1);
    }
    CITrayIcon* NewIcon(std::initializer_list<CallArg> args) { return dynamic_cast<CITrayIcon*>(New(kClassTrayIcon, args)); }
    // What the owner's window procedure does with the callback message.
    static bool Send(CIWindow* owner, uint32_t id, uint32_t mouse) {
        // Each hook of the owner gets the callback message, with the icon id as the first
        // parameter and the mouse message as the second. The first hook that sets handled ends the
        // search.
        for (WindowMessageHook hook : owner->Hooks()) {
            int32_t handled = 0;
            hook(&handled, owner->m_window, CITrayIcon::kCallbackMessage, id, static_cast<intptr_t>(mouse));
            if (handled) return true;
        }
        return false;
    }
    std::vector<Seen> TakeEvents(CITrayIcon* icon) {
        std::vector<Seen> seen;
        CEventQueue& queue = m_interp.m_events;
        // Each pending record is read, checked to carry the icon first, then removed, so the next
        // GetPending returns the one after it.
        while (CEventRecord* r = queue.GetPending()) {
            Seen s{r->handler, {}};
            EXPECT_EQ(r->args[0].GetObject(), icon);
            for (uint32_t i = 1; i < r->argCount; ++i) s.args.push_back(r->args[i].GetInt());
            seen.push_back(s);
            queue.Remove(queue.GetCursor(), r->serial);
        }
        return seen;
    }
    CFunctionRecord m_move{}, m_down{}, m_up{}, m_double{};
};

TEST_F(TrayIconClassTest, WithoutAnyWindowTheIconIsRefused) {
    // No window exists, so there is no owner and the icon is refused with 14.
    EXPECT_EQ(NewError(kClassTrayIcon, {"Tip"}), 14);
}

TEST_F(TrayIconClassTest, ArgumentsInAnyOrderAndTheirFaults) {
    CIWindow* a = NewWindow({kHidden});
    CIWindow* b = NewWindow({kHidden});
    CIBaseClassImpl* s1 = New(kClassSurface, {16, 16, 32});
    CIBaseClassImpl* s2 = New(kClassSurface, {16, 16, 32});
    ASSERT_TRUE(a && b && s1 && s2);
    // Two windows or two surfaces give 14, and an unknown picture name or a number gives 9. A
    // surface, an omitted argument, a tip and a window are taken in any order.
    EXPECT_EQ(NewError(kClassTrayIcon, {a, "Tip", b}), 14);
    EXPECT_EQ(NewError(kClassTrayIcon, {s1, a, s2}), 14);
    EXPECT_EQ(NewError(kClassTrayIcon, {"Tip", a, "no such picture"}), 9);
    EXPECT_EQ(NewError(kClassTrayIcon, {"Tip", a, 12}), 9);
    CITrayIcon* icon = NewIcon({s1, CallArg::Omitted(), "Tip", a});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Owner(), a);
    // Without a window argument the current window owns it.
    SetCurrentWindow(&m_interp, b);
    CITrayIcon* second = NewIcon({"Other"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Owner(), b);
    EXPECT_NE(second->Id(), icon->Id());
}

TEST_F(TrayIconClassTest, MouseMessagesBecomeEventsAndMovesAreCoalesced) {
    CIWindow* w = NewWindow({kHidden});
    CITrayIcon* icon = NewIcon({w, "Tip"});
    ASSERT_NE(icon, nullptr);
    icon->m_handlers[CITrayIcon::kOnMouseMove] = &m_move;
    icon->m_handlers[CITrayIcon::kOnMouseDown] = &m_down;
    icon->m_handlers[CITrayIcon::kOnMouseUp] = &m_up;
    icon->m_handlers[CITrayIcon::kOnMouseDblClick] = &m_double;
    int32_t x = 0, y = 0;
    // The cursor position is read before sending, because the events report where the cursor is,
    // not the message.
    OsGetCursorPos(&x, &y);
    const int32_t left = static_cast<int32_t>(CITrayIcon::kLeftButton), right = static_cast<int32_t>(CITrayIcon::kRightButton),
                  middle = static_cast<int32_t>(CITrayIcon::kMiddleButton);

    // 0x201 and 0x202 are the Win32 left-button down and up messages. Each maps to its handler
    // with x, y and the left-button value.
    for (uint32_t mouse : {0x201u, 0x202u}) EXPECT_TRUE(Send(w, icon->Id(), mouse));
    std::vector<Seen> seen = TakeEvents(icon);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].handler, &m_down);
    EXPECT_EQ(seen[0].args, (std::vector<int32_t>{x, y, left}));
    EXPECT_EQ(seen[1].handler, &m_up);
    EXPECT_EQ(seen[1].args, (std::vector<int32_t>{x, y, left}));

    // The sequence is move, move, right down/up/double (0x204 to 0x206), middle (0x207 to 0x209),
    // left double (0x203), then move. That gives eight events, and moves carry only x and y, hence
    // a button of 0.
    for (uint32_t mouse : {0x200u, 0x200u, 0x204u, 0x205u, 0x206u, 0x207u, 0x208u, 0x209u, 0x203u, 0x200u})
        Send(w, icon->Id(), mouse);
    seen = TakeEvents(icon);
    std::vector<CFunctionRecord*> handlers;
    std::vector<int32_t> buttons;
    for (const Seen& s : seen) {
        handlers.push_back(s.handler);
        buttons.push_back(s.args.size() == 3 ? s.args[2] : 0);
    }
    // The three moves wait as one event, at the place of the first.
    EXPECT_EQ(handlers, (std::vector<CFunctionRecord*>{&m_move, &m_down, &m_up, &m_double, &m_down, &m_up, &m_double,
                                                       &m_double}));
    EXPECT_EQ(buttons, (std::vector<int32_t>{0, right, right, right, middle, middle, middle, left}));

    // Another id, another message: not handled.
    EXPECT_FALSE(Send(w, icon->Id() + 1000, 0x201));
    int32_t handled = 0;
    CITrayIcon::OwnerHook(&handled, w->m_window, 0x201, icon->Id(), 0x201);
    EXPECT_EQ(handled, 0);
}

TEST_F(TrayIconClassTest, AFullQueueInsideTheHookIsKeptPending) {
    CIWindow* w = NewWindow({kHidden});
    CITrayIcon* icon = NewIcon({w, "Tip"});
    ASSERT_NE(icon, nullptr);
    icon->m_handlers[CITrayIcon::kOnMouseDown] = &m_down;
    // The queue is filled as in the timer test, and the hook must keep the overflow as pending
    // error 61 instead of throwing.
    m_interp.m_eventLimit = 0;
    CFunctionRecord other{};
    m_interp.PostEvent(&other);
    EXPECT_NO_THROW(Send(w, icon->Id(), 0x201));
    EXPECT_EQ(static_cast<int32_t>(m_interp.m_pendingError), 61);
}

TEST_F(TrayIconClassTest, TipIconAndRemoval) {
    CIWindow* w = NewWindow({kHidden});
    CITrayIcon* icon = NewIcon({w, "A tip"});
    ASSERT_NE(icon, nullptr);
    const uint32_t id = icon->Id();
    const size_t hooks = w->Hooks().size();
    // SetTip with a number is refused with 14. SetIcon is given a surface and then a string, and
    // only needs to return.
    EXPECT_EQ(ErrorOf(icon, kTrayIconSetTip, {3}), 14);
    CIBaseClassImpl* surface = New(kClassSurface, {16, 16, 32});
    Call(icon, kTrayIconSetIcon, {surface});
    Call(icon, kTrayIconSetIcon, {"not a surface"});
#ifndef _WIN32
    // The stand-in area shows what was set.
    std::string tip;
    ASSERT_TRUE(icon->Shown());
    ASSERT_TRUE(OsTrayTip(w->m_window, id, &tip));
    EXPECT_EQ(tip, "A tip");
    // An 80-character tip is cut to 63 characters, and SetTip with no argument sets "Default
    // string".
    Call(icon, kTrayIconSetTip, {std::string(80, 'x').c_str()});
    ASSERT_TRUE(OsTrayTip(w->m_window, id, &tip));
    EXPECT_EQ(tip, std::string(63, 'x'));
    Call(icon, kTrayIconSetTip);
    ASSERT_TRUE(OsTrayTip(w->m_window, id, &tip));
    EXPECT_EQ(tip, "Default string");
#endif
    // Release takes it out of the area and the hook off its owner.
    DeleteScriptObject(&m_interp, icon);
    std::string gone;
    EXPECT_FALSE(OsTrayTip(w->m_window, id, &gone));
    EXPECT_EQ(w->Hooks().size(), hooks - 1);
    EXPECT_FALSE(Send(w, id, 0x201));
}

TEST_F(TrayIconClassTest, TheOwnerGoingFirstLeavesAnEmptyIcon) {
    CIWindow* w = NewWindow({kHidden});
    CITrayIcon* icon = NewIcon({w, "Tip"});
    ASSERT_NE(icon, nullptr);
    // Deleting the owner first clears Owner and Shown on the icon. A later SetTip then has no
    // window to update.
    DeleteScriptObject(&m_interp, w);
    EXPECT_EQ(icon->Owner(), nullptr);
    EXPECT_FALSE(icon->Shown());
    Call(icon, kTrayIconSetTip, {"after"});  // no owner: nothing to update
}

}  // namespace
