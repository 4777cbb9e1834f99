/*
 * Implements one scene world: construction builds the two default materials, the ambient light and
 * an axis marker object, and the destructor tears them down in the reverse order of their
 * dependencies. Vertices, polygons, textures and sprites are made and freed through the render
 * target's driver when there is one, and by plain new and delete otherwise. Top-level objects live
 * in m_objects with a separate count and are mirrored into the base cluster, while m_autoDelete
 * decides whether removal destroys them. DrawFrame fills the process-wide scratch triangle and
 * shadow quad on first use, then collides, draws the background, the scene, the axis marker and
 * the sprites in a fixed order. The rest handles hit tests, lighting stages, the background
 * sprite's scale and corners, and the chunked save records.
 */
#include "engine3d/world.h"

#include "engine3d/file_search.h"
#include "engine3d/image_file_source.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/polygon_routines.h"
#include "engine3d/render_link.h"
#include "engine3d/texture.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/engine_globals.h"
#include "engine3d/name_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// A null target yields a null driver, so every Create below returns null and every Delete falls
// back to a plain delete.
LDriverLink* DriverOf(const LRenderTargetLink* target) { return target ? target->GetDriverLink() : nullptr; }
// One factory for the whole process: replacing it affects only worlds that have not yet made their
// image file.
LImageSourceFactory g_imageSourceFactory = &NewImageFileSource;
}  // namespace

L3DWorld::L3DWorld(LRenderTargetLink* renderTarget, FileCopyCallback copy)
    : m_renderTarget(renderTarget), m_cluster(new LBase3DCluster()), m_cameras(this), m_copy(copy), m_materials(this),
      m_textures(this),
      m_defaultMaterial(new LMaterial(nullptr, "$Ruk3D Mat$ Default Material", nullptr, 0xFF0000, 0, nullptr)),
      m_defaultShadowMaterial(new LMaterial(nullptr, "$Ruk3D Mat$ Default Shadow Material", nullptr, 0, 0, nullptr)) {
    // These lists do not take the world in the initialiser list, so they are pointed at it here,
    // before any material, camera or light work.
    m_lights.SetWorld(this);
    m_zones.SetWorld(this);
    m_blobs.SetWorld(this);
    m_sounds.SetWorld(this);
    m_cluster->SetClusterWorld(this);
    // The default pair goes in first so that it heads the material list; Clear puts it back after
    // emptying the list.
    m_materials.AddMaterial(m_defaultMaterial);
    m_materials.AddMaterial(m_defaultShadowMaterial);
    m_cameras.RefreshCameras(1);
    const float direction[3] = {-50.0f, -50.0f, 50.0f};
    // The ambient light is owned by the world and deleted last in the destructor, after the
    // cluster.
    m_ambient = new L3DLightAmbiant(this, direction, 0, 0, 0xFFFFFF, nullptr);
    // This runs last because BuildAxisMarker hands its polygons m_defaultMaterial, which must
    // already exist.
    BuildAxisMarker();
}

L3DWorld::~L3DWorld() {
    // This runs first, while the driver and the default material still exist, because the shared
    // triangle sits in that material's polygon list and its points came from this driver.
    ReleaseGlobalTriangle();
    delete m_axis;
    m_axis = nullptr;
    // A world that goes takes its objects with it, whatever its auto-delete
    // setting (a scene file may have switched it off).
    m_autoDelete = 1;
    // Clear re-adds the default pair to the list, and the next line removes it again so the pair
    // can be deleted directly below without the list reaching freed materials.
    Clear();
    m_materials.DeleteMaterialAt(-1);
    delete m_imageFile;
    // Passing null gives back the reference held on the current script owner.
    SetScriptOwner(nullptr);
    delete m_defaultShadowMaterial;
    delete m_defaultMaterial;
    m_cameras.DeleteCameraAt(-1);
    delete m_cluster;
    delete m_ambient;
}

void L3DWorld::ReleaseGlobalTriangle() {
    // The triangle outlives every world: it leaves this world's material
    // list and gives its vertices back, so no freed material or vertex is
    // reached by the next world's frame.
    LPolygon& triangle = GlobalTriangle();
    // The triangle is unlinked only if DrawFrame actually linked it; a world that never drew a
    // frame skips this.
    if (triangle.material && triangle.materialNode)
        triangle.material->RemovePolygon(static_cast<LDataNode*>(triangle.materialNode));
    triangle.material = nullptr;
    triangle.materialNode = nullptr;
    // The vertices came from this world's driver and go back through it (an
    // ownerless polygon would delete them itself).
    for (LPolygon* scratch : {&triangle, &GlobalShadowQuad()}) {
        const int32_t n = scratch->count;
        // The count is zeroed before the points are freed, so the polygons are left empty and
        // DrawFrame's GetCount() == 0 test rebuilds them with the next world's driver.
        scratch->count = 0;
        for (int32_t i = 0; i < n; ++i) {
            DeletePoint(scratch->points[i]);
            scratch->points[i] = nullptr;
        }
    }
}

