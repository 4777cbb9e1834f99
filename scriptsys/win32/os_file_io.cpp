/*
 * Wraps Win32 file reads and writes in calls that return a platform error code, with 0 for
 * success, and report the byte count through an out parameter. A failure always gives a nonzero
 * code, because a zero from GetLastError is replaced by a generic fault code. OsCheckOtherFile
 * tells whether a name opens the same file as an already open handle.
 */
#include "scriptsys/os_file_io.h"

#include <windows.h>

uint32_t OsReadSome(FileHandle handle, void* buffer, int32_t count, int32_t* got) {
    *got = 0;
    if (handle == kNoFileHandle || count < 0) return ERROR_INVALID_HANDLE;
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, static_cast<DWORD>(count), &n, nullptr)) {
        DWORD error = GetLastError();
        // End of file counts as success with zero bytes read, so callers can stop on a zero count.
        if (error == ERROR_HANDLE_EOF) return 0;
        return error ? error : ERROR_READ_FAULT;
    }
    *got = static_cast<int32_t>(n);
    return 0;
}

uint32_t OsWriteAll(FileHandle handle, const void* buffer, int32_t count, int32_t* put) {
    *put = 0;
    if (handle == kNoFileHandle || count < 0) return ERROR_INVALID_HANDLE;
    DWORD n = 0;
    BOOL ok = WriteFile(reinterpret_cast<HANDLE>(handle), buffer, static_cast<DWORD>(count), &n, nullptr);
    *put = static_cast<int32_t>(n);
    if (!ok) {
        DWORD error = GetLastError();
        return error ? error : ERROR_WRITE_FAULT;
    }
    // A write that succeeds but moves fewer bytes than asked is reported as a full disk.
    return n == static_cast<DWORD>(count) ? 0 : ERROR_DISK_FULL;
}

uint32_t OsLastFileError() {
    DWORD error = GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
}

uint32_t OsCheckOtherFile(FileHandle open, const char* name) {
    const FileHandle other = OpenFileHandle(name, 0);
    if (other == kNoFileHandle) return 0;
    BY_HANDLE_FILE_INFORMATION a, b;
    // The two handles are the same file only when the volume serial and both halves of the file
    // index match; if either query fails, they count as different.
    const bool same = GetFileInformationByHandle(reinterpret_cast<HANDLE>(open), &a) &&
                      GetFileInformationByHandle(reinterpret_cast<HANDLE>(other), &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    CloseFileHandle(other);
    return same ? ERROR_SHARING_VIOLATION : 0;
}
