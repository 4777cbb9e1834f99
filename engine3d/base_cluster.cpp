/*
 * Keeps two lists: static meshes, which BuildOctree moves into an octree once, and moving objects,
 * with clones ahead of the rest. DrawObjects drives a frame in a fixed order: camera textures and
 * mirrors first, then the octree, then each object's step, collisions, update, drawing and true
 * shadow, then the cluster itself. RenderMirror draws every object a second time at its reflected
 * place and restores it afterwards, with the static shadowWord naming the mirror material being
 * drawn. Picking and ray tests walk the objects before the meshes that are still listed, and
 * SaveClusters writes both lists as one "BCLU" chunk.
 */
#include "engine3d/base_cluster.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/material.h"
#include "engine3d/octree.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/polygon_routines.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"

#include <cmath>
#include <vector>

// Shared by every cluster: the mirror material currently being reflected, set in RenderMirror and
// cleared after RenderMirrors' loop and by each cluster's constructor.
LMaterial* LBase3DCluster::shadowWord = nullptr;

namespace {
// A quarter turn, the first angle the shadow camera is given in DrawObjects.
constexpr float kHalfPi = 1.5707964f;

// Projects and submits each polygon the material lists; used for a mirror's own surface in pass 1
// and again after all passes.
void DrawMaterialPolygons(LMaterial* material, L3DCamera* camera) {
    for (LDataNode* n = material->GetHead(); n; n = n->next) ProjectAndSubmit(static_cast<LPolygon*>(n->value), camera);
}

// The camera test: a shown material with a camera layer.
bool HasTextureCameras(const LMaterial* material) {
    return (material->flags & LBase3DCluster::kMaterialCameraTexture) && !(material->flags & LMaterial::kHidden);
}
// The mirror test: a shown planar mirror with polygons to reflect in.
bool IsActiveMirror(const LMaterial* material) {
    return (material->flags & LBase3DCluster::kMaterialMirror) && !(material->flags & LMaterial::kHidden) &&
           material->GetCount() > 0;
}
}  // namespace

// Kind 0, with no world or callback. Constructing any cluster resets the static shadowWord.
LBase3DCluster::LBase3DCluster() : L3DObject("Base_Cluster", nullptr, nullptr), m_shadowCamera(nullptr, nullptr) {
    SetKind(0);
    shadowWord = nullptr;
}

LBase3DCluster::~LBase3DCluster() { ClearCluster(); }

void LBase3DCluster::SetClusterWorld(L3DWorld* world) { L3DLocation::SetWorld(world); }

// Plain clones and animation clones both count, so both are put at the front of the object list
// and both are skipped by SaveClusters.
bool LBase3DCluster::IsClone(const L3DObject* object) {
    return object->GetKind() == kKindClone || object->GetKind() == kKindAnimationClone;
}

// Deleting the root frees the octree and whatever it holds; the two lists are only emptied here.
void LBase3DCluster::ClearCluster() {
    delete m_root;
    m_root = nullptr;
    for (int32_t& w : m_words) w = 0;
    m_objects.Clear();
    m_meshes.Clear();
}

// Returns 1 for null or when GetNPolygons(0) is 0. A mesh already listed is not added again but
// still returns 0.
int32_t LBase3DCluster::AddMeshObject(L3DObject* object) {
    if (!object || object->GetNPolygons(0) == 0) return 1;
    if (!m_meshes.FindNode(object)) m_meshes.InsertAfter(object, nullptr);
    return 0;
}

int32_t LBase3DCluster::RemoveMeshObject(L3DObject* object) {
    LDataNode* node = m_meshes.FindNode(object);
    if (!node) return 1;
    m_meshes.RemoveNode(node, 1);
    return 0;
}

// Null and duplicates are ignored. Clones are inserted before the current head, so they come ahead
// of every object listed so far.
void LBase3DCluster::AddClusterObject(L3DObject* object) {
    if (!object || m_objects.FindNode(object)) return;
    if (IsClone(object))
        m_objects.InsertBefore(object, m_objects.GetHead());
    else
        m_objects.InsertAfter(object, nullptr);
}

