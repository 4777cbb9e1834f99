#pragma once
// CMpegFileInput: a random-access CMpegStream over a CStream (not owned).
#include "media/mpeg_stream.h"
#include "runtime/io/stream.h"

class CMpegFileInput : public CMpegStream {
public:
    CMpegFileInput() : m_stream(nullptr) {}
    // Keeps stream, seeks it to 0 and opens the range 0 .. its size; false
    // when there is no stream or its size is negative.
    bool Attach(CStream* stream);
    void Close() override;
    int32_t RawRead(void* dest, int32_t n) override;
    int32_t RawPeek(void* dest, int32_t n) override;
    int32_t RawWrite(const void*, int32_t) override { return -1; }
    int32_t RawSeek(int64_t offset) override;

private:
    CStream* m_stream;
};
