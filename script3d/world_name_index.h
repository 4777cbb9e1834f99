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
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class L3DObject;
class L3DWorld;

class CWorldNameIndex {
public:
    L3DObject* Find(L3DWorld* world, const char* name);

private:
    void Rebuild(L3DWorld* world);

    bool m_built = false;
    uint32_t m_generation = 0;
    std::vector<L3DObject*> m_tops;
    std::unordered_map<std::string, int32_t> m_shown;   // lower-case shown name -> first position
    std::unordered_map<std::string, int32_t> m_stored;  // stored name -> first position
    struct Child {
        int32_t position;
        L3DObject* child;
    };
    std::unordered_map<std::string, Child> m_children;  // child's name -> first position and child
};