int32_t LBase3DCluster::RemoveClusterObject(L3DObject* object) {
    LDataNode* node = m_objects.FindNode(object);
    if (!node) return 1;
    m_objects.RemoveNode(node, 1);
    return 0;
}

// The octree is built only once: only when meshes are waiting, there is no root yet and there is a
// world. Each mesh is taken off m_meshes as it is handed to the root, so after a build that list
// is empty. The world is relit on every call, even when nothing was built.
void LBase3DCluster::BuildOctree() {
    for (int32_t& w : m_words) w = 0;
    L3DWorld* world = GetWorld();
    if (m_meshes.GetCount() > 0 && !m_root && world) {
        // Sentinels: the first point widened always replaces them, e.g. a first corner (1,2,3)
        // makes both low and high (1,2,3).
        float low[3] = {99999.0f, 99999.0f, 99999.0f}, high[3] = {-99999.0f, -99999.0f, -99999.0f};
        for (LDataNode* n = m_meshes.GetHead(); n; n = n->next) MeshExtent(static_cast<L3DObject*>(n->value), low, high);
        m_root = new L3DOctreeNode(low, high, world, nullptr);
        while (LDataNode* node = m_meshes.GetHead()) {
            auto* mesh = static_cast<L3DObject*>(node->value);
            m_meshes.RemoveNode(node, 1);
            m_root->AddMesh(mesh);
        }
        m_root->Redistribute(1);
    }
    if (world) world->RelightAll();
}

void LBase3DCluster::MeshExtent(L3DObject* mesh, float* low, float* high) {
    // The box's opposite corners 3 and 5, or the points themselves for a
    // mesh without a box.
    const auto widen = [&](const float* p) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::fmin(low[a], p[a]);
            high[a] = std::fmax(high[a], p[a]);
        }
    };
    LBasePoint* corners = mesh->GetBox() ? mesh->GetBox()->GetPoints() : nullptr;
    // A box needs at least 8 points. Without one, every mesh point's local coordinates widen the
    // extent as they stand, with no ToWorld.
    if (corners && corners->GetCount() >= 8) {
        float p[3];
        mesh->ToWorld(corners->GetPoint(3)->local, p);
        widen(p);
        mesh->ToWorld(corners->GetPoint(5)->local, p);
        widen(p);
        return;
    }
    if (LBasePoint* points = mesh->GetPoints())
        for (int32_t i = 0; i < points->GetCount(); ++i) widen(points->GetPoint(i)->local);
}

int32_t LBase3DCluster::CollectOctreeNodes(L3DObject** out, int32_t capacity, const float* low, const float* high) {
    // 0 without an octree or with no room in out.
    return m_root && capacity > 0 ? m_root->CollectNodes(out, capacity, 0, low, high) : 0;
}

void LBase3DCluster::NotifyOctreeMoved() {
    // Only once the octree exists; before BuildOctree this does nothing.
    if (m_root) m_root->SetFlagBit2();
}

// camera is unused. Each collidable object in the list other than object itself gets
// CollideObject(0, other).
void LBase3DCluster::CollideWithList(L3DObject* object, LDataLink& list, L3DCamera* camera) {
    (void)camera;
    for (LDataNode* n = list.GetHead(); n; n = n->next) {
        auto* other = static_cast<L3DObject*>(n->value);
        if (other != object && other->IsCollision()) object->CollideObject(0, other);
    }
}

