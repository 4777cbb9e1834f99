// Native file search over getcwd, chdir, realpath and opendir. Paths may use '\\' or
// '/': the locator builds them with '\\', so each is read as '/'.
#include "engine3d/file_search.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Native(const char* path) {
    std::string p = path ? path : "";
    // Only backslashes change; anything else, including repeated separators, passes through as it
    // is.
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// A name inside a directory.
std::string Join(const char* directory, const char* name) {
    std::string p = Native(directory);
    if (p.empty() || p.back() != '/') p += '/';
    return p + name;
}

class PosixFileSearch : public LFileSearch {
public:
    // getcwd fails when the path and its terminator don't fit in size, and that answers 0.
    int32_t GetCurrentDir(char* out, size_t size) override { return out && getcwd(out, size) ? 1 : 0; }
    int32_t SetCurrentDir(const char* path) override { return chdir(Native(path).c_str()) == 0 ? 1 : 0; }
    int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) override {
        if (!base || !path || !*path || !out) return 0;
        std::string p = Native(path);
        // A relative path is taken from base, not from the process's current directory.
        if (p[0] != '/') p = Native(base) + "/" + p;
        // The physical name, links and ".." resolved, as getcwd gives it.
        char resolved[PATH_MAX];
        struct stat st;
        if (!realpath(p.c_str(), resolved) || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
        const size_t n = std::strlen(resolved);
        // A result that doesn't fit with its terminator answers 0 and leaves out untouched.
        if (n + 1 > size) return 0;
        std::memcpy(out, resolved, n + 1);
        return 1;
    }
    int32_t FindInDirectory(const char* directory, const char* name) override {
        struct stat st;
        // Any entry counts, file or directory, and stat follows symbolic links.
        return directory && name && *name && stat(Join(directory, Native(name).c_str()).c_str(), &st) == 0 ? 1 : 0;
    }
    void ListSubdirectories(const char* directory, std::vector<std::string>& out) override {
        out.clear();
        DIR* dir = directory ? opendir(Native(directory).c_str()) : nullptr;
        if (!dir) return;
        while (const dirent* e = readdir(dir)) {
            struct stat st;
            // The '.' and '..' entries are directories, so they are listed too.
            if (stat(Join(directory, e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) out.push_back(e->d_name);
        }
        closedir(dir);
    }
    int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) override {
        FILE* in = std::fopen(Native(from).c_str(), "rb");
        if (!in) return 0;
        // With failIfExists, O_EXCL makes open fail on an existing destination; otherwise that
        // file is truncated. The 0644 mode is further reduced by the umask.
        const int fd = open(Native(to).c_str(), O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC), 0644);
        FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!out) {
            if (fd >= 0) close(fd);
            std::fclose(in);
            return 0;
        }
        char buffer[65536];
        bool ok = true;
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            if (std::fwrite(buffer, 1, n, out) != n) ok = false;
        std::fclose(in);
        if (std::fclose(out) != 0) ok = false;
        return ok ? 1 : 0;
    }
};

}  // namespace

LFileSearch& GetSystemFileSearch() {
    // One instance, built on the first call and shared by all callers.
    static PosixFileSearch search;
    return search;
}