void L3DWorld::BuildAxisMarker() {
    // Each axis is a segment from the origin to 50 units, a triangle head near its tip, and
    // strokes placed 60 to 70 units out along it.
    static const float kVertices[kAxisVertexCount][3] = {
        {0, 0, 0},   {50, 0, 0},  {0, 50, 0},  {0, 0, 50},  {40, 7, 0},  {40, -7, 0}, {-7, 40, 0}, {7, 40, 0},
        {-7, 0, 40}, {7, 0, 40},  {60, -7, 0}, {70, -7, 0}, {60, 7, 0},  {70, 7, 0},  {0, 60, 0},  {0, 65, 0},
        {7, 70, 0},  {-7, 70, 0}, {-7, 0, 70}, {7, 0, 70},  {-7, 0, 60}, {7, 0, 60},
    };
    // A triangle whose first and third vertices agree draws as a segment.
    static const int kPolygons[kAxisPolygonCount][3] = {
        {0, 1, 0},    {1, 4, 5},    {10, 13, 10}, {11, 12, 11}, {0, 2, 0},    {2, 6, 7},    {14, 15, 14},
        {17, 15, 17}, {16, 15, 16}, {0, 3, 0},    {3, 8, 9},    {18, 19, 18}, {19, 20, 19}, {20, 21, 20},
    };
    m_axis = new L3DObject("Axis_Obj", this, nullptr);
    LBasePoint* points = m_axis->GetPoints();
    L3DPoint* vertex[kAxisVertexCount];
    points->DisableSharing();
    for (int i = 0; i < kAxisVertexCount; ++i)
        vertex[i] = points->AddPoint(kVertices[i][0], kVertices[i][1], kVertices[i][2], 0, 0);
    points->EnableSharing();
    for (const auto& p : kPolygons) {
        // Without a driver CreatePolygon returns null, so a world with no render target gets an
        // axis object with points but no polygons.
        LPolygon* polygon = CreatePolygon(m_axis, 2, nullptr);
        if (!polygon) continue;
        for (int v : p) polygon->AddPoint(vertex[v]);
        // The vertex array maps table indexes to the points just added, so kPolygons indexes
        // kVertices one-to-one.
        m_axis->AddPolygon(polygon, 1);
    }
    // None of the table's polygons has a material, so every one of them receives the default
    // material.
    GivePolygonsDefaultMaterial(m_axis);
    // The box is refreshed only once all polygons are in, so it covers the full marker.
    m_axis->RefreshBox(1);
}

// Callers must handle a null result; DrawFrame does this by skipping any point it could not make.
L3DPoint* L3DWorld::CreatePoint(float x, float y, float z, float u, float v) {
    LDriverLink* driver = DriverOf(m_renderTarget);
    return driver ? driver->CreatePoint(x, y, z, u, v) : nullptr;
}

// Whatever the source of the point, it must come back through here so that a driver-made point is
// freed by the same driver.
void L3DWorld::DeletePoint(L3DPoint* point) {
    if (LDriverLink* driver = DriverOf(m_renderTarget))
        driver->DeletePoint(point);
    else
        delete point;  // the drivers' own body: a virtual destructor
}

LPolygon* L3DWorld::CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) {
    LDriverLink* driver = DriverOf(m_renderTarget);
    return driver ? driver->CreatePolygon(owner, reserved, callback) : nullptr;
}

void L3DWorld::DeletePolygon(LPolygon* polygon) {
    if (LDriverLink* driver = DriverOf(m_renderTarget))
        driver->DeletePolygon(polygon);
    else
        delete polygon;
}

// The world itself is passed to the driver along with the name and callback.
LTexture* L3DWorld::CreateTexture(const char* name, LCLBKObject* callback) {
    LDriverLink* driver = DriverOf(m_renderTarget);
    return driver ? driver->CreateTexture(this, name, callback) : nullptr;
}

void L3DWorld::DeleteTexture(LTexture* texture) {
    if (LDriverLink* driver = DriverOf(m_renderTarget))
        driver->DeleteTexture(texture);
    else
        delete texture;
}

// Returns null without a driver; SetBackground and SetBackgroundScale report this as 3.
LSprite* L3DWorld::CreateSprite() {
    LDriverLink* driver = DriverOf(m_renderTarget);
    return driver ? driver->CreateSprite(this) : nullptr;
}

void L3DWorld::DeleteSprite(LSprite* sprite) {
    if (LDriverLink* driver = DriverOf(m_renderTarget))
        driver->DeleteSprite(sprite);
    else
        delete sprite;
}

// A null factory makes GetImageFile return null for every world that has not yet made its image
// file.
void L3DWorld::SetImageSourceFactory(LImageSourceFactory factory) { g_imageSourceFactory = factory; }
LImageSourceFactory L3DWorld::GetImageSourceFactory() { return g_imageSourceFactory; }

LImageSource* L3DWorld::GetImageFile() {
    // Made once and cached, then deleted in the destructor; if the factory returns null, the next
    // call tries again.
    if (!m_imageFile && g_imageSourceFactory) m_imageFile = g_imageSourceFactory();
    return m_imageFile;
}

int32_t L3DWorld::CopyFile(LTexture* texture, const char* source, const char* destination, int32_t failIfExists,
                           const char* name) {
    // The callback takes its arguments in a different order from this method: texture, name,
    // destination, fail-if-exists and then source.
    if (m_copy) return m_copy(texture, name, destination, failIfExists, source);
    // The injected file search is used when set, else the system's.
    LFileSearch& fs = m_fileSearch ? *m_fileSearch : GetSystemFileSearch();
    return fs.CopyFile(source, destination, failIfExists);
}

