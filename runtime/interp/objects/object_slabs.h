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
// the list keeps fewer than kKeptEmpty empty slabs, and is given back to
// the system otherwise: objects made and dropped again and again (a list
// of a thousand links built and dropped) reuse their slabs instead of
// taking fresh memory from the system, whose first touch of each page
// costs a fault. A shape that goes detaches its lists: its empty slabs go
// at once, the others with their last object.
#include <cstddef>
#include <cstdint>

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

    // A block of bytes (a multiple of 8, at most kMostBlockBytes; the same
    // for every call with that list) from a slab of list, a fresh slab for
    // shape when none has room; null without memory.
    static void* Take(CObjectSlabList* list, CObjectShape* shape, std::size_t bytes);
    // A block Take handed out, free again.
    static void GiveBack(void* block);
    // The list's owner goes: see the head of this file.
    static void Detach(CObjectSlabList* list);

    // The largest block: a slab holds a few at least.
    static constexpr std::size_t kMostBlockBytes = kBytes / 8;
    // Empty slabs a list keeps at most.
    static constexpr uint32_t kKeptEmpty = 8;
    // The next slab on the same list of the two.
    CObjectSlab* NextOnList() const { return m_next; }

private:
    CObjectSlab(CObjectSlabList* list, CObjectShape* shape, uint32_t blockBytes);
    // The blocks lie behind the header, each at a multiple of 8 bytes (the
    // objects they hold need no more: checked where they are made).
    char* Blocks() { return reinterpret_cast<char*>(this) + kHeaderBytes; }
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
    bool m_full = false;
    // Freed blocks, chained through their first word; then the blocks
    // never handed out, from m_carved on.
    void* m_freed = nullptr;
    uint32_t m_blockBytes;
    uint32_t m_capacity;
    uint32_t m_carved = 0;
    uint32_t m_used = 0;

public:
    static constexpr std::size_t kHeaderBytes = 64;
};
static_assert(sizeof(CObjectSlab) <= CObjectSlab::kHeaderBytes, "the slab's header fits in front of its blocks");

// A list whose owner may go before the objects on its slabs: detached when
// it goes (see the head of this file).
struct COwnedObjectSlabList {
    CObjectSlabList list;
    COwnedObjectSlabList() = default;
    COwnedObjectSlabList(const COwnedObjectSlabList&) = delete;
    COwnedObjectSlabList& operator=(const COwnedObjectSlabList&) = delete;
    ~COwnedObjectSlabList() { CObjectSlab::Detach(&list); }
};
