// The frame comparison the hardware back ends are held to: which pixels are
// interior, and which edge pixels a boundary one pixel apart explains.
#include "frame_compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kW = 12, kH = 8;
constexpr uint32_t kDark = 0x00202020, kLight = 0x00E0E0E0, kRed = 0x00FF0000;

// A frame dark left of column `split`, light from it on.
std::vector<uint32_t> Split(int split) {
    std::vector<uint32_t> f(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) f[size_t(y) * kW + size_t(x)] = x < split ? kDark : kLight;
    return f;
}

TEST(FrameCompare, EdgePixelsOnePixelApartAreToldFromWrongColours) {
    const std::vector<uint32_t> reference = Split(6);
    std::vector<uint32_t> wrongEdge = reference, wrongInside = reference, nearColour = reference;
    for (int y = 0; y < kH; ++y) wrongEdge[size_t(y) * kW + 6] = kRed;
    wrongInside[size_t(3) * kW + 2] = kRed;
    nearColour[size_t(3) * kW + 2] = kDark + 0x00010101;
    const struct {
        const char* name;
        std::vector<uint32_t> drawn;
        int worstInterior;
        int64_t interiorBeyond;
        int edgeBeyond, edgeUnplaced;  // pixels
    } cases[] = {
        {"the same", reference, 0, 0, 0, 0},
        {"boundary one pixel left", Split(5), 0, 0, kH, 0},
        {"boundary one pixel right", Split(7), 0, 0, kH, 0},
        // Inside, the second column is interior; on the frame's top and
        // bottom rows no neighbour explains it.
        {"boundary two pixels right", Split(8), 192, kH - 2, kH + 2, 2},
        {"a wrong colour on the edge", wrongEdge, 0, 0, kH, kH},
        {"a wrong colour inside", wrongInside, 223, 1, 0, 0},
        {"within the tolerance", nearColour, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const FrameDifference d = CompareFrames(reference, c.drawn, kW, kH, 1);
        EXPECT_EQ(d.interiorPixels, int64_t(kW - 2 - 2) * (kH - 2)) << c.name;
        EXPECT_EQ(d.worstInterior, c.worstInterior) << c.name;
        EXPECT_EQ(d.interiorBeyond, c.interiorBeyond) << c.name;
        EXPECT_DOUBLE_EQ(d.edgeShare, double(c.edgeBeyond) / (kW * kH)) << c.name;
        EXPECT_DOUBLE_EQ(d.edgeUnplacedShare, double(c.edgeUnplaced) / (kW * kH)) << c.name;
    }
}

}  // namespace
