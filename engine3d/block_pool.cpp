#include "engine3d/block_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif
#ifdef TW_POOL_ASAN
#include <unordered_set>
#endif

namespace {
const std::size_t kFirstSlabBytes = 4096;
const std::size_t kLargestSlabBytes = std::size_t(1) << 20;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
}  // namespace

LBlockPool::LBlockPool(std::size_t blockSize, std::size_t alignment, std::size_t pairOffset)
    : m_blockSize(RoundUp(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize, alignment)),
      m_alignment(alignment),
      m_pairOffset(pairOffset),
      m_nextSlabBytes(kFirstSlabBytes) {}

LBlockPool::~LBlockPool() {
    while (Slab* slab = m_slabs) {
        m_slabs = slab->next;
        if (m_pairOffset)
            FreePairedRegion(slab);
        else
            std::free(slab);
    }
    std::free(m_stack);
    std::free(m_sortRoom);
    std::free(m_sortBits);
}

bool LBlockPool::AddSlab() {
    // Blocks of a whole number of cache lines start on a line, so that each
    // one touches no more lines than it must (a vertex of 128 bytes two,
    // not three).
    const std::size_t firstAlignment = m_blockSize % kCacheLine == 0 && m_alignment < kCacheLine ? kCacheLine
                                                                                                  : m_alignment;
    const std::size_t room = sizeof(Slab) + firstAlignment;
    // At least a few blocks per slab, also for blocks near the slab size. A
    // paired slab is always twice the pair offset, blocks in its first half.
    std::size_t bytes = m_nextSlabBytes;
    if (bytes < room + 4 * m_blockSize) bytes = room + 4 * m_blockSize;
    if (m_pairOffset) bytes = 2 * m_pairOffset;
    auto* slab = static_cast<Slab*>(m_pairOffset ? AllocatePairedRegion(bytes, bytes) : std::malloc(bytes));
    if (!slab) return false;
    slab->next = m_slabs;
    m_slabs = slab;
    m_slabBytes += bytes;
    if (m_nextSlabBytes < kLargestSlabBytes) m_nextSlabBytes *= 2;
    // Blocks are cut from the front as they are asked for, so a page of the
    // slab is first touched by the record that uses it.
    const auto start = reinterpret_cast<std::uintptr_t>(slab) + sizeof(Slab);
    m_unused = reinterpret_cast<char*>(RoundUp(start, firstAlignment));
    const char* end = reinterpret_cast<char*>(slab) + (m_pairOffset ? m_pairOffset : bytes);
    m_unusedEnd = m_unused + std::size_t(end - m_unused) / m_blockSize * m_blockSize;
    TW_POOL_POISON(m_unused, std::size_t(m_unusedEnd - m_unused));
    if (m_pairOffset) {
        TW_POOL_POISON(m_unused + m_pairOffset, std::size_t(m_unusedEnd - m_unused));
        // The partner of the slab's header is the records' own word (of
        // whatever pointer type they keep there).
        std::memset(reinterpret_cast<char*>(slab) + m_pairOffset, 0, sizeof(void*));
    }
    return true;
}

void* LBlockPool::TakeSlow() {
    if (m_stackCount > 0) {
        // The sort (tried once: it clears the count of blocks given back)
        // leaves Take's own path, which pops and fetches ahead.
        if (SortDue()) SortFreeStack();
        return Take();
    }
    void* block;
    if (m_free) {
        Unpoison(m_free);
        block = m_free;
        m_free = m_free->next;
    } else {
        if (m_unused == m_unusedEnd && !AddSlab()) return nullptr;
        block = m_unused;
        m_unused += m_blockSize;
        Unpoison(block);
    }
    ++m_inUse;
    return block;
}

bool LBlockPool::GrowFreeStack() {
    const std::size_t capacity = m_stackCapacity < 256 ? 256 : m_stackCapacity * 2;
    void** stack = static_cast<void**>(std::realloc(m_stack, capacity * sizeof(void*)));
    if (!stack) return false;
    m_stack = stack;
    m_stackCapacity = capacity;
    return true;
}

