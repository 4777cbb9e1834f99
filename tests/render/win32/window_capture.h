#pragma once
// Real windows for the frame tests under Wine: a topmost window that
// ignores background erasing, and the capture of its client area.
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

// The window's client area as 0x00RRGGBB pixels, top row first, read into a
// 32-bit section: at a 16-bit screen a compatible bitmap would hand back the
// 5-6-5 pixels widened by another rule than the frame's.
inline std::vector<uint32_t> CaptureClient(HWND window, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    std::vector<uint32_t> out(size_t(width) * height);
    GetDIBits(memory, dib, 0, height, out.data(), &info, DIB_RGB_COLORS);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return out;
}
