/*
 * Walks the stream's top-level chunks from offset 0, reading only each 12-byte header, and accepts
 * at the first RIFF chunk of form RMID. Failing that, it seeks back to 0 and checks the first four
 * bytes.
 */
#include "media/midi_file_check.h"

#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"

#include <cstring>

namespace {

bool FindRmidChunk(CStream* stream) {
    const int64_t size = stream->GetSize();
    int64_t at = 0;
    while (at + 12 <= size) {
        uint8_t header[12];
        // A failed seek or a short read ends the walk with false; there is no retry.
        if (stream->Seek(static_cast<int32_t>(at), 0) != at || stream->Read(header, 12) != kIoOk) return false;
        if (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "RMID", 4) == 0) return true;
        const uint32_t length = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
        // Example: a chunk of length 5 at offset 0 moves the walk to 8 + 5 + 1 = 14. The length is
        // added in 64 bits, so the offset only grows and the loop ends.
        at += 8 + static_cast<int64_t>(length) + (length & 1);
    }
    return false;
}

}  // namespace

bool IsMidiSong(CStream* stream) {
    if (stream == nullptr) return false;
    if (FindRmidChunk(stream)) return true;
    uint8_t magic[4];
    return stream->Seek(0, 0) == 0 && stream->Read(magic, 4) == kIoOk && std::memcmp(magic, "MThd", 4) == 0;
}
