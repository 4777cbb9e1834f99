// The World members other than the lights and the primitives: lookups,
// counts, visibility families, the object switches, scenes and events.
#include "engine3d/name_text.h"
#include "engine3d/object.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "script3d/world_scene.h"

#include <iterator>

void CIWorld::CallMember(int32_t memberId) {
    // The table is built once, on the first call, and DispatchMember picks the handler for
    // memberId from it.
    static const CDispatchEntry<CIWorld> kHandlers[] = {
        TW_MEMBER(World, GetObject),       TW_MEMBER(World, GetNObjects),       TW_MEMBER(World, ShowObjects),
        TW_MEMBER(World, HideObjects),     TW_MEMBER(World, GetLight),          TW_MEMBER(World, GetNLights),
        TW_MEMBER(World, ShowLights),      TW_MEMBER(World, HideLights),        TW_MEMBER(World, GetCamera),
        TW_MEMBER(World, GetNCameras),     TW_MEMBER(World, ShowCameras),       TW_MEMBER(World, HideCameras),
        TW_MEMBER(World, GetSpeaker),      TW_MEMBER(World, GetNSpeakers),      TW_MEMBER(World, HideSpeakers),
        TW_MEMBER(World, ShowSpeakers),    TW_MEMBER(World, GetBlob),           TW_MEMBER(World, GetNBlobs),
        TW_MEMBER(World, HideBlobs),       TW_MEMBER(World, ShowBlobs),         TW_MEMBER(World, GetZone),
        TW_MEMBER(World, GetNZones),       TW_MEMBER(World, HideZones),         TW_MEMBER(World, ShowZones),
        TW_MEMBER(World, GetTexture),      TW_MEMBER(World, GetNTextures),      TW_MEMBER(World, GetMaterial),
        TW_MEMBER(World, GetNMaterials),   TW_MEMBER(World, Load),              TW_MEMBER(World, Save),
        TW_MEMBER(World, Scale),           TW_MEMBER(World, SetWireframe),      TW_MEMBER(World, SetGouraud),
        TW_MEMBER(World, SetFlat),         TW_MEMBER(World, SetMapped),         TW_MEMBER(World, SetLightColor),
        TW_MEMBER(World, GetLightColor),   TW_MEMBER(World, SetNight),          TW_MEMBER(World, GetNight),
        TW_MEMBER(World, SetLightVector),  TW_MEMBER(World, GetLightVector),    TW_MEMBER(World, SetLambert),
        TW_MEMBER(World, IsBackFacesCulling), TW_MEMBER(World, SetBackFacesCulling), TW_MEMBER(World, SetBackground),
        TW_MEMBER(World, ShowObjectBox),   TW_MEMBER(World, HideObjectBox),     TW_MEMBER(World, SetLightIntensity),
        TW_MEMBER(World, GetLightIntensity), TW_MEMBER(World, ShowAxis),        TW_MEMBER(World, HideAxis),
        TW_MEMBER(World, ShowObjectAxis),  TW_MEMBER(World, HideObjectAxis),    TW_MEMBER(World, SetCollision),
        TW_MEMBER(World, SetStatic),       TW_MEMBER(World, Optimize),          TW_MEMBER(World, CreateSphere),
        TW_MEMBER(World, CreateBrick),     TW_MEMBER(World, CreatePyramid),     TW_MEMBER(World, LoadObject),
        TW_MEMBER(World, OnCollide),       TW_MEMBER(World, CreatePlane),
    };
    // Every member but the event needs the engine world, which a world keeps
    // for its whole life; an object left without one answers 0.
    if (m_world == nullptr && memberId != kWorldOnCollide) {
        Result(m_interpretor)->SetInt(0);
        return;
    }
    DispatchMember(this, kHandlers, memberId);
}

// ---- lookups ----

namespace {

// The first element of a list named so (case-insensitive).
L3DObject* FindInList(LDataLink& list, const char* name) {
    // Each element's name is read into a 256-byte buffer and compared with NamesEqual. The first
    // match in list order wins, and an empty list or no match gives null.
    char buffer[256];
    for (LDataNode* n = list.GetHead(); n != nullptr; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        object->GetName(buffer, sizeof buffer);
        if (NamesEqual(buffer, name))
            return object;
    }
    return nullptr;
}

}  // namespace

