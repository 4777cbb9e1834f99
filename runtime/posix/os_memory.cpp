#include "runtime/base/os_memory.h"

#include <sys/mman.h>

#include <cstdint>

// glibc's allocator gives memory back on its own; nothing to compact.
void OsCompactHeap() {}

namespace {
// bytes at an address aligned to align (a power of two): mapped with align
// to spare, then trimmed.
void* MapAligned(std::size_t bytes, std::size_t align) {
    const std::size_t mapped = bytes + align;
    if (mapped < bytes)
        return nullptr;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + align - 1) & ~uintptr_t(align - 1);
    if (aligned != start)
        munmap(p, aligned - start);
    const std::size_t tail = start + mapped - (aligned + bytes);
    if (tail != 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}
}  // namespace

void* OsTakeRegion(std::size_t bytes, bool dense) {
    if (bytes == 0 || bytes % kOsRegionAlign != 0)
        return nullptr;
    void* region = MapAligned(bytes, kOsRegionAlign);
    if (region == nullptr)
        return nullptr;
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    // A sparse region stays in small pages also where the system would
    // otherwise back every aligned region with large ones.
    madvise(region, bytes, dense ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
    (void)dense;
#endif
    return region;
}

// Large pages make fresh memory cheap here: no address space is set aside,
// a region grows in place only where the addresses after it happen to be
// free (the advice for large pages goes with the mapping).
void* OsTakeGrowingRegion(std::size_t bytes) {
    return OsTakeRegion(bytes, true);
}

bool OsGrowRegion(void* region, std::size_t bytes, std::size_t newBytes) {
    if (newBytes <= bytes || newBytes % kOsRegionAlign != 0)
        return false;
    return mremap(region, bytes, newBytes, 0) != MAP_FAILED;
}

void OsGiveBackRegion(void* region, std::size_t bytes) {
    if (region != nullptr)
        munmap(region, bytes);
}

void* OsTakeAlignedBlock(std::size_t bytes) {
    if (bytes == 0 || bytes > kOsAlignedBlockMost || (bytes & (bytes - 1)) != 0)
        return nullptr;
    return MapAligned(bytes, bytes);
}

void OsGiveBackAlignedBlock(void* block, std::size_t bytes) {
    if (block != nullptr)
        munmap(block, bytes);
}
