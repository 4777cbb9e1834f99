#include "engine3d/octree.h"

#include "engine3d/camera_view.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/octree_lists.h"
#include "engine3d/point.h"
#include "engine3d/pointer_index.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

float PlaneDistance(const float* plane, const float* p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] - plane[3];
}

// The order of the point and sphere tests.
const int32_t kTestOrder[6] = {L3DOctreeNode::kZHigh, L3DOctreeNode::kZLow, L3DOctreeNode::kXHigh,
                               L3DOctreeNode::kXLow,  L3DOctreeNode::kYHigh, L3DOctreeNode::kYLow};

using octree_lists::DropCaches;
using octree_lists::PlacesOfCorners;
using octree_lists::PolygonsOf;

// The camera's box test over the eight corners of [low, high] in camera
// space: outside when every corner is outside one plane, inside when none
// is outside any. The corners come from the node's own bounds (where its
// box object's corners lie): the pass over a large tree then reads no
// vertex objects, whose loads from all over the heap were most of its time.
int32_t CameraBoxTest(const LCameraView& camera, const float* low, const float* high) {
    uint32_t any = 0, all = ~0u;
    for (int32_t i = 0; i < 8; ++i) {
        float corner[3], c[3];
        L3DObject::BoxCorner(i, low, high, corner);
        camera.ToCamera(corner, c);
        const uint32_t code = camera.PointOutcode(c);
        any |= code;
        all &= code;
    }
    if (all) return L3DOctreeNode::kOutside;
    return any ? L3DOctreeNode::kCrossing : L3DOctreeNode::kInside;
}

}  // namespace

L3DOctreeNode::L3DOctreeNode(const float* low, const float* high, L3DWorld* world, L3DOctreeNode* parent)
    : L3DObject("Octree", world, nullptr) {
    SetKind(kKindOctree);
    for (int a = 0; a < 3; ++a) {
        m_min[a] = low[a];
        m_max[a] = high[a];
    }
    m_depth = parent ? parent->m_depth + 1 : 0;
    if (parent) m_splitCount = parent->m_splitCount, m_depthLimit = parent->m_depthLimit;
    PlaceBox();
    ComputeBounds();
    ComputePlanes();
    if (LMaterialCacheList* caches = GetCacheList()) caches->SetClip();
}

L3DOctreeNode::~L3DOctreeNode() {
    if (!GetParent()) ReleaseMaterialLinks();
}

void L3DOctreeNode::ReleaseMaterialLinks() {
    // Each polygon's destructor would take it out of its material's list by
    // itself, every removal walking the list from its head: the whole tree's
    // polygons leave in one walk per material instead.
    std::unordered_set<const void*> mine;
    std::unordered_set<LMaterial*> materials;
    std::vector<L3DOctreeNode*> pending{this};
    while (!pending.empty()) {
        L3DOctreeNode* node = pending.back();
        pending.pop_back();
        for (LPolygon* polygon : PolygonsOf(node)) {
            if (!polygon->material || !polygon->materialNode) continue;
            mine.insert(polygon);
            materials.insert(polygon->material);
            polygon->materialNode = nullptr;
        }
        for (int32_t i = 0; i < 8; ++i)
            if (L3DOctreeNode* child = node->GetChild(i)) pending.push_back(child);
    }
    const auto isMine = [](const void* value, const void* set) {
        return static_cast<const std::unordered_set<const void*>*>(set)->count(value) > 0;
    };
    for (LMaterial* material : materials) material->RemoveWhere(isMine, &mine);
}

void L3DOctreeNode::PlaceBox() {
    L3DObject* box = GetBox();
    LBasePoint* corners = box ? box->GetPoints() : nullptr;
    if (!corners) return;
    for (int32_t i = 0; i < 8 && i < corners->GetCount(); ++i) {
        L3DPoint* c = corners->GetPoint(i);
        BoxCorner(i, m_min, m_max, c->local);
        Vec3Copy(c->local, c->world);  // the node stays at the origin
    }
    if (LDataLink* faces = box->GetPolygonList())
        for (LDataNode* n = faces->GetHead(); n; n = n->next) static_cast<LPolygon*>(n->value)->ComputePlanes(0);
}

void L3DOctreeNode::RefreshBox(int32_t /*refresh*/) { PlaceBox(); }

