/*
 * Forwards to another file search but keeps the answers about the current directory, resolved
 * names and subdirectory lists, and hands out copies of them. Answers are fetched into a kLongest
 * buffer. Entering a directory or copying a file clears everything kept before the call goes on.
 */
#include "engine3d/file_search_memo.h"

#include <cstring>

namespace {

// The answer into out as the inner search gives it: 0 when it does not fit.
int32_t CopyOut(const std::string& text, char* out, size_t size) {
    // A 10-character name needs size 11, so size 10 or a null out gives 0.
    if (!out || text.size() + 1 > size) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

}  // namespace

int32_t LFileSearchMemo::GetCurrentDir(char* out, size_t size) {
    char full[kLongest];
    if (size > sizeof full) return m_inner.GetCurrentDir(out, size);
    if (!m_knowsCurrent) {
        // Asked once with room for any name; a shorter buffer then fails
        // where the inner search's would (the name does not fit).
        m_hasCurrent = m_inner.GetCurrentDir(full, sizeof full) != 0;
        // A failure is kept too, so later calls fail without asking again until Forget.
        m_current = m_hasCurrent ? full : "";
        m_knowsCurrent = true;
    }
    return m_hasCurrent ? CopyOut(m_current, out, size) : 0;
}

int32_t LFileSearchMemo::SetCurrentDir(const char* path) {
    Forget();
    return m_inner.SetCurrentDir(path);
}

int32_t LFileSearchMemo::ResolveDirectory(const char* base, const char* path, char* out, size_t size) {
    char full[kLongest];
    // Null arguments pass straight through, since they cannot be made into map keys.
    if (!base || !path || !out || size > sizeof full) return m_inner.ResolveDirectory(base, path, out, size);
    auto key = std::make_pair(std::string(base), std::string(path));
    auto known = m_resolved.find(key);
    if (known == m_resolved.end()) {
        const bool resolved = m_inner.ResolveDirectory(base, path, full, sizeof full) != 0;
        // A failed resolution is kept as (false, empty) and answers 0 until Forget.
        known = m_resolved.emplace(std::move(key), std::make_pair(resolved, resolved ? std::string(full) : "")).first;
    }
    return known->second.first ? CopyOut(known->second.second, out, size) : 0;
}

void LFileSearchMemo::ListSubdirectories(const char* directory, std::vector<std::string>& out) {
    // A null name cannot be a map key, so it goes to the inner search.
    if (!directory) return m_inner.ListSubdirectories(directory, out);
    auto known = m_subdirectories.find(directory);
    if (known == m_subdirectories.end()) {
        std::vector<std::string> listed;
        m_inner.ListSubdirectories(directory, listed);
        known = m_subdirectories.emplace(directory, std::move(listed)).first;
    }
    // Replaces what out held with a copy of the kept list.
    out = known->second;
}

int32_t LFileSearchMemo::CopyFile(const char* from, const char* to, int32_t failIfExists) {
    Forget();
    return m_inner.CopyFile(from, to, failIfExists);
}

void LFileSearchMemo::Forget() {
    m_knowsCurrent = m_hasCurrent = false;
    m_current.clear();
    m_resolved.clear();
    m_subdirectories.clear();
}
