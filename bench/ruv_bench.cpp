// Saving and loading a binary scene of 100 objects x 1,000 triangles
// (100,000 polygons) over 100 textured materials, in one run beside:
// the same scene as a text scene, assimp importing the same meshes as
// binary glTF (made once per run by `assimp export` from an OBJ of them),
// and a plain read and a plain write of the binary file's bytes through the
// same file layer. Every load goes into a world made before the timing and
// destroyed after it.
#include "bench_files.h"
#include "bench_timing.h"
#include "ruv_scene.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruv_file.h"
#include "tests/scenefiles/ruk_scene.h"

#ifdef TW_WITH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::kObjects;
using bench::kTriangles;
using bench::kTextures;
constexpr int kRuns = 5;

using bench::Bitmap;
using bench::MakeScene;
using bench::PolygonCount;
using bench::Scene;

// Best time in ms of loading `path` with `load` into a fresh world whose
// texture search path is `folder`.
template <typename Load>
double LoadMs(const std::string& folder, const char* what, Load load) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        GeometryWorld g;
        g.world.GetTextureList().SetSearchPath(folder.c_str());
        const auto t0 = bench::Clock::now();
        const int32_t loaded = load(g.world);
        best = std::min(best, 1000.0 * bench::Seconds(t0));
        if (loaded != 1 || PolygonCount(g.world) != kObjects * kTriangles ||
            g.world.GetTextureList().GetCount() != kTextures)
            std::printf("%s: load failed (%d, %d polygons, %d textures)\n", what, loaded, PolygonCount(g.world),
                        g.world.GetTextureList().GetCount());
    }
    return best;
}

// The bytes back through the runtime's file layer in one call (the write is
// bench::PlainWrite).

bool PlainRead(const std::string& path, std::string* bytes) {
    FileHandle h = OpenFileHandle(path.c_str(), 0);
    if (h == kNoFileHandle) return false;
    bytes->resize(size_t(GetFileHandleSize(h)));
    const bool ok = ReadFileChecked(h, bytes->data(), int32_t(bytes->size())) == 0;
    CloseFileHandle(h);
    return ok;
}

}  // namespace

int main() {
    char folderName[] = "/tmp/ruvbenchXXXXXX";
    if (mkdtemp(folderName) == nullptr) return 1;
    const std::string folder = folderName;
    const Scene scene = MakeScene();
    for (int t = 0; t < kTextures; ++t)
        if (!bench::WriteFile(folder + "/tex" + std::to_string(t) + ".bmp", Bitmap(t))) return 1;
    const std::string ruk = folder + "/scene.ruk", ruv = folder + "/scene.ruv", copy = folder + "/copy.ruv";
    const std::string ruvExported = folder + "/exported/scene.ruv";
    bench::Run("mkdir " + folder + "/exported");
    if (!bench::WriteFile(ruk, scene.ruk) || !bench::WriteFile(folder + "/scene.obj", scene.obj) ||
        !bench::WriteFile(folder + "/scene.mtl", scene.mtl))
        return 1;

    // The world that is saved: the text scene loaded once.
    GeometryWorld source;
    source.world.GetTextureList().SetSearchPath(folder.c_str());
    LRukFile rukReader;
    if (rukReader.LoadWorldFromFile(ruk.c_str(), &source.world, 0xEFE, nullptr) != 1 ||
        PolygonCount(source.world) != kObjects * kTriangles)
        std::printf("the text scene did not load whole\n");

    // Saving: the file alone, and with every texture copied beside it.
    const uint32_t flags = LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder;
    const double save = 1000.0 * bench::Best([&] {
        LRuvFile writer;
        if (writer.SaveWorld(ruv.c_str(), &source.world, flags, nullptr) != kIoOk) std::printf("save failed\n");
    });
    const double saveExporting = 1000.0 * bench::Best([&] {
        LRuvFile writer;
        if (writer.SaveWorld(ruvExported.c_str(), &source.world, LRuvFile::kSaveElements,
                             (folder + "/exported/_textures").c_str()) != kIoOk)
            std::printf("save with textures failed\n");
    });
    std::string bytes;
    if (!PlainRead(ruv, &bytes)) std::printf("the saved file cannot be read\n");
    const double write = 1000.0 * bench::Best([&] {
        if (!bench::PlainWrite(copy, bytes)) std::printf("plain write failed\n");
    });
    const double read = 1000.0 * bench::Best([&] {
        std::string again;
        if (!PlainRead(ruv, &again) || again.size() != bytes.size()) std::printf("plain read failed\n");
    });

    const double ruvLoad = LoadMs(folder, "binary scene", [&](L3DWorld& w) {
        LRuvFile reader;
        return reader.LoadWorldFromFile(ruv.c_str(), &w, 0xEFE, nullptr);
    });
    const double rukLoad = LoadMs(folder, "text scene", [&](L3DWorld& w) {
        LRukFile reader;
        return reader.LoadWorldFromFile(ruk.c_str(), &w, 0xEFE, nullptr);
    });

    std::printf("scene: %d objects x %d triangles, %d textured materials; binary %.2f MB, text %.2f MB\n", kObjects,
                kTriangles, kTextures, double(bytes.size()) / (1 << 20), double(scene.ruk.size()) / (1 << 20));
    std::printf("%-44s %10s\n", "", "best ms");
    std::printf("%-44s %10.2f\n", "plain read of the binary file's bytes", read);
    std::printf("%-44s %10.2f\n", "binary scene load", ruvLoad);
    std::printf("%-44s %10.2f\n", "text scene load (same scene)", rukLoad);
    std::printf("%-44s %10.2f\n", "plain write of the binary file's bytes", write);
    std::printf("%-44s %10.2f\n", "binary scene save", save);
    std::printf("%-44s %10.2f\n", "binary scene save, textures copied", saveExporting);
    std::printf("text load / binary load: %.2f (aim >= 2)\n", rukLoad / ruvLoad);
    std::printf("binary save / plain write: %.2f (aim <= 2)\n", save / write);
#ifdef TW_WITH_ASSIMP
    // Made once per run; joining identical vertices gives glTF the shared
    // points the scenes have.
    const std::string glb = folder + "/scene.glb";
    bench::Run("cd " + folder + " && assimp export scene.obj scene.glb -fglb2 -jiv >/dev/null");
    double assimp = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        Assimp::Importer importer;
        const auto t0 = bench::Clock::now();
        const aiScene* imported = importer.ReadFile(glb, 0);
        assimp = std::min(assimp, 1000.0 * bench::Seconds(t0));
        unsigned faces = 0;
        for (unsigned m = 0; imported != nullptr && m < imported->mNumMeshes; ++m)
            faces += imported->mMeshes[m]->mNumFaces;
        if (faces != unsigned(kObjects * kTriangles)) std::printf("assimp import failed (%u faces)\n", faces);
    }
    std::printf("%-44s %10.2f\n", "assimp binary glTF import (same meshes)", assimp);
    std::printf("binary load / assimp: %.2f (aim <= 1)\n", ruvLoad / assimp);
#else
    std::printf("assimp not found: no reference import\n");
#endif
    bench::Run("rm -rf " + folder);
    return 0;
}
