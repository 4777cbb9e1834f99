#pragma once
// The socket layer over the build's real sockets on 127.0.0.1, each end one
// of ours. Included by the native and the Windows platform tests.
#include "tests/net/loopback_support.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using loopback::FreePort;
using loopback::WaitFor;

class LoopbackSockets : public loopback::SocketsTest {};

TEST_F(LoopbackSockets, ConnectAcceptExchangeAndClose) {
    const int32_t p = FreePort(false);
    CNyxSocketConn server, client, conn;
    ASSERT_EQ(server.ListenTcp(p), 1);
    EXPECT_EQ(server.IsReadable(), 0);
    client.ConnectTcp("127.0.0.1", p);
    EXPECT_EQ(client.GetHostText(), "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return server.IsReadable() == 1; }));
    ASSERT_EQ(server.AcceptTcp(conn), 1);
    EXPECT_EQ(conn.GetTcpPort(), p);
    EXPECT_EQ(conn.GetTcpAddress().ip, 0x7F000001u);
    ASSERT_TRUE(WaitFor([&] { return client.IsAlive() == 1; }));
    EXPECT_EQ(client.HasError(), 0);

    char text[32];
    EXPECT_EQ(client.GetPeerAddress(text), 1);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_EQ(conn.GetLocalAddress(text), 1);
    EXPECT_STREQ(text, "127.0.0.1");

    // No data: 0, and the connection is alive.
    char buf[16];
    EXPECT_EQ(conn.RecvTcp(buf, 15), 0);
    EXPECT_EQ(conn.IsAlive(), 1);
    EXPECT_EQ(client.SendTcp("ping", 4), 4);
    ASSERT_TRUE(WaitFor([&] { return conn.HasData() == 1; }));
    EXPECT_EQ(conn.RecvTcp(buf, 15), 4);
    EXPECT_STREQ(buf, "ping");

    // A closed peer: also 0, and the connection is not alive.
    EXPECT_EQ(client.Close(), 1);
    ASSERT_TRUE(WaitFor([&] { return conn.IsAlive() == 0; }));
    EXPECT_EQ(conn.RecvTcp(buf, 15), 0);
    EXPECT_EQ(conn.Close(), 1);
    EXPECT_EQ(conn.HasTcpSocket(), false);
}

TEST_F(LoopbackSockets, AConnectBeyondTheBacklogIsInProgressUntilAccepted) {
    const int32_t p = FreePort(false);
    CNyxSocketConn server;
    ASSERT_EQ(server.ListenTcp(p), 1);
    std::vector<std::unique_ptr<CNyxSocketConn>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<CNyxSocketConn>());
        clients.back()->ConnectTcp("127.0.0.1", p);
    }
    // Let whatever can complete do so; no accepts yet.
    WaitFor([] { return false; }, 300);
    int alive = 0;
    CNyxSocketConn* pending = nullptr;
    for (auto& c : clients) {
        if (c->IsAlive() == 1)
            ++alive;
        else if (!pending)
            pending = c.get();
    }
    EXPECT_GE(alive, 3);  // the backlog of 3 at least
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->IsAlive(), 0);
    EXPECT_EQ(pending->HasError(), 0);

    // A peek during a connect answers would-block here, natively and under
    // Wine, which alone would read as alive: IsAlive must not rest on it.
    ISocketPort& port = SystemSocketPort();
    const OsSocket raw = port.OpenTcp();
    port.SetNonBlocking(raw);
    EXPECT_EQ(port.Connect(raw, {0x7F000001, static_cast<uint16_t>(p)}), kSocketWouldBlock);
    char probe[2];
    const int32_t peek = port.Peek(raw, probe, 2);
    EXPECT_LT(peek, 0);
    EXPECT_EQ(port.IsWritable(raw), 0);
    std::printf("a peek during a connect: %s\n", peek == kSocketWouldBlock ? "would-block" : "failed");
    port.Close(raw);

    // Accepting makes room: the waiting connect completes.
    std::vector<std::unique_ptr<CNyxSocketConn>> accepted;
    ASSERT_TRUE(WaitFor(
        [&] {
            auto conn = std::make_unique<CNyxSocketConn>();
            if (server.AcceptTcp(*conn) == 1) accepted.push_back(std::move(conn));
            return pending->IsAlive() == 1;
        },
        5000));
    EXPECT_EQ(pending->HasError(), 0);
}

