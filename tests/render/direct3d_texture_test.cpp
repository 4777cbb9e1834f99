// The Direct3D texture over the recording stand-in: the format it chooses
// for its key, translucency and mask, the depth it tells the image loader,
// the surface it asks for, the rows it writes at the surface's own pitch,
// and what a failed lock or a depth no format has leaves behind.
#include "direct3d_fake_system.h"
#include "windowed_mode.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/direct3d/texture_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct ActiveRenderer {
    FakeDirect3D fake;
    FakeDirect3DDriver driver{fake};
    LRenderAPI_Direct3D* renderer = nullptr;
    void Start() {
        renderer = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(nullptr));
        renderer->window = &g_window;
        ASSERT_EQ(renderer->SetMode(kWindowed, 64, 48, 16), 0);
    }
};

// A w x h image of the depth whose pixel (x, y) holds y << 8 | x (16 bits).
void Fill(LTexture& t, int32_t w, int32_t h, int32_t bits, bool mask = false) {
    const int32_t bytes = bits == 16 || bits == 15 ? 2 : bits / 8;
    const int32_t pitch = (w * bytes + 3) & ~3;
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(pitch * h), 1));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint16_t v = uint16_t(y << 8 | x);
            std::memcpy(pixels + y * pitch + x * bytes, &v, 2);
        }
    uint8_t* m = mask ? static_cast<uint8_t*>(std::calloc(size_t(w * h), 1)) : nullptr;
    ASSERT_EQ(t.SetPixels(pixels, pitch, m, mask ? w : 0, w, h, 1, bits, nullptr), 0);
}

TEST(Direct3DTexture, FormatFollowsKeyTranslucencyAndMask) {
    ActiveRenderer s;
    s.Start();
    struct Case {
        bool keyed, mask;
        uint8_t t;
        int kind;
    } cases[] = {
        {true, false, 255, kFormatOneBitAlpha}, {true, false, 200, kFormatAlpha}, {false, false, 200, kFormatAlpha},
        {false, false, 255, kFormatOpaque},     {false, true, 255, kFormatAlpha},
    };
    for (const Case& c : cases) {
        LTexture_Direct3D t(nullptr, "t", nullptr);
        Fill(t, 8, 8, 16, c.mask);
        if (c.keyed) t.SetTransparentColor(1, 0);
        t.SetTranslucency(c.t);
        LD3DTextureFormat f;
        ASSERT_EQ(t.ChooseFormat(&f), 1);
        EXPECT_EQ(int(f.kind), c.kind) << c.keyed << c.mask << int(c.t);
    }
    // With only an opaque format a keyed texture takes that.
    s.fake.textureFormats.resize(1);
    s.renderer->SetTextureDepth(16);
    LTexture_Direct3D keyed(nullptr, "k", nullptr);
    keyed.SetTransparentColor(1, 0);
    LD3DTextureFormat f;
    ASSERT_EQ(keyed.ChooseFormat(&f), 1);
    EXPECT_EQ(int(f.kind), int(kFormatOpaque));
}

TEST(Direct3DTexture, ColourDepthIsTheFormatsElseTheTexturesOwn) {
    LTexture_Direct3D t(nullptr, "t", nullptr);
    Fill(t, 8, 8, 24);
    {
        ActiveRenderer s;
        s.Start();
        t.SetTransparentColor(1, 0);
        EXPECT_EQ(t.CheckColourDepth(), 15);  // the one-bit alpha format is 1-5-5-5
        s.driver.DeleteRenderAPI(s.renderer);
    }
    ASSERT_EQ(ActiveDirect3D(), nullptr);
    EXPECT_EQ(t.CheckColourDepth(), 24);
}