// With export folder "out" and bare name "a.bmp", the destination is "out\a.bmp", and the copy
// fails if that file already exists.
int32_t L3DWorld::CopyTextureFile(const LTexture* texture, const char* bareName) {
    LFileSearch& fs = m_fileSearch ? *m_fileSearch : GetSystemFileSearch();
    char current[LTextureList::kPathSize], destination[LTextureList::kPathSize];
    if (!m_exportFolder.empty())
        CopyBounded(current, sizeof current, m_exportFolder.c_str());
    else if (!fs.GetCurrentDir(current, sizeof current))
        return 0;
    const int n = std::snprintf(destination, sizeof destination, "%s%c%s", current, '\\', bareName);
    // Zero is returned both on a formatting error (n <= 0) and on truncation (n at least the
    // buffer size), so no copy is made to a cut-off path.
    if (n <= 0 || n >= int(sizeof destination)) return 0;
    return CopyFile(const_cast<LTexture*>(texture), texture->GetFileNameText(), destination, 1, texture->GetNameText());
}

// The result is either out or the texture's own file text, so the caller must use it before the
// texture changes.
const char* L3DWorld::StoredTextureFile(const LTexture* texture, uint32_t saveFlags, char* out, size_t size) {
    const char* file = texture->GetFileNameText();
    // A texture with no file is recorded under its name, and nothing is copied.
    if (!*file) {
        CopyBounded(out, static_cast<long long>(size), texture->GetNameText());
        return out;
    }
    // When SplitPathAtLastSeparator reports a positive result, out holds the stored name;
    // otherwise the file text is used as it stands.
    const char* bare = SplitPathAtLastSeparator(file, out, size) > 0 ? out : file;
    // The copy's result is ignored, so the record still names the file even if the copy failed.
    if (saveFlags & kSaveCopiesFiles) CopyTextureFile(texture, bare);
    return bare;
}

// "TEXT": u32 count, then per texture the stored file name, the name, u8
// transparent, u8 environment-mapped, u8 auto-delete, u32 transparent
// colour, u8 bits per pixel, f32 offset x and y, f32 tiling x and y, u8
// translucency.
int32_t L3DWorld::SaveTextures(LChunkStream& out, uint32_t saveFlags) {
    // The offset BeginChunk returns is handed back to EndChunk to close this chunk.
    const int32_t start = out.BeginChunk(ChunkTag("TEXT"));
    // The count is written from the list before the walk, and one record follows for each node of
    // that same list.
    out.WriteU32(uint32_t(m_textures.GetList().GetCount()));
    for (LDataNode* n = m_textures.GetList().GetHead(); n; n = n->next) {
        const LTexture* t = static_cast<const LTexture*>(n->value);
        char stored[LTextureList::kPathSize];
        out.WriteString(StoredTextureFile(t, saveFlags, stored, sizeof stored));
        out.WriteString(t->GetNameText());
        out.WriteU8(t->IsSeeThrough() ? 1 : 0);
        // Only the environment-mapped bit of the flags is stored, as 0 or 1.
        out.WriteU8((t->GetFlags() & LTexture::kEnvMapped) ? 1 : 0);
        out.WriteU8(t->GetAutoDelete());
        out.WriteU32(t->GetTransparentColor());
        out.WriteU8(uint32_t(t->GetBitsPerPixel()));
        // The same two floats are reused, first for the offset and then for the tiling.
        float u, v;
        t->GetOffset(&u, &v);
        out.WriteF32(u);
        out.WriteF32(v);
        t->GetTiling(&u, &v);
        out.WriteF32(u);
        out.WriteF32(v);
        out.WriteU8(t->GetTranslucency());
    }
    return out.EndChunk(start);
}

// ---- objects ----------------------------------------------------------------

namespace {
bool IsCloneKind(const L3DObject* object) {
    // Both the plain clone and the animation clone count as clones here.
    return object->GetKind() == L3DObject::kKindClone || object->GetKind() == L3DObject::kKindAnimationClone;
}
}  // namespace

void L3DWorld::GivePolygonsDefaultMaterial(L3DObject* object) {
    if (LDataLink* polygons = object->GetPolygonList())
        for (LDataNode* n = polygons->GetHead(); n; n = n->next) {
            auto* polygon = static_cast<LPolygon*>(n->value);
            // Polygons that already have a material keep it, and an object without a polygon list
            // is left unchanged.
            if (!polygon->material) polygon->SetMaterial(m_defaultMaterial);
        }
}

bool L3DWorld::LinkTopLevel(L3DObject* object, bool clonesFirst, int32_t refresh, bool giveDefault) {
    object->SetWorld(this);
    object->RefreshBox(1);
    // Clones go to the head of the list so that they come before their sources; everything else is
    // appended.
    LDataNode* node = clonesFirst && IsCloneKind(object) ? m_objects.InsertBefore(object, m_objects.GetHead())
                                                         : m_objects.InsertAfter(object, nullptr);
    // The world and box changes made above remain even when the insert fails.
    if (!node) return false;
    ++node->referenceCount;
    // m_objectCount is kept apart from the list, so every insert and every removal must adjust it.
    ++m_objectCount;
    // The name generation moves so that name indexes built over the objects are rebuilt.
    NamesChanged();
    object->InitFlags();
    // Every linked top-level object is also handed to the base cluster, which the frame's
    // collision pass walks.
    m_cluster->AddClusterObject(object);
    if (refresh) object->ComputeVertexNormals(nullptr, nullptr);
    if (giveDefault) GivePolygonsDefaultMaterial(object);
    return true;
}

