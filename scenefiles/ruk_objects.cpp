// The object half of the RUK reader: the cluster section and the object
// sections with their meshes, animations, key tracks, clones and children.
#include "engine3d/animated_object.h"
#include "engine3d/base_cluster.h"
#include "engine3d/key_tracks.h"
#include "engine3d/material.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/object.h"
#include "engine3d/object_clone.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/texture_list.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruk_names.h"
#include "scenefiles/scene_building.h"
#include "scenefiles/text3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNameSize = 256;
constexpr int32_t kMaterialNameSize = 64;
// This is the upper bound on child sections read per octree node; a larger OBJ_NbChildren is cut
// to 8.
constexpr int32_t kOctreeChildren = 8;

// Exact, case-sensitive match of two terminated strings.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// These are the kinds the object walk counts. A LightWave section still adds to the static or
// dynamic total, but CreateByKind makes nothing for it, so no object is loaded.
bool IsObjectKind(const char* kind) {
    return Is(kind, "Dummy") || Is(kind, "AnimKinematix") || Is(kind, "Default") || Is(kind, "LightWave");
}

// The track keys, in the key set's order.
constexpr const char* kTrackNames[LKeySet::kTrackCount] = {"Translate", "Scale", "Rotate", "Morph", "Hide", "Mat"};

}  // namespace

// Each axis defaults to 1 when its key is absent, so an object without scale keys keeps unit size.
void LRukFile::ReadScales(float* scale) {
    LTextSceneReader& r = *m_reader;
    scale[0] = r.ReadFloat("OBJ_ScaleX", 1.0f, TEXT_SEARCH_FIRST);
    scale[1] = r.ReadFloat("OBJ_ScaleY", 1.0f, TEXT_SEARCH_FIRST);
    scale[2] = r.ReadFloat("OBJ_ScaleZ", 1.0f, TEXT_SEARCH_FIRST);
}

// Clamps the frame count into 1..kMaxBases. A count of 0 or below gives 1, so every object gets at
// least one frame.
int32_t LRukFile::ReadBaseCount() {
    const int32_t bases = m_reader->ReadInt("OBJ_NbBase", 1, TEXT_SEARCH_FIRST);
    return bases < 1 ? 1 : (bases > kMaxBases ? kMaxBases : bases);
}

// With no selection active, every section passes. Otherwise the name and parent decide through
// SelectByName.
bool LRukFile::Selected(const char* name, const char* parent) {
    return !m_selecting || SelectByName(m_selection, name, parent);
}

