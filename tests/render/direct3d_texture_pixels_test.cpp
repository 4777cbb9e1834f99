// The Direct3D texture's pixel rules: each converter's output decoded back
// into channels, the whole-image writer against a destination pitch that
// differs from the texture's, the device size rules, the candidate depths,
// the format matching and the kind order a texture tries.
#include "render/direct3d/texture_formats.h"
#include "render/direct3d/texture_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Channels holds the four channels decoded from one packed pixel, in alpha, red, green, blue
// order, and compares all four.
struct Channels {
    int a, r, g, b;
    bool operator==(const Channels& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
};

// Alpha takes the top nibble, then red, green and blue take the next ones; for example 0xF8A4
// decodes to {15, 8, 10, 4}.
Channels Decode4444(uint16_t w) { return {w >> 12 & 15, w >> 8 & 15, w >> 4 & 15, w & 15}; }
// Alpha is bit 15 alone, so it is 0 or 1, and the three colours are five bits each at bits 10, 5
// and 0.
Channels Decode1555(uint16_t w) { return {w >> 15, w >> 10 & 31, w >> 5 & 31, w & 31}; }

// Each channel must stay below 32, or its bits spill into the next field; Pack555(31, 0, 0) is
// 0x7C00.
uint16_t Pack555(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// Green is six bits wide here, so it ranges up to 63 and red starts at bit 11; Pack565(31, 0, 0)
// is 0xF800.
uint16_t Pack565(int r, int g, int b) { return uint16_t(r << 11 | g << 5 | b); }

// One row of 16-bit words through a converter.
template <class F>
std::vector<uint16_t> Row16(const std::vector<uint16_t>& source, F convert) {
    // The output is prefilled with 0xDEAD, so a word the converter skips stays visible instead of
    // looking like a zero result such as the key's alpha 0.
    std::vector<uint16_t> out(source.size(), 0xDEAD);
    // The destination and source pointers come first, then their pitches in bytes (two per word),
    // the pixel count and a single row.
    LPixelArea area{reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(source.data()),
                    int32_t(2 * out.size()), int32_t(2 * source.size()), int32_t(source.size()), 1};
    convert(area);
    return out;
}

TEST(Direct3DTexturePixels, ConvertersDecodeToTheSourceChannels) {
    // Pure red 0x0000FF as key; a mask byte per pixel.
    const uint32_t keyRed = 0x0000FF;
    // Only the top nibble of each mask byte survives: 0x80 becomes 8, 0xFF becomes 15 and 0x1F
    // becomes 1.
    const uint8_t mask[3] = {0x80, 0xFF, 0x1F};
    const LAlphaSource masked{mask, 3, 255};
    // Without a mask every pixel takes the constant 200, which becomes nibble 200 >> 4 = 12.
    const LAlphaSource translucent{nullptr, 0, 200};

    // 5-5-5: red (the key), a grey and a blue.
    const std::vector<uint16_t> s555 = {Pack555(31, 0, 0), Pack555(17, 9, 25), Pack555(0, 0, 31)};
    // The key is given as 0x00BBGGRR, so 0x0000FF is pure red; the first pixel matches it and
    // keeps its colour (red nibble 15) while its alpha drops to 0.
    auto k = Row16(s555, [&](const LPixelArea& a) { Convert555To4444Keyed(a, masked, keyRed); });
    EXPECT_EQ(Decode4444(k[0]), (Channels{0, 15, 0, 0}));  // the key: alpha 0
    // Each five-bit colour keeps its top four bits, 17, 9, 25 becoming 8, 4, 12, and alpha comes
    // from mask[1] = 0xFF.
    EXPECT_EQ(Decode4444(k[1]), (Channels{15, 17 >> 1, 9 >> 1, 25 >> 1}));
    EXPECT_EQ(Decode4444(k[2]), (Channels{1, 0, 0, 15}));  // mask 0x1F -> nibble 1
    // The unkeyed converter ignores the key, so the red pixel gets the constant alpha 12 like
    // every other pixel.
    auto p = Row16(s555, [&](const LPixelArea& a) { Convert555To4444(a, translucent); });
    for (uint16_t w : p) EXPECT_EQ(Decode4444(w).a, 200 >> 4);
    EXPECT_EQ(Decode4444(p[0]), (Channels{12, 15, 0, 0}));

    // 5-6-5: red is the key there too.
    const std::vector<uint16_t> s565 = {Pack565(31, 0, 0), Pack565(17, 41, 25), Pack565(0, 63, 0)};
    // The six-bit green loses two bits rather than one: 41 >> 2 = 10 and 63 >> 2 = 15.
    auto k6 = Row16(s565, [&](const LPixelArea& a) { Convert565To4444Keyed(a, masked, keyRed); });
    EXPECT_EQ(Decode4444(k6[0]), (Channels{0, 15, 0, 0}));
    EXPECT_EQ(Decode4444(k6[1]), (Channels{15, 17 >> 1, 41 >> 2, 25 >> 1}));
    EXPECT_EQ(Decode4444(k6[2]), (Channels{1, 0, 15, 0}));
    // With no key the red pixel takes mask[0] = 0x80 as alpha 8.
    auto p6 = Row16(s565, [&](const LPixelArea& a) { Convert565To4444(a, masked); });
    EXPECT_EQ(Decode4444(p6[0]), (Channels{8, 15, 0, 0}));

    // Keyed black into 1-5-5-5: black loses bit 15, everything else has it.
    const std::vector<uint16_t> black = {0, Pack555(1, 0, 0), Pack555(31, 31, 31), 0};
    // Key 0 is black, so only exact zero words are cleared; Pack555(1, 0, 0) is near black but
    // still gets bit 15.
    auto b = Row16(black, [](const LPixelArea& a) { Convert555To1555Keyed(a, 0); });
    EXPECT_EQ(Decode1555(b[0]), (Channels{0, 0, 0, 0}));
    EXPECT_EQ(Decode1555(b[1]), (Channels{1, 1, 0, 0}));
    EXPECT_EQ(Decode1555(b[2]), (Channels{1, 31, 31, 31}));
    EXPECT_EQ(Decode1555(b[3]).a, 0);
    // A word with bit 15 set is not the key.
    EXPECT_EQ(Row16({0x8000}, [](const LPixelArea& a) { Convert555To1555Keyed(a, 0); })[0], 0x8000);
}

// The mask values are written into byte 3 whole, not reduced to nibbles.
TEST(Direct3DTexturePixels, SetAlpha8888KeysOnTheThreeColourBytes) {
    // Blue, green, red, x in memory; the key 0x00BBGGRR = 0x00FF00FF (magenta).
    uint8_t pixels[3 * 4] = {0xFF, 0x00, 0xFF, 0x77, 0x10, 0x20, 0x30, 0x77, 0xFF, 0x01, 0xFF, 0x77};
    const uint8_t mask[3] = {9, 99, 199};
    // The same buffer serves as source and destination, with a pitch of 12 bytes for three 4-byte
    // pixels in one row, so the alpha is set in place.
    LPixelArea area{pixels, pixels, 12, 12, 3, 1};
    SetAlpha8888Keyed(area, LAlphaSource{mask, 3, 255}, 0x00FF00FF);
    // Pixel 0 matches the magenta key, so its alpha is 0 even though mask[0] is 9.
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[7], 99);
    EXPECT_EQ(pixels[11], 199);  // green 1 is not the key
    // The constant 42 overwrites every alpha byte, including the one the keyed pass cleared.
    SetAlpha8888(area, LAlphaSource{nullptr, 0, 42});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixels[4 * i + 3], 42);
    EXPECT_EQ(pixels[4], 0x10);  // colour bytes untouched
}

