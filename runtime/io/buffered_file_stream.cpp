/*
 * Wraps a file handle with an optional write buffer and a cached file pointer. Writes gather in
 * m_buffer until it is full and then go to the file through WriteToFile, which also moves
 * m_pointer forward; when m_pointer is -1 it is unknown and is asked of the system once. Seeking
 * before the end turns buffering off so that writes land at that place, and seeking to the end
 * turns it back on. Buffered bytes are flushed before the handle moves or is replaced, which the
 * destructor, AttachHandle, Create and Seek each do.
 */
#include "runtime/io/buffered_file_stream.h"

#include <cstdlib>
#include <cstring>

CBufferedFileStream::CBufferedFileStream()
    : m_handle(kNoFileHandle), m_ownsHandle(0), m_buffer(nullptr), m_write(nullptr), m_buffered(0),
      m_bufferSize(0), m_buffering(1), m_pointer(-1) {}

CBufferedFileStream::~CBufferedFileStream() {
    Flush();
    CloseOwned();
    std::free(m_buffer);
}

void CBufferedFileStream::CloseOwned() {
    if (m_ownsHandle && m_handle != kNoFileHandle) CloseFileHandle(m_handle);
    m_handle = kNoFileHandle;
    m_ownsHandle = 0;
    m_pointer = -1;
}

// The file pointer is asked of the system once and then followed through
// this stream's own writes and seeks, so Tell costs no system call.
int32_t CBufferedFileStream::FilePointer() {
    if (m_pointer < 0) m_pointer = TellFileHandle(m_handle);
    return m_pointer;
}

uint32_t CBufferedFileStream::WriteToFile(const void* buffer, int32_t count) {
    const uint32_t status = WriteFileChecked(m_handle, buffer, count);
    // A failed write makes the pointer unknown (-1), so the next FilePointer asks the system
    // again.
    m_pointer = status == kIoOk && m_pointer >= 0 ? m_pointer + count : -1;
    return status;
}

int32_t CBufferedFileStream::Followed(int32_t pointer) {
    m_pointer = pointer;
    return pointer;
}

void CBufferedFileStream::SetBuffer(int32_t size) {
    std::free(m_buffer);
    // A failed malloc leaves no buffer and a size of 0, which makes the stream unbuffered.
    m_buffer = size > 0 ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size))) : nullptr;
    m_bufferSize = m_buffer ? size : 0;
    m_write = m_buffer;
    m_buffered = 0;
    // Without a buffer every write goes straight to the file; a zero-sized
    // buffer would never make room.
    m_buffering = m_buffer ? 1 : 0;
}

uint32_t CBufferedFileStream::AttachHandle(FileHandle handle, int32_t size) {
    Flush();
    CloseOwned();
    m_handle = handle;
    m_pointer = -1;
    SetBuffer(size);
    return kIoOk;
}

uint32_t CBufferedFileStream::AdoptHandle(FileHandle handle, int32_t size) {
    AttachHandle(handle, size);
    // Only AdoptHandle takes ownership; AttachHandle runs CloseOwned, which clears ownership and
    // leaves it clear, so the caller still has to close that handle.
    m_ownsHandle = handle != kNoFileHandle ? 1 : 0;
    return kIoOk;
}

uint32_t CBufferedFileStream::Create(const char* name, int32_t size) {
    Flush();
    CloseOwned();
    FileHandle h = CreateFileHandle(name);
    if (h == kNoFileHandle) return kIoCannotCreate;
    AdoptHandle(h, size);
    // A newly created file starts at position 0, so the pointer is known without a system call.
    m_pointer = 0;
    return kIoOk;
}

uint32_t CBufferedFileStream::Write(const void* buffer, int32_t count) {
    if (count == 0) return kIoOk;
    if (count < 0 || !buffer) return kIoGeneralFailure;
    if (!m_buffering || !m_buffer) return WriteToFile(buffer, count);
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    // While the data does not fit, the buffer is filled to the brim and written whole. With a size
    // of 8, 5 bytes buffered and 10 more: 3 fill the buffer, 8 are written, and 7 stay buffered.
    while (static_cast<int64_t>(m_buffered) + count > m_bufferSize) {
        int32_t room = m_bufferSize - m_buffered;
        std::memcpy(m_write, from, static_cast<size_t>(room));
        from += room;
        count -= room;
        m_write += room;
        m_buffered = m_bufferSize;
        uint32_t status = WriteToFile(m_buffer, m_bufferSize);
        // On failure the buffer stays full, and the caller's bytes not yet copied are not taken.
        if (status != kIoOk) return status;
        m_write = m_buffer;
        m_buffered = 0;
    }
    std::memcpy(m_write, from, static_cast<size_t>(count));
    m_write += count;
    m_buffered += count;
    return kIoOk;
}