// Reads the cluster counts and flags, optionally loads an octree, then creates static or dynamic
// objects from the object sections until both counts are met. The cluster flags are applied only
// after every object is in the world.
void LRukFile::LoadObjects() {
    LTextSceneReader& r = *m_reader;
    int32_t staticCount = 0, dynamicCount = 0;
    uint32_t clusterFlags = 0;
    if (r.FindSection("BASECLUSTER", TEXT_SEARCH_FIRST)) {
        staticCount = r.ReadInt("BCL_NbStaticObj", 0, TEXT_SEARCH_FIRST);
        dynamicCount = r.ReadInt("BCL_NbDynamicObj", 0, TEXT_SEARCH_FIRST);
        clusterFlags = ReadFlagWord("BCL_FlagClusters", "HIDDEN", TEXT_SEARCH_FIRST);
    }
    // An octree right after the cluster section; otherwise the walk starts at
    // the first object section of the file.
    bool octree = false;
    char kind[kNameSize], name[kNameSize], parent[kNameSize];
    if (r.FindSection("OBJECT", TEXT_SEARCH_NEXT)) {
        r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
        // An octree is only taken during a full load; a single-object merge treats that section
        // like any other.
        if (Is(kind, "Octree") && !m_selecting) {
            LoadOctree();
            octree = true;
        } else {
            r.FindSection("BASECLUSTER", TEXT_SEARCH_NEXT);
        }
    }
    int32_t staticSeen = 0, dynamicSeen = 0;
    // A merge of one object looks at every section: the one it wants may
    // come after the counts are reached.
    bool first = true;
    // Without a selection, the loop stops as soon as both counts are reached, even if more object
    // sections follow.
    while ((m_selecting || staticSeen < staticCount || dynamicSeen < dynamicCount) &&
           (first ? r.FindSection("OBJECT", TEXT_SEARCH_NEXT) : NextObject())) {
        // Only the first pass searches with FindSection; later passes advance with NextObject.
        first = false;
        r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
        if (!IsObjectKind(kind)) continue;
        const bool isStatic =
            (ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST) & kRukStatic) != 0;
        // A section counts toward its total before the load flags are checked. This way skipped
        // kinds still bring the loop to its end.
        isStatic ? ++staticSeen : ++dynamicSeen;
        // A section is static only when its flag word carries kRukStatic. Every other section
        // counts as dynamic.
        if (!(m_flags & (isStatic ? kLoadStatic : kLoadDynamic))) continue;
        r.ReadLine("OBJ_ObjName", name, sizeof name, "NoName", TEXT_SEARCH_FIRST);
        r.ReadWord("OBJ_ObjParent", parent, sizeof parent, "3DWORLD", TEXT_SEARCH_FIRST);
        if (!Selected(name, parent)) continue;
        L3DObject* made = isStatic ? LoadStaticObject() : LoadDynamicObject(nullptr);
        // A failed creation, such as an unknown kind, is neither counted in the statistics nor an
        // error.
        if (made == nullptr) continue;
        if (isStatic)
            Count(&LRukStatistics::staticObjects, made);
        else
            Count(&LRukStatistics::dynamicObjects, made);
    }
    LBase3DCluster& cluster = m_world->GetBaseCluster();
    // Each flag is applied with argument 0 and then with argument 1.
    if (clusterFlags & kRukGouraud) cluster.SetGouraud(0), cluster.SetGouraud(1);
    if (clusterFlags & kRukLambert) cluster.SetLambert(0), cluster.SetLambert(1);
    if (clusterFlags & kRukHidden) cluster.Hide(0);
    // The clusters are rebuilt only when octree nodes were added to them.
    if (octree) m_world->UpdateClusters();
}

L3DObject* LRukFile::CreateByKind(const std::string& kind, const char* name) {
    if (kind == "AnimKinematix") return new L3DObject_Animation(name, m_world, nullptr);
    if (kind == "Default" || kind == "Dummy") return new L3DObject(name, m_world, nullptr);
    // Any other kind, including LightWave, yields no object.
    return nullptr;
}

// With `all` false, only Gouraud, Lambert and the global box are applied; this is how octree nodes
// and static objects are set. Collision and the two shadow flags are applied only when `all` is
// true, for dynamic objects and clones.
void LRukFile::ApplyObjectFlags(L3DObject* object, uint32_t flags, bool all) {
    if (flags & kRukGouraud) object->SetGouraud(1);
    if (flags & kRukLambert) object->SetLambert(1);
    if (flags & kRukGlobalBox) object->ShowBox(1, 0);
    if (!all) return;
    if (flags & kRukCollision) object->SetCollision(1);
    if (flags & kRukShadowTexture) object->EnableShadow(1);
    if (flags & kRukTrueShadow) object->SetTrueShadow(1);
}

void LRukFile::AddToWorld(L3DObject* object, L3DObject* parent, int32_t refresh) {
    m_world->AddObject(object, refresh);
    if (parent != nullptr) object->SetParent(parent, 1);
    // Every object placed through here is recorded in m_added, in load order.
    m_added.push_back(object);
}

// An octree section and its child sections: the nodes' meshes go to the
// base cluster, whose octree is built over them once the walk is done.
void LRukFile::LoadOctree() {
    LTextSceneReader& r = *m_reader;
    char name[kNameSize];
    r.ReadLine("OBJ_ObjName", name, sizeof name, "Octree", TEXT_SEARCH_FIRST);
    float low[3], high[3];
    r.ReadPos3D("OCT_PosMin", &low[0], &low[1], &low[2], 0, 0, 0, TEXT_SEARCH_FIRST);
    r.ReadPos3D("OCT_PosMax", &high[0], &high[1], &high[2], 0, 0, 0, TEXT_SEARCH_FIRST);
    // The node is created before its mesh is read, because LoadPoints and LoadPolygons fill an
    // existing object.
    auto* node = new L3DObject(name, m_world, nullptr);
    LoadPoints(node);
    LoadPolygons(node);
    const uint32_t flags = ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST);
    // The user word and child count are read while the reader is still on this section. The
    // recursive walk below moves it elsewhere.
    node->userWord = uint32_t(r.ReadInt("OBJ_UserData", 0, TEXT_SEARCH_FIRST));
    int32_t children = r.ReadInt("OBJ_NbChildren", 0, TEXT_SEARCH_FIRST);
    if (children > kOctreeChildren) children = kOctreeChildren;
    // A node with no polygons is deleted. Its child sections are still read, so the walk stays
    // aligned with the file.
    if (node->GetNPolygons(0) > 0) {
        m_world->AddObject(node);
        ApplyObjectFlags(node, flags, false);
        node->MakeStatic(0);
    } else {
        delete node;
    }
    // Each child node is the next object section. The recursion stops early if NextObject finds
    // none.
    for (int32_t i = 0; i < children && NextObject(); ++i) LoadOctree();
}

