#pragma once
// Real windows for the frame tests under Wine: a topmost window that
// ignores background erasing, and the capture of its client area.
#include "../../graphics2d/win32/gdi_test_support.h"

#include <windows.h>

#include <cstdint>
#include <vector>

inline LRESULT CALLBACK FrameTestWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, w, l);
}

inline void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// A visible topmost window of the style at (x, y), of that outer size.
inline HWND MakeFrameWindow(DWORD style, int x, int y, int w, int h, HMENU menu = nullptr) {
    WNDCLASSA c = {};
    c.lpfnWndProc = &FrameTestWindowProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "RenderFrameTest";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, c.lpszClassName, "frame", style | WS_VISIBLE, x, y, w, h, nullptr,
                                  menu, c.hInstance, nullptr);
    PumpMessages();
    return window;
}

// The window's client area as 0x00RRGGBB pixels, top row first.
inline std::vector<uint32_t> CaptureClient(HWND window, int width, int height) {
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    std::vector<uint32_t> out = ReadBitmap(bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return out;
}
