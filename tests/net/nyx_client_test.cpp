// The client and the hosted server over the fake port: the edge cases of
// what a peer may send, fed one message per segment.
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "tests/net/fake_socket_port.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class NyxFake : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t code = 1; code < 16; ++code)
            client.callbacks[code] = [](void* c, const NyxEvent& e) {
                static_cast<std::vector<int32_t>*>(c)->push_back(static_cast<int32_t>(e.code));
            };
        client.callbackContext = &codes;
    }
    // The TCP socket the fake port opened last.
    OsSocket LastTcp() {
        OsSocket found = kNoSocket;
        for (auto& [s, k] : port.sockets)
            if (k.tcp) found = s;
        return found;
    }
    void Feed(OsSocket s, NyxEnd from, const NyxFields& m) {
        CNyxMessage out;
        ASSERT_TRUE(BuildNyxStream(from, m, out));
        port.At(s).segments.emplace_back(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
    }
    void FeedDatagram(OsSocket s, const NyxFields& m) {
        CNyxMessage out;
        ASSERT_TRUE(BuildNyxDatagram(m, out));
        port.At(s).datagramsIn.push_back({std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()),
                                          {0x7F000001, 5001}});
    }
    static NyxFields Msg(uint8_t type, uint32_t user, uint32_t channel, uint32_t master, std::string text = "",
                         std::string channelName = "") {
        NyxFields m;
        m.type = type;
        m.user = user;
        m.channel = channel;
        m.master = master;
        m.text = std::move(text);
        m.address = "127.0.0.1";
        m.channelName = std::move(channelName);
        return m;
    }
    void PollTimes(int n) {
        for (int k = 0; k < n; ++k) client.Poll();
    }

    std::vector<int32_t> codes;  // outlives the service, whose end raises callbacks
    FakeSocketPort port;
    CNyxClient client{port};
    CNyxService service{client};
};

TEST_F(NyxFake, ThePlayerKeepsItsChannelsConsistentWhateverTheServerSays) {
    CNyxPlayer* me = service.CreatePlayer("127.0.0.1", 5000, "me");
    const OsSocket tcp = LastTcp();
    CNyxChannel* first = me->JoinChannel("room");
    CNyxChannel* second = me->JoinChannel("room");
    NyxFields welcome;
    welcome.type = nyx::kWelcome;
    welcome.kind = 3;
    welcome.user = 5;
    Feed(tcp, NyxEnd::kServer, welcome);
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kYouJoined, 5, 10, 5, "me", "room"));
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserJoined, 6, 10, 6, "other"));
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserPresent, 6, 10, 6, "again"));  // already there: no effect
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserJoined, 7, 99, 7, "nowhere"));  // unknown channel
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserLeft, 5, 10, 99));  // itself, master names nobody
    PollTimes(8);
    EXPECT_EQ(codes, (std::vector<int32_t>{5, 7, 3}));
    EXPECT_EQ(me->ownId, 5u);
    EXPECT_EQ(first->id, 10u);
    EXPECT_EQ(second->id, 0u);  // the 9 completes only the first of the name
    ASSERT_EQ(first->GetUserCount(), 1);
    EXPECT_EQ(first->GetUser(0)->name, "other");
    EXPECT_EQ(first->GetMaster(), nullptr);

    // The master going clears the channel's master.
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserJoined, 8, 10, 8, "third"));
    PollTimes(2);
    ASSERT_NE(first->GetMaster(), nullptr);
    CNyxUser* third = first->GetMaster();
    EXPECT_EQ(third->name, "third");
    Feed(tcp, NyxEnd::kServer, Msg(nyx::kUserLeft, 8, 10, 8));
    PollTimes(2);
    EXPECT_EQ(first->GetMaster(), nullptr);
    EXPECT_EQ(client.IsLiveUser(third), 0);
    EXPECT_EQ(codes.back(), 4);

    // Datagrams: the server's own (sender 0) and a 3 for someone else reach
    // no callback; a user's blast does.
    codes.clear();
    const OsSocket udp = [&] {
        for (auto& [s, k] : port.sockets)
            if (!k.tcp) return s;
        return kNoSocket;
    }();
    NyxFields blast = Msg(nyx::kChannelBlast, 0, 10, 0, "from server");
    FeedDatagram(udp, blast);
    NyxFields wrongTarget = Msg(nyx::kUserBlast, 6, 10, 0, "not for me");
    wrongTarget.target = 42;
    FeedDatagram(udp, wrongTarget);
    blast.user = 6;
    FeedDatagram(udp, blast);
    wrongTarget.target = 5;
    FeedDatagram(udp, wrongTarget);
    PollTimes(4);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 1}));

    // The connection drops: 6 for the player, then 8 for each channel.
    codes.clear();
    port.At(tcp).peerClosed = true;
    client.Poll();
    EXPECT_EQ(codes, (std::vector<int32_t>{6, 8, 8}));
    EXPECT_EQ(service.GetPlayerCount(), 0);
    EXPECT_EQ(client.IsLivePlayer(me), 0);
}

