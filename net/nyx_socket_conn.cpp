/*
 * Drives one non-blocking TCP socket and one UDP socket through an ISocketPort, mapping the port's
 * results to 1, 0 or -1 and would-block to 0 on reads. A new socket is opened, and in listen and
 * bind also configured, before the old one is closed. A failed listen or bind therefore closes
 * only the new socket and keeps the old one. Connect progress lives in connectPending_, which
 * IsAlive and HasError clear or turn into the sticky tcpFailed_. Failed resolves set tcpFailed_ or
 * udpFailed_, which HasError reports until a close clears them.
 */
#include "net/nyx_socket_conn.h"

namespace {
constexpr int32_t kListenBacklog = 3;

// Port 0 passes too.
bool ValidPort(int32_t port) { return port >= 0 && port <= 0xFFFF; }
}  // namespace

// The port's 0 result becomes 1; anything else becomes -1.
int32_t StartSockets() { return SystemSocketPort().Startup() == 0 ? 1 : -1; }
int32_t StopSockets() { return SystemSocketPort().Cleanup() == 0 ? 1 : -1; }

CNyxSocketConn::CNyxSocketConn(ISocketPort& port) : port_(port) {}

CNyxSocketConn::~CNyxSocketConn() { Close(); }

bool CNyxSocketConn::Resolve(const char* host, uint32_t* ip) {
    if (!host || !*host) return false;
    // Numeric text is tried first, so a dotted address never reaches the name lookup.
    return port_.ParseNumeric(host, ip) == 1 || port_.LookUpName(host, ip) == 1;
}

int32_t CNyxSocketConn::CloseTcp() {
    connectPending_ = false;
    tcpFailed_ = false;
    // Closing with no socket answers 0; the failure flags are cleared either way.
    if (tcpSocket_ == kNoSocket) return 0;
    const int32_t r = port_.Close(tcpSocket_);
    tcpSocket_ = kNoSocket;
    return r;
}

int32_t CNyxSocketConn::CloseUdp() {
    udpFailed_ = false;
    if (udpSocket_ == kNoSocket) return 0;
    const int32_t r = port_.Close(udpSocket_);
    udpSocket_ = kNoSocket;
    return r;
}

int32_t CNyxSocketConn::ConnectTcp(const char* host, int32_t port) {
    if (!ValidPort(port)) return -1;
    const OsSocket s = port_.OpenTcp();
    if (s == kNoSocket) return -1;
    // The old connection is closed only once the new socket exists.
    CloseTcp();
    tcpSocket_ = s;
    const bool nonBlocking = port_.SetNonBlocking(s) == 0;
    port_.SetNoDelay(s);
    hostText_ = host ? host : "";
    tcpPort_ = port;
    uint32_t ip = 0;
    if (!Resolve(host, &ip)) {
        // The new socket is kept, so HasError keeps answering 1 until the next close.
        tcpFailed_ = true;
        return -1;
    }
    tcpAddress_ = {ip, static_cast<uint16_t>(port)};
    const int32_t r = port_.Connect(s, tcpAddress_);
    if (r == kSocketFailed) {
        tcpFailed_ = true;
        return -1;
    }
    connectPending_ = true;
    // Only an immediate completion on a non-blocking socket answers 1. Any other result that is
    // not kSocketFailed is an in-progress connect left for IsAlive and HasError to settle.
    return nonBlocking && r == 0 ? 1 : -1;
}

int32_t CNyxSocketConn::ListenTcp(int32_t port) {
    if (!ValidPort(port)) return -1;
    const OsSocket s = port_.OpenTcp();
    if (s == kNoSocket) return -1;
    const SocketAddress local{0, static_cast<uint16_t>(port)};
    if (port_.SetNonBlocking(s) != 0 || port_.Bind(s, local) != 0 || port_.Listen(s, kListenBacklog) != 0) {
        port_.Close(s);
        return -1;
    }
    CloseTcp();
    tcpSocket_ = s;
    tcpAddress_ = local;
    tcpPort_ = port;
    return 1;
}

int32_t CNyxSocketConn::AcceptTcp(CNyxSocketConn& target) {
    // Accepting into itself would close the listening socket in target.CloseTcp.
    if (tcpSocket_ == kNoSocket || &target == this) return -1;
    SocketAddress peer;
    const OsSocket s = port_.Accept(tcpSocket_, &peer);
    if (s == kNoSocket) return -1;
    target.CloseTcp();
    target.tcpSocket_ = s;
    target.tcpAddress_ = peer;
    // The target records the listener's port number; its address is the peer's.
    target.tcpPort_ = tcpPort_;
    port_.SetNonBlocking(s);
    return 1;
}

int32_t CNyxSocketConn::BindUdp(int32_t port) {
    if (!ValidPort(port)) return -1;
    const OsSocket s = port_.OpenUdp();
    if (s == kNoSocket) return -1;
    const SocketAddress local{0, static_cast<uint16_t>(port)};
    // Reuse is set before the bind, where it takes effect.
    port_.SetReuseAddress(s);
    if (port_.Bind(s, local) != 0 || port_.SetNonBlocking(s) != 0) {
        port_.Close(s);
        return -1;
    }
    CloseUdp();
    udpSocket_ = s;
    udpAddress_ = local;
    udpPort_ = port;
    return 1;
}

