#pragma once
// A world over a driver of real vertices and polygons, and a stream over the
// fuzz input, for the scene file fuzzers. No image file is looked for:
// every texture load fails at once.
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/io/memory_stream.h"
#include "tests/engine3d/engine_fixture.h"

#include <cstddef>
#include <cstdint>

struct FuzzSceneWorld {
    FuzzSceneWorld(const uint8_t* data, size_t size) {
        world.SetUserLoadCallback([](LTexture*, const char*, void*) -> int32_t { return 0; }, nullptr);
        stream.Attach(data, int32_t(size));
    }
    GeometryDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
    CMemoryStream stream;
};
