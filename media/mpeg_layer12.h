#pragma once
// Layers I and II: one frame's allocations, scale factors and sample codes
// read from the bit buffer (just after the header) and dequantised to
// sub-band samples.
#include "media/mpeg_bit_buffer.h"
#include "media/mpeg_frame_header.h"

namespace mpeg {

// Sub-band samples of one block: [channel][time slot 0..35][sub-band 0..31].
typedef float BlockSamples[2][36][32];

// A Layer I frame fills slots first .. first + 11.
void DecodeLayer1(CMpegBitBuffer* bits, const FrameHeader& h, BlockSamples* out, int first);
// A Layer II frame fills all 36 slots.
void DecodeLayer2(CMpegBitBuffer* bits, const FrameHeader& h, BlockSamples* out);

}  // namespace mpeg
