// The drivers when Wine's opengl32 or ddraw is switched off (run by the
// ctest cases render_without_opengl32 and render_without_ddraw, which name
// the missing library in TW_MISSING_LIBRARY; skipped otherwise). Without
// opengl32 neither OpenGL nor DirectDraw (Wine's ddraw draws through it) is
// offered, and an OpenGL driver made anyway refuses to start; without ddraw
// OpenGL stays.
#include "render/directdraw/directdraw_presenter.h"
#include "render/driver.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Missing() {
    const char* name = std::getenv("TW_MISSING_LIBRARY");
    return name ? name : "";
}

constexpr int32_t kWindowed = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kFixedDepth);

TEST(MissingLibraries, DriversOfferedAndRefused) {
    const std::string missing = Missing();
    if (missing.empty()) GTEST_SKIP() << "run with a library switched off";
    L3DRenderAPIRegistry& registry = RenderAPIRegistry();
    const bool noOpenGL = missing == "opengl32";
    EXPECT_EQ(registry.Query(2), noOpenGL ? 0 : 1);  // "GL11"
    EXPECT_EQ(registry.Query(1), 0);                 // "DX30"
    EXPECT_EQ(registry.Query(3), 1);                 // "SW32"
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    {
        LAPI_OpenGL driver;
        driver.EnsureEnumerated();
        EXPECT_EQ(driver.loaded, noOpenGL ? 0 : 1);
        LRenderAPICLBK* target = driver.CreateRenderAPI(nullptr);
        target->window = window;
        if (noOpenGL) EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 32), 29);
    }
    {
        LAPI_DirectX driver;
        driver.EnsureEnumerated();
        EXPECT_EQ(driver.directDraw2, nullptr);
        LRenderAPICLBK* target = driver.CreateRenderAPI(nullptr);
        target->window = window;
        EXPECT_EQ(target->SetMode(kWindowed, 64, 48, 16), 19);
    }
    DestroyWindow(window);
}

}  // namespace