L3DObject* LRukFile::LoadStaticObject() {
    LTextSceneReader& r = *m_reader;
    char kind[kNameSize], name[kNameSize];
    r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
    r.ReadLine("OBJ_ObjName", name, sizeof name, "NoName", TEXT_SEARCH_FIRST);
    L3DObject* object = CreateByKind(kind, name);
    if (object == nullptr) return nullptr;
    float scale[3];
    ReadScales(scale);
    const int32_t bases = ReadBaseCount();
    // The first frame already exists, so only bases - 1 more are added.
    for (int32_t i = 1; i < bases; ++i) object->AddBase();
    LoadPoints(object);
    LoadPolygons(object);
    // The object joins the world before its flags are applied and before it is made static. The
    // scale is set last.
    AddToWorld(object, nullptr, 0);
    ApplyObjectFlags(object, ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST), false);
    object->MakeStatic(0);
    object->SetScale(scale[0], scale[1], scale[2]);
    // m_recent points at the object just finished.
    m_recent = object;
    return object;
}

// Defines and selects the "Main" track over the stored frame range, adds the named tracks, then
// sets or clears looping. A kinematic object keeps its tracks in its IK table, any other object
// keeps them on itself.
void LRukFile::LoadMeshAnimation(L3DObject* object, const char* prefix) {
    LTextSceneReader& r = *m_reader;
    const auto key = [&](const char* suffix) { return std::string(prefix) + suffix; };
    const int32_t start = r.ReadInt(key("_StartFrame").c_str(), 0, TEXT_SEARCH_FIRST);
    const int32_t end = r.ReadInt(key("_EndFrame").c_str(), 0, TEXT_SEARCH_FIRST);
    r.ReadInt(key("_CurFrame").c_str(), 0, TEXT_SEARCH_FIRST);
    // The prefix decides the target. For "LKA", prefix[1] is 'K', so the IK table is used; for
    // "LAM", prefix[1] is 'A', so the object itself is used.
    const bool kinematic = prefix[1] == 'K';
    auto* animated = kinematic ? static_cast<L3DObject_Animation*>(object) : nullptr;
    const LTrackRecord main = MakeTrackValues(0, start, end, 0, start, 0, 0);
    if (kinematic) {
        animated->GetAnimation().DefineTrack(LAnimationIK::kMainTrack, main);
        animated->GetAnimation().SelectTrack(LAnimationIK::kMainTrack);
        animated->GetAnimation().SetFrame(start);
    } else {
        object->DefineTrack("Main", main);
        object->SelectTrack("Main");
        object->SetFrame(start);
    }
    // The track count and each definition are searched onward from the current position, so
    // definitions are taken in file order.
    const int32_t count = r.ReadInt(key("_NbAnim").c_str(), 0, TEXT_SEARCH_NEXT);
    static const int32_t kDefaults[7] = {-1, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        char name[16];
        int32_t v[7];
        r.ReadAnimDef(key("_AnimDef").c_str(), name, v, "Nothing", kDefaults, TEXT_SEARCH_NEXT);
        // A definition that cannot be found ends the list early; the tracks already added stay.
        if (!r.Found()) break;
        // An entry whose first value is the default -1 adds no track.
        if (v[0] == -1) continue;
        // (name, a & 0xFF, b, c, e, d, f, g) in the table's argument order.
        const LTrackRecord track = MakeTrackValues(uint8_t(v[0] & 0xFF), v[1], v[2], v[4], v[3], v[5], v[6]);
        if (kinematic)
            animated->GetAnimation().AddTrack(name, track);
        else
            object->AddTrack(name, track);
    }
    // The loop bit is always written, whether it is set or cleared, so a bit left from an earlier
    // definition does not survive.
    const bool loop = (ReadFlagWord(key("_FlagAnimKine").c_str(), "ANIM_LOOP", TEXT_SEARCH_FIRST) & kRukAnimLoop) != 0;
    if (kinematic) {
        LAnimationIK& table = animated->GetAnimation();
        table.SetFlags(loop ? (table.GetFlags() | LAnimationIK::kLoop) : (table.GetFlags() & ~LAnimationIK::kLoop));
    } else {
        object->SetMode(loop ? (object->GetMode() | LAnimationMesh::kWrapFrames)
                             : (object->GetMode() & ~int32_t(LAnimationMesh::kWrapFrames)));
    }
}

