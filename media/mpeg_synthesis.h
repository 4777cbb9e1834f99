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
    // in: slots steps of 32 sub-band samples; out: 32 >> downsample samples
    // per step, one step after the other.
    void Run(const float (*in)[32], int slots, int downsample, float* out);

private:
    // One step from its matrixing outputs x (the DCT of the sub-bands).
    void Step(const float* x, int downsample, float* out);

    // The last 16 matrixing outputs of 64 values, kept twice so that a
    // window never wraps: value n of the newest is m_v[m_offset + n].
    float m_v[2048];
    int m_offset;
};
