#pragma once
// LRenderAPI_Direct3D: the render target of the Direct3D 6 driver ("DX3D").
// The engine transforms, lights, clips, fogs and projects every vertex; the
// device only rasterises pre-transformed vertices into a 3D back buffer:
// windowed an off-screen surface blitted into the window's client area
// through a clipper (each renderer owns its clipper), full screen the back
// buffer of a flip chain. The primary surface is the driver's, shared by
// its renderers (LAPI_Direct3D::HoldSharedObject).
//
// One renderer is the active one: Init and the frame of a renderer with its
// own device make it so; polygons and textures draw through it. A target
// with mode flag 0x40 is an external surface: a texture's camera target
// (render to texture), whose `window` holds the LTexture_Direct3D its frames
// go into. It owns no device objects and never becomes the active renderer;
// its frames draw through the active renderer's device and end with a blit
// of that renderer's back buffer into the texture's surface.
//
// Init codes (also SetMode's): 18 no window; 19 cooperative level or
// surfaces; 20 no device description or depth format; 21 no driver record;
// 22 depth buffer; 23 device (also on displays of 8 bits or fewer); 24
// viewport. SetMode on an external surface answers 32.
//
// Every system call goes through `system` (render/direct3d/direct3d_system.h).
#include "render/direct3d/direct3d_system.h"
#include "render/render_api.h"

#include <cstdint>

class LAPI_Direct3D;
class LTexture;
struct LDriverRecord;

class LRenderAPI_Direct3D : public LRenderAPICLBK {
public:
    static LDirect3DSystem system;

    // Render-state bits with a device meaning.
    enum : uint32_t {
        kStateAntialias = 2, kStatePerspective = 4, kStateAddSigned = 0x10, kStateTwoTextures = 0x40,
        kStateDepth = 0x100, kStateWBuffer = 0x200, kStateAnisotropic = 0x400, kStateMipmap = 0x1000,
        kStateBilinear = 0x2000, kStateTrilinear = 0x4000, kStatePoint = 0x8000,
        kFilterBits = kStateAnisotropic | kStateBilinear | kStateTrilinear | kStatePoint,
    };
    enum : uint32_t { kClearStencil = 0x20 };
    enum : int32_t { kPassNone = 0, kPassWire = 2, kPassColour = 4, kPassTexture = 8 };
    enum : int32_t { kShadeUnlit = -1, kShadeGouraud = 0x10, kShadeLambert = 0x20, kShadeReapply = -3 };

    LRenderAPI_Direct3D(L3DWorld* world, LAPICLBK* driver);
    ~LRenderAPI_Direct3D() override;

    int32_t SetMode(int32_t flags, int32_t width, int32_t height, int32_t depth) override;
    int32_t ChooseTextureFormat(int32_t depth) override;
    void SetTextureDepth(int32_t depth) override;
    int32_t GetMinTextureWidth() override;
    int32_t GetMinTextureHeight() override;
    int32_t GetMaxTextureWidth() override;
    int32_t GetMaxTextureHeight() override;
    void RenderFrame() override;
    void BeginFrame() override;
    void ClearDepthBuffer() override;
    void EndFrame() override;
    int32_t QueryCapability(uint32_t bit) override;
    void EnableState(uint32_t bit) override;
    void DisableState(uint32_t bit) override;
    int32_t Init() override;
    int32_t ResetMode(int32_t windowed) override;

    // The first format of the kind for a depth (the list is built when
    // empty): 1 and a copy, or 0.
    int32_t FindTextureFormat(uint8_t kind, LD3DTextureFormat* out, int32_t depth);
    // The DirectDraw object of the device's render target (with a reference
    // the caller releases), or null.
    void* GetRenderTargetDirectDraw();
    // Releases the world's device textures and the device objects; the
    // clipper stays until a new one replaces it or the renderer goes.
    void ReleaseDeviceObjects();
    // 1 when the list holds at least one format; 0 without a device or
    // when no opaque format is found (the list is then empty).
    int32_t BuildTextureFormats(int32_t depth);

    // Drawing inside a frame (direct3d_scene.cpp).
    void DrawScene(LCacheMaterial* cache, LCameraView* camera, LPolygonOwner* object) override;
    LCacheVertexArray* BuildCacheVertexArray(LCacheMaterial* cache) override;
    void DrawSprite(L3DCamera* camera, LSprite* sprite) override;
    void DrawBackground(L3DCamera* camera, LSprite* sprite) override;
    void BeginPass1() override;
    void BeginPass2() override;
    void EndPasses() override;

