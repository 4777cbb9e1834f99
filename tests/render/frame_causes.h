#pragma once
// Which explained cause each interior pixel of a hardware back end's
// textured fixture frame that lies beyond the tolerance falls to (see
// sampling_fixtures.h for the fixtures that show each cause alone):
// - the turned sprite, where the engine's rule and the device's read
//   different texels (or, with its outline drawn, anywhere on it: each back
//   end outlines by its own rule);
// - the shallow crossing of the red and the blue quad, where the two depth
//   models part or either is too close to call;
// - the two quads that are neither flat nor parallelograms in the scene as
//   built (the red and the green), whose pairs the engine interpolates along
//   the quad where a device draws two triangles.
// What none of them explains is counted apart: a frame test holds it to 0.
// Edge pixels (where the back ends place boundaries by their own rules) are
// counted off the sprite and the bent quads, where the rule for edges holds.
#include "frame_compare.h"
#include "sampling_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

struct SceneShapes {
    bool sprite = false;
    float corners[4][4] = {};
    int spriteWidth = 1, spriteHeight = 1;  // the sprite texture's size
    std::vector<ScreenVertex> red, blue, green;
};

// The shapes of a world's last frame (read before the world goes); `overW`
// as for Projected.
inline SceneShapes ShapesOf(L3DWorld* world, bool overW) {
    SceneShapes s;
    LDataNode* node = world->GetSpriteList().GetHead();
    const auto* sprite = node ? static_cast<const LSprite*>(node->value) : nullptr;
    if (sprite && sprite->GetTexture() && sprite->GetTexture()->GetWidth() > 0) {
        s.sprite = true;
        std::memcpy(s.corners, sprite->GetCorners(), sizeof s.corners);
        s.spriteWidth = sprite->GetTexture()->GetWidth();
        s.spriteHeight = sprite->GetTexture()->GetHeight();
    }
    s.red = Projected(LoneQuad(world, "red"), overW);
    s.blue = Projected(LoneQuad(world, "blue"), overW);
    s.green = Projected(LoneQuad(world, "green"), overW);
    return s;
}

struct BeyondCauses {
    int beyond = 0, sprite = 0, crossing = 0, bentQuads = 0, unexplained = 0;
    // Edge pixels beyond the tolerance that no boundary one pixel apart
    // explains (see frame_compare.h), and of those the ones off the
    // sprite and the bent quads.
    int edgeUnplaced = 0, edgeElsewhere = 0;
};

// `outlined`: the sprite is drawn with its outline; `bent`: the red and the
// green quad are as built; `deviceCentre` as for CompareCrossing.
inline BeyondCauses ExplainBeyond(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& other, int width,
                                  int height, int tolerance, const SceneShapes& shapes, bool outlined, bool bent,
                                  double deviceCentre) {
    BeyondCauses causes;
    const QuadTexelModels rules(&shapes.corners[0][0], shapes.spriteWidth, shapes.spriteHeight, height);
    std::vector<ScreenVertex> sprite;
    for (const auto& c : shapes.corners) sprite.push_back({c[0], c[1], 0.0f, 0.0f});
    const bool quads = shapes.red.size() == 4 && shapes.blue.size() == 4;
    const auto q = [](const ScreenVertex& p) { return double(p.q); };
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            bool interior = true;
            for (int dy = -1; interior && dy <= 1; ++dy)
                for (int dx = -1; interior && dx <= 1; ++dx)
                    interior = ChannelDistance(reference[i], reference[size_t(y + dy) * size_t(width) + size_t(x + dx)]) <=
                               tolerance;
            if (ChannelDistance(reference[i], other[i]) <= tolerance) continue;
            if (!interior) {
                bool placed = false;
                for (const size_t n : {i - 1, i + 1, i - size_t(width), i + size_t(width)})
                    placed = placed || ChannelDistance(reference[n], other[i]) <= tolerance;
                if (placed) continue;
                ++causes.edgeUnplaced;
                const bool onSprite = shapes.sprite && Inside(sprite, x + 0.5, y + 0.5) >= -1.5;
                const bool onBent = bent && ((shapes.red.size() == 4 && Inside(shapes.red, x, y) >= -1) ||
                                             (shapes.green.size() == 4 && Inside(shapes.green, x, y) >= -1));
                causes.edgeElsewhere += !onSprite && !onBent;
                continue;
            }
            ++causes.beyond;
            if (shapes.sprite && Inside(sprite, x + 0.5, y + 0.5) >= -1.5) {
                int es = 0, et = 0, ds = 0, dt = 0;
                const bool read = rules.Engine(x, y, &es, &et);
                rules.Device(x, y, &ds, &dt);
                if (outlined || (read && (es != ds || et != dt))) {
                    ++causes.sprite;
                    continue;
                }
            }
            if (quads && Inside(shapes.red, x, y) >= 0 && Inside(shapes.blue, x, y) >= 0) {
                const Sample r = OnPlane(shapes.red[0], shapes.red[1], shapes.red[2], q, x, y);
                const Sample b = OnPlane(shapes.blue[0], shapes.blue[1], shapes.blue[2], q, x, y);
                const Sample rd = OnFan(shapes.red, x + deviceCentre, y + deviceCentre);
                const Sample bd = OnFan(shapes.blue, x + deviceCentre, y + deviceCentre);
                const double exactGap = r.value - b.value, deviceGap = bd.value - rd.value;
                const bool exactClear = std::fabs(exactGap) > 2 * std::hypot(r.dx - b.dx, r.dy - b.dy);
                const bool deviceClear = std::fabs(deviceGap) > 2 * std::hypot(rd.dx - bd.dx, rd.dy - bd.dy);
                if (!exactClear || !deviceClear || (exactGap > 0) != (deviceGap > 0)) {
                    ++causes.crossing;
                    continue;
                }
            }
            if (bent && ((shapes.red.size() == 4 && Inside(shapes.red, x, y) >= -1) ||
                         (shapes.green.size() == 4 && Inside(shapes.green, x, y) >= -1))) {
                ++causes.bentQuads;
                continue;
            }
            ++causes.unexplained;
        }
    return causes;
}

// Prints the causes and holds a frame to them: no interior pixel beyond the
// tolerance unexplained, and off the sprite and the bent quads the edge
// pixels that no boundary one pixel apart explains under the rule's 1.1 %.
inline void ExpectExplained(const char* name, const BeyondCauses& c, int64_t framePixels) {
    std::printf("%-22s interior pixels beyond: %d; the turned sprite %d, the shallow crossing %d, the bent quads %d, "
                "unexplained %d; edge pixels not one pixel apart %d, %d off the sprite and the bent quads\n",
                name, c.beyond, c.sprite, c.crossing, c.bentQuads, c.unexplained, c.edgeUnplaced, c.edgeElsewhere);
    EXPECT_EQ(c.unexplained, 0) << name;
    EXPECT_LT(double(c.edgeElsewhere) / double(framePixels), 0.011) << name;
}
