// The raw script socket's line reader over the tests' fake port, fed fuzzed
// bytes cut into segments at every 0xFF byte, the peer closing after them.
// The lines read, joined, are the input without its CR and LF bytes; no line
// is empty or holds CR or LF or passes the cut; every byte is taken.
#include "net/nyx_client.h"
#include "net/nyx_socket.h"
#include "tests/net/fake_socket_port.h"

#include <cstdlib>
#include <string>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    FakeSocketPort port;
    CNyxClient client(port);
    CNyxSocket socket(&client);
    socket.Connect("127.0.0.1", 7000);
    FakeSocketPort::Socket& peer = port.Only();
    std::string expected, segment;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (data[i] == 0xFF) {
            if (!segment.empty()) peer.segments.push_back(segment);
            segment.clear();
            continue;
        }
        segment += c;
        if (c != '\r' && c != '\n') expected += c;
    }
    if (!segment.empty()) peer.segments.push_back(segment);
    peer.peerClosed = true;
    std::string joined;
    for (;;) {
        const std::string line = socket.ReceiveLine();
        if (line.empty()) break;
        Check(line.find_first_of("\r\n") == std::string::npos);
        Check(static_cast<int32_t>(line.size()) <= CNyxSocket::kMaxLine);
        joined += line;
    }
    Check(joined == expected);
    Check(peer.segments.empty());
    return 0;
}
