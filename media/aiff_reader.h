#pragma once
// The reader of AIFF files and of AIFC files without compression. Layout, all
// numbers big-endian:
//   "FORM", u32 size, "AIFF" or "AIFC", then chunks of 4-byte id, u32 size and
//   contents padded to an even length.
//   "COMM": s16 channels, u32 sample frames, s16 sample size in bits,
//           80-bit IEEE extended sample rate, and for AIFC a 4-byte
//           compression type (0 or "NONE" here) and its name.
//   "SSND": u32 offset, u32 block size, then the interleaved signed samples,
//           each in the fewest whole bytes that hold its size.
// The PCM out is little-endian with samples of 8 x those bytes bits (a 12-bit
// sample is delivered as the 16-bit value it is stored as); 8-bit samples
// become unsigned. Samples are converted whole: a read that ends inside a
// sample keeps the rest of it for the next read.
#include "media/file_audio_reader.h"

// Answers whether the stream is an AIFF, or an AIFC whose compression is none.
bool ProbeAiff(CStream* stream);

// Open answers 0 or 7.
class CAiffReader : public CFileAudioReader {
public:
    CAiffReader();
    ~CAiffReader() override;

    int32_t Seek(uint32_t position) override;
    int32_t Read(void* dest, uint32_t length, uint32_t* got) override;
    uint32_t GetLength() override;
    void Close() override;

private:
    int32_t Parse() override;
    int64_t ReadSamples(uint8_t* dest, uint32_t bytes);

    uint8_t m_carry[4];       // one converted sample, partly delivered
    uint32_t m_carryPos;
    uint32_t m_carryLength;
};
