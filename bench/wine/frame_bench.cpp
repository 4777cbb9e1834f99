// Frame benchmark, in-process side (Windows, run under Wine by
// bench/frame-under-wine.sh beside a packed script that renders the same
// scene through a Camera into its window): frames per second of the
// software renderer drawing into a memory frame at 320 x 240 and 640 x 480,
// 32 bits, with no script, refresh or presentation around it. Two scenes:
// the camera case's (a brick and a sphere in the world's default material,
// as the script builds them) and the raster benchmark's fixture scene.
#include "app/script_modules.h"
#include "bench_timing.h"
#include "engine3d/primitive_builders.h"
#include "graphics2d/surface_registry.h"
#include "render/software_fixture.h"
#include "render/software_scene.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kFrames = 100;

// The scene of the packed script: a brick and a sphere before the camera.
void BuildScriptScene(L3DWorld* world) {
    if (L3DObject* brick = BuildBrick(world, 80, 60, 40)) {
        brick->SetPositionAndAngles(0, 0, 0, -70, -10, 400);
        world->AddObject(brick);
    }
    if (L3DObject* ball = BuildSphere(world, 40, 40, 40, 16, 12)) {
        ball->SetPositionAndAngles(0, 0, 0, 80, 30, 500);
        world->AddObject(ball);
    }
}

double FramesPerSecond(int32_t width, int32_t height, bool fixture) {
    LAPI_Surface_Win32 driver;
    SoftwareScene scene;
    std::unique_ptr<MemoryPresenter> target(new MemoryPresenter(nullptr, &driver));
    scene.Open(target.get());
    target->world = scene.world.get();
    target->Setup(width, height, 32, 0);
    target->flags = LRenderAPICLBK::kDepthBuffer;
    scene.world->SetColourDepth(32);
    target->SetCamera(scene.MakeCamera());
    if (fixture)
        scene.Build(SceneShading::Gouraud);
    else
        BuildScriptScene(scene.world.get());
    const double seconds = bench::Best([&]() {
        for (int i = 0; i < kFrames; ++i) target->RenderFrame();
    });
    target->DetachCamera();
    scene.Close();
    return kFrames / seconds;
}

}  // namespace

int main() {
    RegisterScriptModules();
    RegisterSurfaceClient();
    // One line per size: "inprocess WIDTH HEIGHT SCRIPT_SCENE_FPS FIXTURE_FPS".
    for (const auto& size : {std::pair<int32_t, int32_t>{320, 240}, {640, 480}})
        std::printf("inprocess %d %d %.1f %.1f\n", size.first, size.second,
                    FramesPerSecond(size.first, size.second, false), FramesPerSecond(size.first, size.second, true));
    UnregisterSurfaceClient();
    return 0;
}