int32_t L3DWorld::AddObject(L3DObject* object, int32_t refresh) { return AddTopLevel(object, refresh, true); }

int32_t L3DWorld::AddObjectWithMaterials(L3DObject* object) { return AddTopLevel(object, 0, false); }

int32_t L3DWorld::AddTopLevel(L3DObject* object, int32_t refresh, bool giveDefault) {
    if (!object || !LinkTopLevel(object, true, refresh, giveDefault)) return 0;
    // A hidden object is linked but the call still returns 0, and its visibility is left alone.
    if (object->GetObjectFlags() & L3DObject::kFlagHidden) return 0;
    // With the default m_showOnAdd of 1 this returns 1 and leaves the object's visibility
    // unchanged; with 0 the object is hidden and 0 is returned.
    if (m_showOnAdd) return m_showOnAdd;
    object->Hide(0);
    return 0;
}

void L3DWorld::ClusterTakeObject(L3DObject* object) {
    // Objects already taken are ignored, so no object is entered twice; the world's list owns
    // these and Clear destroys them.
    if (!object || m_clusterObjects.FindNode(object)) return;
    m_clusterObjects.InsertAfter(object, nullptr);
    m_cluster->AddMeshObject(object);
}

void L3DWorld::ClusterRequest(L3DObject* object, int32_t request, const float* values) {
    if (!object || !values) return;
    switch (request) {
    // The switch is values[0] truncated to an integer, while the scale request passes all three
    // values.
    case kClusterGouraud: m_cluster->SetFlag10InCluster(object, int32_t(values[0]), nullptr); break;
    case kClusterLambert: m_cluster->SetFlag20InCluster(object, int32_t(values[0]), nullptr); break;
    case kClusterScale: m_cluster->ScaleClusterObject(object, values); break;
    default: break;
    }
}

int32_t L3DWorld::RemoveObject(L3DObject* object) {
    LDataNode* node = m_objects.FindNode(object);
    if (!node) return 1;
    // The object's top-level clones go first, each the same way. The clone
    // list is the object's own record of its clones (clones hung under other
    // objects go with the object's destruction); it is walked once, from a
    // copy, because each removal may change it.
    if (LDataLink* clones = object->GetClones()) {
        const int32_t n = clones->GetCount();
        // The copy is sized to the count read before the walk, and k never exceeds it.
        L3DObject** listed = n > 0 ? new L3DObject*[size_t(n)] : nullptr;
        int32_t k = 0;
        for (LDataNode* c = clones->GetHead(); c && k < n; c = c->next) listed[k++] = static_cast<L3DObject*>(c->value);
        for (int32_t i = 0; i < k; ++i)
            if (IsCloneKind(listed[i]) && m_objects.FindNode(listed[i])) RemoveObject(listed[i]);
        delete[] listed;
        // The list may have changed during the recursion; if the object is gone, it was removed
        // along the way and the call counts as done.
        node = m_objects.FindNode(object);
        if (!node) return 0;
    }
    m_objects.RemoveNode(node, 1);
    // The object leaves both the cluster's object list and its mesh list.
    m_cluster->RemoveClusterObject(object);
    m_cluster->RemoveMeshObject(object);
    --m_objectCount;
    NamesChanged();
    // Only an auto-delete value of exactly 1 destroys the object; any other value leaves it to the
    // caller.
    if (m_autoDelete == 1) delete object;
    return 0;
}

int32_t L3DWorld::RemoveObjectAt(int32_t position) {
    if (position != -1) {
        // Negative positions other than -1, and positions past the end, return 1.
        LDataNode* node = position >= 0 ? m_objects.GetNodeAt(position) : nullptr;
        return node ? RemoveObject(static_cast<L3DObject*>(node->value)) : 1;
    }
    // The cluster is cleared once for the whole removal, instead of once per object.
    m_cluster->ClearCluster();
    // The head is taken afresh on each pass because every pass removes it.
    while (LDataNode* node = m_objects.GetHead()) {
        auto* object = static_cast<L3DObject*>(node->value);
        m_objects.RemoveNode(node, 1);
        --m_objectCount;
        NamesChanged();
    NamesChanged();
        // With auto-delete off, objects are only unlinked, but the count still falls for each one.
        if (m_autoDelete != 1) continue;
        // A source's destruction takes its clones along: they leave the list
        // (and the count) here, so each object is destroyed once.
        if (LDataLink* clones = object->GetClones())
            for (LDataNode* c = clones->GetHead(); c; c = c->next)
                if (LDataNode* listed = m_objects.FindNode(c->value)) {
                    m_objects.RemoveNode(listed, 1);
                    --m_objectCount;
                    NamesChanged();
        NamesChanged();
    NamesChanged();
                }
        // This happens after the clones have been unlinked, so the loop never reaches a clone that
        // this delete has already destroyed.
        delete object;
    }
    return 0;
}

