#pragma once
// What the WAVE and AIFF readers share: the data's place in the stream, the
// output format, and an Open that parses the file and folds every failure of
// the parse into 7 (the parse's own status stays readable for diagnostics).
#include "media/audio_reader.h"

class CFileAudioReader : public CAudioReader {
public:
    int32_t Rewind() override { return Seek(0); }
    const CAudioFormat* GetFormat() override { return m_open ? &m_format : nullptr; }
    // 0; 7 when the parse failed; what Prepare answered when that failed.
    int32_t Open(CStream* stream) override;

    // The status of the last Open's parse: 0, 1, 2, 4, 5, 9, or 7 for a
    // format the reader cannot deliver.
    int32_t ParseStatus() const { return m_parseStatus; }

protected:
    CFileAudioReader();
    // Reads m_stream's structure: sets m_dataOffset, m_dataLength (limited to
    // what the stream holds) and m_format.
    virtual int32_t Parse() = 0;
    // Called after a successful parse, for buffers; 0 or 1.
    virtual int32_t Prepare() { return kAudioOk; }
    // Forgets the file; Close of each reader calls it after freeing its own.
    void Forget();

    int32_t m_dataOffset;
    uint32_t m_dataLength;
    CAudioFormat m_format;
    uint32_t m_open;
    CStream* m_stream;
    int32_t m_parseStatus;
};
