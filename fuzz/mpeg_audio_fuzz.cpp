// MPEG audio of any content through the probe, the reader and the decoder:
// Open, reads of odd sizes, random seeks and output options must end with a
// status, never a crash, a hang or a huge allocation; the reader never
// delivers more than its length, a seek lands where it was asked, and a
// rewind gives the first read again.
#include "media/audio_reader.h"
#include "media/mpeg_reader.h"
#include "runtime/io/memory_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t kReadSizes[] = {1, 3, 7, 640, 4093, 4608, 20000};

void ExerciseReader(CStream* stream, uint32_t seed) {
    CMpegReader reader;
    if (reader.Open(stream) != kAudioOk) {
        if (reader.GetFormat()) std::abort();
        return;
    }
    const CAudioFormat* f = reader.GetFormat();
    if (!f || f->formatTag != 1 || f->bitsPerSample != 16 || f->channels < 1 || f->channels > 2) std::abort();
    const uint32_t length = reader.GetLength();
    std::vector<uint8_t> buffer(20000), first(640);
    uint32_t got = 0;
    reader.Read(first.data(), 640, &got);
    const uint32_t firstGot = got;
    uint64_t total = got;
    for (uint32_t i = seed; total < length && i < seed + 64; ++i) {
        const uint32_t want = kReadSizes[i % 7];
        if (reader.Read(buffer.data(), want, &got) != kAudioOk || got > want) std::abort();
        total += got;
        if (got < want) break;
    }
    if (total > length) std::abort();
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t p = length ? (seed * 2654435761u + i * 40503u) % (length + 1) : 0;
        reader.Decoder()->Control(4100, i & 1);
        reader.Seek(p);
        if (reader.Decoder()->Control(0) != p) std::abort();
        reader.Read(buffer.data(), kReadSizes[(seed + i) % 7], &got);
        if (got > length - p) std::abort();
    }
    reader.Rewind();
    reader.Read(buffer.data(), 640, &got);
    if (got != firstGot || std::memcmp(buffer.data(), first.data(), got) != 0) std::abort();
    reader.Close();
}

// The decoder alone with down-sampling, channel settings and float output.
void ExerciseDecoder(CStream* stream, uint32_t seed) {
    CMpegFileInput input;
    if (!input.Attach(stream)) return;
    CMpegAudioDecoder decoder;
    int32_t rate = 0, stereo = 0;
    const int channels[] = {0, 1, 2, -2};
    if (decoder.Init(&input, &rate, &stereo, seed & 1, (seed >> 1) % 3, channels[(seed >> 3) & 3]) != 0) return;
    const float eq[576] = {0.5f, 2.0f};
    decoder.Control(4098 + (seed >> 5 & 1), 0, eq);
    std::vector<uint8_t> buffer(9000);
    for (int i = 0; i < 8 && decoder.Read(buffer.data(), 9000) == 9000; ++i) {
    }
    decoder.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CMemoryStream stream;
    stream.Attach(data, static_cast<int32_t>(size));
    const uint32_t seed = size ? data[size - 1] : 0;
    ProbeMpeg(&stream);
    ExerciseReader(&stream, seed);
    ExerciseDecoder(&stream, seed);
    return 0;
}