TEST_F(LoopbackSockets, ListenOnAPortInUseFailsAndKeepsTheObject) {
    const int32_t p = FreePort(false), q = FreePort(false);
    CNyxSocketConn first, second;
    ASSERT_EQ(first.ListenTcp(p), 1);
    ASSERT_EQ(second.ListenTcp(q), 1);
    EXPECT_EQ(second.ListenTcp(p), -1);
    EXPECT_EQ(second.GetTcpPort(), q);  // still listening on its own port
    CNyxSocketConn client;
    client.ConnectTcp("127.0.0.1", q);
    EXPECT_TRUE(WaitFor([&] { return second.IsReadable() == 1; }));
}

TEST_F(LoopbackSockets, ARefusedConnectIsAnErrorAndAnEmptyHostConnectsNowhere) {
    const int32_t p = FreePort(false);
    CNyxSocketConn refused;
    refused.ConnectTcp("127.0.0.1", p);
    EXPECT_TRUE(WaitFor([&] { return refused.HasError() == 1; }));
    EXPECT_EQ(refused.IsAlive(), 0);
    EXPECT_EQ(refused.HasError(), 1);

    CNyxSocketConn server, nowhere;
    ASSERT_EQ(server.ListenTcp(p), 1);
    EXPECT_EQ(nowhere.ConnectTcp("", p), -1);
    EXPECT_EQ(nowhere.HasError(), 1);
    EXPECT_FALSE(WaitFor([&] { return server.IsReadable() == 1; }, 200));
}

TEST_F(LoopbackSockets, TheResolverReadsDottedAndBroadcastAddresses) {
    ISocketPort& port = SystemSocketPort();
    uint32_t ip = 0;
    EXPECT_EQ(port.ParseNumeric("255.255.255.255", &ip), 1);
    EXPECT_EQ(ip, 0xFFFFFFFFu);
    EXPECT_EQ(port.ParseNumeric("127.0.0.2", &ip), 1);
    EXPECT_EQ(ip, 0x7F000002u);
    EXPECT_EQ(port.ParseNumeric("not an address", &ip), 0);
}

TEST_F(LoopbackSockets, DatagramsGoToUdpPortOfTheNamedHost) {
    const int32_t p = FreePort(false);
    CNyxSocketConn conn;
    ASSERT_EQ(conn.BindUdp(p), 1);
    // The peer shares the port on a more specific address, which wins.
    ISocketPort& port = SystemSocketPort();
    const OsSocket peer = port.OpenUdp();
    port.SetReuseAddress(peer);
    ASSERT_EQ(port.Bind(peer, {0x7F000002, static_cast<uint16_t>(p)}), 0);
    port.SetNonBlocking(peer);

    EXPECT_EQ(conn.SendUdp("blast", "127.0.0.2", 5), 5);
    char buf[64];
    SocketAddress from;
    int32_t got = 0;
    ASSERT_TRUE(WaitFor([&] { return (got = port.RecvFrom(peer, buf, 63, &from)) > 0; }));
    EXPECT_EQ(std::string(buf, got), "blast");
    EXPECT_EQ(from.port, p);

    port.Close(peer);

    // Back from a socket of its own. (Under Wine a socket bound to 127.0.0.2
    // takes every loopback datagram to its port, so the peer on 127.0.0.2 is
    // a process of the host's: tests/net/nyx_peer.py.)
    char sender[32];
    EXPECT_EQ(conn.RecvUdp(buf, sender, 63), 0);  // nothing waiting
    const OsSocket other = port.OpenUdp();
    ASSERT_EQ(port.SendTo(other, "back", 4, {0x7F000001, static_cast<uint16_t>(p)}), 4);
    ASSERT_TRUE(WaitFor([&] { return (got = conn.RecvUdp(buf, sender, 63)) > 0; }));
    EXPECT_EQ(got, 4);
    EXPECT_STREQ(buf, "back");
    EXPECT_STREQ(sender, "127.0.0.1");
    port.Close(other);
    EXPECT_EQ(conn.HasError(), 0);
}

}  // namespace
