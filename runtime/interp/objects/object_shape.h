#pragma once
// CObjectShape: the member names of the objects one constructor builds, in
// the order its objects made them, shared by all of them. An object that
// makes its members in that order keeps them in slots laid out by the shape
// (see CIScriptObject) and finds a member's slot here, so that it needs no
// table of names of its own.
//
// A shape only grows: the object that makes a member past the end of the
// shape (the first one built with that many) appends its name, and every
// object built before keeps a prefix of the names. Names are held once. The
// names and their index live in the shape itself, so that checking a slot's
// name is one load past the shape's address.
//
// The shape also holds its objects' storage: per room (the slots an object
// is made with), the slabs its objects of that room lie in (see
// CObjectSlab), which remember the shape in the objects' place.
#include "runtime/interp/objects/object_slabs.h"

#include <cstdint>

class CObjectShape {
public:
    // The most names a shape holds (an object has no more slots).
    static constexpr uint32_t kMostNames = 64;

    CObjectShape() = default;
    // Its slabs no longer reach it. (Shapes go with their interpreter, after
    // its objects: a slab that still holds one goes with it.)
    ~CObjectShape() {
        for (CObjectSlabList& list : m_slabs)
            CObjectSlab::Detach(&list);
    }
    CObjectShape(const CObjectShape&) = delete;
    CObjectShape& operator=(const CObjectShape&) = delete;

    // The slabs of its objects made with room for that many slots.
    CObjectSlabList* SlabsFor(uint32_t room) { return &m_slabs[room]; }
    const CObjectSlabList* SlabsFor(uint32_t room) const { return &m_slabs[room]; }

    // The slot of that name, -1 when the shape has none: found through an
    // index by hash, so that a name it lacks (a lookup that goes on past
    // the object) costs one probe or two, however many names it has.
    int32_t SlotOf(uint32_t name) const {
        for (uint32_t at = Hash(name);; at = (at + 1) & (kIndexSize - 1)) {
            const uint32_t entry = m_index[at];
            if (entry == 0)
                return -1;
            if (m_names[entry - 1] == name)
                return static_cast<int32_t>(entry - 1);
        }
    }
    uint32_t NameAt(uint32_t slot) const { return m_names[slot]; }
    uint32_t Count() const { return m_count; }
    // The name as the next slot's; false (the shape unchanged) when the
    // shape is full. The caller makes sure the shape does not hold it.
    bool Append(uint32_t name) {
        if (m_count == kMostNames)
            return false;
        m_names[m_count] = name;
        uint32_t at = Hash(name);
        while (m_index[at] != 0)
            at = (at + 1) & (kIndexSize - 1);
        m_index[at] = static_cast<uint8_t>(++m_count);
        return true;
    }

private:
    // Twice as many entries as names at most: a probe ends soon.
    static constexpr uint32_t kIndexSize = 2 * kMostNames;
    // Fibonacci hashing, the high bits kept.
    static uint32_t Hash(uint32_t name) { return (name * 0x9E3779B1u) >> 25; }
    static_assert(kIndexSize == 1u << 7, "the hash gives an index of seven bits");
    uint32_t m_names[kMostNames] = {};
    uint32_t m_count = 0;
    // Slot + 1 of each name at its hash (linear probing), 0 where free.
    uint8_t m_index[kIndexSize] = {};
    CObjectSlabList m_slabs[kMostNames + 1];
};
