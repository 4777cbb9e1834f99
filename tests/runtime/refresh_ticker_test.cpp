#include "runtime/interp/events/refresh_passes.h"
#include "runtime/interp/events/ticker_lists.h"

#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A redraw client of the passes: a name, flags, and what its redraw does.
struct Client {
    Client(CPoolList& list, std::vector<std::string>& log, int32_t& requested, const char* name, bool atHead = false,
           int32_t late = 0, int32_t surface = 0)
        : list(list), log(log), requested(requested), name(name), late(late), surface(surface) {
        position = atHead ? list.AddHead(reinterpret_cast<uintptr_t>(this)) : list.AddTail(reinterpret_cast<uintptr_t>(this));
    }
    ~Client() { list.RemoveAt(position); }
    void Refresh() {
        log.push_back(name);
        dirty = 0;
        if (onRefresh)
            onRefresh();
    }
    int32_t IsDirty() { return dirty; }
    int32_t IsLate() { return late; }
    void SetDirty() {
        dirty = 1;
        requested = 1;
    }
    CPoolList& list;
    std::vector<std::string>& log;
    int32_t& requested;
    std::string name;
    int32_t late, surface, dirty = 1;
    uint32_t position;
    std::function<void()> onRefresh;
};

class RefreshPassTest : public ::testing::Test {
protected:
    void Run() {
        RunRefreshPasses<Client>(list, requested, [](Client* c) { return c->surface != 0; });
    }
    Client* Make(const char* name, bool atHead = false, int32_t late = 0, int32_t surface = 0) {
        owned.push_back(std::make_unique<Client>(list, log, requested, name, atHead, late, surface));
        return owned.back().get();
    }
    CPoolList list;
    int32_t requested = 1;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Client>> owned;
};

TEST_F(RefreshPassTest, PlainThenSurfacesThenLateClients) {
    Make("late", false, 1);
    Make("surface", false, 0, 1);
    Make("plain");
    Make("first", true);
    Make("clean")->dirty = 0;
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "plain", "surface", "late"}));
    EXPECT_EQ(requested, 0);
    log.clear();
    Run();  // nothing dirty
    EXPECT_TRUE(log.empty());
}

TEST_F(RefreshPassTest, WaitingSurfacesGetRoundsWhileRedrawsAskForMore) {
    Client* s1 = Make("s1", false, 0, 1);
    Client* s2 = Make("s2", false, 0, 1);
    Client* s3 = Make("s3", false, 0, 1);
    s1->dirty = s2->dirty = 0;
    // s3 draws into s2, s2 into s1: each becomes dirty after the pass met it.
    s3->onRefresh = [&] { s2->SetDirty(); };
    s2->onRefresh = [&] { s1->SetDirty(); };
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"s3", "s2", "s1"}));
    EXPECT_EQ(requested, 0);

    // A chain longer than the rounds stops after four of them.
    log.clear();
    Client* chain[6];
    for (int i = 0; i < 6; ++i) {
        chain[i] = Make("c", false, 0, 1);
        chain[i]->dirty = 0;
    }
    // Each draws into the one listed before it, so each round reaches one more.
    chain[5]->dirty = 1;
    for (int i = 1; i < 6; ++i)
        chain[i]->onRefresh = [&, i] { chain[i - 1]->SetDirty(); };
    Run();
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(chain[0]->dirty, 1);
}

TEST_F(RefreshPassTest, ClientsLeavingDuringAPassAreSkipped) {
    Client* killer = Make("killer", true);
    Make("doomed");
    Make("kept");
    killer->onRefresh = [&] { owned[1].reset(); };
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "kept"}));
    EXPECT_EQ(list.GetCount(), 2);
}

class Ticker : public CITickClient {
public:
    Ticker(std::vector<std::string>& log, const char* name, const void* drives = nullptr)
        : m_log(log), m_name(name), m_drives(drives) {}
    ~Ticker() override { m_log.push_back("~" + m_name); }
    void Tick(uint32_t now) override {
        m_log.push_back(m_name + "@" + std::to_string(now));
        if (onTick)
            onTick();
    }
    int32_t InvolvesObject(const void* location) override { return location == m_drives; }
    std::function<void()> onTick;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    const void* m_drives;
};

