#include "media/mpeg_layer3.h"

#include "media/mpeg_layer3_huffman.h"
#include "media/mpeg_layer3_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpeg {

namespace {

const int kMaxMagnitude = 15 + 8191;
// 2^(q / 4) for q = kGainLow .. kGainHigh.
const int kGainLow = -600, kGainHigh = 100;

struct RequantTables {
    float power43[kMaxMagnitude + 1];
    float gain[kGainHigh - kGainLow + 1];
    RequantTables() {
        for (int i = 0; i <= kMaxMagnitude; ++i) power43[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
        for (int q = kGainLow; q <= kGainHigh; ++q) gain[q - kGainLow] = static_cast<float>(std::exp2(q / 4.0));
    }
};
const RequantTables& Requant() {
    static const RequantTables tables;
    return tables;
}

// A non-zero *value takes its sign from the bit after the first length bits
// of bits and uses that bit; answers the new length. Without branches: the
// signs are as good as random.
int ApplySign(uint32_t bits, int length, int* value) {
    const int nonzero = *value != 0;
    const int negative = static_cast<int>((bits << length) >> 31) & nonzero;
    *value = (*value ^ -negative) + negative;
    return length + nonzero;
}

float Gain(int q) { return Requant().gain[std::max(kGainLow, std::min(q, kGainHigh)) - kGainLow]; }

}  // namespace

void CMpegLayer3::Reset() {
    m_mainData.Clear();
    std::memset(m_scaleFactors, 0, sizeof m_scaleFactors);
    std::memset(m_overlap, 0, sizeof m_overlap);
}

int CMpegLayer3::DecodeSpectrum(const FrameHeader& h, const Layer3Granule& g, const Layer3ScaleFactors& sf,
                                int64_t end, float* xr) {
    int values[576];
    const int bigEnd = g.bigValues * 2;
    const CHuffmanDecoder* decoders = PairDecoders();
    int i = 0;
    for (int region = 0; region < 3; ++region) {
        const int limit = std::min(region == 0 ? g.region1Start : region == 1 ? g.region2Start : 576, bigEnd);
        const HuffmanBook& book = kPairBooks[g.tableSelect[region]];
        if (!book.codes) {
            for (; i < limit; ++i) values[i] = 0;
            continue;
        }
        const CHuffmanDecoder& decoder = decoders[g.tableSelect[region]];
        for (; i < limit; i += 2) {
            int length = 0;
            const uint32_t bits = m_mainData.Peek32();
            const int xy = decoder.Decode(bits, &length);
            int x = xy >> 4, y = xy & 15;
            if (!book.linbits) {
                // A code (at most 19 bits) and its two signs lie in one peek.
                length = ApplySign(bits, length, &x);
                length = ApplySign(bits, length, &y);
                m_mainData.Skip(length);
            } else {
                m_mainData.Skip(length);
                if (x == 15) x += static_cast<int>(m_mainData.Get(book.linbits));
                if (x && m_mainData.Get(1)) x = -x;
                if (y == 15) y += static_cast<int>(m_mainData.Get(book.linbits));
                if (y && m_mainData.Get(1)) y = -y;
            }
            values[i] = x;
            values[i + 1] = y;
        }
    }
    i = std::max(i, std::min(bigEnd, 576));
    // The count1 region: quadruples until the granule's bits are spent; one
    // that runs past them is dropped.
    const CHuffmanDecoder& quadA = QuadDecoderA();
    while (i + 4 <= 576 && m_mainData.Position() < end) {
        // The code (at most 6 bits) and up to four signs lie in one peek.
        const uint32_t bits = m_mainData.Peek32();
        int vwxy, length = 4;
        if (g.count1Table)
            vwxy = 15 - static_cast<int>(bits >> 28);
        else
            vwxy = quadA.Decode(bits, &length);
        int q[4];
        for (int k = 0; k < 4; ++k) {
            q[k] = (vwxy >> (3 - k)) & 1;
            length = ApplySign(bits, length, &q[k]);
        }
        m_mainData.Skip(length);
        if (m_mainData.Position() > end) break;
        for (int k = 0; k < 4; ++k) values[i + k] = q[k];
        i += 4;
    }
    const int nonzero = i;
    std::fill(values + i, values + 576, 0);

    // Requantisation: |v|^(4/3) x 2^(gain / 4), the gain from the global gain,
    // the scale factors and, in short blocks, the window's sub-block gain.
    const ScaleFactorBands& bands = BandsFor(h.version, h.sampleIndex);
    const float* power43 = Requant().power43;
    const int shift = 2 * (1 + g.scalefacScale);
    const int base = g.globalGain - 210;
    auto line = [&](int v, float gain) {
        // The sign goes in as a bit: a branch on it would be mispredicted
        // half the time.
        const float m = power43[std::min(std::abs(v), kMaxMagnitude)] * gain;
        uint32_t bits;
        std::memcpy(&bits, &m, sizeof bits);
        bits |= static_cast<uint32_t>(v) & 0x80000000u;
        float signedM;
        std::memcpy(&signedM, &bits, sizeof signedM);
        return signedM;
    };
    std::fill(xr, xr + 576, 0.0f);
    int longEnd = 576, shortFirst = 13;
    if (g.blockType == 2) {
        longEnd = g.mixed ? 36 : 0;
        shortFirst = g.mixed ? 3 : 0;
    }
    for (int b = 0; b < 22 && bands.longBands[b] < longEnd; ++b) {
        const float gain = Gain(base - shift * (sf.longBands[b] + g.preflag * kPretab[b]));
        const int stop = std::min<int>(std::min<int>(bands.longBands[b + 1], longEnd), nonzero);
        for (int k = bands.longBands[b]; k < stop; ++k) xr[k] = line(values[k], gain);
    }
    // Short bands come window by window within each band; they are stored
    // as line 3 f + w for frequency f of window w.
    for (int b = shortFirst, at = 3 * bands.shortBands[shortFirst]; b < 13 && at < nonzero; ++b) {
        const int width = bands.shortBands[b + 1] - bands.shortBands[b];
        for (int w = 0; w < 3; ++w) {
            const float gain = Gain(base - 8 * g.subblockGain[w] - shift * sf.shortBands[b][w]);
            for (int k = 0; k < width; ++k, ++at)
                if (at < nonzero) xr[3 * (bands.shortBands[b] + k) + w] = line(values[at], gain);
        }
    }
    return nonzero;
}

void CMpegLayer3::DecodeFrame(CMpegBitBuffer* bits, const FrameHeader& h, int32_t frameStart, BlockSamples* out,
                              int first, const float* lineGains) {
    Layer3SideInfo si;
    ReadLayer3SideInfo(bits, h, &si);
    const int channels = h.Channels();
    const int granules = h.version == kMpeg1 ? 2 : 1;
    const int32_t dataStart = static_cast<int32_t>((bits->BitPosition() + 7) >> 3);
    const int32_t frameEnd = std::min<int32_t>(frameStart + h.FrameBytes(), int32_t(CMpegBitBuffer::kSize));
    const bool available = m_mainData.Append(bits->Data() + std::min(dataStart, frameEnd),
                                             std::max(0, frameEnd - dataStart), si.mainDataBegin);
    const bool intensity = h.mode == kModeJoint && (h.modeExtension & 1);
    for (int gr = 0; gr < granules; ++gr) {
        float xr[2][576];
        int nonzero[2] = {0, 0};
        for (int ch = 0; ch < channels; ++ch) {
            Layer3Granule& g = si.granule[gr][ch];
            const int64_t start = m_mainData.Position();
            const int64_t end = start + g.part23Length;
            if (!available || !g.usable) {
                std::fill(xr[ch], xr[ch] + 576, 0.0f);
                continue;
            }
            if (h.version == kMpeg1)
                ReadScaleFactorsMpeg1(&m_mainData, g, gr, si.scfsi[ch], &m_scaleFactors[ch]);
            else
                ReadScaleFactorsLsf(&m_mainData, &g, intensity && ch == 1, &m_scaleFactors[ch]);
            nonzero[ch] = DecodeSpectrum(h, g, m_scaleFactors[ch], end, xr[ch]);
            m_mainData.SetPosition(end);
        }
        if (channels == 2 && h.mode == kModeJoint && available) {
            Layer3Stereo(h, si.granule[gr][1], m_scaleFactors[1], xr);
            nonzero[0] = nonzero[1] = std::max(nonzero[0], nonzero[1]);
            // Intensity stereo fills the right channel from the left one.
            if (intensity) nonzero[0] = nonzero[1] = 576;
        }
        for (int ch = 0; ch < channels; ++ch) {
            if (lineGains) {
                for (int k = 0; k < 576; ++k) xr[ch][k] *= lineGains[k];
            }
            Hybrid(xr[ch], nonzero[ch], si.granule[gr][ch], ch, out, first + 18 * gr);
        }
    }
}

}  // namespace mpeg
