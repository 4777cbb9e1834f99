/*
 * Reads a RIFF WAVE stream for the file audio reader base. Parse walks the chunks, keeps the "fmt
 * " block and the bounds of "data", and derives the output format; Prepare then sizes the decoding
 * buffers. PCM is served straight from the stream. Microsoft ADPCM is decoded one round of whole
 * blocks at a time into m_decoded and copied out from m_decodedPos. Seek and Read share the stream
 * position, the decoded buffer and its cursor, so Parse must succeed before Prepare, and both must
 * come before Seek or Read.
 */
#include "media/wave_reader.h"

#include "media/riff_chunks.h"
#include "runtime/base/sys_utils.h"

#include <cstring>

namespace {

const uint32_t kFmt = 0x20746D66;   // "fmt "
const uint32_t kData = 0x61746164;  // "data"
// Compressed bytes aimed at per ADPCM round; Prepare rounds this down to whole blocks.
const uint32_t kRoundTarget = 16384;
// The largest decoded length UsableFormat accepts, equal to the largest positive int32.
const uint32_t kMaxLength = 0x7FFFFFFF;

// Little-endian reads: bytes 0x34 0x12 give 0x1234, and U32At puts the second pair of bytes above
// the first.
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32At(const uint8_t* p) { return U16At(p) | (static_cast<uint32_t>(U16At(p + 2)) << 16); }

}  // namespace

bool ProbeWave(CStream* stream, uint16_t* formatTag) {
    // The callback stops at the first "fmt " chunk and answers kRiffNextChunk for every other
    // chunk. The result is true only when the walk ends with kAudioOk, so a format chunk under 16
    // bytes, or one that cannot be read, refuses the stream.
    const int32_t status = WalkRiffChunks(stream, [&](uint32_t id, uint32_t size) -> int32_t {
        uint8_t common[16];
        if (id != kFmt) return kRiffNextChunk;
        if (size < 16 || stream->Read(common, 16) != kIoOk) return kAudioBadStructure;
        *formatTag = U16At(common);
        return kAudioOk;
    });
    return status == kAudioOk;
}

CWaveReader::CWaveReader()
    : m_isAdpcm(0), m_fileFormat(nullptr), m_fileFormatBytes(0), m_decodedPos(0), m_decodedLength(0),
      m_compressed(nullptr), m_decoded(nullptr), m_layout(), m_roundBytes(0), m_decodedCapacity(0),
      m_decodedTotal(0) {}

CWaveReader::~CWaveReader() { Close(); }

void CWaveReader::Close() {
    FreeAndNull(&m_fileFormat);
    FreeAndNull(&m_compressed);
    FreeAndNull(&m_decoded);
    m_fileFormatBytes = 0;
    m_isAdpcm = 0;
    m_decodedPos = m_decodedLength = 0;
    m_decodedTotal = 0;
    Forget();
}

// The stored block is always 18 bytes plus extra. Tag 1 has no extra-size field in the file, so
// bytes 16 and 17 are written as 0. For other tags, extra must fit the chunk: a size of 20 allows
// an extra of 2 and refuses an extra of 3.
int32_t CWaveReader::ReadFormatChunk(uint32_t size) {
    uint8_t common[16];
    if (size < 16 || m_stream->Read(common, 16) != kIoOk) return kAudioBadStructure;
    uint16_t extra = 0;
    if (U16At(common) != 1) {
        if (size < 18) return kAudioBadStructure;
        if (m_stream->ReadU16(&extra) != kIoOk) return kAudioReadFailed;
        if (extra > size - 18) return kAudioBadStructure;
    }
    // The old block is freed first, so a later format chunk replaces an earlier one;
    // m_fileFormatBytes stays 0 until the new block is complete.
    FreeAndNull(&m_fileFormat);
    m_fileFormatBytes = 0;
    if (!AllocRetry(18u + extra, &m_fileFormat)) return kAudioOutOfMemory;
    std::memcpy(m_fileFormat, common, 16);
    m_fileFormat[16] = static_cast<uint8_t>(extra & 0xFF);
    m_fileFormat[17] = static_cast<uint8_t>(extra >> 8);
    if (extra > 0 && m_stream->Read(m_fileFormat + 18, extra) != kIoOk) return kAudioBadStructure;
    m_fileFormatBytes = 18u + extra;
    return kAudioOk;
}

