#include "engine3d/mesh_build.h"

#include "engine3d/data_link.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

void AppendCorner(LPolygon* polygon, LBasePoint* points, int32_t index) {
    L3DPoint* point = points->GetPoint(index);
    polygon->points[polygon->count] = point;
    polygon->uv[polygon->count][0] = point->Cold().u;
    polygon->uv[polygon->count][1] = point->Cold().v;
    ++polygon->count;
    points->SetUseCount(index, point->useByte ? points->GetUseCount(index) + 1 : 1);
    ++point->useByte;
}

namespace {

// Faces made at a time: what a run writes (polygons, vertices, nodes) stays
// in the nearest cache until its lists have taken it.
constexpr int32_t kRun = 64;

// SetMaterial for a polygon that has no material yet and none of whose
// vertices belongs to another one, but for the node in the material's list,
// which the caller appends with the frame's others.
void TakeMaterial(LPolygon* p, LMaterial* m) {
    p->material = m;
    for (int i = 0; i < p->count; ++i) p->points[i]->SetMaterial(m);
    if (m->GetTexture(0)) {
        p->TextureHook1();
        p->TextureHook2();
    }
    for (int i = 0; i < p->count; ++i) p->points[i]->Cold().shadingTable = m->shadingTable;
    p->MaterialHook();
}

// What SetMaterial must do itself: give the polygon a vertex of its own for
// one that belongs to another material, or recompute a mirror's axes over
// all its polygons as each one joins (the newest, whose plane comes after,
// keeping an axis of none).
bool NeedsSetMaterial(const LPolygon* p, const LMaterial* m) {
    if (m->IsMirror()) return true;
    for (int i = 0; i < p->count; ++i)
        if (p->points[i]->GetMaterial() && p->points[i]->GetMaterial() != m) return true;
    return false;
}

// Polygons waiting for their node in their material's list, in the order
// they took the material; appended a run of one material at a time.
class MaterialNodes {
public:
    void Add(LPolygon* p) { m_waiting[m_count++] = p; }
    void Flush() {
        int32_t first = 0;
        while (first < m_count) {
            LMaterial* m = m_waiting[first]->material;
            int32_t end = first + 1;
            while (end < m_count && m_waiting[end]->material == m) ++end;
            // Each node with one reference, as LMaterial::AddPolygon makes it.
            LDataNode* nodes[kRun];
            const int32_t appended =
                m->AppendValues(reinterpret_cast<void* const*>(m_waiting + first), end - first, 1, nodes);
            for (int32_t k = first; k < end; ++k)
                m_waiting[k]->materialNode = k - first < appended ? nodes[k - first] : nullptr;
            first = end;
        }
        m_count = 0;
    }

private:
    LPolygon* m_waiting[kRun];
    int32_t m_count = 0;
};

// A run of faces made whole: their polygons are still in the nearest cache
// when their list nodes go in.
int32_t AppendRun(LMultiBasePoly& mesh, L3DWorld* world, LBasePoint* points, const LMeshFace* faces, int32_t count,
                  bool* stopped) {
    LPolygonOwner* owner = mesh.GetOwner();
    LPolygon* made[kRun];
    int32_t n = 0;
    MaterialNodes nodes;
    // Each polygon whole while its corners are at hand: corners, radius,
    // material, face plane (the plane after the material, which decides
    // the facing mask).
    for (int32_t f = 0; f < count; ++f) {
        const LMeshFace& face = faces[f];
        int32_t used[4], corners = 0;
        for (int32_t c = 0; c < face.count && c < 4; ++c)
            if (points->GetPoint(face.corners[c])) used[corners++] = face.corners[c];
        if (corners < 3) continue;
        LPolygon* polygon = world->CreatePolygon(owner, 4, nullptr);
        if (!polygon) {
            *stopped = true;
            break;
        }
        for (int32_t c = 0; c < corners; ++c) AppendCorner(polygon, points, used[c]);
        polygon->RecomputeRadius();
        if (LMaterial* m = face.material) {
            if (NeedsSetMaterial(polygon, m)) {
                // Its node goes in now: the waiting ones go first.
                nodes.Flush();
                polygon->SetMaterial(m);
            } else {
                TakeMaterial(polygon, m);
                nodes.Add(polygon);
            }
        }
        polygon->ComputePlanes(0);
        made[n++] = polygon;
    }
    nodes.Flush();

    // The frame's list: each node with the one use AppendNewPolygon gives.
    const int32_t listed = mesh.GetPolygonList()->AppendValues(reinterpret_cast<void* const*>(made), n, 1, nullptr);
    for (int32_t k = listed; k < n; ++k) world->DeletePolygon(made[k]);
    for (int32_t k = 0; k < listed; ++k) ++made[k]->useCount;

    // The caches, a run of one material at a time (a cache is made where
    // its material's first triangle comes).
    LMaterialCacheList* caches = mesh.GetCacheList();
    for (int32_t first = 0; caches && first < listed;) {
        LMaterial* m = made[first]->material;
        int32_t end = first + 1;
        while (end < listed && made[end]->material == m) ++end;
        if (m) caches->AddPolygons(m, made + first, end - first);
        first = end;
    }
    return listed;
}

}  // namespace

int32_t AppendMeshFaces(LMultiBasePoly& mesh, const LMeshFace* faces, int32_t count) {
    LPolygonOwner* owner = mesh.GetOwner();
    L3DWorld* world = owner ? owner->GetWorld() : nullptr;
    LBasePoint* points = mesh.GetPoints();
    if (!world || !points || !mesh.GetPolygonList()) return 0;
    int32_t listed = 0;
    bool stopped = false;
    for (int32_t first = 0; first < count && !stopped; first += kRun)
        listed += AppendRun(mesh, world, points, faces + first, count - first < kRun ? count - first : kRun, &stopped);
    return listed;
}
