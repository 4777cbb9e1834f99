#pragma once
// CMpegReader: MPEG audio (Layers I and II) as 16-bit PCM for the reader
// factory, over a CMpegFileInput and a CMpegAudioDecoder.
#include "media/audio_reader.h"
#include "media/mpeg_audio_decoder.h"
#include "media/mpeg_file_input.h"

// True when stream starts (after an ID3v2 tag and bytes below 0xFF) with a
// header whose first block decodes.
bool ProbeMpeg(CStream* stream);

class CMpegReader : public CAudioReader {
public:
    CMpegReader();
    ~CMpegReader() override { Close(); }
    int32_t Rewind() override { return Seek(0); }
    int32_t Seek(uint32_t position) override;
    int32_t Read(void* dest, uint32_t length, uint32_t* got) override;
    uint32_t GetLength() override;
    const CAudioFormat* GetFormat() override { return m_open ? &m_format : nullptr; }
    // 0, or 7 when the stream holds no usable MPEG audio.
    int32_t Open(CStream* stream) override;
    void Close() override;

    CMpegAudioDecoder* Decoder() { return &m_decoder; }

private:
    CMpegFileInput m_input;
    CMpegAudioDecoder m_decoder;
    CAudioFormat m_format;
    bool m_open;
    CStream* m_stream;
};
