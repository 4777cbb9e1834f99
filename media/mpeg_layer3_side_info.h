#pragma once
// Layer III side information and scale factors. The side information follows
// the header (and CRC word) in the frame; the scale factors open each
// granule's part of the main data.
#include "media/mpeg_bit_buffer.h"
#include "media/mpeg_frame_header.h"
#include "media/mpeg_layer3_main_data.h"

#include <cstdint>

namespace mpeg {

// One granule of one channel.
struct Layer3Granule {
    int part23Length;  // bits of scale factors and Huffman codes
    int bigValues;     // pairs in the big-value region, at most 288
    int globalGain;
    int scalefacCompress;
    int blockType;     // 0 normal, 1 start, 2 short, 3 stop
    bool mixed;        // short block whose two lowest sub-bands are long
    bool usable;       // false for the forbidden window switch with block type 0
    int tableSelect[3];
    int subblockGain[3];
    int region1Start, region2Start;  // in frequency lines
    int preflag, scalefacScale, count1Table;
};

struct Layer3SideInfo {
    int mainDataBegin;  // bytes of earlier frames the main data starts in
    int scfsi[2];       // MPEG-1: four share bits per channel, group 0 first
    Layer3Granule granule[2][2];  // [granule][channel]
};

// Bytes of side information in a frame with header h.
int Layer3SideInfoBytes(const FrameHeader& h);
// Reads the side information at the bit buffer's position.
void ReadLayer3SideInfo(CMpegBitBuffer* bits, const FrameHeader& h, Layer3SideInfo* si);

// Scale factors of one channel; MPEG-1 granule 1 may share groups of
// granule 0. isLimit holds the illegal intensity position of each value
// (MPEG-1: 7; MPEG-2: the largest value of its width).
struct Layer3ScaleFactors {
    uint8_t longBands[22];
    uint8_t shortBands[13][3];
    uint8_t longLimit[22];
    uint8_t shortLimit[13][3];
};

// MPEG-1: reads one granule's scale factors (gr 0 or 1, scfsi the channel's
// share bits).
void ReadScaleFactorsMpeg1(Layer3MainData* md, const Layer3Granule& g, int gr, int scfsi, Layer3ScaleFactors* sf);
// MPEG-2/2.5: intensityRight is true for the right channel of an intensity
// stereo frame. Sets g->preflag.
void ReadScaleFactorsLsf(Layer3MainData* md, Layer3Granule* g, bool intensityRight, Layer3ScaleFactors* sf);

}  // namespace mpeg
