// Loading 3D Studio files: the largest gl-117 model and a generated mesh of
// 65,535 faces (and one of half as many, to show the load stays linear in
// the faces), beside lib3ds and assimp reading the same files in the same
// run. lib3ds's and assimp's times include freeing what they read.
#include "bench_files.h"
#include "bench_timing.h"
#include "engine3d/world.h"
#include "scenefiles/tds_file.h"
#include "tests/engine3d/engine_fixture.h"
#include "tests/scenefiles/tds_writer.h"

#ifdef TW_WITH_LIB3DS
#include <lib3ds/file.h>
#endif
#ifdef TW_WITH_ASSIMP
#include <assimp/cimport.h>
#include <assimp/scene.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A grid mesh of `faces` triangles over at most 65,535 points.
std::string GridFile(int faces) {
    const int w = 255, h = (faces / 2 + w - 1) / w + 1;
    TdsMesh mesh;
    mesh.name = "Grid";
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) mesh.points.insert(mesh.points.end(), {float(x), float(y), float((x * y) % 7)});
    for (int y = 0; y < h && int(mesh.faces.size()) < faces * 3; ++y)
        for (int x = 0; x < w && int(mesh.faces.size()) < faces * 3; ++x) {
            const uint16_t a = uint16_t(y * (w + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + w + 1),
                           d = uint16_t(c + 1);
            mesh.faces.insert(mesh.faces.end(), {a, b, d});
            if (int(mesh.faces.size()) < faces * 3) mesh.faces.insert(mesh.faces.end(), {a, d, c});
        }
    TdsMesh::Group group;
    group.material = "Grey";
    for (int f = 0; f < faces; ++f) group.faces.push_back(uint16_t(f));
    mesh.groups.push_back(group);
    TdsBytes material;
    material.Open(0xAFFF).Open(0xA000).Name("Grey").Close().Open(0xA020).ByteColour(128, 128, 128).Close().Close();
    TdsBytes out;
    WriteTdsMesh(out, mesh);
    return TdsFile(material.bytes + out.bytes);
}

// The load alone: the world is made before the clock starts and destroyed
// after it stops. The teardown is timed on its own (best of the three), to
// show that it too stays linear in the faces.
double OursMs(const std::string& path, double* teardownMs) {
    double best = 1e30;
    *teardownMs = 1e30;
    for (int run = 0; run < 3; ++run) {
        GeometryDriver driver;
        TestTarget target(&driver);
        auto world = std::make_unique<L3DWorld>(&target);
        world->SetUserLoadCallback([](LTexture*, const char*, void*) -> int32_t { return 0; }, nullptr);
        L3dsFile reader;
        const auto start = bench::Clock::now();
        if (!reader.LoadFromFile(world.get(), path.c_str(), nullptr, nullptr)) std::fprintf(stderr, "load failed\n");
        best = std::min(best, 1000.0 * bench::Seconds(start));
        const auto teardown = bench::Clock::now();
        world.reset();
        *teardownMs = std::min(*teardownMs, 1000.0 * bench::Seconds(teardown));
    }
    return best;
}

double Lib3dsMs(const std::string& path) {
#ifdef TW_WITH_LIB3DS
    return 1000.0 * bench::Best([&] {
        if (Lib3dsFile* file = lib3ds_file_load(path.c_str())) lib3ds_file_free(file);
    });
#else
    (void)path;
    return 0.0;
#endif
}

double AssimpMs(const std::string& path) {
#ifdef TW_WITH_ASSIMP
    return 1000.0 * bench::Best([&] {
        if (const aiScene* scene = aiImportFile(path.c_str(), 0)) aiReleaseImport(scene);
    });
#else
    (void)path;
    return 0.0;
#endif
}

}  // namespace

int main() {
    char folder[] = "/tmp/tds-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string full = std::string(folder) + "/grid65535.3ds";
    const std::string half = std::string(folder) + "/grid32767.3ds";
    if (!bench::WriteFile(full, GridFile(65535)) || !bench::WriteFile(half, GridFile(32767))) return 1;
    const std::string model = "/usr/share/games/gl-117/models/gl-14.3ds";
    struct stat info;
    std::printf("%-22s %10s %10s %10s %12s %12s\n", "file", "ours ms", "lib3ds ms", "assimp ms", "ours/lib3ds",
                "ours/assimp");
    double fullMs = 0, halfMs = 0, fullTeardown = 0, halfTeardown = 0;
    for (const std::string& path : {model, full, half}) {
        if (stat(path.c_str(), &info) != 0) continue;
        double teardown = 0;
        const double ours = OursMs(path, &teardown), lib3ds = Lib3dsMs(path), assimp = AssimpMs(path);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-22s %10.3f %10.3f %10.3f %12.2f %12.2f\n", name.c_str(), ours, lib3ds, assimp,
                    lib3ds > 0 ? ours / lib3ds : 0.0, assimp > 0 ? ours / assimp : 0.0);
        if (path == full) fullMs = ours, fullTeardown = teardown;
        if (path == half) halfMs = ours, halfTeardown = teardown;
    }
    if (halfMs > 0) std::printf("65,535 faces / 32,767 faces: %.2f (linear: about 2)\n", fullMs / halfMs);
    if (halfTeardown > 0)
        std::printf("world teardown: 65,535 faces %.3f ms, 32,767 faces %.3f ms, ratio %.2f (linear: about 2)\n",
                    fullTeardown, halfTeardown, fullTeardown / halfTeardown);
    std::remove(full.c_str());
    std::remove(half.c_str());
    rmdir(folder);
    return 0;
}
