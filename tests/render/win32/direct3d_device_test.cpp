// The Direct3D renderer under Wine's ddraw (wined3d on llvmpipe): the device
// made from the catalogue's current driver record, the RGB device when the
// record's GUID makes none, the depth-buffer format, viewport and light
// material, the texture formats it lists for the screen, the Init codes
// (for real where Wine can be led there, through the system table
// otherwise), the untextured fixture scenes against the software frame, and
// a camera's picture rendered into a texture and shown on a quad.
#include "../frame_causes.h"
#include "../frame_expect.h"
#include "../sampling_fixtures.h"
#include "../software_reference.h"
#include "../textured_adjusts.h"
#include "window_capture.h"

#include <ddraw.h>

#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/direct3d_texture.h"
#include "engine3d/texture_list.h"
#include "render/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kDirect3DW = 640, kDirect3DH = 480;  // the frame size the tolerance rule was set for
constexpr int32_t kFlags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kDepthBuffer |
                                   LRenderAPICLBK::kClearEachFrame);

int ScreenBits() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

// Replaces single entries of the renderer's system table for one scope.
struct SystemPatch {
    LDirect3DSystem saved = LRenderAPI_Direct3D::system;
    ~SystemPatch() { LRenderAPI_Direct3D::system = saved; }
};

// Counts and rewrites CreateDevice ids: a record's GUID becomes one no
// device has, so the record cannot make a device.
// Wine makes a device whatever the GUID: one it makes for the bogus GUID is
// released again and the call reported failed, as a system that knows no
// such device would.
struct DeviceIds {
    static std::vector<bool> calls;  // true: a record's id, false: RGB
    static bool wineAcceptedBogus;
    static int32_t Create(void* d3d, const void* id, void* surface, void** device) {
        static const GUID bogus = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
        calls.push_back(id != nullptr);
        const int32_t result = kOsDirect3DSystem.createDevice(d3d, id ? &bogus : nullptr, surface, device);
        if (!id || result < 0) return result;
        wineAcceptedBogus = true;
        kOsDirect3DSystem.release(*device);
        *device = nullptr;
        return kD3DFail;
    }
};
std::vector<bool> DeviceIds::calls;
bool DeviceIds::wineAcceptedBogus = false;

// Frames are written as PPM files where a directory for them is named.
void SaveFrame(const std::vector<uint32_t>& pixels, const std::string& name) {
    const char* dir = std::getenv("TW_ARTEFACT_DIR");
    if (!dir || !*dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", kDirect3DW, kDirect3DH);
    for (uint32_t c : pixels) {
        const unsigned char rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

struct Fixture {
    LAPI_Direct3D driver;
    HWND window = nullptr;
    LRenderAPI_Direct3D* target = nullptr;
    Fixture() {
        driver.EnsureEnumerated();
        window = MakeFrameWindow(WS_POPUP, 40, 40, kDirect3DW, kDirect3DH);
        target = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(nullptr));
        target->window = window;
    }
    ~Fixture() {
        driver.DeleteRenderAPI(target);
        DestroyWindow(window);
    }
    LDriverRecord* Record() const { return driver.currentDevice ? driver.currentDevice->currentDriver : nullptr; }
    // A target of the world's in the window, drawing as the software frame
    // is drawn (point filtering, modulated lighting); SetMode's result.
    int32_t DrawWorld(L3DWorld* world) {
        driver.DeleteRenderAPI(target);
        target = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(world));
        target->window = window;
        world->SetRenderTarget(target);
        const int32_t result = target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep);
        target->EnableState(0x8000);
        target->states |= LRenderAPICLBK::kStateModulate;
        target->states &= ~uint32_t(LRenderAPICLBK::kStateExclusive);
        world->SetColourDepth(target->depth);
        return result;
    }
};

std::string FormatList(const LRenderAPI_Direct3D& r) {
    std::string s;
    char one[64];
    for (int32_t i = 0; i < r.textureFormatCount; ++i) {
        const LD3DTextureFormat& f = *r.textureFormats[i];
        std::snprintf(one, sizeof one, "%skind %d: %u bits alpha %04X", i ? ", " : "", f.kind, f.bits,
                      unsigned(f.pixelFormat.alphaMask >> (f.bits == 32 ? 16 : 0)));
        s += one;
    }
    return s;
}

