#pragma once
// The names of an engine list as its name searches compare them (ASCII case
// folded), for a loader that asks the same list for many names: a name the
// set lacks is on no element, so the list's own linear search is left for
// the names it holds. Exact while every change to the list goes through
// Add; a list whose count moved otherwise is read again by Sync.
#include "engine3d/data_link.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_set>

class LFoldedNames {
public:
    // Reads the list's names again unless the set was made from it and
    // every element added since went through Add. `nameOf` gives an
    // element's name text.
    template <typename NameOf>
    void Sync(const LDataLink& list, NameOf nameOf) {
        if (m_list == &list && m_count == list.GetCount()) return;
        m_names.clear();
        for (LDataNode* node = list.GetHead(); node; node = node->next)
            if (const char* name = nameOf(node->value)) m_names.insert(Fold(name));
        m_list = &list;
        m_count = list.GetCount();
    }
    // Forgets the list: the next Sync reads it whole.
    void Reset() { m_list = nullptr; }
    bool Contains(const char* name) const { return name && m_names.count(Fold(name)) != 0; }
    // One element joined the list under `name`.
    void Add(const char* name) {
        if (name) m_names.insert(Fold(name));
        ++m_count;
    }

private:
    static std::string Fold(const char* name) {
        std::string folded(name);
        for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
        return folded;
    }

    std::unordered_set<std::string> m_names;
    const LDataLink* m_list = nullptr;
    int32_t m_count = 0;
};
