#include "media/mpeg_layer12.h"

#include "media/mpeg_tables.h"

#include <cstring>

namespace mpeg {

namespace {

// The first sub-band whose samples both channels share.
int JointBound(const FrameHeader& h, int limit) {
    if (h.mode != kModeJoint) return limit;
    // Example: mode extension 2 puts the bound at 12, so sub-bands 12 and up share samples.
    const int bound = (h.modeExtension + 1) * 4;
    return bound < limit ? bound : limit;
}

// A code of a quantiser with the given steps as a fraction in (-1, 1):
// (2 code - (steps - 1)) / steps, as code x step + offset.
struct Dequantiser {
    Dequantiser() : step(0), offset(0) {}
    // Example: 3 steps gives a step of 2/3 and an offset of -2/3, so codes 0, 1 and 2 map to -2/3,
    // 0 and 2/3.
    explicit Dequantiser(uint32_t steps)
        : step(2.0f / static_cast<float>(steps)), offset(-static_cast<float>(steps - 1) / static_cast<float>(steps)) {}
    float operator()(uint32_t code) const { return static_cast<float>(code) * step + offset; }
    float step, offset;
};

// The three values of every grouped code (all 2^bits of them) of the
// quantisers with 3, 5 and 9 steps: digit i is (code / steps^i) mod steps.
class GroupedCodes {
public:
    GroupedCodes() {
        Fill(3, 5, m_three);
        Fill(5, 7, m_five);
        Fill(9, 10, m_nine);
    }
    const float* For(uint32_t steps) const { return steps == 3 ? m_three : steps == 5 ? m_five : m_nine; }

private:
    static void Fill(uint32_t steps, int bits, float* values) {
        const Dequantiser dequantise(steps);
        for (uint32_t code = 0; code < (1u << bits); ++code)
            for (uint32_t i = 0, rest = code; i < 3; ++i, rest /= steps) values[3 * code + i] = dequantise(rest % steps);
    }
    // Sized for every code of 5, 7 and 10 bits, so any value a bit read can give stays inside its
    // table.
    float m_three[3 << 5], m_five[3 << 7], m_nine[3 << 10];
};
const GroupedCodes& Grouped() {
    // Built on first use; a function-local static is initialised only once, even with concurrent
    // callers.
    static const GroupedCodes codes;
    return codes;
}

}  // namespace

void DecodeLayer1(CMpegBitBuffer* bits, const FrameHeader& h, BlockSamples* out, int first) {
    const int channels = h.Channels();
    const int bound = JointBound(h, 32);
    const float* scale = ScaleFactors();
    uint8_t alloc[2][32] = {};
    float factor[2][32] = {};
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            if (sb >= bound && ch == 1) {
                alloc[1][sb] = alloc[0][sb];
                continue;
            }
            alloc[ch][sb] = static_cast<uint8_t>(bits->Get(4));
            if (alloc[ch][sb] == 15) alloc[ch][sb] = 0;  // forbidden value: silence
        }
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc[ch][sb]) factor[ch][sb] = scale[bits->Get(6)];
    for (int s = 0; s < 12; ++s) {
        for (int sb = 0; sb < 32; ++sb) {
            float value[2] = {0, 0};
            for (int ch = 0; ch < channels; ++ch) {
                const int nb = alloc[ch][sb];
                if (sb >= bound && ch == 1) {
                    value[1] = value[0];
                } else if (nb) {
                    // An allocation of nb means nb + 1 bits per sample and 2^(nb+1) - 1 steps.
                    // Example: nb 1 reads 2 bits for 3 steps.
                    value[ch] = Dequantiser((2u << nb) - 1)(bits->Get(nb + 1));
                }
            }
            // A sub-band with no allocation gets 0 * 0, which writes silence into its slots of
            // this frame.
            for (int ch = 0; ch < channels; ++ch) (*out)[ch][first + s][sb] = value[ch] * factor[ch][sb];
        }
    }
}

