#pragma once
// The operating system's IPv4 sockets as the multiplayer client needs them:
// Winsock 1.1 in the Windows build (net/win32/), POSIX sockets natively
// (net/posix/). Tests put a port of their own in its place.
//
// Every call answers at once. Counts and status share one convention:
//   >= 0            success (a byte count, or 0)
//   kSocketFailed   the call failed
//   kSocketWouldBlock  a non-blocking call could not finish now (for a
//                   connect: it is in progress)
// Addresses and ports are in host order: 127.0.0.1 is 0x7F000001.
#include <cstdint>

using OsSocket = intptr_t;
constexpr OsSocket kNoSocket = -1;
constexpr int32_t kSocketFailed = -1;
constexpr int32_t kSocketWouldBlock = -2;

struct SocketAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
};

class ISocketPort {
public:
    virtual ~ISocketPort() = default;

    // The process-wide start and stop (Winsock's; nothing natively): 0 or kSocketFailed.
    virtual int32_t Startup() = 0;
    virtual int32_t Cleanup() = 0;

    virtual OsSocket OpenTcp() = 0;  // kNoSocket on failure
    virtual OsSocket OpenUdp() = 0;
    virtual int32_t Close(OsSocket s) = 0;

    virtual int32_t SetNonBlocking(OsSocket s) = 0;
    virtual int32_t SetNoDelay(OsSocket s) = 0;
    virtual int32_t SetReuseAddress(OsSocket s) = 0;

    virtual int32_t Bind(OsSocket s, SocketAddress local) = 0;
    virtual int32_t Listen(OsSocket s, int32_t backlog) = 0;
    // The accepted socket and its peer, or kNoSocket.
    virtual OsSocket Accept(OsSocket s, SocketAddress* peer) = 0;
    virtual int32_t Connect(OsSocket s, SocketAddress remote) = 0;

    virtual int32_t Send(OsSocket s, const void* bytes, int32_t n) = 0;
    // 0 when the peer has closed the stream.
    virtual int32_t Recv(OsSocket s, void* buffer, int32_t capacity) = 0;
    // As Recv, leaving the bytes queued.
    virtual int32_t Peek(OsSocket s, void* buffer, int32_t capacity) = 0;
    virtual int32_t SendTo(OsSocket s, const void* bytes, int32_t n, SocketAddress remote) = 0;
    virtual int32_t RecvFrom(OsSocket s, void* buffer, int32_t capacity, SocketAddress* from) = 0;

    // Zero-time-out select on one socket: 1 when it is in the set, else 0.
    virtual int32_t IsReadable(OsSocket s) = 0;
    virtual int32_t IsWritable(OsSocket s) = 0;
    virtual int32_t HasException(OsSocket s) = 0;

    virtual int32_t LocalName(OsSocket s, SocketAddress* out) = 0;
    virtual int32_t PeerName(OsSocket s, SocketAddress* out) = 0;

    // A dotted address as inet_addr reads it: 1 and the address, else 0
    // (the text "255.255.255.255" is the broadcast address, not a failure).
    virtual int32_t ParseNumeric(const char* text, uint32_t* ip) = 0;
    // A host name through the resolver: 1 and its first address, else 0.
    virtual int32_t LookUpName(const char* text, uint32_t* ip) = 0;
};

// The build's own sockets.
ISocketPort& SystemSocketPort();

// "a.b.c.d" for an address, into 16 bytes or more.
void FormatDotted(uint32_t ip, char* out);
