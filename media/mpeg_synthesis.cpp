#include "media/mpeg_synthesis.h"

#include "media/mpeg_tables.h"

#include <cmath>
#include <cstring>

namespace {

struct SynthesisTables {
    float cosine[32][32];  // cos(j (2k + 1) pi / 64): the 32-point DCT of the matrixing
    float window[512];
};

const SynthesisTables& Tables() {
    static const SynthesisTables tables = [] {
        SynthesisTables t;
        const double pi = 3.14159265358979323846;
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k) t.cosine[j][k] = static_cast<float>(std::cos(j * (2 * k + 1) * pi / 64));
        for (int i = 0; i < 512; ++i) t.window[i] = static_cast<float>(mpeg::WindowValue(i));
        return t;
    }();
    return tables;
}

}  // namespace

void CMpegSynthesis::Reset() {
    std::memset(m_v, 0, sizeof m_v);
    m_offset = 0;
}

void CMpegSynthesis::Run(const float* in, int downsample, float* out, int stride) {
    const SynthesisTables& t = Tables();
    // Matrixing: V[i] = sum_k cos((16 + i)(2k + 1) pi / 64) S[k], from the
    // DCT X[j] = sum_k cos(j (2k + 1) pi / 64) S[k] by the cosine's symmetries.
    float x[32];
    for (int j = 0; j < 32; ++j) {
        const float* c = t.cosine[j];
        float sum = 0;
        for (int k = 0; k < 32; ++k) sum += c[k] * in[k];
        x[j] = sum;
    }
    m_offset = (m_offset - 64) & 1023;
    float* v = m_v + m_offset;
    for (int i = 0; i < 16; ++i) v[i] = x[i + 16];
    v[16] = 0;
    for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];
    std::memcpy(m_v + ((m_offset + 1024) & 2047), v, 64 * sizeof(float));
    // Windowing: out[j] = sum over i of D[j + 64i] V[128i + j] + D[j + 64i + 32] V[128i + 96 + j].
    const int step = 1 << downsample;
    for (int j = 0, o = 0; j < 32; j += step, ++o) {
        float sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += t.window[j + 64 * i] * v[128 * i + j] + t.window[j + 64 * i + 32] * v[128 * i + 96 + j];
        out[o * stride] = sum;
    }
}
