// Render to texture: a texture that shows a camera's picture. The texture
// holds a texture surface made with the device's own DirectDraw object and
// an external-surface renderer (mode flag 0x40) bound to the camera. That
// renderer's frame draws through the active renderer's device into its back
// buffer, between the scenes of the active renderer's own frame, and blits
// the picture's corner of the back buffer into the texture's surface.
#include "engine3d/camera.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_polygon.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/direct3d/texture_pixels.h"
#include "render/driver.h"

using namespace d3d;

namespace {

// What the texture's camera draws through during its frame: the active
// renderer's drawing, while the engine still sees the external target's
// flags (so no texture camera is refreshed inside another's frame), its
// camera and its grid.
class ActiveDeviceTarget : public LRenderTargetLink {
public:
    ActiveDeviceTarget(LRenderAPI_Direct3D* external, LRenderAPI_Direct3D* active)
        : m_external(external), m_active(active) {}
    LDriverLink* GetDriverLink() const override { return m_external->GetDriverLink(); }
    void DrawSprite(L3DCamera* camera, LSprite* sprite) override { m_active->DrawSprite(camera, sprite); }
    void DrawScene(LCacheMaterial* cache, LCameraView* camera, LPolygonOwner* object) override {
        m_active->DrawScene(cache, camera, object);
    }
    LCacheVertexArray* BuildCacheVertexArray(LCacheMaterial* cache) override {
        return m_active->BuildCacheVertexArray(cache);
    }
    void BeginFrame() override { m_external->BeginFrame(); }
    void DrawBackground(L3DCamera* camera, LSprite* sprite) override { m_active->DrawBackground(camera, sprite); }
    void EndScene() override { m_external->EndScene(); }
    void BeginPass1() override { m_active->BeginPass1(); }
    void BeginPass2() override { m_active->BeginPass2(); }
    void EndPasses() override { m_active->EndPasses(); }
    int32_t QueryCapability(uint32_t bit) override { return m_active->QueryCapability(bit); }
    uint32_t GetTargetFlags() const override { return m_external->flags; }
    LCameraLink* GetBoundCamera() const override { return m_external->camera; }
    void DetachCamera() override { m_external->DetachCamera(); }

private:
    LRenderAPI_Direct3D* m_external;
    LRenderAPI_Direct3D* m_active;
};

int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

int32_t LTexture_Direct3D::BindCamera(L3DCamera* camera, int32_t width, int32_t height, int32_t bitsPerPixel) {
    // Without a camera the texture only takes a fresh picture buffer, as
    // every texture does (image builders fill it).
    if (!camera) return LTexture::BindCamera(nullptr, width, height, bitsPerPixel);
    ReleaseDevice();
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (r) width = Smaller(width, r->width), height = Smaller(height, r->height);
    LD3DTextureFormat format;
    // No renderer or format yet: the camera and size are kept for the first
    // upload, which binds again.
    if (!r || !ChooseFormat(&format)) return LTexture::BindCamera(camera, width, height, bitsPerPixel);
    const int32_t depth = int32_t(format.bits);
    const int32_t result = LTexture::BindCamera(camera, width, height, depth);
    if (result != 0) return result;

    LDirect3DSystem& system = LRenderAPI_Direct3D::system;
    // The device's DirectDraw object, so that its back buffer can be blitted
    // into the surface; the device holds it, the reference goes at once.
    void* dd = r->GetRenderTargetDirectDraw();
    if (!dd) return 0;
    system.release(dd);
    LD3DDeviceCaps hardware, software;
    if (system.deviceCaps(r->device3D, &hardware, &software) < 0) return 0;
    LD3DSurfaceRequest request;
    request.flags = kSdCaps | kSdHeight | kSdWidth | kSdPixelFormat;
    request.caps = kCapsTexture | kCapsVideoMemory | kCapsLocalVideoMemory;
    request.pixelFormat = format.pixelFormat;
    request.width = GetWidth();
    request.height = GetHeight();
    DeviceTextureSize(hardware.flags ? hardware.textureCaps : software.textureCaps, &request.width, &request.height);
    if (system.createSurface(dd, request, &surface) < 0 || !surface) {
        surface = nullptr;
        return 0;
    }
    if (system.textureInterface(surface, &d3dTexture) < 0 || !d3dTexture) {
        ReleaseDevice();
        return 0;
    }
    const uint32_t flags =
        LRenderAPICLBK::kClearEachFrame | LRenderAPICLBK::kExternalSurface | LRenderAPICLBK::kDepthBuffer;
    if (renderTarget) {
        // A picture made smaller (the main target shrank) keeps its target
        // in step, so that the blit fits the surface.
        if (renderTarget->width != GetWidth() || renderTarget->height != GetHeight())
            renderTarget->SetupMode(GetWidth(), GetHeight(), flags, depth, 0, this);
        return 0;
    }
    if (!r->driver) return 0;
    // The picture's renderer comes from the driver of the device it draws
    // through: clear each frame, external target, depth buffer.
    L3DWorld* world = camera->GetWorld() ? camera->GetWorld() : GetWorld();
    renderTarget = dynamic_cast<LRenderAPI_Direct3D*>(r->driver->CreateRenderAPI(world));
    if (!renderTarget) return 0;
    renderTarget->SetupMode(GetWidth(), GetHeight(), flags, depth, 0, this);
    renderTarget->SetCamera(camera);
    return 0;
}

void LRenderAPI_Direct3D::RenderIntoTexture(L3DCamera* bound) {
    LRenderAPI_Direct3D* a = ActiveDirect3D();
    if (!a || !a->device3D) return;
    BeginFrame();
    if (!(flags & kDepthBuffer))
        a->RenderState(kZEnable, 0);
    else if (!depthOverride)
        a->StandardDepthStates();
    // The active renderer's scene is open: it ends here and reopens below.
    a->RenderState(kFlushBatch, 0);
    system.endScene(a->device3D);
    if (system.beginScene(a->device3D) < 0) {
        ++skippedFrames;
        return;
    }
    a->ResetSceneState();
    if (bound) {
        a->RenderState(kCullMode, world && world->GetDoubleSided() ? kCullNone : kCullCCW);
        a->FrameFilters();
        ChooseEmptiedDirect3DRoutines(world);
        ActiveDeviceTarget through(this, a);
        bound->RenderWith(&through);
    }
    a->RenderState(kFlushBatch, 0);
    system.endScene(a->device3D);
    EndFrame();
    if (system.beginScene(a->device3D) >= 0) a->ResetSceneState();
}

void LRenderAPI_Direct3D::BlitIntoTexture() {
    LRenderAPI_Direct3D* a = ActiveDirect3D();
    auto* texture = static_cast<LTexture_Direct3D*>(window);
    if (!a || !a->backBuffer || !texture || !texture->surface) return;
    const int32_t rect[4] = {0, 0, width, height};
    system.blit(texture->surface, rect, a->backBuffer, rect);
}