TEST(TickerLists, RunAnimationsMovementsCursorsNewestFirst) {
    std::vector<std::string> log;
    CTickerLists lists;
    Ticker a1(log, "a1"), a2(log, "a2"), c1(log, "c1");
    Ticker m1(log, "m1");
    lists.AddTickObject(&c1, 5);
    lists.AddAnimation(&a1, 5);
    uint32_t pa2 = lists.AddAnimation(&a2, 6);
    lists.AddMovement(&m1);
    EXPECT_EQ(a2.m_lastTick, 6u);
    EXPECT_EQ(lists.GetActiveCount(), 4);
    lists.m_lastRun = 0;
    EXPECT_FALSE(lists.IsDue(49));
    EXPECT_TRUE(lists.IsDue(50));
    lists.RunTickers(70);
    EXPECT_EQ(log, (std::vector<std::string>{"a2@70", "a1@70", "m1@70", "c1@70"}));
    EXPECT_EQ(a1.m_lastTick, 70u);
    EXPECT_EQ(c1.m_lastTick, 5u);  // a frame cursor keeps its own time

    lists.RemoveAnimation(pa2);
    lists.RemoveAnimation(pa2);  // twice: counted once
    EXPECT_EQ(lists.GetActiveCount(), 3);
    EXPECT_EQ(lists.RemoveTickObject(lists.AddTickObject(&c1, 0)), 3);
    lists.RemoveAll();
    EXPECT_EQ(lists.GetActiveCount(), 0);
    EXPECT_FALSE(lists.IsDue(1000));
}

TEST(TickerLists, TickerRemovedByAnEarlierOneIsNotRun) {
    std::vector<std::string> log;
    CTickerLists lists;
    Ticker older(log, "older"), newer(log, "newer");
    uint32_t pOlder = lists.AddAnimation(&older, 0);
    lists.AddAnimation(&newer, 0);
    newer.onTick = [&] { lists.RemoveAnimation(pOlder); };
    lists.RunTickers(9);
    EXPECT_EQ(log, (std::vector<std::string>{"newer@9"}));
    EXPECT_EQ(lists.GetActiveCount(), 1);
}

