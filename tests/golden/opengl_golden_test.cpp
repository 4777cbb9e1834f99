// The OpenGL renderer against the software frame: the untextured fixture
// scenes drawn by the engine through LRenderAPI_OpenGL into an off-screen
// window (the loader resolves the OpenGL names from Mesa's off-screen
// library natively) and through the software renderer into memory, at 32
// bits. Tolerance, as the Mesa comparison of the software frame found for
// the same shading and depth: interior pixels within 1 (unshaded, flat) and
// 10 (Gouraud); edge pixels beyond it on under 1.1 % of the frame.
#include "render/frame_expect.h"
#include "render/opengl_scene_setup.h"
#include "render/textured_adjusts.h"

#include "render/driver.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

std::vector<uint32_t> OpenGLFrame(SceneShading shading, SceneAdjust adjust, SceneForm form) {
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0);
    LMemoryGLWindow window;
    window.width = kW, window.height = kH, window.pixels = pixels.data();
    std::vector<uint32_t> out;
    {
        OpenGLSceneSetup w;
        EXPECT_TRUE(w.Open(&window, kW, kH, shading, adjust, true, form));
        w.target->RenderFrame();
        w.target->RenderFrame();
        EXPECT_EQ(window.swaps, 2);
        out.resize(size_t(kW) * kH);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = uint32_t(pixels[i * 4]) | uint32_t(pixels[i * 4 + 1]) << 8 | uint32_t(pixels[i * 4 + 2]) << 16;
        w.Close();
    }
    return out;
}

// A large flat quad close to the camera (depth 25 to 40): the vertex
// convention matters most here, where 1 - r is furthest from 1.
void NearQuad(SoftwareScene& scene) {
    L3DWorld* world = scene.world.get();
    LMaterial* m = world->GetMaterialList().CreateMaterial("near", nullptr, 0x30C0F0, 0, nullptr);
    m->SetFlatMode(1);
    auto* o = new L3DObject("near", world, nullptr);
    LPolygon* p = world->CreatePolygon(o, 4, nullptr);
    const float corners[4][3] = {{-6, 5, 5}, {7, 4, -3}, {6, -5, -3}, {-5, -4, 5}};
    for (const auto& c : corners) p->AddNewPoint(c[0], c[1], c[2], 0, 0);
    p->SetMaterial(m);
    o->AddPolygon(p, 1);
    o->RefreshBox(1);
    o->SetPositionZ(32);
    world->AddObject(o);
}

void Fogged(SoftwareScene& scene) {
    // Fog off: state 0 must switch it off even after an earlier frame had it.
    scene.camera->SetFog(0, 0x808080, 0.1f, 0.5f, 1.0f);
}

void DoubleSided(SoftwareScene& scene) { scene.world->SetDoubleSided(1); }

struct Case {
    const char* name;
    SceneShading shading;
    SceneAdjust adjust;
    int tolerance;
    SceneForm form;
};

// interiorLimit: the share of interior pixels allowed beyond the tolerance
// (0 for the rule itself). With `placed`, edgeLimit bounds the edge pixels
// that no neighbour of the reference's explains (see frame_compare.h).
void CompareCases(const Case* cases, size_t count, const char* prefix, double edgeLimit, double interiorLimit = 0.0,
                  bool placed = false) {
    for (const Case* it = cases; it != cases + count; ++it) {
        const Case& c = *it;
        const std::vector<uint32_t> reference = SoftwareReferenceFrame(kW, kH, c.shading, c.adjust, c.form);
        const std::vector<uint32_t> drawn = OpenGLFrame(c.shading, c.adjust, c.form);
        ASSERT_EQ(drawn.size(), reference.size()) << c.name;
        const FrameDifference d = CompareFrames(reference, drawn, kW, kH, c.tolerance);
        if (const char* dir = std::getenv("TW_ARTEFACT_DIR")) {
            for (int k = 0; k < 2; ++k) {
                const std::string path = std::string(dir) + "/" + prefix + std::to_string(it - cases) + (k ? "_gl" : "_sw") + ".ppm";
                if (FILE* f = std::fopen(path.c_str(), "wb")) {
                    std::fprintf(f, "P6 %d %d 255\n", kW, kH);
                    for (uint32_t p : k ? drawn : reference) {
                        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                        std::fwrite(rgb, 1, 3, f);
                    }
                    std::fclose(f);
                }
            }
        }
        ExpectFrameNear(c.name, d, int64_t(kW) * kH, c.tolerance, interiorLimit, edgeLimit, placed);
    }
}

