// True (projected) shadows drawn by the software renderer: a camera looking
// straight down on a static floor (the octree), a slanting light, and an
// occluder above the floor whose shadow must cover exactly the occluder's
// outline carried along the light onto the floor. Every pixel more than a
// guard band inside that outline is darkened by the shadow opacity, every
// pixel more than the band outside it is left as it was.
#include "software_fixture.h"

#include "engine3d/camera.h"
#include "engine3d/lights.h"
#include "engine3d/object.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 160, kHeight = 120;
constexpr float kGuard = 1.5f;   // pixels
constexpr float kFloorTop = -49.0f;
constexpr float kHeightAbove = -20.0f;  // the occluders' plane

struct Xz {
    float x, z;
};

struct TrueShadow : ::testing::Test {
    LAPI_Surface_Win32 driver;
    std::unique_ptr<L3DWorld> owned{new L3DWorld()};
    L3DWorld& world = *owned;
    MemoryPresenter target{&world, &driver};
    L3DCamera* camera = nullptr;

    TrueShadow() {
        world.SetRenderTarget(&target);
        target.Setup(kWidth, kHeight, 32, 0);
        world.SetColourDepth(32);
        target.flags |= LRenderAPICLBK::kDepthBuffer;
        camera = world.CreateCamera(nullptr);
        target.SetCamera(camera);
        camera->SetPositionAndAngles(-1.5707964f, 0, 0, 0, 100, 0);  // straight down
        LMaterial* grey = world.GetMaterialList().CreateMaterial("floor", nullptr, 0x808080, 0, nullptr);
        grey->SetFlatMode(1);
        L3DObject* floor = BuildBrick(&world, 400, 2, 400);
        floor->SetPolygonMaterial(-1, grey);
        world.AddObject(floor);
        floor->SetPositionAndAngles(0, 0, 0, 0, kFloorTop - 1.0f, 0);
        floor->MakeStatic(0);
        world.UpdateClusters();
    }
    ~TrueShadow() override {
        target.DetachCamera();
        owned.reset();
    }
    // A flat polygon at the occluders' height over the given x-z corners,
    // turned so that its face looks up (n.y < 0 with the engine's winding).
    L3DObject* Occluder(const std::vector<Xz>& corners, bool faceUp = true) {
        LMaterial* paint = world.GetMaterialList().CreateMaterial("paint", nullptr, 0x0000FF, 0, nullptr);
        paint->SetFlatMode(1);
        auto* o = new L3DObject("occluder", &world, nullptr);
        LPolygon* polygon = world.CreatePolygon(o, int32_t(corners.size()), nullptr);
        for (const Xz& c : corners) polygon->AddNewPoint(c.x, kHeightAbove, c.z, 0, 0);
        polygon->SetMaterial(paint);
        polygon->ComputePlanes(0);
        if ((polygon->planes[1] < 0.0f) != faceUp) polygon->Invert();
        o->AddPolygon(polygon, 1);
        o->RefreshBox(1);
        world.AddObject(o);
        return o;
    }
    std::vector<uint8_t> Frame() {
        std::fill(target.pixels.begin(), target.pixels.end(), 0);
        target.RenderFrame();
        return target.pixels;
    }
    // The screen outline of the shadow: each corner carried along the unit
    // light direction down to just above the floor, then projected.
    std::vector<Xz> ScreenOutline(const std::vector<Xz>& corners, const float* towards) {
        std::vector<Xz> out;
        for (const Xz& c : corners) {
            const float drop = kHeightAbove - (kFloorTop + 0.1f);
            const float along = drop / -towards[1];
            const std::unique_ptr<L3DPoint> made(new L3DPoint);
            L3DPoint& p = *made;
            p.world[0] = c.x + towards[0] * along;
            p.world[1] = kHeightAbove - drop;
            p.world[2] = c.z + towards[2] * along;
            p.ProjectFromWorld(*camera);
            out.push_back({p.screenX, p.screenY});
        }
        return out;
    }
};

