// Seeking in the decoder's PCM: the block that holds the position is found
// by the length model, and the block before it is decoded and dropped so
// that the synthesis filter holds what a decode from the start would.
#include "media/mpeg_audio_decoder.h"

#include <algorithm>

int32_t CMpegAudioDecoder::RawSeek(int64_t offset) {
    if (!m_input || m_bytesPerBlock == 0) return -1;
    offset = std::max<int64_t>(0, std::min(offset, Control(4)));
    const int64_t block = offset / m_bytesPerBlock;
    const int32_t within = static_cast<int32_t>(offset % m_bytesPerBlock);
    if (block == m_blockIndex && m_blockFill == m_bytesPerBlock) {
        m_blockPos = within;
        return 0;
    }
    // Layers I and II keep no state across frames but the filter's.
    const int64_t backOff = 1;
    const int64_t start = std::max<int64_t>(0, block - backOff);
    const int64_t at = start == 0 ? m_info.dataStart : SnapToFrame(m_input, m_info.BlockOffset(start), m_info.first);
    m_input->SetPosition(at);
    m_bits.Clear();
    m_ended = false;
    m_blockIndex = -1;
    m_blockPos = m_blockFill = 0;
    m_nextBlock = start;
    if (start == 0) ResetSynthesis();
    while (m_nextBlock < block)
        if (!DecodeBlock(m_block.data())) break;
    m_nextBlock = block;
    if (within != 0 && DecodeBlock(m_block.data())) {
        m_blockIndex = block;
        m_blockFill = m_bytesPerBlock;
        m_blockPos = within;
    }
    return 0;
}
