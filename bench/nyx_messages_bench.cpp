// Nyx messages over loopback TCP, natively, with polls in a tight loop:
// messages per second through the whole codec path (build, queue, send,
// receive, frame, parse) for 16-byte and 1 KiB texts, beside the same byte
// stream pushed through plain non-blocking send and recv (one send per
// message, receives of one chunk) in the same run, the two alternating.
// Prints both and the ratio. The sender keeps 64 messages queued, so the
// socket's buffer stays full and most polls end on a send that would block.
// A second 1 KiB line (not the asked figure) keeps one message in flight, as
// a program that sends what it builds in a pump pass: its queue is empty
// after each poll and no send fails. Then texts from a hosted server to two players
// through a session, the client's pass polled in a tight loop and at the
// pump's pace of one pass per 51 ms (one message per connection per pass).
#include "bench_timing.h"
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "net/nyx_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pair {
    CNyxSocketConn server, client, conn;
    bool Open() {
        for (int32_t port = 41000; port < 41100; ++port) {
            if (server.ListenTcp(port) != 1) continue;
            client.ConnectTcp("127.0.0.1", port);
            for (int i = 0; i < 100000 && server.AcceptTcp(conn) != 1; ++i) {
            }
            while (client.IsAlive() != 1) {
            }
            return true;
        }
        return false;
    }
};

NyxFields TextMessage(size_t textBytes) {
    NyxFields f;
    f.type = nyx::kServerText;
    f.kind = 7;
    f.text.assign(textBytes, 'm');
    return f;
}

// The codec path: the player builds and queues (up to `depth` messages
// waiting), both ends poll.
bool RunCodec(Pair& p, const NyxFields& message, int count, int depth) {
    CNyxStream out(NyxEnd::kServer), in(NyxEnd::kPlayer);
    CNyxMessage built;
    int queued = 0, received = 0;
    while (received < count) {
        while (queued < count && out.Pending().GetCount() < depth) {
            if (!BuildNyxStream(NyxEnd::kPlayer, message, built) || !out.Queue(built)) return false;
            ++queued;
        }
        out.SendQueued(p.client);
        in.Receive(p.conn);
        NyxFields f;
        const NyxParse r = in.TakeMessage(&f);
        if (r == NyxParse::kBroken) return false;
        if (r == NyxParse::kMessage) {
            if (f.text.size() != message.text.size()) return false;
            ++received;
        }
    }
    return true;
}

// The same bytes, one send per message and receives of one chunk, no codec;
// at most `ahead` messages sent and not yet received, 0 for no limit.
bool RunPlain(Pair& p, const std::string& bytes, int count, int ahead) {
    const int64_t total = static_cast<int64_t>(bytes.size()) * count;
    int64_t got = 0;
    int sent = 0;
    int32_t offset = 0;
    char chunk[nyx::kReceiveChunk + 1];
    const int32_t length = static_cast<int32_t>(bytes.size());
    while (got < total) {
        while (sent < count && (ahead == 0 || sent - got / length < ahead)) {
            const int32_t n = p.client.SendTcp(bytes.data() + offset, length - offset);
            if (n <= 0) break;
            offset += n;
            if (offset < length) break;
            offset = 0;
            ++sent;
        }
        const int32_t r = p.conn.RecvTcp(chunk, nyx::kReceiveChunk);
        if (r < 0) return false;
        got += r;
    }
    return true;
}

// `inFlight` 0: the codec keeps 64 queued and the plain stream sends until
// a send would block; else both keep that many messages in flight.
void Measure(const char* label, size_t textBytes, int count, int inFlight = 0) {
    Pair codecPair, plainPair;
    if (!codecPair.Open() || !plainPair.Open()) {
        std::printf("%s: no loopback port\n", label);
        return;
    }
    const NyxFields message = TextMessage(textBytes);
    CNyxMessage built;
    BuildNyxStream(NyxEnd::kPlayer, message, built);
    const std::string bytes(reinterpret_cast<const char*>(built.GetData()), built.GetLength());
    bool ok = true;
    // The two alternate, best of five each, so that a busy moment of the
    // machine falls on both alike.
    double codec = 1e30, plain = 1e30;
    for (int run = 0; run < 5; ++run) {
        auto t0 = bench::Clock::now();
        ok = ok && RunCodec(codecPair, message, count, inFlight ? inFlight : 64);
        codec = std::min(codec, bench::Seconds(t0));
        t0 = bench::Clock::now();
        ok = ok && RunPlain(plainPair, bytes, count, inFlight);
        plain = std::min(plain, bench::Seconds(t0));
    }
    std::printf("%-10s %8d messages of %5zu bytes: codec %10.0f msg/s, plain send/recv %10.0f msg/s, ratio %.2fx%s\n",
                label, count, bytes.size(), count / codec, count / plain, codec / plain, ok ? "" : "  (FAILED)");
}

void CountServerText(void* context, const NyxEvent& e) {
    if (e.code == NyxCallback::kServerText) ++*static_cast<int*>(context);
}

// Texts per second that reach both players, all queued at once by the
// session; negative when the meeting cannot be set up.
double RelayRate(int count, int paceMs) {
    int received = 0;
    CNyxClient client;
    client.SetCallback(NyxCallback::kServerText, &CountServerText);
    client.callbackContext = &received;
    CNyxService service{client};
    CNyxServer* server = nullptr;
    for (int32_t port = 41200; port < 41300 && !server; port += 2) server = service.CreateServer(port);
    if (!server) return -1;
    CNyxPlayer* players[2] = {service.CreatePlayer("127.0.0.1", server->port, "ann"),
                              service.CreatePlayer("127.0.0.1", server->port, "bob")};
    bool joined[2] = {};
    CNyxSession* room = nullptr;
    for (int pass = 0; pass < 100000 && !(room && room->GetMemberCount() == 2); ++pass) {
        client.Poll();
        for (int k = 0; k < 2; ++k)
            if (!joined[k] && players[k]->ownId) joined[k] = players[k]->JoinChannel("room") != nullptr;
        room = server->FindSession("room");
    }
    if (!room || room->GetMemberCount() != 2) return -1;
    const auto t0 = bench::Clock::now();
    for (int k = 0; k < count; ++k) room->SendText("sixteen byte txt", 7);
    while (received < 2 * count) {
        client.Poll();
        if (paceMs) std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
        if (bench::Seconds(t0) > 60) return -1;
    }
    return count / bench::Seconds(t0);
}

void MeasureRelay() {
    double tight = 0;
    for (int run = 0; run < 3; ++run) tight = std::max(tight, RelayRate(20000, 0));
    const double paced = RelayRate(20, 51);
    std::printf("relay      server to two players through a session: tight loop %10.0f msg/s, "
                "at 51 ms per pass %6.1f msg/s (%.0f %% of one per pass)\n",
                tight, paced, 100.0 * paced * 0.051);
}

}  // namespace

int main() {
    StartSockets();
    Measure("16 bytes", 16, 200000);
    Measure("1 KiB", 1024, 50000);
    Measure("1 KiB, one in flight", 1024, 50000, 1);
    MeasureRelay();
    StopSockets();
    return 0;
}