L3DObject* L3DWorld::GetObject(int32_t position) {
    LDataNode* node = position >= 0 ? m_objects.GetNodeAt(position) : nullptr;
    return node ? static_cast<L3DObject*>(node->value) : nullptr;
}

// The search is depth-first per object: if the first object "Car" has a child "Wheel" and a later
// top-level object is also named "Wheel", Car's child is returned.
L3DObject* L3DWorld::FindObject(const char* name) {
    // Names are read into a 260-byte buffer, so only that much of a long name takes part in the
    // comparison.
    char buffer[260];
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        object->GetName(buffer, sizeof buffer);
        if (NamesEqual(buffer, name)) return object;
        if (L3DObject* found = object->FindChildByName(name)) return found;
    }
    return nullptr;
}

int32_t L3DWorld::HideObject(int32_t position) {
    // With -1 every top-level object is hidden; any other position goes through GetObject, which
    // returns null for negatives or for positions past the end.
    if (position == -1) {
        for (LDataNode* n = m_objects.GetHead(); n; n = n->next) static_cast<L3DObject*>(n->value)->Hide(0);
        return 0;
    }
    L3DObject* object = GetObject(position);
    if (!object) return 1;
    object->Hide(0);
    return 0;
}

int32_t L3DWorld::ShowObject(int32_t position) {
    if (position == -1) {
        for (LDataNode* n = m_objects.GetHead(); n; n = n->next) static_cast<L3DObject*>(n->value)->Show();
        return 0;
    }
    L3DObject* object = GetObject(position);
    if (!object) return 1;
    object->Show();
    return 0;
}

void L3DWorld::NameUnnamedObjects() {
    int32_t counter = 0;
    char buffer[260];
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        object->GetName(buffer, sizeof buffer);
        // Only the first six characters are compared, so names such as "Object 7" are renumbered
        // as well.
        if (std::strncmp(buffer, "Object", 6) != 0 && std::strncmp(buffer, "NoName", 6) != 0) continue;
        // Example: the names "NoName", "Tree" and "Object 7" become "Object 1", "Tree" and "Object
        // 2", because the counter moves only on a match.
        std::snprintf(buffer, sizeof buffer, "Object %d", int(++counter));
        object->SetName(buffer);
    }
}

int32_t L3DWorld::CountPolygons() {
    // The base cluster's own count comes first, then each top-level object's count is added, with
    // 1 passed to both.
    int32_t count = m_cluster->GetNPolygons(1);
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) count += static_cast<L3DObject*>(n->value)->GetNPolygons(1);
    return count;
}

int32_t L3DWorld::Clear() {
    m_lights.DeleteLightAt(-2);
    DestroyBackground();
    // Objects are destroyed here only while auto-delete is 1.
    RemoveObjectAt(-1);
    // The octree goes, then the static meshes MakeStatic handed over (the
    // world's, emptied or not by the octree).
    m_cluster->ClearCluster();
    // Static meshes handed over by ClusterTakeObject are destroyed whatever the auto-delete
    // setting.
    while (LDataNode* node = m_clusterObjects.GetHead()) {
        auto* object = static_cast<L3DObject*>(node->value);
        m_clusterObjects.RemoveNode(node, 1);
        delete object;
    }
    m_cameras.DeleteCameraAt(-1);
    m_sprites.DeleteSpriteAt(-1);
    m_textures.DeleteTextureAt(-1);
    m_sounds.DeleteSoundAt(-1);
    m_blobs.DeleteBlobAt(-1);
    m_zones.DeleteZoneAt(-1);
    m_materials.DeleteMaterialAt(-1);
    // The default materials are first again (the list never destroys them).
    if (!m_materials.FindNode(m_defaultMaterial)) m_materials.AddMaterial(m_defaultMaterial);
    if (!m_materials.FindNode(m_defaultShadowMaterial)) m_materials.AddMaterial(m_defaultShadowMaterial);
    // Resetting the flags also switches off the axis marker and the cluster display.
    m_worldFlags = 0;
    return 0;
}

void L3DWorld::SetColourDepth(int32_t depth) {
    if (depth == m_requestedColourDepth) return;
    // Both the requested and the effective depth take the new value, and every real change is
    // counted in m_materialRefreshes.
    m_requestedColourDepth = m_colourDepth = depth;
    m_materials.Refresh();
    ++m_materialRefreshes;
    // Textures filled before the render target told its depth (a background
    // set before the first camera) would be skipped by a renderer that reads
    // texels of its own size only.
    m_textures.ReloadOtherDepths(depth);
}

int32_t L3DWorld::SetShowClusters(int32_t on) {
    // The world flag and the cluster's own display setting are kept in step.
    m_worldFlags = on ? (m_worldFlags | kShowClusters) : (m_worldFlags & ~kShowClusters);
    m_cluster->SetShowClusters(on);
    return 0;
}

// ---- cameras and the frame ----------------------------------------------------

L3DCamera* L3DWorld::CreateCamera(LCLBKObject* callback) {
    auto* camera = new L3DCamera(this, callback);
    // The camera list owns the camera, so Clear and the destructor delete it through
    // DeleteCameraAt(-1).
    m_cameras.AddCamera(camera);
    return camera;
}

