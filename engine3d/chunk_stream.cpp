#include "engine3d/chunk_stream.h"

#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"

#include <cstring>

LChunkStream::LChunkStream(COutStream* out) : m_out(out) {}

LChunkStream::LChunkStream(const char* path, int32_t bufferSize) : m_out(nullptr) {
    m_file = new CBufferedFileStream();
    if (path == nullptr || m_file->Create(path, bufferSize) != kIoOk) {
        delete m_file;
        m_file = nullptr;
        m_status = kIoCannotOpen;
        return;
    }
    m_out = m_file;
}

LChunkStream::~LChunkStream() { Close(); }

uint32_t LChunkStream::Close() {
    if (m_file) {
        Note(m_file->Flush());
        delete m_file;
        m_file = nullptr;
        m_out = nullptr;
    }
    return m_status;
}

int32_t LChunkStream::BeginChunk(uint32_t tag, uint32_t size) {
    if (!m_out) return 0;
    const int32_t start = m_out->Tell();
    WriteU32(tag);
    WriteU32(size);
    return start;
}

int32_t LChunkStream::EndChunk(int32_t start) {
    if (!m_out) return 0;
    const int32_t position = m_out->Tell();
    // A file of its own is patched where the length is, still in the
    // buffer or already in the file, without flushing: one seek-back per
    // chunk would break the buffered writes into small ones.
    if (m_file) {
        const uint32_t length = static_cast<uint32_t>(position - start - 8);
        const uint8_t bytes[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
        Note(m_file->Overwrite(start + 4, bytes, 4));
        return position;
    }
    // A seek that cannot flush what is buffered stays where it is.
    if (m_out->Seek(start + 4, 0) != start + 4) {
        Note(kIoWriteFailed);
        return position;
    }
    WriteU32(static_cast<uint32_t>(position - start - 8));
    if (m_out->Seek(position, 0) != position) Note(kIoWriteFailed);
    return position;
}

void LChunkStream::WriteU8(uint32_t value) {
    const uint8_t byte = static_cast<uint8_t>(value);
    if (m_out) Note(m_out->Write(&byte, 1));
}

void LChunkStream::WriteU16(uint32_t value) {
    if (m_out) Note(m_out->WriteU16(static_cast<uint16_t>(value)));
}

void LChunkStream::WriteU32(uint32_t value) {
    if (m_out) Note(m_out->WriteU32(value));
}

void LChunkStream::WriteF32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void LChunkStream::WriteString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxStringLength) length = kMaxStringLength;
    WriteU16(static_cast<uint32_t>(length));
    if (m_out && length) Note(m_out->Write(text, static_cast<int32_t>(length)));
}

void LChunkStream::WriteVec3(float x, float y, float z) {
    WriteF32(x);
    WriteF32(y);
    WriteF32(z);
}

// A mesh is mostly points: each goes out in one write, not eight.
void LChunkStream::WritePoint(const float values[8]) {
    uint8_t bytes[32];
    for (int i = 0; i < 8; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    WriteBytes(bytes, sizeof bytes);
}

void LChunkStream::WriteBytes(const void* bytes, int32_t count) {
    if (m_out && count > 0) Note(m_out->Write(bytes, count));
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
