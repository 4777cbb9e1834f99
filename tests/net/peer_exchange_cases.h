/*
 * Checks that the stream and datagram codec interoperate with an external peer over loopback
 * sockets. Each test reads its role and port from the environment and skips unless the peer chose
 * it. The exchange tests send one end's message list with SendAll, read the other direction with
 * ReceiveAll, then swap datagrams, comparing messages as Describe strings in order. The hostile
 * test accepts clients in a polling loop, drops each one whose stream breaks or whose socket dies
 * with no message left, and at the end checks the drop count and that no input buffer grew past
 * one message plus one receive chunk.
 */
#pragma once
// The codec against tests/net/nyx_peer.py, an independent peer on
// 127.0.0.1: every message type in both directions, the program as player
// and as server, and the peer's hostile clients against the program's server.
// These run only under the peer (it sets TW_NYX_PEER_ROLE and _PORT).
#include "net/nyx_stream.h"
#include "tests/net/loopback_support.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using loopback::WaitFor;

// The channel used throughout the peer's tables.
constexpr uint32_t kPeerChannel = 0x11223344;

// Address and channel name default to empty because most types carry neither.
NyxFields Msg(uint8_t type, uint16_t kind, uint32_t channel, uint32_t user, uint32_t target, uint32_t master,
              std::string text, std::string address = "", std::string channelName = "") {
    NyxFields f;
    f.type = type, f.kind = kind, f.channel = channel, f.user = user, f.target = target, f.master = master;
    f.text = std::move(text), f.address = std::move(address), f.channelName = std::move(channelName);
    return f;
}

// The same values as the peer's tables.
std::vector<NyxFields> PlayerMessages() {
    // Order matters: ReceiveAll compares the lists element by element in arrival order.
    return {Msg(1, 0x0102, kPeerChannel, 0, 0, 0, "hello channel"),
            Msg(2, 0x0203, 0, 0, 0, 0, "hello server"),
            Msg(3, 0x0304, kPeerChannel, 0x55667788, 0, 0, "hello user"),
            Msg(5, 0, 0, 0, 0, 0, "", "", "lobby"),
            Msg(6, 0, kPeerChannel, 0, 0, 0, ""),
            Msg(12, 0, 0, 0, 0, 0, "renamed"),
            Msg(13, 0, 0, 0, 0, 0, "")};
}

std::vector<NyxFields> ServerMessages() {
    return {Msg(1, 0x0405, kPeerChannel, 0x55667788, 0, 0, "from a user"),
            Msg(6, 0, kPeerChannel, 0x55667788, 0, 9, ""),
            Msg(7, 0, kPeerChannel, 0x0A, 0, 9, "bob", "127.0.0.1"),
            Msg(8, 0, kPeerChannel, 0x0B, 0, 9, "carol", "127.0.0.2"),
            Msg(9, 0, kPeerChannel, 0x0C, 0, 9, "me", "127.0.0.1", "lobby"),
            Msg(11, 0, 0, 0, 0, 0, "message of the day"),
            Msg(12, 0, 0, 0x0A, 0, 0, "bobby"),
            Msg(13, 3, 0, 0x0C, 0, 0, "")};
}

// Sent in both exchange tests, once by the player and once by the server.
std::vector<NyxFields> PeerDatagrams() {
    return {Msg(1, 0x0506, kPeerChannel, 0x0C, 0, 0, "blast channel"), Msg(2, 0x0607, 0, 0x0C, 0, 0, "blast server"),
            Msg(3, 0x0708, kPeerChannel, 0x0C, 0x0A, 0, "blast user")};
}

// All nine fields go into one string, so a vector comparison checks every field and prints a
// readable difference.
std::string Describe(const NyxFields& f) {
    return std::to_string(f.type) + " kind " + std::to_string(f.kind) + " channel " + std::to_string(f.channel) +
           " user " + std::to_string(f.user) + " target " + std::to_string(f.target) + " master " +
           std::to_string(f.master) + " [" + f.text + "][" + f.address + "][" + f.channelName + "]";
}