// One family of world elements described for Lookup: how many there are, the element at an index,
// and the element of a name.
struct CIWorld::LookupList {
    int32_t (*count)(L3DWorld* world);
    L3DObject* (*at)(L3DWorld* world, int32_t index);
    // Null: the world's object name index.
    L3DObject* (*named)(L3DWorld* world, const char* name);
};

namespace {

using List = CIWorld::LookupList;
// Objects have no named function, so Named sends their names through ObjectNamed and the world's
// name index.
const List kObjects = {[](L3DWorld* w) { return w->GetObjectCount(); },
                       [](L3DWorld* w, int32_t i) { return w->GetObject(i); }, nullptr};
const List kLights = {[](L3DWorld* w) { return w->GetLightList().GetCount(); },
                      [](L3DWorld* w, int32_t i) -> L3DObject* { return w->GetLightList().GetAt(i); },
                      [](L3DWorld* w, const char* n) -> L3DObject* { return w->GetLightList().FindByName(n); }};
const List kCameras = {[](L3DWorld* w) { return w->GetCameraList().GetCount(); },
                       [](L3DWorld* w, int32_t i) -> L3DObject* { return w->GetCameraList().GetAt(i); },
                       [](L3DWorld* w, const char* n) -> L3DObject* { return w->GetCameraList().FindCamera(n); }};
const List kSpeakers = {[](L3DWorld* w) { return w->GetSoundList().GetCount(); },
                        [](L3DWorld* w, int32_t i) -> L3DObject* { return w->GetSoundList().GetAt(i); },
                        [](L3DWorld* w, const char* n) -> L3DObject* { return w->GetSoundList().FindByName(n); }};
// Blob names are matched by walking the blob nodes with FindInList.
const List kBlobs = {[](L3DWorld* w) { return w->GetBlobList().GetCount(); },
                     [](L3DWorld* w, int32_t i) -> L3DObject* { return w->GetBlobList().GetAt(i); },
                     [](L3DWorld* w, const char* n) { return FindInList(w->GetBlobList().GetBlobs(), n); }};
const List kZones = {[](L3DWorld* w) { return w->GetZoneList().GetCount(); },
                     [](L3DWorld* w, int32_t i) -> L3DObject* { return w->GetZoneList().GetAt(i); },
                     [](L3DWorld* w, const char* n) -> L3DObject* { return w->GetZoneList().FindByName(n); }};

}  // namespace

// With no named function the object name index answers; otherwise the family's own name search
// gives the engine object to wrap.
CILocation* CIWorld::Named(const LookupList& list, const char* name) {
    if (list.named == nullptr)
        return ObjectNamed(name);
    return CILocation::FromEngineObject(m_interpretor, this, list.named(m_world, name));
}

CILocation* CIWorld::ObjectNamed(std::string_view name) {
    // Answers null once the engine world is gone.
    return m_world != nullptr ? CILocation::FromEngineObject(m_interpretor, this, m_names.Find(m_world, name))
                              : nullptr;
}

