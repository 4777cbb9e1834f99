/*
 * Registers the network script classes. The member tables and the client service are registered
 * first. Then each Nyx class id is bound to MakeScriptObject for its wrapper type, with the second
 * binding slot left null for every class.
 */
#include "net/net_classes.h"

#include "net/ci_nyx_classes.h"
#include "net/ci_nyx_socket.h"
#include "net/member_tables.h"
#include "net/nyx_client_service.h"

void RegisterNetClasses() {
    RegisterNetClassTables();
    RegisterNyxClientService();
    RegisterClassBinding(kClassNyx, {&MakeScriptObject<CINyx>, nullptr});
    RegisterClassBinding(kClassNyxPlayer, {&MakeScriptObject<CINyxPlayer>, nullptr});
    RegisterClassBinding(kClassNyxChannel, {&MakeScriptObject<CINyxChannel>, nullptr});
    RegisterClassBinding(kClassNyxUser, {&MakeScriptObject<CINyxUser>, nullptr});
    RegisterClassBinding(kClassNyxServer, {&MakeScriptObject<CINyxServer>, nullptr});
    RegisterClassBinding(kClassNyxConnection, {&MakeScriptObject<CINyxConnection>, nullptr});
    RegisterClassBinding(kClassNyxSession, {&MakeScriptObject<CINyxSession>, nullptr});
    RegisterClassBinding(kClassNyxSocket, {&MakeScriptObject<CINyxSocket>, nullptr});
}
