#include "runtime/io/file_stream.h"

#include <cstdlib>
#include <cstring>

CFileStream::CFileStream()
    : m_handle(kNoFileHandle), m_position(0), m_buffer(nullptr), m_readOffset(0), m_bytesLeft(0),
      m_ownsHandle(0), m_windowStart(0), m_windowLength(0), m_filePointer(-1) {}

CFileStream::~CFileStream() {
    CloseOwned();
    std::free(m_buffer);
}

void CFileStream::CloseOwned() {
    if (m_ownsHandle && m_handle != kNoFileHandle) CloseFileHandle(m_handle);
    m_handle = kNoFileHandle;
    m_ownsHandle = 0;
    m_filePointer = -1;
}

// A handle just opened stands at 0: the window is the whole file, taken from
// one size query, and the stream owns the file pointer from the start.
uint32_t CFileStream::Open(const char* name) {
    int32_t size = -1;
    FileHandle h = OpenFileHandleWithSize(name, 0, &size);
    if (h == kNoFileHandle) return kIoCannotOpen;
    return AttachOpened(h, 0, size, kIoReadFailed);
}

uint32_t CFileStream::OpenWindow(const char* name, int32_t start, int32_t length) {
    FileHandle h = OpenFileHandle(name, 0);
    if (h == kNoFileHandle) return kIoCannotOpen;
    return AttachOpened(h, start, length, kIoGeneralFailure);
}

// Takes a handle this stream just opened (its pointer at 0) as its own; a
// window that cannot be (negative start or length) answers `badWindow`, and
// the handle is closed whenever it is not taken.
uint32_t CFileStream::AttachOpened(FileHandle h, int32_t start, int32_t length, uint32_t badWindow) {
    CloseOwned();
    uint32_t status = start < 0 || length < 0 ? badWindow : AttachAt(h, start, length, 0);
    if (status != kIoOk) {
        CloseFileHandle(h);
        return status;
    }
    m_ownsHandle = 1;
    return kIoOk;
}

uint32_t CFileStream::AttachAt(FileHandle handle, int32_t start, int32_t length, int32_t filePointer) {
    if (!m_buffer) {
        m_buffer = static_cast<uint8_t*>(std::malloc(kBufferSize));
        if (!m_buffer) return kIoGeneralFailure;
    }
    if (m_handle != handle) CloseOwned();
    m_handle = handle;
    m_ownsHandle = 0;
    m_windowStart = start;
    m_windowLength = length;
    m_position = start;
    m_filePointer = filePointer == start ? start : SeekFileAbsolute(handle, start);
    EmptyBuffer();
    return kIoOk;
}

uint32_t CFileStream::AttachWindow(FileHandle handle, int32_t start, int32_t length) {
    if (handle == kNoFileHandle) return kIoOk;
    if (start < 0 || length < 0) return kIoGeneralFailure;
    return AttachAt(handle, start, length, -1);
}

uint32_t CFileStream::AttachHandle(FileHandle handle) {
    m_windowStart = m_windowLength = 0;
    if (handle == kNoFileHandle) return kIoOk;
    int32_t start = TellFileHandle(handle);
    int32_t size = GetFileHandleSize(handle);
    if (start < 0 || size < 0) return kIoReadFailed;
    // The window runs from the file pointer to the end of the file.
    int32_t length = size > start ? size - start : 0;
    return AttachAt(handle, start, length, start);
}

FileHandle CFileStream::DetachHandle() {
    if (m_handle == kNoFileHandle) return kNoFileHandle;
    FileHandle h = m_handle;
    if (!m_ownsHandle || m_filePointer != m_position) SeekFileAbsolute(h, m_position);
    EmptyBuffer();
    m_handle = kNoFileHandle;
    m_ownsHandle = 0;
    m_filePointer = -1;
    return h;
}

int32_t CFileStream::Tell() { return m_position - m_windowStart; }

int32_t CFileStream::GetSize() { return m_windowLength; }

int64_t CFileStream::ReadableEnd() {
    if (m_windowLength != 0) return static_cast<int64_t>(m_windowStart) + m_windowLength;
    int32_t size = GetFileHandleSize(m_handle);
    return size < 0 ? m_position : size;
}

int64_t CFileStream::BytesLeft() {
    if (m_handle == kNoFileHandle) return 0;
    int64_t left = ReadableEnd() - m_position;
    return left > 0 ? left : 0;
}

