#pragma once
// The 32-bit MPEG audio frame header:
//   sync 11 bits (all ones) | version 2 | layer 2 | protection 1 | bit-rate index 4
//   | sampling index 2 | padding 1 | private 1 | mode 2 | mode extension 2
//   | copyright 1 | original 1 | emphasis 2
// Version bits 00 = MPEG 2.5, 01 reserved, 10 = MPEG-2, 11 = MPEG-1; layer
// bits 11 = Layer I, 10 = II, 01 = III, 00 reserved. Protection 0 means a
// 16-bit CRC follows the header (skipped, not verified).
#include <cstdint>

namespace mpeg {

enum : int { kMpeg1 = 0, kMpeg2 = 1, kMpeg25 = 2, kReservedVersion = 3 };
enum : int { kLayer1 = 0, kLayer2 = 1, kLayer3 = 2 };
enum : int { kModeStereo = 0, kModeJoint = 1, kModeDual = 2, kModeMono = 3 };

struct FrameHeader {
    int version;        // kMpeg1, kMpeg2, kMpeg25
    int layer;          // kLayer1..kLayer3
    bool crc;           // a CRC word follows the header
    int bitRateIndex;
    int sampleIndex;
    int padding;
    int mode;
    int modeExtension;
    uint32_t bitRate;     // bit/s
    uint32_t sampleRate;  // Hz

    int Channels() const { return mode == kModeMono ? 1 : 2; }
    bool LowSamplingFrequency() const { return version != kMpeg1; }
    // Bytes of the whole frame, header included.
    int32_t FrameBytes() const;
    // Frames that make one block of 1152 samples per channel.
    int FramesPerBlock() const;
};

// Reads the header in b[0..3]. False unless it is one this decoder can use:
// sync, a version and layer that are not reserved, MPEG 2.5 only with Layer
// III, a sampling index other than 3, and a bit-rate index other than 0
// (free format) and 15.
bool ParseFrameHeader(const uint8_t* b, FrameHeader* h);

// The parameters a stream locks with its first header: version, layer,
// sampling rate and mode (joint stereo counting as stereo).
bool SameStreamParameters(const FrameHeader& locked, const FrameHeader& h);

}  // namespace mpeg
