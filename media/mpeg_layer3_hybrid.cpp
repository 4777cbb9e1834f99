// The hybrid filter bank's second half: alias reduction between sub-bands,
// the IMDCT (one 36-point transform for long blocks, three 12-point ones for
// short blocks), windowing, overlap with the previous granule and the
// inversion of every odd sample of every odd sub-band.
#include "media/float_lanes.h"
#include "media/mpeg_layer3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpeg {

namespace {

const double kPi = 3.14159265358979323846;

struct HybridTables {
    float aliasCs[8], aliasCa[8];
    float shortCos[6][12];
    // Long IMDCT: [output j][input k] for the outputs 0..8 and 18..26 (the
    // rest follow by symmetry), in all four lanes.
    FloatLanes longCos[18][18];
    float windows[4][36];  // block types 0..3 (2: the short window in 0..11)
    HybridTables() {
        static const double c[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double d = std::sqrt(1 + c[i] * c[i]);
            aliasCs[i] = static_cast<float>(1 / d);
            aliasCa[i] = static_cast<float>(c[i] / d);
        }
        for (int j = 0; j < 18; ++j) {
            const int i = j < 9 ? j : j + 9;
            for (int k = 0; k < 18; ++k) {
                const float v = static_cast<float>(std::cos(kPi / 72 * (2 * i + 19) * (2 * k + 1)));
                longCos[j][k] = FloatLanes{v, v, v, v};
            }
        }
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 6; ++k) shortCos[k][i] = static_cast<float>(std::cos(kPi / 24 * (2 * i + 7) * (2 * k + 1)));
        for (int i = 0; i < 36; ++i) {
            const float longWin = static_cast<float>(std::sin(kPi / 36 * (i + 0.5)));
            windows[0][i] = longWin;
            windows[1][i] = i < 18 ? longWin : i < 24 ? 1.0f : i < 30 ? static_cast<float>(std::sin(kPi / 12 * (i - 18 + 0.5))) : 0.0f;
            windows[3][i] = i < 6 ? 0.0f : i < 12 ? static_cast<float>(std::sin(kPi / 12 * (i - 6 + 0.5))) : i < 18 ? 1.0f : longWin;
            windows[2][i] = i < 12 ? static_cast<float>(std::sin(kPi / 12 * (i + 0.5))) : 0.0f;
        }
    }
};
const HybridTables& Tables() {
    static const HybridTables tables;
    return tables;
}

// The transforms below run on four sub-bands at once, one in each lane,
// with the same operations in the same order as for one.
typedef FloatLanes Lanes;

Lanes Broadcast(float f) { return Lanes{f, f, f, f}; }

// 36 outputs of the long IMDCT, windowed; the first 18 added to the
// overlap go to out, the last 18 become the overlap.
void LongImdct(const HybridTables& t, const Lanes* in, const float* window, Lanes* overlap, Lanes* out) {
    // Three sums at a time in registers, each over the inputs in order.
    Lanes sums[18];
    for (int j = 0; j < 18; j += 3) {
        Lanes a = Broadcast(0), b = a, c = a;
        for (int k = 0; k < 18; ++k) {
            a += in[k] * t.longCos[j][k];
            b += in[k] * t.longCos[j + 1][k];
            c += in[k] * t.longCos[j + 2][k];
        }
        sums[j] = a;
        sums[j + 1] = b;
        sums[j + 2] = c;
    }
    // By the symmetries: y[j] = s[j] and y[17 - j] = -s[j] for j < 9;
    // y[j + 9] = y[44 - j] = s[j] for j >= 9.
    for (int i = 0; i < 9; ++i) {
        out[i] = sums[i] * window[i] + overlap[i];
        out[17 - i] = -sums[i] * window[17 - i] + overlap[17 - i];
    }
    for (int j = 9; j < 18; ++j) {
        overlap[j - 9] = sums[j] * window[j + 9];
        overlap[26 - j] = sums[j] * window[44 - j];
    }
}