TEST(OpenGLGolden, UntexturedScenesMatchTheSoftwareFrame) {
    const Case cases[] = {
        {"unshaded", SceneShading::Unshaded, nullptr, 1, {}},
        {"flat", SceneShading::Flat, nullptr, 1, {}},
        {"gouraud", SceneShading::Gouraud, nullptr, 10, {}},
        {"near quad", SceneShading::Unshaded, &NearQuad, 1, {}},
        {"fog state 0", SceneShading::Gouraud, &Fogged, 10, {}},
        {"double sided", SceneShading::Flat, &DoubleSided, 1, {}},
    };
    CompareCases(cases, std::size(cases), "opengl_", 0.011);
}

// The textured scene as built keeps two quads that are neither flat nor
// parallelograms: the engine interpolates their pairs along the quad where
// OpenGL splits it into two triangles, so on magnified texels (the smooth
// texture's quad, the keyed brick's mortar) rows fall one texel apart along
// the diagonal. Those cases hold the shares they reach so that they do not
// get worse: of interior pixels beyond the tolerance and of edge pixels
// beyond it. With the two quads made parallelograms both ways agree; the
// sprite is drawn without its outline (each back end outlines by its own
// rule). The engine samples a row at its edge's own position and OpenGL at
// pixel centres: on magnified texels that puts texel boundaries one pixel
// apart on about 2 % of the frame, so edge pixels are counted where no
// boundary one pixel apart explains them. A few interior pixels stay beyond
// the tolerance, each back end following its own rule (the two fixtures
// below show them): a one-texel mortar line of the turned, minified sprite,
// whose corners the engine rounds to whole pixels, is kept by one and
// skipped by the other (4 pixels); and the line where two textured quads
// cross at a shallow angle lies a few pixels apart, OpenGL interpolating the
// depth fraction linearly on the screen (67 pixels, seen where the lit
// scene's tolerance makes the smooth texture interior). Those scenes are held
// to a little above that: 0.005 % of interior pixels (12), 0.03 % (85) lit.
TEST(OpenGLGolden, TexturedScenesStayNearTheSoftwareFrame) {
    const Case plain[] = {{"textured", SceneShading::Textured, &PairsOffTheCorner, 1, {}}};
    CompareCases(plain, 1, "opengl_textured_0_", 0.045, 0.01);
    const Case lit[] = {{"textured lit", SceneShading::Textured, &LitTextures, 10, {}}};
    CompareCases(lit, 1, "opengl_textured_1_", 0.015, 0.01);
    const Case layered[] = {{"translucent, 2 layers", SceneShading::Textured, &TranslucentTextureAndTwoLayers, 2, {}}};
    CompareCases(layered, 1, "opengl_textured_2_", 0.05, 0.01);
}

// A sprite 40 pixels wide showing 48 texel columns, not turned, over a
// texture whose columns carry their index in red: the fixture scene's sprite
// is minified too, and a one-texel mortar line of it is kept by one back end
// and skipped by the other on a few pixels. With the corners on whole pixels
// both take the same texel in every column (the engine steps u in 16.16 from
// the row's first column); OpenGL's first column alone reads just left of
// u = 0 and so the texel wrapped from the far edge. Moved 0.4 pixel right,
// the engine's strip does not change (it rounds the corners to whole
// pixels) while OpenGL's samples move with the corners: the differences in
// the turned sprite come from the engine's rounded corners, which its edge
// set-up specifies.
constexpr int kStripX = 200, kStripY = 8, kStripPixels = 40, kStripTexels = 48;

