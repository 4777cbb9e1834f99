// The interpreter's tick-period work seen from running scripts: tickers,
// garbage collection, redraw passes, statement strings under nested loops,
// and event delivery after a run that ended inside a handler.
#include "tests/support/script_event_poster.h"

#include "runtime/interp/events/os_clock.h"
#include "runtime/runner/runner.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Ends the run (pending code 0) at its tenth tick.
class CountingTicker : public CITickClient {
public:
    explicit CountingTicker(CInterpretor* in) : m_in(in) {}
    void Tick(uint32_t now) override {
        times.push_back(now);
        if (times.size() == 10)
            m_in->m_pendingError = 0;
    }
    std::vector<uint32_t> times;

private:
    CInterpretor* m_in;
};

TEST(InterpreterTick, TickersAdvanceDuringAnEndlessLoopAtTheirInterval) {
    CInterpretor interpretor;
    CountingTicker ticker(&interpretor);
    std::string result = RunScriptText(interpretor, "loop", "While (1) {}\n", [&](CInterpretor& in) {
        in.AddAnimation(&ticker);
    });
    EXPECT_EQ(result, "");
    ASSERT_EQ(ticker.times.size(), 10u);
    for (size_t i = 1; i < ticker.times.size(); ++i)
        EXPECT_GE(ticker.times[i] - ticker.times[i - 1], 50u);
    EXPECT_EQ(ticker.m_lastTick, ticker.times.back());
    interpretor.m_tickers.RemoveAll();
}

std::vector<uint32_t>* g_pollTimes;

