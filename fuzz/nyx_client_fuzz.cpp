// A client with one player and a hosted server with one connection, over the
// tests' fake port, fed fuzzed TCP chunks and datagrams from both sides.
// After every pass: every listed object answers its IsLive* test, every
// channel's master is one of its users, every session's master is its first
// member, and the lists stay under their caps.
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "tests/net/fake_socket_port.h"

#include <cstdlib>
#include <string>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckConsistent(const CNyxClient& client) {
    for (const CNyxService* service : client.services) {
        for (const CNyxPlayer* p : service->players) {
            Check(client.IsLivePlayer(p) == 1);
            Check(p->GetChannelCount() <= nyx::kMaxListed);
            for (const CNyxChannel* c : p->channels) {
                Check(client.IsLiveChannel(c) == 1);
                Check(c->GetUserCount() <= nyx::kMaxListed);
                bool masterFound = c->master == nullptr;
                for (const CNyxUser* u : c->users) {
                    Check(client.IsLiveUser(u) == 1);
                    masterFound = masterFound || u == c->master;
                }
                Check(masterFound);
            }
        }
        for (const CNyxServer* s : service->servers) {
            Check(client.IsLiveServer(s) == 1);
            Check(s->GetConnectionCount() <= nyx::kMaxListed && s->GetSessionCount() <= nyx::kMaxListed);
            for (const CNyxConnection* c : s->connections) Check(client.IsLiveConnection(c) == 1);
            for (const CNyxSession* x : s->sessions) {
                Check(client.IsLiveSession(x) == 1);
                Check(x->GetMemberCount() > 0 && x->master == x->GetMember(0));
            }
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    FakeSocketPort port;
    CNyxClient client(port);
    auto* service = new CNyxService(client);
    CNyxPlayer* player = service->CreatePlayer("127.0.0.1", 7000, "me");
    OsSocket playerTcp = kNoSocket, playerUdp = kNoSocket;
    for (auto& [s, k] : port.sockets) (k.tcp ? playerTcp : playerUdp) = s;
    player->JoinChannel("room");
    CNyxServer* server = service->CreateServer(7100);
    Check(server != nullptr);
    const OsSocket listening = port.next - 2;  // TCP opened before the UDP socket
    const OsSocket serverUdp = port.next - 1;
    port.At(listening).segments.push_back("x");
    const OsSocket peer = port.next;
    client.Poll();
    port.At(listening).segments.clear();

    // Records: a selector byte, a length byte, that many bytes.
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t which = data[at] & 3;
        size_t n = data[at + 1];
        at += 2;
        if (n > size - at) n = size - at;
        std::string bytes(reinterpret_cast<const char*>(data + at), n);
        at += n;
        const SocketAddress from{0x7F000001, 7001};
        switch (which) {
        case 0: port.At(playerTcp).segments.push_back(bytes); break;
        case 1: port.At(peer).segments.push_back(bytes); break;
        case 2: port.At(playerUdp).datagramsIn.push_back({bytes, from}); break;
        case 3: port.At(serverUdp).datagramsIn.push_back({bytes, from}); break;
        }
        client.Poll();
        CheckConsistent(client);
    }
    delete service;
    return 0;
}
