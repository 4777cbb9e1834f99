#pragma once
// Fixed-size block pools for the engine's many small records: list nodes,
// polygons and vertices. A scene reader makes hundreds of thousands of them
// in a row; taking each from the heap costs a heap search and, on a fresh
// heap, a page fault for every few records, and freeing a whole scene
// hands its pages back to the system only for the next scene to fault them
// in again.
//
// A pool cuts blocks from slabs taken from the heap (each slab twice the
// size of the one before, up to 1 MB) and keeps freed blocks for the next
// request, which takes them before cutting new ones. Freed blocks are kept
// as a stack of addresses outside the blocks rather than a list linked
// through them: the next few blocks are known without reading a block, so
// they are fetched ahead while the caller fills the one it took. Slabs stay with the pool for the life of the process:
// the memory of a freed scene serves the next one without new page faults.
//
// A scene is freed in whatever order its owners let go of their records,
// and a stack hands blocks back in the reverse of that order: a second load
// would lay its records out scattered over the slabs, each step along one of
// its lists a cache miss. So after many blocks came back, the stack is put
// in address order before the next one is taken, and records made one after
// another lie one after another again, as they do when cut from a fresh
// slab. Only the blocks pushed since the last sort are sorted (the stack
// below them is still in order) and then merged into the rest from the top
// down, which mostly stops near the top: blocks taken and given back are the
// lowest ones. Blocks given back in address order or against it (a list
// freed as it was made) need no sort; blocks given back close together (a
// whole scene's, over the pool's own slabs) are sorted through a bitmap of
// the places a block can start at; the slabs themselves may lie far apart
// (some from the heap, some mapped on their own), so the bitmap covers only
// the stretches of memory that hold free blocks.
//
// The engine makes and frees its objects on one thread (the script's), so
// the pools take no lock.
//
// A paired pool gives each block a second block of the same size at a fixed
// distance after it (the pair offset): its slabs are aligned to twice the
// offset, blocks are cut from the first half and their partners lie in the
// second. A record split into the part its hot loops touch and the rest
// keeps the hot parts of records made one after another side by side, and
// finds the rest by adding the offset, with no pointer stored. The first
// word after the offset (the partner of the slab's header) belongs to the
// records, for data of the whole slab: zero when the slab is made.
//
// Under AddressSanitizer a free block is poisoned (with its partner, in a
// paired pool): a read or write of a freed record, or a second free, is
// reported as it is for heap blocks.
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TW_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_POOL_ASAN 1
#endif
#endif

#ifdef TW_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define TW_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TW_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TW_POOL_POISON(p, n) ((void)(p), (void)(n))
#define TW_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

class LBlockPool {
public:
    // Blocks of at least `blockSize` bytes, aligned to `alignment` (a power
    // of two); the size is rounded up to a multiple of it. A `pairOffset`
    // (a power of two, 0 for none) gives each block a partner of the same
    // size that many bytes after it.
    LBlockPool(std::size_t blockSize, std::size_t alignment, std::size_t pairOffset = 0);
    ~LBlockPool();
    LBlockPool(const LBlockPool&) = delete;
    LBlockPool& operator=(const LBlockPool&) = delete;

    // A block, or null when the heap refuses a new slab. The usual cases
    // (a pop of the free stack with no sort due, a cut from the current
    // slab) are inline: a scene reader takes a block for every list node,
    // polygon and vertex it makes.
    void* Take() {
        void* block;
        if (m_stackCount > 0) {
            if (SortDue()) return TakeSlow();
            block = m_stack[--m_stackCount];
            // The addresses of the next blocks are known without touching
            // them: the block kAhead places down the stack is fetched, with
            // its partner (a paired record writes both), so that the
            // caller's writes to the blocks it takes do not wait on memory
            // one block at a time. (Written out here: a function holding
            // nothing but fetches counts as one without effects, and the
            // compiler drops the call.)
            if (m_stackCount >= kAhead) {
                char* ahead = static_cast<char*>(m_stack[m_stackCount - kAhead]);
                for (std::size_t at = 0; at < m_blockSize; at += kCacheLine) {
                    __builtin_prefetch(ahead + at, 1);
                    if (m_pairOffset) __builtin_prefetch(ahead + m_pairOffset + at, 1);
                }
            }
        } else if (m_free || m_unused == m_unusedEnd) {
            return TakeSlow();
        } else {
            block = m_unused;
            m_unused += m_blockSize;
        }
        Unpoison(block);
        ++m_inUse;
        return block;
    }
    // Returns a block that Take gave (null is ignored).
    void Give(void* block);

    std::size_t GetBlockSize() const { return m_blockSize; }
    std::size_t GetPairOffset() const { return m_pairOffset; }
    // Blocks handed out and not given back.
    std::size_t GetBlocksInUse() const { return m_inUse; }
    // Bytes of all slabs taken from the heap.
    std::size_t GetSlabBytes() const { return m_slabBytes; }

private:
    static constexpr std::size_t kCacheLine = 64;
    // Blocks fetched ahead of the one taken from the free stack: a scene
    // reader takes blocks of several pools in turn, each pool's in address
    // order, and far enough ahead the fetches for all of them are under way
    // at once.
    static constexpr std::size_t kAhead = 32;
    // The free stack is sorted before a block is taken once this many
    // blocks, and at least a quarter of the stack, came back since the last
    // sort.
    static constexpr std::size_t kSortAfter = 1024;
    // The widest digit of the sort (its count table on the stack).
    static constexpr unsigned kMaxDigitBits = 12;
    // The stretches of the address space the sort through granules works in.
    static constexpr std::size_t kGranuleBytes = std::size_t(1) << 16;