// With no ticker and no redraw waiting, a loop reads the millisecond clock
// only once the coarse clock cannot tell that the pump is not due: the pump
// still comes every 50 ms or so (never sooner), the translation's way as well
// as the general evaluator's; a loop that never pumped would reach FAIL().
TEST(InterpreterTick, AnUntimedLoopPumpsAtThePumpInterval) {
    for (const bool fastPaths : {true, false}) {
        const char* const way = fastPaths ? "translated" : "general";
        std::vector<uint32_t> times;
        g_pollTimes = &times;
        CInterpretor::SetPollHook(CInterpretor::kPollNetwork, [](CInterpretor* in) {
            g_pollTimes->push_back(OsTimeMs());
            if (g_pollTimes->size() == 12)
                in->m_pendingError = 0;
        });
        CInterpretor interpretor;
        interpretor.m_fastPaths = fastPaths;
        const std::string result =
            RunScriptText(interpretor, "pump", "n = 0;\nFor (i = 0; i < 1000000000; i++) n += 2;\nFAIL();\n");
        CInterpretor::SetPollHook(CInterpretor::kPollNetwork, nullptr);
        EXPECT_EQ(result, "") << way;
        ASSERT_EQ(times.size(), 12u) << way;
        std::vector<uint32_t> gaps;
        for (size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        // The median is due at 50 ms and stays clear of a busy machine's
        // delays. One gap alone may come short by the time the machine let
        // pass between the clock's reading and the pump's (a pump's own time,
        // or the thread waiting for a processor), never by half.
        EXPECT_GE(gaps[gaps.size() / 2], 47u) << way;
        EXPECT_LT(gaps[gaps.size() / 2], 75u) << way;
        EXPECT_GE(gaps.front(), 25u) << way;
    }
}

// A clock that a test steps: its word changes at each step, by which its
// time moves; its readings are counted.
struct SteppedClock {
    std::atomic<uint32_t> word{0};
    uint32_t now = 5000;
    int reads = 0;
    void Step(uint32_t ms) {
        now += ms;
        word.fetch_add(1);
    }
    static uint32_t Read(void* context) {
        SteppedClock* clock = static_cast<SteppedClock*>(context);
        ++clock->reads;
        return clock->now;
    }
};

// The pump comes at the first period after the clock's step that takes it
// more than 50 ms past the last pump, never sooner, whatever the steps'
// lengths and the periods between them; between steps no period reads the
// clock.
TEST(InterpreterTick, ThePumpComesAtTheFirstPeriodAfterTheClockStepsPastItsTime) {
    const std::vector<std::vector<uint32_t>> paces = {
        {1},                      // a millisecond clock
        {4},                      // a coarse one
        {16},                     // a Windows timer's tick
        {1, 1, 1, 30, 2, 17, 3},  // uneven: the periods' pace drops and rises
    };
    CInterpretor::SetPollHook(CInterpretor::kPollNetwork,
                              [](CInterpretor* in) { g_pollTimes->push_back(in->m_lastPumpTime); });
    // A failed assertion leaves no hook behind to write into this test's frame.
    struct CHookReset {
        ~CHookReset() { CInterpretor::SetPollHook(CInterpretor::kPollNetwork, nullptr); }
    } hookReset;
    for (const std::vector<uint32_t>& pace : paces) {
        const std::string label = "steps of " + std::to_string(pace[0]) + (pace.size() > 1 ? " and others" : "");
        SteppedClock clock;
        std::vector<uint32_t> pumps;
        g_pollTimes = &pumps;
        CInterpretor interpretor;
        interpretor.m_periodClock.UseTestClock(&clock.word, &SteppedClock::Read, &clock);
        interpretor.ResetTickTimes();
        uint32_t lastPump = clock.now;
        for (int step = 0; step < 300; ++step) {
            clock.Step(pace[step % pace.size()]);
            const int reads = clock.reads;
            const std::size_t pumped = pumps.size();
            const bool due = clock.now - lastPump > 50;
            interpretor.TickPeriodWork();
            ASSERT_EQ(pumps.size(), pumped + (due ? 1 : 0)) << label << ", at " << clock.now;
            if (due) {
                EXPECT_EQ(pumps.back(), clock.now) << label;
                lastPump = clock.now;
            }
            for (int quiet = 0; quiet < 5; ++quiet)
                interpretor.TickPeriodWork();
            ASSERT_EQ(pumps.size(), pumped + (due ? 1 : 0)) << label << ", after " << clock.now;
            ASSERT_EQ(clock.reads, reads + 1) << label << ": one reading a step";
        }
        EXPECT_GE(pumps.size(), 4u) << label;
    }
}

// A requested redraw or an active ticker wants the time of every period:
// those read the clock whether it stepped or not.
TEST(InterpreterTick, TimedPeriodsReadTheClockEveryPeriod) {
    SteppedClock clock;
    CInterpretor interpretor;
    interpretor.m_periodClock.UseTestClock(&clock.word, &SteppedClock::Read, &clock);
    interpretor.ResetTickTimes();
    interpretor.TickPeriodWork();
    interpretor.m_refreshRequested = 1;
    interpretor.m_lastRefresh = clock.now;  // due a refresh interval from now
    const int waiting = clock.reads;
    for (int period = 0; period < 5; ++period)
        interpretor.TickPeriodWork();
    EXPECT_EQ(clock.reads, waiting + 5) << "a redraw waits";
    interpretor.m_refreshRequested = 0;
    CountingTicker ticker(&interpretor);
    interpretor.AddAnimation(&ticker);
    const int ticking = clock.reads;
    for (int period = 0; period < 5; ++period)
        interpretor.TickPeriodWork();
    EXPECT_GE(clock.reads, ticking + 5) << "a ticker is active";
    interpretor.m_tickers.RemoveAll();
}

// Sets the runner's quit flag at its tenth tick, as a host asking the
// program to end would.
class QuittingTicker : public CITickClient {
public:
    explicit QuittingTicker(CRunner* runner) : m_runner(runner) {}
    void Tick(uint32_t) override {
        if (++ticks == 10)
            m_runner->m_quit = 1;
    }
    int ticks = 0;

private:
    CRunner* m_runner;
};

// A loop of statements that the translation runs quickly (stores, steps in
// place) ends at the tick that keeps its error, or that sets the quit flag
// (which makes no boundary due: the end of a tick period looks at it), the
// translation's way as well as the general evaluator's; a loop that ran on
// would reach FAIL().
TEST(InterpreterTick, TickersEndALoopOfQuickStatementsAtTheirTick) {
    const char* const kLoop =
        "a = 1;\nb = 2;\nn = 0;\nk = 0;\n"
        "For (i = 0; i < 20000000; i++) {\n"
        "    x = a + b * k - 1;\n"
        "    n += 3;\n"
        "    k++;\n"
        "}\n"
        "FAIL();\n";
    for (const bool fastPaths : {true, false}) {
        const char* const way = fastPaths ? "translated" : "general";
        {
            CInterpretor interpretor;
            interpretor.m_fastPaths = fastPaths;
            CountingTicker ticker(&interpretor);
            EXPECT_EQ(RunScriptText(interpretor, "quick", kLoop, [&](CInterpretor& in) { in.AddAnimation(&ticker); }),
                      "")
                << way;
            EXPECT_EQ(ticker.times.size(), 10u) << way;
            interpretor.m_tickers.RemoveAll();
        }
        CRunner runner;
        CInterpretor interpretor(&runner);
        interpretor.m_fastPaths = fastPaths;
        QuittingTicker ticker(&runner);
        EXPECT_EQ(RunScriptText(interpretor, "quick", kLoop, [&](CInterpretor& in) { in.AddAnimation(&ticker); }), "")
            << way << ", quit";
        EXPECT_EQ(ticker.ticks, 10) << way << ", quit";
        interpretor.m_tickers.RemoveAll();
    }
}

TEST(InterpreterTick, UnreferencedObjectsAreCollectedAfterTheThreshold) {
    CInterpretor interpretor;
    std::string result = RunScriptText(interpretor, "gc",
                                       "keep = New Timer();\n"
                                       "i = 0;\n"
                                       "While (i < 3000) {\n"
                                       "    t = New Timer();\n"
                                       "    i++;\n"
                                       "}\n"
                                       "If (keep.IsStarted() != 0) FAIL();\n");
    EXPECT_EQ(result, "");
    // Without collection all 3001 would still be alive.
    EXPECT_LT(interpretor.CountInstances(kClassTimer), 1100);
    EXPECT_GE(interpretor.CountInstances(kClassTimer), 2);
}

// Deleting an object lets go of what it held: whatever that leaves
// unreferenced goes in the same collection, through members and through
// cells of arrays, however long the chain.
TEST(InterpreterTick, WhatADeletedObjectHeldGoesInTheSameCollection) {
    CInterpretor interpretor;
    std::string result = RunScriptText(interpretor, "chain",
                                       "Function Link(v) {\n"
                                       "    This.value = v;\n"
                                       "    This.next = 0;\n"
                                       "}\n"
                                       "Function Tree(depth) {\n"
                                       "    This.kids[0] = 0;\n"
                                       "    If (depth > 0) {\n"
                                       "        This.kids[0] = New Tree(depth - 1);\n"
                                       "        This.kids[1] = New Tree(depth - 1);\n"
                                       "    }\n"
                                       "}\n"
                                       "keep = New Link(-1);\n"
                                       "keep.next = New Link(-2);\n"
                                       "head = 0;\n"
                                       "For (k = 0; k < 10000; k++) {\n"
                                       "    n = New Link(k);\n"
                                       "    n.next = head;\n"
                                       "    head = n;\n"
                                       "}\n"
                                       "n = 0;\n"
                                       "head = 0;\n"
                                       "tree = New Tree(9);\n"
                                       "tree = 0;\n");
    EXPECT_EQ(result, "");
    interpretor.CollectGarbage();
    EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 2);  // keep and what it holds
}

