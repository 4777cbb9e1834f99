// The OpenGL renderer under Wine's opengl32 (llvmpipe through GLX): the
// untextured fixture scenes in a real window, captured and held against the
// software frame with the tolerance of the native comparison (interior
// pixels within 1 flat, 10 Gouraud; edge pixels beyond it under 1.1 %), the
// statistics text, and the switch to full screen at the display's size (a
// popup of the mode size, the menu bar above the screen) and back, restoring
// style and place.
#include "../frame_causes.h"
#include "../fog_frames.h"
#include "../frame_expect.h"
#include "../opengl_scene_setup.h"
#include "../textured_adjusts.h"
#include "window_capture.h"

#include "render/driver.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kOpenGLW = 640, kOpenGLH = 480;
constexpr int32_t kOpenGLFlags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth |
                                           LRenderAPICLBK::kDepthBuffer | LRenderAPICLBK::kClearEachFrame);

TEST(OpenGLWindow, UntexturedScenesMatchTheSoftwareFrame) {
    const struct {
        const char* name;
        SceneShading shading;
        int tolerance;
    } cases[] = {{"flat", SceneShading::Flat, 1}, {"gouraud", SceneShading::Gouraud, 10}};
    HWND window = MakeFrameWindow(WS_POPUP, 40, 40, kOpenGLW, kOpenGLH);
    ASSERT_NE(window, nullptr);
    for (const auto& c : cases) {
        std::vector<uint32_t> drawn;
        {
            OpenGLSceneSetup w;
            ASSERT_TRUE(w.Open(window, kOpenGLW, kOpenGLH, c.shading, nullptr, false)) << c.name;
            LRenderAPI_OpenGL* target = w.target;
            target->RenderFrame();
            target->RenderFrame();
            drawn = CaptureClient(window, kOpenGLW, kOpenGLH);
            // Flag 8: the statistics text in white from raster position (1, 11).
            target->flags |= LRenderAPICLBK::kStatistics;
            target->RenderFrame();
            const std::vector<uint32_t> text = CaptureClient(window, kOpenGLW, kOpenGLH);
            int white = 0;
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 120; ++x) white += text[size_t(y) * kOpenGLW + size_t(x)] == 0xFFFFFF;
            EXPECT_GT(white, 10) << c.name;
            w.Close();
        }
        const std::vector<uint32_t> reference = SoftwareReferenceFrame(kOpenGLW, kOpenGLH, c.shading, nullptr);
        const FrameDifference d = CompareFrames(reference, drawn, kOpenGLW, kOpenGLH, c.tolerance);
        std::printf("%-8s worst interior difference %d over %lld pixels, edge pixels beyond %.3f%%\n", c.name,
                    d.worstInterior, static_cast<long long>(d.interiorPixels), 100.0 * d.edgeShare);
        EXPECT_GT(d.interiorPixels, kOpenGLW * kOpenGLH / 2) << c.name;
        EXPECT_LE(d.worstInterior, c.tolerance) << c.name;
        EXPECT_LT(d.edgeShare, 0.011) << c.name;
    }
    DestroyWindow(window);
}

// The textured fixture scenes with point filtering (state 0x8000, as a
// program may set it; a script keeps OpenGL's own filter). The scene with
// its red and green quads bent has no single right picture (the engine
// interpolates their pairs along the quad where OpenGL draws two
// triangles, which on magnified texels puts rows one texel apart along the
// diagonal), so that case is held to the shares it reaches. With flat quads
// and the sprite without its outline, the scenes are held as the Direct3D
// device test explains (a few interior pixels of the turned sprite's
// mortar, each back end following its own rule; edge pixels where no
// boundary one pixel apart explains them). In every scene each interior
// pixel beyond the tolerance must fall to the sprite or the bent quads, and
// off those the edge rule holds (frame_causes.h).
TEST(OpenGLWindow, TexturedScenesMatchTheSoftwareFrame) {
    HWND window = MakeFrameWindow(WS_POPUP, 40, 40, kOpenGLW, kOpenGLH);
    ASSERT_NE(window, nullptr);
    const SceneForm bent{true, false, false}, withoutOutline{false, false, true};
    const struct {
        const char* name;
        int tolerance;
        SceneAdjust adjust;
        SceneForm form;
        double interiorShare, edgeShare;
        bool placed;  // edgeShare bounds the edge pixels no neighbour explains
    } cases[] = {{"textured-bent", 1, &PairsOffTheCorner, bent, 0.01, 0.045, false},
                 {"textured", 1, &PairsOffTheCorner, withoutOutline, 0.00005, 0.011, true},
                 {"textured-lit", 10, &LitTextures, withoutOutline, 0.00005, 0.011, true},
                 {"translucent", 2, &TranslucentTextureAndTwoLayers, withoutOutline, 0.00005, 0.011, true}};
    for (const auto& c : cases) {
        std::vector<uint32_t> drawn;
        SceneShapes shapes;
        {
            OpenGLSceneSetup w;
            ASSERT_TRUE(w.Open(window, kOpenGLW, kOpenGLH, SceneShading::Textured, c.adjust, true, c.form)) << c.name;
            w.target->RenderFrame();
            w.target->RenderFrame();
            drawn = CaptureClient(window, kOpenGLW, kOpenGLH);
            shapes = ShapesOf(w.scene.world.get());
            w.Close();
        }
        const std::vector<uint32_t> reference =
            SoftwareReferenceFrame(kOpenGLW, kOpenGLH, SceneShading::Textured, c.adjust, c.form);
        const FrameDifference d = CompareFrames(reference, drawn, kOpenGLW, kOpenGLH, c.tolerance);
        // OpenGL samples at pixel centres.
        const BeyondCauses causes = ExplainBeyond(reference, drawn, kOpenGLW, kOpenGLH, c.tolerance, shapes,
                                                  !c.form.spriteWithoutOutline, c.form.bentQuads);
        ExpectExplained(c.name, causes, int64_t(kOpenGLW) * kOpenGLH);
        ExpectFrameNear(c.name, d, kOpenGLW * kOpenGLH, c.tolerance, c.interiorShare, c.edgeShare, c.placed);
    }
    DestroyWindow(window);
}

