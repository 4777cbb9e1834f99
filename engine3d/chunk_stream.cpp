#include "engine3d/chunk_stream.h"

#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"
#include "runtime/io/write_behind_file.h"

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
    // Without a block the file is written value by value, as a stream.
    m_block = static_cast<uint8_t*>(std::malloc(kBlockSize));
    // Without memory for the writer's state the file is written as a stream.
    try {
        m_writer = m_block ? new CWriteBehindFile(m_file) : nullptr;
    } catch (const std::bad_alloc&) {
        m_writer = nullptr;
    }
    if (!m_writer) {
        std::free(m_block);
        m_block = nullptr;
        return;
    }
    m_blocks[m_blockCount++] = m_block;
    m_room = kBlockSize;
}

LChunkStream::~LChunkStream() { Close(); }

uint32_t LChunkStream::Close() {
    if (m_file) {
        // A file the writer was given nothing of (two blocks at most) is
        // written here, so no thread was started; else the blocks left join
        // the others and the writer is waited for.
        if (m_writer && !m_writerUsed) {
            if (m_held) Note(m_file->WriteDirect(m_held, m_heldUsed));
            if (m_used > 0 && m_status == 0) Note(m_file->WriteDirect(m_block, m_used));
        } else if (m_writer) {
            if (m_held) HandOver(m_held, m_heldUsed);
            if (m_used > 0) HandOver(m_block, m_used);
        }
        m_held = nullptr;
        m_heldUsed = 0;
        if (m_writer) Note(m_writer->Finish());
        delete m_writer;
        m_writer = nullptr;
        Note(m_file->Flush());
        delete m_file;
        m_file = nullptr;
        m_out = nullptr;
    }
    for (int32_t i = 0; i < m_blockCount; ++i) std::free(m_blocks[i]);
    m_blockCount = 0;
    m_block = nullptr;
    m_used = m_room = 0;
    return m_status;
}

void LChunkStream::WriteBlock() {
    if (m_used > 0) {
        if (m_held) HandOver(m_held, m_heldUsed);
        m_held = nullptr;
        // Held back only where the writer writes at once: a writer thread
        // does the patches off this thread, and a block held back would
        // lengthen the wait for it at Close.
        if (m_writer->WritesAtOnce()) {
            m_held = m_block;
            m_heldUsed = m_used;
        } else {
            HandOver(m_block, m_used);
        }
        ++m_sequence;
        m_block = NextBlock();
    }
    m_blockStart += m_used;
    m_used = 0;
    m_room = kBlockSize;
}

void LChunkStream::HandOver(const uint8_t* block, int32_t count) {
    m_writerUsed = true;
    m_writer->Append(block, count);
}

// A new block while fewer than kBlocks were made, else the oldest once the
// writer is done with it (blocks are written in the order filled).
uint8_t* LChunkStream::NextBlock() {
    if (!m_blocksFull && m_blockCount < kBlocks) {
        if (auto* block = static_cast<uint8_t*>(std::malloc(kBlockSize))) return m_blocks[m_blockCount++] = block;
    }
    // From here on the blocks go round in the order they were made: block
    // m_sequence is the one filled m_blockCount blocks before it.
    m_blocksFull = true;
    if (m_held && m_blockCount < 2) {  // a block alone cannot be held back while it is filled again
        HandOver(m_held, m_heldUsed);
        m_held = nullptr;
        m_heldUsed = 0;
    }
    m_writer->WaitForBlocks(m_sequence - m_blockCount + 1);
    return m_blocks[m_sequence % m_blockCount];
}

// Bytes beyond the block's room fill it, and the next ones, in turn.
void LChunkStream::PutOutside(const void* bytes, int32_t count) {
    if (!m_out) return;
    if (!m_block) {
        Note(m_out->Write(bytes, count));
        return;
    }
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    while (count > m_room) {
        std::memcpy(m_block + m_used, from, size_t(m_room));
        from += m_room;
        count -= m_room;
        m_used += m_room;
        m_room = 0;
        WriteBlock();
    }
    Put(from, count);
}

int32_t LChunkStream::Tell() {
    if (!m_out) return 0;
    return m_block ? m_blockStart + m_used : m_out->Tell();
}

// In a file: in the blocks still in memory, or before them by the writer.
// In a given stream: by seeking back and forth.
void LChunkStream::Patch(int32_t position, const uint8_t* bytes, int32_t count) {
    const int32_t end = Tell();
    if (position < 0 || int64_t(position) + count > end) {
        Note(kIoGeneralFailure);
        return;
    }
    if (m_block) {
        const int32_t heldStart = m_blockStart - (m_held ? m_heldUsed : 0);
        int32_t inFile = heldStart - position;
        if (inFile > count) inFile = count;
        if (inFile < 0) inFile = 0;
        if (inFile > 0) {
            m_writerUsed = true;
            m_writer->Change(position, bytes, inFile);
        }
        for (int32_t i = inFile; i < count; ++i) {
            const int32_t at = position + i;
            if (at < m_blockStart)
                m_held[at - heldStart] = bytes[i];
            else
                m_block[at - m_blockStart] = bytes[i];
        }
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

// The first block is built at once (a small file starts no thread),
// and so is a run given while the writer is still on more than the block
// before this one: the writer's copies into the file are then the longer
// part, and another build would only make the save wait for it at the end.
void LChunkStream::CommitBuilt(int32_t count, Builder build, const void* context) {
    if (count <= 0) return;
    if (m_reservedScratch || !m_writer || m_sequence == 0 || m_writer->BlocksWaiting() > 1) {
        build(m_reservedScratch ? m_scratch.data() : m_block + m_used, count, context);
        Commit(count);
        return;
    }
    m_writerUsed = true;
    m_writer->Build(m_block + m_used, count, build, context);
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
