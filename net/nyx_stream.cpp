#include "net/nyx_stream.h"

int32_t CNyxStream::Receive(CNyxSocketConn& socket) {
    if (input_.GetLength() >= nyx::kMaxMessage) return 0;
    if (MeasureNyxStream(remote_, input_, nullptr) != NyxParse::kIncomplete) return 0;
    const int32_t got = socket.RecvTcp(chunk_, nyx::kReceiveChunk);
    if (got > 0 && !input_.Append(chunk_, got)) return -1;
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

void CNyxStream::SendQueued(CNyxSocketConn& socket) {
    while (queue_.GetCount() > 0) {
        const int32_t length = queue_.LengthAt(0);
        const int32_t left = length - sendOffset_;
        if (left > 0) {
            const int32_t sent = socket.SendTcp(queue_.DataAt(0) + sendOffset_, left);
            if (sent <= 0) return;
            if (sent < left) {
                sendOffset_ += sent;
                return;
            }
        }
        queue_.RemoveAt(0);
        sendOffset_ = 0;
    }
}
