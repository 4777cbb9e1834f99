/*
 * Implements what world list elements share: a location change refreshes the world's views, shared
 * location members are tried first, and Destroy removes the engine element from its world's list.
 */
#include "script3d/world_element.h"

#include "engine3d/object.h"
#include "script3d/ci_world.h"

void CIWorldElement::LocationChanged() {
    if (m_world != nullptr)
        static_cast<CIWorld*>(m_world)->RefreshViews();
}

bool CIWorldElement::CallElementMember(int32_t memberId) {
    if (CallLocationMember(memberId))
        return true;
    // With an engine element the subclass handles the member; without one it answers 0.
    if (m_object != nullptr)
        return false;
    Result(m_interpretor)->SetInt(0);
    return true;
}

int32_t CIWorldElement::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

void CIWorldElement::Destroy(int32_t releaseAll) {
    L3DObject* element = m_object;
    auto* world = static_cast<CIWorld*>(m_world);
    UnlinkEngineObject();
    if (element != nullptr && world != nullptr && world->GetEngineWorld() != nullptr &&
        !IsReleasingAll(m_interpretor)) {
        // The fields are cleared before RemoveFromWorld frees the element, so the wrapper keeps no
        // pointer to it.
        m_object = nullptr;
        m_location = nullptr;
        RemoveFromWorld(world->GetEngineWorld(), element);
        world->RefreshViews();
    }
    CILocation::Destroy(releaseAll);
}