void L3DOctreeNode::ComputeBounds() {
    float diagonal[3];
    for (int a = 0; a < 3; ++a) {
        m_centre[a] = m_min[a] + (m_max[a] - m_min[a]) * 0.5f;
        if (!std::isfinite(m_centre[a])) m_centre[a] = m_min[a] * 0.5f + m_max[a] * 0.5f;  // no overflow
        diagonal[a] = m_min[a] - m_max[a];
    }
    m_radius = 0.5f * std::sqrt(Vec3Dot(diagonal, diagonal));
}

void L3DOctreeNode::ComputePlanes() {
    // Each face's inward normal is a unit axis: the normal of its three
    // corners, and still a valid plane when the box is flat on an axis (the
    // corners' cross product would then be zero and hold every point).
    static const float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
    const float* on[6] = {m_min, m_max, m_max, m_min, m_min, m_max};
    const int axis[6] = {0, 0, 1, 1, 2, 2};
    for (int32_t i = 0; i < 6; ++i) {
        Vec3Copy(kNormals[i], m_planes[i]);
        m_planes[i][3] = kNormals[i][axis[i]] * on[i][axis[i]];
    }
}

int32_t L3DOctreeNode::ContainsPoint(const float* point) const {
    for (int32_t plane : kTestOrder)
        if (!(PlaneDistance(m_planes[plane], point) >= 0.0f)) return 0;  // NaN lies nowhere
    return 1;
}

int32_t L3DOctreeNode::ClassifySphere(const float* centre, float radius) const {
    int32_t result = kInside;
    for (int32_t plane : kTestOrder) {
        const float s = PlaneDistance(m_planes[plane], centre);
        if (std::isnan(s)) return kOutside;
        if (s <= 0.0f && -s >= radius) return kOutside;
        if (s <= 0.0f || s < radius) result = kCrossing;
    }
    return result;
}

int32_t L3DOctreeNode::TouchesPolygon(const LPolygon* polygon) const {
    if (polygon->count < 1) return 0;
    float centre[3] = {0, 0, 0};
    for (int i = 0; i < polygon->count; ++i) {
        if (ContainsPoint(polygon->points[i]->local)) return 1;
        Vec3Add(centre, polygon->points[i]->local, centre);
    }
    Vec3Scale(centre, 1.0f / float(polygon->count), centre);
    const int32_t answer = ClassifySphere(centre, float(polygon->radius));
    return answer == kInside || answer == kCrossing ? 1 : 0;
}

uint32_t L3DOctreeNode::OutCode(L3DPoint* const* vertices, int32_t count) const {
    return OutCodeOf(vertices, count);
}

L3DOctreeNode* L3DOctreeNode::GetChild(int32_t i) const {
    LDataLink* children = GetChildren();
    if (!children || i < 0) return nullptr;
    LDataNode* n = children->GetHead();
    for (; n && i > 0; --i) n = n->next;
    return n ? static_cast<L3DOctreeNode*>(n->value) : nullptr;
}

void L3DOctreeNode::Split() {
    ComputeBounds();
    char name[kMaxNameLength + 16];
    char parentName[kMaxNameLength + 1];
    GetName(parentName, sizeof parentName);
    for (int32_t i = 0; i < 8; ++i) {
        float low[3], high[3];
        const int bits[3] = {1, 4, 2};  // x, y, z
        for (int a = 0; a < 3; ++a) {
            const bool upper = (i & bits[a]) != 0;
            low[a] = upper ? m_centre[a] : m_min[a];
            high[a] = upper ? m_max[a] : m_centre[a];
        }
        auto* child = new L3DOctreeNode(low, high, GetWorld(), this);
        std::snprintf(name, sizeof name, " %s-%d", parentName, int(i));
        name[kMaxNameLength] = '\0';  // names hold at most 255 characters
        child->SetName(name);
        child->SetParent(this, 1);
    }
}

L3DPoint* L3DOctreeNode::CopyVertex(const L3DPoint* from, int32_t use) {
    LBasePoint* points = GetPoints();
    L3DPoint* copy =
        points->AddPoint(from->local[0], from->local[1], from->local[2], from->Cold().u, from->Cold().v, use);
    if (!copy) return nullptr;
    Vec3Copy(from->Cold().normal, copy->Cold().normal);
    Vec3Copy(from->local, copy->world);
    return copy;
}

void L3DOctreeNode::Take(LPolygon* polygon, bool refresh, bool cache) {
    // AddPolygon with refresh for an object outside the world's list,
    // without its search for the polygon in the list (it is in none).
    if (polygon->count != 3 && polygon->count != 4) return;
    AppendNewPolygon(polygon, cache);
    if (refresh) polygon->ComputePlanes(0);
}

