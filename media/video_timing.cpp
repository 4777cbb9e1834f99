#include "media/video_timing.h"

#include <cstdint>

int64_t VideoFrameAtMs(CVideoRate r, int64_t ms) {
    if (!r.IsValid() || ms <= 0) return 0;
    if (ms > INT32_MAX) ms = INT32_MAX;  // keeps ms × rate below 2^63
    return ms * r.rate / (static_cast<int64_t>(r.scale) * 1000);
}

int64_t VideoMsOfFrame(CVideoRate r, int64_t frame) {
    if (!r.IsValid() || frame <= 0) return 0;
    if (frame > INT32_MAX) frame = INT32_MAX;
    // frame × scale stays below 2^63; the × 1000 is split over the quotient
    // and the remainder so that it cannot overflow short of the result itself.
    const uint64_t units = static_cast<uint64_t>(frame) * r.scale;
    const uint64_t whole = units / r.rate;
    if (whole > static_cast<uint64_t>(INT64_MAX) / 1000 - 1) return INT64_MAX;
    return static_cast<int64_t>(whole * 1000 + units % r.rate * 1000 / r.rate);
}

int32_t LimitVideoFrame(int64_t frame, int32_t count) {
    if (count <= 0 || frame <= 0) return 0;
    return frame >= count ? count - 1 : static_cast<int32_t>(frame);
}

void CVideoFrameClock::Restart(uint32_t now) {
    m_lastTick = now;
    m_remainder = 0;
}

int64_t CVideoFrameClock::Advance(CVideoRate r, uint32_t now) {
    uint32_t elapsed = now - m_lastTick;
    if (elapsed > 0x7FFFFFFFu) elapsed = 0x7FFFFFFFu;  // keeps elapsed × rate below 2^63
    m_lastTick = now;
    if (!r.IsValid()) return 0;
    const uint64_t perFrame = static_cast<uint64_t>(r.scale) * 1000;
    const uint64_t units = static_cast<uint64_t>(elapsed) * r.rate + m_remainder;
    m_remainder = units % perFrame;
    return static_cast<int64_t>(units / perFrame);
}