// Addresses already in (or against) order are copied (or reversed). Blocks
// lying close together (as those given back by a whole scene do, over the
// pool's own slabs) are sorted through a bitmap of the places a block can
// start at, between the lowest and the highest: one pass marks them, one
// pass over the bitmap from the top writes them out in order. Blocks in a
// few stretches of memory far apart get a bitmap over those stretches
// alone. Others go through a least-significant-digit radix sort of the
// addresses above the lowest one, each pass stable and from the highest
// digit down; its key leaves out the bits below the largest power of two
// within the block size (two blocks lie at least a block apart, so no two
// keys are the same), and the key's bits are shared out evenly over as few
// passes of at most 12 bits as they need.
void LBlockPool::SortDescending(void** from, void** room, std::size_t count) {
    const auto address = [](const void* block) { return reinterpret_cast<std::uintptr_t>(block); };
    bool descending = true, ascending = true;
    for (std::size_t i = 1; i < count && (descending || ascending); ++i) {
        descending = descending && address(from[i]) < address(from[i - 1]);
        ascending = ascending && address(from[i]) > address(from[i - 1]);
    }
    if (descending || ascending) {
        for (std::size_t i = 0; i < count; ++i) room[i] = descending ? from[i] : from[count - 1 - i];
        return;
    }
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uintptr_t at = address(from[i]);
        if (at < low) low = at;
        if (at > high) high = at;
    }
    if (SortByBitmap(from, room, count, low, high) || SortByGranules(from, room, count)) return;
    unsigned blockBits = 0;
    while ((std::size_t(2) << blockBits) <= m_blockSize) ++blockBits;
    const auto key = [low, blockBits, address](const void* block) { return (address(block) - low) >> blockBits; };
    unsigned keyBits = 0;
    while (keyBits < 8 * sizeof(std::uintptr_t) && (key(reinterpret_cast<void*>(high)) >> keyBits) != 0) ++keyBits;
    const unsigned passes = (keyBits + kMaxDigitBits - 1) / kMaxDigitBits;
    const unsigned digitBits = (keyBits + passes - 1) / passes;
    const std::uintptr_t mask = (std::uintptr_t(1) << digitBits) - 1;
    void** source = from;
    void** target = room;
    std::uint32_t places[std::size_t(1) << kMaxDigitBits];
    for (unsigned pass = 0; pass < passes; ++pass) {
        const unsigned shift = pass * digitBits;
        for (std::size_t d = 0; d <= mask; ++d) places[d] = 0;
        for (std::size_t i = 0; i < count; ++i) ++places[(key(source[i]) >> shift) & mask];
        std::uint32_t at = 0;
        for (std::size_t d = mask + 1; d-- > 0;) {
            const std::uint32_t n = places[d];
            places[d] = at;
            at += n;
        }
        for (std::size_t i = 0; i < count; ++i) target[places[(key(source[i]) >> shift) & mask]++] = source[i];
        void** swap = source;
        source = target;
        target = swap;
    }
    if (source != room)
        for (std::size_t i = 0; i < count; ++i) room[i] = source[i];
}

unsigned LBlockPool::AlignBits() const {
    unsigned alignBits = 0;
    while ((std::size_t(1) << (alignBits + 1)) <= m_alignment) ++alignBits;
    return alignBits;
}

bool LBlockPool::EnsureSortBits(std::uintptr_t words) {
    if (m_sortBitsCapacity >= words) return true;
    std::free(m_sortBits);
    m_sortBits = static_cast<std::uint64_t*>(std::calloc(std::size_t(words), sizeof(std::uint64_t)));
    m_sortBitsCapacity = m_sortBits ? std::size_t(words) : 0;
    return m_sortBits != nullptr;
}

template <typename BaseOf>
std::size_t LBlockPool::WriteOutSortBits(void** room, std::size_t count, std::uintptr_t words, BaseOf baseOf) {
    const unsigned alignBits = AlignBits();
    std::size_t at = count;
    for (std::uintptr_t w = 0; w < words; ++w) {
        std::uint64_t bits = m_sortBits[w];
        if (!bits) continue;
        m_sortBits[w] = 0;
        const std::uintptr_t base = baseOf(w);
        do {
            room[--at] = reinterpret_cast<void*>(base + (std::uintptr_t(__builtin_ctzll(bits)) << alignBits));
            bits &= bits - 1;
        } while (bits);
    }
    return at;
}

bool LBlockPool::SortByBitmap(void** from, void** room, std::size_t count, std::uintptr_t low, std::uintptr_t high) {
    // Every block starts on a multiple of the alignment.
    const unsigned alignBits = AlignBits();
    const std::uintptr_t last = (high - low) >> alignBits;  // the highest block's place
    // Scanning a word costs about what sorting an address saves.
    if (last / 64 >= 2 * std::uintptr_t(count)) return false;
    const std::uintptr_t words = last / 64 + 1;
    if (!EnsureSortBits(words)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uintptr_t place = (reinterpret_cast<std::uintptr_t>(from[i]) - low) >> alignBits;
        m_sortBits[place / 64] |= std::uint64_t(1) << (place % 64);
    }
    // (The bitmap is all zero again for the next sort.)
    const std::size_t unwritten =
        WriteOutSortBits(room, count, words, [low, alignBits](std::uintptr_t w) { return low + ((w * 64) << alignBits); });
    // An address given twice (a block freed twice) is one bit: the radix
    // sort keeps both.
    return unwritten == 0;
}

