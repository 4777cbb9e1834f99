#pragma once
// A hosted server and two players in one process on 127.0.0.1, driven by the
// client's pass in a loop. Every callback is logged as "<who> <code> ..."
// and each participant's lines are compared with the protocol's sequences.
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "tests/net/nyx_event_log.h"
#include "tests/net/loopback_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class NyxLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t code = 1; code < 16; ++code) client.callbacks[code] = &NyxLog::Record;
        client.callbackContext = &log;
        port = loopback::FreePort(true);
        ASSERT_NE(port, 0);
        server = service.CreateServer(port);
        ASSERT_NE(server, nullptr);
    }

    // Polls until done() holds (false after the time-out).
    bool PollUntil(const std::function<bool()>& done, int milliseconds = 5000) {
        return loopback::WaitFor([&] {
            client.Poll();
            return done();
        }, milliseconds);
    }
    // Polls for a while, so that whatever was still coming has arrived.
    void Settle() {
        for (int k = 0; k < 60; ++k) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : log.lines)
            if (l == line) return true;
        return false;
    }
    CNyxPlayer* Connect(const char* name) {
        CNyxPlayer* p = service.CreatePlayer("127.0.0.1", port, name);
        return p;
    }
    CNyxConnection* ConnectionOf(const std::string& name) const {
        for (CNyxConnection* c : server->connections)
            if (c->name == name) return c;
        return nullptr;
    }

    NyxLog log;
    CNyxClient client;
    CNyxService service{client};
    CNyxServer* server = nullptr;
    int32_t port = 0;
};

using Lines = std::vector<std::string>;

