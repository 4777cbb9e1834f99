// The Win32 file search: the current directory, GetFullPathNameA and
// GetFileAttributesA for directory names, FindFirstFileA and FindNextFileA
// in a named directory, CopyFileA.
#include "engine3d/file_search.h"

#include <windows.h>

#include <cstring>
#include <string>
#undef CopyFile  // the seam's own operation, not the ANSI macro

namespace {

// A name inside a directory.
std::string Join(const char* directory, const char* name) {
    // A backslash is added only when the directory is non-empty and lacks a trailing separator:
    // "C:\tex" and "a.bmp" give "C:\tex\a.bmp", and an empty directory gives the name alone.
    std::string p = directory;
    if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
    return p + name;
}

class Win32FileSearch : public LFileSearch {
public:
    int32_t GetCurrentDir(char* out, size_t size) override {
        if (!out || size == 0) return 0;
        const DWORD n = GetCurrentDirectoryA(DWORD(size), out);
        // GetCurrentDirectoryA returns the size it needs, terminator included, when the buffer is
        // too small, so only 0 < n < size means the path was written.
        return n > 0 && n < size ? 1 : 0;
    }
    int32_t SetCurrentDir(const char* path) override { return path && SetCurrentDirectoryA(path) ? 1 : 0; }
    int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) override {
        if (!base || !path || !*path || !out) return 0;
        // A leading separator or a drive colon makes the path stand alone; anything else is taken
        // relative to base.
        const bool absolute = path[0] == '\\' || path[0] == '/' || (path[0] != 0 && path[1] == ':');
        const std::string p = absolute ? std::string(path) : Join(base, path);
        char full[MAX_PATH];
        const DWORD n = GetFullPathNameA(p.c_str(), MAX_PATH, full, nullptr);
        // An n at or above MAX_PATH is the size the full path would need, so it did not fit.
        if (n == 0 || n >= MAX_PATH) return 0;
        const DWORD attributes = GetFileAttributesA(full);
        // Only an existing directory resolves; a file or a missing path answers 0.
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
        // As the current directory reads: no trailing separator but a drive's root's.
        size_t length = std::strlen(full);
        while (length > 3 && (full[length - 1] == '\\' || full[length - 1] == '/')) full[--length] = 0;
        // The trimmed path and its terminator must fit in out, else 0 with out untouched.
        if (length + 1 > size) return 0;
        std::memcpy(out, full, length + 1);
        return 1;
    }
    int32_t FindInDirectory(const char* directory, const char* name) override {
        if (!directory || !name || !*name) return 0;
        WIN32_FIND_DATAA data;
        // The name may hold wildcards; any match counts as found, and the handle is closed at
        // once.
        HANDLE h = FindFirstFileA(Join(directory, name).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return 0;
        FindClose(h);
        return 1;
    }
    void ListSubdirectories(const char* directory, std::vector<std::string>& out) override {
        out.clear();
        if (!directory) return;
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(Join(directory, "*").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            // Every directory entry is kept, hidden ones and any '.' and '..' entries the system
            // reports included; no name is filtered here.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out.push_back(data.cFileName);
        } while (FindNextFileA(h, &data));
        FindClose(h);
    }
    int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) override {
        return CopyFileA(from, to, failIfExists ? TRUE : FALSE) ? 1 : 0;
    }
};

}  // namespace

LFileSearch& GetSystemFileSearch() {
    static Win32FileSearch search;
    return search;
}
