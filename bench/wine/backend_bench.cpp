// Frame benchmark (Windows, run under Wine by bench/backends-under-wine.sh):
// the untextured fixture scene (Gouraud) at 640×480 drawn 200 times into a
// window through the "SW32" GDI presenter, the "DX30" DirectDraw presenter,
// the "GL11" OpenGL renderer and the "DX3D" Direct3D renderer (its HAL
// device, then the RGB software device), in one run. Prints frames per second and
// each back end's ratio to "SW32". Under Wine OpenGL is llvmpipe, which
// rasterises on the processor with LP_NUM_THREADS threads (printed): the
// ratio is the cost of the back end here, not of a graphics card. Then the
// textured fixture scene through "SW32" and "GL11", and the time to upload
// 100 textures of 256 x 256 through the OpenGL texture beside the same
// uploads made directly with gluBuild2DMipmaps on converted bytes (the
// ratio is the conversion's cost).
// The engine's headers first: <windows.h> defines near and far.
#include "tests/render/software_scene.h"
#include "graphics2d/surface_registry.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/directdraw/directdraw_presenter.h"
#include "render/driver.h"
#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"
#include "render/opengl/opengl_texture.h"
#include "render/opengl/texture_conversion.h"

#include <windows.h>
#include <ddraw.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

constexpr int kUploads = 100, kUploadSize = 256;
double g_convert = 0.0;  // milliseconds of the conversions alone

// Milliseconds of kUploads uploads through LTexture_OpenGL, and of the same
// uploads made directly (a name, a bind, the wrap modes, gluBuild2DMipmaps)
// on bytes converted once. The world's context must be current.
void UploadTimes(double* engine, double* direct) {
    using namespace tw_gl;
    std::vector<std::unique_ptr<LTexture_OpenGL>> textures;
    for (int k = 0; k < kUploads; ++k) {
        textures.emplace_back(new LTexture_OpenGL(nullptr, "u", nullptr));
        LTexture_OpenGL& t = *textures.back();
        t.BindCamera(nullptr, kUploadSize, kUploadSize, 32);
        for (int i = 0; i < kUploadSize * kUploadSize; ++i) {
            const uint32_t c = uint32_t((i + k) * 2654435761u);
            std::memcpy(t.GetPixels() + 4 * i, &c, 4);
        }
    }
    // The same images converted before the clock starts, one per texture.
    std::vector<std::vector<uint8_t>> converted;
    auto t0 = std::chrono::steady_clock::now();
    for (auto& t : textures) {
        LTextureImageView view;
        view.pixels = t->GetPixels();
        view.pitch = t->GetPitch();
        view.width = view.height = kUploadSize;
        view.bitsPerPixel = 32;
        converted.emplace_back(size_t(kUploadSize) * kUploadSize * 3);
        ConvertTextureImage(view, converted.back().data());
    }
    g_convert = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // One upload first: the library's first mipmap build sets things up.
    textures[0]->Upload();
    textures[0]->Release();
    glFinish();
    std::vector<GLuint> names(kUploads);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kUploads; ++i) {
        glGenTextures(1, &names[size_t(i)]);
        glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_REPEAT));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_REPEAT));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, kUploadSize, kUploadSize, GL_RGB, GL_UNSIGNED_BYTE,
                          converted[size_t(i)].data());
    }
    glFinish();
    *direct = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    glDeleteTextures(kUploads, names.data());
    t0 = std::chrono::steady_clock::now();
    for (auto& t : textures) t->Upload();
    glFinish();
    *engine = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto& t : textures) t->Release();
}

double g_engineUpload = 0.0, g_directUpload = 0.0;

// Frames per second of the scene through the driver's target; 0 when the
// target cannot be set up. The OpenGL target also times the uploads.
double FramesPerSecond(LAPICLBK& driver, HWND window, SceneShading shading = SceneShading::Gouraud) {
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
            scene.Build(shading);
            // Point filtering: the texels the software renderer shows.
            target->EnableState(0x8000);
            target->RenderFrame();
            Finish(target);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; ++i) target->RenderFrame();
            Finish(target);
            fps = kFrames / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (auto* gl = dynamic_cast<LRenderAPI_OpenGL*>(target); gl && shading == SceneShading::Textured) {
                HDC dc = GetDC(window);
                tw_gl::wglMakeCurrent(dc, scene.world->glContext);
                UploadTimes(&g_engineUpload, &g_directUpload);
                ReleaseDC(window, dc);
            }
            for (auto& t : scene.textures) t->ReleaseDevice();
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
    std::printf("textured fixture scene, point filtering\n");
    const double texturedReference = FramesPerSecond(gdi, window, SceneShading::Textured);
    std::printf("%-14s %8.1f frames/s  ratio 1.00\n", "SW32 (GDI)", texturedReference);
    const double texturedGL = FramesPerSecond(openGL, window, SceneShading::Textured);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "GL11", texturedGL,
                texturedReference > 0 ? texturedGL / texturedReference : 0.0);
    const double texturedDD = FramesPerSecond(directDraw, window, SceneShading::Textured);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "DX30", texturedDD,
                texturedReference > 0 ? texturedDD / texturedReference : 0.0);
    HWND texturedWindow = MakeWindow();
    const double texturedD3D = FramesPerSecond(direct3D, texturedWindow, SceneShading::Textured);
    DestroyWindow(texturedWindow);
    std::printf("%-14s %8.1f frames/s  ratio %.2f\n", "DX3D (HAL)", texturedD3D,
                texturedReference > 0 ? texturedD3D / texturedReference : 0.0);
    std::printf("%d uploads of %dx%d: LTexture_OpenGL %.1f ms, gluBuild2DMipmaps alone %.1f ms, ratio %.2f\n", kUploads,
                kUploadSize, kUploadSize, g_engineUpload, g_directUpload,
                g_directUpload > 0 ? g_engineUpload / g_directUpload : 0.0);
    std::printf("the %d conversions alone (into fresh buffers): %.1f ms\n", kUploads, g_convert);
    DestroyWindow(window);
    UnregisterSurfaceClient();
    return 0;
}