void StripSprite(SoftwareScene& scene, float shift) {
    LDriverLink* driver = scene.world->GetRenderTarget()->GetDriverLink();
    scene.textures.emplace_back(driver->CreateTexture(nullptr, "strip", nullptr));
    LTexture* strip = scene.textures.back().get();
    if (strip->BindCamera(nullptr, 64, 8, 32) != 0) return;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const uint32_t texel = uint32_t(x * 4) << 16 | 0x8040u;
            std::memcpy(strip->GetPixels() + y * strip->GetPitch() + x * 4, &texel, 4);
        }
    LDataNode* node = scene.world->GetSpriteList().CreateSprite(scene.world.get());
    LSprite* sprite = node ? static_cast<LSprite*>(node->value) : nullptr;
    if (!sprite) return;
    sprite->SetTexture(strip);
    sprite->SetFlags(LSprite::kTextured);
    const int32_t position[2] = {kStripX, kStripY}, size[2] = {kStripPixels, 8};
    sprite->SetExtent(position, size);
    sprite->SetScale(float(kStripTexels) / 64.0f, 1.0f);
    const float* c = sprite->GetCorners();
    float corners[4][4];
    std::memcpy(corners, c, sizeof corners);
    for (int i = 0; i < 4; ++i) sprite->SetCorner(i, corners[i][0] + shift, corners[i][1], corners[i][2], corners[i][3]);
}
void StripOnWholePixels(SoftwareScene& scene) { StripSprite(scene, 0.0f); }
void StripOffWholePixels(SoftwareScene& scene) { StripSprite(scene, 0.4f); }

// The texel column each pixel of the strip's middle row shows.
std::vector<int> StripColumns(const std::vector<uint32_t>& frame) {
    std::vector<int> columns;
    for (int k = 0; k < kStripPixels; ++k) {
        const uint32_t p = frame[size_t(kStripY + 4) * kW + size_t(kStripX + k)];
        columns.push_back((p & 0xFFFF) == 0x8040u ? int(p >> 16 & 0xFF) / 4 : -1);
    }
    return columns;
}

TEST(OpenGLGolden, AMinifiedSpriteTakesTheEnginesTexelsOnlyWhereTheEngineNeedsNotRoundItsCorners) {
    const std::vector<int> engine = StripColumns(SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, &StripOnWholePixels));
    const std::vector<int> device = StripColumns(OpenGLFrame(SceneShading::Unshaded, &StripOnWholePixels, {}));
    const int32_t step = (kStripTexels << 16) / kStripPixels;  // truncated, as the engine steps
    for (int k = 0; k < kStripPixels; ++k) {
        EXPECT_EQ(engine[size_t(k)], (k * step) >> 16) << "engine, column " << k;
        if (k > 0) EXPECT_EQ(device[size_t(k)], engine[size_t(k)]) << "OpenGL, column " << k;
    }
    EXPECT_EQ(device[0], 63) << "OpenGL's first column reads the texel wrapped from the far edge";

    const std::vector<int> engineShifted =
        StripColumns(SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, &StripOffWholePixels));
    const std::vector<int> deviceShifted = StripColumns(OpenGLFrame(SceneShading::Unshaded, &StripOffWholePixels, {}));
    EXPECT_EQ(engineShifted, engine) << "the engine rounds the corners to whole pixels";
    int moved = 0;
    for (int k = 1; k + 1 < kStripPixels; ++k) moved += deviceShifted[size_t(k)] != device[size_t(k)];
    EXPECT_GT(moved, kStripPixels / 4) << "OpenGL samples where the corners lie";
    // A texel column (a one-texel line) the engine shows and OpenGL skips.
    int skipped = 0;
    for (int texel : engineShifted)
        skipped += std::find(deviceShifted.begin(), deviceShifted.end(), texel) == deviceShifted.end();
    EXPECT_GT(skipped, 0);
}