// A 64 x 16 image of 16-bit pixels (texture pitch 128) into a surface whose
// pitch is padded (160 bytes) and whose height is square (64): every image
// row lands unsheared at the top, the padding and the rows below untouched.
TEST(Direct3DTexturePixels, RowsFollowTheSurfacePitch) {
    // 64 pixels at 2 bytes give a 128-byte texture row, leaving 32 padding bytes in each 160-byte
    // surface row.
    constexpr int W = 64, H = 16, kPitch = 160, kRows = 64;
    std::vector<uint16_t> image(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) image[y * W + x] = uint16_t(y << 8 | x);
    // Alpha mask 0 copies the words unchanged, and 0xF000 asks for 4-4-4-4 output.
    for (uint32_t alphaMask : {0u, 0xF000u}) {
        // Each pass starts from a fresh surface filled with 0xAB, so any byte the writer should
        // not touch can be checked.
        std::vector<uint8_t> surface(kPitch * kRows, 0xAB);
        // The image pitch is 2 * W = 128 bytes at 16 bits per pixel.
        LTextureImage t{reinterpret_cast<const uint8_t*>(image.data()), 2 * W, W, H, 16, {}, 0, 0};
        ASSERT_EQ(WriteTextureImage(surface.data(), kPitch, t, alphaMask), 1);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t w;
                std::memcpy(&w, &surface[y * kPitch + 2 * x], 2);
                // The expected value reads the source as 5-6-5 and keeps the top four bits of each
                // channel under alpha 15; for example 0x0305 (red 0, green 24, blue 5) becomes
                // 0xF062.
                const uint16_t want = alphaMask ? uint16_t(0xF000 | ((((image[y * W + x] >> 1) & 0x7800) |
                                                                       (image[y * W + x] & 0x780)) >> 2 |
                                                                      (image[y * W + x] & 0x1E)) >> 1)
                                                : image[y * W + x];
                ASSERT_EQ(w, want) << "row " << y << " column " << x;
            }
            // Bytes 128 to 159 of every image row are padding and must stay 0xAB.
            for (int pad = 2 * W; pad < kPitch; ++pad) ASSERT_EQ(surface[y * kPitch + pad], 0xAB);
        }
        // Rows 16 to 63 of the square surface lie beyond the image and must stay 0xAB.
        for (size_t i = size_t(H) * kPitch; i < surface.size(); ++i) ASSERT_EQ(surface[i], 0xAB);
    }
}