void ShortImdct(const HybridTables& t, const Lanes* in, Lanes* overlap, Lanes* out) {
    Lanes z[36];
    for (Lanes& v : z) v = Broadcast(0);
    for (int w = 0; w < 3; ++w) {
        Lanes sums[12];
        for (Lanes& v : sums) v = Broadcast(0);
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 12; ++i) sums[i] += in[3 * k + w] * t.shortCos[k][i];
        for (int i = 0; i < 12; ++i) z[6 + 6 * w + i] += sums[i] * t.windows[2][i];
    }
    for (int i = 0; i < 18; ++i) {
        out[i] = z[i] + overlap[i];
        overlap[i] = z[i + 18];
    }
}

}  // namespace

void CMpegLayer3::Hybrid(float* xr, int nonzero, const Layer3Granule& g, int ch, BlockSamples* out, int first) {
    const HybridTables& t = Tables();
    if (g.blockType == 2) nonzero = 576;
    // Alias reduction crosses every sub-band boundary of long blocks, and
    // only the first of mixed ones.
    const int boundaries = g.blockType != 2 ? std::min(31, (nonzero + 17) / 18) : (g.mixed ? 1 : 0);
    for (int sb = 1; sb <= boundaries; ++sb)
        for (int i = 0; i < 8; ++i) {
            const float lower = xr[18 * sb - 1 - i], upper = xr[18 * sb + i];
            xr[18 * sb - 1 - i] = lower * t.aliasCs[i] - upper * t.aliasCa[i];
            xr[18 * sb + i] = upper * t.aliasCs[i] + lower * t.aliasCa[i];
        }
    // Sub-bands from active on hold zeros: the previous granule's tail alone.
    const int active = std::min(32, (nonzero + 17) / 18 + 1);
    const bool isShort = g.blockType == 2;
    const float* longWindow = t.windows[isShort ? 0 : g.blockType];
    // Every odd sample of every odd sub-band is inverted.
    const Lanes oddBands = BitsAsFloats(IntLanes{0, INT32_MIN, 0, INT32_MIN});
    float(*samples)[32] = (*out)[ch] + first;
    float(*tail)[32] = m_overlap[ch];
    for (int sb = 0; sb < 32; sb += 4) {
        Lanes overlap[18], res[18];
        for (int i = 0; i < 18; ++i) overlap[i] = LoadLanes(tail[i] + sb);
        if (sb >= active) {
            for (int i = 0; i < 18; ++i) res[i] = overlap[i];
            for (int i = 0; i < 18; ++i) overlap[i] = Broadcast(0);
        } else {
            Lanes in[18];
            for (int k = 0; k < 18; ++k)
                in[k] = Lanes{xr[18 * sb + k], xr[18 * sb + 18 + k], xr[18 * sb + 36 + k], xr[18 * sb + 54 + k]};
            if (!isShort) {
                LongImdct(t, in, longWindow, overlap, res);
            } else if (!g.mixed || sb > 0) {
                ShortImdct(t, in, overlap, res);
            } else {
                // Mixed block: sub-bands 0 and 1 long, 2 and 3 short.
                Lanes longOverlap[18], longRes[18];
                for (int i = 0; i < 18; ++i) longOverlap[i] = overlap[i];
                LongImdct(t, in, longWindow, longOverlap, longRes);
                ShortImdct(t, in, overlap, res);
                const IntLanes low = {-1, -1, 0, 0};
                for (int i = 0; i < 18; ++i) {
                    res[i] = SelectLanes(low, longRes[i], res[i]);
                    overlap[i] = SelectLanes(low, longOverlap[i], overlap[i]);
                }
            }
        }
        for (int i = 0; i < 18; ++i) {
            StoreLanes(tail[i] + sb, overlap[i]);
            const Lanes v = (i & 1) ? BitsAsFloats(FloatBits(res[i]) ^ FloatBits(oddBands)) : res[i];
            StoreLanes(samples[i] + sb, v);
        }
    }
}

}  // namespace mpeg
