// Sound files of any content through the reader factory and each reader:
// Open, reads of odd sizes, seeks and rewinds must end with a status, never a
// crash, a hang or a huge allocation, and never deliver more PCM bytes than
// the reader's length.
#include "media/aiff_reader.h"
#include "media/audio_reader.h"
#include "media/wave_reader.h"
#include "runtime/io/memory_stream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const uint32_t kReadSizes[] = {1, 3, 7, 640, 4093, 65536};

// Reads to the end in sizes that change every read; answers the bytes delivered.
uint64_t Drain(CAudioReader* reader, std::vector<uint8_t>* buffer, uint32_t sizeSeed) {
    uint64_t total = 0;
    for (uint32_t i = sizeSeed;; ++i) {
        const uint32_t want = kReadSizes[i % 6];
        uint32_t got = 0;
        const int32_t status = reader->Read(buffer->data(), want, &got);
        if (got > want) std::abort();
        total += got;
        if (status != kAudioOk || got < want) return total;
    }
}

void Exercise(CAudioReader* reader, CStream* stream, uint32_t seed) {
    if (reader->Open(stream) != kAudioOk) {
        if (reader->GetFormat() != nullptr) std::abort();
        return;
    }
    const CAudioFormat* f = reader->GetFormat();
    if (!f || f->formatTag != 1 || f->channels == 0 || f->samplesPerSec == 0 || f->blockAlign == 0) std::abort();
    const uint32_t length = reader->GetLength();
    std::vector<uint8_t> buffer(65536);
    const uint64_t all = Drain(reader, &buffer, seed);
    if (all > length) std::abort();
    // Readers that copy their data deliver exactly their length.
    if (dynamic_cast<CAiffReader*>(reader) && all != length) std::abort();
    const uint32_t position = length ? seed % (length + 1) : 0;
    reader->Seek(position);
    if (Drain(reader, &buffer, seed + 1) > length - position) std::abort();
    reader->Seek(0xFFFFFFFFu);
    uint32_t got = 0;
    reader->Read(buffer.data(), 16, &got);
    if (got != 0) std::abort();
    reader->Rewind();
    if (Drain(reader, &buffer, seed + 2) != all) std::abort();
    reader->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CMemoryStream stream;
    stream.Attach(data, static_cast<int32_t>(size));
    const uint32_t seed = size ? data[size - 1] : 0;
    CAudioReaderSlot slot;
    if (OpenAudioReader(&slot, &stream) == kAudioOk) Exercise(slot.Get(), &stream, seed);
    // Each reader straight on the bytes, past the probes.
    CWaveReader wave;
    Exercise(&wave, &stream, seed);
    CAiffReader aiff;
    Exercise(&aiff, &stream, seed);
    return 0;
}