// Where the red and the blue quad of the fixture cross at a shallow angle.
// The engine interpolates each polygon's inverse depth along its edges and
// spans, which is exact on a flat polygon (the inverse depth of a plane is
// linear on the screen); OpenGL is given the depth fraction (depth / far,
// over 1 - r as the vertex convention sends it) and interpolates that
// linearly on the screen over each triangle of the fan, which bends the
// depth of a polygon that spans a wide range of depths. Both frames are held
// to their models away from the crossing and the quads' edges; the models
// put the crossing several pixels apart, which is what the textured scenes
// show beyond their tolerance there.
struct ScreenVertex {
    float x, y, q, depth;  // depth as the device's depth buffer gets it
};

const LPolygon* LoneQuad(L3DWorld* world, const char* material) {
    for (LDataNode* n = world->GetObjects().GetHead(); n; n = n->next) {
        auto* o = static_cast<L3DObject*>(n->value);
        LDataLink* polygons = o ? o->GetPolygonList() : nullptr;
        if (!polygons || !polygons->GetHead() || polygons->GetHead()->next) continue;
        auto* p = static_cast<const LPolygon*>(polygons->GetHead()->value);
        if (p->GetCount() == 4 && p->material && std::strcmp(p->material->GetNameText(), material) == 0) return p;
    }
    return nullptr;
}

std::vector<ScreenVertex> Projected(const LPolygon* p) {
    std::vector<ScreenVertex> out;
    for (int i = 0; p && i < p->GetCount(); ++i) {
        const L3DPoint* v = p->points[i];
        out.push_back({v->screenX, v->screenY, v->inverseDepth, v->depthFraction / (1.0f - v->inverseDepth)});
    }
    return out;
}

// A value at (x, y) on the plane through a, b, c, and its gradient.
struct Sample {
    double value, dx, dy;
};
template <class F>
Sample OnPlane(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, F field, double x, double y) {
    const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const double det = e1x * e2y - e2x * e1y;
    const double f1 = field(b) - field(a), f2 = field(c) - field(a);
    const double dx = (f1 * e2y - f2 * e1y) / det, dy = (f2 * e1x - f1 * e2x) / det;
    return {field(a) + dx * (x - a.x) + dy * (y - a.y), dx, dy};
}

