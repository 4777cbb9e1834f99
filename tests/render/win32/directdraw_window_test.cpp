// The DirectDraw presenter under Wine's ddraw: the fixture scene presented
// through the clipper lands at the window's client origin, also after the
// window moved, and the captured client area equals the GDI presenter's
// frame of the same scene exactly; without mode flag 0x80 the back buffer
// keeps the previous frame, with it the frame starts cleared; flag 8 writes
// the statistics text; full screen at the display's own size.
#include "../software_scene.h"
#include "window_capture.h"

#include <ddraw.h>

#include "graphics2d/surface_registry.h"
#include "render/directdraw/directdraw_presenter.h"
#include "render/driver.h"
#include "render/software/gdi_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kDirectDrawW = 200, kDirectDrawH = 150;
constexpr int32_t kDirectDrawFlags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kDepthBuffer);

// The fixture through a driver's target into the window; the capture.
struct Presented {
    SoftwareScene scene;
    LRenderAPICLBK* target = nullptr;

    int32_t Open(LAPICLBK& driver, HWND window, int32_t flags) {
        scene.Open(nullptr);
        target = driver.CreateRenderAPI(scene.world.get());
        if (!target) return -1;
        scene.world->SetRenderTarget(target);
        target->window = window;
        const int32_t result = target->SetMode(flags, kDirectDrawW, kDirectDrawH, LRenderAPICLBK::kKeep);
        if (result != 0) return result;
        scene.world->SetColourDepth(target->depth);
        target->SetCamera(scene.MakeCamera());
        scene.Build(SceneShading::Gouraud);
        return 0;
    }
    // The world goes first (its polygons are deleted through the target's
    // driver), then the target.
    void Close(LAPICLBK& driver) {
        if (target) target->DetachCamera();
        scene.Close();
        if (target) driver.DeleteRenderAPI(target);
    }
};

// The client area once DirectDraw has carried out the blits queued so far
// (Wine runs them on a thread of its own: a lock of the primary waits).
std::vector<uint32_t> CaptureAfterDirectDrawBlits(HWND window, LRenderAPI_DirectX* target) {
    auto* primary = static_cast<IDirectDrawSurface*>(target->primary);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    if (primary && SUCCEEDED(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) primary->Unlock(nullptr);
    PumpMessages();
    return CaptureClient(window, kDirectDrawW, kDirectDrawH);
}

// Paints the client area black and waits until it is shown, so that a
// frame that lands elsewhere leaves it black.
void Blank(HWND window) {
    HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, kDirectDrawW, kDirectDrawH, BLACKNESS);
    ReleaseDC(window, dc);
    GdiFlush();
    PumpMessages();
}

int64_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int64_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The pixels that differ from the expected frame once the screen has caught
// up: a busy Wine may show a presented frame a little after the blit
// returned, so a differing capture is looked at again for up to two seconds.
int64_t DifferingOnceShown(HWND window, LRenderAPI_DirectX* target, const std::vector<uint32_t>& expected) {
    int64_t n = Differing(CaptureAfterDirectDrawBlits(window, target), expected);
    for (int attempt = 0; attempt < 40 && n != 0; ++attempt) {
        Sleep(50);
        n = Differing(CaptureAfterDirectDrawBlits(window, target), expected);
    }
    return n;
}

class DirectDrawWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSurfaceClient();
        window = MakeFrameWindow(WS_POPUP, 40, 40, kDirectDrawW, kDirectDrawH);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        UnregisterSurfaceClient();
    }
    std::vector<uint32_t> GdiFrame() {
        LAPI_Surface_Win32 gdi;
        gdi.EnsureEnumerated();
        Presented p;
        EXPECT_EQ(p.Open(gdi, window, kDirectDrawFlags), 0);
        p.target->RenderFrame();
        std::vector<uint32_t> out = CaptureClient(window, kDirectDrawW, kDirectDrawH);
        p.Close(gdi);
        return out;
    }
    HWND window = nullptr;
};

TEST_F(DirectDrawWindow, FramesLandAtTheClientOriginAndEqualTheGdiFrame) {
    const std::vector<uint32_t> reference = GdiFrame();
    LAPI_DirectX driver;
    driver.EnsureEnumerated();
    ASSERT_NE(driver.directDraw2, nullptr) << "Wine's ddraw";
    Presented p;
    ASSERT_EQ(p.Open(driver, window, kDirectDrawFlags), 0);
    auto* target = static_cast<LRenderAPI_DirectX*>(p.target);
    EXPECT_NE(target->clipper, nullptr);
    Blank(window);
    target->RenderFrame();
    EXPECT_EQ(DifferingOnceShown(window, target, reference), 0) << "at (40, 40)";

    SetWindowPos(window, nullptr, 300, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Blank(window);
    target->RenderFrame();
    EXPECT_EQ(DifferingOnceShown(window, target, reference), 0) << "moved to (300, 170)";

    // Without a camera nothing is drawn: without 0x80 the back buffer still
    // holds the last frame; with 0x80 it starts cleared.
    target->DetachCamera();
    target->RenderFrame();
    EXPECT_EQ(DifferingOnceShown(window, target, reference), 0) << "no camera, no clear";
    target->flags |= LRenderAPICLBK::kClearEachFrame;
    target->clearColor = 0;
    target->RenderFrame();
    EXPECT_EQ(DifferingOnceShown(window, target, std::vector<uint32_t>(size_t(kDirectDrawW) * kDirectDrawH, 0)), 0);

    // Flag 8: the statistics text in white at the top left.
    target->flags |= LRenderAPICLBK::kStatistics;
    target->RenderFrame();
    // The text reaches the screen through GDI on the primary surface, which a
    // busy Wine may show a little later than the blit: look again for a while.
    int white = 0;
    for (int attempt = 0; attempt < 40 && white <= 10; ++attempt) {
        if (attempt > 0) Sleep(50);
        const std::vector<uint32_t> text = CaptureAfterDirectDrawBlits(window, target);
        white = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 80; ++x) white += text[size_t(y) * kDirectDrawW + size_t(x)] == 0xFFFFFF;
    }
    EXPECT_GT(white, 10);
    p.Close(driver);
}

TEST_F(DirectDrawWindow, FullScreenAtTheDisplaySize) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    LAPI_DirectX driver;
    driver.EnsureEnumerated();
    ASSERT_NE(driver.directDraw2, nullptr);
    Presented p;
    p.scene.Open(nullptr);
    p.target = driver.CreateRenderAPI(p.scene.world.get());
    p.scene.world->SetRenderTarget(p.target);
    p.target->window = window;
    ASSERT_EQ(p.target->SetMode(kDirectDrawFlags, kDirectDrawW, kDirectDrawH, LRenderAPICLBK::kKeep), 0);
    const int32_t depth = p.target->depth;
    EXPECT_EQ(p.target->SetMode(int32_t(LRenderAPICLBK::kFullScreen | LRenderAPICLBK::kDepthBuffer), w, h,
                                depth == 15 ? 16 : depth),
              0);
    EXPECT_EQ(p.target->width, w);
    EXPECT_EQ(p.target->height, h);
    p.target->RenderFrame();
    EXPECT_EQ(p.target->SetMode(kDirectDrawFlags, kDirectDrawW, kDirectDrawH, LRenderAPICLBK::kKeep), 0);
    p.Close(driver);
}

}  // namespace


