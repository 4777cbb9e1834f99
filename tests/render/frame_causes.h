#pragma once
// Which explained cause each interior pixel of a hardware back end's
// textured fixture frame that lies beyond the tolerance falls to (see
// sampling_fixtures.h for the fixtures that show each cause alone):
// - the turned sprite, where the engine's rule and the device's read
//   different texels (or, with its outline drawn, anywhere on it: each back
//   end outlines by its own rule);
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

// The shapes of a world's last frame (read before the world goes).
inline SceneShapes ShapesOf(L3DWorld* world) {
    SceneShapes s;
    LDataNode* node = world->GetSpriteList().GetHead();
    const auto* sprite = node ? static_cast<const LSprite*>(node->value) : nullptr;
    if (sprite && sprite->GetTexture() && sprite->GetTexture()->GetWidth() > 0) {
        s.sprite = true;
        std::memcpy(s.corners, sprite->GetCorners(), sizeof s.corners);
        s.spriteWidth = sprite->GetTexture()->GetWidth();
        s.spriteHeight = sprite->GetTexture()->GetHeight();
    }
    s.red = Projected(LoneQuad(world, "red"));
    s.blue = Projected(LoneQuad(world, "blue"));
    s.green = Projected(LoneQuad(world, "green"));
    return s;
}

struct BeyondCauses {
    int beyond = 0, sprite = 0, bentQuads = 0, unexplained = 0;
    // Edge pixels beyond the tolerance that no boundary one pixel apart
    // explains (see frame_compare.h), and of those the ones off the
    // sprite and the bent quads.
    int edgeUnplaced = 0, edgeElsewhere = 0;
};

// `outlined`: the sprite is drawn with its outline; `bent`: the red and the
// green quad are bent (see SoftwareScene::bentQuads).
inline BeyondCauses ExplainBeyond(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& other, int width,
                                  int height, int tolerance, const SceneShapes& shapes, bool outlined, bool bent) {
    BeyondCauses causes;
    const QuadTexelModels rules(&shapes.corners[0][0], shapes.spriteWidth, shapes.spriteHeight, height);
    std::vector<ScreenVertex> sprite;
    for (const auto& c : shapes.corners) sprite.push_back({c[0], c[1], 0.0f});
    const auto inside = [](const std::vector<ScreenVertex>& quad, double x, double y, double margin) {
        return quad.size() == 4 && Inside(quad, x, y) >= margin;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (ChannelDistance(reference[i], other[i]) <= tolerance) continue;
            const bool onSprite = shapes.sprite && Inside(sprite, x + 0.5, y + 0.5) >= -1.5;
            const bool onBent = bent && (inside(shapes.red, x, y, -1) || inside(shapes.green, x, y, -1));
            if (!IsInterior(reference, width, height, x, y, tolerance)) {
                if (PlacedOnePixelApart(reference, width, height, x, y, other[i], tolerance)) continue;
                ++causes.edgeUnplaced;
                causes.edgeElsewhere += !onSprite && !onBent;
                continue;
            }
            ++causes.beyond;
            if (onSprite) {
                int es = 0, et = 0, ds = 0, dt = 0;
                const bool read = rules.Engine(x, y, &es, &et);
                rules.Device(x, y, &ds, &dt);
                if (outlined || (read && (es != ds || et != dt))) {
                    ++causes.sprite;
                    continue;
                }
            }
            if (onBent) {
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
    std::printf("%-22s interior pixels beyond: %d; the turned sprite %d, the bent quads %d, unexplained %d; "
                "edge pixels not one pixel apart %d, %d off the sprite and the bent quads\n",
                name, c.beyond, c.sprite, c.bentQuads, c.unexplained, c.edgeUnplaced, c.edgeElsewhere);
    EXPECT_EQ(c.unexplained, 0) << name;
    EXPECT_LT(double(c.edgeElsewhere) / double(framePixels), 0.011) << name;
}

// The turned sprite fixture through a back end: `frames(adjust, device)`
// gives the engine's frame (device false) or the back end's of the
// untextured scene with that adjustment. Each renderer shows the texels of
// its own rule; the rules part on a few pixels with slopes of one and on
// many at another slope.
template <class Frames>
void ExpectTurnedSpriteRules(const char* device, Frames frames, int width, int height) {
    for (const TurnedEdges* e : {&kSlopeOne, &kSlopeOther}) {
        const bool slopeOne = e == &kSlopeOne;
        const SceneAdjust adjust = slopeOne ? &TurnedBySlopeOne : &TurnedByOtherSlope;
        const TurnedFigures f = CompareTurned(frames(adjust, false), frames(adjust, true), width, height, *e);
        std::printf("turned sprite, %s: engine %d of %d pixels off its rule, %s %d; the rules part on %d\n",
                    slopeOne ? "slope one" : "other slope", f.engineOff, f.pixels, device, f.deviceOff, f.rulesApart);
        EXPECT_GT(f.pixels, 800);
        EXPECT_EQ(f.engineOff, 0);
        EXPECT_EQ(f.deviceOff, 0) << device;
        if (slopeOne)
            EXPECT_LT(f.rulesApart, f.pixels / 50);
        else
            EXPECT_GT(f.rulesApart, f.pixels / 3);
    }
}
