// The OpenGL renderer natively, over Mesa's off-screen library and memory
// windows: the world's shared context and its count, the pixel format a
// window keeps, a renderer without the library, a frame without a camera,
// fog states, statistics, render-state bits, and the full-screen switch
// with its window style and place.
#include "../software_scene.h"

#include "render/driver.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 64, kH = 48;
constexpr int32_t kWindowed = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth |
                                      LRenderAPICLBK::kDepthBuffer | LRenderAPICLBK::kClearEachFrame);
constexpr int32_t kKeep = LRenderAPICLBK::kKeep;

struct Window : LMemoryGLWindow {
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(kW) * kH * 4, 0x55);
    Window() {
        width = kW, height = kH, pixels = frame.data();
        rect[0] = 10, rect[1] = 20, rect[2] = 10 + kW, rect[3] = 20 + kH;
        style = 0x10CF0000;  // an overlapped window
    }
    uint32_t Pixel(int x, int y) const {
        const uint8_t* p = frame.data() + (size_t(y) * kW + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
};

// Counts the contexts made, over the library's own wglCreateContext.
int g_contextsMade = 0;
void* (*g_create)(void*) = nullptr;
void* CountingCreate(void* dc) {
    ++g_contextsMade;
    return g_create(dc);
}

class OpenGLRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        driver.reset(new LAPI_OpenGL());
        driver->EnsureEnumerated();
        ASSERT_EQ(driver->loaded, 1);
        g_create = tw_gl::wglCreateContext;
        tw_gl::wglCreateContext = &CountingCreate;
        g_contextsMade = 0;
        scene.Open(nullptr);
    }
    void TearDown() override {
        driver->DetachAll();
        scene.Close();
        tw_gl::wglCreateContext = g_create;
        driver.reset();
        LRenderAPI_OpenGL::system = kOsOpenGLSystem;
    }
    LRenderAPI_OpenGL* Make(Window* window) {
        auto* target = static_cast<LRenderAPI_OpenGL*>(driver->CreateRenderAPI(scene.world.get()));
        target->window = window;
        if (!scene.world->GetRenderTarget()) scene.world->SetRenderTarget(target);
        return target;
    }
    std::unique_ptr<LAPI_OpenGL> driver;
    SoftwareScene scene;
};

TEST_F(OpenGLRenderer, RenderersOfOneWorldShareOneContextUntilTheLastGoes) {
    Window a, b;
    LRenderAPI_OpenGL* first = Make(&a);
    LRenderAPI_OpenGL* second = Make(&b);
    EXPECT_EQ(scene.world->glContextUsers, 2);
    ASSERT_EQ(first->SetMode(kWindowed, kW, kH, 32), 0);
    ASSERT_EQ(second->SetMode(kWindowed, kW, kH, 32), 0);
    void* shared = scene.world->glContext;
    EXPECT_NE(shared, nullptr);
    EXPECT_EQ(g_contextsMade, 1);
    // A mode change of one of two users keeps the shared context.
    EXPECT_EQ(second->SetMode(kKeep, kKeep, kKeep, kKeep), 0);
    EXPECT_EQ(g_contextsMade, 1);
    EXPECT_EQ(scene.world->glContext, shared);
    driver->DeleteRenderAPI(second);
    EXPECT_EQ(scene.world->glContextUsers, 1);
    EXPECT_EQ(scene.world->glContext, shared);
    // The sole user's SetMode (every argument kept) makes a new context.
    EXPECT_EQ(first->SetMode(kKeep, kKeep, kKeep, kKeep), 0);
    EXPECT_EQ(g_contextsMade, 2);
    EXPECT_EQ(first->initResult, 0);
    driver->DeleteRenderAPI(first);
    EXPECT_EQ(scene.world->glContextUsers, 0);
    EXPECT_EQ(scene.world->glContext, nullptr);
}

