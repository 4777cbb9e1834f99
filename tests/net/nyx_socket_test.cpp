// The raw script socket over the tests' fake port: lines as the peer's
// segments cut them, the 1 MiB cut, and the events of the network pass.
#include "net/nyx_client.h"
#include "net/nyx_socket.h"
#include "tests/net/fake_socket_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NyxRawSocket : public ::testing::Test {
protected:
    NyxRawSocket() : client(port), socket(&client) {
        socket.timeOut = 2000;
        socket.Connect("127.0.0.1", 7000);
        peer = &port.Only();
        client.callbackContext = &events;
        for (NyxCallback code : {NyxCallback::kSocketConnected, NyxCallback::kSocketClosed, NyxCallback::kSocketData,
                                 NyxCallback::kSocketWaiting})
            client.SetCallback(code, [](void* c, const NyxEvent& e) {
                static_cast<std::vector<int>*>(c)->push_back(static_cast<int>(e.code));
            });
    }

    FakeSocketPort port;
    CNyxClient client;
    CNyxSocket socket;
    FakeSocketPort::Socket* peer = nullptr;
    std::vector<int> events;
};

TEST_F(NyxRawSocket, LinesEndAtCrOrLfWhereverTheSegmentsCutThem) {
    peer->segments = {"\r\n", "hel", "lo\r", "\nwor", "ld\n\n", "last"};
    peer->peerClosed = true;
    EXPECT_EQ(socket.ReceiveLine(), "hello");
    EXPECT_EQ(socket.ReceiveLine(), "world");
    // The peer's close ends a line without waiting for the time-out.
    EXPECT_EQ(socket.ReceiveLine(), "last");
    EXPECT_EQ(socket.ReceiveLine(), "");
}

TEST_F(NyxRawSocket, ALineStopsAtOneMebibyteAndTheRestStaysWaiting) {
    socket.timeOut = 0x7FFFFFFF;  // only the cut ends the first line
    peer->segments = {std::string(CNyxSocket::kMaxLine + 10, 'x') + "\r\n"};
    EXPECT_EQ(socket.ReceiveLine().size(), static_cast<size_t>(CNyxSocket::kMaxLine));
    EXPECT_EQ(socket.ReceiveLine(), std::string(10, 'x'));
}

TEST_F(NyxRawSocket, AReceiveWritesItsNulAfterTheBytes) {
    peer->segments = {"abcd"};
    char buffer[5] = {'z', 'z', 'z', 'z', 'z'};
    EXPECT_EQ(socket.Receive(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer), "abcd");
    EXPECT_EQ(socket.Receive(buffer, 4), 0);  // mode 1: nothing waits, no wait
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(NyxRawSocket, EachCloseIsReportedOnceAndWaitingDataOnEveryPass) {
    client.Poll();
    EXPECT_EQ(events, (std::vector<int>{16}));
    peer->segments = {"data"};
    client.Poll();
    client.Poll();
    EXPECT_EQ(events, (std::vector<int>{16, 18, 18}));
    peer->segments.clear();
    peer->peerClosed = true;
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_EQ(events, (std::vector<int>{16, 18, 18, 17}));
    EXPECT_EQ(socket.connected, 0);
}

TEST_F(NyxRawSocket, AnAcceptedSocketsCloseIsReportedOnce) {
    CNyxSocket listener(&client);
    listener.Listen(7100);
    const OsSocket listening = port.next - 1;
    port.At(listening).segments.push_back("x");  // a connection waits
    client.Poll();
    EXPECT_EQ(events, (std::vector<int>{16, 19}));
    CNyxSocket* accepted = listener.Accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->state, CNyxSocket::kAccepted);
    port.At(port.next - 1).peerClosed = true;
    port.At(listening).segments.clear();
    events.clear();
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_EQ(events, (std::vector<int>{17}));  // once, though every pass sees the close
    EXPECT_EQ(accepted->connected, 0);
    delete accepted;
    EXPECT_EQ(client.sockets.size(), 2u);
}

TEST_F(NyxRawSocket, QueuedBytesGoOutInEveryModeButZero) {
    socket.Send("ab", 2);
    client.Poll();  // the pass that sees the connect complete sends nothing yet
    EXPECT_EQ(peer->sent, "");
    client.Poll();
    EXPECT_EQ(peer->sent, "ab");
    socket.mode = 7;
    socket.Send("cd", 2);
    client.Poll();
    EXPECT_EQ(peer->sent, "abcd");
    socket.mode = 0;
    socket.Send("ef", 2);  // at once
    EXPECT_EQ(peer->sent, "abcdef");
}

}  // namespace
