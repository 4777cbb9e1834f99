/*
 * Wraps a CNyxSocketConn as a script-facing TCP socket tied to an optional CNyxClient, whose
 * socket list it joins on construction and leaves on destruction. In mode 0, Connect, Accept, Send
 * and Receive busy-wait on a Stopwatch for up to timeOut ms. Other modes return at once and leave
 * progress to Poll, which turns socket state into client callbacks and drains the send queue
 * through SendFromQueue.
 */
#include "net/nyx_socket.h"

#include "net/nyx_client.h"
#include "net/nyx_stream.h"

#include <chrono>
#include <new>

namespace {

// Milliseconds since the start of a waiting operation.
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    // True only after more than ms whole milliseconds have passed, so a time-out of 0 allows
    // passes during the first millisecond and a negative one ends the wait at once.
    bool Over(int32_t ms) const {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > ms;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

CNyxSocket::CNyxSocket(CNyxClient* client)
    : client(client), socket(client ? client->port : SystemSocketPort()) {
    if (client) client->sockets.push_back(this);
}

CNyxSocket::~CNyxSocket() {
    // The socket leaves the client's list before it is closed.
    if (client) NyxUnlink(client->sockets, this);
    socket.Close();
}

void CNyxSocket::Raise(int32_t code) {
    // Without a client, events are dropped.
    if (!client) return;
    NyxEvent e{static_cast<NyxCallback>(code)};
    e.socket = this;
    client->Raise(e);
}

int32_t CNyxSocket::Poll() {
    // A client socket whose connect is unfinished reports only the connect: data, close and the
    // queue wait until IsAlive first answers 1. Clearing closeReported lets a later close be
    // reported once more.
    if (state == kClient && !connected) {
        if (socket.IsAlive()) {
            connected = 1;
            closeReported = false;
            Raise(static_cast<int32_t>(NyxCallback::kSocketConnected));
        }
        return 1;
    }
    if (state == kListening) {
        // For a listening socket, readable means a connection waits for Accept.
        if (socket.IsReadable()) Raise(static_cast<int32_t>(NyxCallback::kSocketWaiting));
        return 1;
    }
    // Accepted sockets also reach here. Callback 18 is raised on every pass while any bytes wait,
    // not once per arrival.
    if (socket.HasData()) Raise(static_cast<int32_t>(NyxCallback::kSocketData));
    if (!closeReported && !socket.IsAlive()) {
        connected = 0;
        closeReported = true;
        Raise(static_cast<int32_t>(NyxCallback::kSocketClosed));
    }
    // The offset carries a partly sent block over to the next pass.
    if (mode != 0) SendFromQueue(queue, &sendOffset, socket);
    return 1;
}

void CNyxSocket::Connect(const char* host, int32_t port) {
    socket.ConnectTcp(host, port);
    state = kClient;
    connected = 0;
    if (mode != 0) return;
    const Stopwatch watch;
    // Busy-polls without sleeping; a resolve failure ends the loop at once, since HasError reports
    // it from the start.
    while (!socket.IsAlive() && !socket.HasError() && !watch.Over(timeOut)) {
    }
}

void CNyxSocket::Disconnect() {
    socket.Close();
    connected = 0;
}

void CNyxSocket::Listen(int32_t port) {
    socket.ListenTcp(port);
    state = kListening;
}

CNyxSocket* CNyxSocket::Accept() {
    if (state != kListening || !socket.HasTcpSocket()) return nullptr;  // nothing to wait for
    // The new socket joins the same client list; the caller owns it, and deleting it removes it
    // from the list.
    auto* accepted = new (std::nothrow) CNyxSocket(client);
    if (!accepted) return nullptr;
    accepted->state = kAccepted;
    const Stopwatch watch;
    for (;;) {
        if (socket.AcceptTcp(accepted->socket) == 1) return accepted;
        // Outside mode 0, only one attempt is made.
        if (mode != 0 || socket.HasError() || watch.Over(timeOut)) break;
    }
    delete accepted;
    return nullptr;
}

bool CNyxSocket::Send(const void* bytes, int32_t n) {
    if (mode != 0) return queue.Push(bytes, n);
    const auto* at = static_cast<const char*>(bytes);
    const Stopwatch watch;
    // Loops over partial sends; would-block makes SendTcp answer -1, which ends the loop like a
    // failure.
    while (n > 0 && !watch.Over(timeOut)) {
        const int32_t sent = socket.SendTcp(at, n);
        if (sent <= 0) break;
        at += sent;
        n -= sent;
    }
    return true;
}

int32_t CNyxSocket::Receive(char* out, int32_t capacity) {
    const Stopwatch watch;
    int32_t got = socket.RecvTcp(out, capacity);
    while (mode == 0 && got == 0 && socket.IsAlive() && !watch.Over(timeOut)) got = socket.RecvTcp(out, capacity);
    if (got < 0) got = 0;
    out[got] = 0;
    return got;
}

std::string CNyxSocket::ReceiveLine() {
    // Reads as if byte by byte: CR and LF are skipped before the line and
    // end it after, and nothing past the ending byte is taken. The waiting
    // bytes are peeked a chunk at a time and only the line's are received.
    std::string line;
    const Stopwatch watch;
    char chunk[4096 + 1];
    while (static_cast<int32_t>(line.size()) < kMaxLine && !watch.Over(timeOut)) {
        const int32_t room = kMaxLine - static_cast<int32_t>(line.size());
        // Limiting the peek to the room keeps the line within kMaxLine: a peer that never ends its
        // line yields kMaxLine bytes, and the rest stays waiting.
        const int32_t seen = socket.PeekTcp(chunk, room < 4096 ? room : 4096);
        if (seen < 0) break;
        if (seen == 0) {
            if (!socket.IsAlive()) break;  // the peer closed: nothing more can come
            continue;
        }
        int32_t take = 0;
        bool ended = false;
        // With "\r\nab\ncd" peeked, CR and LF are skipped while the line is empty, a and b are
        // added, and the LF ends it with take 5. So 5 bytes are received and "cd" stays waiting.
        while (take < seen && !ended) {
            const char c = chunk[take++];
            if (c != '\r' && c != '\n')
                line += c;
            else
                ended = !line.empty();
        }
        // A short receive also stops the read.
        if (socket.RecvTcp(chunk, take) != take || ended) break;
    }
    return line;
}

std::string CNyxSocket::LocalAddress() {
    // On failure the zeroed buffer gives an empty text.
    char text[24] = {};
    socket.GetLocalAddress(text);
    return text;
}

std::string CNyxSocket::PeerAddress() {
    char text[24] = {};
    socket.GetPeerAddress(text);
    return text;
}