int32_t CNyxSocketConn::SendTcp(const void* bytes, int32_t n) {
    if (tcpSocket_ == kNoSocket || n < 0 || (n > 0 && !bytes)) return -1;
    const int32_t r = port_.Send(tcpSocket_, bytes, n);
    // Any negative result, including would-block, becomes -1.
    return r >= 0 ? r : -1;
}

int32_t CNyxSocketConn::PeekTcp(char* out, int32_t capacity) {
    if (!out || capacity < 0 || tcpSocket_ == kNoSocket) return -1;
    if (capacity == 0) return 0;
    const int32_t r = port_.Peek(tcpSocket_, out, capacity);
    if (r >= 0) return r;
    // Would-block means nothing waits yet and reads as 0, not as a failure.
    return r == kSocketWouldBlock ? 0 : -1;
}

int32_t CNyxSocketConn::RecvTcp(char* out, int32_t capacity) {
    if (!out || capacity < 0) return -1;
    // The output starts as an empty text, so a caller reading it after -1 sees "".
    out[0] = 0;
    if (tcpSocket_ == kNoSocket) return -1;
    if (capacity == 0) return 0;
    const int32_t r = port_.Recv(tcpSocket_, out, capacity);
    if (r >= 0) {
        out[r] = 0;
        return r;
    }
    return r == kSocketWouldBlock ? 0 : -1;
}

int32_t CNyxSocketConn::SendUdp(const void* bytes, const char* host, int32_t n) {
    if (udpSocket_ == kNoSocket || n < 0 || (n > 0 && !bytes)) return -1;
    uint32_t ip = 0;
    if (!Resolve(host, &ip)) {
        udpFailed_ = true;
        return -1;
    }
    // The destination port is this socket's own udpPort_.
    const int32_t r = port_.SendTo(udpSocket_, bytes, n, {ip, static_cast<uint16_t>(udpPort_)});
    return r >= 0 ? r : -1;
}

int32_t CNyxSocketConn::RecvUdp(char* out, char* sender, int32_t capacity) {
    if (!out || !sender || capacity < 0) return -1;
    out[0] = 0;
    sender[0] = 0;
    if (udpSocket_ == kNoSocket) return -1;
    SocketAddress from;
    const int32_t r = port_.RecvFrom(udpSocket_, out, capacity, &from);
    if (r >= 0) {
        out[r] = 0;
        FormatDotted(from.ip, sender);
        return r;
    }
    return r == kSocketWouldBlock ? 0 : -1;
}

int32_t CNyxSocketConn::IsAlive() {
    if (tcpSocket_ == kNoSocket || tcpFailed_) return 0;
    if (connectPending_) {
        // A peek during a connect may answer would-block, which reads as
        // alive: the connect is over only when the socket turns writable.
        if (port_.IsWritable(tcpSocket_) != 1) return 0;
        connectPending_ = false;
        char probe[2];
        const int32_t r = port_.Peek(tcpSocket_, probe, 2);
        // Writable with a failing probe: the connect itself failed.
        if (r == kSocketFailed) tcpFailed_ = true;
        // A peek of 0 means the peer closed in order, so the connection counts as down;
        // would-block means connected with nothing waiting.
        return r > 0 || r == kSocketWouldBlock ? 1 : 0;
    }
    char probe[2];
    const int32_t r = port_.Peek(tcpSocket_, probe, 2);
    return r > 0 || r == kSocketWouldBlock ? 1 : 0;
}

int32_t CNyxSocketConn::HasData() {
    if (tcpSocket_ == kNoSocket) return 0;
    char probe[2];
    // A closed peer (0) and would-block both answer 0.
    return port_.Peek(tcpSocket_, probe, 2) > 0 ? 1 : 0;
}

int32_t CNyxSocketConn::IsReadable() {
    return tcpSocket_ != kNoSocket && port_.IsReadable(tcpSocket_) == 1 ? 1 : 0;
}

int32_t CNyxSocketConn::HasError() {
    // Sticky failures are checked first and need no select.
    if (tcpFailed_ || udpFailed_) return 1;
    if (tcpSocket_ != kNoSocket && port_.HasException(tcpSocket_) == 1) {
        // A failed connect stays failed, whatever a later probe clears.
        if (connectPending_) tcpFailed_ = true;
        return 1;
    }
    return udpSocket_ != kNoSocket && port_.HasException(udpSocket_) == 1 ? 1 : 0;
}

int32_t CNyxSocketConn::AddressOf(bool peer, char* out) {
    if (!out) return 0;
    out[0] = 0;
    SocketAddress a;
    // The output was cleared first, so every 0 leaves an empty text.
    if (tcpSocket_ == kNoSocket) return 0;
    const int32_t r = peer ? port_.PeerName(tcpSocket_, &a) : port_.LocalName(tcpSocket_, &a);
    if (r != 0) return 0;
    FormatDotted(a.ip, out);
    return 1;
}

int32_t CNyxSocketConn::GetLocalAddress(char* out) { return AddressOf(false, out); }
int32_t CNyxSocketConn::GetPeerAddress(char* out) { return AddressOf(true, out); }

int32_t CNyxSocketConn::Close() {
    const int32_t tcp = CloseTcp();
    const int32_t udp = CloseUdp();
    // -1 only when a close itself failed; closing nothing counts as success.
    return tcp == kSocketFailed || udp == kSocketFailed ? -1 : 1;
}
