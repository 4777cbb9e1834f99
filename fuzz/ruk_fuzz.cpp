// Text scenes of any content loaded into a world over a driver of real
// vertices and polygons: the whole-world load with every section kind, then
// the merge of one object named by the input's first line.
//
// Invariants: every call returns; a refused version creates nothing; the
// world is destroyed cleanly afterwards (ASan: no leak of reach, no use
// after free).
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/render_link.h"
#include "engine3d/sprite.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/io/memory_stream.h"
#include "scenefiles/ruk_file.h"
#include "tests/engine3d/engine_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    GeometryDriver driver;
    TestTarget target(&driver);
    {
        L3DWorld world(&target);
        // No image file is looked for: every texture load fails at once.
        world.SetUserLoadCallback([](LTexture*, const char*, void*) -> int32_t { return 0; }, nullptr);
        CMemoryStream stream;
        stream.Attach(data, int32_t(size));
        LRukStatistics stats;
        LRukFile reader;
        const int32_t loaded = reader.LoadWorld(&stream, &world, 0xEFE, &stats);
        if (!loaded && world.GetObjectCount() != 0) std::abort();
        if (loaded) {
            char name[64] = {};
            for (size_t i = 0; i < size && i < sizeof name - 1 && data[i] != '\n'; ++i) name[i] = char(data[i]);
            stream.Seek(0, 0);
            reader.LoadObject(&stream, &world, name);
        }
    }
    return 0;
}
