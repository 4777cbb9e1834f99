#pragma once
// The 32-band polyphase synthesis filter of one channel: each step takes 32
// sub-band samples and gives 32 output samples, or 16 or 8 when the output
// is down-sampled by 2 or 4 (every second or fourth output of the full
// filter). Floating point; 1.0 is full scale.
#include <cstdint>

class CMpegSynthesis {
public:
    CMpegSynthesis() { Reset(); }
    void Reset();
    // in: 32 sub-band samples; out: 32 >> downsample samples at out[i * stride].
    void Run(const float* in, int downsample, float* out, int stride);

private:
    // The last 16 matrixing outputs of 64 values, kept twice so that a
    // window never wraps: value n of the newest is m_v[m_offset + n].
    float m_v[2048];
    int m_offset;
};
