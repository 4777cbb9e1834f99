// Framing and the queued sender over a socket port whose segments and send
// limits the test sets.
#include "net/nyx_stream.h"
#include "tests/net/fake_socket_port.h"

#include "tests/net/wire_bytes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using wire::B;
using wire::Text;
using wire::U16;
using wire::U32;

// A connection over the fake port with the stream of one end.
struct Link {
    FakeSocketPort port;
    CNyxSocketConn socket{port};
    CNyxStream stream;
    explicit Link(NyxEnd remote) : stream(remote) { socket.ConnectTcp("127.0.0.1", 7000); }
    FakeSocketPort::Socket& Wire() { return port.Only(); }
    // One poll's read and take.
    NyxParse Poll(NyxFields* f) {
        stream.Receive(socket);
        return stream.TakeMessage(f);
    }
};

TEST(NyxStream, TwoMessagesInOneSegmentTakeTwoPolls) {
    Link l(NyxEnd::kServer);
    l.Wire().segments.push_back(B(13) + U16(3) + U32(42) + B(11) + Text("motd"));
    NyxFields f;
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.type, 13);
    EXPECT_EQ(f.user, 42u);
    EXPECT_EQ(l.stream.Input().GetLength(), 9);
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "motd");
    EXPECT_EQ(l.Poll(&f), NyxParse::kIncomplete);
}

TEST(NyxStream, AMessageSplitAtEveryByteWaitsForItsLastByte) {
    const std::string msg = B(9) + U32(5) + U32(6) + U32(5) + Text("me") + Text("") + Text("lobby");
    for (size_t cut = 1; cut < msg.size(); ++cut) {
        Link l(NyxEnd::kServer);
        l.Wire().segments.push_back(msg.substr(0, cut));
        NyxFields f;
        ASSERT_EQ(l.Poll(&f), NyxParse::kIncomplete) << cut;
        ASSERT_EQ(l.stream.Input().GetLength(), static_cast<int32_t>(cut));
        l.Wire().segments.push_back(msg.substr(cut));
        ASSERT_EQ(l.Poll(&f), NyxParse::kMessage) << cut;
        EXPECT_EQ(f.channelName, "lobby");
        EXPECT_EQ(f.address, "");
        EXPECT_EQ(l.stream.Input().GetLength(), 0);
    }
}

TEST(NyxStream, ServerRenameConsumesNinePlusLengthAndLeavesTheNext) {
    Link l(NyxEnd::kServer);
    l.Wire().segments.push_back(B(12) + U32(7) + Text("carol") + B(6) + U32(7) + U32(1) + U32(2));
    NyxFields f;
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "carol");
    EXPECT_EQ(l.stream.Input().GetLength(), 13);
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.type, 6);
    EXPECT_EQ(f.master, 2u);
}

TEST(NyxStream, AnEmptyNameIsAWholeMessageAndAnUnknownTypeBreaksTheStream) {
    Link l(NyxEnd::kPlayer);
    l.Wire().segments.push_back(B(13) + U16(0) + Text("") + B(200) + B(6));
    NyxFields f;
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(l.Poll(&f), NyxParse::kBroken);
    EXPECT_EQ(l.stream.Input().GetLength(), 2);  // left for the owner, which drops the connection
}

TEST(NyxStream, NothingIsReadWhileAWholeMessageWaits) {
    Link l(NyxEnd::kPlayer);
    const std::string leave = B(6) + U32(1);
    l.Wire().segments.push_back(leave + leave + leave.substr(0, 2));
    l.Wire().segments.push_back(leave.substr(2));
    NyxFields f;
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(l.port.recvCalls, 1);
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);  // the second was whole: no read
    EXPECT_EQ(l.port.recvCalls, 1);
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);  // the third needed its tail
    EXPECT_EQ(l.port.recvCalls, 2);
    EXPECT_EQ(l.stream.Input().GetLength(), 0);
}

