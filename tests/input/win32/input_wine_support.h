#pragma once
// Windows, keys and mouse moves for the device tests under Wine. The tests
// hold the display (the test runner's lock): their input goes to the screen.
#include <windows.h>

#include <thread>

#include "input/input_device.h"

// Wine's key state takes right Shift for an extended left Shift, while its
// DirectInput keyboard reads the plain scan code: a test of the key state
// sets this.
inline bool& RightShiftAsExtended() {
    static bool extended = false;
    return extended;
}

// Injects from another thread, as a person at the keyboard would.
inline void SendKey(WORD key, bool down) {
    const bool extended = key == VK_RSHIFT && RightShiftAsExtended();
    std::thread([key, down, extended] {
        INPUT input;
        ZeroMemory(&input, sizeof input);
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(key == VK_RSHIFT ? 0x36 : MapVirtualKeyA(key, 0));
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        if (extended) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        SendInput(1, &input, sizeof input);
    }).join();
}

inline void SendMouse(DWORD flags, LONG dx, LONG dy, DWORD data) {
    std::thread([=] {
        INPUT input;
        ZeroMemory(&input, sizeof input);
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.mouseData = data;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    }).join();
}

inline void PumpFor(int milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

// Pumps until the condition holds, at most about two seconds.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int k = 0; k < 200; ++k) {
        if (condition()) return true;
        PumpFor(10);
    }
    return condition();
}

// A topmost window of this thread with the focus; the keys go to it. Wine
// takes the key state from the X server when a window gains the focus, so
// the focus settles before anything is pressed.
class FocusWindow {
public:
    explicit FocusWindow(int x = 0)
        : m_hwnd(CreateWindowExA(WS_EX_TOPMOST, "STATIC", "input", WS_POPUP | WS_VISIBLE, x, 0, 60, 60, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr)) {
        Focus();
    }
    ~FocusWindow() { DestroyWindow(m_hwnd); }
    void Focus() {
        SetForegroundWindow(m_hwnd);
        SetFocus(m_hwnd);
        PumpFor(200);
    }
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// Presses the key until the device sees it down (a focus change in the
// display can release a key injected at that moment); false when it never does.
inline bool PressUntilSeen(CInputDevice* device, WORD key) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        SendKey(key, true);
        if (WaitFor([&] { return device->GetButtonState(key) != 0; })) return true;
        SendKey(key, false);
    }
    return false;
}
