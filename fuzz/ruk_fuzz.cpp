// Text scenes of any content loaded into a world over a driver of real
// vertices and polygons: the whole-world load with every section kind, then
// the merge of one object named by the input's first line.
//
// Invariants: every call returns; a refused version creates nothing; the
// world is destroyed cleanly afterwards (ASan: no leak of reach, no use
// after free).
#include "fuzz/scene_world_fuzz.h"
#include "scenefiles/ruk_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    {
        FuzzSceneWorld fuzz(data, size);
        L3DWorld& world = fuzz.world;
        CMemoryStream& stream = fuzz.stream;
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