// A collection takes its candidates newest first, whatever order they
// were dropped in (in the order made, its reverse, or mixed): each
// unreferenced one goes, and the objects still held keep their members.
TEST(InterpreterTick, ObjectsDroppedInAnyOrderGoWhileTheHeldOnesStay) {
    for (const bool fastPaths : {true, false}) {
        CInterpretor interpretor;
        interpretor.m_fastPaths = fastPaths;
        std::string result = RunScriptText(interpretor, "orders",
                                           "Function Box(v) { This.v = v; }\n"
                                           "a[0] = 0;\n"
                                           "kept[0] = 0;\n"
                                           "For (order = 0; order < 3; order++) {\n"
                                           "    For (k = 0; k < 300; k++) a[k] = New Box(k);\n"
                                           "    For (k = 0; k < 300; k++) {\n"
                                           "        j = k;\n"
                                           "        If (order == 1) j = 299 - k;\n"
                                           "        If (order == 2) j = (k * 7) % 300;\n"
                                           "        If (j % 10 == 0) kept[order * 30 + j / 10] = a[j];\n"
                                           "        a[j] = 0;\n"
                                           "    }\n"
                                           "    For (k = 0; k < 1200; k++) t = New Box(-1);\n"
                                           "}\n"
                                           "t = 0;\n"
                                           "For (k = 0; k < 90; k++) If (kept[k].v != (k % 30) * 10) FAIL();\n");
        EXPECT_EQ(result, "") << fastPaths;
        interpretor.CollectGarbage();
        EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 90) << fastPaths;
    }
}

