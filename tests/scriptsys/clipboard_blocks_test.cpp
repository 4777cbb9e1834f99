// Clipboard blocks written by other programs: text without its NUL and
// bitmaps whose header promises more than the block holds.
#include "graphics2d/dib_format.h"
#include "scriptsys/clipboard_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression, size_t pixelBytes,
                         uint32_t colours = 0) {
    BitmapInfoHeader h = {};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = colours;
    std::vector<uint8_t> block(sizeof h + pixelBytes);
    std::memcpy(block.data(), &h, sizeof h);
    return block;
}

TEST(ClipboardBlocks, TextEndsAtItsNulOrTheBlock) {
    const uint8_t withNul[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(TextOfClipboardBlock(withNul, sizeof withNul), "ab");
    const uint8_t without[] = {'x', 'y', 'z'};
    EXPECT_EQ(TextOfClipboardBlock(without, sizeof without), "xyz");
    EXPECT_EQ(TextOfClipboardBlock(nullptr, 5), "");
}

TEST(ClipboardBlocks, ABitmapCountsOnlyWhenTheBlockHoldsIt) {
    struct Case {
        std::vector<uint8_t> block;
        bool whole;
        const char* what;
    };
    const Case cases[] = {
        {Dib(2, 2, 32, kDibRgb, 16), true, "32 bits, exactly its rows"},
        {Dib(2, -2, 24, kDibRgb, 16), true, "top-down 24 bits, padded rows"},
        {Dib(2, 2, 24, kDibRgb, 15), false, "one byte short"},
        {Dib(3, 1, 8, kDibRgb, 4 * 256 + 4), true, "8 bits with the full colour table"},
        {Dib(3, 1, 8, kDibRgb, 4 * 2 + 4, 2), true, "8 bits with two colours used"},
        {Dib(3, 1, 8, kDibRgb, 4 * 255 + 4), false, "colour table cut"},
        {Dib(1, 1, 8, kDibRgb, 4 * 300 + 4, 300), false, "more colours than 8 bits have"},
        {Dib(2, 2, 16, kDibBitFields, 12 + 8), true, "16 bits with masks"},
        {Dib(2, 2, 16, kDibBitFields, 8), false, "masks missing"},
        {Dib(1, 0x7FFFFFFF, 32, kDibRgb, 64), false, "huge height"},
        {Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, kDibRgb, 64), false, "huge width and height"},
        {Dib(1, INT32_MIN, 32, kDibRgb, 64), false, "height that cannot be negated"},
        {Dib(0, 1, 32, kDibRgb, 64), false, "no width"},
        {Dib(1, 1, 7, kDibRgb, 64), false, "unknown bit count"},
        {Dib(1, 1, 8, 1, 1100), false, "run-length compression"},
        {Dib(1, 1, 24, kDibBitFields, 64), false, "masks with 24 bits"},
        {std::vector<uint8_t>(39), false, "shorter than a header"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWholeClipboardDib(c.block.data(), c.block.size()), c.whole) << c.what;

    std::vector<uint8_t> bigHeader = Dib(1, 1, 32, kDibRgb, 8);
    bigHeader[0] = 200;  // a header size past the block
    EXPECT_FALSE(IsWholeClipboardDib(bigHeader.data(), bigHeader.size()));
}

}  // namespace