void L3DOctreeNode::TakeOut(L3DObject* source, LPolygon* polygon) {
    // Out of the source's list and material caches; the polygon lives on.
    source->RemovePolygon(polygon, 0);
}

void L3DOctreeNode::AbsorbAll(L3DObject* source) {
    LBasePoint* from = source->GetPoints();
    LBasePoint* to = GetPoints();
    if (!from) return;
    DropCaches(source);
    const std::vector<LPolygon*> polygons = PolygonsOf(source);
    const int32_t base = to->GetCount();
    to->Reserve(base + from->GetCount());
    const int32_t sharing = to->IsSharing();
    to->DisableSharing();
    LPointerIndex copies(size_t(from->GetCount()));  // source vertex -> its copy's place in this list
    bool listedAgain = false;
    for (int32_t i = 0; i < from->GetCount(); ++i) {
        const L3DPoint* p = from->GetPoint(i);
        // A vertex the source lists twice (built with sharing off) is one
        // vertex: one copy, holding the uses of every listing.
        const int32_t earlier = copies.Find(p);
        if (earlier >= 0) {
            to->SetUseCount(earlier, to->GetUseCount(earlier) + from->GetUseCount(i));
            listedAgain = true;
            continue;
        }
        if (L3DPoint* copy = CopyVertex(p, from->GetUseCount(i))) {
            copy->useByte = p->useByte;
            copies.Set(p, to->GetCount() - 1);
        }
    }
    // A corner the source does not list belongs to another object: this
    // node gets a copy of its own (one per vertex, a use per corner).
    const int32_t listedCopies = to->GetCount();
    std::vector<int32_t> cornerUses(size_t(listedCopies - base), 0);
    for (LPolygon* polygon : polygons)
        for (int i = 0; i < polygon->count; ++i) {
            L3DPoint* v = polygon->points[i];
            const int32_t found = copies.Find(v);
            if (found >= 0) {
                if (found < listedCopies) ++cornerUses[size_t(found - base)];
                continue;
            }
            if (from->IndexOf(v) >= 0) continue;  // listed, but no copy could be had
            if (L3DPoint* copy = CopyVertex(v, 0)) {
                copy->useByte = 0;
                copies.Set(v, to->GetCount() - 1);
            }
        }
    if (sharing) to->EnableSharing();
    // A listed vertex that polygons of other objects use as well (its use
    // byte counts more than the source's corners) stays alive for them: it
    // loses the source's uses, and its copy has those alone.
    std::unordered_set<L3DPoint*> leftAlive;
    for (int32_t i = 0; i < from->GetCount(); ++i) {
        L3DPoint* p = from->GetPoint(i);
        const int32_t found = copies.Find(p);
        if (found < 0 || leftAlive.count(p)) continue;
        const int32_t uses = cornerUses[size_t(found - base)];
        if (int32_t(p->useByte) <= uses) continue;
        leftAlive.insert(p);
        to->GetPoint(found)->useByte = uint8_t(uses);
        p->useByte = uint8_t(p->useByte - uses);
    }
    bool dropped = false;
    for (LPolygon* p : polygons) {
        TakeOut(source, p);
        // A corner left without a copy (no vertex could be had) would keep
        // the tree's polygon on a vertex the source destroys below, or one
        // another object owns: the polygon goes instead, and the copies of
        // its other listed corners lose the uses it held of them (another
        // object's vertex is counted only as a kept polygon takes it).
        bool copied = true;
        for (int i = 0; i < p->count && copied; ++i) copied = copies.Find(p->points[i]) >= 0;
        if (!copied) {
            for (int i = 0; i < p->count; ++i) {
                const int32_t found = copies.Find(p->points[i]);
                if (found < 0 || found >= listedCopies) continue;
                to->SetUseCount(found, to->GetUseCount(found) - 1);
                L3DPoint* copy = to->GetPoint(found);
                if (copy->useByte) --copy->useByte;
            }
            dropped = true;
            if (L3DWorld* world = GetWorld())
                world->DeletePolygon(p);
            else
                delete p;
            continue;
        }
        p->owner = this;
        for (int i = 0; i < p->count; ++i) {
            const int32_t found = copies.Find(p->points[i]);
            if (found < 0) continue;
            L3DPoint* copy = to->GetPoint(found);
            if (found >= listedCopies) {  // another object's: counted here
                to->SetUseCount(found, to->GetUseCount(found) + 1);
                ++copy->useByte;
            }
            p->points[i] = copy;
        }
        Take(p, true);
    }
    // A copy no kept polygon uses leaves the list and is destroyed, as a
    // vertex of no use does when a polygon lets it go or at redistribution.
    if (dropped) to->RemoveUnused(base);
    if (!listedAgain && leftAlive.empty()) {
        from->Clear();
        return;
    }
    // Each vertex is destroyed once, however often it was listed, and none
    // that another object's polygons still use.
    const uint32_t flags = from->GetFlags();
    if (flags & LBasePoint::kDestroyUnused) {
        std::unordered_set<L3DPoint*> gone = std::move(leftAlive);
        for (int32_t i = 0; i < from->GetCount(); ++i) {
            L3DPoint* p = from->GetPoint(i);
            if (!gone.insert(p).second) continue;
            if (L3DWorld* world = from->GetWorld())
                world->DeletePoint(p);
            else
                delete p;
        }
    }
    from->SetFlags(flags & ~uint32_t(LBasePoint::kDestroyUnused));
    from->Clear();  // forgets every entry, destroys none
    from->SetFlags(flags);
}

