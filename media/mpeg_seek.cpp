// Seeking in the decoder's PCM: the block that holds the position is found
// by the length model, and the blocks before it are decoded and dropped so
// that the synthesis filter, the Layer III reservoir and the IMDCT overlap
// hold what a decode from the start would.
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
    // Layers I and II keep no state across frames but the filter's; the
    // block before the target settles it. Layer III frames also reach back
    // into the main data of earlier frames (up to 511 bytes, 255 for
    // MPEG-2/2.5): enough blocks to hold that much come first as well.
    int64_t backOff = 1;
    const mpeg::FrameHeader& f = m_info.first;
    if (f.layer == mpeg::kLayer3) {
        const int64_t blockBytes = int64_t(144) * f.bitRate / f.sampleRate;
        const int64_t depth = f.version == mpeg::kMpeg1 ? 510 : 254;
        backOff = depth / std::max<int64_t>(1, blockBytes - 38) + 3 + (m_exactSeek ? 0 : 1);
        // The block before the target must decode whole: the blocks before
        // it hold at least the reservoir's depth of main data, counted from
        // the block offsets (frames of a variable rate may be smaller than
        // the first one).
        const int64_t overhead = int64_t(4 + mpeg::Layer3SideInfoBytes(f) + (f.crc ? 2 : 0)) * f.FramesPerBlock();
        int64_t k = 2;
        while (block - k > 0 &&
               m_info.BlockOffset(block - 1) - m_info.BlockOffset(block - k) - overhead * (k - 1) < depth)
            ++k;
        backOff = std::max(backOff, k + 1);
        m_layer3.Reset();
    }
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
