#pragma once
// The world's render target as a surface sees it (ISurfaceRenderAPI): the
// surface hands its picture to the software presenter, switches display
// modes and sizes through it, and releases the binding when it lets go. The
// render target itself stays the world's: releasing the binding only
// detaches the surface's picture and camera.
#include "graphics2d/surface_render.h"

#include <cstdint>

class CIWorld;
class LRenderAPICLBK;

class CWorldRenderBinding : public ISurfaceRenderAPI {
public:
    CWorldRenderBinding(CIWorld* world, LRenderAPICLBK* target, int32_t driver)
        : m_world(world), m_target(target), m_driver(driver) {}

    int32_t GetDriver() override { return m_driver; }
    int GetFixedSize(int32_t* width, int32_t* height) override;
    int32_t Message(int32_t message, int32_t a, int32_t b, int32_t c) override;
    void AttachSurface(CSurface* surface) override;
    void DropCamera() override;
    // Detaches, tells the world (while it lives) and deletes the binding.
    void Release() override;
    // The world goes first: the binding stays with the surface, inert.
    void WorldGone() {
        m_world = nullptr;
        m_target = nullptr;
    }

private:
    CIWorld* m_world;
    LRenderAPICLBK* m_target;
    int32_t m_driver;
};
