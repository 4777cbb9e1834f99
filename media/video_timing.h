#pragma once
// The time arithmetic of the surface video player, on the stream's own rate
// and scale (frames per second = rate / scale, kept as a fraction so that
// rates below 1 fps, above 1000 fps and 30000/1001 are all exact). Every
// product is taken in 64 bits; a rate or scale of 0 has no timing and the
// player refuses such a stream before it asks any of these.
#include <cstdint>

struct CVideoRate {
    uint32_t rate = 0;
    uint32_t scale = 0;
    bool IsValid() const { return rate != 0 && scale != 0; }
};

// The frame shown at ms milliseconds: ms × rate ÷ (scale × 1000).
int64_t VideoFrameAtMs(CVideoRate r, int64_t ms);
// The start of frame in milliseconds: frame × scale × 1000 ÷ rate (also the
// duration of that many frames).
int64_t VideoMsOfFrame(CVideoRate r, int64_t frame);
// A frame number limited to 0 .. count − 1 (0 when count is 0).
int32_t LimitVideoFrame(int64_t frame, int32_t count);

// Whole frames that have passed on a clock: each Advance answers the frames
// since the previous one and keeps the part of a frame left over, so that no
// time is lost between polls however short they are.
class CVideoFrameClock {
public:
    // Starts counting at now with nothing left over.
    void Restart(uint32_t now);
    // The whole frames since the last call (or Restart); the clock is a
    // wrapping millisecond counter.
    int64_t Advance(CVideoRate r, uint32_t now);

private:
    uint32_t m_lastTick = 0;
    uint64_t m_remainder = 0;  // in ms × rate units, below scale × 1000
};
