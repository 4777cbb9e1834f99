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

// The window D rearranged for the halves kept of each step (see the header):
// output j (0..15) is the sum over i of near[i][j] F(2i)[j] + far[i][j] S(2i+1)[j],
// output 32 - j (1..15) that of nearMirror[i][j] F(2i)[j] + farMirror[i][j] S(2i+1)[j],
// with F(a) and S(a) the halves of the step a steps back.
struct SynthesisWindow {
    float near[8][16], far[8][16], nearMirror[8][16], farMirror[8][16];
    float middle[8];  // output 16: the sum of middle[i] S(2i+1)[16]
    SynthesisWindow() {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 16; ++j) {
                near[i][j] = static_cast<float>(mpeg::WindowValue(64 * i + j));
                far[i][j] = static_cast<float>(mpeg::WindowValue(64 * i + 32 + j));
                // Lane 0 would be output 32, which does not exist.
                nearMirror[i][j] = j ? -static_cast<float>(mpeg::WindowValue(64 * i + 32 - j)) : 0.0f;
                farMirror[i][j] = j ? static_cast<float>(mpeg::WindowValue(64 * i + 64 - j)) : 0.0f;
            }
            middle[i] = static_cast<float>(mpeg::WindowValue(64 * i + 48));
        }
    }
};
const SynthesisWindow& Window() {
    static const SynthesisWindow window;
    return window;
}

}  // namespace

void CMpegSynthesis::Reset() {
    std::memset(m_near, 0, sizeof m_near);
    std::memset(m_far, 0, sizeof m_far);
    m_newest = 0;
}

void CMpegSynthesis::Run(const float (*in)[32], int slots, int downsample, float* out) {
    const int count = 32 >> downsample;
    for (int first = 0; first < slots; first += 4) {
        // Four steps' DCTs at once, one step in each lane (missing steps
        // past the end are zeros).
        const int n = slots - first < 4 ? slots - first : 4;
        FloatLanes s[32], x[32];
        for (int k = 0; k < 32; k += 4) {
            for (int l = 0; l < 4; ++l) s[k + l] = l < n ? LoadLanes(in[first + l] + k) : FloatLanes{0, 0, 0, 0};
            TransposeLanes(s + k);
        }
        Dct<32, FloatLanes>::Run(s, x);
        // Back to one step per row: steps[l] holds step first + l.
        float steps[4][32];
        for (int j = 0; j < 32; j += 4) {
            TransposeLanes(x + j);
            for (int l = 0; l < 4; ++l) StoreLanes(steps[l] + j, x[j + l]);
        }
        for (int l = 0; l < n; ++l) Step(steps[l], downsample, out + (first + l) * count);
    }
}

void CMpegSynthesis::Step(const float* x, int downsample, float* out) {
    // Matrixing: V[i] = sum_k cos((16 + i)(2k + 1) pi / 64) S[k], from the
    // DCT X[j] = sum_k cos(j (2k + 1) pi / 64) S[k] by the cosine's
    // symmetries: F[n] = V[n] is X[16 + n] for n < 16 and -F[32 - n] above;
    // S[n] = V[32 + n] is -X[16 - n] for n <= 16 and S[32 - n] above.
    m_newest = (m_newest - 1) & 15;
    float* near = m_near[m_newest];
    float* far = m_far[m_newest];
    for (int n = 0; n < 16; ++n) near[n] = x[16 + n];
    for (int n = 0; n <= 16; ++n) far[n] = -x[16 - n];
    // Kept twice, so that the 16 latest steps lie in order from m_newest.
    std::memcpy(m_near[m_newest + 16], near, sizeof m_near[0]);
    std::memcpy(m_far[m_newest + 16], far, sizeof m_far[0]);
    // Windowing, four outputs and their mirrors at a time, the sums in
    // registers; each output's terms in the order of the window.
    const SynthesisWindow& w = Window();
    float full[32];
    float* all = downsample ? full : out;
    for (int j = 0; j < 16; j += 4) {
        FloatLanes sum = {0, 0, 0, 0}, mirror = sum;
        for (int i = 0; i < 8; ++i) {
            const FloatLanes f = LoadLanes(m_near[m_newest + 2 * i] + j);
            const FloatLanes s = LoadLanes(m_far[m_newest + 2 * i + 1] + j);
            sum += LoadLanes(w.near[i] + j) * f + LoadLanes(w.far[i] + j) * s;
            mirror += LoadLanes(w.nearMirror[i] + j) * f + LoadLanes(w.farMirror[i] + j) * s;
        }
        // Outputs 32 - j .. 29 - j; lane 0 of the first group (output 32)
        // lands on output 0, which its sum then overwrites.
        for (int l = 0; l < 4; ++l) all[(32 - j - l) & 31] = mirror[l];
        StoreLanes(all + j, sum);
    }
    float middle = 0;
    for (int i = 0; i < 8; ++i) middle += w.middle[i] * m_far[m_newest + 2 * i + 1][16];
    all[16] = middle;
    // Down-sampled: every second or fourth output.
    if (downsample)
        for (int o = 0, j = 0; j < 32; ++o, j += 1 << downsample) out[o] = full[j];
}
