// Replacing a file with a finished temporary (see file_replace.h).
#include "runtime/io/file_replace.h"

#include "runtime/io/file_helpers.h"
#include "runtime/io/os_file.h"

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
        MakeTempFileName(folder, "old", backup, sizeof backup, "tmp", 0, 0) < 0 ||
        RenamePathFile(backup, target) != 0) {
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