void L3DWorld::DrawFrame(L3DCamera* camera) {
    LPolygon& triangle = GlobalTriangle();
    // The triangle is filled on the first frame after construction or release; without a driver no
    // points are made, so this test repeats on every frame.
    if (triangle.GetCount() == 0) {
        for (int i = 0; i < 3; ++i)
            if (L3DPoint* p = CreatePoint(0, 0, 0, 0, 0)) triangle.AddPoint(p);
        // The triangle has no owner, so it joins the material's list here.
        if (triangle.GetCount() == 3 && !triangle.material) {
            triangle.materialNode = m_defaultMaterial->AddPolygon(&triangle);
            triangle.material = m_defaultMaterial;
        }
    }
    LPolygon& quad = GlobalShadowQuad();
    if (quad.GetCount() == 0)
        for (int i = 0; i < 4; ++i)
            if (L3DPoint* p = CreatePoint(0, 0, 0, 0, 0)) quad.AddPoint(p);
    // The current camera is set before any step of the frame, and it stays set after the frame
    // ends.
    m_currentCamera = camera;
    camera->FrameStep(camera);
    // Cluster objects are collided one by one before the camera collides with the world.
    if (camera->IsCollision()) {
        for (LDataNode* n = m_cluster->GetObjectList().GetHead(); n; n = n->next)
            camera->CollideObject(0, static_cast<L3DObject*>(n->value));
        camera->CollideWorld(camera);
    }
    if (m_background) DrawBackgroundFor(camera);
    // The counter is reset before the scene is drawn, and the scene is drawn only in render mode
    // kRenderScene.
    camera->polygonsDrawn = 0;
    if (camera->GetRenderMode() == L3DCamera::kRenderScene) DrawThroughCamera(camera);
    if (m_worldFlags & kShowAxis) DrawAxisMarker(camera);
    // Both change flags are cleared with 0 after the frame has been drawn.
    camera->AnglesChanged(0);
    camera->PositionChanged(0);
    LRenderTargetLink* target = camera->GetRenderTarget();
    if (target) target->EndScene();
    // Sprites are drawn after EndScene, even when the camera has no render target.
    m_sprites.DrawSprites(target, camera);
}

void L3DWorld::DrawThroughCamera(L3DCamera* camera) {
    camera->AcquireSortBuckets();
    // Double-sided is forced to 1 only while markers, lights, zones and sounds are prepared, then
    // the saved value is restored before blobs and objects are drawn.
    const int32_t doubleSided = m_doubleSided;
    m_doubleSided = 1;
    m_cameras.PrepareMarkers(camera);
    m_lights.TransformMovable(camera);
    m_zones.PrepareZones(camera);
    m_sounds.PrepareSounds(camera);
    m_doubleSided = doubleSided;
    m_blobs.UpdateBlobs(camera, &m_cluster->GetObjectList());
    m_cluster->DrawObjects(camera, &m_blobs.GetBlobs());
    camera->DrawBuckets();
    // The sort buckets are acquired both before drawing and again after DrawBuckets.
    camera->AcquireSortBuckets();
}

void L3DWorld::DrawAxisMarker(L3DCamera* camera) {
    if (!m_axis) return;
    // The marker is reset to the origin with zero angles on every frame, and is skipped entirely
    // when out of view.
    m_axis->SetPositionAndAngles(0, 0, 0, 0, 0, 0);
    m_axis->UpdateFrame(camera);
    if (!m_axis->IsInView()) return;
    if (LDataLink* polygons = m_axis->GetPolygonList())
        for (LDataNode* n = polygons->GetHead(); n; n = n->next) ProjectAndSubmit(static_cast<LPolygon*>(n->value), camera);
}

L3DObject* L3DWorld::FindNearestHit(L3DCamera* camera, const float* point, uint32_t flags) {
    // The walk log is reset on every call, so it is empty after an early null return.
    m_hitWalkCount = 0;
    if (!camera || !camera->GetRenderTarget()) return nullptr;
    L3DObject* result = nullptr;
    // Every item is hit inside its projected box; the distance form of the
    // hit tests would take every item within the bound given.
    const uint32_t order[] = {kHitCluster, kHitLights, kHitZones, kHitCameras, kHitBlobs, kHitSounds};
    // The visiting order is fixed by this array, not by the bit values: flags of kHitLights |
    // kHitCluster (66) give the walk {2, 64}.
    for (uint32_t bit : order) {
        if (!(flags & bit)) continue;
        // The log holds six entries, one per array entry, and each bit is logged at most once.
        m_hitWalk[m_hitWalkCount++] = bit;
        switch (bit) {
        // Each list may replace result with a nearer element, so the last list to find a nearer
        // one wins.
        case kHitCluster: m_cluster->FindNearestInCluster(camera, point, nullptr, &result); break;
        case kHitLights: m_lights.HitTestLights(camera, point, nullptr, &result); break;
        case kHitZones: m_zones.HitTestZones(camera, point, nullptr, &result); break;
        case kHitCameras: m_cameras.HitTestCameras(camera, point, nullptr, &result); break;
        case kHitBlobs: m_blobs.HitTestBlobs(camera, point, nullptr, &result); break;
        // Only kHitSounds reaches this case, because the array holds no other bit.
        default: m_sounds.HitTestSounds(camera, point, nullptr, &result); break;
        }
    }
    return result;
}