bool LBlockPool::SortByGranules(void** from, void** room, std::size_t count) {
    // The address space is cut into granules of kGranuleBytes on multiples
    // of their size; a block lies in the granule of its address (blocks
    // start on multiples of the alignment, which divides the granule). Only
    // the granules holding free blocks get words of the bitmap, in address
    // order: blocks in slabs far apart (some from the heap, some mapped on
    // their own) cost no words for the space between them.
    const unsigned alignBits = AlignBits();
    const std::uintptr_t granulePlaces = std::uintptr_t(kGranuleBytes) >> alignBits;
    if (granulePlaces < 64) return false;
    const std::uintptr_t granuleWords = granulePlaces / 64;
    // At most a granule per block, and no more than the slabs can touch:
    // their bytes over the granule size, and two more for each (its ends).
    std::size_t slabs = 0;
    for (const Slab* slab = m_slabs; slab; slab = slab->next) ++slabs;
    std::size_t most = m_slabBytes / kGranuleBytes + 2 * slabs + 1;
    if (most > count) most = count;
    if (most == 0) return false;
    // A table from a granule to its rank (open addressing, at most half
    // full; granule 0 holds no block, so 0 marks a free entry), then the
    // granules in address order.
    unsigned tableBits = 4;
    while ((std::size_t(1) << tableBits) < 2 * most) ++tableBits;
    const std::size_t tableSize = std::size_t(1) << tableBits;
    auto* keys = static_cast<std::uintptr_t*>(std::calloc(3 * tableSize, sizeof(std::uintptr_t)));
    if (!keys) return false;
    std::uintptr_t* ranks = keys + tableSize;
    std::uintptr_t* granules = ranks + tableSize;
    const auto slot = [tableBits](std::uintptr_t granule) {
        return std::size_t((std::uint64_t(granule) * 0x9E3779B97F4A7C15ull) >> (64 - tableBits));
    };
    const auto find = [&](std::uintptr_t granule) {
        std::size_t at = slot(granule);
        while (keys[at] && keys[at] != granule) at = (at + 1) & (tableSize - 1);
        return at;
    };
    // Blocks given back one after another mostly share a granule: the last
    // one is not looked up again (no address lies in the granule `none`).
    const std::uintptr_t none = ~std::uintptr_t(0);
    std::size_t found = 0;
    std::uintptr_t last = none;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uintptr_t granule = reinterpret_cast<std::uintptr_t>(from[i]) / kGranuleBytes;
        if (granule == last) continue;
        last = granule;
        const std::size_t at = find(granule);
        if (keys[at]) continue;
        if (granule == 0 || found == most) {  // more granules than the slabs can touch
            std::free(keys);
            return false;
        }
        keys[at] = granule;
        granules[found++] = granule;
    }
    // A word without blocks costs a small part of what the radix sort's
    // passes spend on an address: a few blocks over many granules go there.
    if (std::uintptr_t(found) * granuleWords >= 8 * std::uintptr_t(count)) {
        std::free(keys);
        return false;
    }
    std::sort(granules, granules + found);
    for (std::size_t r = 0; r < found; ++r) ranks[find(granules[r])] = r;
    const std::uintptr_t words = std::uintptr_t(found) * granuleWords;
    if (!EnsureSortBits(words)) {
        std::free(keys);
        return false;
    }
    last = none;
    std::uintptr_t first = 0;  // the first place of the last granule
    for (std::size_t i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(from[i]);
        if (address / kGranuleBytes != last) {
            last = address / kGranuleBytes;
            first = ranks[find(last)] * granulePlaces;
        }
        const std::uintptr_t place = first + ((address % kGranuleBytes) >> alignBits);
        m_sortBits[place / 64] |= std::uint64_t(1) << (place % 64);
    }
    const std::size_t unwritten = WriteOutSortBits(room, count, words, [&](std::uintptr_t w) {
        return granules[w / granuleWords] * kGranuleBytes + (((w % granuleWords) * 64) << alignBits);
    });
    std::free(keys);
    // An address given twice is one bit: the radix sort keeps both.
    return unwritten == 0;
}