TEST_F(NyxFake, APlayerWhoseServerNeverAnswersStaysUnconnected) {
    CNyxPlayer* me = service.CreatePlayer("127.0.0.1", 5000, "me");
    port.At(LastTcp()).writable = false;
    PollTimes(20);
    EXPECT_EQ(service.GetPlayerCount(), 1);
    EXPECT_FALSE(me->connected);
    EXPECT_TRUE(port.At(LastTcp()).sent.empty());
    EXPECT_TRUE(codes.empty());
}

TEST_F(NyxFake, CallbacksMayDestroyAnyNativeDuringThePass) {
    CNyxPlayer* a = service.CreatePlayer("127.0.0.1", 5000, "a");
    const OsSocket tcpA = LastTcp();
    CNyxPlayer* b = service.CreatePlayer("127.0.0.1", 5000, "b");
    const OsSocket tcpB = LastTcp();
    a->JoinChannel("room");
    struct Ctx {
        CNyxClient* client;
        CNyxPlayer* a;
        CNyxPlayer* b;
        int gone = 0;
    } ctx{&client, a, b};
    for (NyxCallbackFn& slot : client.callbacks) slot = nullptr;
    client.callbackContext = &ctx;
    // a's welcome destroys a itself and b; both go at the end of the pass.
    client.callbacks[5] = [](void* c, const NyxEvent&) {
        auto* x = static_cast<Ctx*>(c);
        x->client->Destroy(x->a);
        x->client->Destroy(x->b);
        EXPECT_EQ(x->client->IsLivePlayer(x->a), 0);
    };
    client.callbacks[6] = [](void* c, const NyxEvent&) { ++static_cast<Ctx*>(c)->gone; };
    NyxFields welcome;
    welcome.type = nyx::kWelcome;
    welcome.user = 1;
    Feed(tcpA, NyxEnd::kServer, welcome);
    Feed(tcpB, NyxEnd::kServer, welcome);
    client.Poll();
    EXPECT_EQ(ctx.gone, 2);
    EXPECT_EQ(service.GetPlayerCount(), 0);
}

TEST_F(NyxFake, TheServerDropsEarlyClosersAndIgnoresASecondJoin) {
    CNyxServer* server = service.CreateServer(6000);
    ASSERT_NE(server, nullptr);
    const OsSocket listening = LastTcp();
    // A peer that connected and closed before the first pass.
    port.At(listening).segments.push_back("x");
    port.At(port.next).peerClosed = true;
    client.Poll();
    port.At(listening).segments.clear();  // the fake's accept leaves its mark
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_TRUE(codes.empty());  // no 10 for a connection never alive

    // A peer that joins one name twice is a member once.
    port.At(listening).segments.push_back("x");
    const OsSocket peer = port.next;
    NyxFields hello;
    hello.type = nyx::kHello;
    hello.text = "p";
    Feed(peer, NyxEnd::kPlayer, hello);
    NyxFields join;
    join.type = nyx::kJoin;
    join.channelName = "room";
    Feed(peer, NyxEnd::kPlayer, join);
    Feed(peer, NyxEnd::kPlayer, join);
    client.Poll();
    port.At(listening).segments.clear();
    PollTimes(3);
    EXPECT_EQ(codes, (std::vector<int32_t>{9, 11}));
    ASSERT_EQ(server->GetSessionCount(), 1);
    EXPECT_EQ(server->GetSession(0)->GetMemberCount(), 1);
    const std::string& sent = port.At(peer).sent;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\x09'), 1);  // one "you joined" (9 appears once)
    EXPECT_EQ(server->GetConnection(0)->id, 2u);  // the early closer's id stays used
    EXPECT_EQ(server->GetSession(0)->id, 3u);

    // The peer goes after having been alive: 10, then it leaves its session.
    codes.clear();
    port.At(peer).peerClosed = true;
    client.Poll();
    EXPECT_EQ(codes, (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_EQ(server->GetSessionCount(), 0);
}

}  // namespace
