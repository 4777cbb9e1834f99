#pragma once
// The reader of RIFF WAVE files holding PCM (format tag 1) or Microsoft ADPCM
// (tag 2, decoded to 16-bit PCM: media/ms_adpcm.h). Chunk layout: see
// media/riff_chunks.h. The "fmt " chunk: u16 tag, u16 channels, u32 rate,
// u32 bytes per second, u16 block alignment, u16 bits, then for tags other
// than 1 a u16 extra size and that many extra bytes. "fmt " and "data" may
// come in either order; other chunks are skipped.
#include "media/file_audio_reader.h"
#include "media/ms_adpcm.h"

// Answers whether the stream is a WAVE file with a "fmt " chunk, and its tag.
bool ProbeWave(CStream* stream, uint16_t* formatTag);

// Open answers 0, 1 when the ADPCM buffers cannot be had, or 7.
class CWaveReader : public CFileAudioReader {
public:
    CWaveReader();
    ~CWaveReader() override;

    int32_t Seek(uint32_t position) override;
    int32_t Read(void* dest, uint32_t length, uint32_t* got) override;
    uint32_t GetLength() override;
    void Close() override;

private:
    int32_t Parse() override;
    int32_t Prepare() override;
    int32_t ReadChunks();
    int32_t ReadFormatChunk(uint32_t size);
    bool UsableFormat();
    int32_t ReadAdpcm(uint8_t* dest, uint32_t length, uint32_t* got);
    int32_t FillDecoded();

    uint32_t m_isAdpcm;
    uint8_t* m_fileFormat;        // the file's format block: 18 bytes and the extra bytes
    uint32_t m_fileFormatBytes;
    uint32_t m_decodedPos;
    uint32_t m_decodedLength;
    uint8_t* m_compressed;        // whole blocks of one decoding round
    uint8_t* m_decoded;
    CMsAdpcmLayout m_layout;
    uint32_t m_roundBytes;        // compressed bytes per round: whole blocks, about 16 KB
    uint32_t m_decodedCapacity;
    uint32_t m_decodedTotal;      // the exact PCM length of ADPCM data
};
