#pragma once
// LFileSearchMemo: a file search over another that remembers what the
// texture locator asks of it again and again: the current directory, each
// directory name resolved against a base, and each directory's
// subdirectories. A scene load locates every texture it names against the
// same search folder; through the memo the folder is resolved once per
// load instead of once per texture (each resolution is several system
// calls). It is held for the span of one load, which changes no directory,
// so what it remembers stays true while it is held. Whether a directory
// holds a file is always asked anew, and so are the changes (entering a
// directory, copying a file), after which nothing remembered is kept.
#include "engine3d/file_search.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class LFileSearchMemo : public LFileSearch {
public:
    explicit LFileSearchMemo(LFileSearch& inner) : m_inner(inner) {}

    int32_t GetCurrentDir(char* out, size_t size) override;
    int32_t SetCurrentDir(const char* path) override;
    int32_t ResolveDirectory(const char* base, const char* path, char* out, size_t size) override;
    int32_t FindInDirectory(const char* directory, const char* name) override {
        return m_inner.FindInDirectory(directory, name);
    }
    void ListSubdirectories(const char* directory, std::vector<std::string>& out) override;
    int32_t CopyFile(const char* from, const char* to, int32_t failIfExists) override;

private:
    // Names are asked for with room for this many characters; a caller
    // with more room is answered by the inner search itself.
    static constexpr size_t kLongest = 4096;
    void Forget();

    LFileSearch& m_inner;
    bool m_knowsCurrent = false, m_hasCurrent = false;
    std::string m_current;
    // (base, path) -> the full name, or nothing when it did not resolve.
    std::map<std::pair<std::string, std::string>, std::pair<bool, std::string>> m_resolved;
    std::map<std::string, std::vector<std::string>> m_subdirectories;
};