// Builds every frame's mesh, the animation tables, location, shadow, key tracks and children, then
// applies position, angles, scale and flags. A kinematic object joins the world only after its
// children, with refresh 1; any other kind joins before its location is read.
L3DObject* LRukFile::LoadDynamicObject(L3DObject* parent) {
    LTextSceneReader& r = *m_reader;
    char kind[kNameSize], name[kNameSize];
    r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
    r.ReadLine("OBJ_ObjName", name, sizeof name, "NoName", TEXT_SEARCH_FIRST);
    L3DObject* object = CreateByKind(kind, name);
    if (object == nullptr) return nullptr;
    const bool kinematic = Is(kind, "AnimKinematix");
    float scale[3];
    ReadScales(scale);
    const int32_t bases = ReadBaseCount();
    // The frames are filled through a track that spans them all; the
    // object's own "Main" is defined afterwards.
    for (int32_t i = 1; i < bases; ++i) object->AddBase();
    // A temporary track spans frames 0..bases-1 so that SetFrame(i) selects frame i for filling.
    // For example, with 3 bases the track covers 0..2, and points and polygons are read three
    // times.
    object->DefineTrack("Main", MakeTrackValues(0, 0, bases - 1, 0, 0, 0, 0));
    object->SelectTrack("Main");
    for (int32_t i = 0; i < bases; ++i) {
        object->SetFrame(i);
        LoadPoints(object);
        LoadPolygons(object);
    }
    // This replaces the temporary "Main" with the one stored in the file.
    LoadMeshAnimation(object, "LAM");
    object->InitFlags();
    if (kinematic)
        LoadMeshAnimation(object, "LKA");
    else
        AddToWorld(object, parent, 0);
    ReadLocation(object);
    LoadShadow(object);
    // The flags are read before the key tracks and children, which move the reader to other
    // sections. They are applied only at the end.
    const uint32_t flags = ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST);
    LoadKeyTracks(object);
    object->userWord = uint32_t(r.ReadInt("OBJ_UserData", 0, TEXT_SEARCH_FIRST));
    m_recent = object;
    LoadChildren(object);
    if (kinematic) AddToWorld(object, parent, 1);
    object->PositionChanged(1);
    object->AnglesChanged(1);
    object->SetScale(scale[0], scale[1], scale[2]);
    ApplyObjectFlags(object, flags, true);
    // Set again because the children loaded above each left m_recent pointing at themselves.
    m_recent = object;
    return object;
}

// The clone sections, then the child sections, that follow an object's own.
void LRukFile::LoadChildren(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    const int32_t clones = r.ReadInt("OBJ_NbClone", 0, TEXT_SEARCH_FIRST);
    // Read now: the child walk moves the reader to other sections.
    const int32_t children = r.ReadInt("OBJ_NbChildren", 0, TEXT_SEARCH_FIRST);
    // All clones come before all children. Either loop stops early when NextObject finds no
    // further section.
    for (int32_t i = 0; i < clones && NextObject(); ++i) LoadClone(object);
    for (int32_t i = 0; i < children && NextObject(); ++i) LoadDynamicObject(object);
}

