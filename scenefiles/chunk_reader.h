#pragma once
// LChunkReader: reads the tagged chunks that LChunkStream writes
// (engine3d/chunk_stream.h describes the encodings) from any CStream.
//
// Reads never report upward: a read past the end of the data leaves the
// value 0 (a header read there gives tag 0, which ends every tag loop).
// Every position is checked against the data: SkipChunk lands after the
// chunk, or at the end of the data when the chunk claims more, so a walk
// over chunks always moves forward and always ends.
#include <cstddef>
#include <cstdint>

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

    // Reads `stream` (not owned).
    explicit LChunkReader(CStream* stream);

    LChunkHeader ReadChunkHeader();
    // To the end of the chunk (clamped to the end of the data), whatever was
    // read of it.
    void SkipChunk(const LChunkHeader& chunk);
    // A header fits before `end` and holds `tag`; else the position is left
    // where it was and false answered.
    bool NextChunkIs(uint32_t tag, int64_t end, LChunkHeader* header);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadF32();
    void ReadVec3(float* xyz);
    // The u16 length n, then min(n, size - 1) characters terminated (none
    // for a size below 1); the rest of the n is skipped.
    void ReadString(char* buffer, size_t size);
    // Skips a string without keeping it.
    void SkipString();

    int32_t Tell() const;
    // Back to a position read before (a header read one too far).
    void SeekTo(int32_t position) { Seek(position); }
    int32_t Size() const { return m_size; }
    // Bytes from the current position to `end` (0 when past it).
    int64_t Left(int64_t end) const;
    // The status of the last stream operation (0 success).
    uint32_t GetStatus() const { return m_status; }

private:
    void Seek(int64_t position);

    CStream* m_stream;
    int32_t m_size;
    uint32_t m_status = 0;
};

// The characters after the last '\\' or '/' (the whole path without one),
// cut at a '.' standing four characters before the end (a three-letter
// extension); at most outSize - 1 of them, terminated. Answers the count
// of characters after the separator plus one, or the path's length when it
// has no separator.
int FileTitleFromPath(const char* path, char* out, size_t outSize);
