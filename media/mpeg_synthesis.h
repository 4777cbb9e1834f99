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

    // The last 16 steps' matrixing outputs V (64 values each), of which the
    // window reads the first half of even-aged steps and the second half of
    // odd-aged ones. Each half is (anti)symmetric about its middle, so only
    // its first 16 (near) and 17 (far) values are kept; every step is kept
    // twice so that the 16 latest lie in order from index m_newest.
    float m_near[32][16];
    float m_far[32][20];
    int m_newest;
};
