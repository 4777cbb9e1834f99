// Native stand-in: errno values take the place of the Windows error codes.
#include "scriptsys/os_file_io.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Handles outside 0..INT_MAX map to -1, so the callers' fd < 0 check answers EBADF for them.
int Fd(FileHandle handle) {
    return handle < 0 || handle > INT_MAX ? -1 : static_cast<int>(handle);
}

}  // namespace

uint32_t OsReadSome(FileHandle handle, void* buffer, int32_t count, int32_t* got) {
    *got = 0;
    int fd = Fd(handle);
    if (fd < 0 || count < 0) return EBADF;
    ssize_t n;
    // Retries a read that a signal interrupted; a return of 0 reaches *got as the end of the file.
    do {
        n = ::read(fd, buffer, static_cast<size_t>(count));
    } while (n < 0 && errno == EINTR);
    // An errno of 0 becomes EIO, so a failure never answers 0, which callers take as success.
    if (n < 0) return errno ? static_cast<uint32_t>(errno) : EIO;
    *got = static_cast<int32_t>(n);
    return 0;
}

uint32_t OsWriteAll(FileHandle handle, const void* buffer, int32_t count, int32_t* put) {
    *put = 0;
    int fd = Fd(handle);
    if (fd < 0 || count < 0) return EBADF;
    // write may take only part of the buffer, so this loops, and *put keeps the total so the
    // caller learns how much landed.
    while (*put < count) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + *put, static_cast<size_t>(count - *put));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno ? static_cast<uint32_t>(errno) : EIO;
        }
        // A write of 0 bytes without an error counts as disk full, as the header states.
        if (n == 0) return ENOSPC;
        *put += static_cast<int32_t>(n);
    }
    return 0;
}

uint32_t OsLastFileError() {
    return errno ? static_cast<uint32_t>(errno) : EIO;
}

uint32_t OsCheckOtherFile(FileHandle open, const char* name) {
    // Opens the named file only to compare its device and inode with the open handle's; a name
    // that cannot be opened counts as another file.
    const FileHandle other = OpenFileHandle(name, 0);
    if (other == kNoFileHandle) return 0;
    struct stat a, b;
    const bool same = fstat(Fd(open), &a) == 0 && fstat(Fd(other), &b) == 0 && a.st_dev == b.st_dev &&
                      a.st_ino == b.st_ino;
    CloseFileHandle(other);
    // EBUSY plays the part of the sharing-violation code.
    return same ? EBUSY : 0;
}