void LBlockPool::SortFreeStack() {
    m_givesSinceSort = 0;
    const std::size_t count = m_stackCount;
    const std::size_t sorted = m_sortedCount < count ? m_sortedCount : count;
    const std::size_t fresh = count - sorted;
    if (fresh == 0) return;
    if (m_sortRoomCapacity < fresh) {
        void** room = static_cast<void**>(std::realloc(m_sortRoom, m_stackCapacity * sizeof(void*)));
        if (!room) return;
        m_sortRoom = room;
        m_sortRoomCapacity = m_stackCapacity;
    }
    SortDescending(m_stack + sorted, m_sortRoom, fresh);
    if (sorted == 0) {
        // All of it sorted: the room becomes the stack.
        void** stack = m_stack;
        const std::size_t capacity = m_stackCapacity;
        m_stack = m_sortRoom;
        m_stackCapacity = m_sortRoomCapacity;
        m_sortRoom = stack;
        m_sortRoomCapacity = capacity;
        m_sortedCount = count;
        return;
    }
    // Merged from the top of the stack (its lowest blocks) down, until the
    // sorted fresh blocks are all placed: what lies below is in order.
    std::size_t old = sorted, given = fresh, at = count;
    while (given > 0) {
        if (old > 0 && reinterpret_cast<std::uintptr_t>(m_stack[old - 1]) <
                           reinterpret_cast<std::uintptr_t>(m_sortRoom[given - 1]))
            m_stack[--at] = m_stack[--old];
        else
            m_stack[--at] = m_sortRoom[--given];
    }
    m_sortedCount = count;
}

void LBlockPool::Give(void* block) {
    if (!block) return;
    // A block that is already free is poisoned: under AddressSanitizer the
    // write below reports a second free where it happens.
    auto* free = static_cast<FreeBlock*>(block);
    free->next = nullptr;
    --m_inUse;
    if (m_stackCount < m_stackCapacity || GrowFreeStack()) {
        if (m_stackCount < m_sortedCount) m_sortedCount = m_stackCount;
        m_stack[m_stackCount++] = block;
        ++m_givesSinceSort;
    } else {
        free->next = m_free;
        m_free = free;
    }
    Poison(block);
}

namespace {
#ifdef TW_POOL_ASAN
// The listed regions' addresses. Made once and never destroyed, as the
// pools are.
std::unordered_set<std::uintptr_t>& PairedRegions() {
    static auto* regions = new std::unordered_set<std::uintptr_t>();
    return *regions;
}
#endif
}  // namespace

void* AllocatePairedRegion(std::size_t bytes, std::size_t alignment) {
#ifdef _WIN32
    void* region = _aligned_malloc(bytes, alignment);
#else
    void* region = nullptr;
    if (posix_memalign(&region, alignment, bytes) != 0) region = nullptr;
#endif
#ifdef TW_POOL_ASAN
    if (region) PairedRegions().insert(reinterpret_cast<std::uintptr_t>(region));
#endif
    return region;
}

void FreePairedRegion(void* region) {
    if (!region) return;
#ifdef TW_POOL_ASAN
    PairedRegions().erase(reinterpret_cast<std::uintptr_t>(region));
#endif
#ifdef _WIN32
    _aligned_free(region);
#else
    std::free(region);
#endif
}

bool InPairedRegion(const void* record, std::size_t pairOffset) {
#ifdef TW_POOL_ASAN
    // A region is aligned to its own size, twice the offset.
    const auto at = reinterpret_cast<std::uintptr_t>(record);
    const std::uintptr_t base = at & ~(std::uintptr_t(2 * pairOffset) - 1);
    return at - base < pairOffset && PairedRegions().count(base) != 0;
#else
    (void)record;
    (void)pairOffset;
    return true;
#endif
}

LBlockPool* PooledObjectPool(std::size_t size) {
    const std::size_t kStep = 16;
    if (size > kPooledObjectLimit) return nullptr;
    // Made once and never destroyed: objects may be freed by other static
    // objects' destructors at exit, after a pool of static storage was gone.
    static LBlockPool* pools[kPooledObjectLimit / kStep + 1] = {};
    const std::size_t slot = (size + kStep - 1) / kStep;
    if (!pools[slot]) pools[slot] = new LBlockPool(slot * kStep, kStep);
    return pools[slot];
}

void* LPooledObject::operator new(std::size_t size) {
    LBlockPool* pool = PooledObjectPool(size);
    void* block = pool ? pool->Take() : ::operator new(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void LPooledObject::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (LBlockPool* pool = PooledObjectPool(size))
        pool->Give(block);
    else
        ::operator delete(block);
}
