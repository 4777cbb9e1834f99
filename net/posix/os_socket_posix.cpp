// POSIX sockets for the native build.
#include "net/os_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in ToSockaddr(SocketAddress a) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(a.ip);
    sa.sin_port = htons(a.port);
    return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& sa) { return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)}; }

// Any non-negative result passes through as the count, which fits because every length passed in
// is an int32_t. A failure reads errno, so Status must run straight after the call it judges.
// EINPROGRESS joins the would-block group, so a non-blocking connect that is still in progress
// reports kSocketWouldBlock.
int32_t Status(long r) {
    if (r >= 0) return static_cast<int32_t>(r);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS ? kSocketWouldBlock : kSocketFailed;
}

int Fd(OsSocket s) { return static_cast<int>(s); }

// A poll error and a time-out both give 0. POLLERR is reported even when not asked for and counts
// as ready here, so a socket with a pending error shows as both readable and writable.
int32_t Ready(OsSocket s, short events) {
    pollfd p{Fd(s), events, 0};
    if (poll(&p, 1, 0) != 1) return 0;
    return (p.revents & (events | POLLERR)) ? 1 : 0;
}

class PosixSocketPort final : public ISocketPort {
public:
    int32_t Startup() override { return 0; }
    int32_t Cleanup() override { return 0; }

    OsSocket OpenTcp() override { return Open(SOCK_STREAM, IPPROTO_TCP); }
    OsSocket OpenUdp() override { return Open(SOCK_DGRAM, IPPROTO_UDP); }
    int32_t Close(OsSocket s) override { return close(Fd(s)) == 0 ? 0 : kSocketFailed; }

    // The current flags are read first so that only O_NONBLOCK is added and the others are kept.
    int32_t SetNonBlocking(OsSocket s) override {
        const int flags = fcntl(Fd(s), F_GETFL, 0);
        return flags >= 0 && fcntl(Fd(s), F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : kSocketFailed;
    }
    int32_t SetNoDelay(OsSocket s) override { return Option(s, IPPROTO_TCP, TCP_NODELAY); }
    int32_t SetReuseAddress(OsSocket s) override { return Option(s, SOL_SOCKET, SO_REUSEADDR); }

    int32_t Bind(OsSocket s, SocketAddress local) override {
        const sockaddr_in sa = ToSockaddr(local);
        return bind(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : kSocketFailed;
    }
    int32_t Listen(OsSocket s, int32_t backlog) override { return listen(Fd(s), backlog) == 0 ? 0 : kSocketFailed; }
    OsSocket Accept(OsSocket s, SocketAddress* peer) override {
        sockaddr_in sa;
        socklen_t len = sizeof sa;
        const int fd = accept(Fd(s), reinterpret_cast<sockaddr*>(&sa), &len);
        if (fd < 0) return kNoSocket;
        if (peer) *peer = FromSockaddr(sa);
        return fd;
    }
    int32_t Connect(OsSocket s, SocketAddress remote) override {
        const sockaddr_in sa = ToSockaddr(remote);
        return Status(connect(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
    }

    // MSG_NOSIGNAL stops a send on a stream the peer has closed from raising SIGPIPE, which would
    // end the process; the send fails with EPIPE instead, and Status turns that into
    // kSocketFailed.
    int32_t Send(OsSocket s, const void* bytes, int32_t n) override {
        return Status(send(Fd(s), bytes, static_cast<size_t>(n), MSG_NOSIGNAL));
    }
    int32_t Recv(OsSocket s, void* buffer, int32_t capacity) override {
        return Status(recv(Fd(s), buffer, static_cast<size_t>(capacity), 0));
    }
    int32_t Peek(OsSocket s, void* buffer, int32_t capacity) override {
        return Status(recv(Fd(s), buffer, static_cast<size_t>(capacity), MSG_PEEK));
    }
    int32_t SendTo(OsSocket s, const void* bytes, int32_t n, SocketAddress remote) override {
        const sockaddr_in sa = ToSockaddr(remote);
        return Status(sendto(Fd(s), bytes, static_cast<size_t>(n), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                             sizeof sa));
    }
    // from is filled only when a datagram was read; a zero-length datagram returns 0, which here
    // does not mean a closed stream as it does for Recv.
    int32_t RecvFrom(OsSocket s, void* buffer, int32_t capacity, SocketAddress* from) override {
        sockaddr_in sa;
        std::memset(&sa, 0, sizeof sa);
        socklen_t len = sizeof sa;
        const long r = recvfrom(Fd(s), buffer, static_cast<size_t>(capacity), 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (r >= 0 && from) *from = FromSockaddr(sa);
        return Status(r);
    }

    int32_t IsReadable(OsSocket s) override { return Ready(s, POLLIN); }
    int32_t IsWritable(OsSocket s) override { return Ready(s, POLLOUT); }
    // A failed connect shows as a pending socket error (select's exception
    // set is Winsock's report of it).
    int32_t HasException(OsSocket s) override {
        pollfd p{Fd(s), POLLPRI, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & (POLLPRI | POLLERR)) ? 1 : 0;
    }

    int32_t LocalName(OsSocket s, SocketAddress* out) override { return Name(s, out, getsockname); }
    int32_t PeerName(OsSocket s, SocketAddress* out) override { return Name(s, out, getpeername); }

    int32_t ParseNumeric(const char* text, uint32_t* ip) override {
        in_addr a;
        if (inet_aton(text, &a) == 0) return 0;
        *ip = ntohl(a.s_addr);
        return 1;
    }
    // AF_INET in the hints makes every result a sockaddr_in, which the cast relies on. Only the
    // first address is kept, and the list is freed once it is copied; a failed or empty lookup
    // returns 0 and leaves *ip untouched.
    int32_t LookUpName(const char* text, uint32_t* ip) override {
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(text, nullptr, &hints, &found) != 0 || !found) return 0;
        *ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(found);
        return 1;
    }

private:
    static OsSocket Open(int type, int protocol) {
        const int fd = socket(AF_INET, type, protocol);
        return fd < 0 ? kNoSocket : fd;
    }
    // Turns a boolean socket option on with an int 1; SetNoDelay and SetReuseAddress both go
    // through it.
    static int32_t Option(OsSocket s, int level, int name) {
        const int on = 1;
        return setsockopt(Fd(s), level, name, &on, sizeof on) == 0 ? 0 : kSocketFailed;
    }
    template <typename F>
    static int32_t Name(OsSocket s, SocketAddress* out, F get) {
        sockaddr_in sa;
        socklen_t len = sizeof sa;
        if (get(Fd(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return kSocketFailed;
        *out = FromSockaddr(sa);
        return 0;
    }
};

}  // namespace

// The function-local static is built once on the first call, even across threads, and lives until
// the process ends, so every caller shares one port.
ISocketPort& SystemSocketPort() {
    static PosixSocketPort port;
    return port;
}
