#include "engine3d/chunk_stream.h"

#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"

#include <cstdlib>
#include <cstring>
#include <new>

LChunkStream::LChunkStream(COutStream* out) : m_out(out) {}

LChunkStream::LChunkStream(const char* path, int32_t bufferSize)
    : LChunkStream(path ? CreateFileHandle(path) : kNoFileHandle, bufferSize) {}

LChunkStream::LChunkStream(FileHandle file, int32_t bufferSize) : m_out(nullptr) {
    if (file == kNoFileHandle) {
        m_status = kIoCannotOpen;
        return;
    }
    m_file = new CBufferedFileStream();
    m_file->AdoptHandle(file, bufferSize);
    m_out = m_file;
    // Without the block the file is written value by value, as a stream.
    m_block = static_cast<uint8_t*>(std::malloc(kBlockSize));
    m_room = m_block ? kBlockSize : 0;
}

LChunkStream::~LChunkStream() { Close(); }

uint32_t LChunkStream::Close() {
    if (m_file) {
        WriteBlock();
        Note(m_file->Flush());
        delete m_file;
        m_file = nullptr;
        m_out = nullptr;
    }
    std::free(m_block);
    m_block = nullptr;
    m_used = m_room = 0;
    return m_status;
}

void LChunkStream::WriteBlock() {
    if (m_used > 0) Note(m_file->WriteDirect(m_block, m_used));
    m_blockStart += m_used;
    m_used = 0;
    m_room = m_block ? kBlockSize : 0;
}

// A full block goes to the file; bytes that would not fit in an empty one
// follow it straight to the file.
void LChunkStream::PutOutside(const void* bytes, int32_t count) {
    if (!m_out) return;
    if (!m_block) {
        Note(m_out->Write(bytes, count));
        return;
    }
    WriteBlock();
    if (count <= m_room) {
        Put(bytes, count);
        return;
    }
    Note(m_file->WriteDirect(bytes, count));
    m_blockStart += count;
}

int32_t LChunkStream::Tell() {
    if (!m_out) return 0;
    return m_block ? m_blockStart + m_used : m_out->Tell();
}

// In a file: in the block, or before it in the file (or its write buffer).
// In a given stream: by seeking back and forth.
void LChunkStream::Patch(int32_t position, const uint8_t* bytes, int32_t count) {
    const int32_t end = Tell();
    if (position < 0 || int64_t(position) + count > end) {
        Note(kIoGeneralFailure);
        return;
    }
    if (m_block) {
        int32_t inFile = m_blockStart - position;
        if (inFile > count) inFile = count;
        if (inFile < 0) inFile = 0;
        if (inFile > 0) Note(m_file->Overwrite(position, bytes, inFile));
        if (inFile < count) std::memcpy(m_block + (position + inFile - m_blockStart), bytes + inFile, size_t(count - inFile));
        return;
    }
    // A seek that cannot flush what is buffered stays where it is.
    if (m_out->Seek(position, 0) != position) {
        Note(kIoWriteFailed);
        return;
    }
    Note(m_out->Write(bytes, count));
    if (m_out->Seek(end, 0) != end) Note(kIoWriteFailed);
}

void LChunkStream::PatchU16(int32_t position, uint32_t value) {
    if (!m_out) return;
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    Patch(position, bytes, 2);
}

int32_t LChunkStream::BeginChunk(uint32_t tag, uint32_t size) {
    if (!m_out) return 0;
    const int32_t start = Tell();
    WriteU32(tag);
    WriteU32(size);
    return start;
}

int32_t LChunkStream::EndChunk(int32_t start) {
    if (!m_out) return 0;
    const int32_t position = Tell();
    const uint32_t length = static_cast<uint32_t>(position - start - 8);
    const uint8_t bytes[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    Patch(start + 4, bytes, 4);
    return position;
}

void LChunkStream::WriteString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxStringLength) length = kMaxStringLength;
    WriteU16(static_cast<uint32_t>(length));
    if (length) Put(text, static_cast<int32_t>(length));
}

void LChunkStream::WriteVec3(float x, float y, float z) {
    WriteF32(x);
    WriteF32(y);
    WriteF32(z);
}

// Each value's bits in little-endian order, for a host of the other order.
void LChunkStream::EncodePointBytes(uint8_t* to, const float values[8]) {
    for (int i = 0; i < 8; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int b = 0; b < 4; ++b) to[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
}

uint8_t* LChunkStream::Reserve(int32_t count) {
    if (count < 0) count = 0;
    m_reservedScratch = false;
    if (m_block && count <= kBlockSize) {
        if (count > m_room) WriteBlock();
        return m_block + m_used;
    }
    try {
        if (m_scratch.size() <= size_t(count)) m_scratch.resize(size_t(count) + 1);  // never empty: data() is not null
    } catch (const std::bad_alloc&) {
        Note(kIoGeneralFailure);
        return nullptr;
    }
    m_reservedScratch = true;
    return m_scratch.data();
}

void LChunkStream::Commit(int32_t count) {
    if (count <= 0) return;
    if (m_reservedScratch) {
        m_reservedScratch = false;
        PutOutside(m_scratch.data(), count);
        return;
    }
    m_used += count;
    m_room -= count;
}

int SplitPathAtLastSeparator(const char* path, char* out, size_t outSize) {
    const char* last = nullptr;
    for (const char* p = path; p && *p; ++p)
        if (*p == '\\' || *p == '/') last = p;
    const char* tail = last ? last + 1 : "";
    const size_t length = std::strlen(tail);
    if (out && outSize > 0) {
        const size_t copied = length < outSize - 1 ? length : outSize - 1;
        std::memcpy(out, tail, copied);
        out[copied] = '\0';
    }
    return last ? static_cast<int>(length) + 1 : 0;
}