TEST(Direct3DTexture, SquareOnlyUploadWritesRowsAtTheSurfacePitch) {
    ActiveRenderer s;
    s.Start();
    s.fake.hardware.textureCaps = kTextureCapsSquareOnly;
    s.fake.lockPitch = 160;  // padded beyond the texture's 128
    s.fake.lockMemory.assign(160 * 64, 0xAB);
    LTexture_Direct3D t(nullptr, "t", nullptr);
    Fill(t, 64, 16, 16);
    ASSERT_EQ(t.Upload(), 1);
    ASSERT_NE(t.d3dTexture, nullptr);
    const LD3DSurfaceRequest& r = s.fake.surfaces.back();
    EXPECT_EQ(r.width, 64);
    EXPECT_EQ(r.height, 64);
    EXPECT_EQ(r.flags, 0x101007u);
    EXPECT_EQ(r.caps, 0x1000u);
    EXPECT_EQ(r.caps2, 0x10u);
    EXPECT_EQ(r.pixelFormat.redMask, 0xF800u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint16_t w;
            std::memcpy(&w, &s.fake.lockMemory[size_t(y * 160 + 2 * x)], 2);
            ASSERT_EQ(w, uint16_t(y << 8 | x)) << "row " << y << " column " << x;
        }
        ASSERT_EQ(s.fake.lockMemory[size_t(y * 160 + 128)], 0xAB);
    }
    ASSERT_EQ(s.fake.lockMemory[size_t(16 * 160)], 0xAB);
}

TEST(Direct3DTexture, FailedLockKeepsNothingAndTheNextUseUploads) {
    ActiveRenderer s;
    s.Start();
    LTexture_Direct3D t(nullptr, "t", nullptr);
    Fill(t, 16, 16, 16);
    s.fake.failing = {"lock"};
    EXPECT_EQ(t.Upload(), 0);
    EXPECT_EQ(t.surface, nullptr);
    EXPECT_EQ(t.d3dTexture, nullptr);
    for (void* object : s.fake.live)
        EXPECT_TRUE(object == s.renderer->backBuffer || object == s.renderer->device3D ||
                    object == s.renderer->viewport || object == s.renderer->lightMaterial ||
                    object == s.renderer->clipper || s.fake.primaries.count(object));
    s.fake.failing.clear();
    EXPECT_EQ(t.Upload(), 1);
    EXPECT_NE(t.d3dTexture, nullptr);
}

TEST(Direct3DTexture, DepthWithoutAFormatNeverUploads) {
    ActiveRenderer s;
    s.Start();
    LTexture_Direct3D t(nullptr, "t", nullptr);
    Fill(t, 16, 16, 24);  // formats at 16 bits: 16 and 15 only
    const size_t made = s.fake.surfaces.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(t.Upload(), 0);
        EXPECT_EQ(t.d3dTexture, nullptr);
    }
    EXPECT_EQ(s.fake.surfaces.size(), made);
}

TEST(Direct3DTexture, MipLevelsOnlyWithoutAlpha) {
    ActiveRenderer s;
    s.Start();
    s.renderer->states |= LRenderAPI_Direct3D::kStateMipmap;
    LTexture_Direct3D masked(nullptr, "m", nullptr);
    Fill(masked, 16, 16, 16, true);
    ASSERT_EQ(masked.Upload(), 1);
    EXPECT_EQ(s.fake.surfaces.back().flags, 0x101007u);  // the alpha format has no levels
    EXPECT_EQ(s.fake.surfaces.back().pixelFormat.alphaMask, 0xF000u);
    // With only an opaque format the masked texture gets its levels.
    s.fake.textureFormats.resize(1);
    s.renderer->SetTextureDepth(16);
    const int locks = s.fake.locks;
    ASSERT_EQ(masked.Upload(), 1);
    EXPECT_EQ(s.fake.surfaces.back().flags, 0x121007u);
    EXPECT_EQ(s.fake.surfaces.back().caps, 0x401008u);
    EXPECT_EQ(s.fake.surfaces.back().mipMapCount, 4u);
    EXPECT_EQ(s.fake.locks - locks, 1 + 4);  // the top and four levels
}

}  // namespace
