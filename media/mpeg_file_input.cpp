/*
 * Adapts a CStream to CMpegStream's raw calls. Reads go straight through, a peek reads and then
 * seeks back by the count read, and seeks are absolute and limited to offsets a 32-bit seek can
 * reach.
 */
#include "media/mpeg_file_input.h"

bool CMpegFileInput::Attach(CStream* stream) {
    Close();
    if (!stream) return false;
    const int32_t size = stream->GetSize();
    if (size < 0) return false;
    m_stream = stream;
    m_stream->Seek(0, 0);
    Init(kReadable | kRandomAccess, 0, size);
    return true;
}

void CMpegFileInput::Close() {
    m_stream = nullptr;
    CMpegStream::Close();
}

int32_t CMpegFileInput::RawRead(void* dest, int32_t n) {
    if (!m_stream || n < 1) return 0;
    int32_t got = 0;
    m_stream->ReadCounted(dest, n, &got);
    return got < 0 ? 0 : got;
}

int32_t CMpegFileInput::RawPeek(void* dest, int32_t n) {
    const int32_t got = RawRead(dest, n);
    // Origin 1 is relative to the current position, so this restores the position the read moved.
    if (got > 0) m_stream->Seek(-got, 1);
    return got;
}

int32_t CMpegFileInput::RawSeek(int64_t offset) {
    if (!m_stream || offset < 0 || offset > INT32_MAX) return -1;
    return m_stream->Seek(static_cast<int32_t>(offset), 0) == offset ? 0 : -1;
}