// Three animations, ticked newest first (c, b, a); during the first run b
// does one thing to the lists. The ticks of that run and of the next show
// that a run keeps the order the list had when it began; the stamps after the
// first run show that a client removed during it is not stamped (it may be
// freed). Clients added during the run are stamped 7 by their addition.
TEST(TickerLists, ChangesDuringARunTakeEffectInOrder) {
    struct Lists {
        CTickerLists lists;
        std::vector<std::string> log;
        std::map<std::string, std::unique_ptr<Ticker>> tickers;
        std::map<std::string, uint32_t> at;
        void Add(const char* name, uint32_t now) {
            auto& t = tickers[name];
            if (!t)
                t = std::make_unique<Ticker>(log, name);
            at[name] = lists.AddAnimation(t.get(), now);
        }
        void Remove(const char* name) { lists.RemoveAnimation(at[name]); }
    };
    struct Case {
        const char* what;
        std::function<void(Lists&)> act;
        std::vector<std::string> first, second;
        std::map<std::string, uint32_t> stamps;  // of the clients not freed
    };
    const std::vector<Case> cases = {
        {"removes itself", [](Lists& l) { l.Remove("b"); },
         {"c@1", "b@1", "a@1"}, {"c@2", "a@2"}, {{"a", 1}, {"b", 0}, {"c", 1}}},
        {"removes and frees itself", [](Lists& l) { l.Remove("b"); l.tickers.erase("b"); },
         {"c@1", "b@1", "~b", "a@1"}, {"c@2", "a@2"}, {{"a", 1}, {"c", 1}}},
        {"removes a later one", [](Lists& l) { l.Remove("a"); },
         {"c@1", "b@1"}, {"c@2", "b@2"}, {{"a", 0}, {"b", 1}, {"c", 1}}},
        {"removes and frees a later one", [](Lists& l) { l.Remove("a"); l.tickers.erase("a"); },
         {"c@1", "b@1", "~a"}, {"c@2", "b@2"}, {{"b", 1}, {"c", 1}}},
        {"removes an earlier one", [](Lists& l) { l.Remove("c"); },
         {"c@1", "b@1", "a@1"}, {"b@2", "a@2"}, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {"adds one", [](Lists& l) { l.Add("d", 7); },
         {"c@1", "b@1", "a@1"}, {"d@2", "c@2", "b@2", "a@2"}, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 7}}},
        {"removes itself and comes back", [](Lists& l) { l.Remove("b"); l.Add("b", 7); },
         {"c@1", "b@1", "a@1"}, {"b@2", "c@2", "a@2"}, {{"a", 1}, {"b", 7}, {"c", 1}}},
        {"removes a later one and adds one", [](Lists& l) { l.Remove("a"); l.Add("d", 7); },
         {"c@1", "b@1"}, {"d@2", "c@2", "b@2"}, {{"a", 0}, {"b", 1}, {"c", 1}, {"d", 7}}},
        {"empties the lists and adds one", [](Lists& l) { l.lists.RemoveAll(); l.Add("d", 7); },
         {"c@1", "b@1"}, {"d@2"}, {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 7}}},
        {"removes a later one and runs the lists again", [](Lists& l) { l.Remove("a"); l.lists.RunTickers(1); },
         {"c@1", "b@1", "c@1", "b@1"}, {"c@2", "b@2"}, {{"a", 0}, {"b", 1}, {"c", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lists l;
        for (const char* name : {"a", "b", "c"})
            l.Add(name, 0);
        bool acted = false;
        l.tickers["b"]->onTick = [&] {
            if (!acted) {  // once: a nested run ticks b again
                acted = true;
                c.act(l);
            }
        };
        l.lists.RunTickers(1);
        EXPECT_EQ(l.log, c.first);
        std::map<std::string, uint32_t> stamps;
        for (auto& [name, t] : l.tickers)
            stamps[name] = t->m_lastTick;
        EXPECT_EQ(stamps, c.stamps);
        EXPECT_EQ(l.lists.GetActiveCount(), static_cast<int32_t>(c.second.size()));
        l.log.clear();
        l.lists.RunTickers(2);
        EXPECT_EQ(l.log, c.second);
    }
}

// A run looks ahead along a long list (clients and what they work on are
// fetched before their turn): clients removed and freed by an earlier tick,
// near the running one and far from it, are neither ticked nor read (under
// AddressSanitizer a read of a freed client fails the test).
TEST(TickerLists, LongListRunSkipsClientsFreedAheadOfIt) {
    constexpr int kCount = 40;
    std::vector<std::string> log;
    CTickerLists lists;
    std::vector<std::array<float, 16>> subjects(kCount);
    std::vector<Ticker*> tickers(kCount);
    std::vector<uint32_t> at(kCount);
    for (int i = 0; i < kCount; ++i) {
        tickers[i] = new Ticker(log, ("m" + std::to_string(i)).c_str());
        tickers[i]->m_subject = subjects[i].data();
        at[i] = lists.AddMovement(tickers[i]);
    }
    // The newest ticks first and frees every other one of the rest.
    tickers[kCount - 1]->onTick = [&] {
        for (int i = kCount - 3; i >= 0; i -= 2) {
            lists.RemoveMovement(at[i]);
            delete tickers[i];
            tickers[i] = nullptr;
        }
    };
    lists.RunTickers(1);
    // The newest, the frees, then the others in turn: the kept ones.
    std::vector<std::string> expected = {"m" + std::to_string(kCount - 1) + "@1"};
    for (int i = kCount - 3; i >= 0; i -= 2)
        expected.push_back("~m" + std::to_string(i));
    std::vector<std::string> kept = {"m" + std::to_string(kCount - 1) + "@2"};
    for (int i = kCount - 2; i >= 0; i -= 2) {
        expected.push_back("m" + std::to_string(i) + "@1");
        kept.push_back("m" + std::to_string(i) + "@2");
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(lists.GetActiveCount(), static_cast<int32_t>(kept.size()));
    log.clear();
    tickers[kCount - 1]->onTick = nullptr;
    lists.RunTickers(2);
    EXPECT_EQ(log, kept);
    lists.RemoveAll();
    for (Ticker* t : tickers)
        delete t;
}

TEST(TickerLists, RemoveMovementsOfDeletesOnlyThoseDrivingTheLocation) {
    std::vector<std::string> log;
    CTickerLists lists;
    int here = 0, there = 0;
    lists.AddMovement(new Ticker(log, "h1", &here));
    lists.AddMovement(new Ticker(log, "t1", &there));
    lists.AddMovement(new Ticker(log, "h2", &here));
    lists.RemoveMovementsOf(&here);
    EXPECT_EQ(log, (std::vector<std::string>{"~h2", "~h1"}));
    EXPECT_EQ(lists.GetActiveCount(), 1);
    log.clear();
    lists.RunTickers(1);
    EXPECT_EQ(log, (std::vector<std::string>{"t1@1"}));

    // During a run: a movement deletes those of its own location, itself and
    // a later one; the rest of the run and the next one go on.
    log.clear();
    auto* self = new Ticker(log, "self", &here);
    lists.AddMovement(new Ticker(log, "late", &here));
    lists.AddMovement(self);
    self->onTick = [&] { lists.RemoveMovementsOf(&here); };
    lists.RunTickers(2);
    lists.RunTickers(3);
    EXPECT_EQ(log, (std::vector<std::string>{"self@2", "~self", "~late", "t1@2", "t1@3"}));
    lists.RemoveMovementsOf(&there);
    EXPECT_EQ(lists.GetActiveCount(), 0);
}

}  // namespace
