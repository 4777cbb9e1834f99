// The native build's OpenGL: every OpenGL 1.1 name from Mesa's off-screen
// library, WGL's five functions over its contexts and its entry lookup (a device context is an
// LMemoryGLWindow, whose frame a made-current context draws into), and
// gluBuild2DMipmaps as a box-filtered mipmap chain.
#include "render/opengl/gl_loader.h"
#include "render/opengl/os_gl_library.h"
#include "render/opengl/os_gl_window.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned kOSMesaBGRA = 0x1;        // OSMESA_BGRA
constexpr int kOSMesaYUp = 0x11;             // OSMESA_Y_UP
constexpr unsigned kUnsignedByte = 0x1401;   // GL_UNSIGNED_BYTE

struct OSMesa {
    void* (*createContextExt)(unsigned format, int depthBits, int stencilBits, int accumBits, void* share);
    void (*destroyContext)(void* context);
    unsigned char (*makeCurrent)(void* context, void* buffer, unsigned type, int width, int height);
    void (*pixelStore)(int name, int value);
    void* (*getProcAddress)(const char* name);  // may be absent
};
OSMesa g_osmesa;
// The GLU module is not a library: a marker address.
char g_gluMarker;

void* CreateContext(void*) { return g_osmesa.createContextExt(kOSMesaBGRA, 24, 0, 0, nullptr); }
int DeleteContext(void* context) {
    if (!context) return 0;
    g_osmesa.destroyContext(context);
    return 1;
}
int MakeCurrent(void* dc, void* context) {
    if (!context) return g_osmesa.makeCurrent(nullptr, nullptr, 0, 0, 0) ? 1 : 0;
    auto* window = static_cast<LMemoryGLWindow*>(dc);
    if (!window || !window->pixels || window->width <= 0 || window->height <= 0) return 0;
    if (!g_osmesa.makeCurrent(context, window->pixels, kUnsignedByte, window->width, window->height)) return 0;
    g_osmesa.pixelStore(kOSMesaYUp, 0);
    return 1;
}
// No fonts natively: the lists stay empty and calling them draws nothing.
int UseFontBitmaps(void*, uint32_t, uint32_t, uint32_t) { return 1; }
int ShareLists(void*, void*) { return 1; }
void* GetProcAddress(const char* name) { return g_osmesa.getProcAddress ? g_osmesa.getProcAddress(name) : nullptr; }

// Halves an image (box filter, edges clamped) until it is 1 x 1, handing
// each level to glTexImage2D.
GLint Build2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,
                     const void* data) {
    const int channels = format == 0x1908 ? 4 : format == 0x1907 ? 3 : 0;  // GL_RGBA, GL_RGB
    if (!channels || type != kUnsignedByte || width <= 0 || height <= 0 || !data) return 1;
    tw_gl::glPixelStorei(0x0CF5, 1);  // GL_UNPACK_ALIGNMENT
    std::vector<uint8_t> level(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + size_t(width) * size_t(height) * channels);
    for (GLint n = 0;; ++n) {
        tw_gl::glTexImage2D(target, n, components, width, height, 0, format, type, level.data());
        if (width == 1 && height == 1) return 0;
        const GLint w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
        std::vector<uint8_t> half(size_t(w) * size_t(h) * channels);
        for (GLint y = 0; y < h; ++y)
            for (GLint x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const GLint sx = x * 2 + dx < width ? x * 2 + dx : width - 1;
                            const GLint sy = y * 2 + dy < height ? y * 2 + dy : height - 1;
                            sum += level[(size_t(sy) * size_t(width) + size_t(sx)) * channels + size_t(c)];
                        }
                    half[(size_t(y) * size_t(w) + size_t(x)) * channels + size_t(c)] = uint8_t(sum / 4);
                }
        level.swap(half);
        width = w, height = h;
    }
}

template <class F>
bool Find(void* library, const char* name, F* out) {
    void* entry = dlsym(library, name);
    std::memcpy(out, &entry, sizeof entry);
    return entry != nullptr;
}

}  // namespace

void* OsLoadGLLibrary(const char* name) {
    if (std::strcmp(name, "GLU32.dll") == 0) return &g_gluMarker;
    if (std::strcmp(name, "OpenGL32.dll") != 0) return nullptr;
    void* library = dlopen("libOSMesa.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    if (!Find(library, "OSMesaCreateContextExt", &g_osmesa.createContextExt) ||
        !Find(library, "OSMesaDestroyContext", &g_osmesa.destroyContext) ||
        !Find(library, "OSMesaMakeCurrent", &g_osmesa.makeCurrent) ||
        !Find(library, "OSMesaPixelStore", &g_osmesa.pixelStore)) {
        dlclose(library);
        return nullptr;
    }
    Find(library, "OSMesaGetProcAddress", &g_osmesa.getProcAddress);
    // llvmpipe on the calling thread, as the golden comparisons draw.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    return library;
}

void* OsGLLibrarySymbol(void* module, const char* name) {
    if (module == &g_gluMarker)
        return std::strcmp(name, "gluBuild2DMipmaps") == 0 ? reinterpret_cast<void*>(&Build2DMipmaps) : nullptr;
    static const struct {
        const char* name;
        void* entry;
    } kWgl[] = {
        {"wglCreateContext", reinterpret_cast<void*>(&CreateContext)},
        {"wglDeleteContext", reinterpret_cast<void*>(&DeleteContext)},
        {"wglMakeCurrent", reinterpret_cast<void*>(&MakeCurrent)},
        {"wglUseFontBitmapsA", reinterpret_cast<void*>(&UseFontBitmaps)},
        {"wglShareLists", reinterpret_cast<void*>(&ShareLists)},
        {"wglGetProcAddress", reinterpret_cast<void*>(&GetProcAddress)},
    };
    for (const auto& w : kWgl)
        if (std::strcmp(w.name, name) == 0) return w.entry;
    return dlsym(module, name);
}

// The library stays mapped for the process (a second dlopen only counts):
// Mesa keeps blocks of its contexts to the end, and the leak checker names
// them by their library only while it is mapped.
int32_t OsFreeGLLibrary(void* module) { return module ? 1 : 0; }
