#pragma once
// Text blocks of the smallest growable size, kept by the thread that let
// them go for the next text it builds: a text made of a few words and a
// number (`"item" + n`) would otherwise cost an allocation and a free each
// time it is built and replaced.
#include <cstddef>

namespace tw::spare_text_blocks {

// The bytes of every block kept here.
constexpr std::size_t kBlockBytes = 64;

// A kept block of kBlockBytes, or null when none is kept.
void* Take();
// The block (of kBlockBytes, from malloc) kept, or freed when enough are
// kept already or the thread is ending.
void Give(void* block);

}  // namespace tw::spare_text_blocks
