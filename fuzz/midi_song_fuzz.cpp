// The song check of the Music class over any bytes: it walks the top-level
// chunks without allocating and must agree with a plain reading of the first
// bytes on the simple cases.
#include "media/midi_file_check.h"
#include "runtime/io/memory_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemoryStream stream;
    if (stream.Attach(data, int32_t(size)) != kIoOk) return 0;
    const bool song = IsMidiSong(&stream);
    // A file that starts as a standard MIDI file is always a song; one that
    // starts with its own RMID form is too.
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0 && !song) std::abort();
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0 && !song)
        std::abort();
    return 0;
}