    void Unpoison(void* block) const {
        TW_POOL_UNPOISON(block, m_blockSize);
        if (m_pairOffset) TW_POOL_UNPOISON(static_cast<char*>(block) + m_pairOffset, m_blockSize);
    }
    void Poison(void* block) const {
        TW_POOL_POISON(block, m_blockSize);
        if (m_pairOffset) TW_POOL_POISON(static_cast<char*>(block) + m_pairOffset, m_blockSize);
    }

    // Whether the free stack is sorted before the next take: after many
    // blocks came back, and not while they are few beside a large stack.
    bool SortDue() const { return m_givesSinceSort >= kSortAfter && m_givesSinceSort >= m_stackCount / 4; }
    // Take for the cases the inline part leaves: a sort that may be due,
    // blocks beyond the stack, a new slab.
    void* TakeSlow();
    bool AddSlab();

    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        Slab* next;
    };
    bool GrowFreeStack();
    // The free stack in descending address order (its top the lowest
    // block); left as it is when no room for the sort can be had.
    void SortFreeStack();
    // `count` addresses from `from` into `room` in descending order.
    void SortDescending(void** from, void** room, std::size_t count);
    // The same through a bitmap, for addresses between low and high that
    // lie close enough together; false when they do not (or one is given
    // twice), with `from` unchanged.
    bool SortByBitmap(void** from, void** room, std::size_t count, std::uintptr_t low, std::uintptr_t high);
    // The same through a bitmap over only the stretches of the address
    // space that hold free blocks, for blocks too far apart for one bitmap
    // (slabs from the heap and slabs mapped on their own); false when they
    // lie in too many stretches (or one is given twice), with `from`
    // unchanged.
    bool SortByGranules(void** from, void** room, std::size_t count);
    // Both bitmap sorts: log2 of the alignment (a block's place in the
    // bitmap is its offset shifted by it); the bitmap grown to `words`
    // (false when memory fails); the set bits written out from the end of
    // `room`, lowest block first, each word cleared as it is read, with
    // baseOf(w) the address of word w's first place. Gives the entries of
    // `room` left unwritten (0 unless an address was given twice).
    unsigned AlignBits() const;
    bool EnsureSortBits(std::uintptr_t words);
    template <typename BaseOf>
    std::size_t WriteOutSortBits(void** room, std::size_t count, std::uintptr_t words, BaseOf baseOf);

    std::size_t m_blockSize;
    std::size_t m_alignment;
    std::size_t m_pairOffset;
    // Freed blocks: a stack of their addresses, and a list linked through
    // the blocks for those the stack had no room for.
    void** m_stack = nullptr;
    std::size_t m_stackCount = 0;
    std::size_t m_stackCapacity = 0;
    FreeBlock* m_free = nullptr;
    // Room for the sort (kept between sorts), and the blocks given back
    // since the last one.
    void** m_sortRoom = nullptr;
    std::size_t m_sortRoomCapacity = 0;
    // The bitmap of the sort (all zero between sorts), in 64-bit words.
    std::uint64_t* m_sortBits = nullptr;
    std::size_t m_sortBitsCapacity = 0;
    std::size_t m_givesSinceSort = 0;
    // The stack's bottom entries still in the order the last sort left
    // (a give lowers it to the place it writes).
    std::size_t m_sortedCount = 0;
    Slab* m_slabs = nullptr;
    // The part of the newest slab no block was cut from yet.
    char* m_unused = nullptr;
    char* m_unusedEnd = nullptr;
    std::size_t m_nextSlabBytes;
    std::size_t m_inUse = 0;
    std::size_t m_slabBytes = 0;
};

// Memory for regions laid out in pairs (a paired pool's slab, an array of
// paired records): `bytes` aligned to `alignment`, both powers of two; null
// when the heap refuses. Freed with FreePairedRegion. Under
// AddressSanitizer the regions are listed, so that a record can check it
// was made inside one (a record made elsewhere has no partner).
void* AllocatePairedRegion(std::size_t bytes, std::size_t alignment);
void FreePairedRegion(void* region);
// Whether `record` lies in the first half of a listed region of `2 *
// pairOffset` bytes; always true without AddressSanitizer, which alone
// lists them.
bool InPairedRegion(const void* record, std::size_t pairOffset);

// The shared pool for objects of `size` bytes (sizes rounded up to 16, each
// class of sizes one pool); null for sizes above kPooledObjectLimit.
constexpr std::size_t kPooledObjectLimit = 512;
LBlockPool* PooledObjectPool(std::size_t size);

// Base of the engine classes whose objects come from the shared pools
// (polygons and vertices, with every back end's derived class): `new` and
// `delete` of any derived class go through the pool of its own size.
// Allocation failure throws std::bad_alloc, as the plain `new` does.
class LPooledObject {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};
