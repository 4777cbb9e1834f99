#include "media/mpeg_synthesis.h"

#include "media/mpeg_tables.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;

// 1 / (2 cos((2k + 1) pi / 2N)), the odd half's factors of a DCT of size N.
template <int N>
const float* OddFactors() {
    static const std::array<float, N / 2> factors = [] {
        std::array<float, N / 2> f{};
        for (int k = 0; k < N / 2; ++k) f[k] = static_cast<float>(0.5 / std::cos((2 * k + 1) * kPi / (2 * N)));
        return f;
    }();
    return factors.data();
}

// X[j] = sum_k cos(j (2k + 1) pi / 2N) S[k], by halving: the even outputs are
// the DCT of the sums, the odd ones follow from the DCT of the scaled
// differences.
template <int N>
struct Dct {
    static void Run(const float* in, float* out) {
        const float* f = OddFactors<N>();
        float a[N / 2], b[N / 2], ea[N / 2], eb[N / 2];
        for (int k = 0; k < N / 2; ++k) {
            a[k] = in[k] + in[N - 1 - k];
            b[k] = (in[k] - in[N - 1 - k]) * f[k];
        }
        Dct<N / 2>::Run(a, ea);
        Dct<N / 2>::Run(b, eb);
        for (int j = 0; j < N / 2 - 1; ++j) {
            out[2 * j] = ea[j];
            out[2 * j + 1] = eb[j] + eb[j + 1];
        }
        out[N - 2] = ea[N / 2 - 1];
        out[N - 1] = eb[N / 2 - 1];
    }
};
template <>
struct Dct<1> {
    static void Run(const float* in, float* out) { out[0] = in[0]; }
};

const float* Window() {
    static const std::array<float, 512> window = [] {
        std::array<float, 512> w{};
        for (int i = 0; i < 512; ++i) w[i] = static_cast<float>(mpeg::WindowValue(i));
        return w;
    }();
    return window.data();
}

}  // namespace

void CMpegSynthesis::Reset() {
    std::memset(m_v, 0, sizeof m_v);
    m_offset = 0;
}

void CMpegSynthesis::Run(const float* in, int downsample, float* out, int stride) {
    // Matrixing: V[i] = sum_k cos((16 + i)(2k + 1) pi / 64) S[k], from the
    // DCT X[j] = sum_k cos(j (2k + 1) pi / 64) S[k] by the cosine's symmetries.
    float x[32];
    Dct<32>::Run(in, x);
    const float* window = Window();
    m_offset = (m_offset - 64) & 1023;
    float* v = m_v + m_offset;
    for (int i = 0; i < 16; ++i) v[i] = x[i + 16];
    v[16] = 0;
    for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];
    std::memcpy(m_v + ((m_offset + 1024) & 2047), v, 64 * sizeof(float));
    // Windowing: out[j] = sum over i of D[j + 64i] V[128i + j] + D[j + 64i + 32] V[128i + 96 + j],
    // summed over i outside so that the inner loop runs along j.
    const int step = 1 << downsample;
    const int count = 32 >> downsample;
    float sum[32];
    for (int o = 0; o < count; ++o) sum[o] = 0;
    for (int i = 0; i < 8; ++i) {
        const float* w0 = window + 64 * i;
        const float* w1 = w0 + 32;
        const float* v0 = v + 128 * i;
        const float* v1 = v0 + 96;
        if (step == 1) {
            for (int j = 0; j < 32; ++j) sum[j] += w0[j] * v0[j] + w1[j] * v1[j];
        } else {
            for (int o = 0, j = 0; o < count; ++o, j += step) sum[o] += w0[j] * v0[j] + w1[j] * v1[j];
        }
    }
    for (int o = 0; o < count; ++o) out[o * stride] = sum[o];
}
