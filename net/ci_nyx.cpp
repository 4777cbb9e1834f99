/*
 * Implements the script class "Nyx", through which a script reaches the multiplayer client.
 * Construction routes the client's callbacks to PostNyxEvent and attaches a new service to this
 * object. Each member then calls that service and answers with a wrapper from NyxWrapperOf. The
 * service's wrapper is the parent of the player and server wrappers, so they live on this object's
 * interpreter. Every member checks Service() first, since construction may leave no service and
 * Destroy clears it.
 */
#include "net/ci_nyx_classes.h"
#include "net/ci_nyx_members.h"

#include "net/nyx_client.h"
#include "net/nyx_client_service.h"
#include "net/nyx_player.h"
#include "net/nyx_server.h"

#include <new>

CINyx::CINyx(CInterpretor* interpretor) : CINYXClassImpl(interpretor, kClassNyx) {}

CNyxService* CINyx::Service() const { return static_cast<CNyxService*>(m_link); }

void CINyx::CallMember(int32_t memberId) {
    static const CDispatchEntry<CINyx> kHandlers[] = {
        TW_MEMBER(Nyx, Connect),        TW_MEMBER(Nyx, HostServer), TW_MEMBER(Nyx, GetPlayerCount),
        TW_MEMBER(Nyx, GetServerCount), TW_MEMBER(Nyx, GetPlayer),  TW_MEMBER(Nyx, GetServer),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CINyx::ConstructFromArgs() {
    CNyxClient* client = Client();
    if (client) {
        // Each callback code from 1 up to kServerText is routed to PostNyxEvent, with the
        // interpreter set below as its context.
        for (int32_t code = 1; code <= static_cast<int32_t>(NyxCallback::kServerText); ++code)
            client->SetCallback(static_cast<NyxCallback>(code), &PostNyxEvent);
        client->callbackContext = m_interpretor;
        // Attached with held false: the service keeps no reference to this object, unlike the
        // wrappers MakeNyxWrapper attaches with true.
        if (auto* service = new (std::nothrow) CNyxService(*client)) {
            Attach(service, false);
            return;
        }
    }
    AssignInstanceNumber();  // no network: an object without a service
}

void CINyx::Destroy(int32_t releaseAll) {
    CNyxService* service = Service();
    if (service) {
        // The service's back links and m_link are cleared before the client destroys it, so no
        // detach hook reaches this object and the base Destroy finds no link to touch.
        service->wrapper = nullptr;
        service->destroyHook = nullptr;
        m_link = nullptr;
        service->client.Destroy(service);
    }
    CINYXClassImpl::Destroy(releaseAll);
}

int32_t CINyx::Connect() {
    const char* host = TextArg(0);
    // The port (argument 1) is required; with no service, no host or no port, no answer is set.
    if (!Service() || !host || IsArgDefault(m_interpretor, 1)) return 0;
    const char* name = TextArg(2);
    AnswerObject(NyxWrapperOf(Service()->CreatePlayer(host, GetArgInt(m_interpretor, 1), name ? name : "")));
    return 0;
}

int32_t CINyx::HostServer() {
    if (!Service() || IsArgDefault(m_interpretor, 0)) return 0;
    AnswerObject(NyxWrapperOf(Service()->CreateServer(GetArgInt(m_interpretor, 0))));
    return 0;
}

int32_t CINyx::GetPlayerCount() {
    AnswerInt(Service() ? Service()->GetPlayerCount() : 0);
    return 0;
}

int32_t CINyx::GetServerCount() {
    AnswerInt(Service() ? Service()->GetServerCount() : 0);
    return 0;
}

int32_t CINyx::GetPlayer() {
    if (Service()) AnswerObject(NyxWrapperOf(Service()->GetPlayer(PositionArg(0))));
    return 0;
}

int32_t CINyx::GetServer() {
    if (Service()) AnswerObject(NyxWrapperOf(Service()->GetServer(PositionArg(0))));
    return 0;
}