TEST(Direct3DDevice, DeviceFromTheCurrentRecordWithDepthBufferViewportAndMaterial) {
    Fixture f;
    ASSERT_NE(f.driver.direct3D3, nullptr) << "Wine's ddraw offers IDirect3D3";
    ASSERT_NE(f.Record(), nullptr);
    std::printf("record \"%s\", screen %d bits\n", f.Record()->name, ScreenBits());
    ASSERT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 0);
    EXPECT_NE(f.target->device3D, nullptr);
    EXPECT_NE(f.target->viewport, nullptr);
    EXPECT_NE(f.target->lightMaterial, nullptr);
    EXPECT_NE(f.target->zBuffer, nullptr);
    EXPECT_EQ(f.target->zBufferFormat.bits, 16u) << "Wine offers a 16-bit depth format";
    EXPECT_EQ(f.target->zBufferFormat.flags, 0x400u);
    EXPECT_EQ(f.target->depth, ScreenBits());

    // The formats for the screen in the candidate order, from what Wine 8
    // offers (5-6-5, x-1-5-5-5, 4-4-4-4, x-8-8-8 and 8-8-8-8 among them): the
    // screen's own depth opaque, then alpha, then one-bit alpha.
    std::printf("texture formats at %d bits: %s\n", int(f.target->depth), FormatList(*f.target).c_str());
    if (ScreenBits() == 32) {
        EXPECT_EQ(FormatList(*f.target), "kind 0: 32 bits alpha 0000, kind 4: 32 bits alpha FF00, kind 2: 15 bits alpha 8000");
    } else if (ScreenBits() == 16) {
        EXPECT_EQ(FormatList(*f.target), "kind 0: 16 bits alpha 0000, kind 4: 16 bits alpha F000, kind 2: 15 bits alpha 8000");
    }
    // An 8-bit screen's list never asks for palettised textures.
    f.target->SetTextureDepth(8);
    EXPECT_EQ(FormatList(*f.target), "kind 0: 32 bits alpha 0000, kind 4: 32 bits alpha FF00, kind 2: 15 bits alpha 8000");
}

TEST(Direct3DDevice, BogusRecordGuidFallsBackToTheRGBDevice) {
    Fixture f;
    SystemPatch patch;
    DeviceIds::calls.clear();
    LRenderAPI_Direct3D::system.createDevice = &DeviceIds::Create;
    ASSERT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 0);
    EXPECT_EQ(DeviceIds::calls, (std::vector<bool>{true, false}));
    std::printf("Wine %s a device for the bogus GUID\n", DeviceIds::wineAcceptedBogus ? "made" : "refused");
    EXPECT_NE(f.target->device3D, nullptr);
}

// 18, 20 and 21 for real; 19 for real where Wine refuses the window; 22,
// 23 and 24 through the system table.
TEST(Direct3DDevice, InitCodes) {
    Fixture f;
    LDriverRecord* record = f.Record();
    ASSERT_NE(record, nullptr);
    f.target->window = nullptr;
    EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 18);
    f.target->window = f.window;

    // A record whose GUID names no device has no description.
    GUID saved;
    std::memcpy(&saved, record->handle, sizeof saved);
    std::memset(record->handle, 0x5A, sizeof saved);
    EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 20);
    std::memcpy(record->handle, &saved, sizeof saved);

    // Without a record (and told to keep it) the set-up has no device to make.
    f.driver.currentDevice->currentDriver = nullptr;
    f.target->keepDriver = 1;
    EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 21);
    f.target->keepDriver = 0;
    f.driver.currentDevice->currentDriver = record;

    {
        SystemPatch patch;
        LRenderAPI_Direct3D::system.setCooperativeLevel = [](void*, void*, uint32_t) { return kD3DFail; };
        EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 19);
    }
    {
        SystemPatch patch;
        LRenderAPI_Direct3D::system.createSurface = [](void* dd, const LD3DSurfaceRequest& r, void** s) {
            return (r.caps & 0x20000) ? kD3DFail : kOsDirect3DSystem.createSurface(dd, r, s);
        };
        EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 22);
    }
    {
        SystemPatch patch;
        LRenderAPI_Direct3D::system.displayDepth = [](void*) { return 8; };
        EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 23);
    }
    {
        SystemPatch patch;
        LRenderAPI_Direct3D::system.createViewport = [](void*, void*, int32_t, int32_t, void**) { return kD3DFail; };
        EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 24);
    }
    EXPECT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 0);
}

