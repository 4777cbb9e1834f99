#pragma once
// CObjectSlab: the storage of script objects (CIScriptObject). A slab is a
// block of kBytes aligned to its size (OsTakeAlignedBlock) that holds
// objects of one shape and one size behind its header, so that an object
// finds its shape by masking its own address instead of keeping a pointer,
// and each object takes its size exactly, without an allocator's header or
// rounding (a script program may make millions of objects).
//
// Each shape keeps, per size, its slabs in two lists (CObjectSlabList, see
// CObjectShape::SlabsFor): those with a free block, where objects are made,
// and the full ones. A slab whose last object went stays on the list while
// the list keeps fewer than kKeptEmpty empty slabs, and is given back
// otherwise (its memory kept, within a bound, for the next slab any list
// takes): objects made and dropped again and again (a list
// of a thousand links built and dropped) reuse their slabs instead of
// taking fresh memory from the system, whose first touch of each page
// costs a fault. A shape that goes detaches its lists: its empty slabs go
// at once, the others with their last object.
//
// A slab marks the blocks it has handed out, so that the objects on a list's
// slabs can be walked (ForEachLive) and a block an object once took can be
// asked whether it holds an object still (IsLive): the interpreter finds
// its script objects there and keeps no list of them beside. Such a
// question must know that the slab is still there: IsMapped tells, and
// Releases counts the slabs ever given back, so that an asker that saw
// the same count before need not look.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class CObjectShape;
class CObjectSlab;

struct CObjectSlabList {
    CObjectSlab* withRoom = nullptr;
    CObjectSlab* full = nullptr;
    // Slabs on withRoom that hold no object.
    uint32_t emptyKept = 0;
};

class CObjectSlab {
public:
    static constexpr std::size_t kBytes = std::size_t(64) << 10;

    // The slab a block it handed out lies in.
    static CObjectSlab* Of(const void* block) {
        return reinterpret_cast<CObjectSlab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kBytes - 1));
    }
    // The shape of the objects in this slab (null: objects without one).
    CObjectShape* Shape() const { return m_shape; }

    // A block of bytes (a multiple of 8, at least kLeastBlockBytes and at
    // most kMostBlockBytes; the same for every call with that list) from a
    // slab of list, a fresh slab for shape when none has room; null
    // without memory.
    static void* Take(CObjectSlabList* list, CObjectShape* shape, std::size_t bytes);
    // A block Take handed out, free again.
    static void GiveBack(void* block);
    // The list's owner goes: see the head of this file.
    static void Detach(CObjectSlabList* list);

    // The largest block: a slab holds a few at least.
    static constexpr std::size_t kMostBlockBytes = kBytes / 8;
    // The smallest block, which bounds the blocks a slab marks.
    static constexpr std::size_t kLeastBlockBytes = 64;

    // Whether the block (at an address a slab handed out, in a slab that
    // is still there) is handed out now.
    static bool IsLive(const void* block) {
        const CObjectSlab* slab = Of(block);
        const uint32_t offset = static_cast<uint32_t>(static_cast<const char*>(block) - slab->Blocks());
        const uint32_t at = slab->IndexAt(offset);
        if (at * slab->m_blockBytes != offset)
            return false;  // the slab was given back and taken again for blocks of another size
        return at < slab->m_carved && (slab->m_live[at / 64] >> (at % 64) & 1u) != 0;
    }
    // Slabs given back to the system so far, by any list.
    static uint32_t Releases() { return s_releases.load(std::memory_order_relaxed); }
    // Whether a slab lies at that address now.
    static bool IsMapped(const CObjectSlab* slab);
    // Whether a slab lies at that address now and check(context) holds of
    // it, asked while no slab can be given back: the slab there may be
    // another interpreter's, whose thread could otherwise give it back and
    // unmap it between the two questions.
    static bool IsMappedAnd(const CObjectSlab* slab, bool (*check)(const void* context), const void* context);
    // Each block handed out from the list's slabs, passed to visit (which
    // must not take or give back blocks of the list).
    template <typename Visit>
    static void ForEachLive(const CObjectSlabList& list, Visit&& visit) {
        for (const CObjectSlab* head : {list.withRoom, list.full})
            for (const CObjectSlab* slab = head; slab != nullptr; slab = slab->m_next)
                slab->ForEachLiveBlock(visit);
    }
    // Each block handed out from this slab, passed to visit.
    template <typename Visit>
    void ForEachLiveBlock(Visit&& visit) const {
        for (uint32_t word = 0; word * 64 < m_carved; ++word) {
            for (uint64_t bits = m_live[word]; bits != 0; bits &= bits - 1) {
                const uint32_t at = word * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
                visit(const_cast<char*>(Blocks()) + std::size_t{at} * m_blockBytes);
            }
        }
    }
    // Empty slabs a list keeps at most.
    static constexpr uint32_t kKeptEmpty = 8;
    // The next slab on the same list of the two.
    CObjectSlab* NextOnList() const { return m_next; }

