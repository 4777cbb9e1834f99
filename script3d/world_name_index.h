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
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class L3DObject;
class L3DWorld;

class CWorldNameIndex {
public:
    // Everything a query can match, under its lower-case form: one hash
    // look-up per query, then exact compares among the few names that share
    // the key.
    struct Exact {
        std::string name;
        int32_t position;       // first top-level position
        L3DObject* child;       // the child that matched (children only)
    };
    struct Entry {
        int32_t shown = INT32_MAX;   // first position whose shown name matches
        std::vector<Exact> stored;   // stored names, first position of each
        std::vector<Exact> children; // children's names, first match of each
    };

    L3DObject* Find(L3DWorld* world, const char* name);

private:
    void Rebuild(L3DWorld* world);

    bool m_built = false;
    uint32_t m_generation = 0;
    std::vector<L3DObject*> m_tops;
    std::unordered_map<std::string, Entry> m_index;
    std::string m_key;  // the query's lower-case form, reused between queries
};