L3DObject* LRukFile::LoadClone(L3DObject* source) {
    LTextSceneReader& r = *m_reader;
    char kind[kNameSize], name[kNameSize];
    r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
    const bool animated = Is(kind, "Object Anim Clone");
    // Any other kind returns null, and the caller moves on to its next section.
    if (!animated && !Is(kind, "Object Clone")) return nullptr;
    r.ReadLine("OBJ_ObjName", name, sizeof name, "NoName", TEXT_SEARCH_FIRST);
    L3DObjectClone* clone = animated ? new LAnimationClone(name, m_world, nullptr)
                                     : new L3DObjectClone(name, m_world, nullptr);
    float scale[3];
    ReadScales(scale);
    clone->InitFlags();
    // The clone joins the world before it is bound to its source, and before its location is
    // restored.
    AddToWorld(clone, nullptr, 0);
    if (animated)
        static_cast<LAnimationClone*>(clone)->Bind(source);
    else
        clone->SetSource(source);
    ReadLocation(clone);
    LoadShadow(clone);
    // The flags and child count are read before the child walk moves the reader away.
    const uint32_t flags = ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST);
    const int32_t children = r.ReadInt("OBJ_NbChildren", 0, TEXT_SEARCH_FIRST);
    // The clone's children are parented to the clone, not to its source.
    for (int32_t i = 0; i < children && NextObject(); ++i) LoadDynamicObject(clone);
    clone->PositionChanged(1);
    clone->AnglesChanged(1);
    clone->SetScale(scale[0], scale[1], scale[2]);
    ApplyObjectFlags(clone, flags, true);
    // The main track is selected last, after the children and flags are in place.
    if (animated) static_cast<LAnimationClone*>(clone)->GetAnimation().SelectTrack(LAnimationIK::kMainTrack);
    return clone;
}

void LRukFile::LoadPoints(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    LBasePoint* points = object->GetPoints();
    if (points == nullptr) return;
    // The count is searched onward from the current position, so each frame's call reads its own
    // point block.
    const int32_t count = r.ReadInt("BPO_NbPoint", 0, TEXT_SEARCH_NEXT);
    static const float kZero[5] = {0, 0, 0, 0, 0};
    // Room at once for the points the section can hold (the count alone may
    // promise far more than the file has).
    points->Reserve(points->GetCount() + std::min(count, r.KeysLeft()));
    // While sharing is off, each point is appended as a new entry. Sharing is switched back on
    // afterwards, even if it was off before.
    points->DisableSharing();
    for (int32_t i = 0; i < count; ++i) {
        float p[5];
        r.ReadP3DDef("P3D_Definition", p, kZero, TEXT_SEARCH_NEXT);
        // A missing definition or a failed AddPoint ends the block; the points already added stay.
        if (!r.Found()) break;
        // The texture pair is stored negated.
        if (points->AddPoint(p[0], p[1], p[2], -p[3], -p[4], -1) == nullptr) break;
    }
    points->EnableSharing();
}

namespace {

// A corner whose vertex already belongs to another material gets a fresh
// vertex of its own, as the polygon's material change would give it, made
// here where its position in the list is known: the change would look the
// old vertex up in the whole list, once per shared corner. False when no
// vertex can be made.
bool AppendOwnCorner(LPolygon* polygon, LBasePoint* points, int32_t index, LMaterial* material) {
    const L3DPoint* shared = points->GetPoint(index);
    L3DPoint* fresh =
        points->AddPoint(shared->local[0], shared->local[1], shared->local[2], shared->Cold().u, shared->Cold().v);
    if (fresh == nullptr) return false;
    fresh->SetMaterial(material);
    // The new vertex takes the old vertex's position and texture pair, carries the polygon's
    // material, and becomes the polygon's next corner.
    fresh->useByte = 1;
    polygon->points[polygon->count] = fresh;
    polygon->uv[polygon->count][0] = shared->Cold().u;
    polygon->uv[polygon->count][1] = shared->Cold().v;
    ++polygon->count;
    return true;
}

}  // namespace