// A collection looks only at script objects made or dropped since the last
// one: an object whose last holder went while a call ran on it is kept by
// the collections during the call and must still go at a later one.
TEST(InterpreterTick, AnObjectDroppedDuringItsOwnCallIsCollectedLater) {
    CInterpretor interpretor;
    std::string result = RunScriptText(interpretor, "candidates",
                                       "Function Junk() { This.x = 0; }\n"
                                       "Function Box() {\n"
                                       "    This.v = 7;\n"
                                       "    This.Churn = BoxChurn;\n"
                                       "}\n"
                                       "Function BoxChurn() {\n"
                                       "    held = 0;\n"
                                       "    For (k = 0; k < 3000; k++) t = New Junk();\n"
                                       "    Return This.v;\n"
                                       "}\n"
                                       "held = New Box();\n"
                                       "If (held.Churn() != 7) FAIL();\n"
                                       "keep = New Junk();\n");
    EXPECT_EQ(result, "");
    interpretor.CollectGarbage();
    EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 1);  // keep
}

// An object just made is noted for the collection by the release that
// leaves it unreferenced: one that no variable ever keeps (a statement's
// value handed to a native member, an argument ignored, a member read off
// it, a constructor's object
// dropped by the constructor's own caller) goes at the next collection,
// each way.
TEST(InterpreterTick, ObjectsNeverKeptGoAtTheNextCollection) {
    for (const bool fastPaths : {true, false}) {
        CInterpretor interpretor;
        interpretor.m_fastPaths = fastPaths;
        std::string result = RunScriptText(interpretor, "made",
                                           "Function Junk(v) { This.x = v; }\n"
                                           "Function Ignore(a) { Return 1; }\n"
                                           "Function Wrap(v) { This.inner = New Junk(v); This.inner = 0; }\n"
                                           "s = 0;\n"
                                           "For (k = 0; k < 700; k++) {\n"
                                           "    s += Program.IsObject(New Junk(k)) + Ignore(New Junk(k)) + (New Junk(k)).x;\n"
                                           "    w = New Wrap(k);\n"
                                           "}\n"
                                           "w = 0;\n"
                                           "keep = New Junk(1);\n"
                                           "If (s != 1400 + 699 * 700 / 2) FAIL();\n");
        EXPECT_EQ(result, "") << fastPaths;
        interpretor.CollectGarbage();
        EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 1) << fastPaths;  // keep
    }
}

