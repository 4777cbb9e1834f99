#include "runtime/interp/spare_text_blocks.h"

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
thread_local CSpares t_spares;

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

}  // namespace

void* Take() {
    CSpares& spares = t_spares;
    if (spares.count == 0)
        return nullptr;
    void* block = spares.blocks[--spares.count];
    TW_SHOW_BLOCK(block);
    return block;
}

void Give(void* block) {
    CSpares& spares = t_spares;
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
