/*
 * Gives LChunkReader its bytes in one of three ways: a stream read whole into owned memory, a file
 * mapped or read whole, or a caller's block. Every read then goes through Take, which either
 * advances within m_size or moves to the end and sets kIoEndOfData, so a failed read makes each
 * later read fail too. A source that fails to open or read leaves m_data null and m_size 0, an
 * empty reader. The file also walks chunk headers, reads strings and takes the title out of a
 * path.
 */
#include "scenefiles/chunk_reader.h"

#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "runtime/io/stream.h"

#include <cstring>
#include <new>

uint8_t* LChunkReader::Own(int32_t size) {
    // With nothrow, a failed allocation gives null, which the constructors take as no data.
    m_owned.reset(new (std::nothrow) uint8_t[size_t(size)]);
    return m_owned.get();
}

LChunkReader::LChunkReader(CStream* stream) {
    const int32_t size = stream ? stream->GetSize() : 0;
    // A stream with no size, one that cannot return to its start, or one whose bytes cannot be
    // held gives an empty reader.
    if (size <= 0 || stream->Seek(0, 0) != 0 || !Own(size)) return;
    int32_t got = 0;
    stream->ReadCounted(m_owned.get(), size, &got);
    m_data = m_owned.get();
    // Only the bytes actually read count, so a short read shortens the data.
    m_size = got > 0 ? got : 0;
}

// The file's bytes where they lie, mapped: a scene of megabytes is not
// copied into memory of our own before it is read. Where it cannot be
// mapped, one read of the whole file, not the stream's pieces of its buffer
// size with a seek before each.
LChunkReader::LChunkReader(const char* path) {
    const FileHandle file = path ? OpenFileHandle(path, 0) : kNoFileHandle;
    if (file == kNoFileHandle) return;
    const int32_t size = GetFileHandleSize(file);
    // The handle is closed below while m_view stays in use until the destructor unmaps it.
    if (size > 0 && (m_view = MapFileView(file, size)) != nullptr) {
        m_data = m_view;
        m_size = size;
    } else if (size > 0 && Own(size)) {
        const int32_t got = ReadFileCount(file, m_owned.get(), size);
        m_data = m_owned.get();
        m_size = got > 0 ? got : 0;
    }
    CloseFileHandle(file);
}

// UnmapFileView skips a null view, so a reader that owns or borrows its bytes passes through
// untouched.
LChunkReader::~LChunkReader() { UnmapFileView(m_view, m_size); }

// A null block or a size of 0 or less gives an empty reader.
LChunkReader::LChunkReader(const uint8_t* data, int32_t size) : m_data(data), m_size(data && size > 0 ? size : 0) {}

const uint8_t* LChunkReader::TakePastEnd() {
    m_at = m_size;
    m_status = kIoEndOfData;
    return nullptr;
}

// Clamps to [0, m_size]: a chunk at 100 claiming length 0xFFFFFFFF ends far past the data and
// lands at m_size.
void LChunkReader::Seek(int64_t position) {
    if (position > m_size) position = m_size;
    if (position < 0) position = 0;
    m_at = int32_t(position);
}

LChunkHeader LChunkReader::ReadChunkHeader() {
    LChunkHeader header;
    header.start = Tell();
    // With fewer than 8 bytes left, tag stays 0 and the position goes to the end.
    if (Left(m_size) < 8) {
        TakePastEnd();
        return header;
    }
    header.tag = ReadU32();
    header.length = ReadU32();
    return header;
}

void LChunkReader::SkipChunk(const LChunkHeader& chunk) { Seek(chunk.End()); }

bool LChunkReader::NextChunkIs(uint32_t tag, int64_t end, LChunkHeader* header) {
    const int32_t at = Tell();
    // Left also caps end at m_size, so a header that would cross either limit is not read.
    if (Left(end) < 8) return false;
    *header = ReadChunkHeader();
    if (header->tag == tag) return true;
    // Puts the position back so the caller can read this chunk another way.
    Seek(at);
    return false;
}

void LChunkReader::ReadVec3(float* xyz) { ReadF32s(xyz, 3); }

void LChunkReader::ReadF32s(float* values, int32_t count) {
    // One Take covers the whole run: if it does not fit, every value is 0, not only the missing
    // tail.
    const uint8_t* at = count > 0 ? Take(4 * count) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t bits = at ? U32At(at + 4 * i) : 0;
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

void LChunkReader::ReadString(char* buffer, size_t size) {
    const uint16_t n = ReadU16();
    size_t kept = 0;
    if (size >= 1) {
        // Keeps at most size - 1 characters and no more than are left: n 20 with size 16 keeps 15
        // and skips 5.
        kept = n < size - 1 ? n : size - 1;
        if (int64_t(kept) > Left(m_size)) kept = size_t(Left(m_size));
        if (kept > 0) std::memcpy(buffer, Take(int32_t(kept)), kept);
        buffer[kept] = 0;
    }
    // Skips the rest of the n; Seek clamps a string that claims more than is left.
    if (n > kept) Seek(int64_t(Tell()) + (n - kept));
}

// A size of 0 writes nothing into the null buffer and skips all n characters.
void LChunkReader::SkipString() { ReadString(nullptr, 0); }

int FileTitleFromPath(const char* path, char* out, size_t outSize) {
    if (path == nullptr) path = "";
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') part = p + 1;
    const size_t whole = std::strlen(part);
    size_t length = whole;
    // Drops only a three-letter extension: a.bmp gives a, while a.jpeg keeps its whole name.
    if (length >= 4 && part[length - 4] == '.') length -= 4;
    if (out && outSize > 0) {
        const size_t copied = length < outSize - 1 ? length : outSize - 1;
        std::memcpy(out, part, copied);
        out[copied] = 0;
    }
    // x/ab.png answers 7, six characters plus one, while ab.png with no separator answers 6.
    return part == path ? int(whole) : int(whole) + 1;
}
