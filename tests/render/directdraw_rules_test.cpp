// The DirectDraw presenter's pure rules: the depth a surface's masks give,
// and the gamma ramps.
#include "render/directdraw/directdraw_presenter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DirectDrawRules, MasksGiveTheDepth) {
    const struct {
        uint32_t r, g, b;
        int32_t depth, expected;
    } cases[] = {
        {0x7C00, 0x3E0, 0x1F, 16, 15},       // a 16-bit mode of 5-5-5 runs as 15
        {0xF800, 0x7E0, 0x1F, 15, 16},
        {0xFF0000, 0xFF00, 0xFF, 32, 32},
        {0xFF0000, 0xFF00, 0xFF, 24, 24},
        {0x7C00, 0x3E0, 0x3F, 16, 16},       // one mask off: the depth stays
        {0, 0, 0, 8, 8},                     // palette modes have no masks
    };
    for (const auto& c : cases) EXPECT_EQ(DepthFromMasks(c.r, c.g, c.b, c.depth), c.expected) << c.r << " " << c.g;
}

TEST(DirectDrawRules, GammaRamps) {
    uint16_t ramp[256], identity[256];
    GammaRamp(128, identity);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], uint16_t(i * (1.0 / 255.0) * 65535.0)) << i;
    // 0 is the identity too, not a black screen; only the low byte counts.
    GammaRamp(0, ramp);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp[i], identity[i]) << i;
    GammaRamp(0x180, ramp);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp[i], identity[i]) << i;
    // 64: exponent 2 (darker); 255: about 1/2 (brighter).
    GammaRamp(64, ramp);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[128], uint16_t(std::pow(128 * (1.0 / 255.0), 2.0) * 65535.0));
    EXPECT_EQ(ramp[255], 65535);
    GammaRamp(255, ramp);
    EXPECT_GT(ramp[64], identity[64]);
}

}  // namespace
