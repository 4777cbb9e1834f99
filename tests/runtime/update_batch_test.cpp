// Batches of 3D object updates and the tickers' clock, through the
// script-class API.
#include "runtime/classes/script_class.h"
#include "runtime/interp/interpretor.h"
#include "tests/support/update_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each log entry is the recorder's name followed by the two flags it was applied with, so "a10" is
// a applied at once with (1, 0). LockUpdates with 1 opens a batch level and with 0 closes one.
// Inside, a's two deferrals merge into "a11", b's is cancelled, and c still gets a record although
// both its flags are 0. Nothing runs before the outermost close.
TEST(UpdateBatch, OutsideABatchAppliesAtOnceInsideOncePerObjectAtTheOutermostClose) {
    CInterpretor in;
    std::vector<std::string> log;
    UpdateRecorder a(&log, "a"), b(&log, "b"), c(&log, "c");
    DeferObjectUpdate(&in, &a, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a10"}));
    log.clear();

    EXPECT_FALSE(AreUpdatesLocked(&in));
    LockUpdates(&in, 1);
    EXPECT_TRUE(IsOutermostUpdateLock(&in));
    DeferObjectUpdate(&in, &a, 0, 1);
    DeferObjectUpdate(&in, &b, 1, 0);
    LockUpdates(&in, 1);
    EXPECT_FALSE(IsOutermostUpdateLock(&in));
    DeferObjectUpdate(&in, &a, 1, 0);  // flags add up in the one record
    DeferObjectUpdate(&in, &c, 0, 0);
    CancelObjectUpdate(&in, &b);
    LockUpdates(&in, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(AreUpdatesLocked(&in));
    LockUpdates(&in, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a11", "c00"}));
    EXPECT_FALSE(AreUpdatesLocked(&in));
    LockUpdates(&in, 0);  // closing with none open changes nothing
    EXPECT_FALSE(AreUpdatesLocked(&in));
}

// Suspension counts levels like the batch lock. Updates deferred while any level is open are
// dropped, not held: only the (0, 1) update made after the last level closes reaches the log.
TEST(UpdateBatch, SuspendedUpdatesDoNothingAtEveryLevel) {
    CInterpretor in;
    std::vector<std::string> log;
    UpdateRecorder a(&log, "a");
    Suspend3DUpdates(&in, 1);
    Suspend3DUpdates(&in, 1);
    EXPECT_TRUE(Are3DUpdatesSuspended(&in));
    DeferObjectUpdate(&in, &a, 1, 1);  // outside a batch
    LockUpdates(&in, 1);
    DeferObjectUpdate(&in, &a, 1, 1);  // inside one
    LockUpdates(&in, 0);
    Suspend3DUpdates(&in, 0);
    EXPECT_TRUE(Are3DUpdatesSuspended(&in));  // one level still open
    DeferObjectUpdate(&in, &a, 1, 0);
    EXPECT_TRUE(log.empty());
    Suspend3DUpdates(&in, 0);
    Suspend3DUpdates(&in, 0);  // closing more levels than opened changes nothing
    EXPECT_FALSE(Are3DUpdatesSuspended(&in));
    DeferObjectUpdate(&in, &a, 0, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a01"}));
}

struct Counter : CITickClient {
    // Records the time since m_lastTick, which is stamped after each tick, so the deltas show the
    // stamp taken when the client is added and the one taken by each run.
    void Tick(uint32_t now) override { ticks.push_back(now - m_lastTick); }
    std::vector<uint32_t> ticks;
};

TEST(TickerClock, AnimationsAreStampedAndTickedByTheSetClock) {
    CInterpretor in;
    uint32_t now = 5000;
    // The clock reads now through its context pointer, so the new animation is stamped at 5000;
    // runs at 5040 and 5100 then give deltas of 40 and 60.
    SetTickerClock(&in, [](void* t) { return *static_cast<uint32_t*>(t); }, &now);
    EXPECT_EQ(TickerTime(&in), 5000u);
    Counter animation, movement;
    const uint32_t a = AddAnimation(&in, &animation);
    const uint32_t m = AddMovement(&in, &movement);
    RunTickers(&in, 5040);
    RunTickers(&in, 5100);
    EXPECT_EQ(animation.ticks, (std::vector<uint32_t>{40, 60}));  // stamped after each tick
    EXPECT_EQ(movement.ticks.size(), 2u);
    // Once removed, neither client is ticked at 5200.
    RemoveAnimation(&in, a);
    RemoveMovement(&in, m);
    RunTickers(&in, 5200);
    EXPECT_EQ(animation.ticks.size(), 2u);
    // With the callback cleared, now is no longer read, so TickerTime stops returning 5000.
    SetTickerClock(&in, nullptr, nullptr);
    EXPECT_NE(TickerTime(&in), 5000u);
}

}  // namespace