private:
    CObjectSlab(CObjectSlabList* list, CObjectShape* shape, uint32_t blockBytes);
    // The blocks lie behind the header, each at a multiple of 8 bytes (the
    // objects they hold need no more: checked where they are made).
    char* Blocks() { return reinterpret_cast<char*>(this) + kHeaderBytes; }
    const char* Blocks() const { return reinterpret_cast<const char*>(this) + kHeaderBytes; }
    // The index of the block at that offset from the first, without a
    // division: exact for an offset that is a multiple of the block's
    // bytes (offsets stay below 2^16, blocks of 64 bytes or more).
    uint32_t IndexAt(uint32_t offset) const {
        return static_cast<uint32_t>((uint64_t{offset} * m_reciprocal) >> 32);
    }
    uint32_t IndexOf(const void* block) const {
        return IndexAt(static_cast<uint32_t>(static_cast<const char*>(block) - Blocks()));
    }
    // The mark of the block at that index.
    void MarkLive(uint32_t at) { m_live[at / 64] |= uint64_t{1} << (at % 64); }
    void MarkFree(uint32_t at) { m_live[at / 64] &= ~(uint64_t{1} << (at % 64)); }
    // On and off the list of the two that m_full names.
    void Link();
    void Unlink();
    // Back to the system.
    void Release();

    CObjectShape* m_shape;
    // Its lists (null once their owner went), and its neighbours on the
    // one it is on.
    CObjectSlabList* m_list;
    CObjectSlab* m_next = nullptr;
    CObjectSlab* m_prev = nullptr;
    // Freed blocks, chained through their first word; then the blocks
    // never handed out, from m_carved on.
    void* m_freed = nullptr;
    uint32_t m_blockBytes;
    uint32_t m_capacity;
    uint32_t m_carved = 0;
    uint32_t m_used = 0;
    // 2^32 / m_blockBytes, rounded down, plus 1 (see IndexAt).
    uint32_t m_reciprocal;
    // Which of the two lists it is on (after the words, without a hole).
    bool m_full = false;
    static std::atomic<uint32_t> s_releases;

public:
    // Room for the fields above and a mark per block of the least size.
    static constexpr std::size_t kHeaderBytes = 192;
    static constexpr std::size_t kMostBlocks = (kBytes - kHeaderBytes) / kLeastBlockBytes;

private:
    // A bit per block handed out, by the block's index.
    uint64_t m_live[(kMostBlocks + 63) / 64] = {};
};
static_assert(sizeof(CObjectSlab) <= CObjectSlab::kHeaderBytes, "the slab's header fits in front of its blocks");
static_assert(CObjectSlab::kLeastBlockBytes % 8 == 0, "the least block is a multiple of 8 bytes");
static_assert(CObjectSlab::kBytes <= std::size_t(1) << 16, "a block's index is found by a multiplication of 32 bits");

// A list whose owner may go before the objects on its slabs: detached when
// it goes (see the head of this file).
struct COwnedObjectSlabList {
    CObjectSlabList list;
    COwnedObjectSlabList() = default;
    COwnedObjectSlabList(const COwnedObjectSlabList&) = delete;
    COwnedObjectSlabList& operator=(const COwnedObjectSlabList&) = delete;
    ~COwnedObjectSlabList() { CObjectSlab::Detach(&list); }
};
