#pragma once
// CMpegStream: the small chainable byte stream under the MPEG audio decoder.
// A stream has a readable range [start, length), an optional read buffer
// (sizes up to 8 bytes live inside the object), a write buffer, a padding
// byte for short peeks and numbered control requests. A stream whose `next`
// is set forwards every request to the last stream of its chain; `tap`
// receives a copy of every byte read.
//
// Control codes (a: integer argument, b: pointer argument):
//   0 start             1 random access: start; sequential: bytes written
//   2 1 when nothing more can be read        3 1 when nothing more can be written
//   4 length            9/10 short-read flag (10 clears)   11/12 incomplete-write flag (12 clears)
//   13, 14 length - start          15 set read buffer size a
//   16 read buffer size  17 bytes buffered unread  20 read position in the buffer
//   18/19 set/get the write buffer size (sequential) or read buffer size (random access)
//   21/22 set (answers old) / get padding byte (-1 none)   23..28 set/get option flags 0..2
//   29/30/31 empty the read buffer (30, 31 set the incomplete-write flag; 31 also on sequential)
//   32/33/34 write buffer: write out keeping the rest / dropping it / drop without writing
//   42 finish reading   43 finish writing   44 write out   49 1 when start = length
//   50 0                51 set tap (b: CMpegStream*)
// Random-access streams write through (nothing is ever pending in the read
// buffer), so codes 29..31 only drop what is buffered.
#include <cstdint>
#include <vector>

class CMpegStream {
public:
    enum : uint32_t { kOpen = 1, kReadable = 2, kWritable = 4, kRandomAccess = 8, kWriteEnd = 16 };

    CMpegStream();
    virtual ~CMpegStream();
    CMpegStream(const CMpegStream&) = delete;
    CMpegStream& operator=(const CMpegStream&) = delete;

    // Slot order of the operations.
    virtual void Close();
    virtual int32_t RawRead(void* dest, int32_t n);
    virtual int32_t RawPeek(void* dest, int32_t n);
    virtual int32_t RawWrite(const void* src, int32_t n);
    virtual int32_t RawSeek(int64_t offset);
    virtual int64_t Control(int32_t code, int64_t a = 0, const void* b = nullptr);

    // Bytes read into dest (null: skipped); 0 when not readable or n < 1.
    int32_t Read(void* dest, int32_t n);
    // Bytes accepted.
    int32_t Write(const void* src, int32_t n);
    // Bytes copied without consuming; a short peek sets the short-read flag
    // and pads the rest of dest with the padding byte when one is set.
    int32_t Peek(void* dest, int32_t n);
    int32_t Skip(int32_t n);
    // Moves start to offset (limited to 0 .. length); answers the new start.
    int64_t SetPosition(int64_t offset);
    void Init(uint32_t flags, int64_t start, int64_t length);
    void SetNext(CMpegStream* next, bool owned);
    uint32_t Flags() const { return m_flags; }
    bool IsRandomAccess() const { return (m_flags & kRandomAccess) != 0; }

private:
    CMpegStream* Last();
    int32_t ReadBuffered(uint8_t* dest, int32_t n);
    void DropReadBuffer();
    void SetReadBufferSize(int32_t size);
    void SetWriteBufferSize(int32_t size);
    int32_t WriteRaw(const uint8_t* src, int32_t n);
    // Writes the write buffer out; keep: what could not be written stays.
    void FlushWrite(bool keep);

    uint8_t m_readInline[8];
    std::vector<uint8_t> m_readHeap;
    uint8_t* m_read;
    int32_t m_readSize, m_readFill, m_readPos;
    uint8_t m_writeInline[8];
    std::vector<uint8_t> m_writeHeap;
    uint8_t* m_write;
    int32_t m_writeSize, m_writeFill;
    int32_t m_padding;
    bool m_shortRead, m_incompleteWrite;
    int64_t m_start, m_length, m_written;
    CMpegStream* m_next;
    bool m_ownsNext;
    CMpegStream* m_tap;
    uint32_t m_flags;
    bool m_options[3];
};
