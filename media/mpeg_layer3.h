#pragma once
// Layer III: a frame's side information, its main data from the reservoir,
// Huffman decoding, requantisation, stereo processing, alias reduction and
// the IMDCT with overlap, to sub-band samples for the synthesis.
#include "media/mpeg_bit_buffer.h"
#include "media/mpeg_frame_header.h"
#include "media/mpeg_layer12.h"
#include "media/mpeg_layer3_main_data.h"
#include "media/mpeg_layer3_side_info.h"

namespace mpeg {

class CMpegLayer3 {
public:
    CMpegLayer3() { Reset(); }
    // Empties the reservoir and the overlap of the IMDCT.
    void Reset();
    // Decodes the frame whose header the bit buffer has just passed
    // (frameStart: the header's byte in the buffer). Its granules fill 18
    // slots each from slot first. lineGains: 576 equaliser gains, or null.
    // A frame whose main data starts before the reservoir's fill gives
    // silence (its own main data is still kept for the frames after it).
    void DecodeFrame(CMpegBitBuffer* bits, const FrameHeader& h, int32_t frameStart, BlockSamples* out, int first,
                     const float* lineGains);

private:
    // Huffman codes of one granule and channel to requantised lines; answers
    // the end of the non-zero lines.
    int DecodeSpectrum(const FrameHeader& h, const Layer3Granule& g, const Layer3ScaleFactors& sf, int64_t end,
                       float* xr);
    // Alias reduction, IMDCT, overlap and frequency inversion of a channel.
    void Hybrid(float* xr, int nonzero, const Layer3Granule& g, int ch, BlockSamples* out, int first);

    Layer3MainData m_mainData;
    Layer3ScaleFactors m_scaleFactors[2];
    // The IMDCT tails of the last granule: [channel][sample][sub-band].
    float m_overlap[2][18][32];
};

// Joint stereo on one granule's lines: mid/side and intensity as the mode
// extension says. right: the right channel's granule and scale factors.
void Layer3Stereo(const FrameHeader& h, const Layer3Granule& right, const Layer3ScaleFactors& sf, float xr[2][576]);

}  // namespace mpeg
