/*
 * Frames the input of one connection and sends queued blocks. Receive only reads while the front
 * of the input is still incomplete and under nyx::kMaxMessage. TakeMessage removes exactly the
 * measured bytes of one message. SendFromQueue keeps a per-queue offset into the head block
 * between calls.
 */
#include "net/nyx_stream.h"

int32_t CNyxStream::Receive(CNyxSocketConn& socket) {
    if (input_.GetLength() >= nyx::kMaxMessage) return 0;
    // Both a whole message and a broken stream stop reading.
    if (MeasureNyxStream(remote_, input_, nullptr) != NyxParse::kIncomplete) return 0;
    // The chunk is read straight onto the end of the input; the room holds
    // the NUL the receive writes after it.
    uint8_t* room = input_.AppendRoom(nyx::kReceiveChunk + 1);
    if (!room) return -1;
    const int32_t got = socket.RecvTcp(reinterpret_cast<char*>(room), nyx::kReceiveChunk);
    // Only the count received is committed; the spare byte for the NUL is not.
    if (got > 0) input_.Commit(got);
    return got;
}

NyxParse CNyxStream::TakeMessage(NyxFields* fields) {
    int32_t total = 0;
    const NyxParse r = ParseNyxStream(remote_, input_, fields, &total);
    if (r == NyxParse::kMessage) input_.Remove(0, total);
    return r;
}

bool CNyxStream::Queue(const CNyxMessage& message) {
    return queue_.Push(message.GetData(), message.GetLength());
}

void SendFromQueue(CNyxMessageQueue& queue, int32_t* sendOffset, CNyxSocketConn& socket) {
    while (queue.GetCount() > 0) {
        const int32_t length = queue.LengthAt(0);
        const int32_t left = length - *sendOffset;
        if (left > 0) {
            const int32_t sent = socket.SendTcp(queue.DataAt(0) + *sendOffset, left);
            if (sent <= 0) return;
            // With a 10-byte head block and offset 0, a send of 4 leaves offset 4; the next call
            // sends the remaining 6.
            if (sent < left) {
                *sendOffset += sent;
                return;
            }
        }
        // A block with nothing left, including an empty block, is removed without a send.
        queue.RemoveAt(0);
        *sendOffset = 0;
    }
}