void LBase3DCluster::DrawObjects(L3DCamera* camera, LDataLink* extra) {
    LRenderTargetLink* target = camera->GetRenderTarget();
    // Camera textures and mirrors are rendered only for a target that is not an external surface.
    // A texture camera refresh marks the main camera's angles changed.
    if (target && !(target->GetTargetFlags() & LRenderTargetLink::kTargetExternalSurface)) {
        if (RefreshTextureCameras(camera)) camera->AnglesChanged(1);
        RenderMirrors(camera);
    }
    if (m_root) m_root->DrawFrame(camera);
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) static_cast<L3DObject*>(n->value)->FrameStep(camera);
    // Reset every frame to a fixed angle at the far corner (-99999 on each axis), before any
    // object draws its true shadow.
    m_shadowCamera.SetPositionAndAngles(-kHalfPi, 0, 0, -99999.0f, -99999.0f, -99999.0f);
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        // Collisions run before this object's own update, so objects earlier in the list are
        // tested in their already updated state.
        if (object->IsCollision()) {
            CollideWithList(object, m_objects, camera);
            if (extra) CollideWithList(object, *extra, camera);
            object->CollideWorld(camera);
        }
        object->UpdateFrame(camera);
        object->DrawFrame(camera);
        // True shadows fall on the static geometry, so only with an octree.
        if (m_root && object->IsTrueShadow() && object->IsVisible()) object->DrawTrueShadow(camera);
    }
    UpdateFrame(camera);
    DrawFrame(camera);
}

// Up to kMaxTextureCameras cameras are gathered from texture layers 0 and 1 of each shown camera
// material in the world's mirror list. Each one is marked changed before and after its render.
// When any was rendered, the main target starts its frame again, and 1 is returned.
int32_t LBase3DCluster::RefreshTextureCameras(L3DCamera* camera) {
    L3DWorld* world = camera->GetWorld();
    if (!world) return 0;
    L3DCamera* gathered[kMaxTextureCameras];
    int32_t count = 0;
    for (LDataNode* n = world->GetMirrorMaterials().GetHead(); n && count < kMaxTextureCameras; n = n->next) {
        auto* material = static_cast<LMaterial*>(n->value);
        if (!HasTextureCameras(material)) continue;
        for (int32_t layer = 0; layer < 2 && count < kMaxTextureCameras; ++layer) {
            LTexture* texture = material->GetTexture(layer);
            if (L3DCamera* c = texture ? texture->GetCamera() : nullptr) gathered[count++] = c;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        L3DCamera* c = gathered[i];
        c->AnglesChanged(1);
        if (LRenderTargetLink* target = c->GetRenderTarget()) target->RenderFrame();
        c->AnglesChanged(1);
    }
    if (count > 0)
        if (LRenderTargetLink* target = camera->GetRenderTarget()) target->BeginFrame();
    return count > 0 ? 1 : 0;
}

// Returns the number of active mirrors rendered. When there was at least one, the passes are ended
// once more and every active mirror's polygons are drawn normally over the result. A missing world
// or target returns before shadowWord is cleared.
int32_t LBase3DCluster::RenderMirrors(L3DCamera* camera) {
    L3DWorld* world = camera->GetWorld();
    LRenderTargetLink* target = camera->GetRenderTarget();
    if (!world || !target) return 0;
    int32_t rendered = 0;
    LDataLink& mirrors = world->GetMirrorMaterials();
    for (LDataNode* n = mirrors.GetHead(); n; n = n->next) {
        auto* material = static_cast<LMaterial*>(n->value);
        if (!IsActiveMirror(material)) continue;
        RenderMirror(camera, target, material);
        ++rendered;
    }
    if (rendered) {
        target->EndPasses();
        for (LDataNode* n = mirrors.GetHead(); n; n = n->next) {
            auto* material = static_cast<LMaterial*>(n->value);
            if (IsActiveMirror(material)) DrawMaterialPolygons(material, camera);
        }
    }
    shadowWord = nullptr;
    return rendered;
}

// The plane is the mirror material's first polygon, which needs at least 3 points.
void LBase3DCluster::RenderMirror(L3DCamera* camera, LRenderTargetLink* target, LMaterial* mirror) {
    LDataNode* first = mirror->GetHead();
    if (!first) return;
    auto* plane = static_cast<LPolygon*>(first->value);
    if (plane->GetCount() < 3) return;
    float normal[3];
    plane->WorldNormal(normal);
    // Projecting the first corner fills its world position, which is then read as the mirror's
    // point.
    plane->GetPoint(0)->Project(plane->owner, *camera);
    const float* at = plane->GetPoint(0)->world;
    float factor[3];
    // An axis is reflected when the normal has a component of magnitude 0.001 or more. Example: a
    // floor with normal (0,1,0) gives factors (1,-1,1); an object at y=5 over a mirror point at
    // y=1 moves to 5-2*4 = -3, and its y scale is negated.
    for (int i = 0; i < 3; ++i) factor[i] = std::fabs(normal[i]) < 0.001f ? 1.0f : -1.0f;

    L3DWorld* world = camera->GetWorld();
    // Double-sided drawing is forced on for both passes, and the world's own setting is put back
    // after EndPasses.
    const int32_t doubleSided = world->GetDoubleSided();
    world->SetDoubleSided(1);
    shadowWord = mirror;
    target->BeginPass1();
    DrawMaterialPolygons(mirror, camera);
    target->BeginPass2();
    // Each object is drawn at its mirrored place with mirrored scales, then
    // put back exactly as it was.
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        L3DLocation saved(0, 0, 0, 0, 0, 0);  // Assign, unlike the copy, takes scale and hot spot
        saved.Assign(*object);
        const float* p = saved.GetPosition();
        const float* a = saved.GetAngles();
        const float* s = saved.GetScale();
        float q[3];
        for (int i = 0; i < 3; ++i) q[i] = factor[i] < 0.0f ? p[i] - 2.0f * (p[i] - at[i]) : p[i];
        L3DLocation mirrored(a[0], a[1], a[2], q[0], q[1], q[2]);
        const float* h = saved.GetHotSpot();
        mirrored.SetHotSpot(h[0], h[1], h[2]);
        mirrored.SetScale(s[0] * factor[0], s[1] * factor[1], s[2] * factor[2]);
        object->Assign(mirrored);
        object->UpdateFrame(camera);
        object->DrawFrame(camera);
        object->Assign(saved);
    }
    target->EndPasses();
    world->SetDoubleSided(doubleSided);
}

