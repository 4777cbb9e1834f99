/*
 * Ties one CNyxClient to each interpreter. The service's load makes it on the system socket port,
 * and unload deletes it. The pump's network poll runs a pass only when a client is present.
 */
#include "net/nyx_client_service.h"

#include "net/nyx_client.h"
#include "runtime/classes/script_class.h"

#include <new>

namespace {
// nothrow makes a failed allocation answer null instead of throwing.
void* LoadNyxClient(CInterpretor*) { return new (std::nothrow) CNyxClient(); }
void UnloadNyxClient(CInterpretor*, void* client) { delete static_cast<CNyxClient*>(client); }
}  // namespace

void RegisterNyxClientService() {
    RegisterInterpreterService({kServiceNetwork, &LoadNyxClient, &UnloadNyxClient});
    RegisterPumpPoll(kPumpPollNetwork, &PollNyxClient);
}

CNyxClient* NyxClientOf(CInterpretor* interpretor) {
    return static_cast<CNyxClient*>(GetInterpreterService(interpretor, kServiceNetwork));
}

void PollNyxClient(CInterpretor* interpretor) {
    if (CNyxClient* client = NyxClientOf(interpretor)) client->Poll();
}
