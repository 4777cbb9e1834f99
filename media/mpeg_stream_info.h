#pragma once
// What the decoder learns before its first block: where the first frame
// starts (after an ID3v2 tag and any leading bytes below 0xFF), the
// parameters its header locks, and the length model: how many blocks of 1152
// samples per channel the input holds and where each block starts.
//
// Constant bit rate: block size = 144 x bit rate / rate bytes (Layer I in
// four-byte slots of 36 x bit rate / rate), block count = (input bytes from
// the first frame + size unit) / block size + 0.5, rounded down. When the
// first frames of a random-access input differ in bit rate, or its first
// Layer III frame carries a Xing, Info or VBRI table, the headers are walked
// once instead and every block's offset is kept.
#include "media/mpeg_frame_header.h"
#include "media/mpeg_stream.h"

#include <cstdint>
#include <vector>

struct CMpegStreamInfo {
    mpeg::FrameHeader first{};
    int64_t dataStart = 0;
    int64_t blockCount = 0;
    std::vector<uint32_t> blockOffsets;  // from a header walk; empty otherwise

    // Input offset of block k (k may be past the end).
    int64_t BlockOffset(int64_t block) const;
};

// Reads the stream information; for a random-access input the input is left
// at the first frame. False when no usable first header is found.
bool ReadMpegStreamInfo(CMpegStream* input, CMpegStreamInfo* info);

// The frame header nearest to offset (within a few bytes) that the next
// header confirms; offset itself when there is none.
int64_t SnapToFrame(CMpegStream* input, int64_t offset, const mpeg::FrameHeader& locked);

// The size of an ID3v2 tag (header, body and footer) that starts b[0..9], or 0.
int64_t Id3TagSize(const uint8_t* b);
