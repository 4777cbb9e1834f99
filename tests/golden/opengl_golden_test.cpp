// The OpenGL renderer against the software frame: the untextured fixture
// scenes drawn by the engine through LRenderAPI_OpenGL into an off-screen
// window (the loader resolves the OpenGL names from Mesa's off-screen
// library natively) and through the software renderer into memory, at 32
// bits. Tolerance, as the Mesa comparison of the software frame found for
// the same shading and depth: interior pixels within 1 (unshaded, flat) and
// 10 (Gouraud); edge pixels beyond it on under 1.1 % of the frame.
#include "render/frame_causes.h"
#include "render/fog_frames.h"
#include "render/frame_expect.h"
#include "render/opengl_scene_setup.h"
#include "render/sampling_fixtures.h"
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

std::vector<uint32_t> OpenGLFrame(SceneShading shading, SceneAdjust adjust, SceneForm form,
                                  SceneShapes* shapes = nullptr) {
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
        if (shapes) *shapes = ShapesOf(w.scene.world.get());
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
        SceneShapes shapes;
        const std::vector<uint32_t> drawn = OpenGLFrame(c.shading, c.adjust, c.form, &shapes);
        ASSERT_EQ(drawn.size(), reference.size()) << c.name;
        const FrameDifference d = CompareFrames(reference, drawn, kW, kH, c.tolerance);
        if (c.shading == SceneShading::Textured) {
            // OpenGL samples at pixel centres.
            const BeyondCauses causes = ExplainBeyond(reference, drawn, kW, kH, c.tolerance, shapes,
                                                      !c.form.spriteWithoutOutline, c.form.bentQuads);
            ExpectExplained(c.name, causes, int64_t(kW) * kH);
        }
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

// The textured scenes as built, the sprite drawn with its outline (each
// back end outlines by its own rule, so anywhere on the sprite may differ),
// and the scene with its red and green quads bent: a bent quad has no single
// right picture, the engine interpolating its pairs along the quad where
// OpenGL splits it into two triangles, so on magnified texels (the smooth
// texture's quad, the keyed brick's mortar) rows fall one texel apart along
// the diagonal. Those cases hold the shares they reach so that they do not
// get worse: of interior pixels beyond the tolerance and of edge pixels
// beyond it. In every scene each interior pixel beyond the tolerance must
// fall to the sprite or the bent quads, and off those the edge rule holds
// (frame_causes.h).
TEST(OpenGLGolden, TexturedScenesStayNearTheSoftwareFrame) {
    const SceneForm bent{true, false, false};
    const Case plain[] = {{"textured, bent quads", SceneShading::Textured, &PairsOffTheCorner, 1, bent}};
    CompareCases(plain, 1, "opengl_textured_0_", 0.045, 0.01);
    const Case lit[] = {{"textured lit", SceneShading::Textured, &LitTextures, 10, {}}};
    CompareCases(lit, 1, "opengl_textured_1_", 0.015, 0.0001);
    const Case layered[] = {{"translucent, 2 layers", SceneShading::Textured, &TranslucentTextureAndTwoLayers, 2, {}}};
    CompareCases(layered, 1, "opengl_textured_2_", 0.05, 0.0001);
}

// Through Mesa, which offers fog coordinates, and with them taken away.
TEST(OpenGLGolden, FogReadsTheDepthFractionWithOrWithoutFogCoordinates) {
    std::vector<uint32_t> frames[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0);
        LMemoryGLWindow window;
        window.width = kW, window.height = kH, window.pixels = pixels.data();
        OpenGLSceneSetup w;
        ASSERT_TRUE(w.Open(&window, kW, kH, SceneShading::Gouraud, &FogWithoutCrossings, true));
        if (k == 0)
            EXPECT_NE(tw_gl::glFogCoordf, nullptr) << "Mesa offers fog coordinates";
        else
            tw_gl::glFogCoordf = nullptr;
        w.target->RenderFrame();
        w.target->RenderFrame();
        w.Close();
        for (size_t i = 0; i < pixels.size(); i += 4)
            frames[k].push_back(uint32_t(pixels[i]) | uint32_t(pixels[i + 1]) << 8 | uint32_t(pixels[i + 2]) << 16);
    }
    ExpectFogOfDepthFractions(frames[0], frames[1]);
}

