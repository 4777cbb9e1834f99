#pragma once
// The OpenGL driver drawing a fixture scene into a window (a memory window
// natively, a real one under Windows), windowed with a depth buffer at 32
// bits; Close lets the world's context and the textures' names go before
// the scene. Shared by the frame comparisons natively and under Wine.
#include "software_reference.h"

#include "render/driver.h"
#include "render/opengl/opengl_renderer.h"

#include <gtest/gtest.h>

struct OpenGLSceneSetup {
    LAPI_OpenGL driver;
    SoftwareScene scene;
    LRenderAPI_OpenGL* target = nullptr;
    // False when the driver or the mode could not be had. Point filtering
    // (with modulated lighting) shows the texels the software renderer shows.
    bool Open(void* window, int32_t width, int32_t height, SceneShading shading, SceneAdjust adjust,
              bool pointFiltering, SceneForm form = {}) {
        driver.EnsureEnumerated();
        EXPECT_EQ(driver.loaded, 1) << "the OpenGL libraries";
        if (driver.loaded != 1) return false;
        scene.Open(nullptr);
        form.ApplyTo(scene);
        target = static_cast<LRenderAPI_OpenGL*>(driver.CreateRenderAPI(scene.world.get()));
        scene.world->SetRenderTarget(target);
        target->window = window;
        const int32_t flags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth |
                                      LRenderAPICLBK::kDepthBuffer | LRenderAPICLBK::kClearEachFrame);
        if (target->SetMode(flags, width, height, 32) != 0) return false;
        if (pointFiltering) {
            target->EnableState(0x8000);
            target->states |= LRenderAPICLBK::kStateModulate;
        }
        scene.world->SetColourDepth(32);
        target->SetCamera(scene.MakeCamera());
        scene.Build(shading);
        if (adjust) adjust(scene);
        return true;
    }
    void Close() {
        for (auto& t : scene.textures) t->ReleaseDevice();
        if (target) target->DetachCamera();
        driver.DetachAll();
        scene.Close();
    }
};
