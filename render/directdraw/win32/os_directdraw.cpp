// The DirectDraw presenter's calls: DirectDraw 3 interfaces of the driver's
// IDirectDraw2, GDI for the statistics text and the client origin.
#include <windows.h>
#include <ddraw.h>

#include "render/directdraw/os_directdraw.h"
#include "render/software/os_present.h"

#include <cstring>

namespace {

// The void pointers of LDirectDrawSystem are cast back to the interfaces they were created as.
IDirectDraw2* DD(void* d) { return static_cast<IDirectDraw2*>(d); }
IDirectDrawSurface* Surface(void* s) { return static_cast<IDirectDrawSurface*>(s); }

// Each wrapper turns the HRESULT into 1 on success and 0 on failure, the values the presenter
// tests.
int32_t SetCooperativeLevel(void* dd, void* window, uint32_t level) {
    return SUCCEEDED(DD(dd)->SetCooperativeLevel(static_cast<HWND>(window), level)) ? 1 : 0;
}

int32_t SetDisplayMode(void* dd, int32_t w, int32_t h, int32_t depth) {
    return SUCCEEDED(DD(dd)->SetDisplayMode(DWORD(w), DWORD(h), DWORD(depth), 0, 0)) ? 1 : 0;
}

// With a count, the primary becomes a complex flip chain. The presenter passes 1, then fetches the
// back buffer with AttachedBackBuffer.
void* CreatePrimary(void* dd, int32_t backBuffers) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (backBuffers) {
        d.dwFlags |= DDSD_BACKBUFFERCOUNT;
        d.dwBackBufferCount = DWORD(backBuffers);
        d.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    }
    IDirectDrawSurface* s = nullptr;
    return SUCCEEDED(DD(dd)->CreateSurface(&d, &s, nullptr)) ? s : nullptr;
}

void* CreateClipper(void* dd, void* window, void* primary) {
    IDirectDrawClipper* c = nullptr;
    if (FAILED(DD(dd)->CreateClipper(0, &c, nullptr))) return nullptr;
    c->SetHWnd(0, static_cast<HWND>(window));
    Surface(primary)->SetClipper(c);
    return c;
}

void* CreateOffscreen(void* dd, int32_t w, int32_t h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    // DirectDraw reads the width and height only because their flags are set.
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* s = nullptr;
    return SUCCEEDED(DD(dd)->CreateSurface(&d, &s, nullptr)) ? s : nullptr;
}

void* AttachedBackBuffer(void* primary) {
    DDSCAPS caps{};
    // Asks the flip chain's primary for the back buffer that DirectDraw attached to it.
    caps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP;
    IDirectDrawSurface* back = nullptr;
    return SUCCEEDED(Surface(primary)->GetAttachedSurface(&caps, &back)) ? back : nullptr;
}

int32_t Describe(void* surface, uint32_t* masks, int32_t* pitch) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    // Masks come from the pixel format and the pitch from the surface description. If the second
    // call fails, the masks are already written but the pitch is not.
    if (FAILED(Surface(surface)->GetPixelFormat(&format))) return 0;
    masks[0] = format.dwRBitMask, masks[1] = format.dwGBitMask, masks[2] = format.dwBBitMask;
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    if (FAILED(Surface(surface)->GetSurfaceDesc(&d))) return 0;
    *pitch = int32_t(d.lPitch);
    return 1;
}

void* GammaControl(void* primary) {
    void* gamma = nullptr;
    return SUCCEEDED(Surface(primary)->QueryInterface(IID_IDirectDrawGammaControl, &gamma)) ? gamma : nullptr;
}

// Surfaces, clipper and gamma control are all COM objects, so one Release through IUnknown serves
// each of them.
void Release(void* object) { static_cast<IUnknown*>(object)->Release(); }

void Fill(void* surface, uint32_t colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    // A null destination fills the whole surface, and DDBLT_WAIT waits while the blitter is busy
    // instead of failing.
    Surface(surface)->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void* Lock(void* surface) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    // A null rectangle locks the whole surface. The answer is the first row, with rows a pitch
    // apart.
    if (FAILED(Surface(surface)->Lock(nullptr, &d, DDLOCK_WAIT, nullptr))) return nullptr;
    return d.lpSurface;
}

void Unlock(void* surface) { Surface(surface)->Unlock(nullptr); }

void Text(void* surface, const char* text, int32_t length) {
    HDC dc = nullptr;
    // The DC has to be handed back with ReleaseDC before the surface is used again, so it is
    // released right after drawing.
    if (FAILED(Surface(surface)->GetDC(&dc)) || !dc) return;
    OsPresentText(dc, 0, 0, 0xFFFFFF, 1, text, length);
    Surface(surface)->ReleaseDC(dc);
}

void ClientOrigin(void* window, int32_t* x, int32_t* y) {
    // Client point (0, 0) converted to screen coordinates is the window's client origin.
    POINT p{0, 0};
    ::ClientToScreen(static_cast<HWND>(window), &p);
    *x = p.x, *y = p.y;
}

void Blit(void* primary, const int32_t* destination, void* source, const int32_t* sourceRect) {
    RECT d{destination[0], destination[1], destination[2], destination[3]};
    RECT s{sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3]};
    // Equal-sized rectangles give an unscaled copy; the primary's clipper trims whatever lies
    // outside the window.
    Surface(primary)->Blt(&d, Surface(source), &s, DDBLT_WAIT, nullptr);
}

void Flip(void* primary) { Surface(primary)->Flip(nullptr, 0); }

void SetGammaRamp(void* gamma, const uint16_t* ramps) {
    DDGAMMARAMP ramp;
    // Entries are 16-bit, so each copy is 256 × 2 = 512 bytes.
    std::memcpy(ramp.red, ramps, sizeof ramp.red);
    std::memcpy(ramp.green, ramps + 256, sizeof ramp.green);
    std::memcpy(ramp.blue, ramps + 512, sizeof ramp.blue);
    constexpr DWORD kCalibrate = 1;  // DDSGR_CALIBRATE, which the headers here lack
    static_cast<IDirectDrawGammaControl*>(gamma)->SetGammaRamp(kCalibrate, &ramp);
}

}  // namespace

// Must follow LDirectDrawSystem's field order, as the initialization is positional.
const LDirectDrawSystem kOsDirectDrawSystem = {
    &SetCooperativeLevel, &SetDisplayMode, &CreatePrimary, &CreateClipper, &CreateOffscreen, &AttachedBackBuffer,
    &Describe,           &GammaControl,   &Release,       &Fill,          &Lock,            &Unlock,
    &Text,               &ClientOrigin,   &Blit,          &Flip,          &SetGammaRamp,
};
