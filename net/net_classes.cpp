#include "net/net_classes.h"

#include "net/member_tables.h"
#include "net/nyx_client_service.h"

void RegisterNetClasses() {
    RegisterNetClassTables();
    RegisterNyxClientService();
}
