/*
 * Reads length-prefixed strings, rewrites a path's extension inside a fixed buffer, and picks
 * numbered temporary file names. ReadCountedString checks the declared length against what is left
 * in the file before it allocates anything. CreateTempFile tries numbered names by creating each
 * file, so a name only counts as free once the file exists. MakeTempFileName is CreateTempFile
 * with the handle closed, and the file deleted unless kept.
 */
#include "runtime/io/file_helpers.h"

#include "runtime/io/io_status.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

uint32_t ReadCountedString(FileHandle handle, char** text) {
    *text = nullptr;
    uint8_t len[2];
    uint32_t status = ReadFileChecked(handle, len, 2);
    if (status != kIoOk) return status;
    // Little-endian: the bytes 0x34 0x12 give 0x1234, which is 4660.
    int32_t length = len[0] | (len[1] << 8);
    if (length > 0) {
        int32_t at = TellFileHandle(handle);
        int32_t size = GetFileHandleSize(handle);
        if (at < 0 || size < 0) return kIoReadFailed;
        if (length > size - at) return kIoEndOfData;
    }
    // The extra zeroed byte terminates the text; a length of 0 yields an empty string.
    char* block = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
    if (!block) return kIoGeneralFailure;
    status = ReadFileChecked(handle, block, length);
    if (status != kIoOk) {
        std::free(block);
        return status;
    }
    *text = block;
    return kIoOk;
}

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void ChangeFileExtension(char* path, size_t size, const char* extension) {
    if (!path || size == 0) return;
    // Forcing a terminator keeps strlen inside the buffer.
    path[size - 1] = 0;
    size_t len = std::strlen(path);
    size_t cut = len;
    // The backward scan stops at a separator, so in "a.b\\c" the dot is in a folder name and cut
    // stays at len, which appends the extension.
    for (size_t i = len; i > 0; --i) {
        if (IsSeparator(path[i - 1])) break;
        if (path[i - 1] == '.') {
            cut = i - 1;
            break;
        }
    }
    std::string ext = extension ? extension : "";
    // "txt" becomes ".txt"; a null or empty extension becomes ".".
    if (ext.empty() || ext[0] != '.') ext.insert(ext.begin(), '.');
    // Room leaves space for the terminator: with size 10 and "abc.d", cut is 3 and room is 6, so
    // ".txt" fits whole.
    size_t room = size - 1 - cut;
    size_t n = ext.size() < room ? ext.size() : room;
    std::memcpy(path + cut, ext.data(), n);
    path[cut + n] = 0;
}

int32_t MakeTempFileName(const char* folder, const char* prefix, char* name, size_t nameSize,
                         const char* extension, int keep, int32_t start) {
    FileHandle handle;
    const int32_t n = CreateTempFile(folder, prefix, name, nameSize, extension, start, &handle);
    if (n < 0) return -1;
    CloseFileHandle(handle);
    if (!keep) DeletePathFile(name);
    return n;
}

int32_t CreateTempFile(const char* folder, const char* prefix, char* name, size_t nameSize, const char* extension,
                       int32_t start, FileHandle* handle) {
    *handle = kNoFileHandle;
    if (name && nameSize) name[0] = 0;
    if (!name || nameSize == 0) return -1;
    std::string dir;
    if (folder && *folder) {
        dir = folder;
    } else {
        char temp[261];
        if (GetTempFolder(temp, sizeof temp) <= 0) return -1;
        dir = temp;
    }
    while (!dir.empty() && IsSeparator(dir.back())) dir.pop_back();
    const char* ext = extension && *extension ? extension : "tmp";
    if (*ext == '.') ++ext;
    if (!*ext) ext = "tmp";
    if (!prefix) prefix = "";

    // Candidates refused without being taken: a folder that is missing or
    // refuses new files refuses them all, but one such refusal may also be a
    // name another program made and deleted again between the two tests.
    int32_t refused = 0;
    for (int32_t n = start; n < INT32_MAX;) {
        // The increment comes first, so the first candidate is start + 1.
        ++n;
        char candidate[1024];
        int len = std::snprintf(candidate, sizeof candidate, "%s%s%s%d.%s", dir.c_str(), "\\", prefix, n, ext);
        // The name must fit both the local buffer and the caller's buffer, terminator included.
        if (len < 0 || static_cast<size_t>(len) >= sizeof candidate || static_cast<size_t>(len) >= nameSize)
            return -1;
        FileHandle h = CreateNewFileHandle(candidate);
        if (h == kNoFileHandle) {
            // A name that is taken moves on to the next number, and so does a
            // refused one, a few times over (see refused).
            if (PathExists(candidate) || ++refused < 16) continue;
            return -1;
        }
        std::memcpy(name, candidate, static_cast<size_t>(len) + 1);
        *handle = h;
        return n;
    }
    return -1;
}
