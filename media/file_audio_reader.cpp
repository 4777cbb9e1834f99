/*
 * Shared opening for the file audio readers: any earlier file is closed, the stream is parsed and
 * prepared, and any failure closes it again so the reader stays unopened.
 */
#include "media/file_audio_reader.h"

CFileAudioReader::CFileAudioReader()
    : m_dataOffset(0), m_dataLength(0), m_format(), m_open(0), m_stream(nullptr), m_parseStatus(0) {}

void CFileAudioReader::Forget() {
    m_dataOffset = 0;
    m_dataLength = 0;
    m_format = CAudioFormat();
    m_open = 0;
    m_stream = nullptr;
}

int32_t CFileAudioReader::Open(CStream* stream) {
    Close();
    m_stream = stream;
    // A null stream counts as a failed parse.
    m_parseStatus = stream ? Parse() : kAudioCannotParse;
    int32_t status = m_parseStatus == kAudioOk ? Prepare() : kAudioCannotParse;
    if (status != kAudioOk) {
        Close();
        return status;
    }
    m_open = 1;
    Seek(0);
    return kAudioOk;
}
