// Frame benchmark (Windows, run under Wine by bench/backends-under-wine.sh):
// the untextured fixture scene (Gouraud) at 640×480 drawn 200 times into a
// window through the "SW32" GDI presenter, the "DX30" DirectDraw presenter,
// the "GL11" OpenGL renderer and the "DX3D" Direct3D renderer (its HAL
// device, then the RGB software device), in one run. Prints frames per second and
// each back end's ratio to "SW32". Under Wine OpenGL is llvmpipe, which
// rasterises on the processor with LP_NUM_THREADS threads (printed): the
// ratio is the cost of the back end here, not of a graphics card.
// The engine's headers first: <windows.h> defines near and far.
#include "tests/render/software_scene.h"
#include "graphics2d/surface_registry.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/directdraw/directdraw_presenter.h"
#include "render/driver.h"
#include "render/opengl/opengl_renderer.h"

#include <windows.h>
#include <ddraw.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 200;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM a, LPARAM b) {
    return m == WM_ERASEBKGND ? 1 : DefWindowProcA(w, m, a, b);
}

HWND MakeWindow() {
    WNDCLASSA c = {};
    c.lpfnWndProc = &Proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "FrameBench";
    RegisterClassA(&c);
    HWND w = CreateWindowExA(WS_EX_TOPMOST, c.lpszClassName, "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                             nullptr, nullptr, c.hInstance, nullptr);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return w;
}

// Waits until the frames drawn so far are shown (DirectDraw's blits run on
// a thread of their own under Wine: a lock of the primary waits for them).
void Finish(LRenderAPICLBK* target) {
    GdiFlush();
    if (auto* dd = dynamic_cast<LRenderAPI_DirectX*>(target)) {
        auto* primary = static_cast<IDirectDrawSurface*>(dd->primary);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        if (primary && SUCCEEDED(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) primary->Unlock(nullptr);
    }
    if (auto* d3d = dynamic_cast<LAPI_Direct3D*>(target->driver)) {
        auto* primary = static_cast<IDirectDrawSurface4*>(d3d->sharedObject);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        if (primary && SUCCEEDED(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) primary->Unlock(nullptr);
    }
}

// Every device the Direct3D renderer makes is the RGB software rasteriser.
int32_t CreateRGBDevice(void* d3d, const void*, void* surface, void** device) {
    return kOsDirect3DSystem.createDevice(d3d, nullptr, surface, device);
}

// Frames per second of the scene through the driver's target; 0 when the
// target cannot be set up.
double FramesPerSecond(LAPICLBK& driver, HWND window) {
    driver.EnsureEnumerated();
    SoftwareScene scene;
    scene.Open(nullptr);
    LRenderAPICLBK* target = driver.CreateRenderAPI(scene.world.get());
    double fps = 0.0;
    if (target) {
        scene.world->SetRenderTarget(target);
        target->window = window;
        const int32_t flags = int32_t(LRenderAPICLBK::kWindowed | LRenderAPICLBK::kDepthBuffer |
                                      LRenderAPICLBK::kClearEachFrame);
        if (target->SetMode(flags, kWidth, kHeight, LRenderAPICLBK::kKeep) == 0) {
            scene.world->SetColourDepth(target->depth);
            target->SetCamera(scene.MakeCamera());
            scene.Build(SceneShading::Gouraud);
            target->RenderFrame();
            Finish(target);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; ++i) target->RenderFrame();
            Finish(target);
            fps = kFrames / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            target->DetachCamera();
        }
    }
    driver.DetachAll();
    scene.Close();
    if (target) driver.DeleteRenderAPI(target);
    return fps;
}

}  // namespace

int main() {
    RegisterSurfaceClient();
    HWND window = MakeWindow();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("untextured fixture scene, %dx%d, %d frames; LP_NUM_THREADS=%s\n", kWidth, kHeight, kFrames,
                threads ? threads : "(unset: llvmpipe's default, one per processor)");
    LAPI_Surface_Win32 gdi;
    const double reference = FramesPerSecond(gdi, window);
    std::printf("%-14s %8.1f frames/s  ratio 1.00\n", "SW32 (GDI)", reference);
    LAPI_DirectX directDraw;
    const double dd = FramesPerSecond(directDraw, window);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "DX30", dd, reference > 0 ? dd / reference : 0.0);
    LAPI_OpenGL openGL;
    const double gl = FramesPerSecond(openGL, window);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "GL11", gl, reference > 0 ? gl / reference : 0.0);
    // Direct3D draws into windows of its own: a window that OpenGL has
    // given a pixel format sends wined3d down a slower path.
    LAPI_Direct3D direct3D;
    HWND halWindow = MakeWindow();
    const double hal = FramesPerSecond(direct3D, halWindow);
    DestroyWindow(halWindow);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "DX3D (HAL)", hal, reference > 0 ? hal / reference : 0.0);
    LRenderAPI_Direct3D::system.createDevice = &CreateRGBDevice;
    HWND rgbWindow = MakeWindow();
    const double rgb = FramesPerSecond(direct3D, rgbWindow);
    DestroyWindow(rgbWindow);
    LRenderAPI_Direct3D::system.createDevice = kOsDirect3DSystem.createDevice;
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "DX3D (RGB)", rgb, reference > 0 ? rgb / reference : 0.0);
    DestroyWindow(window);
    UnregisterSurfaceClient();
    return 0;
}
