// Winsock 1.1 (wsock32) for the Windows build.
#include "net/os_socket.h"

#include <windows.h>
#include <winsock.h>

#include <cstring>

namespace {

// Host-order fields go to network order through htonl and htons, and the memset clears sin_zero.
sockaddr_in ToSockaddr(SocketAddress a) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(a.ip);
    sa.sin_port = htons(a.port);
    return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& sa) { return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)}; }

// SOCKET is an unsigned handle type; the cast from intptr_t keeps every bit, so a handle returned
// by Open or Accept comes back unchanged.
SOCKET Handle(OsSocket s) { return static_cast<SOCKET>(s); }

// Winsock reports a failure as SOCKET_ERROR and keeps the reason in WSAGetLastError, which must be
// read before any other Winsock call. Only WSAEWOULDBLOCK becomes kSocketWouldBlock; a
// non-blocking connect reports its in-progress state that way, so it needs no separate case.
int32_t Status(int r) {
    if (r != SOCKET_ERROR) return r;
    return WSAGetLastError() == WSAEWOULDBLOCK ? kSocketWouldBlock : kSocketFailed;
}

// select with a zero time-out on one socket in one of the three sets.
int32_t InSet(OsSocket s, int which) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(Handle(s), &set);
    timeval zero{0, 0};
    // which picks the set: 0 for read, 1 for write, 2 for exception. Winsock ignores select's
    // first argument, so 0 suffices there. A select error (SOCKET_ERROR) and a time-out both give
    // 0.
    const int r = select(0, which == 0 ? &set : nullptr, which == 1 ? &set : nullptr, which == 2 ? &set : nullptr, &zero);
    return r > 0 && FD_ISSET(Handle(s), &set) ? 1 : 0;
}

class WinsockPort final : public ISocketPort {
public:
    // Must succeed before any other call of this port; each successful Startup is matched by one
    // Cleanup, since each WSACleanup undoes one WSAStartup.
    int32_t Startup() override {
        WSADATA data;
        return WSAStartup(0x0102, &data) == 0 ? 0 : kSocketFailed;
    }
    int32_t Cleanup() override { return WSACleanup() == 0 ? 0 : kSocketFailed; }

    OsSocket OpenTcp() override { return Open(SOCK_STREAM, IPPROTO_TCP); }
    OsSocket OpenUdp() override { return Open(SOCK_DGRAM, IPPROTO_UDP); }
    int32_t Close(OsSocket s) override { return closesocket(Handle(s)) == 0 ? 0 : kSocketFailed; }

    int32_t SetNonBlocking(OsSocket s) override {
        u_long on = 1;
        return ioctlsocket(Handle(s), FIONBIO, &on) == 0 ? 0 : kSocketFailed;
    }
    int32_t SetNoDelay(OsSocket s) override { return Option(s, IPPROTO_TCP, TCP_NODELAY); }
    int32_t SetReuseAddress(OsSocket s) override { return Option(s, SOL_SOCKET, SO_REUSEADDR); }

