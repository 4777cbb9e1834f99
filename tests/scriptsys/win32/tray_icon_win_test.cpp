// The TrayIcon class on a real window under Wine: the icon goes into the
// system's notification area, and message 1119 posted to the owner passes
// through its window procedure and hook into events.
#include <windows.h>

#include "runtime/interp/events/event_queue.h"
#include "scriptsys/ci_tray_icon.h"
#include "scriptsys/ci_tray_icon_members.h"
#include "tests/ui/window_fixture.h"

#include <vector>

namespace {

class TrayIconWinTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The window class must be registered before NewWindow can make the owner window, and the
        // test stops here unless registration gives 1.
        ASSERT_EQ(RegisterMainWindowClass(), 1);
    }
    void TearDown() override {
        // Queued events point at the fixture's handler records, so they are cleared before the
        // base tear-down runs.
        m_interp.ClearEvents();
        WindowTest::TearDown();
    }
    // Dispatches every message already waiting for this thread without blocking, so the posted
    // callback messages reach the owner's window procedure.
    void PumpWaiting() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // Only the addresses of these records matter: they tell which handler each queued event was
    // made for.
    CFunctionRecord m_move{}, m_down{}, m_up{};
};

TEST_F(TrayIconWinTest, PostedMouseMessagesReachTheHandlers) {
    CIWindow* w = NewWindow({kHidden});
    ASSERT_NE(w, nullptr);
    auto* icon = dynamic_cast<CITrayIcon*>(New(kClassTrayIcon, {"Tray tip", w}));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->Shown());  // Wine's explorer keeps a notification area
    icon->m_handlers[CITrayIcon::kOnMouseMove] = &m_move;
    icon->m_handlers[CITrayIcon::kOnMouseDown] = &m_down;
    icon->m_handlers[CITrayIcon::kOnMouseUp] = &m_up;
    HWND owner = static_cast<HWND>(w->m_window);
    // The wParam carries the icon's id and the lParam carries the mouse message.
    for (LPARAM mouse : {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        PostMessageA(owner, CITrayIcon::kCallbackMessage, icon->Id(), mouse);
    PumpWaiting();
    POINT cursor;
    GetCursorPos(&cursor);
    std::vector<CFunctionRecord*> handlers;
    CEventQueue& queue = m_interp.m_events;
    while (CEventRecord* r = queue.GetPending()) {
        handlers.push_back(r->handler);
        EXPECT_EQ(r->args[0].GetObject(), icon);
        EXPECT_EQ(r->args[1].GetInt(), cursor.x);
        EXPECT_EQ(r->args[2].GetInt(), cursor.y);
        // Button events carry a fourth argument, the button, which move events lack.
        if (r->handler != &m_move) {
            ASSERT_EQ(r->argCount, 4);
            EXPECT_EQ(static_cast<uint32_t>(r->args[3].GetInt()), CITrayIcon::kLeftButton);
        }
        // Removing each checked event lets GetPending return the next one, and the loop ends when
        // the queue is empty.
        queue.Remove(queue.GetCursor(), r->serial);
    }
    // The two posted moves give only one move event, and the events keep the order they were
    // posted in.
    EXPECT_EQ(handlers, (std::vector<CFunctionRecord*>{&m_move, &m_down, &m_up}));
    Call(icon, kTrayIconSetTip, {"Another tip"});
    Call(icon, kTrayIconSetIcon, {New(kClassSurface, {16, 16, 32})});
    DeleteScriptObject(&m_interp, icon);
}

}  // namespace
