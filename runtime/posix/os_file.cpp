// Native stand-in of the file layer over POSIX descriptors. Names may use "\\"
// as the Windows build does: it is read as "/".
#include "runtime/io/os_file.h"

#include "runtime/io/io_status.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each backslash becomes '/', so "dir\\a.txt" names "dir/a.txt". A null name gives an empty
// string.
std::string NativeName(const char* name) {
    std::string s(name ? name : "");
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

int Fd(FileHandle handle) {
    // Values outside the int range, and kNoFileHandle, all become -1, so each caller's fd < 0 test
    // turns them away.
    if (handle < 0 || handle > INT_MAX) return -1;
    return static_cast<int>(handle);
}

int32_t ToPointer(off_t at) {
    // A pointer or size past INT32_MAX, and lseek's own -1, both come back as -1.
    if (at < 0 || at > INT32_MAX) return -1;
    return static_cast<int32_t>(at);
}

// The open's own check that the name is no folder also gives the size.
FileHandle OpenWith(const char* name, int flags, int32_t* size = nullptr) {
    if (!name || !*name) return kNoFileHandle;
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started by exec. An open cut short by a
        // signal is tried again, and the 0666 mode is used only when O_CREAT creates the file,
        // less the umask.
        fd = ::open(NativeName(name).c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoFileHandle;
    struct stat st;
    // On POSIX a folder can be opened read-only, so this fstat is what turns folders away. A file
    // larger than INT32_MAX bytes reports size -1.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return kNoFileHandle;
    }
    if (size) *size = ToPointer(st.st_size);
    return fd;
}

}  // namespace

FileHandle OpenFileHandle(const char* name, int mode) {
    // Any mode other than 1 or 2 opens read-only. No sharing is enforced here.
    int flags = mode == 1 ? O_WRONLY : mode == 2 ? O_RDWR : O_RDONLY;
    return OpenWith(name, flags);
}

FileHandle OpenFileHandleWithSize(const char* name, int mode, int32_t* size) {
    int flags = mode == 1 ? O_WRONLY : mode == 2 ? O_RDWR : O_RDONLY;
    *size = -1;
    return OpenWith(name, flags, size);
}

FileHandle CreateFileHandle(const char* name) {
    // O_TRUNC empties an existing file of that name.
    return OpenWith(name, O_RDWR | O_CREAT | O_TRUNC);
}

FileHandle CreateNewFileHandle(const char* name) {
    // O_EXCL makes the open fail when the name already exists.
    return OpenWith(name, O_RDWR | O_CREAT | O_EXCL);
}

void CloseFileHandle(FileHandle handle) {
    int fd = Fd(handle);
    if (fd >= 0) ::close(fd);
}

// Reads until count bytes arrived, end of file, or an error; *failed tells
// an error from end of file.
static int32_t ReadAll(FileHandle handle, void* buffer, int32_t count, bool* failed) {
    *failed = false;
    int fd = Fd(handle);
    // A bad handle, a negative count, or a null buffer with bytes to read all count as failure,
    // not as end of data.
    if (fd < 0 || count < 0 || (count > 0 && !buffer)) {
        *failed = true;
        return 0;
    }
    int32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            *failed = true;
            break;
        }
        // A read of 0 is end of file. A short read just loops for the rest.
        if (n == 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

uint32_t ReadFileChecked(FileHandle handle, void* buffer, int32_t count) {
    bool failed;
    int32_t done = ReadAll(handle, buffer, count, &failed);
    if (failed) return kIoReadFailed;
    // Asking for 100 bytes with 60 left gives kIoEndOfData, and those 60 bytes are already in the
    // buffer.
    return done == count ? kIoOk : kIoEndOfData;
}

int32_t ReadFileCount(FileHandle handle, void* buffer, int32_t count) {
    bool failed;
    int32_t done = ReadAll(handle, buffer, count, &failed);
    // An error partway through gives 0 even when some bytes had arrived.
    return failed ? 0 : done;
}

uint32_t WriteFileChecked(FileHandle handle, const void* buffer, int32_t count) {
    int fd = Fd(handle);
    if (fd < 0 || count < 0 || (count > 0 && !buffer)) return kIoWriteFailed;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // A full disk counts as incomplete, the same as a write that returns 0.
            return errno == ENOSPC ? kIoWriteIncomplete : kIoWriteFailed;
        }
        if (n == 0) return kIoWriteIncomplete;
        done += static_cast<int32_t>(n);
    }
    return kIoOk;
}

