// File layer over Win32 file handles.
#include "runtime/io/os_file.h"

#include "runtime/io/io_status.h"

#include <windows.h>

namespace {

// H and Wrap convert between FileHandle and HANDLE; Wrap maps INVALID_HANDLE_VALUE to
// kNoFileHandle, so callers test only one value.
HANDLE H(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

FileHandle Wrap(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? kNoFileHandle : reinterpret_cast<FileHandle>(h);
}

// Moves or reads the file pointer; a failure or a position above 0x7FFFFFFF, which an int32_t
// cannot hold, gives -1.
int32_t Pointer(FileHandle handle, LONG offset, DWORD method) {
    if (handle == kNoFileHandle) return -1;
    DWORD at = SetFilePointer(H(handle), offset, nullptr, method);
    if (at == INVALID_SET_FILE_POINTER || at > 0x7FFFFFFFu) return -1;
    return static_cast<int32_t>(at);
}

// Tells whether the path names something that can be found, filling data from the first match; the
// search handle is closed at once.
bool FindFirst(const char* name, WIN32_FIND_DATAA* data) {
    if (!name || !*name) return false;
    HANDLE find = FindFirstFileA(name, data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

}  // namespace

FileHandle OpenFileHandle(const char* name, int mode) {
    if (!name || !*name) return kNoFileHandle;
    // Readers let others read and write the file (a log being written stays
    // readable); writers let others read it while they write.
    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Mode 1 writes only, mode 2 reads and writes, and any other mode reads; the file must already
    // exist.
    if (mode == 1) {
        access = GENERIC_WRITE;
        share = FILE_SHARE_READ;
    } else if (mode == 2) {
        access = GENERIC_READ | GENERIC_WRITE;
        share = FILE_SHARE_READ;
    }
    return Wrap(CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle OpenFileHandleWithSize(const char* name, int mode, int32_t* size) {
    const FileHandle handle = OpenFileHandle(name, mode);
    *size = handle == kNoFileHandle ? -1 : GetFileHandleSize(handle);
    return handle;
}

FileHandle CreateFileHandle(const char* name) {
    if (!name || !*name) return kNoFileHandle;
    // CREATE_ALWAYS empties an existing file or makes a new one.
    return Wrap(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle CreateNewFileHandle(const char* name) {
    if (!name || !*name) return kNoFileHandle;
    // CREATE_NEW fails when the file already exists.
    return Wrap(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

void CloseFileHandle(FileHandle handle) {
    if (handle != kNoFileHandle) CloseHandle(H(handle));
}

// kIoOk only when every requested byte arrived; a short read, including zero bytes at end of file,
// gives kIoEndOfData.
uint32_t ReadFileChecked(FileHandle handle, void* buffer, int32_t count) {
    if (handle == kNoFileHandle || count < 0) return kIoReadFailed;
    DWORD got = 0;
    if (!ReadFile(H(handle), buffer, static_cast<DWORD>(count), &got, nullptr))
        return GetLastError() == ERROR_HANDLE_EOF ? kIoEndOfData : kIoReadFailed;
    return got == static_cast<DWORD>(count) ? kIoOk : kIoEndOfData;
}

// Answers the bytes read and 0 on any failure, so a failure looks the same as end of file.
int32_t ReadFileCount(FileHandle handle, void* buffer, int32_t count) {
    if (handle == kNoFileHandle || count < 0) return 0;
    DWORD got = 0;
    if (!ReadFile(H(handle), buffer, static_cast<DWORD>(count), &got, nullptr)) return 0;
    return static_cast<int32_t>(got);
}

// A short write or a full disk gives kIoWriteIncomplete; any other failure gives kIoWriteFailed.
uint32_t WriteFileChecked(FileHandle handle, const void* buffer, int32_t count) {
    if (handle == kNoFileHandle || count < 0) return kIoWriteFailed;
    DWORD put = 0;
    if (!WriteFile(H(handle), buffer, static_cast<DWORD>(count), &put, nullptr))
        return GetLastError() == ERROR_DISK_FULL ? kIoWriteIncomplete : kIoWriteFailed;
    return put == static_cast<DWORD>(count) ? kIoOk : kIoWriteIncomplete;
}

int32_t TellFileHandle(FileHandle handle) { return Pointer(handle, 0, FILE_CURRENT); }
int32_t SeekFileAbsolute(FileHandle handle, int32_t offset) { return Pointer(handle, offset, FILE_BEGIN); }
int32_t SeekFileRelative(FileHandle handle, int32_t offset) { return Pointer(handle, offset, FILE_CURRENT); }
int32_t SeekFileFromEnd(FileHandle handle, int32_t offset) { return Pointer(handle, offset, FILE_END); }

int32_t GetFileHandleSize(FileHandle handle) {
    if (handle == kNoFileHandle) return -1;
    DWORD high = 0;
    DWORD low = GetFileSize(H(handle), &high);
    // INVALID_FILE_SIZE is also a possible low part of a real size, so the last error separates
    // failure from size; any file of 2 GB or more gives -1.
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(low);
}

const uint8_t* MapFileView(FileHandle handle, int32_t size) {
    // Maps the first size bytes read-only, and only when the file holds at least that many.
    if (handle == kNoFileHandle || size <= 0 || GetFileHandleSize(handle) < size) return nullptr;
    HANDLE mapping = CreateFileMappingA(H(handle), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return nullptr;
    // The view keeps the mapping alive after its handle is closed.
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, SIZE_T(size));
    CloseHandle(mapping);
    return static_cast<const uint8_t*>(view);
}

// A view is unmapped by its address alone, so size is not needed here.
void UnmapFileView(const uint8_t* view, int32_t /*size*/) {
    if (view != nullptr) UnmapViewOfFile(view);
}

int32_t GetPathFileSize(const char* name) {
    WIN32_FIND_DATAA data;
    // A missing path or a folder answers 0; a file of 2 GB or more answers 0x7FFFFFFF, the largest
    // int32_t.
    if (!FindFirst(name, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    if (data.nFileSizeHigh != 0 || data.nFileSizeLow > 0x7FFFFFFFu) return 0x7FFFFFFF;
    return static_cast<int32_t>(data.nFileSizeLow);
}

int IsDirectoryPath(const char* name) {
    WIN32_FIND_DATAA data;
    return FindFirst(name, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int PathExists(const char* name) {
    WIN32_FIND_DATAA data;
    return FindFirst(name, &data) ? 1 : 0;
}

PathKind GetPathKind(const char* name) {
    if (!name || !*name) return kPathMissing;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only the not-found errors mean missing; any other error, such as access denied, gives
        // kPathOther.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kPathMissing : kPathOther;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kPathFolder;
    // A link is not followed, as natively.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kPathOther;
    // Devices such as NUL or COM1 may answer with plain file attributes: the
    // type of a handle opened without access tells them from a file on disk.
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A path that has attributes but cannot be opened counts as other, not as a file.
    if (h == INVALID_HANDLE_VALUE) return kPathOther;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_DISK ? kPathRegularFile : kPathOther;
}

// Tries the path as a file, then as a folder, which must be empty; 0 on success, -1 when neither
// works.
int DeletePathFile(const char* name) {
    if (!name || !*name) return -1;
    if (DeleteFileA(name)) return 0;
    return RemoveDirectoryA(name) ? 0 : -1;
}

// The new name comes first here, while MoveFileA takes the existing name first; the move fails
// when newName already exists.
int RenamePathFile(const char* newName, const char* existingName) {
    if (!newName || !*newName || !existingName || !*existingName) return -1;
    return MoveFileA(existingName, newName) ? 0 : -1;
}

int CreateDirectoryPath(const char* name) {
    if (!name || !*name) return -1;
    return CreateDirectoryA(name, nullptr) ? 0 : -1;
}

// Passes the GetDriveTypeA code through unchanged.
int GetDriveKind(const char* root) { return static_cast<int>(GetDriveTypeA(root)); }

int32_t GetTempFolder(char* buffer, size_t size) {
    char path[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof path, path);
    // GetTempPathA answers the needed size when its buffer is too small, so n >= sizeof path means
    // the path did not fit; a path of 9 characters needs size 10 here.
    if (n == 0 || n >= sizeof path || !buffer || n + 1 > size) return 0;
    lstrcpynA(buffer, path, static_cast<int>(n + 1));
    return static_cast<int32_t>(n);
}