    int32_t Bind(OsSocket s, SocketAddress local) override {
        const sockaddr_in sa = ToSockaddr(local);
        return bind(Handle(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : kSocketFailed;
    }
    int32_t Listen(OsSocket s, int32_t backlog) override {
        return listen(Handle(s), backlog) == 0 ? 0 : kSocketFailed;
    }
    // INVALID_SOCKET is all ones in the unsigned SOCKET type, so it is tested before the cast and
    // mapped to kNoSocket explicitly.
    OsSocket Accept(OsSocket s, SocketAddress* peer) override {
        sockaddr_in sa;
        int len = sizeof sa;
        const SOCKET a = accept(Handle(s), reinterpret_cast<sockaddr*>(&sa), &len);
        if (a == INVALID_SOCKET) return kNoSocket;
        if (peer) *peer = FromSockaddr(sa);
        return static_cast<OsSocket>(a);
    }
    int32_t Connect(OsSocket s, SocketAddress remote) override {
        const sockaddr_in sa = ToSockaddr(remote);
        return Status(connect(Handle(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
    }

    // Winsock raises no signal on a closed stream, so no send flag is needed; the failure comes
    // back through Status.
    int32_t Send(OsSocket s, const void* bytes, int32_t n) override {
        return Status(send(Handle(s), static_cast<const char*>(bytes), n, 0));
    }
    int32_t Recv(OsSocket s, void* buffer, int32_t capacity) override {
        return Status(recv(Handle(s), static_cast<char*>(buffer), capacity, 0));
    }
    int32_t Peek(OsSocket s, void* buffer, int32_t capacity) override {
        return Status(recv(Handle(s), static_cast<char*>(buffer), capacity, MSG_PEEK));
    }
    int32_t SendTo(OsSocket s, const void* bytes, int32_t n, SocketAddress remote) override {
        const sockaddr_in sa = ToSockaddr(remote);
        return Status(sendto(Handle(s), static_cast<const char*>(bytes), n, 0, reinterpret_cast<const sockaddr*>(&sa),
                             sizeof sa));
    }
    // from is written only on success; len is an int because Winsock's recvfrom takes one.
    int32_t RecvFrom(OsSocket s, void* buffer, int32_t capacity, SocketAddress* from) override {
        sockaddr_in sa;
        std::memset(&sa, 0, sizeof sa);
        int len = sizeof sa;
        const int r = recvfrom(Handle(s), static_cast<char*>(buffer), capacity, 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (r != SOCKET_ERROR && from) *from = FromSockaddr(sa);
        return Status(r);
    }

    int32_t IsReadable(OsSocket s) override { return InSet(s, 0); }
    int32_t IsWritable(OsSocket s) override { return InSet(s, 1); }
    int32_t HasException(OsSocket s) override { return InSet(s, 2); }

    int32_t LocalName(OsSocket s, SocketAddress* out) override {
        sockaddr_in sa;
        int len = sizeof sa;
        if (getsockname(Handle(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return kSocketFailed;
        *out = FromSockaddr(sa);
        return 0;
    }
    int32_t PeerName(OsSocket s, SocketAddress* out) override {
        sockaddr_in sa;
        int len = sizeof sa;
        if (getpeername(Handle(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return kSocketFailed;
        *out = FromSockaddr(sa);
        return 0;
    }

    int32_t ParseNumeric(const char* text, uint32_t* ip) override {
        const unsigned long a = inet_addr(text);
        if (a != INADDR_NONE) {
            *ip = ntohl(a);
            return 1;
        }
        // inet_addr's failure value is also the broadcast address.
        if (std::strcmp(text, "255.255.255.255") == 0) {
            *ip = 0xFFFFFFFFu;
            return 1;
        }
        return 0;
    }
    // The hostent belongs to Winsock and is not freed here. The type and length checks ensure the
    // first entry holds exactly four bytes of IPv4 address, and memcpy reads it because the entry
    // is a char pointer with no alignment promise.
    int32_t LookUpName(const char* text, uint32_t* ip) override {
        const hostent* h = gethostbyname(text);
        if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) return 0;
        uint32_t net;
        std::memcpy(&net, h->h_addr_list[0], 4);
        *ip = ntohl(net);
        return 1;
    }

private:
    static OsSocket Open(int type, int protocol) {
        const SOCKET s = socket(AF_INET, type, protocol);
        return s == INVALID_SOCKET ? kNoSocket : static_cast<OsSocket>(s);
    }
    // Winsock takes the option value as a char pointer, so the BOOL is passed through
    // reinterpret_cast.
    static int32_t Option(OsSocket s, int level, int name) {
        const BOOL on = TRUE;
        return setsockopt(Handle(s), level, name, reinterpret_cast<const char*>(&on), sizeof on) == 0 ? 0 : kSocketFailed;
    }
};

}  // namespace

// Built on the first call and shared by every caller for the life of the process.
ISocketPort& SystemSocketPort() {
    static WinsockPort port;
    return port;
}
