#pragma once
// The Layer III main-data reservoir: the main data of the latest frames,
// which a frame's granules may start in (up to 511 bytes back for MPEG-1,
// 255 for MPEG-2), and a bit reader over it that gives zero bits past the
// data and never leaves the buffer.
#include <cstdint>
#include <cstring>

namespace mpeg {

class Layer3MainData {
public:
    static constexpr int32_t kSize = 4096;

    Layer3MainData() { Clear(); }
    void Clear() {
        m_fill = 0;
        m_pos = 0;
        std::memset(m_data, 0, sizeof m_data);
    }
    // Appends a frame's main data (at most kSize bytes are kept in all) and
    // sets the reading position back bytes before it. False, with the data
    // still appended, when fewer than back bytes came before it.
    bool Append(const uint8_t* data, int32_t n, int32_t back);

    uint32_t Peek32() const {
        const int64_t byte = m_pos >> 3;
        if (byte >= kSize) return 0;
        // Eight bytes from byte on, as one big-endian number.
        uint64_t v;
        std::memcpy(&v, m_data + byte, sizeof v);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        return static_cast<uint32_t>((v << (m_pos & 7)) >> 32);
    }
    // n bits (1..24), most significant first.
    uint32_t Get(int n) {
        const uint32_t v = Peek32() >> (32 - n);
        m_pos += n;
        return v;
    }
    void Skip(int n) { m_pos += n; }
    int64_t Position() const { return m_pos; }
    void SetPosition(int64_t bit) { m_pos = bit; }

private:
    // Zero bytes after the data so that Peek32 may read ahead of it.
    uint8_t m_data[kSize + 8];
    int32_t m_fill;
    int64_t m_pos;
};

}  // namespace mpeg
