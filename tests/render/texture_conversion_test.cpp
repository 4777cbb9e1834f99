// The conversion of texture images into the bytes OpenGL is given: one
// table of images (depth, key, mask, translucency) with the components and
// bytes expected, then the row rules (source pitch, 2-pixel 24-bit rows).
#include "render/opengl/texture_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* name;
    int32_t bits;
    std::vector<uint8_t> pixels;  // one row
    bool keyed;
    uint32_t key;
    std::vector<uint8_t> mask;
    uint8_t translucency;
    int32_t components;
    std::vector<uint8_t> out;
};

TEST(TextureConversion, KeysMasksAndTranslucencyGiveTheComponentsAndBytes) {
    const Case cases[] = {
        // 5-6-5: magenta (0xF81F) is the key; 0xF83F (green 1) and 0xF01F (red 30) are not.
        {"16-bit magenta key", 16, {0x1F, 0xF8, 0x3F, 0xF8, 0x1F, 0xF0}, true, 0x00FF00FF, {}, 255, 4,
         {248, 0, 248, 0, 248, 4, 248, 255, 240, 0, 248, 255}},
        // 5-5-5: 0x7C1F is magenta; with the top bit set (0xFC1F) it is not the key.
        {"15-bit top bit", 15, {0x1F, 0x7C, 0x1F, 0xFC}, true, 0x00FF00FF, {}, 255, 4,
         {248, 0, 248, 0, 248, 0, 248, 255}},
        // Low bits are not replicated: 31 becomes 248.
        {"16-bit opaque", 16, {0xFF, 0xFF}, false, 0, {}, 255, 3, {248, 252, 248}},
        {"24-bit opaque", 24, {1, 2, 3, 4, 5, 6}, false, 0, {}, 255, 3, {3, 2, 1, 6, 5, 4}},
        {"24-bit translucency 200", 24, {1, 2, 3}, false, 0, {}, 200, 4, {3, 2, 1, 200}},
        {"32-bit mask", 32, {1, 2, 3, 99, 4, 5, 6, 99}, false, 0, {7, 250}, 255, 4, {3, 2, 1, 7, 6, 5, 4, 250}},
        // A key over a mask: 0 on the key, the mask byte elsewhere.
        {"32-bit key and mask", 32, {1, 2, 3, 0, 4, 5, 6, 0}, true, 0x00010203, {7, 250}, 100, 4,
         {3, 2, 1, 0, 6, 5, 4, 250}},
        {"24-bit key", 24, {0xFF, 0, 0xFF, 1, 0, 0xFF}, true, 0x00FF00FF, {}, 255, 4, {255, 0, 255, 0, 255, 0, 1, 255}},
        {"8 bits are not converted", 8, {1, 2}, false, 0, {}, 255, 0, {}},
    };
    for (const Case& c : cases) {
        LTextureImageView view;
        view.pixels = c.pixels.data();
        view.bitsPerPixel = c.bits;
        view.width = int32_t(c.pixels.size()) / (c.bits == 15 ? 2 : c.bits / 8);
        view.pitch = int32_t(c.pixels.size());
        view.height = 1;
        view.keyed = c.keyed;
        view.keyColour = c.key;
        view.mask = c.mask.empty() ? nullptr : c.mask.data();
        view.maskPitch = int32_t(c.mask.size());
        view.translucency = c.translucency;
        ASSERT_EQ(ConvertedComponents(view), c.components) << c.name;
        std::vector<uint8_t> out(size_t(view.width) * 4, 0xEE);
        ConvertTextureImage(view, out.data());
        out.resize(size_t(view.width) * size_t(c.components));
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(TextureConversion, RowsAreReadWithTheSourcePitch) {
    // A 24-bit image 2 pixels wide: 6 bytes of pixels in 8-byte rows. Read
    // back to back, the second row would start inside the first's filler,
    // and the last row would end past the buffer.
    const std::vector<uint8_t> pixels = {10, 11, 12, 13, 14, 15, 0xAA, 0xAA,  //
                                         20, 21, 22, 23, 24, 25, 0xAA, 0xAA};
    LTextureImageView view;
    view.pixels = pixels.data();
    view.bitsPerPixel = 24;
    view.width = 2, view.height = 2, view.pitch = 8;
    ASSERT_EQ(ConvertedComponents(view), 3);
    std::vector<uint8_t> out(12);
    ConvertTextureImage(view, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{12, 11, 10, 15, 14, 13, 22, 21, 20, 25, 24, 23}));
}

TEST(TextureConversion, ImagesThatCannotBeReadGiveNothing) {
    const uint8_t pixels[16] = {};
    LTextureImageView view;
    view.pixels = pixels;
    view.bitsPerPixel = 32;
    view.width = 2, view.height = 2, view.pitch = 8;
    EXPECT_EQ(ConvertedComponents(view), 3);
    LTextureImageView empty = view;
    empty.width = 0;
    EXPECT_EQ(ConvertedComponents(empty), 0);
    LTextureImageView shortRows = view;
    shortRows.pitch = 7;  // rows shorter than two 4-byte pixels
    EXPECT_EQ(ConvertedComponents(shortRows), 0);
    LTextureImageView noPixels = view;
    noPixels.pixels = nullptr;
    EXPECT_EQ(ConvertedComponents(noPixels), 0);
    // Nothing is written for what is not converted.
    uint8_t out[4] = {1, 2, 3, 4};
    ConvertTextureImage(empty, out);
    EXPECT_EQ(out[0], 1);
}

}  // namespace
