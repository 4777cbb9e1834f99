// Framing and the queued sender over a socket port whose segments and send
// limits the test sets.
#include "net/nyx_stream.h"
#include "tests/net/fake_socket_port.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string B(uint8_t b) { return std::string(1, static_cast<char>(b)); }
std::string U16(uint16_t v) { return B(v & 0xFF) + B(v >> 8); }
std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
std::string Text(const std::string& s) { return U32(static_cast<uint32_t>(s.size())) + s; }

// A connection over the fake port with the stream of one end.
struct Link {
    FakeSocketPort port;
    CNyxSocketConn socket{port};
    CNyxStream stream;
    Link() { socket.ConnectTcp("127.0.0.1", 7000); }
    FakeSocketPort::Socket& Wire() { return port.Only(); }
    // One poll's read and take.
    NyxParse Poll(NyxEnd from, NyxFields* f) {
        stream.Receive(socket);
        return stream.TakeMessage(from, f);
    }
};

TEST(NyxStream, TwoMessagesInOneSegmentTakeTwoPolls) {
    Link l;
    l.Wire().segments.push_back(B(13) + U16(3) + U32(42) + B(11) + Text("motd"));
    NyxFields f;
    ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kMessage);
    EXPECT_EQ(f.type, 13);
    EXPECT_EQ(f.user, 42u);
    EXPECT_EQ(l.stream.Input().GetLength(), 9);
    ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "motd");
    EXPECT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kIncomplete);
}

TEST(NyxStream, AMessageSplitAtEveryByteWaitsForItsLastByte) {
    const std::string msg = B(9) + U32(5) + U32(6) + U32(5) + Text("me") + Text("") + Text("lobby");
    for (size_t cut = 1; cut < msg.size(); ++cut) {
        Link l;
        l.Wire().segments.push_back(msg.substr(0, cut));
        NyxFields f;
        ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kIncomplete) << cut;
        ASSERT_EQ(l.stream.Input().GetLength(), static_cast<int32_t>(cut));
        l.Wire().segments.push_back(msg.substr(cut));
        ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kMessage) << cut;
        EXPECT_EQ(f.channelName, "lobby");
        EXPECT_EQ(f.address, "");
        EXPECT_EQ(l.stream.Input().GetLength(), 0);
    }
}

TEST(NyxStream, ServerRenameConsumesNinePlusLengthAndLeavesTheNext) {
    Link l;
    l.Wire().segments.push_back(B(12) + U32(7) + Text("carol") + B(6) + U32(7) + U32(1) + U32(2));
    NyxFields f;
    ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "carol");
    EXPECT_EQ(l.stream.Input().GetLength(), 13);
    ASSERT_EQ(l.Poll(NyxEnd::kServer, &f), NyxParse::kMessage);
    EXPECT_EQ(f.type, 6);
    EXPECT_EQ(f.master, 2u);
}

TEST(NyxStream, AnEmptyNameIsAWholeMessageAndAnUnknownTypeBreaksTheStream) {
    Link l;
    l.Wire().segments.push_back(B(13) + U16(0) + Text("") + B(200) + B(6));
    NyxFields f;
    ASSERT_EQ(l.Poll(NyxEnd::kPlayer, &f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(l.Poll(NyxEnd::kPlayer, &f), NyxParse::kBroken);
    EXPECT_EQ(l.stream.Input().GetLength(), 2);  // left for the owner, which drops the connection
}

TEST(NyxStream, ReadingStopsWhileTheBacklogIsFull) {
    Link l;
    const std::string small = B(6) + U32(1);
    std::string chunk;
    while (chunk.size() + small.size() <= nyx::kReceiveChunk) chunk += small;
    for (int i = 0; i < 400; ++i) l.Wire().segments.push_back(chunk);
    NyxFields f;
    int32_t most = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(l.Poll(NyxEnd::kPlayer, &f), NyxParse::kMessage);
        most = std::max(most, l.stream.Input().GetLength());
    }
    EXPECT_GE(most, nyx::kMaxMessage - small.size());
    EXPECT_LT(most, nyx::kMaxMessage + nyx::kReceiveChunk);
    const int32_t reads = l.port.recvCalls;
    ASSERT_EQ(l.Poll(NyxEnd::kPlayer, &f), NyxParse::kMessage);
    EXPECT_EQ(l.port.recvCalls, reads);  // still full: the socket was not read
}

TEST(NyxStream, QueuedSenderResumesAtItsOffsetAndStopsOnWouldBlock) {
    Link l;
    CNyxMessage a, b;
    a.AppendText("0123456789");
    b.AppendText("abcdef");
    l.stream.Queue(a);
    l.stream.Queue(b);
    auto& wire = l.Wire();
    wire.sendLimits = {4, kSocketWouldBlock, 3, 10, kSocketWouldBlock};
    l.stream.SendQueued(l.socket);  // 4 of a, then stops
    EXPECT_EQ(wire.sent, "0123");
    EXPECT_EQ(l.stream.SendOffset(), 4);
    l.stream.SendQueued(l.socket);  // would-block: nothing changes
    EXPECT_EQ(wire.sent, "0123");
    EXPECT_EQ(l.stream.SendOffset(), 4);
    EXPECT_EQ(l.stream.Pending().GetCount(), 2);
    l.stream.SendQueued(l.socket);  // 3 more, stops
    EXPECT_EQ(wire.sent, "0123456");
    l.stream.SendQueued(l.socket);  // the rest of a, then would-block on b
    EXPECT_EQ(wire.sent, "0123456789");
    EXPECT_EQ(l.stream.Pending().GetCount(), 1);
    EXPECT_EQ(l.stream.SendOffset(), 0);
    l.stream.SendQueued(l.socket);  // b whole
    EXPECT_EQ(wire.sent, "0123456789abcdef");
    EXPECT_EQ(l.stream.Pending().GetCount(), 0);
}

}  // namespace
