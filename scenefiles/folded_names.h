#pragma once
// The names of an engine list as its name searches compare them (ASCII case
// folded), for a loader that asks the same list for many names: a name the
// index lacks is on no element, so the list's own linear search is left for
// the names it holds, and for those whose first element is not known.
// Exact while every element added to the list is told through Added;
// a list whose count moved otherwise is read again by Sync.
#include "engine3d/data_link.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_map>

class LFoldedNames {
public:
    // Reads the list's names again unless the index was made from it and
    // every element added since was told. `nameOf` gives an element's name
    // text (null: no name).
    template <typename NameOf>
    void Sync(const LDataLink& list, NameOf nameOf) {
        if (m_list == &list && m_count == list.GetCount()) return;
        m_first.clear();
        for (LDataNode* node = list.GetHead(); node; node = node->next)
            if (const char* name = nameOf(node->value)) m_first.emplace(Fold(name), node->value);
        m_list = &list;
        m_count = list.GetCount();
    }
    // Forgets the list: the next Sync reads it whole.
    void Reset() { m_list = nullptr; }
    bool Contains(const char* name) const { return name && m_first.count(Fold(name)) != 0; }
    // The first element in list order with the name; null when none has it
    // or when the first is not known (see Added).
    void* First(const char* name) const {
        if (!name) return nullptr;
        const auto found = m_first.find(Fold(name));
        return found == m_first.end() ? nullptr : found->second;
    }
    // `element` joined the list under `name`, anywhere: the first of a name
    // others have too is no longer known.
    void Added(const char* name, void* element) {
        if (name) {
            const auto placed = m_first.emplace(Fold(name), element);
            if (!placed.second) placed.first->second = nullptr;
        }
        ++m_count;
    }

private:
    static std::string Fold(const char* name) {
        std::string folded(name);
        for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
        return folded;
    }

    std::unordered_map<std::string, void*> m_first;
    const LDataLink* m_list = nullptr;
    int32_t m_count = 0;
};
