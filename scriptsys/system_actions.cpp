/*
 * Holds the system actions in use: the set passed to SetSystemActions, or the platform defaults
 * while none is set.
 */
#include "scriptsys/os_system.h"

namespace {
const OsSystemActions* g_actions = nullptr;
}

const OsSystemActions& SystemActions() { return g_actions ? *g_actions : OsDefaultSystemActions(); }

void SetSystemActions(const OsSystemActions* actions) { g_actions = actions; }
