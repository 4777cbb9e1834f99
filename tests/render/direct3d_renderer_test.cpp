// The Direct3D renderer over the recording stand-in: every Init code with
// the call that leads to it, the RGB fallback, the depth format it takes,
// the render-state rules, the statistics text, SetMode keeping what it is
// told to keep, lost surfaces, the clipper's lifetime and the texture
// formats it lists.
#include "direct3d_fake_system.h"
#include "windowed_mode.h"
#include "render/direct3d/device_states.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Creates the renderer through the driver and, unless withWindow is false, attaches g_window;
// without a window SetMode fails with 18.
LRenderAPI_Direct3D* Make(FakeDirect3DDriver& driver, bool withWindow = true) {
    auto* r = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(nullptr));
    if (r && withWindow) r->window = &g_window;
    return r;
}

// Each case builds a new fake and driver so only the named step fails; the empty name matches no
// call and expects 0.
TEST(Direct3DRenderer, InitCodesFollowTheFailingStep) {
    struct Case {
        const char* failing;
        int32_t code;
    } cases[] = {
        {"setCooperativeLevel", 19}, {"createSurface", 19},      {"createClipper", 19},
        {"findDevice", 20},          {"createZBuffer", 22},      {"addAttachedSurface", 22},
        {"createRGBDevice", 23},     {"createLightMaterial", 23}, {"createViewport", 24},
        {"", 0},
    };
    for (const Case& c : cases) {
        FakeDirect3D fake;
        FakeDirect3DDriver driver(fake);
        LRenderAPI_Direct3D* r = Make(driver);
        fake.failing = {c.failing};
        // The RGB device is tried only after the record's own device fails, so createDevice must
        // fail too for createRGBDevice to be reached.
        if (std::string(c.failing) == "createRGBDevice") fake.failing.insert("createDevice");
        EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), c.code) << c.failing;
    }
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver, false);
    // From here one renderer is reused, each SetMode changing one input of the last attempt.
    EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 18);
    r->window = &g_window;
    fake.depthFormats.clear();  // no depth format: no device description
    EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 20);
    fake.displayBits = 8;  // palettised display
    fake.depthFormats = {{32, kPixelZBuffer, 0, 16, 0, 0xFFFF, 0, 0}};
    // An 8-bit display with a 16-bit depth format on offer ends with 23.
    EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 23);
    fake.displayBits = 16;
    // With no driver record on the current device SetMode gives 21; putting the record back lets
    // it succeed.
    driver.currentDevice->currentDriver = nullptr;
    EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 21);
    driver.currentDevice->currentDriver = driver.record;
    EXPECT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 0);
    r->flags = LRenderAPICLBK::kExternalSurface;
    // kExternalSurface in flags makes even a windowed request return 32.
    EXPECT_EQ(r->SetMode(kWindowed, 64, 48, 16), 32);
    r->flags = kWindowed;
}

TEST(Direct3DRenderer, RecordThatCannotMakeADeviceFallsBackToRGBOnTheSameBackBuffer) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    fake.failing = {"createDevice"};
    ASSERT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 0);
    // Two CreateDevice calls: first with the record's handle, then null for RGB. device3D matches
    // fake.device, which holds the last device made.
    ASSERT_EQ(fake.deviceIds.size(), 2u);
    EXPECT_EQ(fake.deviceIds[0], driver.record->handle);
    EXPECT_EQ(fake.deviceIds[1], nullptr);
    EXPECT_EQ(r->device3D, fake.device);
}

TEST(Direct3DRenderer, DepthBufferTakesA16BitFormatWhenOffered) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 0);
    EXPECT_EQ(r->zBufferFormat.bits, 16u);
    // The default list offers 24 and then 16 bits, so the visitor stops on the second entry.
    EXPECT_EQ(fake.depthFormatsVisited, 2);  // the search ends at the 16-bit one
    // Hardware flags of 1 put the depth buffer in video memory.
    EXPECT_EQ(r->zBufferMemory, uint32_t(d3d::kCapsVideoMemory));
    const LD3DSurfaceRequest& z = fake.surfaces.back();
    EXPECT_EQ(z.caps, uint32_t(d3d::kCapsVideoMemory | d3d::kCapsZBuffer));
    EXPECT_EQ(z.width, 64);
    // Without 16 bits the last plain depth format stands; a stencil format
    // (flags beyond the depth flag) is passed over; a software device puts
    // it in system memory.
    fake.depthFormats = {{32, kPixelZBuffer, 0, 24, 0, 0xFFFFFF, 0, 0}, {32, kPixelZBuffer, 0, 32, 0, ~0u, 0, 0},
                         {32, kPixelZBuffer | 0x4000, 0, 32, 8, 0xFFFFFF, 0, 0}};
    // Clearing the hardware flags makes the renderer treat the device as software.
    fake.hardware.flags = 0;
    ASSERT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 0);
    EXPECT_EQ(r->zBufferFormat.bits, 32u);
    EXPECT_EQ(r->zBufferFormat.flags, uint32_t(kPixelZBuffer));
    EXPECT_EQ(r->zBufferMemory, uint32_t(d3d::kCapsSystemMemory));
}

