#pragma once
// LRenderAPI_DirectX: the software renderer shown through DirectDraw 3, the
// render target of the "DirectDraw 3" driver. The renderer draws into a
// DirectDraw surface: windowed, an off-screen surface of the target size,
// blitted at the end of a frame to the primary surface at the window's
// client origin (a clipper bound to the window keeps it inside); full
// screen, the back buffer of a flip chain, shown by a flip. The primary
// surface's gamma control, where there is one, takes a gamma ramp.
//
// With mode flag 0x40 the target is an existing 2D surface: `window` is then
// its PixelDescriptor (graphics2d/pixel_format.h) and the frame is drawn
// straight into its pixels; no DirectDraw object is used.
//
// The DirectDraw calls go through `system`, which tests replace.
#include "render/software/software_renderer.h"

#include <cstdint>

struct LDirectDrawSystem {
    int32_t (*setCooperativeLevel)(void* directDraw, void* window, uint32_t level);  // non-zero ok
    int32_t (*setDisplayMode)(void* directDraw, int32_t width, int32_t height, int32_t depth);
    // The primary surface: plain (0 back buffers) or a flip chain of one.
    void* (*createPrimary)(void* directDraw, int32_t backBuffers);
    // A clipper bound to the window and set on the primary surface.
    void* (*createClipper)(void* directDraw, void* window, void* primary);
    void* (*createOffscreen)(void* directDraw, int32_t width, int32_t height);
    void* (*attachedBackBuffer)(void* primary);
    // The surface's red, green and blue masks and its pitch; 0 on failure.
    int32_t (*describe)(void* surface, uint32_t* masks, int32_t* pitch);
    void* (*gammaControl)(void* primary);
    void (*release)(void* object);
    void (*fill)(void* surface, uint32_t colour);
    void* (*lock)(void* surface);
    void (*unlock)(void* surface);
    // Statistics text in white over the surface at (0, 0).
    void (*text)(void* surface, const char* text, int32_t length);
    void (*clientOrigin)(void* window, int32_t* x, int32_t* y);
    void (*blit)(void* primary, const int32_t* destination, void* source, const int32_t* sourceRect);
    void (*flip)(void* primary);
    void (*setGammaRamp)(void* gamma, const uint16_t* ramps);  // red, green, blue: 256 entries each
};

class LRenderAPI_DirectX : public LRenderAPI_Software {
public:
    static LDirectDrawSystem system;

    LRenderAPI_DirectX(L3DWorld* world, LAPICLBK* driver) : LRenderAPI_Software(world, driver) {}
    ~LRenderAPI_DirectX() override;

    int32_t SetMode(int32_t flags, int32_t width, int32_t height, int32_t depth) override;
    void BeginFrame() override;
    void EndFrame() override;
    void* LockTarget() override;
    void UnlockTarget(void* pixels) override;
    int32_t Init() override;
    // 1 when the surfaces were made; 0 leaves what was made.
    int32_t CreateSurfaces();
    // 128 is the identity ramp of a channel, and so is 0.
    void SetGamma(int32_t red, int32_t green, int32_t blue);

    void* primary = nullptr;
    void* backBuffer = nullptr;
    void* clipper = nullptr;
    void* gamma = nullptr;

private:
    void* DirectDraw() const;
    void ReleaseSurfaces();
};

// The depth a surface of these masks runs at: 15 for 5-5-5, 16 for 5-6-5,
// else the depth it had.
int32_t DepthFromMasks(uint32_t red, uint32_t green, uint32_t blue, int32_t depth);
// A channel's 256-entry gamma ramp for the value's low byte: exponent
// 1 / (g / 128), entry i = trunc((i / 255)^e × 65535); 0 as 128.
void GammaRamp(int32_t value, uint16_t* ramp);
