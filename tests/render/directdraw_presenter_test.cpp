// The DirectDraw presenter over recording stand-ins for DirectDraw: its
// error codes, where a windowed frame is blitted, when the back buffer is
// cleared, the statistics text, the full-screen flip, the gamma ramp it
// starts with, and that no surface or clipper outlives its set-up.
#include "render/directdraw/directdraw_presenter.h"
#include "render/driver.h"
#include "windowed_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// The entries in the system table are capture-less lambdas, which convert to plain function
// pointers; they reach the one live instance through the static current, so only one instance may
// exist at a time.
struct FakeDirectDraw {
    static FakeDirectDraw* current;
    int dd = 0;
    std::set<void*> live;
    std::vector<uint32_t> levels;
    std::vector<std::array<int32_t, 4>> blits;
    std::vector<uint32_t> fills;
    std::vector<std::string> texts;
    std::vector<std::array<uint16_t, 3>> gammaMiddles;  // entry 128 of each ramp set
    int flips = 0, clippers = 0, displayModes = 0;
    // These flags make the level call, or the creation of the offscreen surface, report failure.
    bool refuseLevel = false, refuseOffscreen = false;
    // These masks are handed back by the mask and pitch query; the default is 5-6-5.
    uint32_t masks[3] = {0xF800, 0x7E0, 0x1F};
    // This is the client origin that the presenter reads, so windowed blits land here.
    int32_t originX = 100, originY = 50;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64 * 48 * 4);
    // Members are initialised before the constructor body runs, so saved holds the table as it was
    // before the body replaces it; the destructor puts it back.
    LDirectDrawSystem saved = LRenderAPI_DirectX::system;

    FakeDirectDraw() {
        current = this;
        // The entries are assigned by position, so their order must follow the fields of
        // LDirectDrawSystem.
        LRenderAPI_DirectX::system = {
            [](void*, void*, uint32_t level) {
                current->levels.push_back(level);
                return current->refuseLevel ? 0 : 1;
            },
            [](void*, int32_t, int32_t, int32_t) { return ++current->displayModes, 1; },
            [](void*, int32_t) { return current->Make(); },
            [](void*, void*, void*) { return ++current->clippers, current->Make(); },
            [](void*, int32_t, int32_t) { return current->refuseOffscreen ? nullptr : current->Make(); },
            [](void*) { return current->Make(); },
            [](void*, uint32_t* m, int32_t* pitch) {
                // The fixed pitch of 128 (64 pixels * 2 bytes) is what the windowed test sees as
                // rowBytes.
                for (int i = 0; i < 3; ++i) m[i] = current->masks[i];
                *pitch = 128;
                return 1;
            },
            [](void*) { return current->Make(); },
            [](void* object) { current->live.erase(object); },
            [](void*, uint32_t colour) { current->fills.push_back(colour); },
            [](void*) { return static_cast<void*>(current->pixels.data()); },
            [](void*) {},
            [](void*, const char* text, int32_t length) { current->texts.emplace_back(text, size_t(length)); },
            [](void*, int32_t* x, int32_t* y) { *x = current->originX, *y = current->originY; },
            [](void*, const int32_t* d, void*, const int32_t*) { current->blits.push_back({d[0], d[1], d[2], d[3]}); },
            [](void*) { ++current->flips; },
            [](void*, const uint16_t* ramps) { current->gammaMiddles.push_back({ramps[128], ramps[384], ramps[640]}); },
        };
    }
    ~FakeDirectDraw() {
        LRenderAPI_DirectX::system = saved;
        current = nullptr;
    }
    // Every object is a separate heap byte, so each address is distinct; it stays in live until
    // the release entry erases it.
    void* Make() {
        void* object = new char;
        owned.emplace_back(static_cast<char*>(object));
        live.insert(object);
        return object;
    }
    std::vector<std::unique_ptr<char>> owned;
};
FakeDirectDraw* FakeDirectDraw::current = nullptr;

// A "DirectDraw 3" driver whose DirectDraw object is the stand-in's; its
// catalogue is the "Default" record alone (no system modes).
struct Driver : LAPI_DirectX {
    // The default initialiser runs before the constructor body, so system keeps the driver's own
    // directDraw2 value, which the destructor restores.
    void* system = directDraw2;
    explicit Driver(void* fake) {
        directDraw2 = nullptr;
        EnsureEnumerated();
        directDraw2 = fake;
    }
    ~Driver() override {
        DeleteAllRenderTargets();
        directDraw2 = system;
    }
};

TEST(DirectDrawPresenter, ErrorCodes) {
    FakeDirectDraw fake;
    Driver driver(&fake.dd);
    auto* target = static_cast<LRenderAPI_DirectX*>(driver.CreateRenderAPI(nullptr));
    ASSERT_NE(target, nullptr);
    // Before a window is attached, SetMode returns 18.
    EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 18);  // no window
    target->window = &g_window;
    fake.refuseLevel = true;
    // A refused level and a refused offscreen surface both return 19.
    EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 19);
    fake.refuseLevel = false;
    fake.refuseOffscreen = true;
    EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 19);
    fake.refuseOffscreen = false;
    EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 0);
    // Full screen without a mode of the depth fails without reading a record.
    EXPECT_EQ(target->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth), 64, 48, 24), 19);
    EXPECT_EQ(fake.displayModes, 0);
    target->flags = LRenderAPICLBK::kExternalSurface;
    // With the external-surface flag set, SetMode returns 32.
    EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 32);
    target->flags = 0;
}

