// Loading a generated text scene of objects x polygons with 50 materials,
// beside assimp importing the same meshes written as Wavefront OBJ, in the
// same run; and the text index build in MB/s beside a plain split of the same
// bytes into lines. The load is timed at two sizes to show it stays linear
// in the polygons.
#include "bench_timing.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/render_link.h"
#include "engine3d/sprite.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "runtime/io/memory_stream.h"
#include "scenefiles/ruk_file.h"
#include "tests/engine3d/engine_fixture.h"
#include "scenefiles/text3d.h"

#ifdef TW_WITH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

namespace {


// Each object a strip of quads over a grid of (2 x columns) points.
struct Scene {
    // The scene as text scene lines, with CRLF line ends.
    std::string ruk;
    // The same meshes as Wavefront OBJ, without the materials.
    std::string obj;
};

// Points are laid out by column, two a column, so point 2c + r is at (c, r, o). Quad p joins 2p,
// 2p + 1, 2p + 3, 2p + 2 around its square and takes material (o + p) % materials. With 500
// polygons an object has 1,002 points; 200 objects have 100,000 quads.
Scene MakeScene(int objects, int polygons, int materials) {
    Scene s;
    char line[256];
    s.ruk = "[SCRIPT_INFORMATION]\r\nSCR_Version = 1068708661\r\n\r\n[BASEMATERIAL]\r\n";
    std::snprintf(line, sizeof line, "BMA_NbMaterial = %d\r\n", materials);
    s.ruk += line;
    for (int m = 0; m < materials; ++m) {
        std::snprintf(line, sizeof line, "\r\n[MATERIAL]\r\nMAT_MatName = 'Mat%d'\r\nMAT_ColorMat = RGB(%d,%d,0)\r\n", m,
                      m * 5 % 256, m * 3 % 256);
        s.ruk += line;
    }
    std::snprintf(line, sizeof line, "\r\n[BASECLUSTER]\r\nBCL_NbStaticObj = 0\r\nBCL_NbDynamicObj = %d\r\n", objects);
    s.ruk += line;
    int base = 1;
    for (int o = 0; o < objects; ++o) {
        const int columns = polygons + 1;
        std::snprintf(line, sizeof line, "\r\n[OBJECT]\r\nOBJ_Objecttype = 'Default'\r\nOBJ_ObjName = 'Obj%d'\r\n", o);
        s.ruk += line;
        std::snprintf(line, sizeof line, "o Obj%d\n", o);
        s.obj += line;
        std::snprintf(line, sizeof line, "BPO_NbPoint = %d\r\n", 2 * columns);
        s.ruk += line;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < 2; ++r) {
                const float x = float(c), y = float(r), z = float(o);
                // The last two values are x / columns and y.
                std::snprintf(line, sizeof line, "P3D_Definition = P3DDEF(%5.5f,%5.5f,%5.5f,%5.5f,%5.5f)\r\n", x, y, z,
                              x / columns, y);
                s.ruk += line;
                std::snprintf(line, sizeof line, "v %5.5f %5.5f %5.5f\n", x, y, z);
                s.obj += line;
            }
        std::snprintf(line, sizeof line, "OBJ_NbPolygon = %d\r\n", polygons);
        s.ruk += line;
        for (int p = 0; p < polygons; ++p) {
            const int a = 2 * p, b = a + 1, c = a + 3, d = a + 2;
            std::snprintf(line, sizeof line, "POL_Definition = POLDEF(%d,%d,%d,%d,Mat%d)\r\n", a, b, c, d,
                          (o + p) % materials);
            s.ruk += line;
            // OBJ indices count from 1 over the whole file, hence base, which starts at 1 and
            // grows by each object's points.
            std::snprintf(line, sizeof line, "f %d %d %d %d\n", base + a, base + b, base + c, base + d);
            s.obj += line;
        }
        base += 2 * columns;
    }
    return s;
}

// The load alone: the world is made before and destroyed after the timing
// (its teardown walks its object list once per object).
double LoadSeconds(const std::string& text) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        GeometryDriver driver;
        TestTarget target(&driver);
        L3DWorld world(&target);
        CMemoryStream stream;
        stream.Attach(text.data(), int32_t(text.size()));
        LRukFile reader;
        const auto t0 = bench::Clock::now();
        if (reader.LoadWorld(&stream, &world, 0xEFE, nullptr) != 1) std::printf("load failed\n");
        best = std::min(best, bench::Seconds(t0));
    }
    return best;
}

}  // namespace

int main() {
    // Half the objects at the same size each, so a linear load makes the ratio printed below about
    // 2.
    const Scene big = MakeScene(200, 500, 50);
    const Scene half = MakeScene(100, 500, 50);
    const double mb = double(big.ruk.size()) / (1 << 20);

    const double index = bench::Best([&] {
        CMemoryStream stream;
        stream.Attach(big.ruk.data(), int32_t(big.ruk.size()));
        LTextSceneReader reader(&stream);
        // The scene has 253 sections (script information, the material base, 50 materials, the
        // cluster base and 200 objects), so fewer than 200 means the index went wrong.
        if (reader.GetSectionCount() < 200) std::printf("index failed\n");
    });
    // Written to a volatile so the split's result is stored and its work has a use that must be
    // kept.
    volatile size_t lines = 0;
    const double split = bench::Best([&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t i = 0; i < big.ruk.size(); ++i)
            if (big.ruk[i] == '\n') {
                out.emplace_back(big.ruk, start, i - start);
                start = i + 1;
            }
        lines = out.size();
    });
    // Rates are MB divided by seconds; the ratio is the split's time over the index's, so below 1
    // the index is slower than the plain split.
    std::printf("text index: %.1f MB/s; plain line split: %.1f MB/s; ratio %.2f\n", mb / index, mb / split,
                split / index);

    const double load = LoadSeconds(big.ruk);
    const double loadHalf = LoadSeconds(half.ruk);
    std::printf("text scene load, 200 objects x 500 polygons: %.1f ms (100 objects: %.1f ms, ratio %.2f)\n",
                load * 1e3, loadHalf * 1e3, load / loadHalf);
#ifdef TW_WITH_ASSIMP
    const double assimp = bench::Best([&] {
        Assimp::Importer importer;
        // No post-processing steps; the hint tells assimp to read the bytes as OBJ.
        const aiScene* scene = importer.ReadFileFromMemory(big.obj.data(), big.obj.size(), 0, "obj");
        if (scene == nullptr || scene->mNumMeshes == 0) std::printf("assimp failed\n");
    });
    // Below 1 the text scene load is faster than assimp's import.
    std::printf("assimp OBJ import of the same meshes: %.1f ms; text scene load / assimp: %.2f\n", assimp * 1e3,
                load / assimp);
#else
    std::printf("assimp not found: no reference import\n");
#endif
    return 0;
}
