#pragma once
// LChunkReader: reads the tagged chunks that LChunkStream writes
// (engine3d/chunk_stream.h describes the encodings) from bytes in memory:
// a block it is given, the whole of a CStream read at once, or a file's
// bytes mapped, so a value costs no call through the stream.
//
// Reads never report upward: a read past the end of the data leaves the
// value 0 and the position at the end (a header read there gives tag 0,
// which ends every tag loop). Every position is checked against the data:
// SkipChunk lands after the chunk, or at the end of the data when the chunk
// claims more, so a walk over chunks always moves forward and always ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CStream;

struct LChunkHeader {
    int32_t start = 0;    // offset of the tag
    uint32_t tag = 0;     // 0 when the header could not be read
    uint32_t length = 0;  // payload bytes
    // Offset just after the payload (64-bit: a length can reach past 4 GB).
    int64_t End() const { return int64_t(start) + 8 + length; }
};

class LChunkReader {
public:
    enum { kAnimNameSize = 16 };

    // Reads the whole of `stream` (not kept) from its start, and starts
    // there; what cannot be read or held leaves the data shorter.
    explicit LChunkReader(CStream* stream);
    // The whole file at `path`: mapped where the file layer can, else read
    // in one read (a file that cannot be opened or read gives no data).
    explicit LChunkReader(const char* path);
    // Reads `size` bytes at `data` (not owned; they must outlive the reader).
    LChunkReader(const uint8_t* data, int32_t size);
    LChunkReader(const LChunkReader&) = delete;
    LChunkReader& operator=(const LChunkReader&) = delete;
    ~LChunkReader();

    LChunkHeader ReadChunkHeader();
    // To the end of the chunk (clamped to the end of the data), whatever was
    // read of it.
    void SkipChunk(const LChunkHeader& chunk);
    // A header fits before `end` and holds `tag`; else the position is left
    // where it was and false answered.
    bool NextChunkIs(uint32_t tag, int64_t end, LChunkHeader* header);

    uint8_t ReadU8() {
        const uint8_t* at = Take(1);
        return at ? at[0] : 0;
    }
    uint16_t ReadU16() {
        const uint8_t* at = Take(2);
        return at ? U16At(at) : 0;
    }
    uint32_t ReadU32() {
        const uint8_t* at = Take(4);
        return at ? U32At(at) : 0;
    }
    float ReadF32() {
        const uint32_t bits = ReadU32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void ReadVec3(float* xyz);
    // The next `count` bytes where they lie (null, the position then at the
    // end, when fewer are left): a run of records read in one piece.
    const uint8_t* ReadSpan(int32_t count) { return count >= 0 ? Take(count) : nullptr; }
    // The f32 stored at `at` (a byte of a span).
    static float F32At(const uint8_t* at) {
        const uint32_t bits = U32At(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // `count` f32 values in one piece (all 0 when fewer are left).
    void ReadF32s(float* values, int32_t count);
    // The u16 length n, then min(n, size - 1) characters terminated (none
    // for a size below 1); the rest of the n is skipped.
    void ReadString(char* buffer, size_t size);
    // Skips a string without keeping it.
    void SkipString();

    int32_t Tell() const { return m_at; }
    // Back to a position read before (a header read one too far).
    void SeekTo(int32_t position) { Seek(position); }
    int32_t Size() const { return m_size; }
    // Bytes from the current position to `end` (0 when past it).
    int64_t Left(int64_t end) const {
        const int64_t stop = end < m_size ? end : m_size;
        return stop > m_at ? stop - m_at : 0;
    }
    // 0 when the last read had its bytes, else kIoEndOfData.
    uint32_t GetStatus() const { return m_status; }

    // Little-endian values in bytes already at hand.
    static uint16_t U16At(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
    static uint32_t U32At(const uint8_t* at) {
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    }

private:
    void Seek(int64_t position);
    // The next `count` bytes, or null (the position then at the end).
    const uint8_t* Take(int32_t count) {
        if (m_size - m_at >= count) {
            const uint8_t* at = m_data + m_at;
            m_at += count;
            m_status = 0;
            return at;
        }
        return TakePastEnd();
    }
    const uint8_t* TakePastEnd();

    // Room for `size` bytes of our own (not cleared: they are read over at
    // once); null when it cannot be had.
    uint8_t* Own(int32_t size);

    std::unique_ptr<uint8_t[]> m_owned;  // a stream's or a file's bytes
    const uint8_t* m_view = nullptr;     // a file's mapped bytes (m_size of them)
    const uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_at = 0;
    uint32_t m_status = 0;
};

// The characters after the last '\\' or '/' (the whole path without one),
// cut at a '.' standing four characters before the end (a three-letter
// extension); at most outSize - 1 of them, terminated. Answers the count
// of characters after the separator plus one, or the path's length when it
// has no separator.
int FileTitleFromPath(const char* path, char* out, size_t outSize);