// A texture of the screen's depth in a real texture surface: every row of
// the image at the top of the locked surface, at the surface's own pitch.
TEST(Direct3DDevice, TextureUploadLandsRowByRow) {
    Fixture f;
    ASSERT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 0);
    const int32_t bits = f.target->depth, bytes = bits / 8, w = 64, h = 16, pitch = w * bytes;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(pitch * h)));
    for (int32_t i = 0; i < pitch * h; ++i) pixels[i] = uint8_t(i * 7 + i / pitch);
    std::vector<uint8_t> image(pixels, pixels + pitch * h);
    LTexture_Direct3D texture(nullptr, "t", nullptr);
    ASSERT_EQ(texture.SetPixels(pixels, pitch, nullptr, 0, w, h, 1, bits, nullptr), 0);
    ASSERT_EQ(texture.Upload(), 1);
    ASSERT_NE(texture.d3dTexture, nullptr);
    LD3DSurfaceInfo locked;
    ASSERT_GE(kOsDirect3DSystem.lock(texture.surface, &locked), 0);
    std::printf("texture surface %dx%d, pitch %d for an image pitch of %d\n", locked.width, locked.height,
                locked.pitch, pitch);
    int wrongRows = 0;
    for (int32_t y = 0; y < h; ++y)
        wrongRows += std::memcmp(static_cast<const uint8_t*>(locked.pixels) + y * locked.pitch, &image[size_t(y * pitch)],
                                 size_t(pitch)) != 0;
    kOsDirect3DSystem.unlock(texture.surface);
    EXPECT_EQ(wrongRows, 0);
}

// Full screen at the display's size: a 15-bit request where the catalogue
// has no 15-bit mode comes up at 16 bits, and back to windowed.
TEST(Direct3DDevice, FullScreen15BitRequestComesUpAs16) {
    Fixture f;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    bool has15 = false, has16 = false;
    for (const LModeRecord* m = f.Record()->firstMode; m; m = m->next) {
        has15 |= m->depth == 15;
        has16 |= m->depth == 16 && m->width == w && m->height == h;
    }
    if (has15 || !has16) GTEST_SKIP() << "the catalogue has a 15-bit mode, or no 16-bit mode of the display's size";
    ASSERT_EQ(f.target->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth |
                                        LRenderAPICLBK::kDepthBuffer),
                                w, h, 15),
              0);
    EXPECT_EQ(f.target->depth, 16);
    EXPECT_EQ(f.target->width, w);
    EXPECT_NE(f.target->device3D, nullptr);
    f.target->RenderFrame();
    ASSERT_EQ(f.target->SetMode(kFlags, kDirect3DW, kDirect3DH, LRenderAPICLBK::kKeep), 0);
    PumpMessages();
    EXPECT_EQ(f.target->depth, ScreenBits());
}