TEST(NyxStream, TheLargestMessageArrivesAndTheBufferStaysBounded) {
    Link l(NyxEnd::kServer);
    const int32_t textBytes = static_cast<int32_t>(nyx::kMaxMessage) - 5;
    std::string all = B(11) + U32(static_cast<uint32_t>(textBytes)) + std::string(textBytes, 'x') + B(13) + U16(3) + U32(1);
    for (size_t at = 0; at < all.size(); at += 3000) l.Wire().segments.push_back(all.substr(at, 3000));
    NyxFields f;
    int32_t most = 0, polls = 0;
    NyxParse r;
    while ((r = l.Poll(&f)) == NyxParse::kIncomplete && polls++ < 1000) most = std::max(most, l.stream.Input().GetLength());
    ASSERT_EQ(r, NyxParse::kMessage);
    EXPECT_EQ(f.text.size(), static_cast<size_t>(textBytes));
    EXPECT_LT(most, nyx::kMaxMessage + nyx::kReceiveChunk);
    ASSERT_EQ(l.Poll(&f), NyxParse::kMessage);
    EXPECT_EQ(f.type, nyx::kWelcome);
}

// Whole chunks read straight onto the input, behind the part of a message
// already held and after messages taken off the front: every text arrives
// whole and in order, and the chunk's NUL stays inside the input's block.
TEST(NyxStream, WholeChunksAreReadOntoTheHeldBytes) {
    Link l(NyxEnd::kServer);
    std::vector<std::string> texts;
    std::string all;
    for (size_t n : {5000, 1000, 3, 4096, 7000}) {
        std::string text(n, ' ');
        for (size_t k = 0; k < n; ++k) text[k] = static_cast<char>('a' + (k * 7 + n) % 26);
        texts.push_back(text);
        all += B(11) + Text(text);
    }
    for (size_t at = 0; at < all.size(); at += nyx::kReceiveChunk) l.Wire().segments.push_back(all.substr(at, nyx::kReceiveChunk));
    size_t got = 0;
    NyxFields f;
    for (int poll = 0; poll < 100 && got < texts.size(); ++poll) {
        const NyxParse r = l.Poll(&f);
        ASSERT_NE(r, NyxParse::kBroken);
        if (r == NyxParse::kMessage) EXPECT_EQ(f.text, texts[got++]) << got;
    }
    EXPECT_EQ(got, texts.size());
    EXPECT_EQ(l.stream.Input().GetLength(), 0);
    EXPECT_EQ(l.port.recvCalls, static_cast<int32_t>((all.size() + nyx::kReceiveChunk - 1) / nyx::kReceiveChunk));
}

// Each poll the socket takes what the row allows, one entry per send call;
// a call beyond the row would take everything and show in the bytes sent.
// A send that took less than offered means the socket's buffer is full: the
// poll stops there without another call and the next poll resumes at the
// offset; a send that would block changes nothing.
TEST(NyxStream, QueuedSenderStopsOnAFullBufferAndResumesAtItsOffset) {
    Link l(NyxEnd::kPlayer);
    for (const char* text : {"0123456789", "abcdef", "XY"}) {
        CNyxMessage m;
        m.AppendText(text);
        l.stream.Queue(m);
    }
    struct Poll {
        std::vector<int32_t> takes;
        const char* sentSoFar;
        int32_t offset, pending;
    };
    const Poll polls[] = {
        {{4}, "0123", 4, 3},                                   // partial: stop
        {{kSocketWouldBlock}, "0123", 4, 3},                   // nothing changes
        {{3}, "0123456", 7, 3},                                // resumes at 4
        {{3, 6, 1}, "0123456789abcdefX", 1, 1},                // rest of a, b whole, 1 of c
        {{1}, "0123456789abcdefXY", 0, 0},                     // c ends
        {{}, "0123456789abcdefXY", 0, 0},                      // empty queue: no call
    };
    auto& wire = l.Wire();
    for (size_t i = 0; i < std::size(polls); ++i) {
        const Poll& p = polls[i];
        wire.sendLimits.assign(p.takes.begin(), p.takes.end());
        const int32_t callsBefore = wire.sendCalls;
        l.stream.SendQueued(l.socket);
        EXPECT_EQ(wire.sendCalls - callsBefore, static_cast<int32_t>(p.takes.size())) << "poll " << i;
        EXPECT_EQ(wire.sent, p.sentSoFar) << "poll " << i;
        EXPECT_EQ(l.stream.SendOffset(), p.offset) << "poll " << i;
        EXPECT_EQ(l.stream.Pending().GetCount(), p.pending) << "poll " << i;
    }
}

}  // namespace
