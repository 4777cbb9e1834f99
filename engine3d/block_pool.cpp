#include "engine3d/block_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
const std::size_t kFirstSlabBytes = 4096;
const std::size_t kLargestSlabBytes = std::size_t(1) << 20;
const unsigned kDigitBits = 11;
const std::size_t kDigits = std::size_t(1) << kDigitBits;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
}  // namespace

LBlockPool::LBlockPool(std::size_t blockSize, std::size_t alignment)
    : m_blockSize(RoundUp(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize, alignment)),
      m_alignment(alignment),
      m_nextSlabBytes(kFirstSlabBytes) {}

LBlockPool::~LBlockPool() {
    while (Slab* slab = m_slabs) {
        m_slabs = slab->next;
        std::free(slab);
    }
    std::free(m_stack);
    std::free(m_sortRoom);
}

bool LBlockPool::AddSlab() {
    // Blocks of a whole number of cache lines start on a line, so that each
    // one touches no more lines than it must (a vertex of 128 bytes two,
    // not three).
    const std::size_t firstAlignment = m_blockSize % kCacheLine == 0 && m_alignment < kCacheLine ? kCacheLine
                                                                                                  : m_alignment;
    const std::size_t room = sizeof(Slab) + firstAlignment;
    // At least a few blocks per slab, also for blocks near the slab size.
    std::size_t bytes = m_nextSlabBytes;
    if (bytes < room + 4 * m_blockSize) bytes = room + 4 * m_blockSize;
    auto* slab = static_cast<Slab*>(std::malloc(bytes));
    if (!slab) return false;
    slab->next = m_slabs;
    m_slabs = slab;
    m_slabBytes += bytes;
    if (m_nextSlabBytes < kLargestSlabBytes) m_nextSlabBytes *= 2;
    // Blocks are cut from the front as they are asked for, so a page of the
    // slab is first touched by the record that uses it.
    const auto start = reinterpret_cast<std::uintptr_t>(slab) + sizeof(Slab);
    m_unused = reinterpret_cast<char*>(RoundUp(start, firstAlignment));
    const char* end = reinterpret_cast<char*>(slab) + bytes;
    m_unusedEnd = m_unused + std::size_t(end - m_unused) / m_blockSize * m_blockSize;
    TW_POOL_POISON(m_unused, std::size_t(m_unusedEnd - m_unused));
    return true;
}

void* LBlockPool::TakeSlow() {
    void* block;
    if (m_stackCount > 0) {
        if (m_givesSinceSort >= kSortAfter && m_givesSinceSort >= m_stackCount / 4) SortFreeStack();
        block = m_stack[--m_stackCount];
        // The addresses of the next blocks are known without touching them:
        // start fetching a few ahead, so that the caller's writes to them
        // do not wait on memory one block at a time.
        if (m_stackCount >= kAhead) {
            char* ahead = static_cast<char*>(m_stack[m_stackCount - kAhead]);
            for (std::size_t at = 0; at < m_blockSize; at += kCacheLine) __builtin_prefetch(ahead + at, 1);
        }
        TW_POOL_UNPOISON(block, m_blockSize);
    } else if (m_free) {
        TW_POOL_UNPOISON(m_free, m_blockSize);
        block = m_free;
        m_free = m_free->next;
    } else {
        if (m_unused == m_unusedEnd && !AddSlab()) return nullptr;
        block = m_unused;
        m_unused += m_blockSize;
        TW_POOL_UNPOISON(block, m_blockSize);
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

// A least-significant-digit radix sort of the addresses above the lowest
// one (blocks are at least pointer-aligned, so the three lowest bits are
// left out), each pass stable and from the highest digit down; digits that
// every address shares are skipped, so a stack within a few hundred
// megabytes takes three passes.
void LBlockPool::SortFreeStack() {
    m_givesSinceSort = 0;
    const std::size_t count = m_stackCount;
    if (count < 2) return;
    if (m_sortRoomCapacity < count) {
        void** room = static_cast<void**>(std::realloc(m_sortRoom, m_stackCapacity * sizeof(void*)));
        if (!room) return;
        m_sortRoom = room;
        m_sortRoomCapacity = m_stackCapacity;
    }
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(m_stack[i]);
        if (at < low) low = at;
        if (at > high) high = at;
    }
    const auto key = [low](const void* block) { return (reinterpret_cast<std::uintptr_t>(block) - low) >> 3; };
    const std::uintptr_t span = key(reinterpret_cast<void*>(high));
    void** from = m_stack;
    void** to = m_sortRoom;
    std::size_t places[kDigits];
    for (unsigned shift = 0; shift < 8 * sizeof(std::uintptr_t) && (span >> shift) != 0; shift += kDigitBits) {
        for (std::size_t d = 0; d < kDigits; ++d) places[d] = 0;
        for (std::size_t i = 0; i < count; ++i) ++places[(key(from[i]) >> shift) & (kDigits - 1)];
        if (places[(key(from[0]) >> shift) & (kDigits - 1)] == count) continue;  // one digit for all
        std::size_t at = 0;
        for (std::size_t d = kDigits; d-- > 0;) {
            const std::size_t n = places[d];
            places[d] = at;
            at += n;
        }
        for (std::size_t i = 0; i < count; ++i) to[places[(key(from[i]) >> shift) & (kDigits - 1)]++] = from[i];
        void** swap = from;
        from = to;
        to = swap;
    }
    if (from != m_stack)
        for (std::size_t i = 0; i < count; ++i) m_stack[i] = from[i];
}

void LBlockPool::Give(void* block) {
    if (!block) return;
    // A block that is already free is poisoned: under AddressSanitizer the
    // write below reports a second free where it happens.
    auto* free = static_cast<FreeBlock*>(block);
    free->next = nullptr;
    --m_inUse;
    if (m_stackCount < m_stackCapacity || GrowFreeStack()) {
        m_stack[m_stackCount++] = block;
        ++m_givesSinceSort;
    } else {
        free->next = m_free;
        m_free = free;
    }
    TW_POOL_POISON(block, m_blockSize);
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
