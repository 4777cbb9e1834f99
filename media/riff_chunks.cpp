/*
 * Reads the 12-byte RIFF WAVE header and walks the chunks after it, handing each chunk's id and
 * size to a visitor. WalkRiffChunks checks the header first, then seeks to each chunk header and
 * reads it, leaving the stream at the contents for the visitor. NextRiffChunk then works out where
 * the following chunk starts, with a guess for writers that left out the pad byte.
 */
#include "media/riff_chunks.h"

#include "media/audio_reader.h"

namespace {

const uint32_t kRiff = 0x46464952;  // "RIFF" read little-endian
const uint32_t kWave = 0x45564157;  // "WAVE"

// Chunk ids are four printable ASCII characters.
bool PlausibleId(const uint8_t* id) {
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E) return false;
    return true;
}

}  // namespace

int32_t ReadRiffWaveHeader(CStream* stream, uint32_t* riffSize) {
    uint32_t riff = 0, wave = 0;
    stream->Seek(0, 0);
    if (stream->ReadU32(&riff) != kIoOk || riff != kRiff) return kAudioBadStructure;
    if (stream->ReadU32(riffSize) != kIoOk || stream->ReadU32(&wave) != kIoOk) return kAudioBadStructure;
    return wave == kWave ? kAudioOk : kAudioCannotParse;
}

int64_t NextRiffChunk(CStream* stream, int64_t contents, uint32_t size) {
    const int64_t end = contents + size;
    // An even size has no pad byte, so the next chunk starts right after the contents.
    if ((size & 1) == 0) return end;
    // With fewer than 5 bytes left after the contents there is nothing to test, so the pad byte is
    // assumed.
    if (end + 5 > stream->GetSize()) return end + 1;
    uint8_t next[5];
    stream->Seek(static_cast<int32_t>(end), 0);
    if (stream->Read(next, 5) != kIoOk) return end + 1;
    // Example: size 3 with contents at 20 ends at 23. If bytes 23..26 are printable and bytes
    // 24..27 are not, the pad was left out and 23 is answered; otherwise the answer is 24.
    return PlausibleId(next) && !PlausibleId(next + 1) ? end : end + 1;
}

int32_t WalkRiffChunks(CStream* stream, const RiffChunkVisitor& visit) {
    uint32_t riffSize = 0;
    const int32_t header = ReadRiffWaveHeader(stream, &riffSize);
    if (header != kAudioOk) return header;
    const int64_t streamSize = stream->GetSize();
    // riffSize counts bytes from offset 8, so pos - 8 is a chunk header's place within that span.
    // With riffSize 36, chunks start below offset 44.
    for (int64_t pos = 12; pos - 8 < riffSize;) {
        uint32_t id = 0, size = 0;
        if (pos + 8 > streamSize) return kAudioBadStructure;
        stream->Seek(static_cast<int32_t>(pos), 0);
        if (stream->ReadU32(&id) != kIoOk || stream->ReadU32(&size) != kIoOk) return kAudioBadStructure;
        const int32_t status = visit(id, size);
        if (status != kRiffNextChunk) return status;
        pos = NextRiffChunk(stream, pos + 8, size);
    }
    // Reached only when the visitor kept answering kRiffNextChunk until the RIFF size ran out.
    return kAudioChunkMissing;
}
