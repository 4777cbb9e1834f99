#include "script3d/ci_object.h"

#include "engine3d/object.h"
#include "engine3d/world.h"
#include "script3d/ci_world.h"

#include <new>

CIObject::CIObject(CInterpretor* interpretor) : CILocation(interpretor, kClassObject) {}

CIWorld* CIObject::GetScriptWorld() const { return static_cast<CIWorld*>(m_world); }

void CIObject::CallMember(int32_t memberId) {
    if (!CallLocationMember(memberId))
        RaiseError(m_interpretor, kErrorUnknownMember);
}

void CIObject::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIWorld* world = nullptr;
    const char* name = "Object";
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kObject && value->GetObject() != nullptr &&
            value->GetObject()->m_classId == kClassWorld)
            world = static_cast<CIWorld*>(value->GetObject());
        else if (value->GetTag() == CValue::kText)
            name = GetArgString(in, i);
        else
            RaiseError(in, kErrorBadArgument);
    }
    if (world == nullptr || world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorObjectWithoutWorld);
    auto* object = new (std::nothrow) L3DObject(name, world->GetEngineWorld(), this);
    if (object == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    SetWorld(world);
    BindEngineObject(object, object, this);
    LocationChanged();
}

CILocation* CIObject::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    auto* wrapper = new (std::nothrow) CIObject(interpretor);
    if (wrapper == nullptr)
        return nullptr;
    wrapper->m_registered = true;
    wrapper->SetWorld(world);
    wrapper->BindEngineObject(object, object, wrapper);
    wrapper->LocationChanged();
    return wrapper;
}

void CIObject::RegisterWrappers() {
    for (uint32_t kind : {L3DObject::kKindObject, L3DObject::kKindAnimated, L3DObject::kKindClone,
                          L3DObject::kKindAnimationClone, L3DObject::kKindDummy})
        RegisterWrapperFactory(kind, &CIObject::Wrap);
}

void CIObject::LocationChanged() {
    CIWorld* world = GetScriptWorld();
    if (world == nullptr)
        return;
    if (!m_registered && m_object != nullptr && m_object->GetNPolygons(0) > 0 && world->GetEngineWorld() != nullptr) {
        world->GetEngineWorld()->AddObject(m_object);
        m_registered = true;
    }
    world->RefreshViews();
}

void CIObject::ForgetWorld() {
    // An object that never joined the world's lists is still this object's:
    // it goes while the engine world it was made in lives.
    L3DObject* owned = !m_registered ? m_object : nullptr;
    CILocation::ForgetWorld();
    delete owned;
    m_registered = false;
}

void CIObject::Destroy(int32_t releaseAll) {
    L3DObject* object = m_object;
    CIWorld* world = GetScriptWorld();
    UnlinkEngineObject();
    CILocation::Destroy(releaseAll);
    if (object != nullptr) {
        if (!m_registered) {
            delete object;
        } else if (world != nullptr && world->GetEngineWorld() != nullptr && !IsReleasingAll(m_interpretor)) {
            world->GetEngineWorld()->RemoveObject(object);
            world->RefreshViews();
        }
    }
    delete this;
}
