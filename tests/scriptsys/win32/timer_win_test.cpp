// The Timer class on real thread timers under Wine: the test pumps the
// thread's messages itself, as the interpreter's pump would.
#include <windows.h>

#include "runtime/interp/events/event_queue.h"
#include "scriptsys/ci_timer.h"
#include "scriptsys/ci_timer_members.h"
#include "tests/support/script_call_harness.h"

namespace {

class TimerWinTest : public ScriptCallTest {
protected:
    // Pumps for ms milliseconds; answers how many events were queued,
    // taking each off the queue when `handle` is set (a handler that keeps
    // up) or leaving them (a handler still busy).
    int32_t Pump(DWORD ms, bool handle) {
        int32_t seen = 0;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            if (handle) {
                while (CEventRecord* r = m_interp.m_events.GetPending()) {
                    ++seen;
                    m_interp.m_events.Remove(m_interp.m_events.GetCursor(), r->serial);
                }
            }
            Sleep(5);
        }
        return handle ? seen : m_interp.CountEvents();
    }
    CFunctionRecord m_handler{};
};

TEST_F(TimerWinTest, ASlowHandlerNeverHasTwoTicksWaiting) {
    auto* t = static_cast<CITimer*>(New(kClassTimer, {100}));
    t->m_onTimeElapsed = &m_handler;
    Call(t, kTimerStart);
    // Three periods pass while the handler of the first tick still runs.
    EXPECT_EQ(Pump(350, false), 1);
    EXPECT_GE(Pump(450, true), 2);
    DeleteScriptObject(&m_interp, t);
    EXPECT_EQ(Pump(250, true), 0);  // released: stopped
}

TEST_F(TimerWinTest, ANewIntervalWaitsForTheNextStart) {
    auto* t = static_cast<CITimer*>(New(kClassTimer, {50}));
    t->m_onTimeElapsed = &m_handler;
    Call(t, kTimerStart);
    Call(t, kTimerSetInterval, {5000});
    EXPECT_GE(Pump(500, true), 3);  // still every 50 ms
    Call(t, kTimerStop);
    Call(t, kTimerStart);
    EXPECT_EQ(Pump(400, true), 0);  // now every 5 s
    Call(t, kTimerStop);
}

}  // namespace
