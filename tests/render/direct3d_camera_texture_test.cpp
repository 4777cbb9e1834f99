// Render to texture over the recording stand-in: the texture surface and
// the external-surface target a camera texture gets, the texture camera's
// frame inside the main frame (through the main device, ended by a blit of
// the main back buffer into the texture), re-binding after a device change,
// and the two orders in which the texture and its target can go.
#include "direct3d_fake_system.h"

#include "engine3d/camera.h"
#include "engine3d/material.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/direct3d/texture_pixels.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int32_t kFlags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth |
                                   LRenderAPICLBK::kDepthBuffer | LRenderAPICLBK::kClearEachFrame);
int g_window;

class CameraTexture : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset(new L3DWorld());
        main = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(world.get()));
        main->window = &g_window;
        ASSERT_EQ(main->SetMode(kFlags, 64, 48, 16), 0);
        world->SetRenderTarget(main);
        main->SetCamera(world->CreateCamera(nullptr));
        textureCamera = world->CreateCamera(nullptr);
        screen = world->GetMaterialList().CreateMaterial("screen", nullptr, 0x808080, 0, nullptr);
    }
    // The world goes before the driver's targets: the main one forgets it.
    void TearDown() override {
        world.reset();
        main->world = nullptr;
    }
    // The screen material shows the texture camera's picture (asked for
    // wider than the main target).
    LTexture_Direct3D* Bind() {
        screen->SetCameraTexture(0, textureCamera, 128, 32);
        return dynamic_cast<LTexture_Direct3D*>(screen->GetTexture(0));
    }
    // The frame events that show the scenes, clears and blits.
    std::vector<std::string> Frames() const {
        std::vector<std::string> v;
        for (const std::string& e : fake.events)
            if (e == "begin" || e == "end" || e == "blit" || e.compare(0, 5, "clear") == 0) v.push_back(e);
        return v;
    }

    FakeDirect3D fake;
    FakeDirect3DDriver driver{fake};
    std::unique_ptr<L3DWorld> world;
    LRenderAPI_Direct3D* main = nullptr;
    L3DCamera* textureCamera = nullptr;
    LMaterial* screen = nullptr;
};

TEST_F(CameraTexture, BindingMakesATextureSurfaceAndAnExternalTargetForTheCamera) {
    const size_t liveBefore = fake.live.size();
    LTexture_Direct3D* t = Bind();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCamera(), textureCamera);
    // The size is limited to the main target's; the depth is the opaque
    // format's (16 bits on this 16-bit device).
    EXPECT_EQ(t->GetWidth(), 64);
    EXPECT_EQ(t->GetHeight(), 32);
    EXPECT_EQ(t->GetBitsPerPixel(), 16);
    EXPECT_EQ(t->GetPitch(), 128);
    const LD3DSurfaceRequest& r = fake.surfaces.back();
    EXPECT_EQ(r.flags, 0x1007u);
    EXPECT_EQ(r.caps, 0x10005000u);
    EXPECT_EQ(r.caps2, 0u);
    EXPECT_EQ(r.width, 64);
    EXPECT_EQ(r.height, 32);
    EXPECT_EQ(r.pixelFormat.redMask, 0xF800u);
    ASSERT_NE(t->surface, nullptr);
    ASSERT_NE(t->d3dTexture, nullptr);
    // The surface and its texture interface stay; the DirectDraw object's
    // extra reference went at once.
    EXPECT_EQ(fake.live.size(), liveBefore + 2);

    LRenderAPI_Direct3D* target = t->renderTarget;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->flags, 0xD0u);
    EXPECT_EQ(target->window, static_cast<void*>(t));
    EXPECT_EQ(target->width, 64);
    EXPECT_EQ(target->height, 32);
    EXPECT_EQ(textureCamera->GetRenderTarget(), static_cast<LRenderTargetLink*>(target));
    EXPECT_EQ(target->device3D, nullptr);
    // The external target never takes the device's place.
    EXPECT_EQ(ActiveDirect3D(), main);
    EXPECT_EQ(target->SetMode(kFlags, 64, 48, 16), 32);

    // A device change releases the surfaces; the next use makes them again
    // (square-only now) for the same target.
    fake.hardware.textureCaps = kTextureCapsSquareOnly;
    ASSERT_EQ(main->SetMode(kFlags, 64, 48, 16), 0);
    EXPECT_EQ(t->d3dTexture, nullptr);
    ASSERT_EQ(main->BindTexture(0, t), 0);
    EXPECT_NE(t->d3dTexture, nullptr);
    EXPECT_EQ(fake.surfaces.back().width, 64);
    EXPECT_EQ(fake.surfaces.back().height, 64);
    EXPECT_EQ(t->GetHeight(), 32);
    EXPECT_EQ(t->renderTarget, target);

    // A smaller main target: the picture and its target shrink together.
    ASSERT_EQ(main->SetMode(kFlags, 32, 24, 16), 0);
    ASSERT_EQ(main->BindTexture(0, t), 0);
    EXPECT_EQ(t->GetWidth(), 32);
    EXPECT_EQ(t->GetHeight(), 24);
    EXPECT_EQ(t->renderTarget, target);
    EXPECT_EQ(target->width, 32);
    EXPECT_EQ(target->height, 24);
}