// On hides the cluster object itself and shows the octree boxes; off shows the cluster and hides
// the boxes.
void LBase3DCluster::SetShowClusters(int32_t on) {
    if (on)
        Hide(0);
    else
        Show();
    if (m_root) m_root->ShowBox(on, on);
}

// Reaches only meshes still in m_meshes; after BuildOctree that list is empty, so meshes already
// in the octree are not scaled here.
void LBase3DCluster::ScaleMeshes(float factor) {
    for (LDataNode* n = m_meshes.GetHead(); n; n = n->next) static_cast<L3DObject*>(n->value)->ScaleGeometry(factor);
}

// The object's own switch is used (not SetGouraud or SetLambert, which
// would hand a cluster object's request back here); the octree root, which
// holds the static geometry, follows unless it was the object or already
// has the state.
int32_t LBase3DCluster::SetShadingInCluster(uint32_t bit, L3DObject* object, int32_t on, L3DObject* other) {
    // Returns 1, changing nothing, when other is movable; otherwise always 0. has is true when the
    // object's bit already matches on, e.g. bit set and on=1, so such an object is left alone.
    if (other && (other->GetObjectFlags() & kFlagMovable)) return 1;
    const auto has = [&](const L3DObject* o) { return ((o->GetObjectFlags() & bit) != 0) == (on != 0); };
    if (!object || has(object)) return 0;
    object->ApplyShading(bit, on);
    if (m_root && m_root != object && !has(m_root)) m_root->ApplyShading(bit, on);
    return 0;
}

int32_t LBase3DCluster::SetFlag10InCluster(L3DObject* object, int32_t on, L3DObject* other) {
    return SetShadingInCluster(kFlagGouraud, object, on, other);
}

int32_t LBase3DCluster::SetFlag20InCluster(L3DObject* object, int32_t on, L3DObject* other) {
    return SetShadingInCluster(kFlagLambert, object, on, other);
}

// A null object is ignored; factors must hold three values.
void LBase3DCluster::ScaleClusterObject(L3DObject* object, const float* factors) {
    if (object) object->ApplyScale(factors[0], factors[1], factors[2]);
}

