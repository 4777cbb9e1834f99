/*
 * Stands in for the platform socket layer with an in-memory table of sockets keyed by handle. Open
 * hands out handles from 3 upward and never reuses one. Every per-socket call goes through At,
 * which adds a default socket for a handle it has not seen, so a test can fill in a socket before
 * the code under test opens it. Recv and Peek share Take, but only Recv removes bytes, so a peek
 * followed by a receive sees the same bytes. Sends, datagrams and connects are kept on the socket
 * for the test to check afterwards.
 */
#pragma once
// A socket port of the tests' own: each socket's incoming bytes arrive in
// the segments the test queues (one receive never crosses a segment), sends
// are recorded and accept as many bytes as the test allows, and readiness,
// connects and name look-ups answer as the test sets them.
#include "net/os_socket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

class FakeSocketPort final : public ISocketPort {
public:
    struct Datagram {
        std::string bytes;
        SocketAddress peer;
    };
    struct Socket {
        bool tcp = true;
        std::deque<std::string> segments;   // what the peer sent, one receive each
        bool peerClosed = false;            // after the segments: the stream ends
        std::string sent;                   // every byte sent on it
        std::deque<int32_t> sendLimits;     // per send: bytes taken, or kSocketWouldBlock;
                                            // once used up, a send takes everything
        int32_t sendCalls = 0;
        std::deque<Datagram> datagramsIn;
        std::vector<Datagram> datagramsOut;
        bool writable = true;               // a connect has completed
        bool exception = false;
        bool peekWouldBlock = false;        // a peek answers would-block even with data
        int32_t connects = 0;
        SocketAddress remote;
    };

    // Ordered by handle, so Only returns the lowest-numbered socket; it needs at least one socket
    // to be present.
    std::map<OsSocket, Socket> sockets;
    std::map<std::string, uint32_t> names;  // host names that resolve
    int32_t recvCalls = 0;
    OsSocket next = 3;

    Socket& Only() { return sockets.begin()->second; }
    Socket& At(OsSocket s) { return sockets[s]; }

    int32_t Startup() override { return 0; }
    int32_t Cleanup() override { return 0; }
    OsSocket OpenTcp() override { return Open(true); }
    OsSocket OpenUdp() override { return Open(false); }
    int32_t Close(OsSocket s) override { return sockets.erase(s) ? 0 : kSocketFailed; }
    int32_t SetNonBlocking(OsSocket) override { return 0; }
    int32_t SetNoDelay(OsSocket) override { return 0; }
    int32_t SetReuseAddress(OsSocket) override { return 0; }
    int32_t Bind(OsSocket, SocketAddress) override { return 0; }
    int32_t Listen(OsSocket, int32_t) override { return 0; }
    OsSocket Accept(OsSocket, SocketAddress* peer) override {
        if (peer) *peer = {0x7F000001, 40000};
        return Open(true);
    }
    // A connect never completes during the call: it counts the attempt, keeps the address for
    // PeerName and answers would-block. The test shows completion through writable.
    int32_t Connect(OsSocket s, SocketAddress remote) override {
        At(s).connects++;
        At(s).remote = remote;
        return kSocketWouldBlock;
    }
    // With sendLimits {5, kSocketWouldBlock} and two 10-byte sends, the first appends 5 bytes and
    // returns 5, and the second returns the would-block value and appends nothing. A third send
    // takes all 10. A limit above n is cut to n, and a negative limit is returned as it stands.
    int32_t Send(OsSocket s, const void* bytes, int32_t n) override {
        Socket& k = At(s);
        ++k.sendCalls;
        int32_t take = n;
        if (!k.sendLimits.empty()) {
            take = k.sendLimits.front();
            k.sendLimits.pop_front();
            if (take < 0) return take;
            if (take > n) take = n;
        }
        k.sent.append(static_cast<const char*>(bytes), static_cast<size_t>(take));
        return take;
    }
    int32_t Recv(OsSocket s, void* buffer, int32_t capacity) override {
        ++recvCalls;
        return Take(At(s), buffer, capacity, true);
    }
    int32_t Peek(OsSocket s, void* buffer, int32_t capacity) override {
        if (At(s).peekWouldBlock) return kSocketWouldBlock;
        return Take(At(s), buffer, capacity, false);
    }
    int32_t SendTo(OsSocket s, const void* bytes, int32_t n, SocketAddress remote) override {
        At(s).datagramsOut.push_back({std::string(static_cast<const char*>(bytes), static_cast<size_t>(n)), remote});
        return n;
    }
    // Each call removes one whole datagram; bytes beyond capacity are dropped, not kept for the
    // next call.
    int32_t RecvFrom(OsSocket s, void* buffer, int32_t capacity, SocketAddress* from) override {
        Socket& k = At(s);
        if (k.datagramsIn.empty()) return kSocketWouldBlock;
        Datagram d = k.datagramsIn.front();
        k.datagramsIn.pop_front();
        const int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(d.bytes.size()));
        std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n));
        if (from) *from = d.peer;
        return n;
    }
    // Readable only while segments remain, so a peer-closed socket with nothing left reads as not
    // readable, though a receive on it would answer 0.
    int32_t IsReadable(OsSocket s) override { return At(s).segments.empty() ? 0 : 1; }
    int32_t IsWritable(OsSocket s) override { return At(s).writable ? 1 : 0; }
    int32_t HasException(OsSocket s) override { return At(s).exception ? 1 : 0; }
    int32_t LocalName(OsSocket, SocketAddress* out) override {
        *out = {0x7F000001, 50000};
        return 0;
    }
    int32_t PeerName(OsSocket s, SocketAddress* out) override {
        *out = At(s).remote;
        return 0;
    }
    int32_t ParseNumeric(const char* text, uint32_t* ip) override {
        unsigned a, b, c, d;
        char tail;
        if (std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
            return 0;
        *ip = a << 24 | b << 16 | c << 8 | d;
        return 1;
    }
    int32_t LookUpName(const char* text, uint32_t* ip) override {
        auto it = names.find(text);
        if (it == names.end()) return 0;
        *ip = it->second;
        return 1;
    }

private:
    OsSocket Open(bool tcp) {
        const OsSocket s = next++;
        sockets[s].tcp = tcp;
        return s;
    }
    // Answers at most what the front segment holds, so one receive never joins two segments. For
    // example, with segments {"abc", "de"} and capacity 10, Recv returns 3. A partial consume
    // leaves the rest at the front. With no segments left it answers 0 once peerClosed is set, and
    // would-block otherwise.
    static int32_t Take(Socket& k, void* buffer, int32_t capacity, bool consume) {
        if (k.segments.empty()) return k.peerClosed ? 0 : kSocketWouldBlock;
        std::string& front = k.segments.front();
        const int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(front.size()));
        std::memcpy(buffer, front.data(), static_cast<size_t>(n));
        if (consume) {
            front.erase(0, static_cast<size_t>(n));
            if (front.empty()) k.segments.pop_front();
        }
        return n;
    }
};
