#pragma once
// One participant of the datagram meeting that tests/net/nyx_namespaces.py
// sets up, each on an address of its own (network namespaces), because every
// player binds the same UDP port. The script chooses the role through
// TW_NYX_NS_ROLE and reads the callbacks printed as "nyxlog <line>".
//  server: hosts "room"; once TW_NYX_NS_MEMBERS have joined it blasts to all,
//          to the session and to the connection named "cat", and ends when
//          TW_NYX_NS_TO_SERVER datagrams have reached it (callback 13).
//  ann:    once the channel shows TW_NYX_NS_MEMBERS users and bob has said
//          it is ready, blasts to the channel, to "bob", to a user id nobody
//          has, and to the server.
//  bob:    tells ann it is ready, then listens.
// Players end when the server goes.
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "tests/net/nyx_event_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int32_t NamespaceSetting(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

// Prints the lines logged since the last call, so the driving script sees
// them even when the process is stopped.
void PrintNewLines(const NyxLog& log, size_t& printed) {
    for (; printed < log.lines.size(); ++printed) std::printf("nyxlog %s\n", log.lines[printed].c_str());
    std::fflush(stdout);
}

CNyxUser* UserNamed(CNyxChannel& channel, const std::string& name) {
    for (CNyxUser* u : channel.users)
        if (u->name == name) return u;
    return nullptr;
}

bool BobIsReady(const NyxLog& log) {
    for (const std::string& l : log.lines)
        if (l == "ann 1 bob: ready 30") return true;
    return false;
}

// The server's side; true when every datagram it waited for came.
bool HostRoom(CNyxClient& client, CNyxService& service, const NyxLog& log, size_t& printed) {
    CNyxServer* server = service.CreateServer(NamespaceSetting("TW_NYX_NS_PORT"));
    if (!server) return false;
    std::printf("nyxlog srv listening\n");
    const int32_t members = NamespaceSetting("TW_NYX_NS_MEMBERS");
    const int32_t toServer = NamespaceSetting("TW_NYX_NS_TO_SERVER");
    bool blasted = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        client.Poll();
        PrintNewLines(log, printed);
        CNyxSession* room = server->FindSession("room");
        if (!blasted && room && room->GetMemberCount() >= members) {
            server->BlastToAll("to all", 21);
            room->BlastText("to session", 22);
            for (CNyxConnection* c : server->connections)
                if (c->name == "cat") c->BlastText("to cat", 23);
            blasted = true;
        }
        int32_t got = 0;
        for (const std::string& l : log.lines) got += l.compare(0, 7, "srv 13 ") == 0;
        if (blasted && got >= toServer) {
            // What the players still send arrives before the server goes.
            for (int k = 0; k < 200; ++k) {
                client.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            PrintNewLines(log, printed);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A player's side; true when it acted (ann) or listened (bob) until the
// server went.
bool JoinRoom(CNyxClient& client, CNyxService& service, const std::string& name, const NyxLog& log,
              size_t& printed) {
    const char* host = std::getenv("TW_NYX_NS_HOST");
    CNyxPlayer* player = service.CreatePlayer(host ? host : "", NamespaceSetting("TW_NYX_NS_PORT"), name.c_str());
    const int32_t members = NamespaceSetting("TW_NYX_NS_MEMBERS");
    CNyxChannel* room = nullptr;
    bool acted = name != "ann";
    bool readySent = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        client.Poll();
        PrintNewLines(log, printed);
        if (service.GetPlayerCount() == 0) return acted;  // the server went
        if (!room && player->ownId) room = player->JoinChannel("room");
        // bob says it is ready once it knows ann: a datagram read before the
        // player has taken in the messages about its channel is dropped.
        CNyxUser* ann = room && room->id ? UserNamed(*room, "ann") : nullptr;
        if (name == "bob" && !readySent && ann) {
            ann->Send("ready", 30);
            readySent = true;
        }
        if (!acted && room && static_cast<int32_t>(room->users.size()) >= members && BobIsReady(log)) {
            CNyxUser* bob = UserNamed(*room, "bob");
            if (!bob) return false;
            room->Blast("ann to room", 31);
            bob->Blast("ann to bob", 32);
            NyxFields stray = NyxTextFields(nyx::kUserBlast, 33, "ann to nobody");
            stray.channel = room->id;
            stray.user = player->ownId;
            stray.target = 0x7777;
            player->SendDatagram(stray, bob->address);
            player->BlastToServer("ann to server", 34);
            acted = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(NyxNamespaceRole, PlaysItsPart) {
    const char* role = std::getenv("TW_NYX_NS_ROLE");
    if (!role) GTEST_SKIP() << "run by tests/net/nyx_namespaces.py";
    {
        NyxLog log;
        CNyxClient client;
        for (int32_t code = 1; code < 16; ++code) client.callbacks[code] = &NyxLog::Record;
        client.callbackContext = &log;
        CNyxService service{client};
        size_t printed = 0;
        const std::string r = role;
        EXPECT_TRUE(r == "server" ? HostRoom(client, service, log, printed)
                                  : JoinRoom(client, service, r, log, printed))
            << r;
        PrintNewLines(log, printed);
    }
}

}  // namespace