TEST_F(NyxLoopback, TwoPlayersMeetTalkRenameLeaveAndDisconnect) {
    CNyxPlayer* ann = Connect("ann");
    CNyxPlayer* bob = Connect("bob");
    ASSERT_TRUE(PollUntil([&] {
        return ann->ownId && bob->ownId && ann->motd == kNyxDefaultMotd && bob->motd == kNyxDefaultMotd &&
               log.Of("srv").size() == 2;
    }));
    EXPECT_EQ(ann->version, nyx::kServerVersion);
    EXPECT_EQ(log.Of("ann"), Lines{"5"});
    const Lines hellos = log.Of("srv");
    EXPECT_EQ(std::set<std::string>(hellos.begin(), hellos.end()), (std::set<std::string>{"9 ann", "9 bob"}));
    EXPECT_EQ(std::string(kNyxDefaultMotd).compare(0, 6, "NYX @ "), 0);

    // Joining one name in turn: the first is master of its own channel; the
    // second hears of the first, and the first of the second.
    log.lines.clear();
    CNyxChannel* annRoom = ann->JoinChannel("room");
    ASSERT_TRUE(PollUntil([&] { return annRoom->id != 0; }));
    EXPECT_EQ(annRoom->IsMaster(), 1);
    CNyxChannel* bobRoom = bob->JoinChannel("room");
    ASSERT_TRUE(PollUntil([&] { return bobRoom->id != 0 && annRoom->GetUserCount() == 2; }));
    Settle();
    EXPECT_EQ(log.Of("ann"), (Lines{"7 room", "3 room bob"}));
    EXPECT_EQ(log.Of("bob"), (Lines{"7 room", "2 room ann"}));
    EXPECT_EQ(log.Of("srv"), (Lines{"11 ann room", "11 bob room"}));
    EXPECT_EQ(bobRoom->IsMaster(), 0);
    ASSERT_NE(bobRoom->GetMaster(), nullptr);
    EXPECT_EQ(bobRoom->GetMaster()->id, ann->ownId);
    EXPECT_EQ(bobRoom->id, annRoom->id);

    // A channel text comes back to its sender; a user text reaches only its
    // target; a text to the server raises 13 there.
    log.lines.clear();
    annRoom->Send("hi all", 7);
    bobRoom->FindUser(ann->ownId)->Send("psst", 2);
    bob->SendToServer("to host", 9);
    ASSERT_TRUE(PollUntil([&] { return log.lines.size() >= 4; }));
    Settle();
    EXPECT_EQ(log.Of("ann"), (Lines{"1 ann: hi all 7", "1 bob: psst 2"}));
    EXPECT_EQ(log.Of("bob"), (Lines{"1 ann: hi all 7"}));
    EXPECT_EQ(log.Of("srv"), (Lines{"13 bob: to host 9"}));

    // The server's texts name no user: callback 15.
    log.lines.clear();
    server->SendToAll("everyone", 4);
    server->GetSession(0)->SendText("session", 5);
    ASSERT_TRUE(PollUntil([&] { return log.lines.size() >= 4; }));
    EXPECT_EQ(log.Of("ann"), (Lines{"15 everyone 4", "15 session 5"}));
    EXPECT_EQ(log.Of("bob"), (Lines{"15 everyone 4", "15 session 5"}));

    // A rename reaches each member once per shared session.
    CNyxChannel* annHall = ann->JoinChannel("hall");
    CNyxChannel* bobHall = bob->JoinChannel("hall");
    ASSERT_TRUE(PollUntil([&] { return annHall->GetUserCount() == 2 && bobHall->GetUserCount() == 2; }));
    log.lines.clear();
    ann->Rename("anna");
    ASSERT_TRUE(PollUntil([&] { return log.Of("bob").size() >= 4; }));
    Settle();
    EXPECT_EQ(log.Of("bob"), (Lines{"14 room ann>anna", "14 hall ann>anna", "14 room anna>anna", "14 hall anna>anna"}));
    EXPECT_EQ(log.Of("anna"), (Lines{"14 room ann>anna", "14 hall ann>anna", "14 room anna>anna", "14 hall anna>anna"}));
    EXPECT_EQ(ann->name, "anna");

    // The master leaves: the other hears 4 and becomes master.
    log.lines.clear();
    client.Destroy(annRoom);
    ASSERT_TRUE(PollUntil([&] { return bobRoom->GetUserCount() == 1; }));
    Settle();
    EXPECT_EQ(log.Of("anna"), (Lines{"8 room"}));
    EXPECT_EQ(log.Of("bob"), (Lines{"4 room anna"}));
    EXPECT_EQ(log.Of("srv"), (Lines{"12 anna room"}));
    EXPECT_EQ(bobRoom->IsMaster(), 1);

    // Signing bob off the session that is second in his list.
    CNyxConnection* bobConn = ConnectionOf("bob");
    ASSERT_NE(bobConn, nullptr);
    ASSERT_EQ(bobConn->GetSessionCount(), 2);
    CNyxSession* hall = bobConn->GetSession(1);
    ASSERT_EQ(hall->name, "hall");
    log.lines.clear();
    hall->SignOff(1);
    EXPECT_EQ(bobConn->GetSessionCount(), 1);
    EXPECT_EQ(bobConn->GetSession(0)->name, "room");
    EXPECT_EQ(hall->GetMemberCount(), 1);
    ASSERT_TRUE(PollUntil([&] { return annHall->GetUserCount() == 1; }));
    EXPECT_EQ(log.Of("anna"), (Lines{"4 hall bob"}));
    EXPECT_EQ(log.Of("srv"), (Lines{"12 bob hall"}));

    // Connection and session ids come from one counter.
    std::set<uint32_t> ids;
    size_t n = 0;
    for (CNyxConnection* c : server->connections) ids.insert(c->id), ++n;
    for (CNyxSession* s : server->sessions) ids.insert(s->id), ++n;
    EXPECT_EQ(ids.size(), n);
    EXPECT_EQ(ids.count(0), 0u);

    // A player going away: its own 6 and 8, then the server sees it die.
    log.lines.clear();
    client.Destroy(bob);
    EXPECT_EQ(log.Of("bob"), (Lines{"6", "8 room", "8 hall"}));  // the server alone dropped bob from hall
    ASSERT_TRUE(PollUntil([&] { return server->GetConnectionCount() == 1; }));
    EXPECT_EQ(log.Of("srv"), (Lines{"10 bob", "12 bob room"}));
    EXPECT_EQ(client.IsLivePlayer(bob), 0);
    EXPECT_EQ(client.IsLivePlayer(ann), 1);
    EXPECT_EQ(client.IsLiveChannel(annHall), 1);
    EXPECT_EQ(server->GetSessionCount(), 1);  // "room" went with its last member
}

}  // namespace

namespace {

// A port in use answers null rather than a server that never accepts.
TEST_F(NyxLoopback, AServerOnAPortInUseIsNotCreated) {
    EXPECT_EQ(service.CreateServer(port), nullptr);
    EXPECT_EQ(service.GetServerCount(), 1);
    EXPECT_EQ(service.GetServer(0), server);
}

}  // namespace
