#include "media/mpeg_synthesis.h"

#include "media/float_lanes.h"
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
// differences. T is a float or four lanes of them (four steps at once).
template <int N, typename T>
struct Dct {
    static void Run(const T* in, T* out) {
        const float* f = OddFactors<N>();
        T a[N / 2], b[N / 2], ea[N / 2], eb[N / 2];
        for (int k = 0; k < N / 2; ++k) {
            a[k] = in[k] + in[N - 1 - k];
            b[k] = (in[k] - in[N - 1 - k]) * f[k];
        }
        Dct<N / 2, T>::Run(a, ea);
        Dct<N / 2, T>::Run(b, eb);
        for (int j = 0; j < N / 2 - 1; ++j) {
            out[2 * j] = ea[j];
            out[2 * j + 1] = eb[j] + eb[j + 1];
        }
        out[N - 2] = ea[N / 2 - 1];
        out[N - 1] = eb[N / 2 - 1];
    }
};
template <typename T>
struct Dct<1, T> {
    static void Run(const T* in, T* out) { out[0] = in[0]; }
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

void CMpegSynthesis::Run(const float (*in)[32], int slots, int downsample, float* out) {
    const int count = 32 >> downsample;
    for (int first = 0; first < slots; first += 4) {
        // Four steps' DCTs at once, one step in each lane (missing steps
        // past the end are zeros).
        const int n = slots - first < 4 ? slots - first : 4;
        FloatLanes s[32], x[32];
        for (int k = 0; k < 32; ++k)
            for (int l = 0; l < 4; ++l) s[k][l] = l < n ? in[first + l][k] : 0.0f;
        Dct<32, FloatLanes>::Run(s, x);
        float steps[32][4];
        std::memcpy(steps, x, sizeof steps);
        for (int l = 0; l < n; ++l) {
            float one[32];
            for (int j = 0; j < 32; ++j) one[j] = steps[j][l];
            Step(one, downsample, out + (first + l) * count);
        }
    }
}

void CMpegSynthesis::Step(const float* x, int downsample, float* out) {
    // Matrixing: V[i] = sum_k cos((16 + i)(2k + 1) pi / 64) S[k], from the
    // DCT X[j] = sum_k cos(j (2k + 1) pi / 64) S[k] by the cosine's symmetries.
    const float* window = Window();
    m_offset = (m_offset - 64) & 1023;
    float* v = m_v + m_offset;
    for (int i = 0; i < 16; ++i) v[i] = x[i + 16];
    v[16] = 0;
    for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];
    std::memcpy(m_v + ((m_offset + 1024) & 2047), v, 64 * sizeof(float));
    // Windowing: out[j] = sum over i of D[j + 64i] V[128i + j] + D[j + 64i + 32] V[128i + 96 + j],
    // summed over i inside, four outputs at a time, so that the sums stay
    // in registers.
    if (downsample == 0) {
        for (int j = 0; j < 32; j += 4) {
            FloatLanes sum = {0, 0, 0, 0};
            for (int i = 0; i < 8; ++i) {
                const float* w0 = window + 64 * i + j;
                const float* v0 = v + 128 * i + j;
                sum += LoadLanes(w0) * LoadLanes(v0) + LoadLanes(w0 + 32) * LoadLanes(v0 + 96);
            }
            StoreLanes(out + j, sum);
        }
        return;
    }
    const int step = 1 << downsample;
    const int count = 32 >> downsample;
    for (int o = 0, j = 0; o < count; ++o, j += step) {
        float sum = 0;
        for (int i = 0; i < 8; ++i) {
            const float* w0 = window + 64 * i;
            const float* v0 = v + 128 * i;
            sum += w0[j] * v0[j] + w0[j + 32] * v0[j + 96];
        }
        out[o] = sum;
    }
}
