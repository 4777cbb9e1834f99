#pragma once
// The game input setup dialog, where the platform has one.
#include <cstdint>

class CGameInputManager;

enum SetupDialogResult : int32_t {
    kSetupDialogError = 0,  // no dialog could be shown (the headless build never shows one)
    kSetupDialogOk = 1,
    kSetupDialogCancel = 2,
};

// Runs the modal setup dialog on the manager's settings, owned by the parent
// window (null: none), with the setting of that exact name selected first
// (null or none: the first). Edits are made on the manager; Cancel puts back
// the settings it had.
int32_t OsRunGameSetupDialog(CGameInputManager& manager, void* parentWindow, const char* settingName);
