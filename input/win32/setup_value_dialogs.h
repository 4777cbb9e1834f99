#pragma once
// The small modal dialogs of the game input setup dialog: a text (a setting
// or command name) and a control of one device type (the joystick and mouse
// lists, the keyboard by a key press).
#include <windows.h>

#include <cstdint>
#include <string>

// The text typed, or false when cancelled; OK is enabled only while the
// field is not empty.
bool AskSetupText(HWND parent, const char* title, const char* label, std::string* text);

// The control table row chosen for that device type (GameDeviceType), or -1
// when cancelled. The keyboard dialog takes the next key pressed; a key
// without a row shows "Unsupported key" and answers -1.
int32_t AskSetupControl(HWND parent, uint32_t deviceType);

// The private message the keyboard dialog's hook posts with the key's
// virtual-key code.
constexpr UINT kSetupKeyMessage = WM_USER + 63;
