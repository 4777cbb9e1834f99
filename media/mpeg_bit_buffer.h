#pragma once
// The decoder's bit buffer: 16384 bytes of input with a bit position, refilled
// in large reads, and the search for the next frame header in it. Reads past
// the fill deliver zero bits and never leave the buffer.
#include "media/mpeg_frame_header.h"
#include "media/mpeg_stream.h"

#include <cstdint>
#include <vector>

class CMpegBitBuffer {
public:
    static const int32_t kSize = 16384;
    // Refill until at least this much is buffered (or the input ends).
    static const int32_t kMinimumFill = 2048;

    CMpegBitBuffer();
    // Reads from input; refills once no more than threshold bytes are unread.
    void Attach(CMpegStream* input, int32_t threshold);
    // Forgets every buffered byte (after the input moved).
    void Clear();
    // Tops the buffer up as the refill rule says; answers the bytes added.
    int32_t Refill();
    // Finds the next header that parses and, when locked is given, keeps its
    // parameters with a bit-rate index the stream may use. On success the
    // position is just after the header (and CRC word) and *frameStart is the
    // header's byte in the buffer. False when the input holds no more.
    bool FindFrame(const mpeg::FrameHeader* locked, mpeg::FrameHeader* h, int32_t* frameStart);

    // n bits (0..24), most significant first.
    uint32_t Get(int n) {
        if (n == 0) return 0;
        const int64_t byte = m_bitPos >> 3;
        uint32_t v = 0;
        if (byte + 4 <= kSize) {
            const uint8_t* p = m_data.data() + byte;
            v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
            v = (v << (m_bitPos & 7)) >> (32 - n);
        } else {
            v = SlowGet(n);
        }
        m_bitPos += n;
        return v;
    }
    int64_t BitPosition() const { return m_bitPos; }
    void SetBitPosition(int64_t bit) { m_bitPos = bit; }
    int32_t Fill() const { return m_fill; }
    const uint8_t* Data() const { return m_data.data(); }
    // True once the input reported its end and nothing more was read.
    bool InputEnded() const;

private:
    uint32_t SlowGet(int n) const;

    std::vector<uint8_t> m_data;
    int32_t m_fill;
    int64_t m_bitPos;
    int32_t m_threshold;
    CMpegStream* m_input;
};
