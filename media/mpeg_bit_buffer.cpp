/*
 * Keeps a window of input bytes with a bit cursor. Refill slides the unread bytes to the front and
 * tops up from the input. FindFrame byte-aligns the cursor, scans for the sync pattern and parses
 * candidates until one matches the locked header, then leaves the cursor where the layer decoders
 * start reading bits.
 */
#include "media/mpeg_bit_buffer.h"

#include <algorithm>
#include <cstring>

CMpegBitBuffer::CMpegBitBuffer() : m_data(kSize, 0), m_fill(0), m_bitPos(0), m_threshold(kSize), m_input(nullptr) {}

void CMpegBitBuffer::Attach(CMpegStream* input, int32_t threshold) {
    m_input = input;
    m_threshold = threshold;
    Clear();
}

void CMpegBitBuffer::Clear() {
    m_fill = 0;
    m_bitPos = 0;
    // Zeroing the whole buffer makes bits read past the fill come out as zeros.
    std::memset(m_data.data(), 0, kSize);
}

bool CMpegBitBuffer::InputEnded() const { return !m_input || m_input->Control(2) != 0; }

int32_t CMpegBitBuffer::Refill() {
    // A cursor set past the fill, for example at a frame's computed end, is pulled back so that
    // consumed never exceeds m_fill.
    if (m_bitPos > int64_t(m_fill) * 8) m_bitPos = int64_t(m_fill) * 8;
    const int32_t consumed = static_cast<int32_t>(m_bitPos >> 3);
    const int32_t unread = m_fill - consumed;
    // Nothing more to read: the buffer stays as it is (its free rest is zero).
    if (unread > m_threshold || InputEnded()) return 0;
    std::memmove(m_data.data(), m_data.data() + consumed, unread);
    m_fill = unread;
    // Only the bit offset within the current byte survives the move to the front.
    m_bitPos &= 7;
    while (m_fill < kSize && !InputEnded()) {
        const int32_t got = m_input->Read(m_data.data() + m_fill, kSize - m_fill);
        if (got <= 0) break;
        m_fill += got;
        // Stops once 2048 bytes are held, rather than waiting for all 16384.
        if (m_fill >= kMinimumFill) break;
    }
    std::memset(m_data.data() + m_fill, 0, kSize - m_fill);
    return m_fill - unread;
}

uint32_t CMpegBitBuffer::SlowGet(int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t bit = m_bitPos + i;
        const uint32_t b = (bit >> 3) < kSize ? (m_data[bit >> 3] >> (7 - (bit & 7))) & 1 : 0;
        v = (v << 1) | b;
    }
    return v;
}

bool CMpegBitBuffer::FindFrame(const mpeg::FrameHeader* locked, mpeg::FrameHeader* h, int32_t* frameStart) {
    m_bitPos = (m_bitPos + 7) & ~int64_t(7);
    Refill();
    for (;;) {
        int32_t p = static_cast<int32_t>(m_bitPos >> 3);
        if (m_fill - p < 4) return false;
        const uint8_t* d = m_data.data();
        while (p + 1 < m_fill && !(d[p] == 0xFF && d[p + 1] >= 0xE0)) ++p;
        if (p + 4 > m_fill) {
            // Keep the last bytes: a header may straddle the refill.
            m_bitPos = int64_t(std::max(p, m_fill - 3)) * 8;
            if (Refill() == 0) return false;
            continue;
        }
        // A run of sync patterns: the last one is the candidate.
        while (p + 2 < m_fill && d[p + 1] == 0xFF && d[p + 2] >= 0xE0) ++p;
        if (p + 4 <= m_fill && mpeg::ParseFrameHeader(d + p, h) &&
            (!locked || mpeg::SameStreamParameters(*locked, *h))) {
            *frameStart = p;
            // The CRC word is skipped and never checked.
            m_bitPos = int64_t(p + 4) * 8 + (h->crc ? 16 : 0);
            return true;
        }
        // A rejected candidate moves the cursor on by only one byte, so overlapping patterns are
        // still tried.
        m_bitPos = int64_t(p + 1) * 8;
        Refill();
    }
}
