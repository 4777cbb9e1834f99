#include "script3d/world_name_index.h"

#include "engine3d/object.h"
#include "engine3d/world.h"

#include <cctype>
#include <cstring>

namespace {

std::string Lower(const char* text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* WithoutDummyPrefix(const char* name) {
    const std::size_t n = std::strlen(L3DObject::kDummyPrefix);
    return std::strncmp(name, L3DObject::kDummyPrefix, n) == 0 ? name + n : name;
}

}  // namespace

void CWorldNameIndex::Rebuild(L3DWorld* world) {
    m_tops.clear();
    m_shown.clear();
    m_stored.clear();
    m_children.clear();
    char shown[260];  // as FindObject reads the name
    int32_t position = 0;
    for (LDataNode* n = world->GetObjects().GetHead(); n != nullptr; n = n->next, ++position) {
        auto* object = static_cast<L3DObject*>(n->value);
        m_tops.push_back(object);
        object->GetName(shown, sizeof shown);
        m_shown.emplace(Lower(shown), position);
        if (object->GetNameText() != nullptr)
            m_stored.emplace(object->GetNameText(), position);
        if (LDataLink* children = object->GetChildren())
            for (LDataNode* c = children->GetHead(); c != nullptr; c = c->next) {
                auto* child = static_cast<L3DObject*>(c->value);
                if (child->GetNameText() != nullptr)
                    m_children.emplace(WithoutDummyPrefix(child->GetNameText()), Child{position, child});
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
    int32_t own = INT32_MAX;
    auto shown = m_shown.find(Lower(name));
    if (shown != m_shown.end())
        own = shown->second;
    auto stored = m_stored.find(name);
    if (stored != m_stored.end() && stored->second < own)
        own = stored->second;
    auto child = m_children.find(name);
    // Within one object, the object itself is checked before its children.
    if (child != m_children.end() && child->second.position < own)
        return child->second.child;
    return own != INT32_MAX ? m_tops[static_cast<std::size_t>(own)] : nullptr;
}