// A call's scope is kept for the next call of its function, with its
// parameters; what they held goes when the call ends, whatever became of
// the call's locals (none, or all set aside for the next call),
// so an object passed in and dropped by its caller is collected at once.
TEST(InterpreterTick, AnObjectPassedToAFunctionGoesWhenItsCallerDropsIt) {
    struct Case {
        const char* name;
        const char* body;
    } cases[] = {
        {"no locals", "Return o.v;"},
        {"one local", "t = o.v; Return t;"},
        {"locals in a block", "If (o.v) { t = o.v; u = t; } Return 0;"},
    };
    for (const Case& each : cases) {
        CInterpretor interpretor;
        // (Other's call takes the argument cell Use's calls left the
        // object in, and a scope of its own.)
        const std::string source = std::string("Function Node() { This.v = 1; }\n") + "Function Use(o) { " +
                                   each.body + " }\n" +
                                   "Function Other(x) { Return x; }\n"
                                   "For (i = 0; i < 4; i++) { n = New Node(); Use(n); }\n"
                                   "n = 0;\n"
                                   "Other(0);\n";
        EXPECT_EQ(RunScriptText(interpretor, "kept", source.c_str()), "") << each.name;
        interpretor.CollectGarbage();
        EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 0) << each.name;
    }
}

// An object given as an argument is held from the call by its parameter
// alone: once the call is over (or the parameter given another value) and
// no variable holds it, it goes at the next collection, whatever the
// argument was (a name, an expression, a method's or a constructor's
// argument) and though no later call writes over the argument cells.
TEST(InterpreterTick, AnObjectGivenAsAnArgumentIsHeldByItsParameterAlone) {
    struct Case {
        const char* name;
        const char* run;
    } cases[] = {
        {"name", "n = New Node(); Use(n); n = 0;"},
        {"two names", "n = New Node(); m = New Node(); Both(n, m); n = 0; m = 0;"},
        {"expression", "Use(New Node());"},
        {"cell", "a[0] = New Node(); Use(a[0]); a[0] = 0;"},
        {"parameter replaced", "Drop(New Node());"},
        {"method", "h = New Holder(); n = New Node(); h.Take(n); n = 0; h = 0;"},
        {"constructor", "k = New Holder(New Node()); k = 0;"},
        {"in a loop", "For (i = 0; i < 3; i++) { n = New Node(); Use(n); } n = 0;"},
    };
    for (const Case& each : cases) {
        for (const bool fastPaths : {true, false}) {
            CInterpretor interpretor;
            interpretor.m_fastPaths = fastPaths;
            const std::string source = std::string(
                                           "Function Node() { This.v = 1; }\n"
                                           "Function Use(o) { Return o.v; }\n"
                                           "Function Both(o, p) { Return o.v + p.v; }\n"
                                           "Function Drop(o) { o = 0; Return 1; }\n"
                                           "Function Holder(x) { This.Take = HolderTake; }\n"
                                           "Function HolderTake(o) { Return o.v; }\n") +
                                       each.run + "\n";
            EXPECT_EQ(RunScriptText(interpretor, "given", source.c_str()), "") << each.name;
            interpretor.CollectGarbage();
            EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), 0) << each.name << " " << fastPaths;
        }
    }
}

