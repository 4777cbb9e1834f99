#pragma once
// LChunkStream: the writer of tagged chunks of the binary scene format. It
// lives with the engine because the engine's objects save themselves through
// it; the scene-file readers above use it too.
//
// A chunk is a u32 tag, a u32 payload length and the payload; all values are
// little-endian. A tag is four characters in file order: "WORL" is the u32
// 0x4C524F57 (ChunkTag("WORL")). The length counts the payload only, not the
// 8-byte header, and a payload may hold sub-chunks. Field encodings: u8, u16,
// u32; f32 as the u32 of its bits; string = u16 length n and n characters, no
// terminator; vec3 = three f32; point = eight f32.
//
// BeginChunk writes the header with a placeholder length; EndChunk patches it
// in place. A file of its own is written through blocks of kBlockSize bytes
// gathered in memory: the values are copied there without a call through the
// stream, and a full block is handed to a writer thread (CWriteBehindFile)
// while the next one is filled, so the system's copy of the bytes overlaps
// their encoding. A length whose chunk began in a block still in memory is
// patched there; one that began before is handed to the writer, which
// changes it in the file after the block that holds it (seeks and a write).
// Where the writer writes in this thread (one processor, no thread), those
// seeks would be this thread's: a full block is then held back until the
// next one is full, so nearly every chunk but the outermost is patched in
// memory. A file the writer was given nothing of is written at Close
// without a thread. A given stream is written
// value by value and patched by seeking back, so that stream must be
// seekable and holds every byte as soon as it is written. The first failed
// write is kept as the status, so a save can tell a full disk from success.
#include "runtime/io/os_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class COutStream;
class CBufferedFileStream;
class CWriteBehindFile;

constexpr uint32_t ChunkTag(const char (&tag)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}

class LChunkStream {
public:
    enum { kMaxStringLength = 65535 };

    // Writes through `out` (not owned); a null stream writes nothing.
    explicit LChunkStream(COutStream* out);
    // At most kBlocks blocks are filled, held back or waiting for the writer
    // at once: small blocks keep the write left at the end of a save short.
    enum : int32_t { kFileBufferSize = 4096, kBlockSize = 1 << 18, kBlocks = 4 };
    // Creates the file (read and write, no sharing) with a write buffer of
    // that size; when it cannot be created the status is kIoCannotOpen and
    // nothing is written.
    LChunkStream(const char* path, int32_t bufferSize);
    // Writes a file already open for writing, from its start, and closes it
    // when done; kNoFileHandle gives the status kIoCannotOpen.
    LChunkStream(FileHandle file, int32_t bufferSize);
    ~LChunkStream();
    LChunkStream(const LChunkStream&) = delete;
    LChunkStream& operator=(const LChunkStream&) = delete;

    // 0, or the status of the open or of the first write that failed; the
    // writer thread's failures are known once Close answers.
    uint32_t GetStatus() const { return m_status; }
    // Flushes and closes a file this stream created; answers the status,
    // the flush's failure included. Later writes do nothing.
    uint32_t Close();

    // Writes tag and size word; answers the position before the tag.
    int32_t BeginChunk(uint32_t tag, uint32_t size = 0);
    // Patches the length of the chunk begun at `start` to the bytes written
    // since its header; answers the current position.
    int32_t EndChunk(int32_t start);

    void WriteU8(uint32_t value) {
        const uint8_t byte = static_cast<uint8_t>(value);
        Put(&byte, 1);
    }
    void WriteU16(uint32_t value) {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        Put(bytes, 2);
    }
    void WriteU32(uint32_t value) {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        Put(bytes, 4);
    }
    void WriteF32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        WriteU32(bits);
    }
    // Length and characters of a zero-terminated string (null writes the empty
    // string). At most 65535 characters are written, so the 16-bit length
    // always matches the bytes that follow.
    void WriteString(const char* text);
    void WriteVec3(float x, float y, float z);
    void WritePoint(const float values[8]) {
        uint8_t bytes[kPointBytes];
        EncodePoint(bytes, values);
        Put(bytes, kPointBytes);
    }
    // A point's encoding at `to`.
    enum : int32_t { kPointBytes = 32 };
    static void EncodePoint(uint8_t* to, const float values[8]) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(to, values, kPointBytes);  // the floats' bytes are already the file's
