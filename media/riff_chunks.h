#pragma once
// Walking the chunks of a RIFF WAVE file:
//   "RIFF", u32 size (bytes after this field), "WAVE", then chunks of
//   4-byte id, u32 size, contents, and a pad byte when the size is odd.
// All numbers little-endian.
#include "runtime/io/stream.h"

#include <cstdint>

// Reads the 12-byte header from the start of the stream. Answers 0, 4 when the
// bytes are short or not "RIFF", 7 when the form is not "WAVE".
int32_t ReadRiffWaveHeader(CStream* stream, uint32_t* riffSize);

// Where the chunk after one whose contents start at `contents` and hold `size`
// bytes begins. After an odd size the pad byte is skipped, unless the byte
// right after the contents starts a plausible chunk id and the padded position
// does not (a writer that left the pad out). Moves the stream position.
int64_t NextRiffChunk(CStream* stream, int64_t contents, uint32_t size);
