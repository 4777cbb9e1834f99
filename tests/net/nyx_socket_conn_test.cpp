// The socket layer's own rules over a socket port whose answers the test sets.
#include "net/nyx_socket_conn.h"
#include "tests/net/fake_socket_port.h"

#include <gtest/gtest.h>

namespace {

TEST(NyxSocketConn, AFailedResolutionSendsNothingAndStaysAnError) {
    // An empty host and an unresolvable name must fail alike: no connect reaches the port, and
    // SCOPED_TRACE names the host in any failure.
    for (const char* host : {"", "no.such.host"}) {
        SCOPED_TRACE(host);
        FakeSocketPort port;
        CNyxSocketConn conn(port);
        EXPECT_EQ(conn.ConnectTcp(host, 7000), -1);
        EXPECT_EQ(port.Only().connects, 0);
        EXPECT_EQ(conn.HasError(), 1);
        // Asked a second time, so the error is shown to stay set rather than clear on reading.
        EXPECT_EQ(conn.HasError(), 1);
        EXPECT_EQ(conn.IsAlive(), 0);
        EXPECT_EQ(conn.GetHostText(), host);

        FakeSocketPort udpPort;
        CNyxSocketConn udp(udpPort);
        // The bind succeeds first, so the error checked afterwards comes from the failed send
        // alone.
        ASSERT_EQ(udp.BindUdp(7001), 1);
        EXPECT_EQ(udp.HasError(), 0);
        EXPECT_EQ(udp.SendUdp("x", host, 1), -1);
        EXPECT_TRUE(udpPort.Only().datagramsOut.empty());
        EXPECT_EQ(udp.HasError(), 1);
    }
}

TEST(NyxSocketConn, ResolvesDottedBroadcastAndNamesAndSendsToUdpPort) {
    FakeSocketPort port;
    port.names["peer.example"] = 0x0A000005;
    CNyxSocketConn conn(port);
    ASSERT_EQ(conn.BindUdp(4001), 1);
    EXPECT_EQ(conn.SendUdp("ab", "255.255.255.255", 2), 2);
    EXPECT_EQ(conn.SendUdp("cd", "peer.example", 2), 2);
    const auto& out = port.Only().datagramsOut;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].peer.ip, 0xFFFFFFFFu);
    EXPECT_EQ(out[1].peer.ip, 0x0A000005u);
    // No port is given to SendUdp, so datagrams go to the bound port, 4001.
    EXPECT_EQ(out[0].peer.port, 4001);
    EXPECT_EQ(out[1].bytes, "cd");
    EXPECT_EQ(conn.HasError(), 0);
}

TEST(NyxSocketConn, IsAliveWaitsForTheConnectEvenWhenAPeekWouldBlock) {
    FakeSocketPort port;
    CNyxSocketConn conn(port);
    conn.ConnectTcp("127.0.0.1", 7000);
    auto& wire = port.Only();
    EXPECT_EQ(wire.remote.ip, 0x7F000001u);
    EXPECT_EQ(wire.remote.port, 7000);
    // An unfinished connect (not writable) reads as not alive even though a peek would block.
    wire.writable = false;
    wire.peekWouldBlock = true;
    EXPECT_EQ(conn.IsAlive(), 0);
    wire.writable = true;
    EXPECT_EQ(conn.IsAlive(), 1);  // connected and idle
    wire.peekWouldBlock = false;
    char buf[8];
    // Zero means nothing waiting here; after the peer closes it also means zero, so IsAlive tells
    // the two apart.
    EXPECT_EQ(conn.RecvTcp(buf, 7), 0);  // nothing waiting
    EXPECT_EQ(conn.IsAlive(), 1);
    wire.segments.push_back("hi");
    EXPECT_EQ(conn.HasData(), 1);
    EXPECT_EQ(conn.RecvTcp(buf, 7), 2);
    // Reading at most 7 into 8 bytes leaves room for the NUL written after the data.
    EXPECT_STREQ(buf, "hi");
    wire.peerClosed = true;
    EXPECT_EQ(conn.RecvTcp(buf, 7), 0);  // closed: the same answer
    EXPECT_EQ(conn.IsAlive(), 0);
    EXPECT_EQ(conn.HasData(), 0);
}

TEST(NyxSocketConn, AcceptHandsTheSocketAndPortToTheTarget) {
    FakeSocketPort port;
    CNyxSocketConn server(port), client(port);
    // Accepting before ListenTcp answers -1.
    EXPECT_EQ(server.AcceptTcp(client), -1);  // not listening
    ASSERT_EQ(server.ListenTcp(6000), 1);
    EXPECT_EQ(server.GetTcpAddress().port, 6000);
    ASSERT_EQ(server.AcceptTcp(client), 1);
    EXPECT_EQ(client.GetTcpPort(), 6000);
    EXPECT_EQ(client.GetTcpAddress().ip, 0x7F000001u);
    EXPECT_EQ(client.IsAlive(), 1);  // an accepted socket is connected
    EXPECT_EQ(port.sockets.size(), 2u);
    EXPECT_EQ(client.Close(), 1);
    EXPECT_EQ(port.sockets.size(), 1u);
    // A second Close still answers 1.
    EXPECT_EQ(client.Close(), 1);  // nothing left to close
    // 70000 lies outside the 16-bit port range, so listening fails and port 6000 stays.
    EXPECT_EQ(server.ListenTcp(70000), -1);
    EXPECT_EQ(server.GetTcpPort(), 6000);
}

}  // namespace
