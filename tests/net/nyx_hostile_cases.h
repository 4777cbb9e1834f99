#pragma once
// The client's player and hosted server against tests/net/nyx_peer.py's
// hostile server and hostile players on 127.0.0.1: messages about channels
// and users that do not exist, master ids naming nobody, repeated and
// flooded joins and renames, connect-and-close storms. After every pass the
// lists must stay within their caps and every master inside its channel.
// These run only under the peer (it sets TW_NYX_HOSTILE_ROLE and _PORT).
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "tests/net/loopback_support.h"
#include "tests/net/nyx_event_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

int32_t HostilePort(const char* role) {
    const char* r = std::getenv("TW_NYX_HOSTILE_ROLE");
    const char* p = std::getenv("TW_NYX_HOSTILE_PORT");
    return r && p && std::string(r) == role ? std::atoi(p) : 0;
}

int32_t CountLines(const NyxLog& log, const std::string& line) {
    return static_cast<int32_t>(std::count(log.lines.begin(), log.lines.end(), line));
}

// A channel's master is one of its users or nobody.
bool MasterInside(const CNyxChannel& channel) {
    return !channel.master || std::find(channel.users.begin(), channel.users.end(), channel.master) != channel.users.end();
}

class NyxHostile : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t code = 1; code < 16; ++code) client.callbacks[code] = &NyxLog::Record;
        client.callbackContext = &log;
    }
    NyxLog log;
    CNyxClient client;
    CNyxService service{client};
};

TEST_F(NyxHostile, ThePlayerOutlivesAHostileServer) {
    const int32_t port = HostilePort("server");
    if (!port) GTEST_SKIP() << "run by tests/net/nyx_hostile_peer.py";
    CNyxPlayer* player = service.CreatePlayer("127.0.0.1", port, "hp");
    CNyxChannel* room = nullptr;
    bool within = true;
    const bool done = loopback::WaitFor(
        [&] {
            client.Poll();
            if (client.IsLivePlayer(player) != 1) return true;
            if (!room && player->ownId) room = player->JoinChannel("room");
            within = within && player->GetChannelCount() <= nyx::kMaxListed;
            for (CNyxChannel* c : player->channels)
                within = within && c->GetUserCount() <= nyx::kMaxListed && MasterInside(*c);
            return CountLines(log, "hp 15 done 7") == 1;
        },
        90000);
    ASSERT_TRUE(done);
    ASSERT_EQ(client.IsLivePlayer(player), 1);
    EXPECT_TRUE(within);
    // The channel never asked for and the messages about unknown channels
    // made nothing; the flood of users stopped at the cap; the repeated
    // join was consumed without effect; the last master names a user.
    ASSERT_EQ(player->GetChannelCount(), 1);
    EXPECT_EQ(room->GetUserCount(), nyx::kMaxListed);
    EXPECT_EQ(CountLines(log, "hp 3 room dup"), 1);
    EXPECT_EQ(CountLines(log, "hp 4 room dup"), 1);
    EXPECT_EQ(CountLines(log, "hp 7 elsewhere"), 0);
    ASSERT_NE(room->master, nullptr);
    EXPECT_EQ(room->master->id, 1000u);
    EXPECT_EQ(room->FindUser(1001)->name, "u1001-renamed-1999");
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("ghost"), std::string::npos) << l;
}

TEST_F(NyxHostile, TheServerOutlivesHostilePlayers) {
    const int32_t port = HostilePort("players");
    if (!port) GTEST_SKIP() << "run by tests/net/nyx_hostile_peer.py";
    CNyxServer* server = service.CreateServer(port);
    ASSERT_NE(server, nullptr);
    bool within = true;
    auto check = [&] {
        within = within && server->GetConnectionCount() <= nyx::kMaxListed &&
                 server->GetSessionCount() <= nyx::kMaxListed;
        for (CNyxSession* s : server->sessions)
            within = within && s->GetMemberCount() <= nyx::kMaxListed &&
                     (!s->master || s->members.FindById(s->master->id) == s->master);
    };
    // Each hostile player ends with a text to the server, which arrives only
    // after everything it sent before (one message per connection per pass).
    const bool done = loopback::WaitFor(
        [&] {
            client.Poll();
            check();
            return CountLines(log, "srv 13 joiner: joined all 0") == 1 &&
                   CountLines(log, "srv 13 renamer-final: renamed all 0") == 1;
        },
        90000);
    ASSERT_TRUE(done);
    // The storm's connections go, whether seen alive or not; the joiner and
    // the renamer stay.
    EXPECT_TRUE(loopback::WaitFor(
        [&] {
            client.Poll();
            return server->GetConnectionCount() == 2;
        },
        20000))
        << server->GetConnectionCount();
    EXPECT_TRUE(within);
    EXPECT_EQ(server->GetSessionCount(), nyx::kMaxListed);
    EXPECT_EQ(CountLines(log, "srv 11 renamer lobby"), 1);
}

}  // namespace