void L3DOctreeNode::Redistribute(int32_t force) {
    LBasePoint* points = GetPoints();
    LMaterialCacheList* caches = GetCacheList();
    if (points && GetNPolygons(0) > 0) {
        const std::vector<LPolygon*> polygons = PolygonsOf(this);
        // Every polygon joins its cache again below. Caches that already
        // list the polygons in this order (as settling leaves them) are
        // renumbered in place; others are destroyed and made again.
        const bool relist = force && caches && caches->HoldsInOrder(polygons);
        if (relist)
            caches->ResetAll();
        else if (force)
            DropCaches(this);
        // The first pass over a node's vertices brings them in (a large
        // level's lie in stretches all over the heap): each vertex's line
        // and the line of its cold part (its material is cleared) fetched
        // ahead.
        enum { kAhead = 8 };
        for (int32_t i = 0; i < points->GetCount(); ++i) {
            if (L3DPoint* next = points->GetPoint(i + kAhead)) {
                __builtin_prefetch(next, 1);
                __builtin_prefetch(&next->Cold(), 1);
            }
            L3DPoint* p = points->GetPoint(i);
            points->SetUseCount(i, 0);
            p->useByte = 0;
            p->SetMaterial(nullptr);
            Vec3Copy(p->local, p->world);
        }
        // Each corner's place in this node's list, found before any copy is
        // made (a copy serves only the corner it replaces).
        std::vector<int32_t> places;
        PlacesOfCorners(points, polygons, places, nullptr);
        // A polygon's second line (its planes and material link, written
        // below) was not read since the node settled: fetched a few ahead.
        const size_t kPolygonsAhead = 8;
        for (size_t k = 0; k < polygons.size(); ++k) {
            if (k + kPolygonsAhead < polygons.size())
                polygons[k + kPolygonsAhead]->FetchRecordForWrite();
            LPolygon* polygon = polygons[k];
            bool copied = false;
            for (int i = 0; i < polygon->count; ++i) {
                L3DPoint* p = polygon->points[i];
                int32_t found = places[4 * k + size_t(i)];
                if (found < 0) continue;  // not this node's: left alone
                if (p->GetMaterial() && p->GetMaterial() != polygon->material) {
                    const int32_t sharing = points->IsSharing();
                    points->DisableSharing();
                    L3DPoint* copy =
                        points->AddPoint(p->local[0], p->local[1], p->local[2], p->Cold().u, p->Cold().v, 0);
                    if (sharing) points->EnableSharing();
                    if (copy) {
                        Vec3Copy(p->world, copy->world);
                        Vec3Copy(p->Cold().normal, copy->Cold().normal);
                        found = points->GetCount() - 1;
                        polygon->points[i] = p = copy;
                        copied = true;
                    }
                }
                p->SetMaterial(polygon->material);
                ++p->useByte;
                points->SetUseCount(found, points->GetUseCount(found) + 1);
            }
            if ((force || copied) && polygon->material && caches) {
                if (relist) {
                    caches->Relist(polygon->material, polygon);
                } else {
                    if (polygon->inCache && !force) caches->RemovePolygon(polygon->material, polygon);
                    caches->AddPolygon(polygon->material, polygon);
                }
            }
            polygon->ComputePlanes(0);
        }
        points->RemoveUnused();
    }
    SetFlagBit2();
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next) static_cast<L3DOctreeNode*>(n->value)->Redistribute(force);
    RefreshBox(1);
}

