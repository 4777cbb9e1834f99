// The OpenGL renderer's window-system calls through GDI and USER.
#include "render/opengl/os_gl_window.h"

#include <windows.h>

namespace {

HWND Hwnd(void* w) { return static_cast<HWND>(w); }
HDC Hdc(void* dc) { return static_cast<HDC>(dc); }

// The renderer's descriptor: double-buffered RGBA window format of the
// colour and depth bits, nothing else.
PIXELFORMATDESCRIPTOR Descriptor(int32_t colourBits, int32_t depthBits) {
    PIXELFORMATDESCRIPTOR d{};
    // 40 is the byte size of PIXELFORMATDESCRIPTOR, which the pixel-format calls expect in nSize.
    d.nSize = 40;
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = BYTE(colourBits);
    d.cDepthBits = BYTE(depthBits);
    return d;
}

void* GetDC(void* window) { return ::GetDC(Hwnd(window)); }
int32_t ReleaseDC(void* window, void* dc) { return ::ReleaseDC(Hwnd(window), Hdc(dc)); }
// Returns the index of the closest format the DC offers, 0 when none fits.
int32_t ChoosePixelFormat(void* dc, int32_t colourBits, int32_t depthBits) {
    const PIXELFORMATDESCRIPTOR d = Descriptor(colourBits, depthBits);
    return ::ChoosePixelFormat(Hdc(dc), &d);
}
// The descriptor is rebuilt from the same colour and depth bits that ChoosePixelFormat was given.
int32_t SetPixelFormat(void* dc, int32_t format, int32_t colourBits, int32_t depthBits) {
    const PIXELFORMATDESCRIPTOR d = Descriptor(colourBits, depthBits);
    return ::SetPixelFormat(Hdc(dc), format, &d) ? 1 : 0;
}
void DescribePixelFormat(void* dc, int32_t format) {
    PIXELFORMATDESCRIPTOR d{};
    ::DescribePixelFormat(Hdc(dc), format, 40, &d);
}
void SwapBuffers(void* dc) { ::SwapBuffers(Hdc(dc)); }
// Flags 0 make the change dynamic; a null DEVMODE returns to the registry's mode. The result is a
// DISP_CHANGE code, 0 on success.
int32_t ChangeDisplaySettings(const void* devMode) {
    return ::ChangeDisplaySettingsA(static_cast<DEVMODEA*>(const_cast<void*>(devMode)), 0);
}
int32_t GetWindowStyle(void* w) { return int32_t(::GetWindowLongA(Hwnd(w), GWL_STYLE)); }
void SetWindowStyle(void* w, int32_t style) { ::SetWindowLongA(Hwnd(w), GWL_STYLE, LONG(style)); }
void GetWindowRect(void* w, int32_t* rect) {
    RECT r{};
    ::GetWindowRect(Hwnd(w), &r);
    // Written as left, top, right, bottom, so `rect` needs four entries.
    rect[0] = r.left, rect[1] = r.top, rect[2] = r.right, rect[3] = r.bottom;
}
// The null insert-after handle is HWND_TOP, which only matters when the flags lack SWP_NOZORDER.
void SetWindowPos(void* w, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
    ::SetWindowPos(Hwnd(w), nullptr, x, y, cx, cy, flags);
}
// The height of a single-line menu bar for a window with a menu, else 0.
int32_t MenuHeight(void* w) { return ::GetMenu(Hwnd(w)) ? ::GetSystemMetrics(SM_CYMENU) : 0; }

}  // namespace

// Aggregate initialisation fills members in declaration order, so this list must keep
// LOpenGLSystem's member order.
const LOpenGLSystem kOsOpenGLSystem = {
    &GetDC,         &ReleaseDC,      &ChoosePixelFormat, &SetPixelFormat, &DescribePixelFormat,
    &SwapBuffers,   &ChangeDisplaySettings, &GetWindowStyle, &SetWindowStyle, &GetWindowRect,
    &SetWindowPos,  &MenuHeight,
};
