// The native build's windows for the OpenGL renderer: LMemoryGLWindow frames.
#include "render/opengl/gl_loader.h"
#include "render/opengl/os_gl_window.h"

namespace {

// A window handle and its device context are the same LMemoryGLWindow pointer, which GetDC hands
// back unchanged.
LMemoryGLWindow* Window(void* w) { return static_cast<LMemoryGLWindow*>(w); }

void* GetDC(void* window) { return window; }
// Release succeeds only when the context given is the window's own.
int32_t ReleaseDC(void* window, void* dc) { return window && window == dc ? 1 : 0; }
// One format per depth: 32-bit colour with depth bits, as the off-screen
// contexts draw.
int32_t ChoosePixelFormat(void* dc, int32_t colourBits, int32_t) {
    // The format number is the colour depth: 24 or 32 gives itself, and anything else gives 0.
    return dc && (colourBits == 24 || colourBits == 32) ? colourBits : 0;
}
int32_t SetPixelFormat(void* dc, int32_t format, int32_t, int32_t) {
    LMemoryGLWindow* w = Window(dc);
    // A window keeps its first format: setting the same one again succeeds, and setting a
    // different one fails.
    if (!w || format <= 0 || (w->pixelFormat && w->pixelFormat != format)) return 0;
    w->pixelFormat = format;
    return 1;
}
void DescribePixelFormat(void*, int32_t) {}
void SwapBuffers(void* dc) {
    if (!dc) return;
    ++Window(dc)->swaps;
    // The swap is counted; glFinish is called only while the library is loaded, because its
    // variable is null otherwise.
    if (OpenGLModule()) tw_gl::glFinish();
}
// No display to switch.
int32_t ChangeDisplaySettings(const void*) { return 0; }
int32_t GetWindowStyle(void* w) { return w ? Window(w)->style : 0; }
void SetWindowStyle(void* w, int32_t style) {
    if (w) Window(w)->style = style;
}
void GetWindowRect(void* w, int32_t* rect) {
    for (int i = 0; i < 4; ++i) rect[i] = w ? Window(w)->rect[i] : 0;
}
void SetWindowPos(void* w, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t) {
    if (!w) return;
    int32_t* r = Window(w)->rect;
    // rect holds left, top, right and bottom: x 10 with cx 100 gives a right edge of 110.
    r[0] = x, r[1] = y, r[2] = x + cx, r[3] = y + cy;
}
int32_t MenuHeight(void* w) { return w ? Window(w)->menuHeight : 0; }

}  // namespace

const LOpenGLSystem kOsOpenGLSystem = {
    &GetDC,         &ReleaseDC,      &ChoosePixelFormat, &SetPixelFormat, &DescribePixelFormat,
    &SwapBuffers,   &ChangeDisplaySettings, &GetWindowStyle, &SetWindowStyle, &GetWindowRect,
    &SetWindowPos,  &MenuHeight,
};
