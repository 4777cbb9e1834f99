#include "runtime/interp/objects/object_slabs.h"

#include "runtime/base/os_memory.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block that is not handed out is out of bounds, so that an object used
// after it was deleted is still reported, as the system allocator's would be.
#define TW_HIDE_BLOCK(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define TW_SHOW_BLOCK(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define TW_HIDE_BLOCK(block, bytes) ((void)(block), (void)(bytes))
#define TW_SHOW_BLOCK(block, bytes) ((void)(block), (void)(bytes))
#endif

static_assert(CObjectSlab::kBytes <= kOsAlignedBlockMost, "the system hands out slabs aligned to their size");
static_assert(CObjectSlab::kHeaderBytes % alignof(std::max_align_t) == 0, "the first block is aligned for any object");

std::atomic<uint32_t> CObjectSlab::s_releases{0};

namespace {

// The slabs there are now, of every list (interpreters may run on threads
// of their own). Made once and never freed, so that a slab given back
// while statics go still finds it.
std::mutex& SlabsLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::unordered_set<uintptr_t>& SlabsThere() {
    static std::unordered_set<uintptr_t>* slabs = new std::unordered_set<uintptr_t>;
    return *slabs;
}

// Slabs given back, kept mapped for the next slab any list takes. Objects
// of passing shapes (a parser's nodes, made and dropped each pass) would
// otherwise map, fault in page by page and unmap the same memory again and
// again, and the system's part of that costs far more than the objects'
// own work. At most as many are kept as there are slabs in use, and at
// least kKeptFreeLeast, so memory kept idle stays bounded by what the
// program itself holds. Guarded by SlabsLock.
constexpr std::size_t kKeptFreeLeast = 256;  // 16 MB
std::vector<void*>& FreeSlabs() {
    static std::vector<void*>* slabs = new std::vector<void*>;
    return *slabs;
}

// A slab's memory, a kept one where there is one (its bytes as the last
// objects left them, hidden from the address sanitizer until now).
void* TakeSlabMemory() {
    {
        std::lock_guard<std::mutex> hold(SlabsLock());
        std::vector<void*>& free = FreeSlabs();
        if (!free.empty()) {
            void* memory = free.back();
            free.pop_back();
            TW_SHOW_BLOCK(memory, CObjectSlab::kBytes);
            return memory;
        }
    }
    return OsTakeAlignedBlock(CObjectSlab::kBytes);
}

// Keeps the memory of a slab no longer there, or gives it to the system.
void GiveBackSlabMemory(void* memory) {
    {
        std::lock_guard<std::mutex> hold(SlabsLock());
        std::vector<void*>& free = FreeSlabs();
        if (free.size() < std::max(kKeptFreeLeast, SlabsThere().size())) {
            try {
                free.push_back(memory);
                TW_HIDE_BLOCK(memory, CObjectSlab::kBytes);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    OsGiveBackAlignedBlock(memory, CObjectSlab::kBytes);
}

}  // namespace

bool CObjectSlab::IsMapped(const CObjectSlab* slab) {
    std::lock_guard<std::mutex> hold(SlabsLock());
    return SlabsThere().count(reinterpret_cast<uintptr_t>(slab)) != 0;
}

bool CObjectSlab::IsMappedAnd(const CObjectSlab* slab, bool (*check)(const void*), const void* context) {
    std::lock_guard<std::mutex> hold(SlabsLock());
    return SlabsThere().count(reinterpret_cast<uintptr_t>(slab)) != 0 && check(context);
}

CObjectSlab::CObjectSlab(CObjectSlabList* list, CObjectShape* shape, uint32_t blockBytes)
    : m_shape(shape),
      m_list(list),
      m_blockBytes(blockBytes),
      m_capacity(static_cast<uint32_t>((kBytes - kHeaderBytes) / blockBytes)),
      m_reciprocal(static_cast<uint32_t>((uint64_t{1} << 32) / blockBytes + 1)) {
    TW_HIDE_BLOCK(Blocks(), kBytes - kHeaderBytes);
}

void* CObjectSlab::Take(CObjectSlabList* list, CObjectShape* shape, std::size_t bytes) {
    CObjectSlab* slab = list->withRoom;
    if (slab == nullptr) {
        if (bytes < kLeastBlockBytes || bytes % 8 != 0 || bytes > kMostBlockBytes)
            return nullptr;
        void* memory = TakeSlabMemory();
        if (memory == nullptr)
            return nullptr;
        try {
            std::lock_guard<std::mutex> hold(SlabsLock());
            SlabsThere().insert(reinterpret_cast<uintptr_t>(memory));
        } catch (const std::bad_alloc&) {
            GiveBackSlabMemory(memory);
            return nullptr;
        }
        slab = new (memory) CObjectSlab(list, shape, static_cast<uint32_t>(bytes));
        slab->Link();
    }
    if (slab->m_used == 0 && slab->m_carved != 0)
        --list->emptyKept;  // a kept empty one in use again
    void* block = slab->m_freed;
    if (block != nullptr) {
        TW_SHOW_BLOCK(block, slab->m_blockBytes);
        slab->m_freed = *static_cast<void**>(block);
        slab->MarkLive(slab->IndexOf(block));
    } else {
        slab->MarkLive(slab->m_carved);
        block = slab->Blocks() + std::size_t{slab->m_carved++} * slab->m_blockBytes;
        TW_SHOW_BLOCK(block, slab->m_blockBytes);
    }
    if (++slab->m_used == slab->m_capacity) {
        slab->Unlink();
        slab->m_full = true;
        slab->Link();
    }
    return block;
}

void CObjectSlab::GiveBack(void* block) {
    if (block == nullptr)
        return;
    CObjectSlab* slab = Of(block);
    slab->MarkFree(slab->IndexOf(block));
    *static_cast<void**>(block) = slab->m_freed;
    slab->m_freed = block;
    TW_HIDE_BLOCK(block, slab->m_blockBytes);
    const bool wasFull = slab->m_full;
    --slab->m_used;
    if (slab->m_list == nullptr) {
        if (slab->m_used == 0)
            slab->Release();  // its owner went before it
        return;
    }
    if (wasFull) {
        slab->Unlink();
        slab->m_full = false;
        slab->Link();
    }
    if (slab->m_used != 0)
        return;
    if (slab->m_list->emptyKept < kKeptEmpty) {
        ++slab->m_list->emptyKept;
        return;
    }
    slab->Unlink();
    slab->Release();
}

void CObjectSlab::Detach(CObjectSlabList* list) {
    for (CObjectSlab** head : {&list->withRoom, &list->full}) {
        while (CObjectSlab* slab = *head) {
            slab->Unlink();
            slab->m_list = nullptr;
            if (slab->m_used == 0)
                slab->Release();
        }
    }
    list->emptyKept = 0;
}

void CObjectSlab::Link() {
    CObjectSlab*& head = m_full ? m_list->full : m_list->withRoom;
    m_prev = nullptr;
    m_next = head;
    if (m_next != nullptr)
        m_next->m_prev = this;
    head = this;
}

void CObjectSlab::Unlink() {
    CObjectSlab*& head = m_full ? m_list->full : m_list->withRoom;
    if (m_prev != nullptr)
        m_prev->m_next = m_next;
    else
        head = m_next;
    if (m_next != nullptr)
        m_next->m_prev = m_prev;
    m_next = m_prev = nullptr;
}

void CObjectSlab::Release() {
    TW_SHOW_BLOCK(Blocks(), kBytes - kHeaderBytes);
    {
        std::lock_guard<std::mutex> hold(SlabsLock());
        SlabsThere().erase(reinterpret_cast<uintptr_t>(this));
    }
    s_releases.fetch_add(1, std::memory_order_relaxed);
    GiveBackSlabMemory(this);
}