// Signed distance in pixels of (x, y) from a convex outline: positive inside.
float SignedDistanceInside(const std::vector<Xz>& outline, float x, float y) {
    float area = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Xz& a = outline[i];
        const Xz& b = outline[(i + 1) % outline.size()];
        area += a.x * b.z - b.x * a.z;
    }
    const float turn = area > 0.0f ? 1.0f : -1.0f;
    float least = 1e30f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Xz& a = outline[i];
        const Xz& b = outline[(i + 1) % outline.size()];
        const float ex = b.x - a.x, ey = b.z - a.z;
        const float d = turn * (ex * (y - a.z) - ey * (x - a.x)) / std::sqrt(ex * ex + ey * ey);
        least = std::fmin(least, d);
    }
    return least;
}

uint8_t Darkened(uint8_t c, int32_t opacity) { return uint8_t((c * (255 - opacity)) >> 8); }

TEST_F(TrueShadow, QuadAndTriangleShadowsCoverTheirOutlineOnly) {
    const float light[3] = {1.0f, -1.0f, 0.0f};
    world.GetAmbientLight().SetDiffuseVector(light);
    const float* towards = world.GetAmbientLight().GetUnitDirection();
    struct Case {
        const char* what;
        std::vector<Xz> corners;
    };
    const Case cases[] = {
        {"a quad", {{-30, 0}, {-10, 0}, {-10, 20}, {-30, 20}}},
        {"a triangle", {{-30, -25}, {-10, -25}, {-20, -5}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        L3DObject* o = Occluder(k.corners);
        const std::vector<uint8_t> plain = Frame();
        o->SetTrueShadow(1);
        const std::vector<uint8_t> shaded = Frame();
        const std::vector<Xz> outline = ScreenOutline(k.corners, towards);
        int inside = 0, outside = 0, wrong = 0, bare = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const float d = SignedDistanceInside(outline, float(x), float(y));
                if (std::fabs(d) < kGuard) continue;
                const size_t at = size_t(y) * size_t(target.pitch) + size_t(x) * 4;
                for (int c = 0; c < 3; ++c) {
                    const uint8_t expected = d > 0 ? Darkened(plain[at + c], 128) : plain[at + c];
                    if (shaded[at + c] != expected && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << (d > 0 ? " inside" : " outside") << " d " << d
                                      << " was " << int(plain[at + c]) << " is " << int(shaded[at + c]);
                }
                ++(d > 0 ? inside : outside);
                if (d > 0 && plain[at] == 0) ++bare;  // the floor must lie under the shadow
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(bare, 0);
        EXPECT_GT(inside, 150);  // the outline lies well inside the frame
        EXPECT_GT(outside, 10000);
        world.RemoveObject(o);
    }
}

// No shadow from a face turned away from the light, from a light that does
// not shine down (onto a face turned to it), or from a hidden occluder.
TEST_F(TrueShadow, NoShadowWhereNoneFalls) {
    const std::vector<Xz> quad = {{-30, 0}, {-10, 0}, {-10, 20}, {-30, 20}};
    const float down[3] = {1.0f, -1.0f, 0.0f}, up[3] = {1.0f, 1.0f, 0.0f};
    struct Case {
        const char* what;
        const float* light;
        bool faceUp, hidden;
    };
    const Case cases[] = {
        {"the face looks away from the light", down, false, false},
        {"the light shines upward", up, false, false},
        {"the occluder is hidden", down, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        world.GetAmbientLight().SetDiffuseVector(k.light);
        L3DObject* o = Occluder(quad, k.faceUp);
        if (k.hidden) o->Hide(0);
        const std::vector<uint8_t> plain = Frame();
        o->SetTrueShadow(1);
        EXPECT_EQ(Frame(), plain);
        world.RemoveObject(o);
    }
}

}  // namespace