// The minified sprite strip and the shallow crossing (sampling_fixtures.h)
// through OpenGL.
TEST(OpenGLGolden, AMinifiedSpriteTakesTheEnginesTexelsOnlyWhereTheEngineNeedsNotRoundItsCorners) {
    const std::vector<int> engine = StripColumns(SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, &StripOnWholePixels), kW);
    const std::vector<int> device = StripColumns(OpenGLFrame(SceneShading::Unshaded, &StripOnWholePixels, {}), kW);
    const int32_t step = (kStripTexels << 16) / kStripPixels;  // truncated, as the engine steps
    for (int k = 0; k < kStripPixels; ++k) {
        EXPECT_EQ(engine[size_t(k)], (k * step) >> 16) << "engine, column " << k;
        if (k > 0) EXPECT_EQ(device[size_t(k)], engine[size_t(k)]) << "OpenGL, column " << k;
    }
    EXPECT_EQ(device[0], 63) << "OpenGL's first column reads the texel wrapped from the far edge";

    const std::vector<int> engineShifted =
        StripColumns(SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, &StripOffWholePixels), kW);
    const std::vector<int> deviceShifted = StripColumns(OpenGLFrame(SceneShading::Unshaded, &StripOffWholePixels, {}), kW);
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

TEST(OpenGLGolden, ATurnedSpriteShowsTheTexelsOfEachRenderersRule) {
    ExpectTurnedSpriteRules(
        "OpenGL",
        [](SceneAdjust adjust, bool device) {
            return device ? OpenGLFrame(SceneShading::Unshaded, adjust, {})
                          : SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, adjust);
        },
        kW, kH);
}

// Where the red and the blue quad cross at a shallow angle, OpenGL shows
// the quad the engine shows on every pixel whose sampling point is clear
// of the crossing line.
TEST(OpenGLGolden, AShallowCrossingLiesWhereTheEnginePutsIt) {
    const std::vector<uint32_t> engine = SoftwareReferenceFrame(kW, kH, SceneShading::Unshaded, &CrossingInSight);
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0);
    LMemoryGLWindow window;
    window.width = kW, window.height = kH, window.pixels = pixels.data();
    OpenGLSceneSetup w;
    ASSERT_TRUE(w.Open(&window, kW, kH, SceneShading::Unshaded, &CrossingInSight, true));
    w.target->RenderFrame();
    w.target->RenderFrame();
    const std::vector<ScreenVertex> red = Projected(LoneQuad(w.scene.world.get(), "red"));
    const std::vector<ScreenVertex> blue = Projected(LoneQuad(w.scene.world.get(), "blue"));
    w.Close();
    ASSERT_EQ(red.size(), 4u);
    ASSERT_EQ(blue.size(), 4u);
    std::vector<uint32_t> device(size_t(kW) * kH);
    for (size_t i = 0; i < device.size(); ++i)
        device[i] = uint32_t(pixels[i * 4]) | uint32_t(pixels[i * 4 + 1]) << 8 | uint32_t(pixels[i * 4 + 2]) << 16;
    // OpenGL samples at pixel centres.
    const CrossingFigures f = CompareCrossing(engine, device, kW, kH, red, blue, 0.5);
    std::printf("crossing: engine %d of %d pixels off the model, OpenGL %d of %d; quads swapped on %d pixels, %d of "
                "them clear of the crossing\n",
                f.engineOff, f.engineHeld, f.deviceOff, f.deviceHeld, f.swapped, f.swappedClear);
    EXPECT_GT(f.engineHeld, 1000);
    EXPECT_GT(f.deviceHeld, 1000);
    EXPECT_EQ(f.engineOff, 0);
    EXPECT_EQ(f.deviceOff, 0);
    EXPECT_EQ(f.swappedClear, 0);
}

// The textured scenes with the sprite drawn without its outline. The engine
// samples a row at its edge's own position and OpenGL at pixel centres: on
// magnified texels that puts texel boundaries one pixel apart on about 2 %
// of the frame, so edge pixels are counted where no boundary one pixel
// apart explains them. Inside polygons only the turned sprite stays beyond
// the tolerance (see the fixture above): on the minified sprite the engine
// cuts each row's edges to whole columns but reads the texels of the edges'
// exact points, so a one-texel mortar line is kept by one renderer and
// skipped by the other (4 pixels). The scenes are held to a little above
// that: 0.005 % of interior pixels (15).
TEST(OpenGLGolden, TexturedScenesStayWithinSamplingOfTheSoftwareFrame) {
    const SceneForm withoutOutline{false, false, true};
    const Case cases[] = {
        {"textured", SceneShading::Textured, &PairsOffTheCorner, 1, withoutOutline},
        {"translucent, 2 layers", SceneShading::Textured, &TranslucentTextureAndTwoLayers, 2, withoutOutline},
        {"textured lit", SceneShading::Textured, &LitTextures, 10, withoutOutline},
    };
    CompareCases(cases, std::size(cases), "opengl_parallelograms_", 0.011, 0.00005, true);
}

}  // namespace
