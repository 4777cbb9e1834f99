// Binary scenes of any content: the identification, the whole-world load
// with every list, then the merge of one object named by the bytes after
// the header, loaded into a world over a driver of real vertices and
// polygons.
//
// Invariants: every call returns; a refused header loads nothing; an
// accepted header is one IsRuvFile accepts; the world is destroyed cleanly
// afterwards (ASan: no leak of reach, no use after free).
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/io/memory_stream.h"
#include "scenefiles/ruv_file.h"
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
        const int32_t accepted = IsRuvFile(&stream);
        LRukStatistics stats;
        LRuvFile reader;
        const int32_t loaded = reader.LoadWorld(&stream, &world, 0xEFE, &stats);
        if (loaded != accepted) std::abort();
        if (!loaded && (world.GetObjectCount() != 0 || stats.materials.count != 0)) std::abort();
        char name[16] = {};
        for (size_t i = 12; i < size && i < 12 + sizeof name - 1 && data[i] >= ' '; ++i) name[i - 12] = char(data[i]);
        reader.LoadObject(&stream, &world, name);
    }
    return 0;
}