// A whole world writes its savable meshes (the octree root first) and its
// objects; one object asked for is written alone, wherever it hangs: a
// child object is in neither list yet makes a record of its own. Clones
// are written inside their source's record, so they are neither listed
// here nor counted.
int32_t LBase3DCluster::SaveClusters(LChunkStream& out, L3DObject* only, uint32_t saveFlags) {
    const auto savable = [](L3DObject* o) { return (o->GetObjectFlags() & kFlagSavable) && !IsClone(o); };
    std::vector<L3DObject*> meshes, objects;
    if (only) {
        if (savable(only)) (m_meshes.FindNode(only) ? meshes : objects).push_back(only);
    } else {
        if (m_root && savable(m_root)) meshes.push_back(m_root);
        for (LDataNode* n = m_meshes.GetHead(); n; n = n->next)
            if (savable(static_cast<L3DObject*>(n->value))) meshes.push_back(static_cast<L3DObject*>(n->value));
        for (LDataNode* n = m_objects.GetHead(); n; n = n->next)
            if (savable(static_cast<L3DObject*>(n->value))) objects.push_back(static_cast<L3DObject*>(n->value));
    }
    // The save flags drop whole groups after they are gathered, so the counts written match the
    // records that follow: u16 mesh count, u16 object count, u32 cluster flags, then the meshes,
    // then the objects.
    if (!(saveFlags & kSaveMeshes)) meshes.clear();
    if (!(saveFlags & kSaveObjects)) objects.clear();
    const int32_t start = out.BeginChunk(ChunkTag("BCLU"));
    out.WriteU16(uint32_t(meshes.size()));
    out.WriteU16(uint32_t(objects.size()));
    out.WriteU32(GetObjectFlags());
    for (L3DObject* mesh : meshes) mesh->SaveObject(out, saveFlags);
    for (L3DObject* object : objects) object->SaveObject(out, saveFlags);
    return out.EndChunk(start);
}

// Objects are picked with their current transforms. Meshes are updated for this camera first.
// Geometry already moved into the octree is not searched.
void LBase3DCluster::FindNearestInCluster(L3DCamera* camera, const float* point, const float* radius,
                                          L3DObject** out) {
    for (LDataNode* n = m_objects.GetHead(); n; n = n->next) {
        auto* object = static_cast<L3DObject*>(n->value);
        if (object->IsInView()) object->Pick(camera, point, radius, out);
    }
    for (LDataNode* n = m_meshes.GetHead(); n; n = n->next) {
        auto* mesh = static_cast<L3DObject*>(n->value);
        mesh->UpdateTransform(camera);
        if (mesh->IsInView()) mesh->Pick(camera, point, radius, out);
    }
}

// The result is cleared first, and every tested object is updated for the camera. A hit among the
// objects returns at once, so meshes are tested only when no object was hit.
L3DObject* LBase3DCluster::TestClusterCollision(L3DCamera* camera, LRayQuery* query, float limit) {
    if (!query) return nullptr;
    query->object = nullptr;
    query->polygon = nullptr;
    const auto nearestIn = [&](LDataLink& list) {
        for (LDataNode* n = list.GetHead(); n; n = n->next) {
            auto* object = static_cast<L3DObject*>(n->value);
            object->UpdateTransform(camera);
            if (object->IsInView()) object->CollideRay(query, limit);
        }
        return query->object;
    };
    if (L3DObject* hit = nearestIn(m_objects)) return hit;
    return nearestIn(m_meshes);
}

// Only for a direction pointing down (a NaN y also fails). depth is the octree's ground distance
// below the point, and kNoGround means no ground. Example: towards (1,-2,0) with drop 4 gives
// along 2, so x moves by 2 and y drops by 4.
bool LBase3DCluster::ProjectShadowPoint(const float* point, const float* towards, float* out) const {
    if (!m_root || !(towards[1] < 0.0f)) return false;
    const float depth = m_root->GroundDistance(point);
    if (!(depth < L3DOctreeNode::kNoGround)) return false;
    const float drop = depth - kShadowLift;
    const float along = drop / -towards[1];
    for (int a = 0; a < 3; ++a) out[a] = point[a] + towards[a] * along;
    // Sets y directly to the ground height lifted by kShadowLift, rather than leaving it to the
    // product along towards.
    out[1] = point[1] - drop;
    // out is already written when this test fails, so a false return here can leave non-finite
    // values in it.
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}