// Shared by the Get members: the first argument is an object of classId, a name, or an index, and
// the found element's script object is the result.
int32_t CIWorld::Lookup(uint32_t classId, const LookupList& list) {
    CInterpretor* in = m_interpretor;
    // The result is preset to integer 0, so every early return and every failed search answers 0.
    Result(in)->SetInt(0);
    CILocation* named = nullptr;
    const CValue* value = GetArgCount(in) > 0 ? GetArg(in, 0) : nullptr;
    if (value != nullptr && value->GetTag() == CValue::kObject) {
        CIBaseClassImpl* object = value->GetObject();
        // A null object, or an object of another class, answers 0.
        if (object == nullptr || object->m_classId != classId)
            return 0;
        // A clone carries its source's name: an object of this world is
        // itself, whatever its name; only others go by name.
        auto* location = dynamic_cast<CILocation*>(object);
        // An object that belongs to this world and still has an engine object answers itself.
        if (location != nullptr && location->GetWorld() == this && location->GetEngineObject() != nullptr) {
            Result(in)->SetObject(location, 1);
            return 0;
        }
        // An object with no engine object has no name to look up, so the answer stays 0.
        if (location == nullptr || location->GetEngineObject() == nullptr)
            return 0;
        char name[256];
        // The lookup goes by name in this world. Example: a Light of another world named "Sun"
        // answers this world's first light named "Sun".
        location->GetEngineObject()->GetName(name, sizeof name);
        named = Named(list, name);
    } else if (value != nullptr && value->GetTag() == CValue::kText) {
        named = Named(list, value->GetString());  // the argument's own text, not a copy
    } else {
        // No argument or a default value means index 0, so GetLight() answers the first light. A
        // negative index, or one at or past the count, leaves 0.
        const int32_t index = value == nullptr || value->IsDefault() ? 0 : GetArgInt(in, 0);
        if (index >= 0 && index < list.count(m_world))
            named = CILocation::FromEngineObject(in, this, list.at(m_world, index));
    }
    if (named != nullptr)
        Result(in)->SetObject(named, 1);
    return 0;
}

int32_t CIWorld::GetObject() { return Lookup(kClassObject, kObjects); }
int32_t CIWorld::GetLight() { return Lookup(kClassLight, kLights); }
int32_t CIWorld::GetCamera() { return Lookup(kClassCamera, kCameras); }
int32_t CIWorld::GetSpeaker() { return Lookup(kClassSpeaker, kSpeakers); }
int32_t CIWorld::GetBlob() { return Lookup(kClassBlob, kBlobs); }
int32_t CIWorld::GetZone() { return Lookup(kClassZone, kZones); }

// ---- counts ----

namespace {
// Sets the integer result and returns the member's 0.
int32_t Answer(CInterpretor* in, int32_t value) {
    Result(in)->SetInt(value);
    return 0;
}
}  // namespace

// The counts read m_world directly because CallMember has already answered 0 when it is null.
int32_t CIWorld::GetNObjects() { return Answer(m_interpretor, m_world->GetObjectCount()); }
int32_t CIWorld::GetNLights() { return Answer(m_interpretor, m_world->GetLightList().GetCount()); }
int32_t CIWorld::GetNCameras() { return Answer(m_interpretor, m_world->GetCameraList().GetCount()); }
int32_t CIWorld::GetNSpeakers() { return Answer(m_interpretor, m_world->GetSoundList().GetCount()); }
int32_t CIWorld::GetNBlobs() { return Answer(m_interpretor, m_world->GetBlobList().GetCount()); }
int32_t CIWorld::GetNZones() { return Answer(m_interpretor, m_world->GetZoneList().GetCount()); }
int32_t CIWorld::GetNTextures() { return Answer(m_interpretor, m_world->GetTextureList().GetCount()); }
int32_t CIWorld::GetNMaterials() { return Answer(m_interpretor, m_world->GetMaterialList().GetMaterialCount()); }

// ---- visibility families ----

namespace {
// Show (on) or hide (Hide(0)) every element of a list.
void ShowEach(LDataLink& list, bool on) {
    // Walks the list's nodes from the head and shows or hides each element.
    for (LDataNode* n = list.GetHead(); n != nullptr; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        if (on)
            object->Show();
        else
            object->Hide(0);
    }
}
}  // namespace

int32_t CIWorld::AnswerSwitch(int32_t engineAnswer) {
    // The engine's answer is inverted: 0 becomes 1 and any other value becomes 0. Views are
    // refreshed after every switch.
    Result(m_interpretor)->SetInt(engineAnswer == 0 ? 1 : 0);
    RefreshViews();
    return 0;
}

// Position -1 applies the switch to every object.
int32_t CIWorld::ShowObjects() { return AnswerSwitch(m_world->ShowObject(-1)); }
int32_t CIWorld::HideObjects() { return AnswerSwitch(m_world->HideObject(-1)); }

