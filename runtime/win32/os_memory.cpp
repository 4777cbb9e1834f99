#include "runtime/base/os_memory.h"

#include <cstdint>
#include <malloc.h>
#include <windows.h>

void OsCompactHeap() {
    _heapmin();
}

// Committed pages read zero and take memory only once touched; large pages
// need a privilege a script's process does not have, so small pages it is.
void* OsTakeRegion(std::size_t bytes, bool) {
    if (bytes == 0 || bytes % kOsRegionAlign != 0)
        return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

namespace {
// Address space set aside for a growing region: eight times its first size,
// so that it doubles three times where it lies before it has to move, but
// never more than this, so that a 32-bit process keeps its addresses for
// other storage.
constexpr std::size_t kGrowingReserveMax = sizeof(void*) == 4 ? std::size_t(64) << 20 : std::size_t(1) << 30;
}  // namespace

void* OsTakeGrowingRegion(std::size_t bytes) {
    if (bytes == 0 || bytes % kOsRegionAlign != 0)
        return nullptr;
    void* region = nullptr;
    if (bytes < kGrowingReserveMax)
        region = VirtualAlloc(nullptr, bytes * 8 < kGrowingReserveMax ? bytes * 8 : kGrowingReserveMax, MEM_RESERVE,
                              PAGE_NOACCESS);
    if (region == nullptr)
        region = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (region == nullptr)
        return nullptr;
    if (VirtualAlloc(region, bytes, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        VirtualFree(region, 0, MEM_RELEASE);
        return nullptr;
    }
    return region;
}

bool OsGrowRegion(void* region, std::size_t bytes, std::size_t newBytes) {
    if (newBytes <= bytes || newBytes % kOsRegionAlign != 0)
        return false;
    // Only addresses this region's own reservation set aside and nothing
    // committed yet: the added pages then read zero.
    void* end = static_cast<char*>(region) + bytes;
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(end, &info, sizeof info) != sizeof info || info.AllocationBase != region ||
        info.State != MEM_RESERVE || info.RegionSize < newBytes - bytes)
        return false;
    return VirtualAlloc(end, newBytes - bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void OsGiveBackRegion(void* region, std::size_t) {
    if (region != nullptr)
        VirtualFree(region, 0, MEM_RELEASE);
}

// The system's allocation granularity (64 KB on every Windows) aligns each
// allocation at least as far as the largest block asked for.
void* OsTakeAlignedBlock(std::size_t bytes) {
    if (bytes == 0 || bytes > kOsAlignedBlockMost || (bytes & (bytes - 1)) != 0)
        return nullptr;
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block != nullptr && (reinterpret_cast<uintptr_t>(block) & (bytes - 1)) != 0) {
        VirtualFree(block, 0, MEM_RELEASE);
        return nullptr;
    }
    return block;
}

void OsGiveBackAlignedBlock(void* block, std::size_t) {
    if (block != nullptr)
        VirtualFree(block, 0, MEM_RELEASE);
}