L3DObject* L3DWorld::TestCollision(L3DCamera* camera, LRayQuery* query) {
    if (!camera || !camera->GetRenderTarget()) return nullptr;
    // Collisions beyond kCollisionLimit (65536) are not reported.
    return m_cluster->TestClusterCollision(camera, query, kCollisionLimit);
}

// ---- lighting ----------------------------------------------------------------------

void L3DWorld::RequestRelight() {
    // SetFlagBit2 is set on each cluster object, the octree is told it moved, and every camera is
    // refreshed.
    for (LDataNode* n = m_cluster->GetObjectList().GetHead(); n; n = n->next)
        static_cast<L3DObject*>(n->value)->SetFlagBit2();
    m_cluster->NotifyOctreeMoved();
    m_cameras.RefreshCameras(1);
}

void L3DWorld::LightBase(L3DObject* object) {
    // The base stage, made of the ambient light and the fixed lights, always runs before the
    // movable stage.
    m_ambient->LightVertices(object, object->GetFixedLights(), object->GetFixedLightCount());
    LightMovable(object);
}

void L3DWorld::LightMovable(L3DObject* object) {
    m_ambient->ApplyMovableLights(object, object->GetMovableLights(), object->GetMovableLightCount(), 1);
}

void L3DWorld::PrepareLights(L3DObject* object, LCameraView* camera) {
    // Pass 0 handles the fixed lights and pass 1 the movable ones; each light is updated for the
    // camera before it is prepared.
    for (int32_t k = 0; k < 2; ++k) {
        L3DLight* const* lights = k == 0 ? object->GetFixedLights() : object->GetMovableLights();
        const int32_t count = k == 0 ? object->GetFixedLightCount() : object->GetMovableLightCount();
        for (int32_t i = 0; i < count; ++i) {
            lights[i]->UpdateFrame(camera);
            lights[i]->PrepareDraw(camera);
        }
    }
}

void L3DWorld::DrawLight(L3DLight* light, LCameraView* camera) {
    // A light is drawn only while the drawing switch is exactly 1, and the switch starts at 0.
    if (light && m_drawingSwitch == 1) light->Render(camera);
}

// ---- background ----------------------------------------------------------------

void L3DWorld::DestroyBackground() {
    // The sprite goes back through the driver; the material stays in the material list and only
    // the pointer to it is dropped.
    if (m_background) DeleteSprite(m_background);
    m_background = nullptr;
    m_backgroundMaterial = nullptr;
}

int32_t L3DWorld::SetBackground(LMaterial* material) {
    // Returns 2 for a null material or one without texture 0, after removing any background; 3
    // when no sprite can be made; otherwise 0.
    LTexture* texture = material ? material->GetTexture(0) : nullptr;
    if (!texture) {
        DestroyBackground();
        return 2;
    }
    if (!m_materials.FindNode(material)) m_materials.AddMaterial(material);
    if (!m_background) {
        if (!(m_background = CreateSprite())) return 3;
        // The frame stretches the corners that lie off the origin over the
        // view: a sprite of no extent would draw nothing until a scale is set.
        ApplyBackgroundExtent();
    }
    m_backgroundMaterial = material;
    m_background->SetTexture(texture);
    m_background->SetFlags(LSprite::kTextured);
    // Each new background resets the texture scale to 1 while keeping the screen scale.
    m_background->SetScale(1.0f, 1.0f);
    return 0;
}

int32_t L3DWorld::SetBackgroundScale(float screenX, float screenY, float textureX, float textureY) {
    // Negative screen scales become 1.0; texture scales that are not
    // positive too, since the frame divides by them.
    if (!(screenX >= 0.0f)) screenX = 1.0f;
    if (!(screenY >= 0.0f)) screenY = 1.0f;
    if (!(textureX > 0.0f)) textureX = 1.0f;
    if (!(textureY > 0.0f)) textureY = 1.0f;
    // This can create the sprite before any SetBackground call, and returns 3 when no sprite can
    // be made.
    if (!m_background && !(m_background = CreateSprite())) return 3;
    m_background->SetScale(textureX, textureY);
    m_backgroundScale[0] = screenX;
    m_backgroundScale[1] = screenY;
    ApplyBackgroundExtent();
    return 0;
}

// The extent covers the kept fractions of a 640 x 480 screen (a scale read
// from a file may be huge: the extent saturates).
void L3DWorld::ApplyBackgroundExtent() {
    const int32_t origin[2] = {0, 0};
    const auto extent = [](float scale, float screen) {
        const float v = scale * screen;
        // Example: screen scales 1.5 and 1 give an extent of 960 x 480; products at or above the
        // threshold give INT32_MAX instead of an overflowing conversion.
        return v >= 2147483520.0f ? INT32_MAX : int32_t(v);
    };
    const int32_t size[2] = {extent(m_backgroundScale[0], 640.0f), extent(m_backgroundScale[1], 480.0f)};
    m_background->SetExtent(origin, size);
}

