/*
 * Tests how LTexture stores an image. SetPixels pads each side up to a power of two and keeps a
 * caller's buffer only when that geometry already fits; otherwise it resamples the image and its
 * mask into a new buffer. FitToDevice re-fits a stored image to a device's limits. Bad geometry,
 * oversize images and failed allocations leave the texture without pixels. Later cases cover
 * CopyPixels, translucency reloads, camera binding, names, and a refill reusing the stored buffer.
 */
#include "engine_fixture.h"

#include "runtime/base/alloc_fault_injection.h"
#include "runtime/base/sys_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// AllocRetry fills p, and the tests never free the buffer themselves. Each buffer goes to
// SetPixels with 1 after the height, the form the refill test calls owned by the texture.
uint8_t* OwnedBuffer(size_t bytes, uint8_t fill = 0) {
    uint8_t* p = nullptr;
    AllocRetry(bytes, &p);
    std::memset(p, fill, bytes);
    return p;
}

// The clamp test reads the first two limits as the minimum width and height and the last two as
// the maximum width and height.
struct Device : LDeviceImage {
    int32_t limits[4];
    Device(int32_t a, int32_t b, int32_t c, int32_t d) : limits{a, b, c, d} {}
    void GetLimits(int32_t* a, int32_t* b, int32_t* c, int32_t* d) const override {
        *a = limits[0], *b = limits[1], *c = limits[2], *d = limits[3];
    }
    int32_t GetBitsPerPixel() const override { return 24; }
};

}  // namespace

TEST(Texture, StoredGeometryIsPowerOfTwoPadded) {
    struct Case {
        int32_t w, h, depth, pitch;
        int32_t storedW, storedH, storedPitch;
    };
    // Each side is rounded up to a power of two of at least 2, and the pitch is the stored width
    // in bytes rounded up to 4. For example, 1x1 at 24 bits becomes 2x2 with 2*3 = 6 bytes per
    // row, so the pitch is 8.
    const Case cases[] = {
        {100, 60, 24, 300, 128, 64, 384},
        {1, 1, 24, 4, 2, 2, 8},
        {1, 1, 8, 4, 2, 2, 4},
        {30, 5, 8, 32, 32, 8, 32},  // padded 8-bit rows resampled, not kept
        {64, 64, 16, 128, 64, 64, 128},
        {3, 3, 15, 8, 4, 4, 8},
        {5, 2, 32, 20, 8, 2, 32},
    };
    for (const Case& c : cases) {
        LTexture t(nullptr, "t", nullptr);
        // The buffer is sized from the case's pitch times height, so it matches the pitch
        // SetPixels is told. A return of 0 is success.
        ASSERT_EQ(t.SetPixels(OwnedBuffer(size_t(c.pitch * c.h), 7), c.pitch, nullptr, 0, c.w, c.h, 1, c.depth,
                              nullptr),
                  0);
        EXPECT_EQ(t.GetWidth(), c.storedW) << c.w << "x" << c.h << "@" << c.depth;
        EXPECT_EQ(t.GetHeight(), c.storedH) << c.w << "x" << c.h << "@" << c.depth;
        EXPECT_EQ(t.GetPitch(), c.storedPitch) << c.w << "x" << c.h << "@" << c.depth;
    }
}

