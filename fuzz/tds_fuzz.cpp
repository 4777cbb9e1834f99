// 3D Studio files of any content: the probe, then the whole load into a
// world over a driver of real vertices and polygons.
//
// Invariants: every call returns; the probe accepts only a main chunk
// identifier with a mesh version byte of at least 3 at offset 28; a stream
// without the main identifier loads nothing and answers 1; every mesh object
// made is counted once; the world is destroyed cleanly afterwards (ASan: no
// leak, no use after free).
#include "fuzz/scene_world_fuzz.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/tds_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    {
        FuzzSceneWorld fuzz(data, size);
        L3DWorld& world = fuzz.world;
        CMemoryStream& stream = fuzz.stream;
        const bool main = size >= 2 && data[0] == 0x4D && data[1] == 0x4D;
        const int32_t accepted = IsTdsFile(&stream);
        if (accepted && !(main && size > 28 && data[28] >= 3)) std::abort();
        stream.Seek(0, 0);
        LRukStatistics stats;
        L3dsFile reader;
        const int32_t loaded = reader.Load(&world, &stream, "Fuzz", &stats);
        if (!main && (loaded != 1 || world.GetObjectCount() != 0)) std::abort();
        if (stats.staticObjects.count != int32_t(reader.GetObjects().size())) std::abort();
    }
    return 0;
}
