#pragma once
// Walking the chunks of a RIFF WAVE file:
//   "RIFF", u32 size (bytes after this field), "WAVE", then chunks of
//   4-byte id, u32 size, contents, and a pad byte when the size is odd.
// All numbers little-endian.
#include "runtime/io/stream.h"

#include <cstdint>
#include <functional>

// A visitor's answer that moves the walk on to the next chunk.
const int32_t kRiffNextChunk = -100;

// Called with a chunk's id and size, the stream placed at its contents.
using RiffChunkVisitor = std::function<int32_t(uint32_t id, uint32_t size)>;

// Reads the 12-byte header from the start of the stream. Answers 0, 4 when the
// bytes are short or not "RIFF", 7 when the form is not "WAVE".
int32_t ReadRiffWaveHeader(CStream* stream, uint32_t* riffSize);

// Where the chunk after one whose contents start at `contents` and hold `size`
// bytes begins. After an odd size the pad byte is skipped, unless the byte
// right after the contents starts a plausible chunk id and the padded position
// does not (a writer that left the pad out). Moves the stream position.
int64_t NextRiffChunk(CStream* stream, int64_t contents, uint32_t size);

// Reads the header and visits the chunks in order until the visitor answers
// anything but kRiffNextChunk, and answers that. Otherwise: 2 when the chunks
// within the RIFF size ran out, 4 when the header or a chunk header is cut or
// not RIFF, 7 when the form is not "WAVE".
int32_t WalkRiffChunks(CStream* stream, const RiffChunkVisitor& visit);
