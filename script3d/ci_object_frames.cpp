// Object members over whole frames and whole objects: mesh frames appended
// from another object or removed with the definitions that cover them,
// clones and copies at a place, and saving.
#include "engine3d/location.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/object.h"
#include "script3d/ci_object.h"
#include "script3d/ci_world.h"
#include "script3d/world_scene.h"

#include <string>
#include <vector>

int32_t CIObject::AppendObjectAsMeshFrame() {
    CIBaseClassImpl* arg = ObjectArgumentOrNull(m_interpretor, 0);
    auto* other = arg != nullptr && arg->m_classId == kClassObject ? dynamic_cast<CIObject*>(arg) : nullptr;
    if (other == nullptr)
        RaiseError(m_interpretor, kErrorNotObject3D);
    if (other->m_world != m_world || other->m_object == nullptr)
        RaiseError(m_interpretor, kErrorObjectOtherWorld);
    // A single frame without a vertex is only the placeholder a new object
    // starts with: the appended frames replace it.
    if (m_object->GetFrameCount() == 1 && m_object->GetNPoints(0) == 0)
        m_object->DeleteBase(0, 1);
    m_object->CopyBases(*other->m_object);
    m_object->RefreshBox(1);
    LocationChanged();
    return 0;
}

int32_t CIObject::GetNMeshFrames() { return Answer(m_object->GetFrameCount()); }

int32_t CIObject::RemoveMeshFrame() {
    CInterpretor* in = m_interpretor;
    const int32_t index = GetArgInt(in, 0);
    const int32_t frames = m_object->GetFrameCount();
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0) || index < 0 || index >= frames)
        RaiseError(in, kErrorBadArgument);
    if (IsLayerPlaying(kLayerMesh))
        RaiseError(in, kErrorMeshLayerPlaying);
    // The definitions go or move down with the frames they name.
    std::vector<std::string> doomed;
    for (LDataNode* n = m_object->GetTracks().GetHead(); n != nullptr; n = n->next) {
        auto* track = static_cast<LTrackRecord*>(n->value);
        if (frames == 1 || (track->first == index && track->last == index)) {
            doomed.emplace_back(track->name);
            continue;
        }
        for (int32_t* frame : {&track->first, &track->last, &track->start})
            if (*frame > index)
                --*frame;
    }
    for (const std::string& name : doomed)
        m_object->DeleteTrack(name.c_str());
    if (frames == 1)
        return Answer(0);
    m_object->DeleteBase(index, 1);
    const bool removed = m_object->GetFrameCount() == frames - 1;
    m_object->RefreshBox(1);
    LocationChanged();
    return Answer(removed ? 1 : 0);
}

namespace {
// The optional target of Clone and Duplicate: null without arguments.
const L3DLocation* TargetArgs(CInterpretor* in, L3DLocation& scratch) {
    if (GetArgCount(in) == 0)
        return nullptr;
    if (CILocation::ReadLocationArgs(in, scratch, 0) == 0)
        RaiseError(in, kErrorWrongClass);
    return &scratch;
}
}  // namespace

int32_t CIObject::Clone() { return CopyAt(true); }
int32_t CIObject::Duplicate() { return CopyAt(false); }

// A clone (sharing the mesh) or a full copy, at the target when one is given.
int32_t CIObject::CopyAt(bool clone) {
    L3DLocation scratch(0, 0, 0, 0, 0, 0);
    const L3DLocation* target = TargetArgs(m_interpretor, scratch);
    L3DObject* made = clone ? m_object->Clone(target) : m_object->Duplicate(target);
    if (made == nullptr)
        return 0;
    ResultFromEngineObject(m_interpretor, m_world, made);
    LocationChanged();
    return 0;
}

// The object with the world's materials, through the world's scene writer.
int32_t CIObject::Save() {
    const char* file = ArgTextOrNull(m_interpretor, 0);
    if (file == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    if (m_world == nullptr)
        RaiseError(m_interpretor, kErrorNoWorld);
    SaveScene(GetScriptWorld(), file, kWorldSaveDefaultMask, m_object);
    return 0;
}
