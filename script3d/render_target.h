#pragma once
// CRenderTarget: one surface's way of showing a world (ISurfaceRenderAPI).
// It owns an engine render target (LRenderAPICLBK) that the world's driver
// made for the world, sized to the surface's picture; the software
// presenter draws straight into that picture and copies it to the owner
// window at the end of each frame. A camera binds its engine camera to it
// and draws frames through it.
//
// While a camera renders into the surface, the target is also the mirror
// target of the surface's sprite list (ISpriteMirrorTarget): each sprite
// with an image gets an engine sprite in the world's sprite list, drawn
// over the 3D frame in the 2D order.
//
// The world keeps every target it made and tells each one when it goes
// (WorldGone): the engine target is deleted then, and the binding stays
// with its surface, inert, until the surface releases it.
#include "graphics2d/sprite_mirror.h"
#include "graphics2d/surface_render.h"

#include <cstdint>

class CIBaseClassImpl;
class CISurface;
class CIWorld;
class CSurface;
class L3DCamera;
class LAPICLBK;
class LRenderAPICLBK;

class CRenderTarget : public ISurfaceRenderAPI, public ISpriteMirrorTarget {
public:
    // Null when the driver makes no target for the world.
    static CRenderTarget* Make(CIWorld* world, LAPICLBK* driver, int32_t driverId);
    ~CRenderTarget() override;

    // ISurfaceRenderAPI.
    int32_t GetDriver() override { return m_driverId; }
    int GetFixedSize(int32_t* width, int32_t* height) override;
    int32_t Message(int32_t message, int32_t a, int32_t b, int32_t c) override;
    // The engine target's mode set-up for the picture. With a window the
    // closest display mode of the target's device becomes its mode and the
    // depth is the screen's; without one the picture keeps its own depth.
    int32_t DetectColorMasks(int32_t width, int32_t height, int32_t flags, int32_t depth, void* window) override;
    // Sizes the engine target to the picture and presents into it (null
    // detaches it).
    void AttachSurface(CSurface* picture) override;
    // Features are the engine target's render states.
    int HasFeature(int32_t feature) override;
    void EnableFeature(int32_t feature, int on) override;
    void DropCamera() override;
    // Detaches, tells the world (while it lives) and deletes the target.
    void Release() override;

    // ISpriteMirrorTarget (render_target_sprites.cpp).
    ISpriteMirror* MakeSprite(ISpriteMirror* after) override;
    void MoveSprite(ISpriteMirror* sprite, ISpriteMirror* after) override;
    void DropSprite(ISpriteMirror* sprite) override;

    // The window the frames are copied to (null: none).
    void SetWindow(void* window);
    // The engine camera that draws through this target (null: none).
    void BindCamera(L3DCamera* camera);
    L3DCamera* GetBoundCamera() const;
    // Draws one frame of the bound camera, waiting for the vertical blank
    // first when asked; false when there is nothing to draw with (no engine
    // target, camera or picture).
    bool RenderFrame(bool waitVerticalBlank);
    // Background (clear) colour, 0x00RRGGBB as the presenter clears.
    void SetClearColor(uint32_t colour);
    // The grid axes (bits 2, 4, 8).
    void ShowGrid(uint32_t axes, bool show);
    LRenderAPICLBK* GetEngineTarget() const { return m_target; }

    // The world goes: the engine target and the engine sprites go with it.
    void WorldGone();

private:
    CRenderTarget(CIWorld* world, LAPICLBK* driver, LRenderAPICLBK* target, int32_t driverId)
        : m_world(world), m_driver(driver), m_target(target), m_driverId(driverId) {}
    struct Mirror;
    void ForgetEngineSprite(Mirror* mirror);
    // The world goes: the engine sprites go, the mirrors stay (inert) until
    // the sprite list drops them.
    void ForgetEngineSprites();
    void FreeMirrors();

    CIWorld* m_world;
    LAPICLBK* m_driver;
    LRenderAPICLBK* m_target;
    int32_t m_driverId;
    CSurface* m_picture = nullptr;
    Mirror* m_firstMirror = nullptr;
};

// The surface an object names as a render target: a Window's surface, a
// Surface itself; null for anything else.
CISurface* SurfaceOfRenderTarget(CIBaseClassImpl* object);
