// A refreshed 640 x 480 surface copied into the texture that mirrors it, at
// 16 and 32 bits (the surface at the texture's depth) and converting (a
// 32-bit surface into a 16-bit texture), beside std::memcpy of the same
// picture bytes in the same run. The engine stores textures a power of two
// in size, so each copy also resamples 640 x 480 onto 1024 x 512. One run;
// the times and ratios are printed (not a timed test).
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

// Milliseconds of one refresh of a surface of `surfaceDepth` mirrored by a
// texture of the world at `textureDepth`.
double RefreshMs(CInterpretor& in, CIWorld* world, int32_t width, int32_t height, int32_t surfaceDepth,
                 int32_t textureDepth) {
    world->GetEngineWorld()->SetColourDepth(textureDepth);
    auto* surface = static_cast<CISurface*>(New(in, kClassSurface, {}, {width, height, surfaceDepth}));
    auto* texture = static_cast<CITexture*>(New(in, kClassTexture, {world, surface}, {}));
    if (surface == nullptr || texture == nullptr || texture->GetEngineTexture()->GetBitsPerPixel() != textureDepth)
        return -1.0;
    return bench::BestMillisecondsPerCall([surface] { surface->Refresh(); });
}

double MemcpyMs(int32_t width, int32_t height, int32_t bytesPerPixel) {
    const size_t size = size_t(width) * size_t(height) * size_t(bytesPerPixel);
    std::vector<uint8_t> from(size, 0x5A), to(size);
    return bench::BestMillisecondsPerCall([&] {
        std::memcpy(to.data(), from.data(), size);
        asm volatile("" : : "r"(to.data()) : "memory");
    });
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
    std::printf("%-18s %12s %12s %8s\n", "refresh", "texture ms", "memcpy ms", "ratio");
    for (const Case& c : cases) {
        const double copy = RefreshMs(in, world, c.width, c.height, c.surfaceDepth, c.textureDepth);
        const double reference = MemcpyMs(c.width, c.height, c.bytes);
        if (copy < 0)
            return 1;
        std::printf("%-18s %12.3f %12.3f %8.2f\n", c.name, copy, reference, copy / reference);
    }
    in.Unload();
    UnregisterSurfaceClient();
    return 0;
}