// Returns 0 when either variable is missing or the role differs; atoi also gives 0 for a
// non-numeric port. Callers treat 0 as skip.
int32_t PeerPort(const char* role) {
    const char* r = std::getenv("TW_NYX_PEER_ROLE");
    const char* p = std::getenv("TW_NYX_PEER_PORT");
    if (!r || !p || std::string(r) != role) return 0;
    return std::atoi(p);
}

// Queues and sends every message, polling until the queue is empty.
void SendAll(CNyxSocketConn& socket, NyxEnd from, const std::vector<NyxFields>& messages) {
    // The stream takes the remote end, the opposite of the end the messages are built as, in the
    // same way Link passes it.
    CNyxStream out(from == NyxEnd::kPlayer ? NyxEnd::kServer : NyxEnd::kPlayer);
    CNyxMessage m;
    for (const NyxFields& f : messages) {
        ASSERT_TRUE(BuildNyxStream(from, f, m));
        out.Queue(m);
    }
    // Each try sends whatever the socket accepts, and a partial send resumes at its offset on the
    // next try. The assert fails the test if the queue never drains.
    ASSERT_TRUE(WaitFor([&] {
        out.SendQueued(socket);
        return out.Pending().GetCount() == 0;
    }));
}

// Polls as the protocol does (one chunk, one message per poll) until every
// expected message has come, and compares them.
void ReceiveAll(CNyxSocketConn& socket, NyxEnd from, const std::vector<NyxFields>& want) {
    // Parsing depends on the sending end, so the stream is built with from.
    CNyxStream in(from);
    std::vector<std::string> got;
    // WaitFor's result is not asserted, so a timeout is reported by the comparison below, with
    // whatever did arrive.
    WaitFor(
        [&] {
            in.Receive(socket);
            NyxFields f;
            const NyxParse r = in.TakeMessage(&f);
            if (r == NyxParse::kMessage) got.push_back(Describe(f));
            // Stops at once on a broken stream, so it does not wait out the whole timeout.
            return r == NyxParse::kBroken || got.size() >= want.size();
        },
        20000);
    std::vector<std::string> expected;
    for (const NyxFields& f : want) expected.push_back(Describe(f));
    EXPECT_EQ(got, expected);
}

void SendDatagrams(CNyxSocketConn& socket) {
    CNyxMessage m;
    for (const NyxFields& f : PeerDatagrams()) {
        ASSERT_TRUE(BuildNyxDatagram(f, m));
        EXPECT_EQ(socket.SendUdp(m.GetData(), "127.0.0.2", m.GetLength()), m.GetLength());
    }
}

void ReceiveDatagrams(CNyxSocketConn& socket) {
    std::vector<std::string> got, expected;
    // One byte more than RecvUdp is ever asked to fill.
    char buf[nyx::kReceiveChunk + 1], sender[32];
    WaitFor(
        [&] {
            // Datagrams that fail to parse are not counted, so they cannot satisfy the count; only
            // parsed ones have their sender checked.
            const int32_t n = socket.RecvUdp(buf, sender, nyx::kReceiveChunk);
            NyxFields f;
            if (n > 0 && ParseNyxDatagram(reinterpret_cast<const uint8_t*>(buf), n, &f)) {
                got.push_back(Describe(f));
                EXPECT_STREQ(sender, "127.0.0.2");
            }
            return got.size() >= PeerDatagrams().size();
        },
        20000);
    for (const NyxFields& f : PeerDatagrams()) expected.push_back(Describe(f));
    EXPECT_EQ(got, expected);
}

class NyxPeer : public loopback::SocketsTest {};