TEST(DirectDrawPresenter, WindowedFramesBlitAtTheClientOriginAndClearOnlyWithFlag0x80) {
    FakeDirectDraw fake;
    Driver driver(&fake.dd);
    auto* target = static_cast<LRenderAPI_DirectX*>(driver.CreateRenderAPI(nullptr));
    target->window = &g_window;
    fake.masks[0] = 0x7C00, fake.masks[1] = 0x3E0;
    ASSERT_EQ(target->SetMode(kWindowed, 64, 48, 16), 0);
    EXPECT_EQ(target->depth, 15);  // a 16-bit mode of 5-5-5 masks
    EXPECT_EQ(target->rowBytes, 128);
    EXPECT_EQ(fake.levels.back(), 8u);  // DDSCL_NORMAL
    // Init starts from the identity ramp (gamma 0).
    ASSERT_EQ(fake.gammaMiddles.size(), 1u);
    // The identity ramp maps entry i to i / 255 of 65535, so entry 128 is about 32896.
    EXPECT_EQ(fake.gammaMiddles[0][0], uint16_t(128 * (1.0 / 255.0) * 65535.0));

    target->RenderFrame();
    fake.originX = 300, fake.originY = 20;  // the window moved
    target->RenderFrame();
    ASSERT_EQ(fake.blits.size(), 2u);
    // The destination is the origin plus the 64 x 48 size: (100, 50) to (164, 98).
    EXPECT_EQ(fake.blits[0], (std::array<int32_t, 4>{100, 50, 164, 98}));
    EXPECT_EQ(fake.blits[1], (std::array<int32_t, 4>{300, 20, 364, 68}));
    // Without the clear and statistics flags there is no fill and no text, and a windowed frame
    // never flips.
    EXPECT_TRUE(fake.fills.empty());
    EXPECT_TRUE(fake.texts.empty());
    EXPECT_EQ(fake.flips, 0);

    target->flags |= LRenderAPICLBK::kClearEachFrame | LRenderAPICLBK::kStatistics;
    target->clearColor = 0x1234;
    target->RenderFrame();
    EXPECT_EQ(fake.fills, (std::vector<uint32_t>{0x1234}));
    ASSERT_EQ(fake.texts.size(), 1u);
    // The statistics text starts with width*height*depth, and the depth is the reported 15, not
    // the requested 16.
    EXPECT_EQ(fake.texts[0].rfind("64*48*15 ", 0), 0u) << fake.texts[0];
}

TEST(DirectDrawPresenter, FullScreenFlipsAtTheClosestMode) {
    FakeDirectDraw fake;
    Driver driver(&fake.dd);
    LDriverRecord* record = driver.currentDevice ? driver.currentDevice->currentDriver : nullptr;
    ASSERT_NE(record, nullptr);
    // The only full-screen mode is 80 x 60, so a request for 64 x 48 takes it.
    driver.AddMode(record, {80, 60}, 16, nullptr);
    auto* target = static_cast<LRenderAPI_DirectX*>(driver.CreateRenderAPI(nullptr));
    target->window = &g_window;
    ASSERT_EQ(target->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth), 64, 48, 16), 0);
    EXPECT_EQ(target->width, 80);
    EXPECT_EQ(target->height, 60);
    EXPECT_EQ(fake.displayModes, 1);
    EXPECT_EQ(fake.levels.back(), 0x813u);
    // A full-screen set-up makes no clipper, and its frame flips instead of blitting.
    EXPECT_EQ(fake.clippers, 0);
    target->RenderFrame();
    EXPECT_EQ(fake.flips, 1);
    EXPECT_TRUE(fake.blits.empty());
}

TEST(DirectDrawPresenter, NoSurfaceOrClipperOutlivesItsSetUp) {
    FakeDirectDraw fake;
    {
        Driver driver(&fake.dd);
        auto* target = static_cast<LRenderAPI_DirectX*>(driver.CreateRenderAPI(nullptr));
        target->window = &g_window;
        ASSERT_EQ(target->SetMode(kWindowed, 64, 48, 16), 0);
        // The four objects are the primary, the clipper, the back buffer and the gamma object.
        const size_t made = fake.live.size();  // primary, clipper, back buffer, gamma
        EXPECT_EQ(made, 4u);
        // A second SetMode releases the first set's objects, so the live count stays at 4 while
        // the clipper count reaches 2.
        ASSERT_EQ(target->SetMode(kWindowed, 32, 24, 16), 0);
        EXPECT_EQ(fake.live.size(), made);
        EXPECT_EQ(fake.clippers, 2);
    }
    // Destroying the driver releases every object that is still live.
    EXPECT_TRUE(fake.live.empty());
}

}  // namespace
