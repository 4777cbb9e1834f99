#pragma once
// The interpreter's own client: made by Load, run by the pump in Wait,
// deleted by Unload.
#include "net/nyx_client_service.h"
#include "net/nyx_player.h"
#include "net/nyx_server.h"
#include "runtime/interp/interpretor.h"
#include "tests/net/loopback_support.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(NyxPump, TheInterpretersClientMeetsTwoPlayersThroughThePump) {
    CInterpretor in;
    ASSERT_EQ(in.Load(), 1);
    CNyxClient* client = NyxClientOf(&in);
    ASSERT_NE(client, nullptr);
    const int32_t port = loopback::FreePort(true);  // the client has started the sockets layer
    ASSERT_NE(port, 0);
    int32_t hellos = 0;
    client->callbackContext = &hellos;
    client->SetCallback(NyxCallback::kHello, [](void* c, const NyxEvent&) { ++*static_cast<int32_t*>(c); });

    // The service is the client's from here on: Unload deletes it.
    auto* service = new CNyxService(*client);
    CNyxServer* server = service->CreateServer(port);
    ASSERT_NE(server, nullptr);
    CNyxPlayer* ann = service->CreatePlayer("127.0.0.1", port, "ann");
    CNyxPlayer* bob = service->CreatePlayer("127.0.0.1", port, "bob");
    CNyxChannel* annRoom = ann->JoinChannel("room");
    CNyxChannel* bobRoom = bob->JoinChannel("room");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(annRoom->GetUserCount() == 2 && bobRoom->GetUserCount() == 2) && std::chrono::steady_clock::now() < end)
        in.Wait(60);
    EXPECT_EQ(hellos, 2);
    EXPECT_EQ(annRoom->GetUserCount(), 2);
    EXPECT_EQ(bobRoom->GetUserCount(), 2);
    EXPECT_EQ(server->GetSessionCount(), 1);
    in.Unload();
    EXPECT_EQ(NyxClientOf(&in), nullptr);
}
