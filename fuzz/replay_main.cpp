// The entry of a fuzz target built without libFuzzer (gcc, under the native
// build's sanitizers): it replays seeds and does not search. It takes the two
// command forms the test command gives libFuzzer, so one script drives both:
//   target -runs=0 DIR...           every file of each folder, in name order
//   target -runs=N -seed=S          N inputs from a fixed pseudo-random sequence
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return true;
}

std::vector<std::string> FolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string path = folder + "/" + entry->d_name;
            struct stat info;
            if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(path);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs one input from its own heap copy, so that the sanitizer sees a read past
// its end as it would in libFuzzer.
void RunOne(const std::vector<uint8_t>& bytes) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(copy, bytes.size());
    std::free(copy);
}

// Generated inputs: lengths up to 4 KiB, mostly short, from a 64-bit LCG.
void RunGenerated(long runs, uint64_t seed) {
    uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    };
    std::vector<uint8_t> bytes;
    for (long run = 0; run < runs; ++run) {
        size_t size = next() % (run % 4 == 3 ? 4096 : 64);
        bytes.resize(size);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(next());
        RunOne(bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long runs = 0;
    uint64_t seed = 0;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) runs = std::strtol(argv[i] + 6, nullptr, 10);
        else if (std::strncmp(argv[i], "-seed=", 6) == 0) seed = std::strtoull(argv[i] + 6, nullptr, 10);
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "replay: unknown option %s\n", argv[i]);
            return 2;
        } else folders.push_back(argv[i]);
    }
    if (folders.empty()) {
        RunGenerated(runs, seed);
        std::printf("replay: %ld generated inputs\n", runs);
        return 0;
    }
    size_t count = 0;
    std::vector<uint8_t> bytes;
    for (const std::string& folder : folders) {
        for (const std::string& path : FolderFiles(folder)) {
            if (!ReadWholeFile(path, bytes)) {
                std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
                return 2;
            }
            RunOne(bytes);
            ++count;
        }
    }
    std::printf("replay: %zu seeds\n", count);
    return count ? 0 : 2;
}
