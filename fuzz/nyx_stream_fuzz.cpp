// The TCP framing and the message parsers of both ends over a fake socket:
// the input is the end (first byte) and then segments, each a length byte
// and that many bytes, delivered one per receive. Every poll must handle one
// message, wait or break the stream; the input stays under its bound; and a
// handled message, built again from its fields, gives back its own bytes.
#include "net/nyx_stream.h"
#include "tests/net/fake_socket_port.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const NyxEnd from = data[0] & 1 ? NyxEnd::kServer : NyxEnd::kPlayer;
    FakeSocketPort port;
    CNyxSocketConn socket(port);
    socket.ConnectTcp("127.0.0.1", 7000);
    auto& wire = port.Only();
    // A segment's length byte 0 stands for a whole receive chunk of repeats of
    // the next byte (up to 300 of them: past the bound on buffered input).
    int chunks = 0;
    for (size_t at = 1; at < size;) {
        size_t n = data[at++];
        if (n == 0 && at < size && chunks++ < 300) {
            wire.segments.push_back(std::string(nyx::kReceiveChunk, static_cast<char>(data[at++])));
            continue;
        }
        n = std::min(n, size - at);
        if (n) wire.segments.push_back(std::string(reinterpret_cast<const char*>(data + at), n));
        at += n;
    }

    CNyxStream stream(from);
    CNyxMessage rebuilt;
    // Bounded: a megabyte of five-byte messages would take 200,000 polls.
    for (int poll = 0; poll < 1000; ++poll) {
        const bool more = !wire.segments.empty();
        stream.Receive(socket);
        const CNyxMessage& input = stream.Input();
        const int32_t before = input.GetLength();
        if (before >= nyx::kMaxMessage + nyx::kReceiveChunk) std::abort();
        NyxFields f;
        int32_t total = 0;
        const NyxParse r = ParseNyxStream(from, input, &f, &total);
        const std::string head =
            r == NyxParse::kMessage ? std::string(reinterpret_cast<const char*>(input.GetData()), total) : "";
        if (stream.TakeMessage(nullptr) != r) std::abort();
        const int32_t after = input.GetLength();
        if (r == NyxParse::kBroken) break;
        if (r == NyxParse::kIncomplete) {
            if (after != before) std::abort();
            if (!more) break;
            continue;
        }
        if (total <= 0 || after != before - total || !BuildNyxStream(from, f, rebuilt) ||
            rebuilt.GetLength() != total || std::memcmp(rebuilt.GetData(), head.data(), head.size()) != 0)
            std::abort();
    }
    return 0;
}