// Objects handed on round after round by stores of one name or one cell
// alone (`x = a[i];`, `t[i] = x;`, `t[i] = a[i];`) go at the next
// collection once nothing holds them: those such a store wrote over (its
// last hold let go by the store itself) and those dropped afterwards.
TEST(InterpreterTick, ObjectsHandedOnByStoresGoOnceNothingHoldsThem) {
    struct Case {
        const char* name;
        const char* run;
        int32_t left;  // objects still held at the end (t's)
    } cases[] = {
        {"held, then dropped", "Hand(a, t, n); For (k = 0; k < n; k++) { a[k] = 0; t[k] = 0; }", 0},
        {"a variable's last hold stored over", "Over(a, t, n);", 100},
        {"a cell's last hold stored over", "u[0] = 0; OverCells(a, t, u, n);", 100},
    };
    for (const Case& each : cases) {
        for (const bool fastPaths : {true, false}) {
            CInterpretor interpretor;
            interpretor.m_fastPaths = fastPaths;
            const std::string source =
                std::string(
                    "Function Node() { This.v = 1; }\n"
                    "Function Hand(a, t, n) {\n"
                    "  x = 0;\n"
                    "  For (r = 0; r < 3; r++) For (i = 0; i < n; i++) {\n"
                    "    x = a[i]; t[i] = x; t[i] = a[n - 1 - i]; x = t[i];\n"
                    "  }\n"
                    "}\n"
                    "Function Over(a, t, n) {\n"
                    "  x = 0;\n"
                    "  For (i = 0; i < n; i++) { x = a[i]; a[i] = 0; x = t[i]; }\n"
                    "}\n"
                    "Function OverCells(a, t, u, n) {\n"
                    "  For (i = 0; i < n; i++) { u[i] = a[i]; a[i] = 0; u[i] = t[i]; }\n"
                    "}\n"
                    "n = 100;\n"
                    "a[0] = 0; t[0] = 0;\n"
                    "For (k = 0; k < n; k++) { a[k] = New Node(); t[k] = New Node(); }\n") +
                each.run + "\n";
            EXPECT_EQ(RunScriptText(interpretor, "handed", source.c_str()), "") << each.name;
            interpretor.CollectGarbage();
            EXPECT_EQ(interpretor.CountInstances(kScriptObjectClassId), each.left) << each.name << " " << fastPaths;
        }
    }
}

// Redraw client whose first redraw raises an error.
class FailingClient : public CIRefresh {
public:
    explicit FailingClient(CInterpretor* in) : CIRefresh(in, false), m_in(in) {}
    ~FailingClient() override { Unregister(); }
    void Refresh() override {
        ++refreshes;
        CIRefresh::Refresh();
        if (refreshes == 1)
            m_in->RaiseError(77);
    }
    int refreshes = 0;

private:
    CInterpretor* m_in;
};

TEST(InterpreterTick, ErrorRaisedInsideARedrawDoesNotRedrawAgain) {
    CInterpretor interpretor;
    FailingClient* client = nullptr;
    std::string result = RunScriptText(interpretor, "redraw", "i = 0;\nWhile (1) i++;\n", [&](CInterpretor& in) {
        client = new FailingClient(&in);
    });
    EXPECT_NE(result.find("Error #77"), std::string::npos) << result;
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->refreshes, 1);
    EXPECT_EQ(interpretor.m_refreshing, 0);
    // The next pass redraws again.
    client->SetDirty();
    interpretor.RefreshAll();
    EXPECT_EQ(client->refreshes, 2);
    delete client;
}

TEST(InterpreterTick, TextHeldByAWaitingHandlerSurvivesTheTickPeriodsOfEventHandlers) {
    CInterpretor interpretor;
    std::string result = RunScriptText(interpretor, "strings",
                                       "Function Busy(a) {\n"
                                       "    p.Stop(-1);\n"
                                       "    i = 0;\n"
                                       "    While (i < 500) { s = \"\" + i; i++; }\n"
                                       "}\n"
                                       "p = New Timer();\n"
                                       "p.OnTimeElapsed = Busy;\n"
                                       "p.Stop(0);\n"
                                       "p.Start(1);\n"
                                       "p.Start(2);\n"
                                       "t = p.GetInterval(60, 12345);\n"
                                       "If (t != \"12345\") FAIL();\n"
                                       "If (p.IsStarted() != 0) FAIL();\n");
    EXPECT_EQ(result, "");
}

TEST(InterpreterTick, EventsAreDeliveredAgainAfterARunEndedInsideAHandler) {
    CInterpretor interpretor;
    // The run ends with an error inside an event handler...
    EXPECT_EQ(RunScriptText(interpretor, "first",
                            "Function H(a) {\n    p.Stop(0);\n    p.Stop(-1);\n    x = 1 / 0;\n}\n"
                            "p = New Timer();\np.OnTimeElapsed = H;\np.Start(1);\nn = 0;\n"),
              "first: Error #111 at line 4.");
    EXPECT_EQ(interpretor.m_callsInProgress, 0);
    // ...and the next run on the same interpreter still gets its events.
    EXPECT_EQ(RunScriptText(interpretor, "second",
                            "got = 0;\nFunction H(a) {\n    got = a;\n}\n"
                            "p = New Timer();\np.OnTimeElapsed = H;\np.Start(7);\nn = 0;\n"
                            "If (got != 7) FAIL();\n"),
              "");
}