TEST(Texture, PowerOfTwoImageKeepsItsBufferAndPaddingIsNotATexel) {
    LTexture t(nullptr, "t", nullptr);
    uint8_t* p = OwnedBuffer(8 * 8 * 3);
    // An 8x8 image at pitch 24 (8*3) already has power-of-two sides and an exact pitch, so its
    // pointer is stored unchanged.
    ASSERT_EQ(t.SetPixels(p, 24, nullptr, 0, 8, 8, 1, 24, nullptr), 0);
    EXPECT_EQ(t.GetPixels(), p);

    // 30 texels of 1..30 per row, two padding bytes 0xEE: the stored 32-wide
    // row holds no 0xEE.
    uint8_t* q = OwnedBuffer(32 * 4, 0xEE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 30; ++x) q[y * 32 + x] = uint8_t(x + 1);
    LTexture u(nullptr, "u", nullptr);
    // A width of 30 is not a power of two, so the rows are resampled 30 to 32 into a new buffer.
    // The two padding bytes at the end of each source row are never read.
    ASSERT_EQ(u.SetPixels(q, 32, nullptr, 0, 30, 4, 1, 8, nullptr), 0);
    EXPECT_NE(u.GetPixels(), q);
    for (int x = 0; x < 32; ++x) EXPECT_NE(u.GetPixels()[x], 0xEE) << x;
    EXPECT_EQ(u.GetPixels()[0], 1);
    // Stretching 30 columns to 32 maps the first and last stored columns to the first and last
    // texels, 1 and 30.
    EXPECT_EQ(u.GetPixels()[31], 30);
}

TEST(Texture, DeviceLimitsClampBeforeRounding) {
    LTexture t(nullptr, "t", nullptr);
    ASSERT_EQ(t.SetPixels(OwnedBuffer(300 * 60), 300, nullptr, 0, 100, 60, 1, 24, nullptr), 0);
    // The stored 100x60 image starts as 128x64.
    const Device small(0, 0, 40, 70);  // 128 clamps to 40 -> 64; 64 stays
    // Rounding comes after clamping, so the result can exceed the maximum: 40 rounds up to 64.
    ASSERT_EQ(t.FitToDevice(&small), 0);
    EXPECT_EQ(t.GetWidth(), 64);
    EXPECT_EQ(t.GetHeight(), 64);
    const Device big(300, 0, 0x7FFFFFFF, 0x7FFFFFFF);  // minimum 300 -> 512
    ASSERT_EQ(t.FitToDevice(&big), 0);
    EXPECT_EQ(t.GetWidth(), 512);
}

TEST(Texture, BadGeometryAndOversizeHoldNoPixels) {
    struct Case {
        int32_t w, h, pitch, depth;
    };
    // Each case is refused: a zero width, a zero height, a pitch of 20 below 10*3 = 30, an
    // unsupported depth of 12, or a negative width.
    const Case cases[] = {{0, 4, 4, 8}, {4, 0, 4, 8}, {10, 2, 20, 24}, {4, 4, 16, 12}, {-3, 2, 8, 8}};
    for (const Case& c : cases) {
        LTexture t(nullptr, "t", nullptr);
        // Both factors are at least 1, so the buffer is never empty even for zero or negative
        // sizes.
        const size_t bytes = size_t(c.pitch > 0 ? c.pitch : 1) * size_t(c.h > 0 ? c.h : 1);
        const int32_t r = t.SetPixels(OwnedBuffer(bytes), c.pitch, nullptr, 0, c.w, c.h, 1, c.depth, nullptr);
        EXPECT_EQ(r, 2) << c.w << "x" << c.h;
        EXPECT_EQ(t.GetPixels(), nullptr);
        uint8_t out[4];
        // With no pixels stored, CopyPixels fails with the same code 2.
        EXPECT_EQ(t.CopyPixels(out, 4, 1), 2);
    }
    // A source or stored buffer above 256 MB is refused before any texel is
    // read: 2 x 40000000 rows of 32-bit texels.
    LTexture tall(nullptr, "tall", nullptr);
    // 2*4*40000000 = 320000000 bytes, above 268435456.
    EXPECT_EQ(tall.SetPixels(OwnedBuffer(8), 8, nullptr, 0, 2, 40000000, 1, 32, nullptr), 2);
}

TEST(Texture, ResampleFailureUnderAllocationFaults) {
    LTexture t(nullptr, "t", nullptr);
    uint8_t* source = OwnedBuffer(300 * 60);
    // The source is allocated before the faults are armed. Only the resampled 128x64 buffer and
    // its retry fail.
    tw::testing::SetAllocFailures(2);  // the new buffer, and its retry
    EXPECT_EQ(t.SetPixels(source, 300, nullptr, 0, 100, 60, 1, 24, nullptr), 2);
    // Faults are cleared before any later allocation, so only SetPixels sees them.
    tw::testing::SetAllocFailures(0);
    EXPECT_EQ(t.GetPixels(), nullptr);
}

