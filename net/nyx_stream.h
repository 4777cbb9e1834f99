#pragma once
// CNyxStream: one TCP connection's traffic, the same at both ends of the
// protocol (a player, or a hosted server's connection): the input the
// stream is framed from, and the queue of outgoing messages.
//
// A poll of a connection is: Receive (at most one chunk of 4096 bytes), then
// TakeMessage (at most one message), then SendQueued. The liveness of the
// connection is the socket's (CNyxSocketConn::IsAlive).
//
// Bounds: a message longer than nyx::kMaxMessage breaks the stream (the
// owner drops the connection), and nothing is read while a whole message
// waits or that much input is buffered: a peer that sends faster than its
// messages are handled is held back by TCP.
#include "net/nyx_message.h"
#include "net/nyx_message_queue.h"
#include "net/nyx_socket_conn.h"
#include "net/nyx_wire.h"

#include <cstdint>

// Sends queued blocks in order from the head's offset, as SendQueued below
// describes; shared with the raw sockets, which queue plain bytes.
void SendFromQueue(CNyxMessageQueue& queue, int32_t* sendOffset, CNyxSocketConn& socket);

class CNyxStream {
public:
    // `remote` is the end at the other side of the connection: the sender of
    // the messages the input holds.
    explicit CNyxStream(NyxEnd remote) : remote_(remote) {}

    // Reads at most one chunk from the socket onto the input: the count read,
    // 0 when nothing came, -1 when the read failed or no memory was left for
    // it. Nothing is read while a whole message waits at the front or the
    // backlog is full.
    int32_t Receive(CNyxSocketConn& socket);
    // The message at the front of the input: on kMessage the
    // fields are filled and the message's bytes removed; otherwise the input
    // is left as it was.
    NyxParse TakeMessage(NyxFields* fields);

    // Queues a copy of a built message. False when memory runs out.
    bool Queue(const CNyxMessage& message);
    // Sends the queued messages in order from the head's send offset: a block
    // that went out whole is removed and the next follows; a partial send
    // advances the offset and stops; a failed send (also would-block)
    // changes nothing and stops.
    void SendQueued(CNyxSocketConn& socket) { SendFromQueue(queue_, &sendOffset_, socket); }

    CNyxMessage& Input() { return input_; }
    const CNyxMessageQueue& Pending() const { return queue_; }
    int32_t SendOffset() const { return sendOffset_; }

private:
    NyxEnd remote_;
    CNyxMessage input_;
    CNyxMessageQueue queue_;
    int32_t sendOffset_ = 0;
};
