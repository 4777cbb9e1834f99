#pragma once
// Holding Escape in Windows tests under Wine: the key injected with SendInput
// into a focused window of the test, and waited for as the scans see it
// (IsEscapeKeyDown).
#include <windows.h>

#include "runtime/io/os_directory.h"

#include <thread>

inline void SendEscape(bool down) {
    std::thread([down] {
        INPUT input;
        ZeroMemory(&input, sizeof input);
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_ESCAPE;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_ESCAPE, 0));
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
    }).join();
}

// Waits for the key state, pumping the messages the injected input makes.
inline bool WaitForEscape(bool down) {
    for (int k = 0; k < 100; ++k) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (IsEscapeKeyDown() == down) return true;
        Sleep(5);
    }
    return false;
}

// A focused window of this thread for the keyboard input to go to. Wine takes
// the key state from the X server when a window gains the focus, which would
// release a key injected at that moment: the focus settles first.
class FocusWindow {
public:
    FocusWindow()
        : m_hwnd(CreateWindowExA(WS_EX_TOPMOST, "STATIC", "escape", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr)) {
        SetForegroundWindow(m_hwnd);
        SetFocus(m_hwnd);
        for (int k = 0; k < 20; ++k) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(10);
        }
    }
    ~FocusWindow() { DestroyWindow(m_hwnd); }
    FocusWindow(const FocusWindow&) = delete;
    FocusWindow& operator=(const FocusWindow&) = delete;

private:
    HWND m_hwnd;
};

// Presses Escape until the scans see it down (a focus change in the display
// can take the key state from the X server between injection and scan):
// true when it is held.
inline bool HoldEscape() {
    for (int attempt = 0; attempt < 4; ++attempt) {
        SendEscape(true);
        if (WaitForEscape(true)) return true;
        SendEscape(false);
    }
    return false;
}