int32_t CWaveReader::ReadChunks() {
    bool haveFormat = false, haveData = false;
    // Answers kAudioOk only once both chunks have been seen, in either order, and kRiffNextChunk
    // until then.
    return WalkRiffChunks(m_stream, [&](uint32_t id, uint32_t size) -> int32_t {
        if (id == kFmt) {
            const int32_t status = ReadFormatChunk(size);
            if (status != kAudioOk) return status;
            haveFormat = true;
        } else if (id == kData) {
            const int32_t contents = m_stream->Tell();
            // The data length is clipped to what the stream holds after the chunk's start: a
            // declared 1000 bytes with 600 left gives 600.
            const uint32_t held = static_cast<uint32_t>(m_stream->GetSize() - contents);
            m_dataOffset = contents;
            m_dataLength = size < held ? size : held;
            haveData = true;
        }
        return haveFormat && haveData ? kAudioOk : kRiffNextChunk;
    });
}

// Checks the file's format and sets the output format from it.
bool CWaveReader::UsableFormat() {
    const uint8_t* f = m_fileFormat;
    m_format.formatTag = U16At(f);
    m_format.channels = U16At(f + 2);
    m_format.samplesPerSec = U32At(f + 4);
    m_format.avgBytesPerSec = U32At(f + 8);
    m_format.blockAlign = U16At(f + 12);
    m_format.bitsPerSample = U16At(f + 14);
    m_format.extraSize = 0;
    // A zero channel count, rate or block alignment gives no usable timing. PCM needs only a
    // nonzero bit depth on top of this.
    if (m_format.channels == 0 || m_format.samplesPerSec == 0 || m_format.blockAlign == 0) return false;
    if (m_format.formatTag == 1) return m_format.bitsPerSample != 0;
    // For ADPCM the output becomes 16-bit PCM: 22050 Hz stereo gives 88200 bytes per second and a
    // block alignment of 4. The decoded total must not exceed kMaxLength.
    if (m_format.formatTag != 2 || !MsAdpcmLayoutFromFormat(f, m_fileFormatBytes, &m_layout)) return false;
    const uint64_t bytesPerSecond = static_cast<uint64_t>(m_format.samplesPerSec) * m_format.channels * 2;
    const uint64_t total = MsAdpcmDecodedBytes(m_layout, m_dataLength);
    if (bytesPerSecond > 0xFFFFFFFFu || total > kMaxLength) return false;
    m_format.formatTag = 1;
    m_format.avgBytesPerSec = static_cast<uint32_t>(bytesPerSecond);
    m_format.blockAlign = static_cast<uint16_t>(m_format.channels * 2);
    m_format.bitsPerSample = 16;
    m_decodedTotal = static_cast<uint32_t>(total);
    return true;
}

int32_t CWaveReader::Parse() {
    const int32_t status = ReadChunks();
    if (status != kAudioOk) return status;
    return UsableFormat() ? kAudioOk : kAudioCannotParse;
}

int32_t CWaveReader::Prepare() {
    // The tag is read from the file's block because UsableFormat has already rewritten m_format's
    // tag to 1 for ADPCM.
    m_isAdpcm = U16At(m_fileFormat) == 2;
    if (!m_isAdpcm) return kAudioOk;
    // Whole blocks per round, so that no block is split between two reads.
    const uint32_t blocks = m_layout.blockAlign < kRoundTarget ? kRoundTarget / m_layout.blockAlign : 1;
    // Example: a block alignment of 2048 gives 8 blocks, or 16384 bytes; an alignment larger than
    // 16384 gives a single block.
    m_roundBytes = blocks * m_layout.blockAlign;
    m_decodedCapacity = static_cast<uint32_t>(MsAdpcmDecodedBytes(m_layout, m_roundBytes));
    const bool allocated = AllocRetry(m_roundBytes, &m_compressed) && AllocRetry(m_decodedCapacity, &m_decoded);
    return allocated ? kAudioOk : kAudioOutOfMemory;
}

