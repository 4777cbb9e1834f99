/*
 * Appends a frame's main data to the reservoir, first dropping all but the newest 511 stored bytes
 * if it would overflow. It then sets the read position back bytes before the new data.
 */
#include "media/mpeg_layer3_main_data.h"

#include <algorithm>

namespace mpeg {

bool Layer3MainData::Append(const uint8_t* data, int32_t n, int32_t back) {
    n = std::max(0, std::min(n, kSize));
    const bool available = back <= m_fill;
    if (m_fill + n > kSize) {
        // Only the last 511 bytes can still be referred to.
        const int32_t keep = std::min(m_fill, std::min<int32_t>(511, kSize - n));
        std::memmove(m_data, m_data + m_fill - keep, keep);
        m_fill = keep;
    }
    const int32_t start = m_fill - (available ? back : 0);
    std::memcpy(m_data + m_fill, data, n);
    m_fill += n;
    // Zeroing the rest of the buffer makes reads past the fill return zero bits.
    std::memset(m_data + m_fill, 0, sizeof m_data - m_fill);
    m_pos = int64_t(start) * 8;
    return available;
}

}  // namespace mpeg
