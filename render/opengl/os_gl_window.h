#pragma once
// The window-system calls of the OpenGL renderer: device contexts, pixel
// formats, buffer swaps, display settings and the window's style and place.
// The Windows build calls GDI and USER. The native build has no window
// system: a window there is an LMemoryGLWindow, its device context is the
// window itself, it takes one pixel format (as a Windows window does), and
// the native WGL stand-ins draw into its frame.
#include <cstdint>

struct LMemoryGLWindow {
    int32_t width = 0, height = 0;
    uint8_t* pixels = nullptr;  // B, G, R, A per pixel, rows top down
    int32_t pixelFormat = 0;    // the format set, 0 none
    int32_t style = 0;
    int32_t rect[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int32_t menuHeight = 0;          // non-zero: the window has a menu bar
    int32_t swaps = 0;
};

struct LOpenGLSystem {
    void* (*getDC)(void* window);
    int32_t (*releaseDC)(void* window, void* dc);  // non-zero on success
    // ChoosePixelFormat for a double-buffered RGBA window format of the
    // colour and depth bits; 0 when none fits.
    int32_t (*choosePixelFormat)(void* dc, int32_t colourBits, int32_t depthBits);
    int32_t (*setPixelFormat)(void* dc, int32_t format, int32_t colourBits, int32_t depthBits);  // non-zero ok
    void (*describePixelFormat)(void* dc, int32_t format);
    void (*swapBuffers)(void* dc);
    // ChangeDisplaySettingsA(mode, 0) with a 148-byte DEVMODE, or with null
    // (the desktop mode again); 0 is DISP_CHANGE_SUCCESSFUL.
    int32_t (*changeDisplaySettings)(const void* devMode);
    int32_t (*getWindowStyle)(void* window);
    void (*setWindowStyle)(void* window, int32_t style);
    void (*getWindowRect)(void* window, int32_t* rect);
    void (*setWindowPos)(void* window, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t swpFlags);
    // The menu bar's height (SM_CYMENU) when the window has a menu, else 0.
    int32_t (*menuHeight)(void* window);
};

extern const LOpenGLSystem kOsOpenGLSystem;
