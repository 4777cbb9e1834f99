#pragma once
// CNyxSocketConn: at most one TCP and one UDP socket of the multiplayer
// client, both non-blocking. Nothing here waits: readiness is a zero-time-out
// select or a peeking receive, polled by the callers from the message pump.
//
// Used one of three ways: as a player (ConnectTcp and BindUdp), as a hosted
// server (ListenTcp and BindUdp) or as the target of AcceptTcp. Operations
// answer 1 for success and -1 for failure unless stated; a failure leaves the
// object as it was. Datagrams always go to `udpPort` on the remote host, so
// both ends of a datagram exchange bind the same port number.
//
// Host texts: a dotted address (as inet_addr reads it; "255.255.255.255" is
// the broadcast address) or a name for the resolver. An empty text or a name
// that does not resolve fails the connect or send: no traffic, -1, and
// HasError answers 1 for that socket from then on.
#include "net/nyx_link.h"
#include "net/os_socket.h"

#include <cstdint>
#include <string>

// Process-wide start and stop of the sockets layer: 1 or -1.
int32_t StartSockets();
int32_t StopSockets();

class CNyxSocketConn : public CNyxLink {
public:
    explicit CNyxSocketConn(ISocketPort& port = SystemSocketPort());
    ~CNyxSocketConn() override;

    // Starts a non-blocking connect (TCP_NODELAY on). Usually -1, as a
    // connect in progress is not yet a success: learn the outcome by polling
    // IsAlive and HasError.
    int32_t ConnectTcp(const char* host, int32_t port);
    // Listens on every local address at the port with a backlog of 3.
    int32_t ListenTcp(int32_t port);
    // Accepts a waiting connection into the target (non-blocking, this
    // object's tcpPort); -1 when none was waiting.
    int32_t AcceptTcp(CNyxSocketConn& target);
    // Binds the UDP socket (SO_REUSEADDR on) to every local address at the port.
    int32_t BindUdp(int32_t port);

    // The count sent, or -1 (also when nothing could go out now).
    int32_t SendTcp(const void* bytes, int32_t n);
    // Up to capacity bytes into out, then a NUL (out holds capacity + 1).
    // The count; 0 when nothing is waiting and when the peer closed (IsAlive
    // tells the two apart); -1 on failure.
    int32_t RecvTcp(char* out, int32_t capacity);
    // As RecvTcp, but the bytes stay waiting (up to capacity; no NUL added).
    int32_t PeekTcp(char* out, int32_t capacity);
    // One datagram to host at udpPort: the count sent, or -1.
    int32_t SendUdp(const void* bytes, const char* host, int32_t n);
    // One datagram into out (then a NUL) and its sender's dotted address into
    // sender (16 bytes or more): the count, 0 when none is waiting, or -1.
    int32_t RecvUdp(char* out, char* sender, int32_t capacity);

    // 1 when the TCP connection stands: its connect has completed and the
    // peer has not closed. 0 while a connect is in progress.
    int32_t IsAlive();
    // 1 when received bytes are waiting.
    int32_t HasData();
    // 1 when the TCP socket is readable (listening: a connection waits).
    int32_t IsReadable();
    // 1 when a connect failed or either socket reports an exception.
    int32_t HasError();
    // The dotted local or peer address of the TCP socket into out (16 bytes
    // or more): 1, or 0 with an empty text.
    int32_t GetLocalAddress(char* out);
    int32_t GetPeerAddress(char* out);
    // Closes both sockets: -1 when closing either failed.
    int32_t Close();

    const std::string& GetHostText() const { return hostText_; }
    int32_t GetTcpPort() const { return tcpPort_; }
    int32_t GetUdpPort() const { return udpPort_; }
    // The peer after a connect or accept, the bind address after a listen.
    SocketAddress GetTcpAddress() const { return tcpAddress_; }
    SocketAddress GetUdpAddress() const { return udpAddress_; }
    bool HasTcpSocket() const { return tcpSocket_ != kNoSocket; }
    bool HasUdpSocket() const { return udpSocket_ != kNoSocket; }

private:
    bool Resolve(const char* host, uint32_t* ip);
    int32_t CloseTcp();
    int32_t CloseUdp();
    int32_t AddressOf(bool peer, char* out);

    ISocketPort& port_;
    OsSocket tcpSocket_ = kNoSocket;
    OsSocket udpSocket_ = kNoSocket;
    SocketAddress tcpAddress_;
    SocketAddress udpAddress_;
    std::string hostText_;
    int32_t tcpPort_ = 0;
    int32_t udpPort_ = 0;
    // A connect was started and has not yet been seen to complete.
    bool connectPending_ = false;
    // A connect or a send failed in a way no select reports (no address).
    bool tcpFailed_ = false;
    bool udpFailed_ = false;
};