// The client area once the blits queued so far are done (a lock of the
// primary waits for them).
std::vector<uint32_t> CaptureAfterDirect3DBlits(HWND window, LAPI_Direct3D& driver) {
    auto* primary = static_cast<IDirectDrawSurface4*>(driver.sharedObject);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (primary && SUCCEEDED(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) primary->Unlock(nullptr);
    PumpMessages();
    return CaptureClient(window, kDirect3DW, kDirect3DH);
}

// The primary surface's pixels under the window's client area: what the
// frame's blit wrote there (0x00RRGGBB; a 32-bit primary).
std::vector<uint32_t> PrimaryUnderClient(HWND window, LAPI_Direct3D& driver) {
    std::vector<uint32_t> pixels;
    auto* primary = static_cast<IDirectDrawSurface4*>(driver.sharedObject);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (!primary || FAILED(primary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return pixels;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 32) {
        for (int y = 0; y < kDirect3DH; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                (origin.y + y) * desc.lPitch);
            for (int x = 0; x < kDirect3DW; ++x) pixels.push_back(row[origin.x + x] & 0xFFFFFF);
        }
    }
    primary->Unlock(nullptr);
    return pixels;
}

// The fixture scenes with point filtering and modulated lighting, as the
// software frame is drawn (a script keeps the device's own filter; the
// fixture sets point filtering as a program may). Direct3D loads the keyed
// brick in a one-bit-alpha format of 15 bits, so its software frame shows the
// brick's texels as the device widens them from 5 bits.
// The textured scene with its red and green quads bent (see
// SoftwareScene::bentQuads) has no single right picture: the engine
// interpolates their pairs along the quad where the device draws two
// triangles, which on magnified texels puts rows one texel apart along the
// diagonal. That case is held to the shares it reaches so that it cannot get
// worse. With flat quads and the sprite without its outline (each back end
// draws it by its own rule), what stays beyond the tolerance inside
// polygons is the turned sprite (the fixture below shows it): it is
// minified, and the engine cuts each row's edges to whole columns but reads
// the texels of the edges' exact points where the device samples each
// pixel where it lies, so a one-texel mortar line is kept by one and
// skipped by the other (4 pixels). Those scenes are held to a little above
// that: 0.005 % of interior pixels (15 pixels); edge pixels are counted
// where no boundary one pixel apart explains them (see frame_compare.h). In
// every textured scene each interior pixel beyond the tolerance must fall to
// the sprite or the bent quads, and off those the edge rule holds
// (frame_causes.h).
TEST(Direct3DDevice, ScenesMatchTheSoftwareFrame) {
    if (ScreenBits() < 24) GTEST_SKIP() << "the software frame is compared at 32 bits";
    const SceneForm bent{true, true, false}, withoutOutline{false, true, true};
    const struct {
        const char* name;
        SceneShading shading;
        int tolerance;
        SceneAdjust adjust;
        SceneForm form;
        double interiorShare, edgeShare;
        bool placed;  // edgeShare bounds the edge pixels no neighbour explains
    } cases[] = {{"flat", SceneShading::Flat, 1, nullptr, {}, 0.0, 0.011, false},
                 {"gouraud", SceneShading::Gouraud, 10, nullptr, {}, 0.0, 0.011, false},
                 {"textured-bent", SceneShading::Textured, 1, &PairsOffTheCorner, bent, 0.008, 0.045, false},
                 {"textured", SceneShading::Textured, 1, &PairsOffTheCorner, withoutOutline, 0.00005, 0.011, true},
                 {"textured-lit", SceneShading::Textured, 10, &LitTextures, withoutOutline, 0.00005, 0.011, true},
                 {"two-layers", SceneShading::Textured, 1, &TwoLayers, withoutOutline, 0.00005, 0.011, true},
                 {"translucent", SceneShading::Textured, 2, &TranslucentTextureAndTwoLayers, withoutOutline, 0.00005,
                  0.011, true}};
    for (const auto& c : cases) {
        std::vector<uint32_t> drawn;
        SceneShapes shapes;
        {
            Fixture f;
            SoftwareScene scene;
            scene.Open(nullptr);
            c.form.ApplyTo(scene);
            ASSERT_EQ(f.DrawWorld(scene.world.get()), 0) << c.name;
            f.target->SetCamera(scene.MakeCamera());
            scene.Build(c.shading);
            if (c.adjust) c.adjust(scene);
            f.target->RenderFrame();
            f.target->RenderFrame();
            const std::vector<uint32_t> primary = PrimaryUnderClient(f.window, f.driver);
            SaveFrame(primary, std::string("primary_") + c.name + ".ppm");
            // A busy Wine may show the frame late: the window is looked at
            // again until it shows the primary's picture.
            for (int attempt = 0; attempt < 40; ++attempt) {
                drawn = CaptureAfterDirect3DBlits(f.window, f.driver);
                if (drawn == primary) break;
                Sleep(50);
            }
            EXPECT_TRUE(drawn == primary) << c.name << ": the window shows what the primary surface holds";
            // Flag 8: the statistics text in white at the top-left corner.
            f.target->flags |= LRenderAPICLBK::kStatistics;
            f.target->RenderFrame();
            const std::vector<uint32_t> text = PrimaryUnderClient(f.window, f.driver);
            int white = 0;
            for (int y = 0; y < 16 && !text.empty(); ++y)
                for (int x = 0; x < 160; ++x) white += text[size_t(y) * kDirect3DW + size_t(x)] == 0xFFFFFF;
            EXPECT_GT(white, 10) << c.name;
            shapes = ShapesOf(scene.world.get());
            for (auto& t : scene.textures) t->ReleaseDevice();
            f.target->DetachCamera();
            f.driver.DetachAll();
            scene.Close();
        }
        const std::vector<uint32_t> reference =
            SoftwareReferenceFrame(kDirect3DW, kDirect3DH, c.shading, c.adjust, c.form);
        SaveFrame(drawn, std::string("direct3d_") + c.name + ".ppm");
        SaveFrame(reference, std::string("software_") + c.name + ".ppm");
        const FrameDifference d = CompareFrames(reference, drawn, kDirect3DW, kDirect3DH, c.tolerance);
        if (c.shading == SceneShading::Textured) {
            const BeyondCauses causes =
                ExplainBeyond(reference, drawn, kDirect3DW, kDirect3DH, c.tolerance, shapes,
                              !c.form.spriteWithoutOutline, c.form.bentQuads);
            ExpectExplained(c.name, causes, int64_t(kDirect3DW) * kDirect3DH);
        }
        ExpectFrameNear(c.name, d, kDirect3DW * kDirect3DH, c.tolerance, c.interiorShare, c.edgeShare, c.placed);
    }
}

// A fixture scene drawn through Direct3D: the primary's pixels under the
// window; `afterFrame` looks at the world before it goes.
std::vector<uint32_t> Direct3DFrame(SceneShading shading, SceneAdjust adjust, SceneForm form,
                                    const std::function<void(L3DWorld*)>& afterFrame = nullptr) {
    std::vector<uint32_t> drawn;
    Fixture f;
    SoftwareScene scene;
    scene.Open(nullptr);
    form.ApplyTo(scene);
    EXPECT_EQ(f.DrawWorld(scene.world.get()), 0);
    f.target->SetCamera(scene.MakeCamera());
    scene.Build(shading);
    if (adjust) adjust(scene);
    f.target->RenderFrame();
    f.target->RenderFrame();
    drawn = PrimaryUnderClient(f.window, f.driver);
    if (afterFrame) afterFrame(scene.world.get());
    for (auto& t : scene.textures) t->ReleaseDevice();
    f.target->DetachCamera();
    f.driver.DetachAll();
    scene.Close();
    return drawn;
}

// The minified sprite strip and the shallow crossing (sampling_fixtures.h)
// through Direct3D: the device, as OpenGL does, takes the engine's texels
// where the strip's corners lie on whole pixels and moves its samples with
// corners off them, and puts the crossing where the engine does.
TEST(Direct3DDevice, AMinifiedSpriteTakesTheEnginesTexelsOnlyWhereTheEngineNeedsNotRoundItsCorners) {
    if (ScreenBits() < 24) GTEST_SKIP() << "the software frame is compared at 32 bits";
    const auto frameOf = [](SceneAdjust adjust, bool device) {
        return StripColumns(device ? Direct3DFrame(SceneShading::Unshaded, adjust, {})
                                   : SoftwareReferenceFrame(kDirect3DW, kDirect3DH, SceneShading::Unshaded, adjust),
                            kDirect3DW);
    };
    const std::vector<int> engine = frameOf(&StripOnWholePixels, false), device = frameOf(&StripOnWholePixels, true);
    const std::vector<int> engineShifted = frameOf(&StripOffWholePixels, false);
    const std::vector<int> deviceShifted = frameOf(&StripOffWholePixels, true);
    for (int k = 1; k < kStripPixels; ++k) EXPECT_EQ(device[size_t(k)], engine[size_t(k)]) << "column " << k;
    EXPECT_EQ(engineShifted, engine) << "the engine rounds the corners to whole pixels";
    int moved = 0;
    for (int k = 1; k + 1 < kStripPixels; ++k) moved += deviceShifted[size_t(k)] != device[size_t(k)];
    EXPECT_GT(moved, kStripPixels / 4) << "the device samples where the corners lie";
}

TEST(Direct3DDevice, ATurnedSpriteShowsTheTexelsOfEachRenderersRule) {
    if (ScreenBits() < 24) GTEST_SKIP() << "the software frame is compared at 32 bits";
    ExpectTurnedSpriteRules(
        "Direct3D",
        [](SceneAdjust adjust, bool device) {
            return device ? Direct3DFrame(SceneShading::Unshaded, adjust, {})
                          : SoftwareReferenceFrame(kDirect3DW, kDirect3DH, SceneShading::Unshaded, adjust);
        },
        kDirect3DW, kDirect3DH);
}

TEST(Direct3DDevice, AShallowCrossingLiesWhereTheEnginePutsIt) {
    if (ScreenBits() < 24) GTEST_SKIP() << "the software frame is compared at 32 bits";
    std::vector<ScreenVertex> red, blue;
    const std::vector<uint32_t> device =
        Direct3DFrame(SceneShading::Unshaded, &CrossingInSight, {}, [&](L3DWorld* world) {
            red = Projected(LoneQuad(world, "red"));
            blue = Projected(LoneQuad(world, "blue"));
        });
    const std::vector<uint32_t> engine =
        SoftwareReferenceFrame(kDirect3DW, kDirect3DH, SceneShading::Unshaded, &CrossingInSight);
    ASSERT_EQ(red.size(), 4u);
    ASSERT_EQ(blue.size(), 4u);
    ASSERT_EQ(device.size(), engine.size());
    // Direct3D samples at whole coordinates, where the renderer sends the
    // vertices half a pixel up and left: the pixel centres of the engine's
    // screen.
    const CrossingFigures f = CompareCrossing(engine, device, kDirect3DW, kDirect3DH, red, blue, 0.5);
    std::printf("crossing: engine %d of %d pixels off the model, Direct3D %d of %d; quads swapped on %d pixels, %d of "
                "them clear of the crossing\n",
                f.engineOff, f.engineHeld, f.deviceOff, f.deviceHeld, f.swapped, f.swappedClear);
    EXPECT_GT(f.engineHeld, 1000);
    EXPECT_GT(f.deviceHeld, 1000);
    EXPECT_EQ(f.engineOff, 0);
    EXPECT_EQ(f.deviceOff, 0);
    EXPECT_EQ(f.swappedClear, 0);
}

// The fixture scene's picture at 128 x 128 rendered into a texture by a
// second camera, and shown on a quad the main camera (turned round, away
// from the scene) looks at. The texture's surface is held against the
// software frame of that size; the main frame against the same quad showing
// that picture read back as an ordinary texture.
TEST(Direct3DDevice, CameraTextureShowsTheCameraOnAQuad) {
    if (ScreenBits() < 24) GTEST_SKIP() << "the software frame is compared at 32 bits";
    constexpr int kSide = 128;
    const std::vector<uint32_t> reference = SoftwareReferenceFrame(kSide, kSide, SceneShading::Flat, nullptr);
    std::vector<uint32_t> picture, shown, ordinary;
    {
        Fixture f;
        SoftwareScene scene;
        scene.Open(nullptr);
        L3DWorld* world = scene.world.get();
        ASSERT_EQ(f.DrawWorld(world), 0);
        L3DCamera* main = scene.MakeCamera();
        f.target->SetCamera(main);
        L3DCamera* lens = world->CreateCamera(nullptr);  // where the fixture's camera stands
        scene.Build(SceneShading::Flat);
        main->SetPositionAndAngles(0.0f, 3.14159265f, 0.0f, 0.0f, 0.0f, 0.0f);

        // The quad behind the lens, facing the main camera.
        LMaterial* screen = world->GetMaterialList().CreateMaterial("screen", nullptr, 0xFFFFFF, 0, nullptr);
        auto* quad = new L3DObject("screen", world, nullptr);
        LPolygon* polygon = world->CreatePolygon(quad, 4, nullptr);
        static const float corners[4][4] = {{-150, -150, 0, 1}, {150, -150, 1, 1}, {150, 150, 1, 0}, {-150, 150, 0, 0}};
        for (const auto& c : corners) polygon->AddNewPoint(c[0], c[1], 0.0f, c[2], c[3]);
        polygon->SetMaterial(screen);
        quad->AddPolygon(polygon, 1);
        quad->RefreshBox(1);
        quad->SetPositionZ(-900.0f);
        world->AddObject(quad);

        screen->SetCameraTexture(0, lens, kSide, kSide);
        screen->SetMappedMode(1);
        world->GetMirrorMaterials().InsertAfter(screen, nullptr);
        auto* texture = dynamic_cast<LTexture_Direct3D*>(screen->GetTexture(0));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->renderTarget, nullptr);
        for (int frame = 0; frame < 3; ++frame) f.target->RenderFrame();
        shown = PrimaryUnderClient(f.window, f.driver);
        LD3DSurfaceInfo locked;
        ASSERT_GE(kOsDirect3DSystem.lock(texture->surface, &locked), 0);
        std::printf("camera texture %d bits, surface pitch %d\n", texture->GetBitsPerPixel(), locked.pitch);
        if (texture->GetBitsPerPixel() == 32)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    picture.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pixels) +
                                                                        y * locked.pitch)[x] &
                                      0xFFFFFF);
        kOsDirect3DSystem.unlock(texture->surface);

        // The same quad with the picture read back as an ordinary texture.
        ASSERT_EQ(picture.size(), reference.size()) << "a 32-bit camera texture";
        world->GetMirrorMaterials().Clear();
        screen->SetCameraTexture(0, nullptr);
        LTexture* still = world->CreateTexture("still", nullptr);
        ASSERT_NE(still, nullptr);
        world->GetTextureList().AddTexture(still);
        ASSERT_EQ(still->BindCamera(nullptr, kSide, kSide, 32), 0);
        for (int y = 0; y < kSide; ++y)
            std::memcpy(still->GetPixels() + y * still->GetPitch(), &picture[size_t(y * kSide)], size_t(kSide * 4));
        screen->SetTexture(0, still);
        screen->SetMappedMode(1);
        for (int frame = 0; frame < 2; ++frame) f.target->RenderFrame();
        ordinary = PrimaryUnderClient(f.window, f.driver);
        f.target->DetachCamera();
        f.driver.DetachAll();
        scene.Close();
    }
    SaveFrame(shown, "direct3d_camera_quad.ppm");
    SaveFrame(ordinary, "direct3d_still_quad.ppm");
    const FrameDifference inTexture = CompareFrames(reference, picture, kSide, kSide, 1);
    std::printf("camera texture: worst interior difference %d over %lld pixels, edge pixels beyond %.3f%%\n",
                inTexture.worstInterior, static_cast<long long>(inTexture.interiorPixels), 100.0 * inTexture.edgeShare);
    EXPECT_GT(inTexture.interiorPixels, kSide * kSide / 2);
    EXPECT_LE(inTexture.worstInterior, 1);
    EXPECT_LT(inTexture.edgeShare, 0.04);

    ASSERT_EQ(shown.size(), ordinary.size());
    int64_t covered = 0;
    for (uint32_t c : ordinary) covered += c != 0;
    const FrameDifference quad = CompareFrames(ordinary, shown, kDirect3DW, kDirect3DH, 1);
    std::printf("quad: %lld pixels covered, worst interior difference %d, edge pixels beyond %.3f%%\n",
                static_cast<long long>(covered), quad.worstInterior, 100.0 * quad.edgeShare);
    EXPECT_GT(covered, kDirect3DW * kDirect3DH / 8) << "the quad fills a good part of the frame";
    EXPECT_LT(covered, kDirect3DW * kDirect3DH) << "the quad's outline lies inside the frame";
    EXPECT_LE(quad.worstInterior, 1);
    EXPECT_LT(quad.edgeShare, 0.03);
}

}  // namespace
