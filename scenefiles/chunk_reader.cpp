#include "scenefiles/chunk_reader.h"

#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"

#include <cstring>

LChunkReader::LChunkReader(CStream* stream) : m_stream(stream), m_size(stream ? stream->GetSize() : 0) {
    if (m_size < 0) m_size = 0;
}

int32_t LChunkReader::Tell() const { return m_stream ? m_stream->Tell() : 0; }

int64_t LChunkReader::Left(int64_t end) const {
    const int64_t stop = end < m_size ? end : m_size;
    const int64_t left = stop - Tell();
    return left > 0 ? left : 0;
}

void LChunkReader::Seek(int64_t position) {
    if (!m_stream) return;
    if (position > m_size) position = m_size;
    if (position < 0) position = 0;
    m_stream->Seek(int32_t(position), 0);
}

LChunkHeader LChunkReader::ReadChunkHeader() {
    LChunkHeader header;
    header.start = Tell();
    if (Left(m_size) < 8) {
        m_status = kIoEndOfData;
        Seek(m_size);
        return header;
    }
    header.tag = ReadU32();
    header.length = ReadU32();
    return header;
}

void LChunkReader::SkipChunk(const LChunkHeader& chunk) { Seek(chunk.End()); }

bool LChunkReader::NextChunkIs(uint32_t tag, int64_t end, LChunkHeader* header) {
    const int32_t at = Tell();
    if (Left(end) < 8) return false;
    *header = ReadChunkHeader();
    if (header->tag == tag) return true;
    Seek(at);
    return false;
}

uint8_t LChunkReader::ReadU8() {
    uint8_t value = 0;
    m_status = m_stream ? m_stream->ReadByte(&value) : kIoEndOfData;
    return m_status == kIoOk ? value : 0;
}

uint16_t LChunkReader::ReadU16() {
    uint16_t value = 0;
    m_status = m_stream ? m_stream->ReadU16(&value) : kIoEndOfData;
    return m_status == kIoOk ? value : 0;
}

uint32_t LChunkReader::ReadU32() {
    uint32_t value = 0;
    m_status = m_stream ? m_stream->ReadU32(&value) : kIoEndOfData;
    return m_status == kIoOk ? value : 0;
}

float LChunkReader::ReadF32() {
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void LChunkReader::ReadVec3(float* xyz) {
    for (int i = 0; i < 3; ++i) xyz[i] = ReadF32();
}

void LChunkReader::ReadString(char* buffer, size_t size) {
    const uint16_t n = ReadU16();
    size_t kept = 0;
    if (size >= 1) {
        kept = n < size - 1 ? n : size - 1;
        if (int64_t(kept) > Left(m_size)) kept = size_t(Left(m_size));
        if (kept > 0 && m_stream) m_status = m_stream->Read(buffer, int32_t(kept));
        buffer[kept] = 0;
    }
    if (n > kept) Seek(int64_t(Tell()) + (n - kept));
}

void LChunkReader::SkipString() { ReadString(nullptr, 0); }

int FileTitleFromPath(const char* path, char* out, size_t outSize) {
    if (path == nullptr) path = "";
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') part = p + 1;
    const size_t whole = std::strlen(part);
    size_t length = whole;
    if (length >= 4 && part[length - 4] == '.') length -= 4;
    if (out && outSize > 0) {
        const size_t copied = length < outSize - 1 ? length : outSize - 1;
        std::memcpy(out, part, copied);
        out[copied] = 0;
    }
    return part == path ? int(whole) : int(whole) + 1;
}
