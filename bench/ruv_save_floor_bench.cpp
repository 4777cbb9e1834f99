// What a binary scene save of the binary scene benchmark's world costs
// beside the memory it has to read. The file holds about 40 bytes per
// polygon, but the save reads, per polygon, its list node (the list order),
// the polygon's material, corner count and corners, and per vertex its saved
// fields: each in a cache line of its own record, so several times the
// file's bytes come from memory. The floor is a sweep of exactly those
// cache lines in address order (independent loads the hardware fetches
// ahead), measured in the same state as the save: right after a save, which
// leaves the world's records out of the caches as any save does. A save
// close to "sweep + plain write" is bound by the world's memory, not by its
// own code.
#include "bench_files.h"
#include "bench_timing.h"
#include "engine3d/data_link.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "ruv_scene.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruv_file.h"
#include "tests/scenefiles/ruk_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 31;
constexpr uintptr_t kLine = 64;

// The cache lines of the bytes the save reads of the world's meshes (current
// frame), in address order, each once.
std::vector<uintptr_t> SavedLines(L3DWorld& world) {
    std::vector<uintptr_t> lines;
    auto add = [&lines](const void* at, size_t bytes) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(at) & ~(kLine - 1);
        for (uintptr_t line = first; line < reinterpret_cast<uintptr_t>(at) + bytes; line += kLine)
            lines.push_back(line);
    };
    for (int32_t i = 0; i < world.GetObjectCount(); ++i) {
        L3DObject* object = world.GetObject(i);
        for (int32_t v = 0; v < object->points->GetCount(); ++v) {
            const L3DPoint* p = object->points->GetPoint(v);
            add(p->local, sizeof p->local);
            add(&p->Cold().u, sizeof p->Cold().u + sizeof p->Cold().v);
            add(p->Cold().normal, sizeof p->Cold().normal);
        }
        for (LDataNode* n = object->GetPolygonList()->GetHead(); n; n = n->next) {
            add(&n->next, sizeof n->next);
            add(&n->value, sizeof n->value);
            const auto* polygon = static_cast<const LPolygon*>(n->value);
            add(&polygon->material, sizeof polygon->material);
            add(&polygon->count, sizeof polygon->count);
            add(polygon->points, sizeof(polygon->points[0]) * polygon->count);
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// One byte of each line; the sum keeps the loads.
uint32_t Sweep(const std::vector<uintptr_t>& lines) {
    uint32_t sum = 0;
    for (uintptr_t line : lines) sum += *reinterpret_cast<const volatile uint8_t*>(line);
    return sum;
}

struct Times {
    std::vector<double> ms;
    void Add(bench::Clock::time_point since) { ms.push_back(1000.0 * bench::Seconds(since)); }
    double Best() const { return *std::min_element(ms.begin(), ms.end()); }
    double Median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

}  // namespace

int main() {
    char folderName[] = "/tmp/ruvfloorXXXXXX";
    if (mkdtemp(folderName) == nullptr) return 1;
    const std::string folder = folderName;
    const bench::Scene scene = bench::MakeScene();
    for (int t = 0; t < bench::kTextures; ++t)
        if (!bench::WriteFile(folder + "/tex" + std::to_string(t) + ".bmp", bench::Bitmap(t))) return 1;
    const std::string ruk = folder + "/scene.ruk", ruv = folder + "/scene.ruv", copy = folder + "/copy.ruv";
    if (!bench::WriteFile(ruk, scene.ruk)) return 1;

    GeometryWorld source;
    source.world.GetTextureList().SetSearchPath(folder.c_str());
    LRukFile rukReader;
    if (rukReader.LoadWorldFromFile(ruk.c_str(), &source.world, 0xEFE, nullptr) != 1 ||
        bench::PolygonCount(source.world) != bench::kObjects * bench::kTriangles) {
        std::printf("the text scene did not load whole\n");
        return 1;
    }
    const uint32_t flags = LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder;
    auto save = [&] {
        LRuvFile writer;
        if (writer.SaveWorld(ruv.c_str(), &source.world, flags, nullptr) != kIoOk) std::printf("save failed\n");
    };
    save();
    const std::string bytes = bench::ReadFile(ruv);
    const std::vector<uintptr_t> lines = SavedLines(source.world);

    // Each timed step follows a save, as the saves of a series do.
    Times saves, sweeps, writes;
    uint32_t sum = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = bench::Clock::now();
        save();
        saves.Add(t0);
        t0 = bench::Clock::now();
        sum += Sweep(lines);
        sweeps.Add(t0);
        save();
        t0 = bench::Clock::now();
        if (!bench::PlainWrite(copy, bytes)) std::printf("plain write failed\n");
        writes.Add(t0);
    }

    std::printf("binary file %.2f MB; the save reads %zu cache lines (%.2f MB) of the world (sum %u)\n",
                double(bytes.size()) / (1 << 20), lines.size(), double(lines.size() * kLine) / (1 << 20), sum);
    std::printf("%-44s %10s %10s\n", "", "best ms", "median ms");
    std::printf("%-44s %10.2f %10.2f\n", "binary scene save", saves.Best(), saves.Median());
    std::printf("%-44s %10.2f %10.2f\n", "sweep of the lines the save reads", sweeps.Best(), sweeps.Median());
    std::printf("%-44s %10.2f %10.2f\n", "plain write of the binary file's bytes", writes.Best(), writes.Median());
    std::printf("save / (sweep + plain write), best: %.2f\n", saves.Best() / (sweeps.Best() + writes.Best()));
    std::printf("(sweep + plain write) / plain write, best: %.2f\n", (sweeps.Best() + writes.Best()) / writes.Best());
    bench::Run("rm -rf " + folder);
    return 0;
}
