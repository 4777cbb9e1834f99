#include "runtime/interp/values/spare_text_blocks.h"

#include "runtime/base/os_thread_slot.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is out of bounds until it is taken again, so that a text
// read or written after its last holder let go is still reported.
#define TW_HIDE_BLOCK(block) ASAN_POISON_MEMORY_REGION(block, kBlockBytes)
#define TW_SHOW_BLOCK(block) ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes)
#else
#define TW_HIDE_BLOCK(block) ((void)(block))
#define TW_SHOW_BLOCK(block) ((void)(block))
#endif

namespace tw::spare_text_blocks {
namespace {

constexpr int32_t kKept = 16;

// Trivially destructible, so that a block given after the thread's
// release below ran (a value released by a static destructor) still finds
// it, closed, and is freed.
struct CSpares {
    void* blocks[kKept];
    int32_t count;
    bool closed;
    bool releaseSet;
};

#if defined(__MINGW32__)
// mingw's GCC emulates thread_local: each use is a library call that looks
// the variable up in the thread's table, more than Take or Give costs
// otherwise. The record is reached through a system thread slot instead;
// a thread_local is touched only once per thread, to free the record when
// the thread ends.

// What a thread's slot points to once its record was freed (or where no
// record could be had): keeps nothing, so that every block given is freed.
// Never written: Take finds no block, Give finds it closed.
CSpares g_closed{{}, 0, true, true};

int32_t Slot() {
    static const int32_t slot = OsNewThreadSlot();
    return slot;
}

struct CSpareRelease {
    ~CSpareRelease() {
        auto* spares = static_cast<CSpares*>(OsThreadSlotValue(Slot()));
        if (spares == nullptr || spares == &g_closed)
            return;
        for (int32_t i = 0; i < spares->count; ++i) {
            TW_SHOW_BLOCK(spares->blocks[i]);
            std::free(spares->blocks[i]);
        }
        std::free(spares);
        OsSetThreadSlotValue(Slot(), &g_closed);
    }
};

__attribute__((noinline)) CSpares* NewSpares(int32_t slot) {
    auto* spares = slot < 0 ? nullptr : static_cast<CSpares*>(std::calloc(1, sizeof(CSpares)));
    if (spares == nullptr)
        return &g_closed;
    spares->releaseSet = true;
    OsSetThreadSlotValue(slot, spares);
    thread_local CSpareRelease release;
    (void)release;
    return spares;
}

CSpares& ThreadSpares() {
    const int32_t slot = Slot();
    auto* spares = static_cast<CSpares*>(OsThreadSlotValue(slot));
    return spares != nullptr ? *spares : *NewSpares(slot);
}

// Records are made with their release set (NewSpares).
void SetRelease() {}
#else
thread_local CSpares t_spares;

CSpares& ThreadSpares() {
    return t_spares;
}

// Frees the kept blocks when the thread ends.
struct CSpareRelease {
    ~CSpareRelease() {
        for (int32_t i = 0; i < t_spares.count; ++i) {
            TW_SHOW_BLOCK(t_spares.blocks[i]);
            std::free(t_spares.blocks[i]);
        }
        t_spares.count = 0;
        t_spares.closed = true;
    }
};

__attribute__((noinline)) void SetRelease() {
    thread_local CSpareRelease release;
    (void)release;
    t_spares.releaseSet = true;
}
#endif

}  // namespace

void* Take() {
    CSpares& spares = ThreadSpares();
    if (spares.count == 0)
        return nullptr;
    void* block = spares.blocks[--spares.count];
    TW_SHOW_BLOCK(block);
    return block;
}

void Give(void* block) {
    CSpares& spares = ThreadSpares();
    if (spares.count == kKept || spares.closed) {
        std::free(block);
        return;
    }
    if (!spares.releaseSet) {
        SetRelease();
        if (spares.closed) {  // the thread is ending already
            std::free(block);
            return;
        }
    }
    TW_HIDE_BLOCK(block);
    spares.blocks[spares.count++] = block;
}

}  // namespace tw::spare_text_blocks
