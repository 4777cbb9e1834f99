// Binary scenes of any content: the identification, the whole-world load
// with every list, then the merge of one object named by the bytes after
// the header, loaded into a world over a driver of real vertices and
// polygons.
//
// Invariants: every call returns; a refused header loads nothing; an
// accepted header is one IsRuvFile accepts; every loaded object's meshes
// save again with each corner naming a vertex of its frame; the world is
// destroyed cleanly afterwards (ASan: no leak of reach, no use after free).
#include "engine3d/chunk_stream.h"
#include "engine3d/object.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/memory_stream.h"
#include "scenefiles/ruv_file.h"
#include "tests/engine3d/engine_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The frames SaveBases wrote: per frame the vertex count and records, then
// the polygons, each with 3 or 4 corners below that count (0 when the frame
// is empty) and a material position.
bool SavedCornersInRange(const uint8_t* d, int32_t size) {
    int32_t at = 0;
    const auto u16 = [&](int32_t& value) {
        if (at + 2 > size) return false;
        value = d[at] | d[at + 1] << 8;
        at += 2;
        return true;
    };
    int32_t frames = 0, points = 0, polygons = 0, value = 0;
    if (!u16(frames)) return false;
    for (int32_t f = 0; f < frames; ++f) {
        if (!u16(points)) return false;
        at += points * LChunkStream::kPointBytes;
        if (!u16(polygons)) return false;
        for (int32_t p = 0; p < polygons; ++p) {
            if (at >= size || (d[at] != 3 && d[at] != 4)) return false;
            const int32_t corners = d[at++];
            for (int32_t c = 0; c < corners; ++c)
                if (!u16(value) || (value >= points && value != 0)) return false;
            if (!u16(value)) return false;
        }
    }
    return true;
}

}  // namespace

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
        for (int32_t i = 0; i < world.GetObjectCount(); ++i) {
            CBufferStream saved;
            LChunkStream out(&saved);
            world.GetObject(i)->SaveBases(out);
            if (out.GetStatus() != 0 || !SavedCornersInRange(saved.GetData(), saved.GetSize())) std::abort();
        }
    }
    return 0;
}