static int32_t SeekFd(FileHandle handle, int32_t offset, int whence) {
    int fd = Fd(handle);
    if (fd < 0) return -1;
    // A seek that would land before offset 0 makes lseek fail, so it answers -1.
    return ToPointer(::lseek(fd, offset, whence));
}

int32_t TellFileHandle(FileHandle handle) { return SeekFd(handle, 0, SEEK_CUR); }
int32_t SeekFileAbsolute(FileHandle handle, int32_t offset) { return SeekFd(handle, offset, SEEK_SET); }
int32_t SeekFileRelative(FileHandle handle, int32_t offset) { return SeekFd(handle, offset, SEEK_CUR); }
int32_t SeekFileFromEnd(FileHandle handle, int32_t offset) { return SeekFd(handle, offset, SEEK_END); }

int32_t GetFileHandleSize(FileHandle handle) {
    int fd = Fd(handle);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
    return ToPointer(st.st_size);
}

const uint8_t* MapFileView(FileHandle handle, int32_t size) {
    const int fd = Fd(handle);
    struct stat st;
    // The size must be positive and within the file, and the view always starts at offset 0.
    if (fd < 0 || size <= 0 || ::fstat(fd, &st) != 0 || st.st_size < size) return nullptr;
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    // The pages are entered in one call, not faulted in one at a time by
    // the reads that follow.
    flags |= MAP_POPULATE;
#endif
    void* view = ::mmap(nullptr, size_t(size), PROT_READ, flags, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(view);
}

void UnmapFileView(const uint8_t* view, int32_t size) {
    // munmap must be given the size that was mapped.
    if (view != nullptr && size > 0) ::munmap(const_cast<uint8_t*>(view), size_t(size));
}

static bool StatName(const char* name, struct stat* st) {
    // stat follows symbolic links, unlike the lstat in GetPathKind.
    return name && *name && ::stat(NativeName(name).c_str(), st) == 0;
}

int32_t GetPathFileSize(const char* name) {
    struct stat st;
    if (!StatName(name, &st) || S_ISDIR(st.st_mode)) return 0;
    // This clamps a large size to INT32_MAX, while GetFileHandleSize answers -1.
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

int IsDirectoryPath(const char* name) {
    struct stat st;
    return StatName(name, &st) && S_ISDIR(st.st_mode) ? 1 : 0;
}

int PathExists(const char* name) {
    struct stat st;
    return StatName(name, &st) ? 1 : 0;
}

PathKind GetPathKind(const char* name) {
    if (!name || !*name) return kPathMissing;
    struct stat st;
    if (::lstat(NativeName(name).c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kPathMissing : kPathOther;
    if (S_ISREG(st.st_mode)) return kPathRegularFile;
    return S_ISDIR(st.st_mode) ? kPathFolder : kPathOther;
}

int DeletePathFile(const char* name) {
    if (!name || !*name) return -1;
    std::string n = NativeName(name);
    // unlink removes files. When it fails, rmdir is tried, and it succeeds only for an empty
    // folder.
    if (::unlink(n.c_str()) == 0) return 0;
    return ::rmdir(n.c_str()) == 0 ? 0 : -1;
}

int RenamePathFile(const char* newName, const char* existingName) {
    if (!newName || !*newName || !existingName || !*existingName) return -1;
    std::string to = NativeName(newName);
    // The Windows move refuses an existing destination; rename() would replace it.
    struct stat st;
    // lstat is used so that even a dangling symbolic link at the new name stops the rename.
    if (::lstat(to.c_str(), &st) == 0) return -1;
    return ::rename(NativeName(existingName).c_str(), to.c_str()) == 0 ? 0 : -1;
}

int CreateDirectoryPath(const char* name) {
    if (!name || !*name) return -1;
    // The 0777 mode is reduced by the umask.
    return ::mkdir(NativeName(name).c_str(), 0777) == 0 ? 0 : -1;
}

int GetDriveKind(const char* root) {
    // There are no drive letters here: an existing folder counts as a fixed disk.
    return IsDirectoryPath(root) ? 3 : 1;
}

int32_t GetTempFolder(char* buffer, size_t size) {
    const char* dir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp". The value is not checked to be a folder.
    if (!dir || !*dir) dir = "/tmp";
    size_t n = std::strlen(dir);
    // The terminator needs room too: "/tmp" needs a size of at least 5 and returns 4.
    if (!buffer || n + 1 > size || n > INT32_MAX) return 0;
    std::memcpy(buffer, dir, n + 1);
    return static_cast<int32_t>(n);
}