// The signed distance in pixels from (x, y) to the inside of a convex quad
// (positive inside).
double Inside(const std::vector<ScreenVertex>& v, double x, double y) {
    double area = 0.0;
    for (size_t i = 0; i < v.size(); ++i) {
        const ScreenVertex &a = v[i], &b = v[(i + 1) % v.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    double nearest = 1e9;
    for (size_t i = 0; i < v.size(); ++i) {
        const ScreenVertex &a = v[i], &b = v[(i + 1) % v.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, length = std::sqrt(ex * ex + ey * ey);
        const double side = (ex * (y - a.y) - ey * (x - a.x)) / length;
        nearest = std::min(nearest, area > 0 ? side : -side);
    }
    return nearest;
}

// The fan's triangle (0, i, i + 1) under (x, y).
Sample OnFan(const std::vector<ScreenVertex>& v, double x, double y) {
    const auto depth = [](const ScreenVertex& p) { return double(p.depth); };
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const std::vector<ScreenVertex> triangle = {v[0], v[i], v[i + 1]};
        if (Inside(triangle, x, y) >= -1e-6) return OnPlane(v[0], v[i], v[i + 1], depth, x, y);
    }
    return OnPlane(v[0], v[1], v[2], depth, x, y);
}

TEST(OpenGLGolden, AShallowCrossingFollowsEachRenderersDepthInterpolation) {
    const SceneForm parallelograms{true, false, false};
    const std::vector<uint32_t> engine = SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, nullptr, parallelograms);
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0);
    LMemoryGLWindow window;
    window.width = kW, window.height = kH, window.pixels = pixels.data();
    OpenGLSceneSetup w;
    ASSERT_TRUE(w.Open(&window, kW, kH, SceneShading::Unshaded, nullptr, true, parallelograms));
    w.target->RenderFrame();
    w.target->RenderFrame();
    const std::vector<ScreenVertex> red = Projected(LoneQuad(w.scene.world.get(), "red"));
    const std::vector<ScreenVertex> blue = Projected(LoneQuad(w.scene.world.get(), "blue"));
    w.Close();
    ASSERT_EQ(red.size(), 4u);
    ASSERT_EQ(blue.size(), 4u);
    constexpr uint32_t kRed = 0xE02020, kBlue = 0x2080E0;
    const auto q = [](const ScreenVertex& p) { return double(p.q); };
    int engineHeld = 0, engineOff = 0, deviceHeld = 0, deviceOff = 0, modelsApart = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The engine samples a pixel at its column and row, OpenGL at its centre.
            if (Inside(red, x, y) < 2 || Inside(blue, x, y) < 2) continue;
            const Sample r = OnPlane(red[0], red[1], red[2], q, x, y), b = OnPlane(blue[0], blue[1], blue[2], q, x, y);
            const double exactGap = r.value - b.value, exactSlope = std::hypot(r.dx - b.dx, r.dy - b.dy);
            const bool exactRed = exactGap > 0, exactClear = std::fabs(exactGap) > 2 * exactSlope;
            const Sample rd = OnFan(red, x + 0.5, y + 0.5), bd = OnFan(blue, x + 0.5, y + 0.5);
            const double deviceGap = bd.value - rd.value, deviceSlope = std::hypot(rd.dx - bd.dx, rd.dy - bd.dy);
            const bool deviceRed = deviceGap > 0, deviceClear = std::fabs(deviceGap) > 2 * deviceSlope;
            const size_t i = size_t(y) * kW + size_t(x);
            const uint32_t device = uint32_t(pixels[i * 4]) | uint32_t(pixels[i * 4 + 1]) << 8 | uint32_t(pixels[i * 4 + 2]) << 16;
            if (exactClear && (engine[i] == kRed || engine[i] == kBlue)) {
                ++engineHeld;
                engineOff += (engine[i] == kRed) != exactRed;
            }
            if (deviceClear && (device == kRed || device == kBlue)) {
                ++deviceHeld;
                deviceOff += (device == kRed) != deviceRed;
            }
            modelsApart += exactClear && deviceClear && exactRed != deviceRed;
        }
    std::printf("crossing: engine %d of %d pixels off its model, OpenGL %d of %d, models apart on %d\n", engineOff,
                engineHeld, deviceOff, deviceHeld, modelsApart);
    EXPECT_GT(engineHeld, 1000);
    EXPECT_GT(deviceHeld, 1000);
    EXPECT_EQ(engineOff, 0);
    EXPECT_EQ(deviceOff, 0);
    EXPECT_GT(modelsApart, 20);
}

TEST(OpenGLGolden, TexturedScenesOfParallelogramsStayWithinSamplingOfTheSoftwareFrame) {
    const SceneForm parallelograms{true, false, true};
    const Case cases[] = {
        {"textured", SceneShading::Textured, &PairsOffTheCorner, 1, parallelograms},
        {"translucent, 2 layers", SceneShading::Textured, &TranslucentTextureAndTwoLayers, 2, parallelograms},
    };
    CompareCases(cases, std::size(cases), "opengl_parallelograms_", 0.011, 0.00005, true);
    const Case lit[] = {{"textured lit", SceneShading::Textured, &LitTextures, 10, parallelograms}};
    CompareCases(lit, 1, "opengl_parallelograms_lit_", 0.011, 0.0003, true);
}

}  // namespace
