// The disk script class against plain tools in one run: CopyFile (32 KB
// chunks, the interpreter's 1 ms wait after each) of a 50 MB file against
// `cp` of the same file, and ListFiles with SORT and SUBDIRS over a tree of
// 20,000 files in 200 folders against the sorted scan it stands on
// (CFileList::ScanDirectoryRecursive). Build with the `bench` preset.
#include "app/script_modules.h"
#include "runtime/interp/interpretor.h"
#include "runtime/io/file_list.h"
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_disk_members.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs f `rounds` times and answers the shortest wall-clock time in seconds, so a slow first round
// or a busy moment does not set the figure.
template <class F>
double BestSeconds(int rounds, F f) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Calls a Disk member with text arguments and flags, as a script call does.
void CallDisk(CInterpretor& in, int member, const std::vector<std::string>& texts, const std::vector<uint32_t>& flags) {
    // Texts fill the first argument slots in the order given and flags follow them. For example,
    // ListFiles gets the folder as argument 0 and SORT and SUBDIRS as arguments 1 and 2.
    in.SetArgCount(static_cast<int32_t>(texts.size() + flags.size()));
    int32_t i = 0;
    for (const std::string& t : texts) in.GetArg(i++)->SetString(t.c_str(), 0);
    for (uint32_t f : flags) in.GetArg(i++)->SetInt(static_cast<int32_t>(f));
    // The result is cleared and the member id is stored on the interpreter before the call, so a
    // member that reads either one sees this call's values.
    in.Result()->Clear();
    in.m_currentMemberId = static_cast<uint16_t>(member);
    in.GetGlobalObject(CInterpretor::kGlobalDisk)->CallMember(member);
}

}  // namespace

int main() {
    RegisterScriptModules();
    CInterpretor in;
    in.PrepareRun(nullptr);
    // The process id in the folder name keeps two runs at once from sharing files. Everything
    // under root is removed before the figures are printed.
    const fs::path root = fs::temp_directory_path() / ("tw_disk_bench_" + std::to_string(::getpid()));
    fs::create_directories(root);

    // 50u << 20 is 52,428,800 bytes, written as 50 blocks of 1 MiB.
    const size_t bytes = 50u << 20;
    const std::string source = (root / "source.bin").string();
    {
        std::vector<char> block(1 << 20);
        // The bytes vary along the block, so the source is not one repeated value.
        for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<char>(k * 131 + k / 977);
        std::ofstream out(source, std::ios::binary);
        for (size_t written = 0; written < bytes; written += block.size()) out.write(block.data(), block.size());
    }
    const std::string copied = (root / "copied.bin").string(), byCp = (root / "cp.bin").string();
    // Each round writes the same destination again, replacing the previous round's copy.
    const double copySeconds = BestSeconds(3, [&] { CallDisk(in, kDiskCopyFile, {copied, source}, {}); });
    const double cpSeconds = BestSeconds(3, [&] {
        if (std::system(("cp '" + source + "' '" + byCp + "'").c_str()) != 0) std::abort();
    });
    // Only the last CopyFile result's size is checked, and only after both copy timings.
    if (fs::file_size(copied) != bytes) std::abort();

    const fs::path tree = root / "tree";
    for (int d = 0; d < 200; ++d) {
        // d / 10 and d % 10 spread the 200 folders as 20 dir folders of 10 sub folders each: d =
        // 37 lands in dir3/sub7.
        const fs::path folder = tree / ("dir" + std::to_string(d / 10)) / ("sub" + std::to_string(d % 10));
        fs::create_directories(folder);
        // 7919 and 100 share no factor, so f * 7919 % 100 takes each of 0 to 99 once. The names
        // are unique but created out of sorted order, which gives the sorting real work.
        for (int f = 0; f < 100; ++f) std::ofstream(folder / ("file" + std::to_string(f * 7919 % 100) + ".dat"));
    }
    const std::string folder = tree.string() + "\\";
    int listed = 0, scanned = 0;
    const double listSeconds = BestSeconds(5, [&] {
        CallDisk(in, kDiskListFiles, {folder}, {CIDisk::kConstSort, CIDisk::kConstSubdirs});
        // The listing's size comes from a second member call, whose integer result is then read
        // from in.Result().
        CallDisk(in, kDiskGetNFilenames, {}, {});
        listed = in.Result()->GetInt();
    });
    const double scanSeconds = BestSeconds(5, [&] {
        CFileList list;
        list.AddIncludePatterns("*.*");
        // Recursive, sorted, with files and folders, as the SORT and SUBDIRS request asks of
        // ListFiles, so the two printed counts can be compared.
        list.ScanDirectoryRecursive(folder.c_str(), CFileList::kRecurse | CFileList::kSorted | CFileList::kAddFiles |
                                                        CFileList::kAddDirectories);
        scanned = list.GetCount();
    });
    fs::remove_all(root);

    const double mb = static_cast<double>(bytes) / (1 << 20);
    std::printf("%-48s %10s %10s\n", "", "MB/s", "s");
    std::printf("%-48s %10.1f %10.3f\n", "Disk.CopyFile 50 MB (32 KB chunks, 1 ms waits)", mb / copySeconds, copySeconds);
    std::printf("%-48s %10.1f %10.3f\n", "cp", mb / cpSeconds, cpSeconds);
    // Below 1 means CopyFile is slower than cp.
    std::printf("%-48s %10.2f\n", "  CopyFile speed / cp speed", cpSeconds / copySeconds);
    std::printf("%-48s %10s %10s\n", "20,000 files in 200 folders", "entries", "ms");
    std::printf("%-48s %10d %10.2f\n", "Disk.ListFiles SORT SUBDIRS", listed, listSeconds * 1000);
    std::printf("%-48s %10d %10.2f\n", "ScanDirectoryRecursive sorted", scanned, scanSeconds * 1000);
    // Above 1 means ListFiles costs more than the bare sorted scan it is compared with.
    std::printf("%-48s %10.2f\n", "  ListFiles time / scan time", listSeconds / scanSeconds);
    return 0;
}