// Posts an event with the tick's number to the first poster's handler at
// each tick.
class PostingTicker : public CITickClient {
public:
    explicit PostingTicker(CInterpretor* in) : m_in(in) {}
    void Tick(uint32_t) override {
        uint32_t position = m_in->GetFirstInstance(kClassTimer);
        if (CIBaseClassImpl* poster = m_in->NextInstance(kClassTimer, position))
            static_cast<CTestEventPoster*>(poster)->Post(++posts);
    }
    int32_t posts = 0;

private:
    CInterpretor* m_in;
};

TEST(InterpreterTick, EventsDeliveredInsideATightLoopSeeAndChangeItsVariables) {
    // A loop of integer statements runs its rounds apart from the operation
    // loop; events delivered between its statements still change its
    // variables (a number added to, a number made a text, the bound
    // cleared) and the loop goes on with what they left.
    CInterpretor interpretor;
    PostingTicker ticker(&interpretor);
    std::string result = RunScriptText(interpretor, "tight",
                                       "Function H(n) {\n"
                                       "    count++;\n"
                                       "    x = x + 1000000;\n"
                                       "    If (n == 2) y = \"t\";\n"
                                       "    If (n == 4) limit = 0;\n"
                                       "}\n"
                                       "count = 0;\nlimit = 2000000000;\nx = 0;\ny = 0;\n"
                                       "p = New Timer();\np.OnTimeElapsed = H;\n"
                                       "For (i = 0; i < limit; i++) {\n    x = x + 1;\n    y += 2;\n}\n"
                                       "If (count != 4) FAIL();\n"
                                       "If (x != 4000000 + i) FAIL();\n"
                                       "If (y.Length() < 3) FAIL();\n",
                                       [&](CInterpretor& in) { in.AddAnimation(&ticker); });
    EXPECT_EQ(result, "");
    EXPECT_EQ(ticker.posts, 4);
    interpretor.m_tickers.RemoveAll();
}

TEST(InterpreterTick, EventsDeliveredInsideRecursiveCallsChangeTheCallee) {
    // Recursive calls on integers run apart from the operation loop; an event
    // delivered between their statements makes the callee another function,
    // and the calls still running call that one from then on.
    CInterpretor interpretor;
    PostingTicker ticker(&interpretor);
    std::string result = RunScriptText(interpretor, "recursive",
                                       "Function Low(n) {\n"
                                       "    If (n < 2) Return 1;\n"
                                       "    Return Step(n - 1) + Step(n - 2);\n"
                                       "}\n"
                                       "Function High(n) { Return 5000000; }\n"
                                       "Function H(k) {\n"
                                       "    count++;\n"
                                       "    If (k == 2) Step = High;\n"
                                       "}\n"
                                       "count = 0;\nStep = Low;\nr = 0;\n"
                                       "p = New Timer();\np.OnTimeElapsed = H;\n"
                                       "For (i = 0; i < 100000 && count < 2; i++) r = Low(20);\n"
                                       // The call in which the callee changed (almost
                                       // surely inside the recursion) called the new one.
                                       "If (count != 2) FAIL();\n"
                                       "If (r < 5000000) FAIL();\n",
                                       [&](CInterpretor& in) { in.AddAnimation(&ticker); });
    EXPECT_EQ(result, "");
    EXPECT_GE(ticker.posts, 2);
    interpretor.m_tickers.RemoveAll();
}

// A script surface (class 9) that is also a redraw client.
class SurfaceClient : public CIBaseClassImpl, public CIRefresh {
public:
    SurfaceClient(CInterpretor* in, std::vector<std::string>& log)
        : CIBaseClassImpl(in, kClassSurface, false), CIRefresh(in, true), m_log(log) {}
    ~SurfaceClient() override { Unregister(); }
    void Refresh() override {
        m_log.push_back("surface");
        CIRefresh::Refresh();
    }

private:
    std::vector<std::string>& m_log;
};

