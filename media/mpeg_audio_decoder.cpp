/*
 * Turns MPEG audio into PCM bytes one block at a time. Init reads the stream info, sizes the block
 * and decodes block 0, so data is ready at once. Reads then copy from that buffered block, or
 * decode whole blocks straight into the caller's buffer. DecodeSubbands fills m_sub from one
 * block's frames through the shared bit buffer and the layer decoders, and Synthesize mixes,
 * equalises, filters and converts the result to bytes. Control changes gain, mix and equaliser
 * between blocks, and it marks the buffered block as matching no index.
 */
#include "media/mpeg_audio_decoder.h"

#include "media/float_lanes.h"

#include <algorithm>
#include <cstring>

namespace {
const float kNeutralMix[9] = {1, 0, 1, 0, 1, 1, 0.5f, 0.5f, 1};
}  // namespace

// The mix starts as the neutral table and every equaliser band starts at 1, so Synthesize takes
// its plain path until Control changes them.
CMpegAudioDecoder::CMpegAudioDecoder()
    : m_input(nullptr), m_sub{}, m_bytesPerBlock(0), m_blockPos(0), m_blockFill(0), m_blockIndex(-1),
      m_nextBlock(0), m_ended(false), m_sixteenBit(true), m_downsample(0), m_channelSetting(0), m_outChannels(1),
      m_bytesPerSample(2), m_gain(1), m_mixOn(false), m_equaliserOn(false), m_exactSeek(false), m_lineGainsOn(false) {
    std::memcpy(m_mix, kNeutralMix, sizeof m_mix);
    std::fill(m_equaliser, m_equaliser + 32, 1.0f);
}

// Leaves the decoder ended with no buffered block, so DecodeBlock refuses to run until Init
// attaches an input again.
void CMpegAudioDecoder::Close() {
    m_input = nullptr;
    m_block.clear();
    m_blockPos = m_blockFill = 0;
    m_blockIndex = -1;
    m_ended = true;
    CMpegStream::Close();
}

int32_t CMpegAudioDecoder::Init(CMpegStream* input, int32_t* rate, int32_t* stereo, int sixteenBit, int downsample,
                                int channels) {
    Close();
    if (!input) return -1;
    m_input = input;
    // A random-access input refills once 2048 or fewer bytes are unread. Any other input refills
    // on every call, because at most 16384 bytes can ever be unread.
    m_bits.Attach(input, input->IsRandomAccess() ? CMpegBitBuffer::kMinimumFill : CMpegBitBuffer::kSize);
    m_sixteenBit = sixteenBit != 0;
    m_bytesPerSample = m_sixteenBit ? 2 : 4;
    // Clamped to 0..2, so a block holds 1152, 576 or 288 samples per channel.
    m_downsample = std::max(0, std::min(downsample, 2));
    // Any other value falls back to 0, the stream's own channel layout.
    m_channelSetting = (channels == 1 || channels == 2 || channels == -2) ? channels : 0;
    m_ended = false;
    if (!ReadMpegStreamInfo(input, &m_info)) {
        m_input = nullptr;
        return -1;
    }
    m_outChannels = m_channelSetting == 0 ? m_info.first.Channels() : (m_channelSetting == 1 ? 1 : 2);
    // Example: 16-bit stereo at downsample 1 gives 2 * 2 * 576 = 2304 bytes per block.
    m_bytesPerBlock = m_bytesPerSample * m_outChannels * (1152 >> m_downsample);
    m_block.assign(m_bytesPerBlock, 0);
    ResetSynthesis();
    m_nextBlock = 0;
    // Decoding block 0 here makes Init fail on input with no usable frame. On success it leaves
    // that block buffered with m_nextBlock at 1.
    if (!DecodeBlock(m_block.data())) {
        m_input = nullptr;
        return -1;
    }
    m_blockIndex = 0;
    m_blockPos = 0;
    m_blockFill = m_bytesPerBlock;
    if (rate) *rate = static_cast<int32_t>(m_info.first.sampleRate >> m_downsample);
    if (stereo) *stereo = m_outChannels == 2;
    // The length is the block size times the stream info's block count. The stream is random
    // access only when the input is.
    CMpegStream::Init(input->IsRandomAccess() ? kReadable | kRandomAccess : uint32_t(kReadable), 0,
                      int64_t(m_bytesPerBlock) * m_info.blockCount);
    return 0;
}

