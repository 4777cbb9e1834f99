#pragma once
// The software renderer's 32-bit frame of a fixture scene, the reference the
// other back ends are held against: pixels 0x00RRGGBB, rows top down, drawn
// with the modulate lighting mode the hardware back ends use.
#include "software_fixture.h"
#include "software_scene.h"

#include "render/driver.h"

#include <algorithm>
#include <memory>
#include <vector>

// A scene's hook after Build: extra objects or camera settings.
using SceneAdjust = void (*)(SoftwareScene& scene);

// How a scene is built, set before Build (see SoftwareScene's flags).
struct SceneForm {
    bool bentQuads = false;
    bool keyedTexelsAsFifteenBits = false;
    bool spriteWithoutOutline = false;
    void ApplyTo(SoftwareScene& scene) const {
        scene.bentQuads = bentQuads;
        scene.keyedTexelsAsFifteenBits = keyedTexelsAsFifteenBits;
        scene.spriteWithoutOutline = spriteWithoutOutline;
    }
};

inline std::vector<uint32_t> SoftwareReferenceFrame(int w, int h, SceneShading shading, SceneAdjust adjust,
                                                    SceneForm form = {}) {
    LAPI_Surface_Win32 driver;
    SoftwareScene scene;
    form.ApplyTo(scene);
    std::unique_ptr<MemoryPresenter> target(new MemoryPresenter(nullptr, &driver));
    scene.Open(target.get());
    target->world = scene.world.get();
    target->Setup(w, h, 32, 0);
    target->states = LRenderAPICLBK::kStateModulate;
    target->flags = LRenderAPICLBK::kDepthBuffer;
    scene.world->SetColourDepth(32);
    target->SetCamera(scene.MakeCamera());
    scene.Build(shading);
    if (adjust) adjust(scene);
    // The first frame lights the scene; the second is the one compared.
    target->RenderFrame();
    std::fill(target->pixels.begin(), target->pixels.end(), 0);
    target->RenderFrame();
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * size_t(w) + size_t(x)] = target->Pixel(x, y) & 0xFFFFFF;
    target->DetachCamera();
    scene.Close();
    return out;
}
