// A refreshed 640 x 480 surface copied into the texture that mirrors it, at
// 16 and 32 bits (the surface at the texture's depth) and converting (a
// 32-bit surface into a 16-bit texture), beside std::memcpy in the same run.
// The engine stores textures a power of two in size, so each copy also
// resamples 640 x 480 onto 1024 x 512: 1.7 times the picture's bytes. Two
// references are printed: memcpy of the picture's bytes, and memcpy of the
// bytes the texture holds. One run; the times and ratios are printed (not a
// timed test).
#include "app/script_modules.h"
#include "bench_timing.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_registry.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {


CIBaseClassImpl* New(CInterpretor& in, uint32_t classId, std::initializer_list<CIBaseClassImpl*> objects,
                     std::initializer_list<int32_t> numbers) {
    in.SetArgCount(int32_t(objects.size() + numbers.size()));
    int32_t i = 0;
    for (CIBaseClassImpl* o : objects) in.GetArg(i++)->SetObject(o, 1);
    for (int32_t n : numbers) in.GetArg(i++)->SetInt(n);
    return in.CreateObject(classId);
}

// Best of more runs than the default: on a shared machine a run is often
// interrupted, on both sides alike.
constexpr int kRuns = 15;

struct Refresh {
    double ms = -1.0;        // one refresh
    size_t textureBytes = 0;  // the texture's stored rows
};

// One refresh of a surface of `surfaceDepth` mirrored by a texture of the
// world at `textureDepth`.
Refresh TimeRefresh(CInterpretor& in, CIWorld* world, int32_t width, int32_t height, int32_t surfaceDepth,
                    int32_t textureDepth) {
    world->GetEngineWorld()->SetColourDepth(textureDepth);
    auto* surface = static_cast<CISurface*>(New(in, kClassSurface, {}, {width, height, surfaceDepth}));
    auto* texture = static_cast<CITexture*>(New(in, kClassTexture, {world, surface}, {}));
    if (surface == nullptr || texture == nullptr || texture->GetEngineTexture()->GetBitsPerPixel() != textureDepth)
        return {};
    Refresh r;
    r.ms = bench::BestMillisecondsPerCall([surface] { surface->Refresh(); }, kRuns);
    const LTexture* stored = texture->GetEngineTexture();
    r.textureBytes = size_t(stored->GetPitch()) * size_t(stored->GetHeight());
    return r;
}

double MemcpyMs(size_t size) {
    std::vector<uint8_t> from(size, 0x5A), to(size);
    return bench::BestMillisecondsPerCall(
        [&] {
            std::memcpy(to.data(), from.data(), size);
            asm volatile("" : : "r"(to.data()) : "memory");
        },
        kRuns);
}

}  // namespace

int main() {
    RegisterScriptModules();
    RegisterSurfaceClient();
    CInterpretor in;
    if (in.Load(nullptr, nullptr) != 1)
        return 1;
    in.PrepareRun(nullptr);
    CIBaseClassImpl* target = New(in, kClassSurface, {}, {64, 48, 32});
    auto* world = static_cast<CIWorld*>(New(in, kClassWorld, {target}, {}));
    if (world == nullptr)
        return 1;
    // The last two, at a power-of-two size, show the copy without the
    // engine's resampling.
    struct Case {
        const char* name;
        int32_t width, height, surfaceDepth, textureDepth, bytes;
    };
    const Case cases[] = {{"640x480 16 bits", 640, 480, 16, 16, 2},
                          {"640x480 32 bits", 640, 480, 32, 32, 4},
                          {"640x480 32 to 16", 640, 480, 32, 16, 4},
                          {"512x512 16 bits", 512, 512, 16, 16, 2},
                          {"512x512 32 bits", 512, 512, 32, 32, 4}};
    std::printf("%-18s %10s | %-22s | %-22s\n", "", "refresh", "memcpy of the picture", "memcpy of the texture");
    std::printf("%-18s %10s | %12s %9s | %12s %9s\n", "", "ms", "ms", "ratio", "ms", "ratio");
    for (const Case& c : cases) {
        const Refresh copy = TimeRefresh(in, world, c.width, c.height, c.surfaceDepth, c.textureDepth);
        if (copy.ms < 0)
            return 1;
        const double picture = MemcpyMs(size_t(c.width) * size_t(c.height) * size_t(c.bytes));
        const double stored = MemcpyMs(copy.textureBytes);
        std::printf("%-18s %10.4f | %12.4f %9.2f | %12.4f %9.2f\n", c.name, copy.ms, picture, copy.ms / picture,
                    stored, copy.ms / stored);
    }
    in.Unload();
    UnregisterSurfaceClient();
    return 0;
}
