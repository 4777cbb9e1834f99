#pragma once
// Heap services the portable core needs from the operating system.
#include <cstddef>

// Returns unused heap memory to the system so that a failed allocation can be
// retried once; a no-op where the C library has no such service.
void OsCompactHeap();

// Storage that is large anyway (an array's cell blocks, a large array's
// words) is taken from the system in regions of whole large pages, aligned
// to one, so that the system can back a region filled front to back with few
// large pages instead of many small ones (each first touch of a page costs a
// fault). A region reads zero and takes memory only where it is touched.
constexpr std::size_t kOsRegionAlign = std::size_t(2) << 20;

// A region of bytes (a multiple of kOsRegionAlign); dense: it will be filled
// front to back, so large pages pay (a sparse one keeps small pages, so that
// the few words used take little memory). Null without memory.
void* OsTakeRegion(std::size_t bytes, bool dense);
// A dense region that is expected to grow (storage grown by doubling): the
// system may set address space aside after it, so that OsGrowRegion can
// extend it where it lies instead of a new region and a copy (each of which
// costs fresh pages where large pages cannot be had). Null without memory.
void* OsTakeGrowingRegion(std::size_t bytes);
// Extends a region in place from bytes to newBytes (multiples of
// kOsRegionAlign), the bytes added reading zero. False, nothing changed,
// where the addresses after it are not free or not set aside for it.
bool OsGrowRegion(void* region, std::size_t bytes, std::size_t newBytes);
// Gives back a region that OsTakeRegion or OsTakeGrowingRegion returned,
// with its bytes (the last size it was grown to).
void OsGiveBackRegion(void* region, std::size_t bytes);

// A block of bytes (a power of two, at most kOsAlignedBlockMost) aligned to
// its size, that reads zero and takes memory only where it is touched: a
// slab that small pieces of one kind are carved from, found again from a
// piece's address by masking it. Null without memory.
constexpr std::size_t kOsAlignedBlockMost = std::size_t(64) << 10;
void* OsTakeAlignedBlock(std::size_t bytes);
// Gives back a block OsTakeAlignedBlock returned, with its bytes.
void OsGiveBackAlignedBlock(void* block, std::size_t bytes);