uint32_t CBufferedFileStream::WriteDirect(const void* buffer, int32_t count) {
    if (count == 0) return kIoOk;
    if (count < 0 || !buffer) return kIoGeneralFailure;
    // Buffered bytes go first so the file keeps the order of the writes.
    const uint32_t status = Flush();
    return status != kIoOk ? status : WriteToFile(buffer, count);
}

uint32_t CBufferedFileStream::Flush() {
    if (!m_buffering || m_buffered == 0) return kIoOk;
    uint32_t status = WriteToFile(m_buffer, m_buffered);
    if (status != kIoOk) return status;
    m_write = m_buffer;
    m_buffered = 0;
    return kIoOk;
}

int32_t CBufferedFileStream::GetSize() {
    int32_t size = GetFileHandleSize(m_handle);
    if (size < 0) size = 0;
    // Buffered bytes land at the file pointer, which need not be at the end.
    int64_t end = static_cast<int64_t>(FilePointer()) + m_buffered;
    return end > size ? static_cast<int32_t>(end) : size;
}

int32_t CBufferedFileStream::Tell() {
    int32_t at = FilePointer();
    // A pointer still unknown after asking counts as 0.
    return (at < 0 ? 0 : at) + m_buffered;
}

int32_t CBufferedFileStream::Seek(int32_t offset, int origin) {
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(Tell()) + offset; break;
    case 2: target = static_cast<int64_t>(GetSize()) + offset; break;
    default: target = Tell(); break;
    }
    if (target < 0) target = 0;
    // Buffered bytes are written before the file pointer moves; if they cannot
    // be, the stream stays where it is and keeps them.
    if (Flush() != kIoOk) return Tell();
    int32_t size = GetSize();
    // A target at or past the end puts the stream at the end, never beyond it, and resumes
    // buffering; an earlier target stops buffering so later writes go straight to the file at that
    // place.
    if (target >= size) {
        if (m_buffer) m_buffering = 1;
        Followed(SeekFileFromEnd(m_handle, 0));
        return size;
    }
    m_buffering = 0;
    Followed(SeekFileAbsolute(m_handle, static_cast<int32_t>(target)));
    return static_cast<int32_t>(target);
}

// Bytes before the file pointer are in the file, the buffered ones follow
// it: each part is changed where it is, and the file pointer is put back.
uint32_t CBufferedFileStream::Overwrite(int32_t position, const void* bytes, int32_t count) {
    if (count == 0) return kIoOk;
    if (count < 0 || !bytes || position < 0) return kIoGeneralFailure;
    const int32_t at = FilePointer();
    if (at < 0) return kIoWriteFailed;
    const int64_t end = static_cast<int64_t>(position) + count;
    // Bytes exist up to the file pointer plus the buffered count while some are buffered, and up
    // to the file size otherwise; a range reaching past that fails.
    const int64_t written = m_buffered > 0 ? static_cast<int64_t>(at) + m_buffered : GetSize();
    if (end > written) return kIoGeneralFailure;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    // inFile counts the leading bytes of the range that lie before the file pointer. With the
    // pointer at 100 and a range of 96..104, 4 bytes go to the file and 4 go into the buffer at
    // offset 0; with nothing buffered, the whole range goes to the file.
    const int32_t inFile = m_buffered > 0 ? (end <= at ? count : (position < at ? at - position : 0)) : count;
    if (inFile > 0) {
        if (Followed(SeekFileAbsolute(m_handle, position)) != position) return kIoWriteFailed;
        uint32_t status = WriteToFile(from, inFile);
        // The pointer is put back to at even after a failed write, and a failed restore is
        // reported only when the write itself succeeded.
        if (Followed(SeekFileAbsolute(m_handle, at)) != at && status == kIoOk) status = kIoWriteFailed;
        if (status != kIoOk) return status;
    }
    if (count > inFile) std::memcpy(m_buffer + (position + inFile - at), from + inFile, static_cast<size_t>(count - inFile));
    return kIoOk;
}