// Shows or hides each element, then refreshes the views and returns 0.
int32_t CIWorld::ShowList(LDataLink& list, bool on) {
    ShowEach(list, on);
    RefreshViews();
    return 0;
}

int32_t CIWorld::ShowLights() { return ShowList(m_world->GetLightList().GetLights(), true); }
int32_t CIWorld::HideLights() { return ShowList(m_world->GetLightList().GetLights(), false); }
int32_t CIWorld::ShowSpeakers() { return ShowList(m_world->GetSoundList().GetSounds(), true); }
int32_t CIWorld::HideSpeakers() { return ShowList(m_world->GetSoundList().GetSounds(), false); }
int32_t CIWorld::ShowBlobs() { return ShowList(m_world->GetBlobList().GetBlobs(), true); }
int32_t CIWorld::HideBlobs() { return ShowList(m_world->GetBlobList().GetBlobs(), false); }
int32_t CIWorld::ShowZones() { return ShowList(m_world->GetZoneList().GetZones(), true); }
int32_t CIWorld::HideZones() { return ShowList(m_world->GetZoneList().GetZones(), false); }
// Cameras are shown or hidden by one world-wide switch, not by walking their list.
int32_t CIWorld::ShowCameras() { return Switched([this] { m_world->SetCamerasVisible(1); }); }
int32_t CIWorld::HideCameras() { return Switched([this] { m_world->SetCamerasVisible(0); }); }

// ---- object switches ----

int32_t CIWorld::ObjectPositionArg(int32_t i) {
    // A missing or default argument gives -1, so ShowObjectBox() reaches every object and
    // ShowObjectBox(2) only position 2.
    if (GetArgCount(m_interpretor) <= i || IsArgDefault(m_interpretor, i))
        return -1;
    return GetArgInt(m_interpretor, i);
}

namespace {
// Answers 1 only when argument 0 is present and nonzero; no argument gives 0.
int32_t FlagArg(CInterpretor* in) { return GetArgCount(in) > 0 && GetArgInt(in, 0) != 0 ? 1 : 0; }
float ScaleArg(CInterpretor* in, int32_t i) {
    // A missing or default coordinate scales by 1.0.
    return GetArgCount(in) > i && !IsArgDefault(in, i) ? ToStoredFloat(GetArgDouble(in, i)) : 1.0f;
}
}  // namespace

int32_t CIWorld::Scale() {
    CInterpretor* in = m_interpretor;
    // Scale(2) scales every object by (2, 1, 1).
    return AnswerSwitch(m_world->ScaleObjects(ScaleArg(in, 0), ScaleArg(in, 1), ScaleArg(in, 2), -1));
}
int32_t CIWorld::SetWireframe() { return AnswerSwitch(m_world->SetWireFrame(FlagArg(m_interpretor), -1)); }
int32_t CIWorld::SetGouraud() { return AnswerSwitch(m_world->SetGouraud(FlagArg(m_interpretor), -1)); }
int32_t CIWorld::SetFlat() { return AnswerSwitch(m_world->SetFlat(FlagArg(m_interpretor), -1)); }
int32_t CIWorld::SetMapped() { return AnswerSwitch(m_world->SetMapped(FlagArg(m_interpretor), -1)); }
int32_t CIWorld::SetLambert() { return AnswerSwitch(m_world->SetLambert(FlagArg(m_interpretor), -1)); }
int32_t CIWorld::ShowObjectBox() { return AnswerSwitch(m_world->SetObjectVisible(1, ObjectPositionArg(0))); }
int32_t CIWorld::HideObjectBox() { return AnswerSwitch(m_world->SetObjectVisible(0, ObjectPositionArg(0))); }
int32_t CIWorld::ShowObjectAxis() { return AnswerSwitch(m_world->SetObjectFlag23(1, ObjectPositionArg(0))); }
int32_t CIWorld::HideObjectAxis() { return AnswerSwitch(m_world->SetObjectFlag23(0, ObjectPositionArg(0))); }
// The flag is argument 0 and the object position is argument 1.
int32_t CIWorld::SetCollision() {
    return AnswerSwitch(m_world->SetCollision(FlagArg(m_interpretor), ObjectPositionArg(1)));
}

