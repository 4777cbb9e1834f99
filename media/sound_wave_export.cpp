// A sample saved as a PCM WAVE file (the clipboard's form of a sound):
// "RIFF", size, "WAVE", a 16-byte "fmt " chunk, "data", size, the data.
#include "media/sound_sample.h"

#include "media/sound_manager.h"
#include "media/sound_shared.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kWaveHeaderBytes = 44;
constexpr uint32_t kCopyPiece = 65536;

void Put(COutStream* stream, const void* bytes, uint32_t count) {
    if (stream->Write(bytes, static_cast<int32_t>(count)) != 0) throw int32_t(-1);
}

void Put32(COutStream* stream, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(stream, b, 4);
}

void Put16(COutStream* stream, uint32_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(stream, b, 2);
}

}  // namespace

uint32_t CSoundSample::GetWaveFileSize() { return DataLength() + kWaveHeaderBytes; }

int32_t CSoundSample::SaveAsWave(COutStream* stream) {
    CSoundLock lock(SoundShared().lock);
    const CAudioFormat* f = m_reader.GetFormat();
    if (!f) throw int32_t(-1);
    const uint32_t length = DataLength();
    Put(stream, "RIFF", 4);
    Put32(stream, length + kWaveHeaderBytes - 8);
    Put(stream, "WAVEfmt ", 8);
    Put32(stream, 16);
    Put16(stream, 1);
    Put16(stream, f->channels);
    Put32(stream, f->samplesPerSec);
    Put32(stream, f->avgBytesPerSec);
    Put16(stream, f->blockAlign);
    Put16(stream, f->bitsPerSample);
    Put(stream, "data", 4);
    Put32(stream, length);

    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kCopyPiece]);
    if (!piece) throw int32_t(-1);
    // The reader moves under the streaming timer's feet otherwise.
    LockService();
    struct Unlock {
        ~Unlock() { UnlockService(); }
    } unlock;
    m_reader.Rewind();
    // Exactly the length the header states: silence where the data ends early.
    for (uint32_t done = 0; done < length;) {
        const uint32_t want = std::min(kCopyPiece, length - done);
        uint32_t got = 0;
        if (m_reader.Read(piece.get(), want, &got) != kAudioOk) throw int32_t(-1);
        if (got < want) FillSilence(piece.get() + got, want - got);
        Put(stream, piece.get(), want);
        done += want;
    }
    return 1;
}