LMaterial* LRukFile::MaterialNamed(const char* requested) {
    // The fast path serves a repeat of the previous request. It is skipped when that request found
    // nothing.
    if (m_lastMaterial != nullptr && m_lastRequested == requested) return m_lastMaterial->material;
    m_lastRequested = requested;
    // Each request is stored with its result, even a null one, so a missing name is searched only
    // once.
    auto known = m_materialByRequest.find(m_lastRequested);
    if (known == m_materialByRequest.end()) {
        // A renamed material is asked for by its old name, in any case.
        const std::string* wanted = &m_lastRequested;
        // Old names are compared ignoring case, but the new name must equal a record's name
        // exactly.
        for (const auto& pair : m_renamed)
            if (EqualNoCase(pair.first.c_str(), requested)) {
                wanted = &pair.second;
                break;
            }
        const MaterialRecord* record = nullptr;
        for (const MaterialRecord& m : m_materials)
            if (m.name == *wanted) {
                record = &m;
                break;
            }
        known = m_materialByRequest.emplace(m_lastRequested, record).first;
    }
    m_lastMaterial = known->second;
    return m_lastMaterial != nullptr ? m_lastMaterial->material : nullptr;
}

// Reads this frame's polygons, gives each its material and its corners, then averages polygon
// normals into point normals. pointCount is taken before the loop, so vertices appended for
// material splits lie beyond it: they are never corners by index and never get a normal.
void LRukFile::LoadPolygons(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    LBasePoint* points = object->GetPoints();
    if (points == nullptr) return;
    const int32_t count = r.ReadInt("OBJ_NbPolygon", 0, TEXT_SEARCH_NEXT);
    const int32_t pointCount = points->GetCount();
    // Per point: the sum of the normals of its polygons and their number.
    std::vector<float> sums(size_t(pointCount) * 4, 0.0f);
    // Fresh vertices are appended, not matched against the list.
    const int32_t sharing = points->IsSharing();
    points->DisableSharing();
    for (int32_t i = 0; i < count; ++i) {
        int32_t v[4] = {0, 1, 2, 3};
        char name[kMaterialNameSize];
        const int32_t corners = r.ReadPolDef("POL_Definition", &v[0], &v[1], &v[2], &v[3], name, sizeof name, 0, 1,
                                             2, 3, "Default Material", TEXT_SEARCH_NEXT);
        if (corners == 0) break;
        LPolygon* polygon = m_world->CreatePolygon(object, 4, nullptr);
        if (polygon == nullptr) break;
        // A corner naming no point of the frame is left out.
        int32_t used[4], n = 0;
        // For example, with corners 4, v = {0, 1, 7, 2} and pointCount 5, the used corners are {0,
        // 1, 2}. With n = 3 the polygon is kept.
        for (int32_t c = 0; c < corners; ++c)
            if (v[c] >= 0 && v[c] < pointCount) used[n++] = v[c];
        if (n < 3) {
            m_world->DeletePolygon(polygon);
            continue;
        }
        LMaterial* material = MaterialNamed(name);
        const LMaterial* before = polygon->material;
        for (int32_t c = 0; c < n; ++c) {
            const LMaterial* held = points->GetPoint(used[c])->GetMaterial();
            // The shared vertex is reused when the material is unknown, the point has no material
            // yet, or the point already has this polygon's material or its initial material.
            // Otherwise a fresh vertex is appended, falling back to the shared one if that fails.
            if (material == nullptr || held == nullptr || held == material || held == before)
                AppendCorner(polygon, points, used[c]);
            else if (!AppendOwnCorner(polygon, points, used[c], material))
                AppendCorner(polygon, points, used[c]);
        }
        polygon->RecomputeRadius();
        // The material goes on before the polygon joins the frame, whose
        // material caches list it by its material.
        if (material != nullptr) polygon->SetMaterial(material);
        // A polygon the frame refuses is deleted and contributes no normal.
        if (object->AppendNewPolygon(polygon) != 0) {
            m_world->DeletePolygon(polygon);
            continue;
        }
        polygon->ComputePlanes(0);
        for (int32_t c = 0; c < n; ++c) {
            float* sum = &sums[size_t(used[c]) * 4];
            // planes[0..2] are taken as the polygon's normal once ComputePlanes has run.
            for (int a = 0; a < 3; ++a) sum[a] += polygon->planes[a];
            sum[3] += 1.0f;
        }
    }
    // Sharing is restored only if it was on when the block began.
    if (sharing) points->EnableSharing();
    // A point's normal is the mean of its polygons' normals, made unit; a
    // point of no polygon keeps its normal.
    for (int32_t i = 0; i < pointCount; ++i) {
        const float* sum = &sums[size_t(i) * 4];
        if (sum[3] == 0.0f) continue;
        const float mean[3] = {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
        Vec3Normalize(mean, points->GetPoint(i)->Cold().normal);
    }
    object->RefreshBox(1);
}

// For each track named in kTrackNames, reads the flag word and key count, then each key's
// definition and data. Once a track's keys are in, translate and scale get their tangents, rotate
// is chained and splined, and the matrix track accumulates its rotations.
void LRukFile::LoadKeyTracks(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    LKeySet* keys = object->GetKeys();
    if (keys == nullptr) return;
    static const float kZero[12] = {};
    for (int32_t t = 0; t < LKeySet::kTrackCount; ++t) {
        char key[kNameSize];
        // Key names are built from the track name, for example "OBJ_TRACK_Rotate", then
        // "OBJ_KEYSDEF_Rotate_0" and "OBJ_KEYSDAT_Rotate_0".
        std::snprintf(key, sizeof key, "OBJ_TRACK_%s", kTrackNames[t]);
        int32_t flags = 0, count = 0;
        r.ReadTrackDef(key, &flags, &count, 0, 0, TEXT_SEARCH_FIRST);
        // A track with no keys is never created.
        if (count <= 0) continue;
        LKeyTrack* track = keys->Ensure(t, uint32_t(flags));
        if (track == nullptr) continue;
        for (int32_t i = 0; i < count; ++i) {
            float def[6];
            std::snprintf(key, sizeof key, "OBJ_KEYSDEF_%s_%d", kTrackNames[t], int(i));
            r.ReadKeyDef(key, def, kZero, TEXT_SEARCH_NEXT);
            // A missing definition stops this track; the keys already added still go through the
            // post-processing below.
            if (!r.Found()) break;
            LKey* k = LKey::Create();
            // def[0] is the frame; def[1..5] are the spline parameters.
            k->tension = def[1], k->bias = def[2], k->continuity = def[3], k->easeTo = def[4], k->easeFrom = def[5];
            std::snprintf(key, sizeof key, "OBJ_KEYSDAT_%s_%d", kTrackNames[t], int(i));
            switch (t) {
            case LKeySet::kTranslate:
            case LKeySet::kScale: r.ReadVec3DArray(key, k->value, kZero, TEXT_SEARCH_NEXT); break;
            case LKeySet::kRotate: r.ReadQuat(key, k->value, kZero, TEXT_SEARCH_NEXT); break;
            case LKeySet::kMorph: k->value[0] = float(r.ReadInt(key, 0, TEXT_SEARCH_NEXT)); break;
            case LKeySet::kMatrix: r.ReadMAttr(key, k->value, kZero, TEXT_SEARCH_NEXT); break;
            default: break;
            }
            LKeyTrack::AddKey(track, k, SaturateFrame(def[0]));
        }
        if (t == LKeySet::kTranslate || t == LKeySet::kScale) LKeyTrack::ComputeTangents(track);
        if (t == LKeySet::kRotate) {
            LKeyTrack::ChainRotations(track);
            LKeyTrack::SetupRotationSpline(track);
        }
        if (t == LKeySet::kMatrix) LKeyTrack::AccumulateRotations(track);
    }
}

// Shadow size defaults to 20 by 20 and is always set. A texture is loaded only when a name other
// than "Nothing" is given. The old texture is cleared first, and the new one is set only if it
// loads.
void LRukFile::LoadShadow(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    const int32_t width = r.ReadInt("OBJ_SHADOW_SizeX", 20, TEXT_SEARCH_FIRST);
    const int32_t height = r.ReadInt("OBJ_SHADOW_SizeY", 20, TEXT_SEARCH_FIRST);
    char name[kNameSize];
    r.ReadLine("OBJ_SHADOW_TexName", name, sizeof name, "Nothing", TEXT_SEARCH_FIRST);
    LTexture* texture = nullptr;
    if (!Is(name, "Nothing")) {
        char file[kNameSize];
        r.ReadWord("OBJ_SHADOW_TexFile", file, sizeof file, "Nothing", TEXT_SEARCH_FIRST);
        object->SetShadowTexture(nullptr);
        texture = m_world->GetTextureList().LoadTexture(name, file);
    }
    object->SetShadowSize(float(width), float(height));
    if (texture != nullptr) object->SetShadowTexture(texture);
}