void DecodeLayer2(CMpegBitBuffer* bits, const FrameHeader& h, BlockSamples* out) {
    const int channels = h.Channels();
    // The table is chosen from the low-rate flag, the bit rate in kbit/s, the channel count and
    // the sampling rate.
    const AllocTable& table =
        kAllocTables[SelectAllocTable(h.LowSamplingFrequency(), h.bitRate / 1000, channels, h.sampleRate)];
    const int limit = table.subbands;
    const int bound = JointBound(h, limit);
    const float* scale = ScaleFactors();
    const QuantClass* quant[2][32] = {};
    for (int sb = 0; sb < limit; ++sb) {
        const AllocRow& row = table.rows[sb];
        for (int ch = 0; ch < channels; ++ch) {
            if (sb >= bound && ch == 1) {
                quant[1][sb] = quant[0][sb];
                continue;
            }
            const uint32_t a = bits->Get(row.bits);
            // Allocation code a selects the a-th quantiser of the row; code 0 leaves the sub-band
            // silent.
            quant[ch][sb] = a ? FindQuantClass(row.steps[a - 1]) : nullptr;
        }
    }
    uint8_t scfsi[2][32] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (quant[ch][sb]) scfsi[ch][sb] = static_cast<uint8_t>(bits->Get(2));
    // Scale factors of the three parts (four slots of three samples each).
    float factor[2][32][3] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            if (!quant[ch][sb]) continue;
            float* f = factor[ch][sb];
            // scfsi tells which of the three parts share a scale factor: 0 none, 1 the first two,
            // 2 all three, 3 the last two.
            switch (scfsi[ch][sb]) {
            case 0: f[0] = scale[bits->Get(6)]; f[1] = scale[bits->Get(6)]; f[2] = scale[bits->Get(6)]; break;
            case 1: f[0] = f[1] = scale[bits->Get(6)]; f[2] = scale[bits->Get(6)]; break;
            case 2: f[0] = f[1] = f[2] = scale[bits->Get(6)]; break;
            default: f[0] = scale[bits->Get(6)]; f[1] = f[2] = scale[bits->Get(6)]; break;
            }
        }
    // Each quantiser's dequantisation, worked out once per frame.
    Dequantiser dequantisers[2][32] = {};
    const float* grouped[2][32] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (const QuantClass* q = quant[ch][sb]) {
                dequantisers[ch][sb] = Dequantiser(q->steps);
                if (q->grouped) grouped[ch][sb] = Grouped().For(q->steps);
            }
    // Cleared first because only sub-bands below the table's limit that have a quantiser are
    // written.
    std::memset(out, 0, sizeof *out);
    for (int gr = 0; gr < 12; ++gr) {
        // Example: group 5 uses part 1, so groups 0-3, 4-7 and 8-11 each take one scale factor.
        const int part = gr >> 2;
        for (int sb = 0; sb < limit; ++sb) {
            float value[2][3] = {};
            for (int ch = 0; ch < channels; ++ch) {
                const QuantClass* q = quant[ch][sb];
                if (sb >= bound && ch == 1) {
                    for (int i = 0; i < 3; ++i) value[1][i] = value[0][i];
                    continue;
                }
                if (!q) continue;
                const Dequantiser& dequantise = dequantisers[ch][sb];
                if (q->grouped) {
                    // One code of q->bits bits holds all three samples as digits in base q->steps.
                    const float* digits = grouped[ch][sb] + 3 * bits->Get(q->bits);
                    for (int i = 0; i < 3; ++i) value[ch][i] = digits[i];
                } else {
                    for (int i = 0; i < 3; ++i) value[ch][i] = dequantise(bits->Get(q->bits));
                }
            }
            for (int ch = 0; ch < channels; ++ch) {
                if (!quant[ch][sb]) continue;
                for (int i = 0; i < 3; ++i) (*out)[ch][gr * 3 + i][sb] = value[ch][i] * factor[ch][sb][part];
            }
        }
    }
}

}  // namespace mpeg
