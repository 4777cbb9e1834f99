// The Timer script class through its member handlers. The platform's ticks
// are delivered by calling the class's tick with the running timer's id.
#include "runtime/classes/class_registry.h"
#include "runtime/interp/events/event_queue.h"
#include "scriptsys/ci_timer.h"
#include "scriptsys/ci_timer_members.h"
#include "tests/support/script_call_harness.h"

namespace {

// NewTimer casts New's result to CITimer. The address of m_handler is what identifies this
// fixture's events in the queue.
class TimerClassTest : public ScriptCallTest {
protected:
    CITimer* NewTimer(std::initializer_list<CallArg> args) { return static_cast<CITimer*>(New(kClassTimer, args)); }
    int32_t Int(CITimer* t, int32_t member, std::initializer_list<CallArg> args = {}) {
        return Call(t, member, args)->GetInt();
    }
    CFunctionRecord m_handler{};
};

TEST_F(TimerClassTest, ConstructionAndIntervalArguments) {
    // Two constructor arguments give 21, and a string or a non-integer gives 14. For SetInterval,
    // no argument gives 21 but an explicitly omitted one gives 14.
    EXPECT_EQ(NewError(kClassTimer, {1, 2}), 21);
    EXPECT_EQ(NewError(kClassTimer, {"x"}), 14);
    EXPECT_EQ(NewError(kClassTimer, {2.5}), 14);
    CITimer* t = NewTimer({250});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Int(t, kTimerGetInterval), 250);
    EXPECT_EQ(Int(t, kTimerIsStarted), 0);  // not started by itself
    EXPECT_EQ(ErrorOf(t, kTimerSetInterval), 21);
    EXPECT_EQ(ErrorOf(t, kTimerSetInterval, {1, 2}), 21);
    EXPECT_EQ(ErrorOf(t, kTimerSetInterval, {"x"}), 14);
    EXPECT_EQ(ErrorOf(t, kTimerSetInterval, {CallArg::Omitted()}), 14);
    Call(t, kTimerSetInterval, {40});
    EXPECT_EQ(Int(t, kTimerGetInterval), 40);
}

TEST_F(TimerClassTest, AnIntervalOfZeroNeverStarts) {
    // With no arguments the timer gets interval 0. Starting it registers nothing, so RunningCount
    // stays the same.
    CITimer* t = NewTimer({});
    const size_t before = CITimer::RunningCount();
    Call(t, kTimerStart);
    EXPECT_EQ(Int(t, kTimerIsStarted), 0);
    EXPECT_EQ(CITimer::RunningCount(), before);
}

TEST_F(TimerClassTest, TicksOfOneTimerNeverPileUpAndReleaseStopsIt) {
    CITimer* t = NewTimer({100});
    t->m_onTimeElapsed = &m_handler;
    const size_t before = CITimer::RunningCount();
    Call(t, kTimerStart);
    // Three ticks before the handler runs leave one queued event, whose only argument is the timer
    // itself.
    Call(t, kTimerStart);  // started already: no second platform timer
    ASSERT_EQ(CITimer::RunningCount(), before + 1);
    EXPECT_EQ(Int(t, kTimerIsStarted), 1);
    const uintptr_t id = t->TimerId();
    CITimer::Tick(id);
    CITimer::Tick(id);
    CITimer::Tick(id);
    EXPECT_EQ(m_interp.CountEvents(), 1);
    CEventRecord* waiting = m_interp.m_events.GetPending();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->handler, &m_handler);
    ASSERT_EQ(waiting->argCount, 1);
    EXPECT_EQ(waiting->args[0].GetObject(), t);
    // Once the waiting event is removed, the next tick may queue again, which shows that
    // coalescing looks only at a pending event.
    m_interp.m_events.Remove(m_interp.m_events.GetCursor(), waiting->serial);
    CITimer::Tick(id);
    EXPECT_EQ(m_interp.CountEvents(), 1);

    Call(t, kTimerStop);
    Call(t, kTimerStop);  // silent when stopped
    EXPECT_EQ(Int(t, kTimerIsStarted), 0);
    EXPECT_EQ(CITimer::RunningCount(), before);

    Call(t, kTimerStart);
    EXPECT_EQ(CITimer::RunningCount(), before + 1);
    // Deleting a running timer takes it out of the running count without a Stop call.
    DeleteScriptObject(&m_interp, t);
    EXPECT_EQ(CITimer::RunningCount(), before);
}

TEST_F(TimerClassTest, AFullQueueInsideTheTickIsKeptPending) {
    CITimer* t = NewTimer({100});
    t->m_onTimeElapsed = &m_handler;
    Call(t, kTimerStart);
    // An event limit of 0 plus one posted event fills the queue before the tick.
    m_interp.m_eventLimit = 0;
    CFunctionRecord other{};
    m_interp.PostEvent(&other);  // the queue is full now
    EXPECT_NO_THROW(CITimer::Tick(t->TimerId()));
    // The tick must not throw. The overflow is left as pending error 61, and Stop then unregisters
    // the timer.
    EXPECT_EQ(static_cast<int32_t>(m_interp.m_pendingError), 61);
    Call(t, kTimerStop);
}

TEST_F(TimerClassTest, PrivateDataRoundTrips) {
    CITimer* t = NewTimer({});
    // Private data holds whichever of text, an object or an integer was set last.
    Call(t, kTimerSetPrivateData, {"note"});
    EXPECT_EQ(Text(Call(t, kTimerGetPrivateData)), "note");
    Call(t, kTimerSetPrivateData, {t});
    EXPECT_EQ(Call(t, kTimerGetPrivateData)->GetObject(), t);
    Call(t, kTimerSetPrivateData, {7});
    EXPECT_EQ(Int(t, kTimerGetPrivateData), 7);
}

}  // namespace