// Clears both filter banks and the Layer III state, so samples from earlier audio do not leak into
// the next block.
void CMpegAudioDecoder::ResetSynthesis() {
    m_synthesis[0].Reset();
    m_synthesis[1].Reset();
    m_layer3.Reset();
}

bool CMpegAudioDecoder::DecodeSubbands() {
    const int frames = m_info.first.FramesPerBlock();
    // Each frame fills 36 / frames slots: 12 for each of Layer I's three frames, 18 for each of
    // two Layer III frames, and 36 for a single frame.
    const int slotsPerFrame = 36 / frames;
    for (int f = 0; f < frames; ++f) {
        mpeg::FrameHeader h;
        int32_t start = 0;
        // Frames must match the first header's version, layer, sampling rate and mono/dual mode.
        // Anything else is passed over as not a frame.
        if (!m_bits.FindFrame(&m_info.first, &h, &start)) {
            m_ended = true;
            // Only a block with no frame at all fails. A partial block still counts, and m_ended
            // stops the next decode.
            if (f == 0) return false;
            // The block in progress is completed with silence.
            for (auto& channel : m_sub)
                for (int slot = f * slotsPerFrame; slot < 36; ++slot) std::fill(channel[slot], channel[slot] + 32, 0.0f);
            return true;
        }
        if (h.layer == mpeg::kLayer1) {
            mpeg::DecodeLayer1(&m_bits, h, &m_sub, f * 12);
        } else if (h.layer == mpeg::kLayer3) {
            m_layer3.DecodeFrame(&m_bits, h, start, &m_sub, f * slotsPerFrame, m_lineGainsOn ? m_lineGains : nullptr);
        } else {
            mpeg::DecodeLayer2(&m_bits, h, &m_sub);
        }
        // The next search starts at the frame's computed end, whatever number of bits the layer
        // decoder consumed.
        m_bits.SetBitPosition(int64_t(start + h.FrameBytes()) * 8);
    }
    return true;
}

// m_nextBlock advances only on success, so it stays the index of the block the next call yields.
bool CMpegAudioDecoder::DecodeBlock(uint8_t* dest) {
    if (m_ended || !m_input) return false;
    if (!DecodeSubbands()) return false;
    Synthesize(dest);
    ++m_nextBlock;
    return true;
}