TEST(Direct3DTexturePixels, WriterRefusesLayoutsNoRuleCovers) {
    uint8_t image[8] = {}, surface[8] = {};
    // The image is 2 x 1 pixels with a 4-byte pitch at 16 bits.
    LTextureImage t{image, 4, 2, 1, 16, {}, 0, 0};
    EXPECT_EQ(WriteTextureImage(surface, 4, t, 0x8000), 0);  // 16 bits has no 1-5-5-5 rule
    t.bits = 12;
    // No rule covers 12 bits, so the writer returns 0.
    EXPECT_EQ(WriteTextureImage(surface, 4, t, 0), 0);
    // A depth of 32 is covered, so this call is refused because the width is 0.
    t.bits = 32, t.width = 0;
    EXPECT_EQ(WriteTextureImage(surface, 4, t, 0), 0);
}

// With caps 0 the size is unchanged; square-only takes the larger side, and power-of-two rounds
// each side up (60 to 64, 17 to 32).
TEST(Direct3DTexturePixels, DeviceTextureSizes) {
    struct Case {
        uint32_t caps;
        int w, h, wantW, wantH;
    } cases[] = {
        {0, 64, 16, 64, 16},
        {kTextureCapsSquareOnly, 64, 16, 64, 64},
        {kTextureCapsPow2, 60, 17, 64, 32},
        {kTextureCapsPow2 | kTextureCapsSquareOnly, 60, 100, 128, 128},
        {kTextureCapsPow2, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        DeviceTextureSize(c.caps, &w, &h);
        EXPECT_EQ(w, c.wantW) << c.caps << " " << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.caps << " " << c.w << "x" << c.h;
    }
}

// The values before the terminator are collected; the list must contain it, or reading runs past
// the end.
std::vector<int32_t> List(const int32_t* p, int32_t end) {
    std::vector<int32_t> v;
    for (; *p != end; ++p) v.push_back(*p);
    return v;
}

TEST(Direct3DTextureFormats, CandidateDepthsNeverPalettised) {
    // No list contains 8, and an 8-bit request tries 32 first.
    EXPECT_EQ(List(TextureDepthCandidates(8), 0), (std::vector<int32_t>{32, 24, 16, 15}));
    EXPECT_EQ(List(TextureDepthCandidates(15), 0), (std::vector<int32_t>{15, 16, 32, 24}));
    EXPECT_EQ(List(TextureDepthCandidates(16), 0), (std::vector<int32_t>{16, 15, 32, 24}));
    EXPECT_EQ(List(TextureDepthCandidates(24), 0), (std::vector<int32_t>{24, 32, 16, 15}));
    EXPECT_EQ(List(TextureDepthCandidates(32), 0), (std::vector<int32_t>{32, 16, 15, 24}));
    // Depth 12 gets a list whose first entry is already the terminator.
    EXPECT_TRUE(List(TextureDepthCandidates(12), 0).empty());
    LD3DTextureFormat w;
    // Alpha has no format at 24 bits, and one-bit alpha has none at 32, so both calls return 0.
    EXPECT_EQ(WantedTextureFormat(kFormatAlpha, 24, &w), 0);
    EXPECT_EQ(WantedTextureFormat(kFormatOneBitAlpha, 32, &w), 0);
    ASSERT_EQ(WantedTextureFormat(kFormatAlpha, 32, &w), 1);
    EXPECT_EQ(w.alphaMask, 0xFF000000u);
    ASSERT_EQ(WantedTextureFormat(kFormatOneBitAlpha, 15, &w), 1);
    EXPECT_EQ(w.alphaMask, 0x8000u);
    EXPECT_EQ(w.wantAlpha, 1u);
}

TEST(Direct3DTextureFormats, Matching) {
    auto wanted = [](uint8_t kind, int bits) {
        LD3DTextureFormat w;
        WantedTextureFormat(kind, bits, &w);
        return w;
    };
    const LD3DPixelFormat rgb565{32, kPixelRGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
    const LD3DPixelFormat rgb555{32, kPixelRGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0};
    // The 1-5-5-5 layout differs from 5-5-5 only in its alpha mask, which stops it from matching
    // an opaque request.
    const LD3DPixelFormat argb1555{32, kPixelRGB | kPixelAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000};
    const LD3DPixelFormat argb4444{32, kPixelRGB | kPixelAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000};
    const LD3DPixelFormat argb8888{32, kPixelRGB | kPixelAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const LD3DPixelFormat rgb888{32, kPixelRGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
    // Formats with the luminance, four-character-code or palette flag never match, whatever their
    // masks.
    LD3DPixelFormat luminance = rgb565;
    luminance.flags |= kPixelLuminance;
    LD3DPixelFormat fourCC = argb8888;
    fourCC.flags |= kPixelFourCC;
    const LD3DPixelFormat pal8{32, kPixelPaletteIndexed8 | kPixelRGB, 0, 8, 0, 0, 0, 0};
    struct Case {
        const LD3DPixelFormat* offered;
        uint8_t kind;
        int bits;
        int32_t match;
    } cases[] = {
        {&rgb565, kFormatOpaque, 16, 1},   {&rgb565, kFormatOpaque, 15, 0},  {&rgb555, kFormatOpaque, 15, 1},
        {&rgb555, kFormatOpaque, 16, 0},   {&argb1555, kFormatOneBitAlpha, 15, 1},
        {&argb1555, kFormatOneBitAlpha, 16, 0}, {&argb1555, kFormatOpaque, 15, 0},
        {&argb4444, kFormatAlpha, 16, 1},  {&argb4444, kFormatAlpha, 15, 1}, {&argb4444, kFormatOneBitAlpha, 15, 0},
        {&argb8888, kFormatAlpha, 32, 1},  {&argb8888, kFormatOpaque, 32, 0}, {&rgb888, kFormatOpaque, 24, 1},
        {&luminance, kFormatOpaque, 16, 0}, {&fourCC, kFormatAlpha, 32, 0}, {&pal8, kFormatOpaque, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureFormatMatches(*c.offered, wanted(c.kind, c.bits)), c.match)
            << "bits " << c.offered->bits << " alpha " << std::hex << c.offered->alphaMask << " kind " << int(c.kind)
            << " wanted " << std::dec << c.bits;
}

TEST(Direct3DTextureFormats, KindOrder) {
    // The kind values end with -1 because 0 is itself a kind; every list ends with kind 0.
    EXPECT_EQ(List(TextureKindOrder(0, 1, 255), -1), (std::vector<int32_t>{2, 4, 0}));
    // With a third argument below 255, kind 4 comes first regardless of the second argument.
    EXPECT_EQ(List(TextureKindOrder(0, 1, 200), -1), (std::vector<int32_t>{4, 2, 0}));
    EXPECT_EQ(List(TextureKindOrder(0, 0, 200), -1), (std::vector<int32_t>{4, 2, 0}));
    // With 255 and a second argument of 0, only kind 0 remains.
    EXPECT_EQ(List(TextureKindOrder(0, 0, 255), -1), (std::vector<int32_t>{0}));
    // A first argument of 1 drops kind 2.
    EXPECT_EQ(List(TextureKindOrder(1, 1, 255), -1), (std::vector<int32_t>{4, 0}));
}

}  // namespace