TEST_F(CameraTexture, SizeWithoutPixelsMakesNothing) {
    LTexture_Direct3D* t = static_cast<LTexture_Direct3D*>(world->CreateTexture("t", nullptr));
    ASSERT_NE(t, nullptr);
    const size_t surfaces = fake.surfaces.size();
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 16}, {16, -4}}) {
        EXPECT_EQ(t->BindCamera(textureCamera, size.first, size.second, 16), 2);
        EXPECT_EQ(t->surface, nullptr);
        EXPECT_EQ(t->renderTarget, nullptr);
    }
    EXPECT_EQ(fake.surfaces.size(), surfaces);
    EXPECT_EQ(driver.GetCount(), 1);
    world->DeleteTexture(t);
}

TEST_F(CameraTexture, CameraFrameRunsInsideTheMainFrameAndBlitsIntoTheTexture) {
    LTexture_Direct3D* t = Bind();
    ASSERT_NE(t, nullptr);
    world->GetMirrorMaterials().InsertAfter(screen, nullptr);
    fake.events.clear();
    main->RenderFrame();
    // Main: clear, scene. Camera: clear its corner through the main
    // viewport, end the main scene, its own scene, blit, reopen. Main:
    // restart (clear), end, present.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"clear 64 48", "begin", "clear 64 32", "end", "begin", "end", "blit",
                                                  "begin", "clear 64 48", "end", "blit"}));
    ASSERT_EQ(fake.blitLog.size(), 2u);
    const FakeDirect3D::Blit& into = fake.blitLog[0];
    EXPECT_EQ(into.destination, t->surface);
    EXPECT_EQ(into.source, main->backBuffer);
    EXPECT_EQ(into.destinationRect, (std::vector<int32_t>{0, 0, 64, 32}));
    EXPECT_EQ(into.sourceRect, (std::vector<int32_t>{0, 0, 64, 32}));
    EXPECT_EQ(fake.blitLog[1].source, main->backBuffer);

    // Without a device to draw through, the camera's frame does nothing.
    fake.events.clear();
    MakeActiveDirect3D(nullptr);
    t->renderTarget->RenderFrame();
    EXPECT_TRUE(Frames().empty());
    MakeActiveDirect3D(main);
    world->GetMirrorMaterials().Clear();
}

TEST_F(CameraTexture, TextureAndTargetMayGoInEitherOrder) {
    // The texture goes first: its target goes with it and lets the camera go.
    LTexture_Direct3D* t = Bind();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->renderTarget, nullptr);
    screen->SetCameraTexture(0, nullptr);
    EXPECT_EQ(textureCamera->GetRenderTarget(), nullptr);
    EXPECT_EQ(driver.FindNode(main) != nullptr, true);
    EXPECT_EQ(driver.GetCount(), 1);

    // The driver deletes the target first: the texture forgets it, and
    // deleting the texture later deletes nothing twice.
    t = Bind();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(driver.GetCount(), 2);
    driver.DeleteRenderAPI(t->renderTarget);
    EXPECT_EQ(t->renderTarget, nullptr);
    screen->SetCameraTexture(0, nullptr);
    EXPECT_EQ(driver.GetCount(), 1);
}

// Before the main target has a device there is no format: the camera is
// kept, and the first upload binds it.
TEST(CameraTextureWithoutDevice, FirstUploadBinds) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    std::unique_ptr<L3DWorld> world(new L3DWorld());
    auto* main = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(world.get()));
    world->SetRenderTarget(main);
    MakeActiveDirect3D(nullptr);
    L3DCamera* camera = world->CreateCamera(nullptr);
    LMaterial* screen = world->GetMaterialList().CreateMaterial("screen", nullptr, 0, 0, nullptr);
    screen->SetCameraTexture(0, camera, 32, 16);
    auto* t = dynamic_cast<LTexture_Direct3D*>(screen->GetTexture(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCamera(), camera);
    EXPECT_EQ(t->renderTarget, nullptr);
    main->window = &g_window;
    ASSERT_EQ(main->SetMode(kFlags, 64, 48, 16), 0);
    EXPECT_EQ(t->Upload(), 1);
    EXPECT_NE(t->d3dTexture, nullptr);
    ASSERT_NE(t->renderTarget, nullptr);
    EXPECT_EQ(t->renderTarget->width, 32);
    EXPECT_EQ(camera->GetRenderTarget(), static_cast<LRenderTargetLink*>(t->renderTarget));
    world.reset();
    main->world = nullptr;
}

}  // namespace
