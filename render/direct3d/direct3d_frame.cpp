// The Direct3D renderer's frame: begin (clear, fog), the scene through the
// camera, end (statistics text, flip or blit into the window).
#include "engine3d/camera.h"
#include "engine3d/os_lock.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_polygon.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/driver.h"
#include "render/software/software_renderer.h"

#include <cstring>

using namespace d3d;

namespace {

uint32_t DeviceColour(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

void LRenderAPI_Direct3D::FrameFilters() {
    if (states & kStateAnisotropic) {
        AnisotropicFilters();
    } else if (states & (kStateBilinear | kStateTrilinear)) {
        Filters(kFilterLinear, kFilterLinear, (states & kStateMipmap) ? kMipLinear : kMipNone);
    } else if (states & kStatePoint) {
        Filters(kFilterPoint, kFilterPoint, (states & kStateMipmap) ? kMipPoint : kMipNone);
    }
}

// At each scene start: no sprite drawn yet, keying and blending off.
void LRenderAPI_Direct3D::ResetSceneState() {
    backgroundScenes = 0;
    SetColourKeying(0);
    BlendOff();
}

void LRenderAPI_Direct3D::BlendOff() {
    if (!blendOn) return;
    RenderState(kAlphaBlendEnable, 0);
    StageState(kAlphaArg1, kArgTexture);
    RenderState(kSrcBlend, kBlendOne);
    RenderState(kDestBlend, kBlendZero);
    blendOn = 0;
    ++blendKey;
}

void LRenderAPI_Direct3D::RenderFrame() {
    LLockScope scope(RenderLock());
    auto* bound = dynamic_cast<L3DCamera*>(camera);
    if (IsExternal()) {
        RenderIntoTexture(bound);
        return;
    }
    if (!device3D) return;
    MakeActiveDirect3D(this);
    BeginFrame();
    if ((flags & kDepthBuffer) && !depthOverride) StandardDepthStates();
    FrameFilters();
    // A lost surface or a scene that will not begin skips the drawing; the
    // next SetMode makes the surfaces again.
    if (system.beginScene(device3D) < 0) {
        ++skippedFrames;
        return;
    }
    ResetSceneState();
    if (bound) {
        RenderState(kCullMode, world && world->GetDoubleSided() ? kCullNone : kCullCCW);
        ChooseEmptiedDirect3DRoutines(world);
        bound->RenderWith(this);
    }
    RenderState(kFlushBatch, 0);
    system.endScene(device3D);
    EndFrame();
}

// An external surface begins its frame on the active renderer's device and
// viewport, clearing as that renderer's flags say, over its own size and in
// its own camera's colours.
void LRenderAPI_Direct3D::BeginFrame() {
    LRenderAPI_Direct3D* on = IsExternal() ? ActiveDirect3D() : this;
    if (!on) return;
    ++on->blendKey;
    on->currentPass = kPassNone;
    on->currentShading = kShadeReapply;
    on->currentTexture = nullptr;
    if (!on->viewport) return;
    void* const device = on->device3D;
    uint32_t colour = DeviceColour(clearColor);
    auto* bound = dynamic_cast<L3DCamera*>(camera);
    if (bound && bound->GetFogState()) {
        colour = DeviceColour(bound->GetFogColor() & 0xFFFFFF);
        on->RenderState(kFogEnable, 1);
        system.setLightState(device, kLightFogMode, 0);
        on->RenderState(kFogTableMode, 0);
        on->RenderState(kRangeFogEnable, 0);
        float start = 0.0f, end = 1.0f;
        bound->GetFogRange(&start, &end);
        system.setLightState(device, kLightFogDensity, FloatBits(bound->GetFogDensity()));
        system.setLightState(device, kLightFogStart, FloatBits(start));
        system.setLightState(device, kLightFogEnd, FloatBits(end));
        on->RenderState(kFogColor, colour);
    } else {
        on->RenderState(kFogEnable, 0);
    }
    uint32_t clear = 0;
    if (on->flags & kClearEachFrame) clear |= d3d::kClearTarget;
    if (on->flags & kClearStencil) clear |= d3d::kClearStencil;
    if (on->flags & kDepthBuffer) clear |= d3d::kClearZBuffer;
    if (clear) system.clear(on->viewport, width, height, clear, colour, (on->flags & kDepthBuffer) ? 1.0f : 0.0f);
}

void LRenderAPI_Direct3D::ClearDepthBuffer() {
    if (IsExternal() || !viewport || !zBuffer) return;
    system.clear(viewport, width, height, d3d::kClearZBuffer, 0, 1.0f);
}

void LRenderAPI_Direct3D::EndFrame() {
    if (IsExternal()) {
        BlitIntoTexture();
        return;
    }
    LAPI_Direct3D* d = dynamic_cast<LAPI_Direct3D*>(driver);
    if ((flags & kStatistics) && backBuffer) {
        char text[256];
        FrameStatistics(text, sizeof text, 1);
        system.text(backBuffer, text, int32_t(std::strlen(text)));
    }
    const int32_t source[4] = {0, 0, width, height};
    int32_t destination[4] = {0, 0, width, height};
    if (flags & kWindowed) {
        int32_t x = 0, y = 0;
        system.clientOrigin(window, &x, &y);
        destination[0] += x, destination[2] += x;
        destination[1] += y, destination[3] += y;
    }
    if (!d || !d->sharedObject) return;
    if (flags & kFullScreen) {
        system.flip(d->sharedObject);
        return;
    }
    // Renderers sharing the primary each put their own clipper on it.
    if (d->sharedCount > 1) system.setClipper(d->sharedObject, clipper);
    d->WaitVerticalBlank();
    if (backBuffer) system.blit(d->sharedObject, destination, backBuffer, source);
}