TEST(Texture, MaskIsResampledWithThePixels) {
    LTexture t(nullptr, "t", nullptr);
    uint8_t* mask = OwnedBuffer(3 * 3);
    // Each mask byte is 10 times its column plus 100 times its row, for example 220 at column 2,
    // row 2.
    for (int i = 0; i < 9; ++i) mask[i] = uint8_t(10 * (i % 3) + 100 * (i / 3));
    ASSERT_EQ(t.SetPixels(OwnedBuffer(4 * 3), 4, mask, 3, 3, 3, 1, 8, nullptr), 0);
    ASSERT_NE(t.GetMask(), nullptr);
    // The stored mask is 4 wide at one byte per texel, so its pitch is 4.
    EXPECT_EQ(t.GetMaskPitch(), 4);
    // 3 -> 4 on each axis: every source column and row appears, in order.
    const uint8_t* m = t.GetMask();
    EXPECT_EQ(m[0], 0);
    // Stored column 3 holds source column 2 (value 20). Row 3 likewise holds source row 2 (values
    // 200 to 220).
    EXPECT_EQ(m[3], 20);
    EXPECT_EQ(m[3 * 4 + 3], 220);
    EXPECT_EQ(m[3 * 4 + 0], 200);
}

TEST(Texture, CopyPixelsRowsAndPitches) {
    LTexture t(nullptr, "t", nullptr);
    uint8_t* p = OwnedBuffer(4 * 2);
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(i + 1);
    ASSERT_EQ(t.SetPixels(p, 4, nullptr, 0, 4, 2, 1, 8, nullptr), 0);
    std::vector<uint8_t> out(6 * 3, 0);
    // A 4x2 8-bit image is stored as given. Each 4-byte row lands at the destination pitch of 6,
    // and the bytes past the width and the third row stay 0.
    EXPECT_EQ(t.CopyPixels(out.data(), 6, 3), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Texture, TranslucencyReloadsOnlyWhenChanged) {
    TestWorld w;
    // The callback is a captureless lambda converted to a function pointer, so its counter must be
    // static and is reset at the start of each run.
    static int loads;
    loads = 0;
    w.world.SetUserLoadCallback([](LTexture*, const char*, void*) -> int32_t { return ++loads, 1; }, nullptr);
    LTexture* t = w.world.CreateTexture("t", nullptr);
    ASSERT_EQ(w.world.GetTextureList().AddTexture(t), 0);
    // Setting 255 calls no load, while setting 100 calls the world's user load callback once.
    t->SetTranslucency(255);
    EXPECT_EQ(loads, 0);
    t->SetTranslucency(100);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(t->GetTranslucency(), 100);
    EXPECT_EQ(t->NeedsBlending(), 1);
}

TEST(Texture, BindCameraGeometryAndNames) {
    LTexture t(nullptr, "cam", nullptr);
    ASSERT_EQ(t.BindCamera(reinterpret_cast<L3DCamera*>(&t), 33, 10, 24), 0);
    // 33*3 = 99 bytes per row are rounded up to 100, but a camera texture keeps its 33x10 size
    // without power-of-two rounding.
    EXPECT_EQ(t.GetPitch(), 100);  // 99 rounded up to 4
    EXPECT_EQ(t.GetWidth(), 33);
    EXPECT_EQ(t.GetHeight(), 10);
    EXPECT_NE(t.GetPixels(), nullptr);
    EXPECT_EQ(t.GetCamera(), reinterpret_cast<L3DCamera*>(&t));
    std::string longName(300, 'n');
    t.SetName(longName.c_str());
    char buffer[400];
    t.GetName(buffer, sizeof buffer);
    // A 300-character name is kept as 255 characters.
    EXPECT_EQ(std::strlen(buffer), 255u);
    t.GetName(buffer, 4);
    // A buffer of 4 holds 3 characters and the terminator.
    EXPECT_STREQ(buffer, "nnn");
    float u, v;
    t.GetTiling(&u, &v);
    EXPECT_EQ(u, 1.0f);
    t.SetOffset(0.25f, 0.5f);
    t.GetOffset(&u, &v);
    EXPECT_EQ(v, 0.5f);
}

TEST(Texture, ARefillStoresWhatAFreshTextureStores) {
    // The second image lands in the first one's stored buffer when the stored
    // geometry is the same, with the row padding cleared even where the first
    // buffer was the caller's own (kept as given, padding 0xEE).
    struct Case {
        // The first image's geometry, then the second image's geometry and depth. bottomUp hands
        // the second image upwards through memory, and reused is whether t keeps its first stored
        // buffer.
        int32_t firstW, firstH, firstPitch, w, h, depth;
        bool bottomUp, reused;
    };
    const Case cases[] = {
        {640, 480, 1280, 640, 480, 16, true, true},  // a refreshed script surface
        {600, 500, 2400, 640, 480, 32, false, true},
        {2, 2, 8, 1, 2, 24, false, true},  // kept as given, padded rows
        {3, 3, 4, 3, 3, 8, true, true},
        {640, 480, 1280, 300, 300, 16, false, false},  // another geometry: a new buffer
        {512, 512, 1024, 512, 512, 16, false, false},  // stored as given
    };
    for (const Case& c : cases) {
        const int32_t bytes = BytesPerPixel(c.depth);
        LTexture t(nullptr, "t", nullptr);
        ASSERT_EQ(t.SetPixels(OwnedBuffer(size_t(c.firstPitch * c.firstH), 0xEE), c.firstPitch, nullptr, 0, c.firstW,
                              c.firstH, 1, c.depth, nullptr),
                  0);
        const uint8_t* before = t.GetPixels();
        // The second image as a top-down owned buffer, or bottom-up in a
        // buffer of the test's own (never owned by a texture).
        const int32_t pitch = c.w * bytes;
        std::vector<uint8_t> image(size_t(pitch * c.h));
        // 13 is odd, so i*13+1 cycles through all byte values, and a shifted or dropped byte
        // changes the comparison.
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + 1);
        auto give = [&](LTexture& texture) {
            // The pointer is the last row with a negative pitch, and 0 after the height marks the
            // buffer as the test's own.
            if (c.bottomUp)
                return texture.SetPixels(image.data() + size_t(pitch * (c.h - 1)), -pitch, nullptr, 0, c.w, c.h, 0,
                                         c.depth, nullptr);
            uint8_t* owned = OwnedBuffer(image.size());
            std::memcpy(owned, image.data(), image.size());
            return texture.SetPixels(owned, pitch, nullptr, 0, c.w, c.h, 1, c.depth, nullptr);
        };
        LTexture fresh(nullptr, "fresh", nullptr);
        ASSERT_EQ(give(fresh), 0);
        ASSERT_EQ(give(t), 0);
        EXPECT_EQ(t.GetPixels() == before, c.reused) << c.w << "x" << c.h << "@" << c.depth;
        EXPECT_NE(t.GetPixels(), image.data() + size_t(pitch * (c.h - 1)));  // the caller's rows never kept
        ASSERT_EQ(t.GetPitch(), fresh.GetPitch());
        ASSERT_EQ(t.GetHeight(), fresh.GetHeight());
        // The memcmp covers every stored row including padding, so a stale 0xEE byte from the
        // first buffer would show.
        EXPECT_EQ(std::memcmp(t.GetPixels(), fresh.GetPixels(), size_t(t.GetPitch() * t.GetHeight())), 0)
            << c.w << "x" << c.h << "@" << c.depth;
    }
}
