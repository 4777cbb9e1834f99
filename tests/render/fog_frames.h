#pragma once
// OpenGL's fog reads each vertex's depth fraction (the fog range is one of
// depth fractions): as its fog coordinate where the context offers them,
// else as its z. The fixture for both ways: a fogged scene without polygons
// that cut through each other, where any depth that keeps the order of
// depths gives the same picture, and the checks of its two frames.
#include "frame_compare.h"
#include "software_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Linear fog from 0.012 to 0.04 of the far distance (65536): over the
// scene's depths. The blue quad and the brick are hidden.
inline void FogWithoutCrossings(SoftwareScene& scene) {
    scene.camera->SetFog(2, 0x808080, 0.012f, 0.04f, 1.0f);
    if (LMaterial* blue = scene.world->GetMaterialList().FindByName("blue")) blue->Hide(), blue->Refresh();
}

// The frames (640 x 480, 0x00RRGGBB) with fog coordinates and with the fog
// reading z: the same within 1; in each the backdrop beyond the fog's end
// is the fog colour (as the screen holds it) and the green quad, near its start, keeps most of its
// own colour.
inline void ExpectFogOfDepthFractions(const std::vector<uint32_t>& withCoordinates,
                                      const std::vector<uint32_t>& fromZ) {
    constexpr int kWidth = 640;
    ASSERT_EQ(withCoordinates.size(), size_t(kWidth) * 480);
    ASSERT_EQ(fromZ.size(), withCoordinates.size());
    int worst = 0;
    for (size_t i = 0; i < fromZ.size(); ++i) worst = std::max(worst, ChannelDistance(withCoordinates[i], fromZ[i]));
    EXPECT_LE(worst, 1);
    const auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * kWidth + size_t(x)]; };
    for (const std::vector<uint32_t>* f : {&withCoordinates, &fromZ}) {
        // (Within 4: a 5-6-5 screen holds the fog colour's 0x80 as 0x84.)
        EXPECT_LE(ChannelDistance(at(*f, 250, 340), 0x808080u), 4) << std::hex << at(*f, 250, 340) << ": the backdrop";
        const uint32_t green = at(*f, 300, 200);
        EXPECT_GT(int(green >> 8 & 0xFF), int(green >> 16 & 0xFF) + 40) << std::hex << green << ": the green quad";
    }
}
