#include "script3d/world_name_index.h"

#include "engine3d/object.h"
#include "engine3d/world.h"

#include <cctype>
#include <cstring>

namespace {

void Lower(const char* text, std::string* out) {
    out->assign(text);
    for (char& c : *out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

const char* WithoutDummyPrefix(const char* name) {
    const std::size_t n = std::strlen(L3DObject::kDummyPrefix);
    return std::strncmp(name, L3DObject::kDummyPrefix, n) == 0 ? name + n : name;
}

// Keeps the first position of each exact name.
void AddFirst(std::vector<CWorldNameIndex::Exact>* list, const char* name, int32_t position, L3DObject* child) {
    for (const auto& e : *list)
        if (e.name == name)
            return;
    list->push_back({name, position, child});
}

}  // namespace

void CWorldNameIndex::Rebuild(L3DWorld* world) {
    m_tops.clear();
    m_index.clear();
    char shown[260];  // as FindObject reads the name
    std::string key;
    int32_t position = 0;
    for (LDataNode* n = world->GetObjects().GetHead(); n != nullptr; n = n->next, ++position) {
        auto* object = static_cast<L3DObject*>(n->value);
        m_tops.push_back(object);
        object->GetName(shown, sizeof shown);
        Lower(shown, &key);
        Entry& entry = m_index[key];
        if (entry.shown == INT32_MAX)
            entry.shown = position;
        if (const char* stored = object->GetNameText()) {
            Lower(stored, &key);
            AddFirst(&m_index[key].stored, stored, position, nullptr);
        }
        if (LDataLink* children = object->GetChildren())
            for (LDataNode* c = children->GetHead(); c != nullptr; c = c->next) {
                auto* child = static_cast<L3DObject*>(c->value);
                if (child->GetNameText() == nullptr)
                    continue;
                const char* name = WithoutDummyPrefix(child->GetNameText());
                Lower(name, &key);
                AddFirst(&m_index[key].children, name, position, child);
            }
    }
    m_generation = world->GetNameGeneration();
    m_built = true;
}

L3DObject* CWorldNameIndex::Find(L3DWorld* world, const char* name) {
    if (world == nullptr || name == nullptr)
        return nullptr;
    if (!m_built || m_generation != world->GetNameGeneration())
        Rebuild(world);
    Lower(name, &m_key);
    const auto found = m_index.find(m_key);
    if (found == m_index.end())
        return nullptr;
    const Entry& entry = found->second;
    int32_t own = entry.shown;
    for (const Exact& e : entry.stored)
        if (e.position < own && e.name == name)
            own = e.position;
    // Within one object, the object itself is checked before its children.
    for (const Exact& e : entry.children)
        if (e.position < own && e.name == name)
            return e.child;
    return own != INT32_MAX ? m_tops[static_cast<std::size_t>(own)] : nullptr;
}
