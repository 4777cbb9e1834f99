#pragma once
// The file-system calls of the texture locator: the current directory,
// directory names resolved against a directory of the caller's (so that a
// search walks a tree without changing the process's current directory,
// which every thread shares), a name looked up in a directory, the
// subdirectories of a directory, and a file copy. engine3d/win32 implements
// them with the Win32 calls, engine3d/posix with getcwd, realpath and
// opendir (accepting '\\' and '/' as separators); tests use an in-memory
// tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LFileSearch {
public:
    virtual ~LFileSearch() = default;
    // The current directory into out (terminated); 0 when it does not fit.
    virtual int32_t GetCurrentDir(char* out, size_t size) = 0;
    // 1 when the directory was made current.
    virtual int32_t SetCurrentDir(const char* path) = 0;
    // The full name of the directory `path` (absolute, or relative to the
    // directory `base`, a full name) into out (terminated), as the current
    // directory would read after entering `path` from `base`; 0 when it is
    // not a directory or the name does not fit.
    virtual int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) = 0;
    // 1 when the directory (a full name) holds an entry of that name.
    virtual int32_t FindInDirectory(const char* directory, const char* name) = 0;
    // The names of the directory's subdirectories, in listing order.
    virtual void ListSubdirectories(const char* directory, std::vector<std::string>& out) = 0;
    // Copies a file; non-zero on success.
    virtual int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) = 0;
};

// The platform's file search.
LFileSearch& GetSystemFileSearch();
