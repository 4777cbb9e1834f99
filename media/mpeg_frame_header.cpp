/*
 * Turns four header bytes into a FrameHeader, works out its frame length and frames per block, and
 * compares a header with the stream's first one. The bit buffer uses these while searching, and
 * the decoder uses them to step from frame to frame.
 */
#include "media/mpeg_frame_header.h"

#include "media/mpeg_tables.h"

namespace mpeg {

int32_t FrameHeader::FrameBytes() const {
    if (layer == kLayer1) return static_cast<int32_t>((12 * bitRate / sampleRate + padding) * 4);
    const uint32_t perFrame = (layer == kLayer3 && version != kMpeg1) ? 72 : 144;
    // Example: 128000 bit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with
    // padding.
    return static_cast<int32_t>(perFrame * bitRate / sampleRate + padding);
}

int FrameHeader::FramesPerBlock() const {
    if (layer == kLayer1) return 3;
    if (layer == kLayer3 && version != kMpeg1) return 2;
    return 1;
}

bool ParseFrameHeader(const uint8_t* b, FrameHeader* h) {
    if (b[0] != 0xFF || b[1] < 0xE0) return false;
    static const int kVersions[4] = {kMpeg25, kReservedVersion, kMpeg2, kMpeg1};
    h->version = kVersions[(b[1] >> 3) & 3];
    const int layerBits = (b[1] >> 1) & 3;
    if (h->version == kReservedVersion || layerBits == 0) return false;
    // Layer bits 3, 2 and 1 become kLayer1, kLayer2 and kLayer3.
    h->layer = 3 - layerBits;
    if (h->version == kMpeg25 && h->layer != kLayer3) return false;
    h->crc = (b[1] & 1) == 0;
    h->bitRateIndex = b[2] >> 4;
    h->sampleIndex = (b[2] >> 2) & 3;
    h->padding = (b[2] >> 1) & 1;
    h->mode = b[3] >> 6;
    h->modeExtension = (b[3] >> 4) & 3;
    if (h->sampleIndex == 3 || h->bitRateIndex == 0 || h->bitRateIndex == 15) return false;
    h->bitRate = kBitRates[h->version == kMpeg1 ? 0 : 1][h->layer][h->bitRateIndex] * 1000u;
    // The shift by version (1 for MPEG-2, 2 for MPEG 2.5) halves or quarters the table's rate.
    h->sampleRate = kSampleRates[h->sampleIndex] >> h->version;
    return true;
}

bool SameStreamParameters(const FrameHeader& locked, const FrameHeader& h) {
    return locked.version == h.version && locked.layer == h.layer && locked.sampleIndex == h.sampleIndex &&
           (locked.mode == kModeMono) == (h.mode == kModeMono) &&
           (locked.mode == kModeDual) == (h.mode == kModeDual);
}

}  // namespace mpeg