void CMpegAudioDecoder::Synthesize(uint8_t* dest) {
    const bool stereoIn = m_info.first.Channels() == 2;
    const int perSlot = 32 >> m_downsample;
    const float* mix = m_mix;
    // 16-bit output scales by 32768, so a sub-band value of 1.0 reaches full scale before
    // clamping. Float output keeps 1.0 as full scale.
    const float scale = m_sixteenBit ? 32768.0f * m_gain : m_gain;
    // The sub-bands go to the filters as they are unless a mix, an
    // equaliser or down-sampling changes them.
    const bool plain = !m_mixOn && !m_equaliserOn && m_downsample == 0 && m_channelSetting != -2 &&
                       m_outChannels == (stereoIn ? 2 : 1);
    // On the plain path the filters read m_sub directly; otherwise they read m_filterIn once it
    // has been mixed.
    const float (*filterIn[2])[32] = {m_sub[0], m_sub[1]};
    // Both outputs carry the same signal: one filter runs, the other copies.
    const bool mixToOne = m_outChannels == 1 || m_channelSetting == -2;
    // With one output channel, with setting -2, or with mono input and equal left and right
    // weights, both outputs share one filter input. Only filter 0 then runs.
    const bool same = !plain && (mixToOne || (!stereoIn && mix[4] == mix[5]));
    const int filters = (m_outChannels == 2 && !same) ? 2 : 1;
    if (!plain) {
        for (int slot = 0; slot < 36; ++slot) {
            const float* l = m_sub[0][slot];
            const float* r = m_sub[1][slot];
            float* in0 = m_filterIn[0][slot];
            float* in1 = m_filterIn[1][slot];
            if (mixToOne) {
                // The mono mix uses weights 6 and 7 for stereo input and weight 8 for mono input.
                for (int k = 0; k < 32; ++k) in0[k] = stereoIn ? mix[6] * l[k] + mix[7] * r[k] : mix[8] * l[k];
            } else if (stereoIn) {
                for (int k = 0; k < 32; ++k) {
                    in0[k] = m_mixOn ? mix[0] * l[k] + mix[1] * r[k] : l[k];
                    in1[k] = m_mixOn ? mix[2] * r[k] + mix[3] * l[k] : r[k];
                }
            } else {
                for (int k = 0; k < 32; ++k) {
                    in0[k] = mix[4] * l[k];
                    in1[k] = mix[5] * l[k];
                }
            }
            for (int c = 0; c < filters; ++c) {
                float* in = m_filterIn[c][slot];
                // Down-sampled output: the sub-bands above its half rate are left out.
                std::fill(in + perSlot, in + 32, 0.0f);
                // When Layer III line gains are on, they go to the Layer III decoder instead (see
                // DecodeSubbands), so their band averages are not applied on top.
                if (m_equaliserOn && !(m_lineGainsOn && m_info.first.layer == mpeg::kLayer3))
                    for (int k = 0; k < 32; ++k) in[k] *= m_equaliser[k];
            }
        }
        filterIn[0] = m_filterIn[0];
        filterIn[1] = m_filterIn[1];
    }
    // Example: downsample 1 gives 36 * 16 = 576 samples per channel.
    const int count = 36 * perSlot;
    for (int c = 0; c < filters; ++c) m_synthesis[c].Run(filterIn[c], 36, m_downsample, m_pcm[c]);
    // With one filter, both pointers name its output, so stereo output carries the same samples
    // twice.
    const float* pcm[2] = {m_pcm[0], m_pcm[filters - 1]};
    // Interleaved, scaled by the gain (and full scale for integers).
    const int n = count * m_outChannels;
    float* frame = m_frame;
    if (m_outChannels == 2) {
        for (int i = 0; i < count; ++i) {
            frame[2 * i] = pcm[0][i] * scale;
            frame[2 * i + 1] = pcm[1][i] * scale;
        }
    } else {
        for (int i = 0; i < count; ++i) frame[i] = pcm[0][i] * scale;
    }
    if (!m_sixteenBit) {
        // Float output is copied as host-order floats, 4 bytes each, with no clamping.
        std::memcpy(dest, frame, 4 * n);
        return;
    }
    // Clamped (not-a-number to the lowest value), then rounded to the
    // nearest integer, halves away from zero; four at a time (n is a
    // multiple of 8).
    int16_t* samples = m_samples;
    const FloatLanes low = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
    const FloatLanes high = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
    const FloatLanes half = {0.5f, 0.5f, 0.5f, 0.5f};
    const IntLanes signBit = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    for (int i = 0; i < n; i += 4) {
        FloatLanes v = LoadLanes(frame + i);
        // The comparison is false for not-a-number, which is how such a value becomes low.
        v = SelectLanes(v >= low, v, low);
        v = SelectLanes(v > high, high, v);
        // Adds 0.5 carrying v's sign; truncation then rounds. For example, 2.5 becomes 3.0 and
        // gives 3, -2.5 becomes -3.0 and gives -3, and 2.4 becomes 2.9 and gives 2.
        v += BitsAsFloats(FloatBits(half) | (FloatBits(v) & signBit));
        const IntLanes rounded = __builtin_convertvector(v, IntLanes);
        for (int l = 0; l < 4; ++l) samples[i + l] = static_cast<int16_t>(rounded[l]);
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(dest, samples, 2 * n);
#else
    for (int i = 0; i < n; ++i) {
        dest[2 * i] = static_cast<uint8_t>(samples[i]);
        dest[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
    }
#endif
}

// Serves the buffered block's bytes first. While a whole block is still wanted, it decodes
// straight into dest; only a shorter tail goes through m_block. It stops early and returns the
// count so far once a decode fails.
int32_t CMpegAudioDecoder::RawRead(void* dest, int32_t n) {
    uint8_t* out = static_cast<uint8_t*>(dest);
    int32_t done = 0;
    while (done < n) {
        if (m_blockPos < m_blockFill) {
            const int32_t take = std::min(n - done, m_blockFill - m_blockPos);
            std::memcpy(out + done, m_block.data() + m_blockPos, take);
            m_blockPos += take;
            done += take;
        } else if (n - done >= m_bytesPerBlock) {
            // A whole block fits: straight into the caller's buffer.
            if (!DecodeBlock(out + done)) break;
            // The block written into dest is not kept, and m_blockPos already equals m_blockFill,
            // so nothing is buffered.
            m_blockIndex = -1;
            done += m_bytesPerBlock;
        } else {
            // The index is taken before DecodeBlock advances m_nextBlock.
            const int64_t index = m_nextBlock;
            if (!DecodeBlock(m_block.data())) break;
            m_blockIndex = index;
            m_blockPos = 0;
            m_blockFill = m_bytesPerBlock;
        }
    }
    return done;
}

// Decodes a block only when the buffered one is used up, and never moves m_blockPos. It answers at
// most the rest of one block, even when n asks for more, and 0 when no block decodes.
int32_t CMpegAudioDecoder::RawPeek(void* dest, int32_t n) {
    if (m_blockPos >= m_blockFill) {
        const int64_t index = m_nextBlock;
        if (!DecodeBlock(m_block.data())) return 0;
        m_blockIndex = index;
        m_blockPos = 0;
        m_blockFill = m_bytesPerBlock;
    }
    const int32_t take = std::min(n, m_blockFill - m_blockPos);
    std::memcpy(dest, m_block.data() + m_blockPos, take);
    return take;
}

void CMpegAudioDecoder::SetEqualiser(const float* bandGains) {
    // Cleared first, so a null argument leaves the equaliser off.
    m_equaliserOn = false;
    if (!bandGains) {
        std::fill(m_equaliser, m_equaliser + 32, 1.0f);
        return;
    }
    // Down-sampled output keeps the lower 16 or 8 sub-bands, which span the
    // whole output range: each takes the average of the pair or four of
    // gains that span the same part of it.
    const int group = 1 << m_downsample;
    for (int k = 0; k < 32; ++k) {
        float sum = 0;
        // Example: at downsample 1, group is 2 and band 3 averages gains 6 and 7. The & 31 wraps
        // bands 16 and up, which down-sampled output zeroes anyway.
        for (int i = 0; i < group; ++i) sum += bandGains[(k * group + i) & 31];
        m_equaliser[k] = sum / group;
    }
    // The on flag tests the gains as passed, not their averages: any value other than 1 turns it
    // on.
    for (int k = 0; k < 32; ++k)
        if (bandGains[k] != 1.0f) m_equaliserOn = true;
}

int64_t CMpegAudioDecoder::Control(int32_t code, int64_t a, const void* b) {
    // New output settings: the block decoded with the old ones is no longer
    // the one a seek to it would give.
    if (code >= 4096 && code <= 4099) m_blockIndex = -1;
    switch (code) {
    case 49:
        // Reports the end only when the buffered bytes are all read and either the input ended or
        // the block count was reached. A count of 0 relies on m_ended alone.
        return m_blockPos >= m_blockFill &&
               (m_ended || (m_info.blockCount > 0 && m_nextBlock >= m_info.blockCount));
    case 4096: m_gain = b ? *static_cast<const float*>(b) : 1.0f; return 0;
    case 4097:
        std::memcpy(m_mix, b ? b : kNeutralMix, sizeof m_mix);
        // Mixing is on unless the nine floats match the neutral table byte for byte.
        m_mixOn = std::memcmp(m_mix, kNeutralMix, sizeof m_mix) != 0;
        return 0;
    case 4098:
        m_lineGainsOn = false;
        SetEqualiser(static_cast<const float*>(b));
        return 0;
    case 4099: {
        m_lineGainsOn = false;
        if (!b) {
            SetEqualiser(nullptr);
            return 0;
        }
        const float* lines = static_cast<const float*>(b);
        // Layer III applies them line by line; other layers per sub-band.
        std::memcpy(m_lineGains, lines, sizeof m_lineGains);
        // b must point at 576 floats; a single one other than 1 turns line gains on.
        for (int k = 0; k < 576; ++k)
            if (lines[k] != 1.0f) m_lineGainsOn = true;
        float bands[32];
        for (int k = 0; k < 32; ++k) {
            float sum = 0;
            for (int i = 0; i < 18; ++i) sum += lines[k * 18 + i];
            bands[k] = sum / 18;
        }
        SetEqualiser(bands);
        return 0;
    }
    // Answers the previous setting as 0 or 1.
    case 4100: { const bool old = m_exactSeek; m_exactSeek = a != 0; return old; }
    case 4101: return m_exactSeek;
    default: return CMpegStream::Control(code, a, b);
    }
}
