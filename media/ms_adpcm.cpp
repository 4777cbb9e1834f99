/*
 * Decodes Microsoft ADPCM blocks to 16-bit PCM and predicts the size of that output.
 * MsAdpcmLayoutFromFormat checks a format block once and fills the layout that the other two
 * functions read. MsAdpcmDecodedBytes and DecodeMsAdpcm both count frames through FramesInBlock,
 * so a buffer sized by the first holds what the second writes for the same bytes. Each block
 * restarts the predictor from its own header, and NextSample carries one channel's state from code
 * to code.
 */
#include "media/ms_adpcm.h"

#include <climits>

namespace {

// How the step size changes after each 4-bit code.
const int32_t kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// Keeps code x delta and the adaptation product inside 32 bits on hostile data;
// real encoders never come near it.
const int32_t kMaxDelta = INT32_MAX / 768;

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t S16At(const uint8_t* p) { return static_cast<int16_t>(U16At(p)); }

struct CChannelState {
    int32_t coef1, coef2, delta, sample1, sample2;
};

// Codes 8..15 stand for -8..-1 in the prediction, while the unsigned code picks the adaptation
// factor; coefficients are scaled by 256. Worked: coef1 512, coef2 -256, sample1 100, sample2 80,
// delta 16, code 2 gives (51200 - 20480) >> 8 = 120, plus 32, which is 152.
int32_t NextSample(CChannelState* s, int32_t code) {
    const int32_t signedCode = code >= 8 ? code - 16 : code;
    int64_t value = (static_cast<int64_t>(s->sample1) * s->coef1 + static_cast<int64_t>(s->sample2) * s->coef2) >> 8;
    value += static_cast<int64_t>(signedCode) * s->delta;
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    // The step adapts only after it has scaled this code: (230 x 16) >> 8 = 14, which the floor
    // raises to 16.
    int32_t delta = (kAdaptation[code] * s->delta) >> 8;
    if (delta < 16) delta = 16;
    if (delta > kMaxDelta) delta = kMaxDelta;
    s->delta = delta;
    s->sample2 = s->sample1;
    s->sample1 = static_cast<int32_t>(value);
    return s->sample1;
}

void PutSample(uint8_t* out, int32_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Frames that a block of `bytes` bytes (at most blockAlign) yields.
uint32_t FramesInBlock(const CMsAdpcmLayout& l, uint32_t bytes) {
    // Worked: stereo, 100 bytes leaves 86 code bytes of 14 header bytes, each byte one frame's two
    // nibbles, so 2 + 86 = 88 frames.
    const uint32_t header = 7 * l.channels;
    if (bytes < header) return 0;
    const uint64_t frames = 2 + static_cast<uint64_t>(bytes - header) * 2 / l.channels;
    return frames < l.samplesPerBlock ? static_cast<uint32_t>(frames) : l.samplesPerBlock;
}

}  // namespace

bool MsAdpcmLayoutFromFormat(const uint8_t* format, uint32_t formatBytes, CMsAdpcmLayout* layout) {
    if (!format || formatBytes < 22) return false;
    const uint32_t channels = U16At(format + 2);
    const uint32_t blockAlign = U16At(format + 12);
    const uint32_t extra = U16At(format + 16);
    // Checking 18 + extra against formatBytes keeps the pairs at offset 22 inside format once
    // extra covers them.
    if (channels < 1 || channels > 2 || extra < 4 || 18u + extra > formatBytes) return false;
    const uint32_t samplesPerBlock = U16At(format + 18);
    const uint32_t pairCount = U16At(format + 20);
    if (pairCount < 1 || extra < 4 + 4 * pairCount) return false;
    if (blockAlign < 7 * channels) return false;
    // blockAlign was checked against the header first, so this subtraction cannot wrap.
    if (samplesPerBlock < 2 || samplesPerBlock > 2 + (blockAlign - 7 * channels) * 2 / channels) return false;
    layout->channels = channels;
    layout->blockAlign = blockAlign;
    layout->samplesPerBlock = samplesPerBlock;
    layout->pairCount = pairCount;
    layout->pairs = format + 22;
    return true;
}

uint64_t MsAdpcmDecodedBytes(const CMsAdpcmLayout& l, uint64_t compressedBytes) {
    // A zero blockAlign would divide by zero below.
    if (l.blockAlign == 0) return 0;
    const uint64_t whole = compressedBytes / l.blockAlign;
    const uint32_t rest = static_cast<uint32_t>(compressedBytes % l.blockAlign);
    const uint64_t frames = whole * l.samplesPerBlock + FramesInBlock(l, rest);
    return frames * l.channels * 2;
}

uint32_t DecodeMsAdpcm(const CMsAdpcmLayout& l, const uint8_t* in, uint32_t inBytes, uint8_t* out,
                       uint32_t outCapacity) {
    const uint32_t ch = l.channels;
    // Repeats the format checks for a layout that MsAdpcmLayoutFromFormat did not fill.
    if (ch < 1 || ch > 2 || l.blockAlign < 7 * ch) return 0;
    const uint32_t frameBytes = 2 * ch;
    uint32_t written = 0;
    while (inBytes > 0) {
        const uint32_t blockBytes = inBytes < l.blockAlign ? inBytes : l.blockAlign;
        const uint32_t frames = FramesInBlock(l, blockBytes);
        // Only whole blocks are written: a block that the remaining room cannot hold, or a tail
        // shorter than its header, ends the loop.
        if (frames == 0 || static_cast<uint64_t>(frames) * frameBytes > outCapacity - written) break;
        CChannelState state[2];
        for (uint32_t c = 0; c < ch; ++c) {
            const uint32_t predictor = in[c];
            // This check comes before any write for this block, so the return value counts earlier
            // blocks only.
            if (predictor >= l.pairCount) return written;
            state[c].coef1 = S16At(l.pairs + 4 * predictor);
            state[c].coef2 = S16At(l.pairs + 4 * predictor + 2);
            state[c].delta = S16At(in + ch + 2 * c);
            state[c].sample1 = S16At(in + 3 * ch + 2 * c);
            state[c].sample2 = S16At(in + 5 * ch + 2 * c);
        }
        uint8_t* o = out + written;
        // Sample 2 is the older one, so it comes first.
        for (uint32_t c = 0; c < ch; ++c, o += 2) PutSample(o, state[c].sample2);
        for (uint32_t c = 0; c < ch; ++c, o += 2) PutSample(o, state[c].sample1);
        // Codes run across channels: code k belongs to channel k % channels.
        const uint8_t* codes = in + 7 * ch;
        // FramesInBlock keeps these codes inside blockBytes: (frames - 2) x ch nibbles need at
        // most bytes - header bytes.
        const uint32_t codeCount = (frames - 2) * ch;
        for (uint32_t k = 0; k < codeCount; ++k, o += 2) {
            const uint8_t byte = codes[k / 2];
            // Even k reads the high nibble: mono codes alternate nibbles, and stereo puts channel
            // 0 high and channel 1 low.
            const int32_t code = (k & 1) ? (byte & 15) : (byte >> 4);
            PutSample(o, NextSample(&state[k % ch], code));
        }
        written += frames * frameBytes;
        in += blockBytes;
        inBytes -= blockBytes;
    }
    return written;
}