// Through Wine's OpenGL, which offers fog coordinates through
// wglGetProcAddress, and with them taken away.
TEST(OpenGLWindow, FogReadsTheDepthFractionWithOrWithoutFogCoordinates) {
    HWND window = MakeFrameWindow(WS_POPUP, 40, 40, kOpenGLW, kOpenGLH);
    ASSERT_NE(window, nullptr);
    std::vector<uint32_t> frames[2];
    for (int k = 0; k < 2; ++k) {
        OpenGLSceneSetup w;
        ASSERT_TRUE(w.Open(window, kOpenGLW, kOpenGLH, SceneShading::Gouraud, &FogWithoutCrossings, true));
        if (k == 0)
            EXPECT_NE(tw_gl::glFogCoordf, nullptr) << "the context offers fog coordinates";
        else
            tw_gl::glFogCoordf = nullptr;
        w.target->RenderFrame();
        w.target->RenderFrame();
        frames[k] = CaptureClient(window, kOpenGLW, kOpenGLH);
        w.Close();
    }
    ExpectFogOfDepthFractions(frames[0], frames[1]);
    DestroyWindow(window);
}

TEST(OpenGLWindow, FullScreenAndBackRestoresStyleAndPlace) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "File");
    HWND window = MakeFrameWindow(WS_OVERLAPPED | WS_CAPTION, 30, 40, kOpenGLW, kOpenGLH, menu);
    ASSERT_NE(window, nullptr);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    RECT before{};
    GetWindowRect(window, &before);
    {
        LAPI_OpenGL driver;
        driver.EnsureEnumerated();
        ASSERT_EQ(driver.loaded, 1);
        SoftwareScene scene;
        scene.Open(nullptr);
        auto* target = static_cast<LRenderAPI_OpenGL*>(driver.CreateRenderAPI(scene.world.get()));
        scene.world->SetRenderTarget(target);
        target->window = window;
        ASSERT_EQ(target->SetMode(kOpenGLFlags, w, h, 32), 0);
        // The closest mode to the window's size is the display's own.
        ASSERT_EQ(target->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth |
                                          LRenderAPICLBK::kDepthBuffer),
                                  LRenderAPICLBK::kKeep, LRenderAPICLBK::kKeep, LRenderAPICLBK::kKeep),
                  0);
        PumpMessages();
        EXPECT_EQ(target->width, w);
        EXPECT_EQ(target->height, h);
        EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)) & ~DWORD(WS_VISIBLE), 0x86000000u);
        RECT full{};
        GetWindowRect(window, &full);
        const int menuHeight = GetSystemMetrics(SM_CYMENU);
        EXPECT_EQ(full.left, 0);
        EXPECT_EQ(full.top, -menuHeight);
        EXPECT_EQ(full.right, w);
        EXPECT_EQ(full.bottom, h);
        scene.world->SetColourDepth(32);
        target->SetCamera(scene.MakeCamera());
        scene.Build(SceneShading::Flat);
        target->RenderFrame();
        ASSERT_EQ(target->SetMode(kOpenGLFlags, kOpenGLW, kOpenGLH, LRenderAPICLBK::kKeep), 0);
        PumpMessages();
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), style);
        RECT after{};
        GetWindowRect(window, &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        target->DetachCamera();
        driver.DetachAll();
        scene.Close();
    }
    DestroyWindow(window);
}

}  // namespace
