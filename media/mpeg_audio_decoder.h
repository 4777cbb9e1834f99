#pragma once
// CMpegAudioDecoder: a CMpegStream whose bytes are the PCM of the MPEG audio
// read from its input stream, block by block: a block is 1152 samples per
// channel before down-sampling: three Layer I frames, one Layer II frame,
// one MPEG-1 Layer III frame or two MPEG-2/2.5 Layer III frames.
//
// Control codes beyond the stream's own (b points at the values):
//   49    1 when the last block is used up and no block is left (the
//         input ended, or every block of the length was decoded)
//   4096  output gain (float; null: 1.0)
//   4097  channel mix, nine floats (null or 1, 0, 1, 0, 1, 1, 0.5, 0.5, 1:
//         no mixing): stereo to stereo left = [0] L + [1] R, right = [2] R +
//         [3] L; mono to stereo left = [4] M, right = [5] M; stereo to mono
//         [6] L + [7] R; mono to mono [8] M
//   4098  equaliser, 32 sub-band gains (null or all 1.0: off); down-sampled
//         output averages adjacent pairs or fours
//   4099  equaliser from 576 line gains: Layer III applies them per line,
//         other layers average runs of 18 per sub-band
//   4100  set the exact-seek flag (answers the old one)   4101 get it
#include "media/mpeg_bit_buffer.h"
#include "media/mpeg_layer12.h"
#include "media/mpeg_layer3.h"
#include "media/mpeg_stream.h"
#include "media/mpeg_stream_info.h"
#include "media/mpeg_synthesis.h"

#include <cstdint>
#include <vector>

class CMpegAudioDecoder : public CMpegStream {
public:
    CMpegAudioDecoder();

    // Decodes the first block of input. sixteenBit: 16-bit integers, else
    // 32-bit floats at 1.0 = full scale (unclamped). downsample 0..2 divides
    // the rate by 1, 2 or 4. channels: 0 as the stream, 1 mono, 2 stereo, -2
    // stereo carrying the mono mix. Answers 0, or -1 when the input holds no
    // usable first block.
    int32_t Init(CMpegStream* input, int32_t* rate, int32_t* stereo, int sixteenBit, int downsample, int channels);
    void Close() override;
    int32_t RawRead(void* dest, int32_t n) override;
    int32_t RawPeek(void* dest, int32_t n) override;
    int32_t RawSeek(int64_t offset) override;
    int64_t Control(int32_t code, int64_t a = 0, const void* b = nullptr) override;

    int32_t BytesPerBlock() const { return m_bytesPerBlock; }
    const CMpegStreamInfo& StreamInfo() const { return m_info; }

private:
    // Decodes the next block into dest; false when no frame was left.
    bool DecodeBlock(uint8_t* dest);
    bool DecodeSubbands();
    void Synthesize(uint8_t* dest);
    void ResetSynthesis();
    void SetEqualiser(const float* bandGains);

    CMpegStream* m_input;
    CMpegBitBuffer m_bits;
    CMpegStreamInfo m_info;
    mpeg::BlockSamples m_sub;
    CMpegSynthesis m_synthesis[2];
    // A block on its way out: the filters' inputs when mixed, equalised or
    // down-sampled, their outputs, and the interleaved samples.
    mpeg::BlockSamples m_filterIn;
    float m_pcm[2][36 * 32];
    float m_frame[2 * 36 * 32];
    int16_t m_samples[2 * 36 * 32];
    std::vector<uint8_t> m_block;
    int32_t m_bytesPerBlock, m_blockPos, m_blockFill;
    int64_t m_blockIndex;  // the block in m_block (-1: none)
    int64_t m_nextBlock;   // the block the next decode yields
    bool m_ended;
    // Output settings.
    bool m_sixteenBit;
    int m_downsample, m_channelSetting, m_outChannels, m_bytesPerSample;
    float m_gain;
    float m_mix[9];
    bool m_mixOn;
    float m_equaliser[32];
    bool m_equaliserOn;
    bool m_exactSeek;
    // Layer III equaliser gains per frequency line (control 4099).
    float m_lineGains[576];
    bool m_lineGainsOn;
    mpeg::CMpegLayer3 m_layer3;
};
