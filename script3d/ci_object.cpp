/*
 * Implements the script Object, a Location bound to an engine L3DObject. m_registered records
 * whether the engine object is in the engine world's lists: the wrapper deletes an unlisted engine
 * object itself, while a listed one is only removed from the engine world. LocationChanged lists a
 * made object once it has polygons. CallMember tries Location members first, then skips members
 * when there is no engine object, refuses geometry changes on clones and dispatches the rest. The
 * per-layer cursors are stopped before the engine object can go.
 */
#include "script3d/ci_object.h"

#include "engine3d/object.h"
#include "engine3d/world.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_world.h"

#include <new>

namespace {
// Members that change the geometry, the materials or the shadow, copy the
// object or save it: a clone shares its source's mesh and is refused them.
constexpr uint16_t kRefusedOnClones[] = {
    kObjectAddPolygon,    kObjectRemovePolygon,           kObjectSetPolygon,   kObjectSetMapped,
    kObjectReplacePolygonMaterial, kObjectReplaceMaterial, kObjectApplyMaterial, kObjectRemovePoint,
    kObjectAddPoint,      kObjectSetShadowTexture,        kObjectSetShadowTextureSize,
    kObjectAppendObjectAsMeshFrame, kObjectGetNMeshFrames, kObjectRemoveMeshFrame, kObjectClone,
    kObjectDuplicate,     kObjectSave};

bool IsCloneKind(uint32_t kind) { return kind == L3DObject::kKindClone || kind == L3DObject::kKindAnimationClone; }

// A linear scan of the short table; an id that is not in it is allowed.
bool RefusedOnClones(int32_t memberId) {
    for (uint16_t id : kRefusedOnClones)
        if (id == memberId)
            return true;
    return false;
}
}  // namespace

// Each layer's cursor points at this object and carries its layer number as argument, so one
// callback target serves every layer.
CIObject::CIObject(CInterpretor* interpretor) : CILocation(interpretor, kClassObject) {
    for (int32_t layer = 0; layer < kLayerCount; ++layer) {
        m_layers[layer].cursor.m_target = this;
        m_layers[layer].cursor.m_argument = static_cast<uint32_t>(layer);
    }
}

// Null once the world has been forgotten.
CIWorld* CIObject::GetScriptWorld() const { return static_cast<CIWorld*>(m_world); }

void CIObject::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIObject> kHandlers[] = {
        TW_MEMBER(Object, Scale), TW_MEMBER(Object, GetNPolygons), TW_MEMBER(Object, AddPolygon),
        TW_MEMBER(Object, RemovePolygon), TW_MEMBER(Object, SetPolygon), TW_MEMBER(Object, SetGouraud),
        TW_MEMBER(Object, IsGouraud), TW_MEMBER(Object, SetLambert), TW_MEMBER(Object, IsLambert),
        TW_MEMBER(Object, GetWidth), TW_MEMBER(Object, GetHeight), TW_MEMBER(Object, GetDepth),
        TW_MEMBER(Object, HideBox), TW_MEMBER(Object, ShowBox), TW_MEMBER(Object, IsBoxVisible),
        TW_MEMBER(Object, ReplacePolygonMaterial), TW_MEMBER(Object, ReplaceMaterial),
        TW_MEMBER(Object, ApplyMaterial), TW_MEMBER(Object, AddAnimDefinition),
        TW_MEMBER(Object, SetAnimDefinition), TW_MEMBER(Object, DelAnimDefinition), TW_MEMBER(Object, SetAnim),
        TW_MEMBER(Object, GetAnim), TW_MEMBER(Object, GetNFrames), {kObjectSetFrame, &CIObject::SetFrameMember},
        TW_MEMBER(Object, GetFrame), TW_MEMBER(Object, NextFrame), TW_MEMBER(Object, PreviousFrame),
        TW_MEMBER(Object, PlayAnim), TW_MEMBER(Object, StopAnim), TW_MEMBER(Object, SetAnimSpeed),
        TW_MEMBER(Object, SetStatic), TW_MEMBER(Object, SetWireFrame), TW_MEMBER(Object, SetFlat),
        TW_MEMBER(Object, SetMapped), TW_MEMBER(Object, IsWireFrame), TW_MEMBER(Object, IsFlat),
        TW_MEMBER(Object, IsMapped), TW_MEMBER(Object, GetPolygon), TW_MEMBER(Object, GetNPoints),
        TW_MEMBER(Object, RemovePoint), TW_MEMBER(Object, GetPoint), TW_MEMBER(Object, AddPoint),
        TW_MEMBER(Object, SetShadowMode), TW_MEMBER(Object, GetShadowMode), TW_MEMBER(Object, EnableShadow),
        TW_MEMBER(Object, SetShadowTexture), TW_MEMBER(Object, SetShadowTextureSize),
        TW_MEMBER(Object, GetShadowTexture), TW_MEMBER(Object, GetShadowTextureWidth),
        TW_MEMBER(Object, GetShadowTextureHeight), TW_MEMBER(Object, AppendObjectAsMeshFrame),
        TW_MEMBER(Object, GetNMeshFrames), TW_MEMBER(Object, RemoveMeshFrame), TW_MEMBER(Object, Clone),
        TW_MEMBER(Object, Duplicate), TW_MEMBER(Object, SetAnimMode), TW_MEMBER(Object, GetAnimMode),
        TW_MEMBER(Object, Save),
    };
    // CallLocationMember reports true when the id was a Location member it handled.
    if (CallLocationMember(memberId))
        return;
    // Without an engine object (its world went, or the engine deleted it)
    // the members do nothing and answer 0, as a Position's do.
    if (m_object == nullptr && memberId != kObjectGetAnimMode && memberId != kObjectGetShadowMode &&
        memberId <= kObjectSave)
        return;
    // The guard above still lets GetAnimMode, GetShadowMode and ids past kObjectSave reach their
    // handlers without an engine object; with one, a clone kind turns the listed members into
    // kErrorNotOnClone.
    if (m_object != nullptr && IsCloneKind(m_object->GetKind()) && RefusedOnClones(memberId))
        RaiseError(m_interpretor, kErrorNotOnClone);
    DispatchMember(this, kHandlers, memberId);
}

