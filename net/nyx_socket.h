#pragma once
// CNyxSocket: a plain TCP socket for scripts, beside the Nyx protocol. It
// connects or listens, accepts, and moves raw bytes.
//
// Mode 1 (and every mode but 0) queues what is sent; the client's network
// pass sends the queue and reports the socket's events (callbacks 16 to 19).
// Mode 0 makes connect, accept, send and receive wait, busy-polling, until
// they succeed, fail or `timeOut` ms have passed.
//
// Lines end at CR or LF; a line is also cut at kMaxLine bytes, so that a peer
// that never ends its line cannot grow the buffer without bound.
#include "net/nyx_link.h"
#include "net/nyx_message_queue.h"
#include "net/nyx_socket_conn.h"

#include <cstdint>
#include <string>

class CNyxClient;

class CNyxSocket : public CNyxLink {
public:
    enum State : int16_t { kClient = 0, kListening = 1, kAccepted = 2 };
    static constexpr int32_t kMaxLine = 1 << 20;
    static constexpr int32_t kDefaultTimeOut = 5000;

    // Appends itself to the client's socket list (null client: no list).
    explicit CNyxSocket(CNyxClient* client);
    // Leaves the client's list and closes the socket.
    ~CNyxSocket() override;

    // One network pass (always 1): a completed connect raises 16, a waiting
    // connection 19, waiting data 18, a closed peer 17 (once), then the queue
    // is sent in every mode but 0.
    int32_t Poll();

    // Mode 0: waits until the connect completes or fails, or the time-out.
    void Connect(const char* host, int32_t port);
    void Disconnect();
    void Listen(int32_t port);
    // A new accepted socket (state 2, mode 1), or null when nothing was
    // accepted (in mode 0 after waiting up to the time-out; at once when
    // this socket does not listen).
    CNyxSocket* Accept();

    // Mode 0 sends at once (until all is sent, a send fails or the time-out);
    // other modes queue the bytes for the pass. False when nothing could be
    // queued (memory).
    bool Send(const void* bytes, int32_t n);
    // Receives up to capacity bytes into out, which holds capacity + 1: the
    // count, a NUL written after it. Mode 0 waits for data up to the
    // time-out; a failed receive counts as 0 bytes.
    int32_t Receive(char* out, int32_t capacity);
    // The next line without its CR or LF; empty when none came in time.
    std::string ReceiveLine();

    std::string LocalAddress();
    std::string PeerAddress();

    CNyxClient* client;
    State state = kClient;
    int16_t mode = 1;
    int32_t connected = 0;
    int32_t timeOut = kDefaultTimeOut;
    CNyxSocketConn socket;
    CNyxMessageQueue queue;
    int32_t sendOffset = 0;
    // The peer's close was reported (callback 17 goes once per close).
    bool closeReported = false;

private:
    void Raise(int32_t code);
};
