#pragma once
// The Microsoft ADPCM block decoder (WAVE format tag 2), as a plain function.
//
// Format block of such a file (little-endian), after the 16 common bytes:
//   u16 extra size; u16 samples per block; u16 coefficient pair count;
//   pair count x (s16 coefficient 1, s16 coefficient 2)
// Each block of `blockAlign` bytes: per channel a predictor index byte, then
// per channel s16 delta, per channel s16 sample 1, per channel s16 sample 2
// (7 x channels bytes); then one 4-bit code per channel per frame, high nibble
// first, for samples per block - 2 frames. The output of a block is sample 2
// of each channel, sample 1 of each channel, then the coded frames.
//
// A last block cut short yields its two header frames and the frames whose
// codes are present; one shorter than its header yields nothing.
#include <cstdint>

struct CMsAdpcmLayout {
    uint32_t channels;         // 1 or 2
    uint32_t blockAlign;       // bytes of one block
    uint32_t samplesPerBlock;  // frames of a whole block, the header's two included
    uint32_t pairCount;        // at least 1
    const uint8_t* pairs;      // pairCount x (coefficient 1, coefficient 2), s16 LE
};

// Fills layout from a file's format block (the 16 common bytes, the extra
// size and the extra bytes; pairs then points into format). False unless the
// channel count is 1 or 2, the extra bytes hold 4 + 4 x pairs with at least
// one pair, the block holds its header (7 x channels bytes) and the samples per
// block are between 2 and what the block's codes can carry.
bool MsAdpcmLayoutFromFormat(const uint8_t* format, uint32_t formatBytes, CMsAdpcmLayout* layout);

// The number of 16-bit PCM bytes that `compressedBytes` bytes of blocks decode to.
uint64_t MsAdpcmDecodedBytes(const CMsAdpcmLayout& layout, uint64_t compressedBytes);

// Decodes the blocks of `in` back to back into 16-bit little-endian PCM at
// out, writing at most outCapacity bytes. A block whose predictor index is not
// below the pair count ends the decoding. Answers the bytes written.
uint32_t DecodeMsAdpcm(const CMsAdpcmLayout& layout, const uint8_t* in, uint32_t inBytes, uint8_t* out,
                       uint32_t outCapacity);