TEST(Direct3DRenderer, RenderStateRules) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowedDepth, 64, 48, 16), 0);

    // Depth buffering is never a recorded bit, yet enabling it sets ZENABLE.
    EXPECT_EQ(r->QueryCapability(0x100), 0);
    // The map is zeroed by hand so the check sees what EnableState wrote, not what SetMode left
    // behind.
    fake.renderStates[d3d::kZEnable] = 0;
    r->EnableState(0x100);
    EXPECT_EQ(fake.renderStates[d3d::kZEnable], 1u);
    EXPECT_EQ(r->states & 0x100, 0u);

    // Disabling it never turns the test off: z again, or w where it can.
    fake.renderStates[d3d::kZEnable] = 0;
    r->DisableState(0x100);
    EXPECT_EQ(fake.renderStates[d3d::kZEnable], 1u);
    // With wBufferSupported set, DisableState picks w buffering with a greater-or-equal compare.
    r->wBufferSupported = 1;
    r->DisableState(0x100);
    EXPECT_EQ(fake.renderStates[d3d::kZEnable], uint32_t(d3d::kZUseW));
    EXPECT_EQ(fake.renderStates[d3d::kZFunc], uint32_t(d3d::kCmpGreaterEqual));

    // One filter at a time.
    r->states |= 0x400 | 0x4000 | 0x8000;
    r->EnableState(0x2000);
    EXPECT_EQ(r->states & (0x400 | 0x4000 | 0x8000), 0u);
    EXPECT_NE(r->states & 0x2000, 0u);
    EXPECT_EQ(fake.stageStates[d3d::kMinFilter], uint32_t(d3d::kFilterLinear));
    EXPECT_EQ(fake.stageStates[d3d::kMipFilter], uint32_t(d3d::kMipNone));
    // Enabling 0x400 clears 0x2000 in turn and sets anisotropy to 8.
    r->EnableState(0x400);
    EXPECT_EQ(r->states & 0x2000, 0u);
    EXPECT_EQ(fake.stageStates[d3d::kMaxAnisotropy], 8u);

    // Signed addition: kept when the device validates it, modulation otherwise.
    r->EnableState(0x10);
    EXPECT_EQ(r->stageColorOp, uint32_t(d3d::kTexOpAddSigned));
    EXPECT_EQ(r->states & 8, 0u);
    fake.validateResult = kD3DUnsupportedColorOperation;
    EXPECT_EQ(r->QueryCapability(0x10), 0);
    // The bit is cleared so the second enable starts from it unset.
    r->states &= ~0x10u;
    r->EnableState(0x10);
    // Once validation reports the op unsupported, the enable falls back to modulate and leaves
    // 0x10 unset.
    EXPECT_EQ(r->stageColorOp, uint32_t(d3d::kTexOpModulate));
    EXPECT_EQ(r->states & 0x10, 0u);
}

TEST(Direct3DRenderer, StatisticsTextShowsSixNumbersWithFlag8) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    r->RenderFrame();
    EXPECT_TRUE(fake.texts.empty());
    // With kStatistics one string of six integers is drawn, the first three joined by '*'.
    ASSERT_EQ(r->SetMode(kWindowed | int32_t(LRenderAPICLBK::kStatistics), 64, 48, 16), 0);
    r->RenderFrame();
    ASSERT_EQ(fake.texts.size(), 1u);
    int n[6];
    EXPECT_EQ(std::sscanf(fake.texts[0].c_str(), "%d*%d*%d %d %d %d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]), 6)
        << fake.texts[0];
    // Each windowed frame presents with one blit, so two frames give 2.
    EXPECT_EQ(fake.blits, 2);
}

TEST(Direct3DRenderer, SetModeKeepsFlagsAndDepth) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowed | 0x80, 64, 48, 24), 0);
    // kKeep for flags and depth keeps 0x80 and 24 while the width changes to 80.
    ASSERT_EQ(r->SetMode(LRenderAPICLBK::kKeep, 80, 60, LRenderAPICLBK::kKeep), 0);
    EXPECT_EQ(r->flags, uint32_t(kWindowed | 0x80));
    EXPECT_EQ(r->depth, 24);
    EXPECT_EQ(r->width, 80);
    // Given flags with 0x20 gain the depth buffer; kept flags gain nothing.
    ASSERT_EQ(r->SetMode(kWindowed | 0x20, 80, 60, 24), 0);
    // Passing 0x20 adds 0x10 by itself.
    EXPECT_EQ(r->flags, uint32_t(kWindowed | 0x20 | 0x10));
}

