#pragma once
// CObjectShape: the member names of the objects one constructor builds, in
// the order its objects made them, shared by all of them. An object that
// makes its members in that order keeps them in slots laid out by the shape
// (see CIScriptObject) and finds a member's slot here, so that it needs no
// table of names of its own.
//
// A shape only grows: the object that makes a member past the end of the
// shape (the first one built with that many) appends its name, and every
// object built before keeps a prefix of the names. Names are held once.
#include <cstdint>
#include <vector>

class CObjectShape {
public:
    // The slot of that name, -1 when the shape has none: found through an
    // index by hash, so that a name it lacks (a lookup that goes on past
    // the object) costs one probe or two, however many names it has.
    int32_t SlotOf(uint32_t name) const {
        if (m_index.empty())
            return -1;
        const uint32_t mask = static_cast<uint32_t>(m_index.size()) - 1;
        for (uint32_t at = Hash(name) & mask;; at = (at + 1) & mask) {
            const uint32_t entry = m_index[at];
            if (entry == 0)
                return -1;
            if (m_names[entry - 1] == name)
                return static_cast<int32_t>(entry - 1);
        }
    }
    uint32_t NameAt(uint32_t slot) const { return m_names[slot]; }
    uint32_t Count() const { return static_cast<uint32_t>(m_names.size()); }
    // The name as the next slot's; false (the shape unchanged) when memory
    // fails. The caller makes sure the shape does not hold it.
    bool Append(uint32_t name);

private:
    // The fewest entries of the index.
    static constexpr std::size_t kFirstIndex = 8;
    // Fibonacci hashing, the high bits kept (indexes stay under 2^16 entries).
    static uint32_t Hash(uint32_t name) { return name * 0x9E3779B1u >> 16; }
    // The slot's name into the index.
    void Index(std::size_t slot);
    std::vector<uint32_t> m_names;
    // Slot + 1 of each name at its hash (linear probing), 0 where free; a
    // power of two, at least twice as many entries as names (none while
    // the shape has no name).
    std::vector<uint32_t> m_index;
};
