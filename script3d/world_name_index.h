#pragma once
// A name index over a world's objects that answers exactly what
// L3DWorld::FindObject answers, in constant time between changes: it is
// rebuilt on the first lookup after the world's name generation moved.
//
// FindObject visits the top-level objects in list order and answers the
// first that matches by one of three rules, in this order within one
// object: its shown name equals the query ignoring ASCII case; its stored
// name equals the query exactly; a direct child's stored name, less the
// dummy prefix, equals the query exactly (the first such child). The index
// keeps, per rule, the first top-level position where each key matches.
//
// A query is hashed and compared with ASCII case folded on the fly, eight
// bytes at a time: no lower-case copy is made of the query or of the names.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class L3DObject;
class L3DWorld;

class CWorldNameIndex {
public:
    // An exact (case-sensitive) name that may win over the shown-name match
    // of its key: only those found at a position before it are kept.
    struct Exact {
        std::string name;
        int32_t position;       // first top-level position
        L3DObject* object;      // the object (stored names) or child that matched
    };
    struct Exacts {
        std::vector<Exact> stored;   // stored names before `shown`
        std::vector<Exact> children; // children's names before `shown`
    };
    // Everything a query can match under one case-folded key: one cache
    // line, the rare exact names out of line.
    struct alignas(64) Entry {
        std::string key;             // the first name that gave the key, as written
        bool used = false;           // false: an empty slot of the table
        uint32_t hash = 0;
        int32_t shown = INT32_MAX;   // first position whose shown name matches
        L3DObject* shownObject = nullptr;
        std::unique_ptr<Exacts> exact;
        // The exact names, made on first use.
        Exacts& ExactNames();
    };

    L3DObject* Find(L3DWorld* world, std::string_view name);

    // The ASCII-case-folded hash of a name of `length` bytes.
    static uint32_t FoldedHash(const char* name, std::size_t length);
    // Equality of two names of `length` bytes ignoring ASCII case.
    static bool FoldedEqual(const char* a, const char* b, std::size_t length);

private:
    void Rebuild(L3DWorld* world);
    // The slot of a name's entry, made when absent (while rebuilding).
    std::size_t EntryOf(const char* name);
    // The slot of the entry or of the empty slot where it would go.
    std::size_t SlotOf(std::string_view name, uint32_t hash) const;
    void Grow();

    bool m_built = false;
    uint32_t m_generation = 0;
    // Open addressing with linear probing over the entries themselves (a
    // hit reads one line), a power of two at least twice the entry count.
    std::vector<Entry> m_table;
    std::size_t m_count = 0;
};