TEST_F(OpenGLRenderer, AWindowKeepsItsFirstPixelFormat) {
    Window window;
    LRenderAPI_OpenGL* target = Make(&window);
    ASSERT_EQ(target->SetMode(kWindowed, kW, kH, 32), 0);
    target->SetCamera(scene.MakeCamera());
    target->clearColor = 0x00204060;
    target->RenderFrame();
    EXPECT_EQ(window.swaps, 1);
    EXPECT_EQ(window.Pixel(1, 1), 0x604020u);  // cleared in the clear colour (0x00BBGGRR)
    // Another depth needs another format: refused, and nothing is drawn.
    EXPECT_EQ(target->SetMode(kKeep, kKeep, kKeep, 24), 27);
    target->RenderFrame();
    EXPECT_EQ(window.swaps, 1);
    // Back at the window's format it draws again.
    EXPECT_EQ(target->SetMode(kKeep, kKeep, kKeep, 32), 0);
    target->RenderFrame();
    EXPECT_EQ(window.swaps, 2);
}

TEST_F(OpenGLRenderer, WithoutACameraTheFrameDrawsNothing) {
    Window window;
    LRenderAPI_OpenGL* target = Make(&window);
    ASSERT_EQ(target->SetMode(kWindowed, kW, kH, 32), 0);
    target->RenderFrame();
    EXPECT_EQ(window.swaps, 0);
    EXPECT_EQ(window.Pixel(3, 3), 0x555555u);
}