void L3DWorld::RefreshBackground() {
    if (!m_background || !m_backgroundMaterial) return;
    // Texture 0 is detached and attached again from the material as it is now, so a texture
    // changed in the material reaches the sprite.
    m_background->SetTexture(nullptr);
    m_background->SetTexture(m_backgroundMaterial->GetTexture(0));
    m_background->SetFlags(LSprite::kTextured);
}

void L3DWorld::DrawBackgroundFor(L3DCamera* camera) {
    LTexture* texture = m_background->GetTexture();
    if (!texture) return;
    const float w = float(texture->GetWidth()), h = float(texture->GetHeight());
    const float sx = m_background->GetScaleX(), sy = m_background->GetScaleY();
    const float* angles = camera->GetAngles();
    const float right = float(camera->GetPixelWidth()) * m_backgroundScale[0];
    const float bottom = float(camera->GetPixelHeight()) * m_backgroundScale[1];
    // angles[1] shifts the texture horizontally and angles[0] shifts it vertically, each divided
    // by the sprite's texture scale.
    const float u0 = angles[1] / sx * w * 0.15915494f;
    const float v0 = (1.0f - angles[0] / sy) * h * 0.15915494f;
    const float c = std::cos(angles[2]), s = std::sin(angles[2]);
    const float* corners = m_background->GetCorners();
    for (int32_t i = 0; i < 4; ++i) {
        // Corners are four floats each, beginning with x and y; a corner off the origin on an axis
        // is moved to that edge of the view.
        float x = corners[4 * i], y = corners[4 * i + 1];
        float u, v;
        if (x != 0.0f) {
            x = right;
            // With w = 256, u0 = 0 and sx = 1, the right corners get u = 256 and the left corners
            // get u = 0.
            u = (u0 + w) * sx;
        } else {
            u = u0 * sx;
        }
        if (y != 0.0f) {
            y = bottom;
            v = (v0 + h) * sy;
        } else {
            v = v0 * sy;
        }
        const float du = u - w * 0.5f, dv = v - h * 0.5f;
        // u and v are rotated by angles[2] about the texture centre; at angle 0, c is 1 and s is
        // 0, so they come through unchanged.
        m_background->SetCorner(i, x, y, c * du - s * dv + w * 0.5f, s * du + c * dv + h * 0.5f);
    }
    // The background is drawn only when the camera has a render target.
    if (LRenderTargetLink* target = camera->GetRenderTarget()) target->DrawBackground(camera, m_background);
}

// ---- saving ----------------------------------------------------------------------

int32_t L3DWorld::SaveWorld(LChunkStream& out, uint32_t saveFlags) {
    const int32_t start = out.BeginChunk(ChunkTag("WORL"));
    out.WriteU16(uint32_t(m_doubleSided));
    out.WriteU16(uint32_t(m_autoDelete));
    // The count is written as a u16, so only its low 16 bits are stored.
    out.WriteU16(uint32_t(m_objectCount));
    out.WriteU32(m_worldFlags);
    out.WriteU16(uint32_t(m_cameras.CountSavable()));
    SaveBackground(out, saveFlags);
    // The user-data chunk is nested inside "WORL", after "BKGD".
    const int32_t user = out.BeginChunk(ChunkTag("OUSE"));
    out.WriteU32(m_userData);
    out.EndChunk(user);
    return out.EndChunk(start);
}

void L3DWorld::SaveBackground(LChunkStream& out, uint32_t saveFlags) {
    const int32_t start = out.BeginChunk(ChunkTag("BKGD"));
    LTexture* texture = m_background ? m_background->GetTexture() : nullptr;
    if (m_background) {
        const char* file = texture ? texture->GetFileNameText() : "";
        const char* name = texture ? texture->GetNameText() : "";
        char bare[LTextureList::kPathSize];
        bool copy = true;
        // There are three cases: no file stores the name, a file name without a separator is
        // stored as it is and never copied, and a path is split to its last part.
        if (!*file) {
            CopyBounded(bare, sizeof bare, name);
        } else if (!std::strchr(file, '\\') && !std::strchr(file, '/')) {
            CopyBounded(bare, sizeof bare, file);
            copy = false;
        } else {
            SplitPathAtLastSeparator(file, bare, sizeof bare);
        }
        // Copying needs both the save flag and a texture.
        if (copy && (saveFlags & kSaveCopiesFiles) && texture) CopyTextureFile(texture, bare);
        out.WriteString(bare);
        out.WriteString(name);
        out.WriteF32(m_background->GetScaleX());
        out.WriteF32(m_background->GetScaleY());
        out.WriteF32(m_backgroundScale[0]);
        out.WriteF32(m_backgroundScale[1]);
        const int32_t material = out.BeginChunk(ChunkTag("BKMT"));
        out.WriteString(m_backgroundMaterial ? m_backgroundMaterial->GetNameText() : "NoMaterial");
        out.EndChunk(material);
    }
    // Without a background sprite, the chunk is closed with no content.
    out.EndChunk(start);
}

void L3DWorld::SaveCameras(LChunkStream& out, uint32_t saveFlags) {
    // Each camera writes its own record in list order, with no enclosing chunk.
    for (LDataNode* n = m_cameras.GetHead(); n; n = n->next) static_cast<L3DCamera*>(n->value)->SaveObject(out, saveFlags);
}