TEST_F(NyxPeer, ThePlayerExchangesEveryMessageWithThePeersServer) {
    const int32_t p = PeerPort("exchange");
    if (!p) GTEST_SKIP() << "run by tests/net/nyx_peer.py";
    CNyxSocketConn player;
    // Ports come from the one the peer gives: p is the peer's server and p + 1 this player's
    // datagrams, bound before the connect.
    ASSERT_EQ(player.BindUdp(p + 1), 1);
    player.ConnectTcp("127.0.0.1", p);
    ASSERT_TRUE(WaitFor([&] { return player.IsAlive() == 1; }));
    SendAll(player, NyxEnd::kPlayer, PlayerMessages());
    ReceiveAll(player, NyxEnd::kServer, ServerMessages());
    SendDatagrams(player);
    ReceiveDatagrams(player);
}

TEST_F(NyxPeer, TheServerExchangesEveryMessageWithThePeersPlayer) {
    const int32_t p = PeerPort("exchange");
    if (!p) GTEST_SKIP() << "run by tests/net/nyx_peer.py";
    // q = p + 2 for this listener and q + 1 = p + 3 for its datagrams, clear of p and p + 1 used
    // by the player test.
    const int32_t q = p + 2;
    CNyxSocketConn server, conn;
    // The datagram port first: the peer sends its datagrams as soon as it is
    // connected, and a datagram to a port not yet bound is gone.
    ASSERT_EQ(server.BindUdp(q + 1), 1);
    ASSERT_EQ(server.ListenTcp(q), 1);
    ASSERT_TRUE(WaitFor([&] { return server.AcceptTcp(conn) == 1; }, 20000));
    ReceiveAll(conn, NyxEnd::kPlayer, PlayerMessages());
    SendAll(conn, NyxEnd::kServer, ServerMessages());
    ReceiveDatagrams(server);
    SendDatagrams(server);
    // The peer reads to the end of what was sent before it closes.
    WaitFor([&] { return conn.IsAlive() == 0; }, 20000);
}

TEST_F(NyxPeer, HostileClientsNeitherBreakNorSwellTheServer) {
    const int32_t p = PeerPort("hostile");
    if (!p) GTEST_SKIP() << "run by tests/net/nyx_peer.py";
    struct Client {
        CNyxSocketConn socket;
        // Every accepted connection gets its own stream that parses messages sent by a player.
        CNyxStream stream{NyxEnd::kPlayer};
    };
    CNyxSocketConn server;
    ASSERT_EQ(server.ListenTcp(p), 1);
    std::vector<std::unique_ptr<Client>> clients;
    int32_t most = 0, dropped = 0;
    bool trickled = false, done = false;
    WaitFor(
        [&] {
            // A new Client is tried each pass and kept only when a connection was accepted.
            auto fresh = std::make_unique<Client>();
            if (server.AcceptTcp(fresh->socket) == 1) clients.push_back(std::move(fresh));
            for (size_t i = 0; i < clients.size();) {
                Client& c = *clients[i];
                NyxFields f;
                // Liveness is read before this poll, so a socket that has closed still gets a read
                // and a take. Its remaining bytes are parsed one message per pass, and it is
                // dropped only on a pass that yields no message.
                const bool alive = c.socket.IsAlive() == 1;
                c.stream.Receive(c.socket);
                const NyxParse r = c.stream.TakeMessage(&f);
                // The largest input held by any client after any poll, checked against the bound
                // at the end.
                most = std::max(most, c.stream.Input().GetLength());
                if (r == NyxParse::kMessage) {
                    trickled = trickled || (f.type == 2 && f.text == "trickled");
                    done = done || (f.type == 13 && f.text == "done");
                }
                // On erase i is not advanced, so the client that shifts into slot i is still
                // polled this pass.
                if (r == NyxParse::kBroken || (!alive && r != NyxParse::kMessage)) {
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                    ++dropped;
                } else {
                    ++i;
                }
            }
            // Ends the loop as soon as a client has sent type 13 with the text "done".
            return done;
        },
        60000);
    EXPECT_TRUE(done);
    EXPECT_TRUE(trickled);
    EXPECT_GE(dropped, 3);
    EXPECT_LT(most, nyx::kMaxMessage + nyx::kReceiveChunk);
}

}  // namespace