// Sets the integer result, so handlers can end with return Answer(x).
int32_t CIObject::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// Arguments may come in any order: World objects and texts, the last of each kind winning; New
// Object("Box", w) names the object "Box", and any other argument is kErrorBadArgument.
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
    // A world whose engine world has gone cannot take objects.
    if (world == nullptr || world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorObjectWithoutWorld);
    // nothrow allocation, so a failure becomes runtime error kErrorOutOfMemory instead of an
    // exception.
    auto* object = new (std::nothrow) L3DObject(name, world->GetEngineWorld(), this);
    if (object == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    // The world must be set and the engine object bound before LocationChanged, which reads both.
    SetWorld(world);
    BindEngineObject(object, object, this);
    LocationChanged();
}

// Wraps an engine object that already exists, so it counts as listed and the wrapper never deletes
// it; null on allocation failure.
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
    // Listing happens once, only with at least one polygon and a live engine world; the views are
    // refreshed on every call.
    if (!m_registered && m_object != nullptr && m_object->GetNPolygons(0) > 0 && world->GetEngineWorld() != nullptr) {
        world->GetEngineWorld()->AddObject(m_object);
        m_registered = true;
    }
    world->RefreshViews();
}

void CIObject::ForgetWorld() {
    // No cursor may step the engine object once it is gone. An object that
    // never joined the world's lists is still this object's: it goes while
    // the engine world it was made in lives.
    StopLayers();
    // The unlisted object is kept aside before the base forgets it, then deleted while its engine
    // world still lives.
    L3DObject* owned = !m_registered ? m_object : nullptr;
    CILocation::ForgetWorld();
    delete owned;
    m_registered = false;
}

// Only this wrapper's own engine object, compared through its callback base, stops the cursors.
void CIObject::EngineObjectDestroyed(void* object) {
    if (m_object != nullptr && object == static_cast<LManageCLBKObject*>(m_object))
        StopLayers();
    CILocation::EngineObjectDestroyed(object);
}

// Normals are recomputed only when asked; the second argument is not used.
void CIObject::ApplyUpdate(int32_t recomputeNormals, int32_t) {
    if (m_object == nullptr)
        return;
    if (recomputeNormals != 0)
        m_object->ComputeVertexNormals(nullptr, nullptr);
    m_object->RefreshBox(1);
    // The vertices moved in the object's frame: the next frame places and
    // projects them again, as after a move.
    m_object->PositionChanged(1);
    LocationChanged();
}

// Order matters: the pending update and the cursors go first, the base teardown runs, then the
// engine object is deleted if unlisted or removed from its live engine world, except while the
// interpreter releases everything; the wrapper is freed last.
void CIObject::Destroy(int32_t releaseAll) {
    CancelObjectUpdate(m_interpretor, this);
    // Both cursors leave the tick list before the engine object goes.
    StopLayers();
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
