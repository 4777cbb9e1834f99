/*
 * Headless setup dialog: shows nothing and answers kSetupDialogError for every call.
 */
#include "input/os_setup_dialog.h"

int32_t OsRunGameSetupDialog(CGameInputManager&, void*, const char*) { return kSetupDialogError; }