// Answers 1 when the world is not double-sided.
int32_t CIWorld::IsBackFacesCulling() { return Answer(m_interpretor, m_world->GetDoubleSided() ? 0 : 1); }
int32_t CIWorld::SetBackFacesCulling() {
    return Switched([this] { m_world->SetBackFaceCulling(FlagArg(m_interpretor)); });
}
int32_t CIWorld::ShowAxis() { return Switched([this] { m_world->SetAxisVisible(1); }); }
int32_t CIWorld::HideAxis() { return Switched([this] { m_world->SetAxisVisible(0); }); }

int32_t CIWorld::SetStatic() {
    CInterpretor* in = m_interpretor;
    // A script object argument marks only that object when it is an Object with an engine object.
    // Any other location, such as a light, returns without marking anything.
    if (auto* location = dynamic_cast<CILocation*>(ObjectArgumentOrNull(in, 0))) {
        if (location->m_classId == kClassObject && location->GetEngineObject() != nullptr)
            location->GetEngineObject()->MarkStatic();
        return 0;
    }
    // Otherwise the position argument picks the object, and -1 marks every object.
    const int32_t position = ObjectPositionArg(0);
    for (int32_t i = 0; i < m_world->GetObjectCount(); ++i)
        if (position < 0 || position == i)
            if (L3DObject* object = m_world->GetObject(i))
                object->MarkStatic();
    return 0;
}

int32_t CIWorld::Optimize() {
    // The last listed camera whose script object is argument 0 is used, and the argument is read
    // again on each pass.
    CIWorldCamera* camera = nullptr;
    for (CIWorldCamera* listed : m_cameras)
        if (listed != nullptr && listed->CameraObject() == ObjectArgumentOrNull(m_interpretor, 0))
            camera = listed;
    for (int32_t i = 0; i < m_world->GetObjectCount(); ++i) {
        L3DObject* object = m_world->GetObject(i);
        // Only objects flagged static are made static. The clusters are then rebuilt, and
        // QueryClusters is asked with the chosen engine camera, or with null when no listed camera
        // matched.
        if (object != nullptr && (object->GetObjectFlags() & L3DObject::kFlagStatic))
            object->MakeStatic(0);
    }
    m_world->UpdateClusters();
    return Answer(m_interpretor, m_world->QueryClusters(camera ? camera->GetEngineCamera() : nullptr, 6));
}

// ---- scenes and events ----

int32_t CIWorld::Load() {
    CInterpretor* in = m_interpretor;
    const char* folder = nullptr;
    // The scene options start at argument 1, and the folder is returned through the pointer.
    const uint32_t mask = ReadSceneOptions(in, 1, false, &folder);
    // The object count is taken before the load, so a world with 3 objects answers 3 whatever the
    // file adds.
    const int32_t before = m_world->GetObjectCount();
    LoadSceneFile(this, ArgTextOrNull(in, 0), mask, folder);
    RefreshViews();
    return Answer(in, before);
}

int32_t CIWorld::LoadObject() {
    CInterpretor* in = m_interpretor;
    // Without a second argument an empty text is passed, and the loaded engine object becomes the
    // result through ResultFromEngineObject.
    L3DObject* object = LoadSceneObject(this, ArgTextOrNull(in, 0), GetArgCount(in) > 1 ? ArgTextOrNull(in, 1) : "");
    RefreshViews();
    CILocation::ResultFromEngineObject(in, this, object);
    return 0;
}

int32_t CIWorld::Save() {
    // The options are read in save mode, and no folder is asked for.
    const uint32_t mask = ReadSceneOptions(m_interpretor, 1, true, nullptr);
    SaveScene(this, ArgTextOrNull(m_interpretor, 0), mask, nullptr);
    return 0;
}

int32_t CIWorld::OnCollide() {
    // Each call replaces the handler that CollideHandler hands to the locations.
    m_onCollide = ReadAssignedFunction(m_interpretor);
    return 0;
}
