#include "engine3d/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The resampler as first written: the accumulator walk of both axes run
// pixel by pixel, one copy per destination pixel and whole-row copies for
// repeated rows. The table-driven BuildScaledImage must leave exactly the
// same bytes, written and unwritten alike.
void WalkedScaledImage(uint8_t* dest, int32_t destWidth, int32_t destHeight, int32_t destPitch,
                       const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourcePitch,
                       int32_t bitsPerPixel) {
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !bytes) return;
    auto stepOf = [](int32_t d, int32_t s) {
        return uint32_t(((uint64_t(d) << 16) + uint64_t(s) - 1) / uint64_t(s));
    };
    const uint32_t stepX = stepOf(destWidth, sourceWidth), stepY = stepOf(destHeight, sourceHeight);
    uint64_t accY = 0;
    int32_t dy = 0;
    for (int32_t sy = 0; sy < sourceHeight && dy < destHeight; ++sy) {
        accY += stepY;
        if (accY < 65536) continue;
        uint8_t* first = dest + int64_t(dy) * destPitch;
        const uint8_t* row = source + int64_t(sy) * sourcePitch;
        uint64_t accX = 0;
        int32_t dx = 0;
        for (int32_t sx = 0; sx < sourceWidth && dx < destWidth; ++sx) {
            for (accX += stepX; accX >= 65536 && dx < destWidth; accX -= 65536, ++dx)
                std::memcpy(first + int64_t(dx) * bytes, row + int64_t(sx) * bytes, size_t(bytes));
        }
        for (accY -= 65536, ++dy; accY >= 65536 && dy < destHeight; accY -= 65536, ++dy)
            std::memcpy(dest + int64_t(dy) * destPitch, first, size_t(destWidth) * size_t(bytes));
    }
}

std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return v;
}

}  // namespace

TEST(TextureScaling, SameBytesAsThePixelWalk) {
    struct Case {
        int32_t destW, destH, sourceW, sourceH, depth;
        int32_t sourcePad, destPad;  // bytes past each row
        bool bottomUp = false;        // source rows read upwards in memory
    };
    const Case cases[] = {
        {1024, 512, 640, 480, 16, 0, 0},  // a script surface mirrored into its texture
        {1024, 512, 640, 480, 32, 0, 0},
        {8, 8, 5, 7, 16, 2, 0},  // odd sizes, padded source rows
        {8, 8, 5, 7, 32, 0, 4},
        {128, 64, 100, 60, 24, 0, 0},
        {4, 4, 3, 3, 8, 1, 0},
        {4, 4, 3, 3, 15, 2, 2},
        {2, 2, 1, 1, 24, 1, 2},
        {16, 8, 33, 17, 16, 2, 0},  // shrinking drops columns and rows
        {64, 64, 100, 60, 32, 0, 0},
        {1, 1, 7, 5, 8, 1, 3},
        {31, 1, 62, 3, 24, 0, 1},  // a mipmap level of half the size, odd
        {4096, 4, 3001, 3, 16, 0, 0},  // wider than one block of the column table
        {70000, 2, 1, 1, 8, 3, 0},  // a step past 32 bits: only part of each row is written
        {1024, 512, 640, 480, 16, 0, 0, true},  // a bottom-up picture
        {512, 512, 512, 512, 32, 0, 0, true},  // equal sizes: rows copied whole
        {37, 5, 20, 4, 24, 1, 1},  // rows that end inside a 16-byte block
        {45, 3, 30, 3, 16, 0, 2},
        {8, 16, 8, 9, 24, 1, 0},
        {2600, 2, 2600, 3, 8, 0, 2},
        {100, 3, 70, 3, 24, 1, 1},   // a 64-byte block ending inside the row
        {1024, 3, 1000, 3, 16, 0, 0},  // a ratio near 1: the pattern shifts along the row
        {96, 2, 64, 2, 32, 0, 0},    // the last load starts before its first source byte
        {322, 5, 10, 2, 16, 3, 0},   // large enlargements: blocks of one mask that advance unevenly
        {4096, 2, 40, 2, 16, 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t bytes = BytesPerPixel(c.depth);
        const int32_t sourcePitch = c.sourceW * bytes + c.sourcePad, destPitch = c.destW * bytes + c.destPad;
        const std::vector<uint8_t> source = Noise(size_t(sourcePitch) * size_t(c.sourceH), uint32_t(c.destW + c.depth));
        // A destination that already holds bytes shows any byte written that
        // the walk leaves alone.
        const std::vector<uint8_t> before = Noise(size_t(destPitch) * size_t(c.destH), 99);
        std::vector<uint8_t> expected = before, got = before;
        const uint8_t* top = c.bottomUp ? source.data() + size_t(sourcePitch) * size_t(c.sourceH - 1) : source.data();
        const int32_t step = c.bottomUp ? -sourcePitch : sourcePitch;
        WalkedScaledImage(expected.data(), c.destW, c.destH, destPitch, top, c.sourceW, c.sourceH, step, c.depth);
        BuildScaledImage(got.data(), c.destW, c.destH, destPitch, top, c.sourceW, c.sourceH, step, c.depth);
        EXPECT_TRUE(got == expected) << c.sourceW << "x" << c.sourceH << " to " << c.destW << "x" << c.destH << " at "
                                     << c.depth << " bits";
        EXPECT_TRUE(got != before) << c.sourceW << "x" << c.sourceH << " to " << c.destW << "x" << c.destH;
        // Each narrower path this processor has gives the same bytes.
        for (const int32_t widest : {0, 16}) {
            if (widest >= ScaledImageShuffleWidth()) continue;
            std::vector<uint8_t> narrower = before;
            BuildScaledImageWithShuffle(narrower.data(), c.destW, c.destH, destPitch, top, c.sourceW, c.sourceH, step,
                                        c.depth, widest);
            EXPECT_TRUE(narrower == expected) << c.sourceW << "x" << c.sourceH << " to " << c.destW << "x" << c.destH
                                              << " at " << c.depth << " bits, shuffles of " << widest << " bytes";
        }
    }
}