    // The pass selectors the polygons call on the active renderer before
    // each primitive; the device states change only when the cache shows
    // them out of force.
    void SelectTexturePass(LTexture* texture, int32_t shading, int32_t additive);
    void SelectBlendedTexturePass(LTexture* texture, int32_t shading);
    void SelectColorPass(int32_t shading, int32_t additive = 0);
    void SelectWireframePass(int32_t shading, int32_t additive = 0);
    void SelectBlendedColorPass(uint8_t key, int32_t shading);
    void SetBlend(uint8_t key, bool inverted);
    void ResetBlend() { BlendOff(); }
    // Sets the texture's device texture on a stage, uploading it first when
    // it has none; a texture without one (failed upload) unbinds the stage.
    // The SetTexture result.
    int32_t BindTexture(uint32_t stage, LTexture* texture);
    // Stage 0 reads its texture clamped at the edges or wrapped (set when it
    // changes).
    void TextureAddress(bool clamp);
    // Stage 1's states (stage 0 goes through the cache's own calls).
    void StageState(uint32_t stage, uint32_t state, uint32_t value);
    void* Device() const { return device3D; }
    // The driver's IDirectDraw4, or null.
    void* DirectDraw() const;
    bool IsExternal() const { return (flags & kExternalSurface) != 0; }

    LD3DTextureFormat** textureFormats = nullptr;
    int32_t textureFormatCount = 0;
    int32_t textureFormatCapacity = 0;
    uint32_t stageColorOp = 4, stageColorArg1 = 2, stageColorArg2 = 0;
    int32_t currentPass = kPassNone;
    void* currentTexture = nullptr;
    int32_t currentShading = kShadeReapply;
    void* backBuffer = nullptr;
    void* clipper = nullptr;
    void* zBuffer = nullptr;
    void* device3D = nullptr;
    void* viewport = nullptr;
    void* lightMaterial = nullptr;
    uint32_t textureDepth = 0;
    uint32_t zBufferMemory = 0x800;
    LD3DDeviceCaps deviceDesc{};
    LD3DPixelFormat zBufferFormat{};
    uint8_t blendOn = 0;
    uint8_t blendKey = 255;
    uint8_t colorKeyOn = 0;
    uint8_t stage0Clamped = 0;
    uint8_t backgroundScenes = 0;
    uint8_t wBufferSupported = 0;
    uint32_t multiTexture = 0;
    uint32_t depthOverride = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0, minTextureWidth = 0, minTextureHeight = 0;
    int32_t savedWindowStyle = -1;
    // Frames whose drawing was skipped because a surface was lost or the
    // scene would not begin.
    int32_t skippedFrames = 0;

private:
    LAPI_Direct3D* Driver() const;
    void* Direct3D() const;
    int32_t CreateSurfaces(uint32_t surfaceFlags);
    int32_t ChooseDeviceDescription(const LDriverRecord* record);
    int32_t CreateZBuffer();
    int32_t CreateDevice(const LDriverRecord* record);
    int32_t CreateViewport();
    void ConfigureLightingOp();
    int32_t ProbeAddSigned();
    void StandardDepthStates();
    void FrameFilters();
    void ResetSceneState();
    void BlendOff();
    // The untextured passes: pass kind, texture unbound, fill mode, blend
    // or additive set-up, then the shading set-up.
    void SelectUntexturedPass(int32_t pass, uint32_t fillMode, int32_t shading, int32_t additive);
    void UntexturedShading(int32_t shading);
    void TexturedLighting(int32_t shading);
    void AdditiveSetup();
    void SetColourKeying(uint8_t on);
    void BlendByDiffuse(uint8_t key);
    void DepthStates();
    // No culling for a double-sided world, else the engine's back faces.
    void WorldCulling();
    // Ends the scene and begins the next: 1 when it began.
    int32_t RestartScene();
    // The frame of an external surface (direct3d_camera_target.cpp): the
    // scene left open on the active device is ended, the camera drawn in a
    // scene of its own, the picture blitted into the texture, and a scene
    // opened again for the frame the active renderer is in.
    void RenderIntoTexture(L3DCamera* bound);
    void BlitIntoTexture();
    // Binds a sprite's texture as the textured pass (keying by opacity); the
    // texture is recorded as bound only when SetTexture succeeded.
    void BindSpriteTexture(LTexture* texture);
    void ApplyFilter(uint32_t bit);
    void ReloadWorldTextures();
    void ReleasePrimaryUse();
    void AppendFormat(const LD3DTextureFormat& format);
    void ClearFormats();
    void RenderState(uint32_t state, uint32_t value);
    void StageState(uint32_t state, uint32_t value);
    // Stage 0's minification, magnification and mip filters.
    void Filters(uint32_t min, uint32_t mag, uint32_t mip);
    void AnisotropicFilters();
    bool m_holdsPrimary = false;
};

// The renderer that ran Init or its own frame last; null once it is gone.
LRenderAPI_Direct3D* ActiveDirect3D();
void MakeActiveDirect3D(LRenderAPI_Direct3D* renderer);
