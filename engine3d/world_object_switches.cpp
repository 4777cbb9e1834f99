// The world's per-object switches, name search from a given object, the
// re-attachment of an object, camera-wide settings, the colour depth the
// render target supports and the script owner's reference.
#include "engine3d/world.h"

#include "engine3d/name_text.h"
#include "engine3d/object.h"
#include "engine3d/octree.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/texture.h"

namespace {
// Runs `apply` on the object at `position`, or on every top-level object for
// -1: 1 when there is no such object, else 0.
template <typename Apply>
int32_t ForObjects(L3DWorld& world, int32_t position, Apply apply) {
    // For -1 the walk covers only the top-level object list, casting each node's value to
    // L3DObject, and always returns 0, even when the list is empty.
    if (position == -1) {
        for (LDataNode* n = world.GetObjects().GetHead(); n; n = n->next) apply(static_cast<L3DObject*>(n->value));
        return 0;
    }
    // Any other position is looked up through GetObject; a null result returns 1 without calling
    // apply.
    L3DObject* object = world.GetObject(position);
    if (!object) return 1;
    apply(object);
    return 0;
}

bool IsClusterObject(const L3DObject* object) { return (object->GetObjectFlags() & L3DObject::kFlagCluster) != 0; }
}  // namespace

int32_t L3DWorld::ScaleObjects(float x, float y, float z, int32_t position) {
    // With -1, cluster-flagged objects are skipped, but an explicit position scales its object
    // even when it carries the cluster flag.
    const bool all = position == -1;
    return ForObjects(*this, position, [&](L3DObject* o) {
        if (!(all && IsClusterObject(o))) o->MultiplyScale(x, y, z);
    });
}

int32_t L3DWorld::SetWireFrame(int32_t on, int32_t position) {
    // With -1 the base cluster gets the setting first, then each top-level object does.
    if (position == -1) m_cluster->SetWireFrame(on);
    return ForObjects(*this, position, [on](L3DObject* o) { o->SetWireFrame(on); });
}

int32_t L3DWorld::SetFlat(int32_t on, int32_t position) {
    if (position == -1) m_cluster->SetFlat(on);
    return ForObjects(*this, position, [on](L3DObject* o) { o->SetFlat(on); });
}

int32_t L3DWorld::SetMapped(int32_t on, int32_t position) {
    if (position == -1) m_cluster->SetMapped(on);
    return ForObjects(*this, position, [on](L3DObject* o) { o->SetMapped(on); });
}

// Objects handed to the base cluster are shaded through its own form of the
// request.
int32_t L3DWorld::SetGouraud(int32_t on, int32_t position) {
    // Cluster-flagged objects go through the base cluster's per-object request instead of their
    // own SetGouraud.
    const int32_t result = ForObjects(*this, position, [this, on](L3DObject* o) {
        if (IsClusterObject(o))
            m_cluster->SetFlag10InCluster(o, on, nullptr);
        else
            o->SetGouraud(on);
    });
    // Cameras refresh after any successful change, on or off; a missing object (result 1) skips
    // the refresh.
    if (result == 0) RefreshCameras();
    return result;
}

int32_t L3DWorld::SetLambert(int32_t on, int32_t position) {
    const int32_t result = ForObjects(*this, position, [this, on](L3DObject* o) {
        if (IsClusterObject(o))
            m_cluster->SetFlag20InCluster(o, on, nullptr);
        else
            o->SetLambert(on);
    });
    // Only turning Lambert on refreshes the cameras, unlike SetGouraud, which also refreshes on
    // off.
    if (result == 0 && on) RefreshCameras();
    return result;
}

int32_t L3DWorld::SetObjectVisible(int32_t on, int32_t position) {
    // Showing refreshes the cameras; hiding does not.
    const int32_t result = ForObjects(*this, position, [on](L3DObject* o) { o->ShowBox(on, 0); });
    if (result == 0 && on) RefreshCameras();
    return result;
}

int32_t L3DWorld::SetCollision(int32_t on, int32_t position) {
    return ForObjects(*this, position, [on](L3DObject* o) { o->SetCollision(on); });
}

int32_t L3DWorld::SetObjectFlag23(int32_t on, int32_t position) {
    return ForObjects(*this, position, [on](L3DObject* o) { o->SetFlagBit23(on); });
}

L3DObject* L3DWorld::FindNextObject(L3DObject* from, const char* name) {
    // A null `from`, or one absent from the top-level list, gives no start node and so null. The
    // search starts at `from` itself, so passing back a found object returns that same object
    // again.
    LDataNode* node = from ? m_objects.FindNode(from) : nullptr;
    char buffer[260];
    for (; node; node = node->next) {
        auto* object = static_cast<L3DObject*>(node->value);
        // GetName fills the 260-byte buffer, bounded by its size.
        object->GetName(buffer, sizeof buffer);
        if (NamesEqual(buffer, name)) return object;
    }
    return nullptr;
}

void L3DWorld::AttachObject(L3DObject* object) {
    // Null, or an object already in the top-level list, is ignored, so repeated attaches never
    // link it twice.
    if (object && !m_objects.FindNode(object)) LinkTopLevel(object, false, 1);
}

void L3DWorld::SetCamerasVisible(int32_t on) {
    for (LDataNode* n = m_cameras.GetHead(); n; n = n->next) static_cast<L3DCamera*>(n->value)->ShowBox(on, 0);
}

void L3DWorld::SetBackFaceCulling(int32_t on) {
    RefreshCameras();
    // The stored flag is the inverse of `on`: culling on stores 0, off stores 1.
    m_doubleSided = on ? 0 : 1;
}

void L3DWorld::RefreshMaterials(const LMaterial* const* pairsInPlace, size_t count) {
    m_materials.Refresh(pairsInPlace, count);
    // Counts refresh calls, one per call whatever `count` is.
    ++m_materialRefreshes;
}

void L3DWorld::ApplyMaterialCaches(LMaterial* material) {
    // The purge covers the cluster itself, its octree root when there is one, and each object in
    // its mesh list.
    PurgeMaterialCaches(m_cluster, material);
    if (L3DObject* root = m_cluster->GetOctreeRoot()) PurgeMaterialCaches(root, material);
    for (LDataNode* n = m_cluster->GetMeshList().GetHead(); n; n = n->next)
        PurgeMaterialCaches(static_cast<L3DObject*>(n->value), material);
}

int32_t L3DWorld::ResolveColourDepth() {
    // The texture's depth check falls back to the world's stored depth (never
    // to this call), so asking it cannot recurse.
    LTexture* probe = CreateTexture("temp", nullptr);
    // If the probe texture cannot be made, the stored depth is returned unchanged.
    if (!probe) return m_colourDepth;
    const int32_t depth = probe->CheckColourDepth();
    // Only a positive depth replaces the stored one; zero or a negative value keeps the earlier
    // depth, and the probe is deleted either way.
    if (depth > 0) m_colourDepth = depth;
    DeleteTexture(probe);
    return m_colourDepth;
}

void L3DWorld::SetScriptOwner(LWorldOwner* owner) {
    // Setting the same owner returns at once, leaving its reference count untouched.
    if (owner == m_scriptOwner) return;
    // The new owner's reference is taken before the old one is released; a null on either side is
    // skipped.
    if (owner) owner->TakeReference();
    LWorldOwner* old = m_scriptOwner;
    m_scriptOwner = owner;
    if (old) old->ReleaseReference();
}
