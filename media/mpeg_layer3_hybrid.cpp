// The hybrid filter bank's second half: alias reduction between sub-bands,
// the IMDCT (one 36-point transform for long blocks, three 12-point ones for
// short blocks), windowing, overlap with the previous granule and the
// inversion of every odd sample of every odd sub-band.
#include "media/mpeg_layer3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpeg {

namespace {

const double kPi = 3.14159265358979323846;

struct HybridTables {
    float aliasCs[8], aliasCa[8];
    // Long IMDCT: [input k][output j] for the outputs 0..8 and 18..26 (the
    // rest follow by symmetry); kept input-major so that each input scales a
    // row of outputs, which vectorises.
    float longCos[18][18];
    float shortCos[6][12];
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
            for (int k = 0; k < 18; ++k) longCos[k][j] = static_cast<float>(std::cos(kPi / 72 * (2 * i + 19) * (2 * k + 1)));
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

void LongImdct(const HybridTables& t, const float* in, const float* window, float* overlap, float* out) {
    float sums[18] = {};
    for (int k = 0; k < 18; ++k)
        for (int j = 0; j < 18; ++j) sums[j] += in[k] * t.longCos[k][j];
    float y[36];
    for (int j = 0; j < 18; ++j) {
        const float sum = sums[j];
        if (j < 9) {
            y[j] = sum;
            y[17 - j] = -sum;
        } else {
            y[j + 9] = sum;
            y[44 - j] = sum;
        }
    }
    for (int i = 0; i < 18; ++i) {
        out[i] = y[i] * window[i] + overlap[i];
        overlap[i] = y[i + 18] * window[i + 18];
    }
}

void ShortImdct(const HybridTables& t, const float* in, float* overlap, float* out) {
    float z[36] = {};
    for (int w = 0; w < 3; ++w) {
        float sums[12] = {};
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
    const int active = std::min(32, (nonzero + 17) / 18 + 1);
    for (int sb = 0; sb < 32; ++sb) {
        float res[18];
        float* overlap = m_overlap[ch][sb];
        if (sb >= active) {
            // Nothing but the previous granule's tail.
            std::memcpy(res, overlap, sizeof res);
            std::memset(overlap, 0, 18 * sizeof(float));
        } else if (g.blockType != 2 || (g.mixed && sb < 2)) {
            LongImdct(t, xr + 18 * sb, t.windows[g.blockType == 2 ? 0 : g.blockType], overlap, res);
        } else {
            ShortImdct(t, xr + 18 * sb, overlap, res);
        }
        if (sb & 1)
            for (int i = 1; i < 18; i += 2) res[i] = -res[i];
        for (int i = 0; i < 18; ++i) (*out)[ch][first + i][sb] = res[i];
    }
}

}  // namespace mpeg