int32_t CFileStream::ReadFile(void* to, int32_t want) {
    if (m_windowLength != 0) {
        int64_t avail = static_cast<int64_t>(m_windowStart) + m_windowLength - m_position;
        if (avail <= 0) return 0;
        if (want > avail) want = static_cast<int32_t>(avail);
    }
    // Another stream may have moved a shared handle's file pointer; an owned
    // handle's pointer is where this stream's last read or seek left it.
    if (!m_ownsHandle || m_filePointer != m_position) {
        m_filePointer = -1;
        if (SeekFileAbsolute(m_handle, m_position) != m_position) return 0;
    }
    int32_t got = ReadFileCount(m_handle, to, want);
    if (got <= 0) {
        m_filePointer = -1;
        return 0;
    }
    m_filePointer = m_position + got;
    return got;
}

uint32_t CFileStream::Read(void* buffer, int32_t count) {
    if (count == 0) return kIoOk;
    if (count < 0 || !buffer) return kIoGeneralFailure;
    if (m_handle == kNoFileHandle || !m_buffer) return kIoReadFailed;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (m_bytesLeft >= count) {
        std::memcpy(out, m_buffer + m_readOffset, static_cast<size_t>(count));
        m_readOffset += count;
        m_bytesLeft -= count;
        m_position += count;
        return kIoOk;
    }
    int32_t left = count;
    if (m_bytesLeft > 0) {
        std::memcpy(out, m_buffer + m_readOffset, static_cast<size_t>(m_bytesLeft));
        out += m_bytesLeft;
        left -= m_bytesLeft;
        m_position += m_bytesLeft;
    }
    EmptyBuffer();
    // Large requests go straight into the caller's memory.
    while (left >= kBufferSize) {
        int32_t got = ReadFile(out, kBufferSize);
        m_position += got;
        if (got < kBufferSize) return kIoEndOfData;
        out += got;
        left -= got;
    }
    if (left > 0) {
        int32_t got = ReadFile(m_buffer, kBufferSize);
        if (got < left) {
            std::memcpy(out, m_buffer, static_cast<size_t>(got));
            m_position += got;
            return kIoEndOfData;
        }
        std::memcpy(out, m_buffer, static_cast<size_t>(left));
        m_readOffset = left;
        m_bytesLeft = got - left;
        m_position += left;
    }
    return kIoOk;
}

uint32_t CFileStream::ReadCounted(void* buffer, int32_t count, int32_t* bytesRead) {
    int32_t before = m_position;
    uint32_t status = Read(buffer, count);
    if (bytesRead) *bytesRead = m_position - before;
    return status;
}

uint32_t CFileStream::ReadByte(uint8_t* byte) {
    if (m_bytesLeft > 0) {
        *byte = m_buffer[m_readOffset++];
        --m_bytesLeft;
        ++m_position;
        return kIoOk;
    }
    return Read(byte, 1);
}

int32_t CFileStream::Seek(int32_t offset, int origin) {
    if (origin == 1) {
        if (offset == 0) return Tell();
        if (offset > 0 && offset <= m_bytesLeft) {
            m_readOffset += offset;
            m_bytesLeft -= offset;
            m_position += offset;
            return Tell();
        }
        if (offset < 0 && m_readOffset + m_bytesLeft > 0 && -static_cast<int64_t>(offset) <= m_readOffset) {
            m_readOffset += offset;
            m_bytesLeft -= offset;
            m_position += offset;
            return Tell();
        }
    }
    if (m_handle == kNoFileHandle) return Tell();
    int64_t target;
    switch (origin) {
    case 0: target = static_cast<int64_t>(m_windowStart) + offset; break;
    case 1: target = static_cast<int64_t>(m_position) + offset; break;
    case 2: target = ReadableEnd() + offset; break;
    default: target = m_windowStart; break;
    }
    if (target < m_windowStart) target = m_windowStart;
    // A window of length 0 has no end to clamp to.
    if (m_windowLength != 0 && target > static_cast<int64_t>(m_windowStart) + m_windowLength)
        target = static_cast<int64_t>(m_windowStart) + m_windowLength;
    if (target > INT32_MAX) target = INT32_MAX;
    // A target among the bytes the buffer holds is reached without the
    // system: readers go back to a header and on to the data within one
    // buffer (an image file is often read whole by its first fill).
    const int64_t bufferStart = static_cast<int64_t>(m_position) - m_readOffset;
    const int64_t bufferEnd = static_cast<int64_t>(m_position) + m_bytesLeft;
    if (m_readOffset + m_bytesLeft > 0 && target >= bufferStart && target <= bufferEnd) {
        const int32_t move = static_cast<int32_t>(target - m_position);
        m_readOffset += move;
        m_bytesLeft -= move;
        m_position = static_cast<int32_t>(target);
        return Tell();
    }
    EmptyBuffer();
    int32_t at = SeekFileAbsolute(m_handle, static_cast<int32_t>(target));
    m_filePointer = at;
    if (at >= 0) m_position = at;
    return Tell();
}