float L3DOctreeNode::GroundDistance(const float* point) const {
    float best = kNoGround;
    if (!PointNearBoxXZ(point)) return best;  // the children lie inside this box
    // Ground boxes are integers: a point beyond their range finds nothing.
    const bool inRange = point[0] >= -2147483648.0f && point[0] < 2147483648.0f && point[2] >= -2147483648.0f &&
                         point[2] < 2147483648.0f;
    if (inRange && std::isfinite(point[1])) {
        const int32_t x = int32_t(point[0]), z = int32_t(point[2]);
        const float down[3] = {0.0f, -10.0f, 0.0f};
        const auto test = [&](const LGroundGrid::Entry& entry) {
            const LPolygon* polygon = entry.polygon;
            if (!(polygon->facingMask & 2) || !LPolygon::GroundBoxContains(entry.groundBox, x, z)) return;
            float hit[3];
            if (!polygon->IntersectRay(point, down, hit)) return;
            const float d = Vec3Distance(hit, point);
            if (d < best) best = d;
        };
        // Only the polygons whose x-z extent can hold the point are tested
        // (a vertical ray hits a polygon only inside its extent).
        LDataLink* list = GetPolygonList();
        if (list && list->GetCount() > 0) {
            if (!m_ground.IsCurrent(list)) m_ground.Build(list);
            m_ground.Candidates(list, point[0], point[2], test);
        }
    }
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next) {
            const float d = static_cast<L3DOctreeNode*>(n->value)->GroundDistance(point);
            if (d < best) best = d;
        }
    return best;
}

int32_t L3DOctreeNode::CollectNodes(L3DObject** out, int32_t capacity, int32_t count, const float* low,
                                    const float* high) {
    if (count >= capacity) return capacity;
    for (int a = 0; a < 3; ++a)
        if (!(m_min[a] <= high[a] && m_max[a] >= low[a])) return count;
    if (GetNPolygons(0) > 0) {
        out[count++] = this;
        if (count >= capacity) return capacity;
    }
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n && count < capacity; n = n->next)
            count = static_cast<L3DOctreeNode*>(n->value)->CollectNodes(out, capacity, count, low, high);
    return count;
}

void L3DOctreeNode::MoveBy(float dx, float dy, float dz, float dax, float day, float daz) {
    m_position[0] += dx;
    m_position[1] += dy;
    m_position[2] += dz;
    m_angles[0] += dax;
    m_angles[1] += day;
    m_angles[2] += daz;
    PositionChanged(1);
    AnglesChanged(1);
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next)
            static_cast<L3DOctreeNode*>(n->value)->MoveBy(dx, dy, dz, dax, day, daz);
}

void L3DOctreeNode::UpdateTransform(LCameraView* camera) {
    if (objectFlags & kFlagHidden) {
        SetInView(0);
        return;
    }
    if (!camera || !camera->HasChanged()) return;
    Cull(*camera, 0);
}

void L3DOctreeNode::Cull(const LCameraView& camera, int32_t known) {
    if (objectFlags & kFlagHidden) {
        SetInView(0);
        return;
    }
    // A child's box lies inside its parent's and the view volume is convex:
    // under a box wholly inside (or wholly outside one plane) every box
    // tests the same, so only the nodes under crossing boxes are projected.
    const int32_t test = known ? known : CameraBoxTest(camera, m_min, m_max);
    LMaterialCacheList* caches = GetCacheList();
    SetInView(test == kInside || test == kCrossing ? 1 : 0);
    if (caches && test == kInside) caches->ClearClip();
    if (caches && test == kCrossing) caches->SetClip();
    const int32_t below = test == kCrossing ? 0 : test;
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next) static_cast<L3DOctreeNode*>(n->value)->Cull(camera, below);
}

void L3DOctreeNode::Render(LCameraView* camera) {
    if (IsInView()) L3DObject::Render(camera);
}

void L3DOctreeNode::DrawFrame(LCameraView* camera) {
    UpdateTransform(camera);
    L3DObject::DrawFrame(camera);
}

void L3DOctreeNode::SaveObject(LChunkStream& out, uint32_t saveFlags) {
    if (!(objectFlags & kFlagSavable)) return;
    const int32_t start = out.BeginChunk(ChunkTag("OCTR"));
    for (float f : m_min) out.WriteF32(f);
    for (float f : m_max) out.WriteF32(f);
    L3DObject::SaveObject(out, saveFlags);
    out.EndChunk(start);
}
