// Joint stereo of Layer III. Mid/side lines become (M + S) / sqrt 2 and
// (M - S) / sqrt 2. Intensity stereo covers the bands above the right
// channel's last non-zero one (per window in short blocks): the left channel
// carries the signal and the right channel's scale factor its position.
#include "media/mpeg_layer3.h"
#include "media/mpeg_layer3_tables.h"

#include <cmath>

namespace mpeg {

namespace {

const double kPi = 3.14159265358979323846;

// Left and right factors of intensity position pos (limit: the illegal one).
bool IntensityFactors(const FrameHeader& h, const Layer3Granule& right, int pos, int limit, float* kl, float* kr) {
    if (pos >= limit) return false;
    if (h.version == kMpeg1) {
        if (pos == 6) {
            *kl = 1;
            *kr = 0;
            return true;
        }
        const double t = std::tan(pos * kPi / 12);
        *kl = static_cast<float>(t / (1 + t));
        *kr = static_cast<float>(1 / (1 + t));
        return true;
    }
    const double io = (right.scalefacCompress & 1) ? std::sqrt(0.5) : std::pow(2.0, -0.25);
    *kl = *kr = 1;
    if (pos & 1)
        *kl = static_cast<float>(std::pow(io, (pos + 1) / 2));
    else
        *kr = static_cast<float>(std::pow(io, pos / 2));
    return true;
}

}  // namespace

void Layer3Stereo(const FrameHeader& h, const Layer3Granule& right, const Layer3ScaleFactors& sf, float xr[2][576]) {
    const bool midSide = (h.modeExtension & 2) != 0;
    const bool intensity = (h.modeExtension & 1) != 0;
    bool isLine[576] = {};
    if (intensity) {
        const ScaleFactorBands& bands = BandsFor(h.version, h.sampleIndex);
        auto apply = [&](int line, float kl, float kr) {
            const float v = xr[0][line];
            xr[0][line] = v * kl;
            xr[1][line] = v * kr;
            isLine[line] = true;
        };
        if (right.blockType == 2) {
            const int firstShort = right.mixed ? 3 : 0;
            for (int w = 0; w < 3; ++w) {
                int last = -1;
                for (int b = firstShort; b < 13; ++b)
                    for (int f = bands.shortBands[b]; f < bands.shortBands[b + 1]; ++f)
                        if (xr[1][3 * f + w] != 0) last = b;
                for (int b = last < 0 ? firstShort : last + 1; b < 13; ++b) {
                    // The last band has no scale factor of its own.
                    const int from = b < 12 ? b : 11;
                    float kl, kr;
                    if (!IntensityFactors(h, right, sf.shortBands[from][w], sf.shortLimit[from][w], &kl, &kr))
                        continue;
                    for (int f = bands.shortBands[b]; f < bands.shortBands[b + 1]; ++f) apply(3 * f + w, kl, kr);
                }
            }
        } else {
            int last = -1;
            for (int k = 575; k >= 0; --k)
                if (xr[1][k] != 0) {
                    last = k;
                    break;
                }
            int b = 0;
            while (b < 22 && bands.longBands[b + 1] <= last) ++b;
            if (last >= 0) ++b;
            for (; b < 22; ++b) {
                const int from = b < 21 ? b : 20;
                float kl, kr;
                if (!IntensityFactors(h, right, sf.longBands[from], sf.longLimit[from], &kl, &kr)) continue;
                for (int k = bands.longBands[b]; k < bands.longBands[b + 1]; ++k) apply(k, kl, kr);
            }
        }
    }
    if (midSide) {
        const float r = static_cast<float>(std::sqrt(0.5));
        for (int k = 0; k < 576; ++k) {
            if (isLine[k]) continue;
            const float m = xr[0][k], s = xr[1][k];
            xr[0][k] = (m + s) * r;
            xr[1][k] = (m - s) * r;
        }
    }
}

}  // namespace mpeg
