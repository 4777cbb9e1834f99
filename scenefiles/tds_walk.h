#pragma once
// The sub-chunk walk shared by the 3D Studio reader's files.
#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"
#include "scenefiles/tds_file.h"

constexpr int32_t kTdsHeaderSize = 6;

template <typename Handle>
inline void L3dsFile::Walk(int32_t end, Handle handle) {
    while (Ok()) {
        const int32_t at = m_stream->Tell();
        // Fewer bytes than a header are left over, passed by the parent.
        if (int64_t(end) - at < kTdsHeaderSize) return;
        uint16_t id = 0;
        uint32_t length = 0;
        if (!ReadU16(&id) || !ReadU32(&length)) return;
        // A chunk shorter than its header would never advance; one past its
        // parent would read the neighbours.
        if (length < uint32_t(kTdsHeaderSize) || length > uint32_t(end - at)) {
            Fail(kIoCorruptData);
            return;
        }
        const Chunk chunk{id, at, at + int32_t(length)};
        handle(chunk);
        if (!Ok()) return;
        m_stream->Seek(chunk.end, 0);
    }
}
