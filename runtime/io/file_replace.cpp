// Replacing a file with a finished temporary (see file_replace.h).
#include "runtime/io/file_replace.h"

#include "runtime/io/file_helpers.h"
#include "runtime/io/os_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The folder part of a name, "." when it has none; false when it does not fit.
bool FolderOf(const char* name, char* folder, size_t size) {
    const char* slash = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') slash = p;
    if (slash == nullptr) {
        std::strcpy(folder, ".");
        return true;
    }
    const size_t length = static_cast<size_t>(slash - name);
    if (length + 2 > size) return false;
    // A name in the root keeps the separator: the folder is the root itself.
    const size_t kept = length == 0 ? 1 : length;
    std::memcpy(folder, name, kept);
    folder[kept] = 0;
    return true;
}

// Moves an existing target aside under the first free "old<n>.tmp" of its
// folder, its name in `backup`. The move itself tells a taken name (it
// refuses an existing destination), so no file is made first to hold the
// name: that would cost a create, a close and a delete per save. A name
// taken moves on to the next number, and so does a refused one, a few times
// over, as in making a temporary.
bool MoveAside(const char* target, const char* folder, char* backup, size_t size) {
    size_t length = std::strlen(folder);
    while (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/')) --length;
    int32_t refused = 0;
    for (int32_t n = 1; n < INT32_MAX; ++n) {
        const int written = std::snprintf(backup, size, "%.*s\\old%d.tmp", int(length), folder, int(n));
        if (written < 0 || size_t(written) >= size) break;
        if (RenamePathFile(backup, target) == 0) return true;
        if (!PathExists(backup) && ++refused >= 16) break;
    }
    if (size > 0) backup[0] = 0;
    return false;
}

bool Replaceable(const char* target) {
    const PathKind kind = GetPathKind(target);
    return kind == kPathMissing || kind == kPathRegularFile;
}

}  // namespace

int MakeReplacementFile(const char* target, const char* prefix, char* temporary, size_t size) {
    const FileHandle handle = CreateReplacementFile(target, prefix, temporary, size);
    if (handle == kNoFileHandle) return -1;
    CloseFileHandle(handle);
    return 0;
}

FileHandle CreateReplacementFile(const char* target, const char* prefix, char* temporary, size_t size) {
    if (temporary != nullptr && size > 0) temporary[0] = 0;
    if (target == nullptr || *target == 0 || temporary == nullptr || !Replaceable(target)) return kNoFileHandle;
    char folder[1024];
    if (!FolderOf(target, folder, sizeof folder)) return kNoFileHandle;
    FileHandle handle;
    return CreateTempFile(folder, prefix, temporary, size, "tmp", 0, &handle) < 0 ? kNoFileHandle : handle;
}

int ReplaceWithFile(const char* target, const char* temporary) {
    // The target may have changed since the temporary was made.
    const PathKind kind = GetPathKind(target);
    if (kind == kPathMissing && RenamePathFile(target, temporary) == 0) return 0;
    char folder[1024], backup[kReplacementNameSize];
    if (kind != kPathRegularFile || !FolderOf(target, folder, sizeof folder) ||
        !MoveAside(target, folder, backup, sizeof backup)) {
        DeletePathFile(temporary);
        return -1;
    }
    if (RenamePathFile(target, temporary) != 0) {
        RenamePathFile(target, backup);
        DeletePathFile(temporary);
        return -1;
    }
    DeletePathFile(backup);
    return 0;
}

CReplacementFile::CReplacementFile(const char* target, const char* prefix)
    : m_target(target), m_file(CreateReplacementFile(target, prefix, m_temporary, sizeof m_temporary)) {}

CReplacementFile::~CReplacementFile() {
    if (m_file != kNoFileHandle) CloseFileHandle(m_file);
    if (m_temporary[0]) DeletePathFile(m_temporary);
}

FileHandle CReplacementFile::TakeFile() {
    const FileHandle file = m_file;
    m_file = kNoFileHandle;
    return file;
}

int CReplacementFile::Replace() {
    const int replaced = ReplaceWithFile(m_target, m_temporary);
    m_temporary[0] = 0;  // moved into place, or deleted by the replacement
    return replaced;
}
