#pragma once
// Native-only helpers for tests of savers: the names left in a folder, a file
// size limit that makes writes fail part way, and a FIFO to save onto.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

// A file layer name ("\\" separators) as the system takes it.
inline std::string SystemName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(SystemName(folder).c_str())) {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// While it lives, every write past `bytes` into any file fails (with an error
// rather than the size signal). It holds for root too, which permission
// tricks do not.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_saved = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_saved && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (m_saved) ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return m_set; }

private:
    rlimit m_old{};
    bool m_saved = false, m_set = false;
    void (*m_signal)(int) = SIG_DFL;
};

inline bool IsFifo(const std::string& name) {
    struct stat st;
    return ::lstat(SystemName(name).c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

inline bool MakeFifo(const std::string& name) { return ::mkfifo(SystemName(name).c_str(), 0600) == 0; }
