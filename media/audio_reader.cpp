#include "media/audio_reader.h"

#include "media/aiff_reader.h"
#include "media/mpeg_reader.h"
#include "media/wave_reader.h"

#include <new>

void CAudioReaderSlot::Reset(CAudioReader* reader) {
    if (m_reader) {
        m_reader->Close();
        delete m_reader;
    }
    m_reader = reader;
}

int32_t CAudioReaderSlot::Rewind() { return m_reader ? m_reader->Rewind() : 0; }

int32_t CAudioReaderSlot::Seek(uint32_t position) { return m_reader ? m_reader->Seek(position) : 0; }

int32_t CAudioReaderSlot::Read(void* dest, uint32_t length, uint32_t* got) {
    if (m_reader) return m_reader->Read(dest, length, got);
    *got = 0;
    return -1;
}

uint32_t CAudioReaderSlot::GetLength() { return m_reader ? m_reader->GetLength() : 0; }

const CAudioFormat* CAudioReaderSlot::GetFormat() { return m_reader ? m_reader->GetFormat() : nullptr; }

namespace {

// The readers in the order they are tried. A WAVE file of PCM or ADPCM goes to
// its own reader first: its samples can hold bytes that look like an MPEG
// header. Every other file meets the MPEG probe next, since MPEG frames can
// sit inside files (a RIFF wrapper included) that other probes would accept.
CAudioReader* RecogniseReader(CStream* stream) {
    uint16_t tag = 0;
    const bool wave = ProbeWave(stream, &tag);
    if (wave && (tag == 1 || tag == 2)) return new (std::nothrow) CWaveReader();
    if (ProbeMpeg(stream)) return new (std::nothrow) CMpegReader();
    if (wave) return nullptr;
    if (ProbeAiff(stream)) return new (std::nothrow) CAiffReader();
    return nullptr;
}

}  // namespace

int32_t OpenAudioReader(CAudioReaderSlot* holder, CStream* stream) {
    holder->Reset(nullptr);
    if (!stream) return kAudioNoReader;
    CAudioReader* reader = RecogniseReader(stream);
    if (!reader) return kAudioNoReader;
    holder->Reset(reader);
    return reader->Open(stream);
}