// A window that draws into the surface when it is redrawn.
class DrawingClient : public CIRefresh {
public:
    DrawingClient(CInterpretor* in, std::vector<std::string>& log, CIRefresh& target)
        : CIRefresh(in, false), m_log(log), m_target(target) {}
    ~DrawingClient() override { Unregister(); }
    void Refresh() override {
        m_log.push_back("window");
        m_target.SetDirty();
        CIRefresh::Refresh();
    }

private:
    std::vector<std::string>& m_log;
    CIRefresh& m_target;
};

TEST(InterpreterTick, SurfacesWaitForTheClientsThatDrawIntoThem) {
    CInterpretor interpretor;
    std::vector<std::string> log;
    SurfaceClient surface(&interpretor, log);  // listed first
    DrawingClient window(&interpretor, log, surface);
    surface.m_dirty = 0;
    interpretor.RefreshAll();
    // Taken for a plain client the surface would come first and be skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"window", "surface"}));
    EXPECT_EQ(interpretor.m_refreshRequested, 0);
}

class FailingConstruction : public CIBaseClassImpl {
public:
    explicit FailingConstruction(CInterpretor* in) : CIBaseClassImpl(in, kClassTimer, false) {}
    void ConstructFromArgs() override { m_interpretor->RaiseError(77); }
};

std::string g_logged;

TEST(InterpreterTick, ConstructionErrorsGoToTheScriptsErrorHandler) {
    CInterpretor interpretor;
    FailingConstruction object(&interpretor);
    auto code = [&] {
        try {
            interpretor.ConstructChecked(&object);
        } catch (const CIError& error) {
            return error.code;
        }
        return -1;
    };
    // Without a handler the error goes on as it is.
    EXPECT_EQ(code(), 77);
    EXPECT_EQ(interpretor.CountEvents(), 0);

    // With one it is logged and posted, and the dead object gives 38.
    CFunctionRecord* handler = reinterpret_cast<CFunctionRecord*>(uintptr_t(0x40));
    interpretor.SetScriptErrorHandler(handler, [](void* context, const CIError& error, const char* message) {
        g_logged = std::string(static_cast<const char*>(context)) + message;
    }, const_cast<char*>("logged: "));
    EXPECT_EQ(code(), 38);
    EXPECT_EQ(g_logged.rfind("logged: Error #77", 0), 0u) << g_logged;
    ASSERT_EQ(interpretor.CountEvents(), 1);
    CEventRecord* event = interpretor.m_events.GetPending();
    EXPECT_EQ(event->handler, handler);
    ASSERT_EQ(event->argCount, 5u);
    EXPECT_EQ(event->args[0].GetInt(), 77);
    EXPECT_EQ(std::string(event->args[1].GetString()).rfind("Error #77", 0), 0u);
    EXPECT_STREQ(event->args[2].GetString(), "");
    interpretor.SetScriptErrorHandler(nullptr);
    interpretor.ClearEvents();
}

}  // namespace

TEST(InterpreterTick, RedrawClientsLeaveTheListHoweverTheyGo) {
    CInterpretor interpretor;
    std::vector<std::string> log;
    CIRefresh* early = new CIRefresh(&interpretor, false);
    interpretor.ReleaseAll();  // empties the list under a client that lives on
    DrawingClient later(&interpretor, log, *early);
    early->Unregister();  // must not take the later client's node with it
    interpretor.RefreshAll();
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));

    CIRefresh* gone = new CIRefresh(&interpretor, false);
    delete gone;  // without Unregister
    std::vector<uintptr_t> listed;
    for (uint32_t p = interpretor.m_redrawList.GetHeadPosition(); p != 0;)
        listed.push_back(interpretor.m_redrawList.GetNext(p));
    EXPECT_EQ(listed, (std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(static_cast<CIRefresh*>(&later))}));
    later.Unregister();
    delete early;
}