#else
        EncodePointBytes(to, values);
#endif
    }
    // Bytes already in the file's encoding (a record built whole), in one
    // write.
    void WriteBytes(const void* bytes, int32_t count) {
        if (count > 0) Put(bytes, count);
    }
    // Room for the next `count` bytes: the caller builds a run of records
    // there and hands it over with Commit (at most `count` bytes) before any
    // other write, so the run costs no call per value. In a file's block
    // when it fits one, else in a scratch buffer that Commit writes. Null
    // (the status set) only when the scratch buffer cannot be had.
    uint8_t* Reserve(int32_t count);
    void Commit(int32_t count);
    // Commit of a run that build(to, count, context) makes: a file's writer
    // thread builds it, so that its reads of memory overlap the caller's
    // next ones, before the block that holds it goes to the file, unless
    // the writer lags; anything else builds it at once. The build reads
    // only what stays unchanged until Close.
    using Builder = void (*)(uint8_t* to, int32_t count, const void* context);
    void CommitBuilt(int32_t count, Builder build, const void* context);
    // The position the next byte goes to (0 without a stream).
    int32_t Tell();
    // Changes the u16 written before at `position`: a count known only
    // after the records it counts.
    void PatchU16(int32_t position, uint32_t value);

private:
    void Note(uint32_t status) {
        if (m_status == 0) m_status = status;
    }
    // Into the block while it has room, else through PutOutside.
    void Put(const void* bytes, int32_t count) {
        if (count <= m_room) {
            std::memcpy(m_block + m_used, bytes, static_cast<size_t>(count));
            m_used += count;
            m_room -= count;
        } else {
            PutOutside(bytes, count);
        }
    }
    void PutOutside(const void* bytes, int32_t count);
    static void EncodePointBytes(uint8_t* to, const float values[8]);
    // Hands the filled block to the writer, or holds it back (handing the
    // one held before), and takes the next one.
    void WriteBlock();
    void HandOver(const uint8_t* block, int32_t count);
    uint8_t* NextBlock();
    // Changes bytes written before, where they are now.
    void Patch(int32_t position, const uint8_t* bytes, int32_t count);

    COutStream* m_out;
    CBufferedFileStream* m_file = nullptr;
    CWriteBehindFile* m_writer = nullptr;
    uint32_t m_status = 0;
    // A file's block: its bytes start at m_blockStart in the file; a given
    // stream has none (m_room stays 0, so every value goes to the stream).
    uint8_t* m_block = nullptr;
    int32_t m_used = 0;
    int32_t m_room = 0;
    int32_t m_blockStart = 0;
    // The full block before m_block held back from a writer that writes
    // at once (null when there is none): its bytes are m_blockStart -
    // m_heldUsed on.
    uint8_t* m_held = nullptr;
    int32_t m_heldUsed = 0;
    // The file's blocks, used in turn; m_blocksFull once no more are made.
    // m_sequence counts the blocks filled before m_block.
    uint8_t* m_blocks[kBlocks] = {};
    int32_t m_blockCount = 0;
    bool m_blocksFull = false;
    int64_t m_sequence = 0;
    // Whether the writer was given any job (else Close writes directly).
    bool m_writerUsed = false;
    // What Reserve handed out from scratch rather than from the block.
    std::vector<uint8_t> m_scratch;
    bool m_reservedScratch = false;
};

// Copies the characters after the last '\\' or '/' of path into out (at most
// outSize - 1 of them, terminated) and answers their count plus one; a path
// without separator gives the empty string and 0.
int SplitPathAtLastSeparator(const char* path, char* out, size_t outSize);