TEST(Direct3DRenderer, FullScreen15BitRequestComesUpAs16) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    // A 15-bit full-screen request with fixed depth comes up as 16, and its frame flips instead of
    // blitting.
    ASSERT_EQ(r->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth), 640, 480, 15), 0);
    EXPECT_EQ(r->depth, 16);
    r->RenderFrame();
    EXPECT_EQ(fake.flips, 1);
    // Back to windowed restores the display mode.
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    // Going back to windowed restores the display mode once.
    EXPECT_EQ(fake.restores, 1);
}

TEST(Direct3DRenderer, LostSurfacesSkipFramesUntilTheNextSetMode) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    // A lost surface at BeginScene skips the frame: no blit, and skippedFrames counts it.
    fake.beginSceneResult = kD3DSurfaceLost;
    r->RenderFrame();
    r->RenderFrame();
    EXPECT_EQ(fake.blits, 0);
    EXPECT_EQ(r->skippedFrames, 2);
    fake.beginSceneResult = 0;
    fake.blitResult = kD3DSurfaceLost;  // a failed present is ignored
    r->RenderFrame();
    EXPECT_EQ(fake.blits, 1);
    fake.blitResult = 0;
    // SetMode with kKeep lets frames present again.
    ASSERT_EQ(r->SetMode(LRenderAPICLBK::kKeep, 64, 48, LRenderAPICLBK::kKeep), 0);
    r->RenderFrame();
    EXPECT_EQ(fake.blits, 2);
}

TEST(Direct3DRenderer, ClipperIsReplacedAndReleased) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    // The second SetMode must release this clipper and make a new one that stays in live.
    void* first = r->clipper;
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    EXPECT_EQ(fake.live.count(first), 0u);
    EXPECT_EQ(fake.live.count(r->clipper), 1u);
    driver.DeleteRenderAPI(r);
    // Nothing is left, the primary surface included.
    EXPECT_TRUE(fake.live.empty());
    // Deleting the only renderer drops the shared count to 0 and clears the shared object.
    EXPECT_EQ(driver.sharedCount, 0);
    EXPECT_EQ(driver.sharedObject, nullptr);
}

TEST(Direct3DRenderer, TwoWindowedRenderersShareThePrimaryEachWithItsClipper) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* a = Make(driver);
    LRenderAPI_Direct3D* b = Make(driver);
    ASSERT_EQ(a->SetMode(kWindowed, 64, 48, 16), 0);
    ASSERT_EQ(b->SetMode(kWindowed, 64, 48, 16), 0);
    // Each windowed renderer holds one share of the primary, so two give a count of 2 while their
    // clippers differ.
    EXPECT_EQ(driver.sharedCount, 2);
    EXPECT_NE(a->clipper, b->clipper);
    driver.DeleteRenderAPI(a);
    EXPECT_EQ(driver.sharedCount, 1);
    // After a is deleted, b still presents on the shared primary.
    b->RenderFrame();
    EXPECT_EQ(fake.blits, 1);
}

TEST(Direct3DRenderer, TextureFormatListInCandidateOrder) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver(fake);
    LRenderAPI_Direct3D* r = Make(driver);
    ASSERT_EQ(r->SetMode(kWindowed, 64, 48, 16), 0);
    // Kind and bit count of each format the renderer now lists, in its order.
    auto kinds = [&] {
        std::vector<std::pair<int, int>> v;
        for (int32_t i = 0; i < r->textureFormatCount; ++i)
            v.emplace_back(r->textureFormats[i]->kind, int(r->textureFormats[i]->bits));
        return v;
    };
    r->SetTextureDepth(16);
    // For 16 bits: kind 0 at 16, kind 4 at 16, then kind 2 at 15.
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int>>{{0, 16}, {4, 16}, {2, 15}}));
    r->SetTextureDepth(24);  // no 24-bit format offered: 32 is next
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int>>{{0, 32}, {4, 32}, {2, 16 - 1}}));
    r->SetTextureDepth(8);
    // A request of 8 also lands on the 32-bit formats, and ChooseTextureFormat(8) gives 32.
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int>>{{0, 32}, {4, 32}, {2, 15}}));
    EXPECT_EQ(r->ChooseTextureFormat(8), 32);
    // No opaque format at all: an empty list.
    fake.textureFormats.erase(fake.textureFormats.begin());
    // After the first erase the 32-bit opaque format is at index 2, so both opaque formats are
    // gone and only the three alpha formats remain.
    fake.textureFormats.erase(fake.textureFormats.begin() + 2);
    r->SetTextureDepth(16);
    EXPECT_EQ(r->textureFormatCount, 0);
    LD3DTextureFormat f;
    // With the list empty even an alpha request finds nothing and returns 0.
    EXPECT_EQ(r->FindTextureFormat(kFormatAlpha, &f, 16), 0);
}

}  // namespace