TEST_F(OpenGLRenderer, FogStatesAndStatistics) {
    Window window;
    LRenderAPI_OpenGL* target = Make(&window);
    ASSERT_EQ(target->SetMode(kWindowed, kW, kH, 32), 0);
    L3DCamera* camera = scene.MakeCamera();
    target->SetCamera(camera);
    target->flags |= LRenderAPICLBK::kStatistics;
    float colour[4] = {};
    const struct {
        uint8_t state;
        bool fogOn;
    } steps[] = {{2, true}, {1, true}, {0, false}, {1, false}};
    for (const auto& s : steps) {
        camera->SetFog(s.state, 0x00FF8000, 0.1f, 0.6f, 1.0f);
        target->RenderFrame();
        EXPECT_EQ(tw_gl::glIsEnabled(0x0B60) != 0, s.fogOn) << int(s.state);  // GL_FOG
    }
    camera->SetFog(2, 0x00FF8000, 0.1f, 0.6f, 1.0f);
    target->RenderFrame();
    // The fog colour becomes the clear colour; its fourth component is 1.
    tw_gl::glGetFloatv(0x0B66, colour);  // GL_FOG_COLOR
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
    EXPECT_NEAR(colour[1], 128 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    EXPECT_EQ(window.Pixel(kW - 1, kH - 1), 0x0080FFu);  // 0x00BBGGRR read as 0xRRGGBB
    // Each frame is counted by its statistics text; the first closed the
    // counting window (its time since the clock's 0 is long).
    EXPECT_EQ(target->windowFrames, 4);
}

TEST_F(OpenGLRenderer, RenderStateBits) {
    Window window;
    LRenderAPI_OpenGL* target = Make(&window);
    ASSERT_EQ(target->SetMode(kWindowed, kW, kH, 32), 0);
    EXPECT_EQ(target->states, 2u | 4u | 8u);  // 0x200 is not supported here
    EXPECT_EQ(target->QueryCapability(0x10), 0);
    target->EnableState(0x10);
    EXPECT_EQ(target->states & 8u, 8u);  // the 8 / 0x10 exclusion never removes 8
    target->EnableState(0x4000);
    EXPECT_EQ(target->states & 0x4000u, 0x4000u);
    target->EnableState(0x2000);
    EXPECT_EQ(target->states & 0x6000u, 0x2000u);
    target->EnableState(0x400);  // the mipmap filter, never recorded
    EXPECT_EQ(target->states & 0x400u, 0u);
}

TEST_F(OpenGLRenderer, WithoutTheLibraryInitAnswers29AndNothingIsCalled) {
    // A second driver whose load fails, over libraries that do not load.
    LGLLibrarySystem none = {[](const char*) -> void* { return nullptr; },
                             [](void*, const char*) -> void* { return nullptr; }, [](void*) { return int32_t(0); }};
    driver.reset();
    glLibrarySystem = none;
    driver.reset(new LAPI_OpenGL());
    glLibrarySystem = kDefaultGLLibrarySystem;
    EXPECT_EQ(driver->loaded, 0);
    EXPECT_EQ(OpenGLModule(), nullptr);
    // Any call would reach these.
    tw_gl::wglCreateContext = nullptr;
    auto* begin = tw_gl::glBegin;
    tw_gl::glBegin = nullptr;
    Window window;
    LRenderAPI_OpenGL* target = Make(&window);
    EXPECT_EQ(target->SetMode(kWindowed, kW, kH, 32), 29);
    target->SetCamera(scene.MakeCamera());
    target->RenderFrame();
    EXPECT_EQ(window.swaps, 0);
    EXPECT_EQ(window.pixelFormat, 0);
    tw_gl::glBegin = begin;
    tw_gl::wglCreateContext = &CountingCreate;
}

// Display changes as the stand-in recorded them: 1 a mode, 0 the desktop.
std::vector<int> g_displayChanges;
int32_t g_displayAnswer = 0;

TEST_F(OpenGLRenderer, FullScreenIsAPopupOfTheModeSizeAndWindowedRestoresTheWindow) {
    LRenderAPI_OpenGL::system.changeDisplaySettings = [](const void* mode) {
        g_displayChanges.push_back(mode ? 1 : 0);
        return mode ? g_displayAnswer : int32_t(0);
    };
    g_displayChanges.clear();
    g_displayAnswer = 0;
    LDriverRecord* record = driver->currentDevice ? driver->currentDevice->currentDriver : nullptr;
    ASSERT_NE(record, nullptr);
    Window bare;
    LRenderAPI_OpenGL* alone = Make(&bare);
    ASSERT_EQ(alone->SetMode(kWindowed, kW, kH, 32), 0);
    // No mode at all: refused without a display change or a missing record read.
    EXPECT_EQ(alone->SetMode(int32_t(LRenderAPICLBK::kFullScreen), kKeep, kKeep, kKeep), 33);
    EXPECT_TRUE(g_displayChanges.empty());
    EXPECT_EQ(bare.style, 0x10CF0000);
    driver->DeleteRenderAPI(alone);
    driver->AddMode(record, {80, 60}, 32, std::calloc(1, 148));
    driver->AddMode(record, {96, 72}, 32, std::calloc(1, 148));
    Window window;
    window.menuHeight = 19;
    LRenderAPI_OpenGL* target = Make(&window);
    ASSERT_EQ(target->SetMode(kWindowed, kW, kH, 32), 0);
    const int32_t full = int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kFixedDepth | LRenderAPICLBK::kDepthBuffer);
    // Arguments that are not kept replace the mode's size: keep them.
    EXPECT_EQ(target->SetMode(full, kKeep, kKeep, kKeep), 0);
    EXPECT_EQ(target->width, 80);
    EXPECT_EQ(target->height, 60);
    EXPECT_EQ(window.style, int32_t(0x86000000u));
    EXPECT_EQ(window.rect[0], 0);
    EXPECT_EQ(window.rect[1], -19);  // the menu bar above the screen
    EXPECT_EQ(window.rect[3] - window.rect[1], 60 + 19);
    // Another full-screen mode refused: the desktop and the window come back.
    g_displayAnswer = -2;  // DISP_CHANGE_FAILED
    target->width = 96, target->height = 72;
    EXPECT_EQ(target->SetMode(full, kKeep, kKeep, kKeep), 33);
    EXPECT_EQ(g_displayChanges, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(window.style, 0x10CF0000);
    EXPECT_EQ(window.rect[0], 10);
    EXPECT_EQ(window.rect[3], 20 + kH);
    // Full screen again, then back to the window.
    g_displayAnswer = 0;
    target->flags = uint32_t(full);
    EXPECT_EQ(target->SetMode(full, kKeep, kKeep, kKeep), 0);
    EXPECT_EQ(target->SetMode(kWindowed, kW, kH, kKeep), 0);
    EXPECT_EQ(g_displayChanges.back(), 0);
    EXPECT_EQ(window.style, 0x10CF0000);
    EXPECT_EQ(window.rect[0], 10);
    EXPECT_EQ(window.rect[1], 20);
}

}  // namespace