uint32_t CWaveReader::GetLength() { return m_isAdpcm ? m_decodedTotal : m_dataLength; }

int32_t CWaveReader::Seek(uint32_t position) {
    if (!m_open) return 1;
    m_decodedPos = m_decodedLength = 0;
    // Clearing the decoded buffer drops PCM from the old position. A position past the end lands
    // on the end.
    if (position > GetLength()) position = GetLength();
    if (!m_isAdpcm) {
        m_stream->Seek(m_dataOffset + static_cast<int32_t>(position), 0);
        return 1;
    }
    // To the block holding the position; the bytes before it are decoded and dropped.
    const uint32_t blockOut = m_layout.samplesPerBlock * m_layout.channels * 2;
    // PCM bytes per block: 2036 samples in stereo make 8144, so position 20000 lies in block 2
    // with 3712 bytes to skip.
    const uint32_t block = position / blockOut;
    m_stream->Seek(m_dataOffset + static_cast<int32_t>(block * m_layout.blockAlign), 0);
    const uint32_t skip = position - block * blockOut;
    // Skipping decodes the round that starts at that block and moves the cursor forward. If the
    // round is shorter than the skip, the cursor sits at its end.
    if (skip > 0 && FillDecoded() == kAudioOk) m_decodedPos = skip < m_decodedLength ? skip : m_decodedLength;
    return 1;
}

int32_t CWaveReader::Read(void* dest, uint32_t length, uint32_t* got) {
    *got = 0;
    if (!m_open) return kAudioReadFailed;
    if (m_isAdpcm) return ReadAdpcm(static_cast<uint8_t*>(dest), length, got);
    // Bytes left before the end of the data, counted from the current stream position; nothing
    // past the chunk is read even when the file goes on.
    const int64_t left = static_cast<int64_t>(m_dataOffset) + m_dataLength - m_stream->Tell();
    const int32_t want = static_cast<int32_t>(left <= 0 ? 0 : (left < length ? left : length));
    int32_t read = 0;
    const uint32_t status = m_stream->ReadCounted(dest, want, &read);
    *got = static_cast<uint32_t>(read > 0 ? read : 0);
    // End of data counts as success, with a shorter count in got.
    return status == kIoOk || status == kIoEndOfData ? kAudioOk : kAudioReadFailed;
}

// Decodes the next round of whole blocks, never past the end of the data.
int32_t CWaveReader::FillDecoded() {
    m_decodedPos = m_decodedLength = 0;
    const int64_t left = static_cast<int64_t>(m_dataOffset) + m_dataLength - m_stream->Tell();
    if (left <= 0) return kAudioOk;
    // Reads at most one round, or fewer near the end of the data. At the end, the decoded length
    // stays 0, which ReadAdpcm takes as the end.
    const int32_t want = static_cast<int32_t>(left < m_roundBytes ? left : m_roundBytes);
    int32_t read = 0;
    const uint32_t status = m_stream->ReadCounted(m_compressed, want, &read);
    if (status != kIoOk && status != kIoEndOfData) return kAudioReadFailed;
    if (read > 0)
        m_decodedLength =
            DecodeMsAdpcm(m_layout, m_compressed, static_cast<uint32_t>(read), m_decoded, m_decodedCapacity);
    return kAudioOk;
}

int32_t CWaveReader::ReadAdpcm(uint8_t* dest, uint32_t length, uint32_t* got) {
    while (*got < length) {
        // Refills only after every decoded byte has been handed out. An empty refill stops the
        // loop, so got can end below length without an error.
        if (m_decodedPos >= m_decodedLength) {
            if (FillDecoded() != kAudioOk) return kAudioReadFailed;
            if (m_decodedLength == 0) break;
        }
        uint32_t n = m_decodedLength - m_decodedPos;
        if (n > length - *got) n = length - *got;
        std::memcpy(dest + *got, m_decoded + m_decodedPos, n);
        m_decodedPos += n;
        *got += n;
    }
    return kAudioOk;
}
