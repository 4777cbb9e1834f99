#pragma once
// L3DOctreeNode (kind 0x20002): part of a large static mesh (a level) inside
// an axis-aligned box. AddMesh moves a mesh's polygons into the node; once a
// node would hold 2000 polygons or more it splits into eight children and
// hands the polygons down, clipping those that straddle child boxes and fan
// triangulating the pieces. A child left above 2000 splits itself in turn,
// down to kMaxDepth levels below the root, where a node keeps what it gets
// (coincident or very dense polygons would otherwise split without end).
// A child also re-splits only when at least one polygon came to it whole (a
// child filled with clipped pieces of coincident or overlapping polygons
// that span it would get them back as pieces at every level) and while the
// tree's clipping budget lasts (each mesh added grants 2 pieces per polygon
// plus 4096): splitting never multiplies the work beyond a bound linear in
// the input.
//
// Children: none or eight, child i spanning the lower or upper half of each
// axis by its bits 1 (x), 4 (y) and 2 (z); each named " <parent>-<i>", cut
// at 255 characters. A point belongs to the first child whose box holds it
// (boxes are closed: a point on a shared face goes to the lower child).
//
// Polygons are triangles or quads; every vertex of either is carried through
// copying, containment, centres and clipping. A polygon with a vertex that is
// not finite lies in no child and stays with its source. A corner that is
// not the source's alone (its list does not hold it, or polygons of other
// objects use it too, by its use byte): the tree's polygons get copies, and
// the vertex stays alive for its other users, without the source's uses.
//
// Saved form: chunk "OCTR": the min corner, the max corner (three floats
// each), then the general object record ("OB3D"); only for a node with the
// saved-with-the-scene bit.
#include "engine3d/ground_grid.h"
#include "engine3d/object.h"

#include <cstdint>
#include <vector>

class LChunkStream;
class LMaterial;
class LPointerIndex;

class L3DOctreeNode : public L3DObject {
public:
    enum : uint32_t { kKindOctree = 0x20002 };
    enum : int32_t { kMaxPolygons = 2000, kMaxDepth = 16, kMaxNameLength = 255 };
    // The planes, in the order of the data: x = min, x = max, y = max,
    // y = min, z = min, z = max.
    enum : int32_t { kXLow, kXHigh, kYHigh, kYLow, kZLow, kZHigh };
    // OutCode bits.
    enum : uint32_t { kOutYHigh = 2, kOutYLow = 4, kOutXLow = 8, kOutXHigh = 16, kOutZHigh = 32, kOutZLow = 64 };
    enum : int32_t { kInside = 2, kCrossing = 4, kOutside = 8 };
    static constexpr float kNoGround = 9999999.0f;
    // Room for a quad clipped by six planes.
    static constexpr int32_t kMaxClipVertices = 10;
    // One AddMesh's polygons on their way down the tree (octree_route.cpp).
    class Routing;
    struct Entry;
    // A vertex of a polygon being clipped, as values (octree_route.cpp).
    struct ClipVertex;

    L3DOctreeNode(const float* low, const float* high, L3DWorld* world, L3DOctreeNode* parent);
    ~L3DOctreeNode() override;

    // Moves the source's polygons into this node or its descendants (the
    // source may be any object, or this node itself).
    void AddMesh(L3DObject* source);
    void Split();
    void ComputeBounds();
    void ComputePlanes();
    int32_t ContainsPoint(const float* point) const;
    int32_t ClassifySphere(const float* centre, float radius) const;
    int32_t TouchesPolygon(const LPolygon* polygon) const;
    uint32_t OutCode(L3DPoint* const* vertices, int32_t count) const;
    // The same over anything with a `local` position (the clipping's
    // vertex values too).
    template <typename Vertex>
    uint32_t OutCodeOf(const Vertex* const* vertices, int32_t count) const {
        const auto distance = [this](int32_t plane, const float* p) {
            const float* n = m_planes[plane];
            return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - n[3];
        };
        uint32_t code = 0;
        for (int32_t i = 0; i < count; ++i) {
            const float* p = vertices[i]->local;
            if (distance(kZHigh, p) < 0.0f) code |= kOutZHigh;
            if (distance(kZLow, p) < 0.0f) code |= kOutZLow;
            if (distance(kXHigh, p) < 0.0f) code |= kOutXHigh;
            if (distance(kXLow, p) < 0.0f) code |= kOutXLow;
            if (distance(kYHigh, p) < 0.0f) code |= kOutYHigh;
            if (distance(kYLow, p) <= 0.0f) code |= kOutYLow;
        }
        return code;
    }
    void Redistribute(int32_t force);
    // Distance down to the nearest upward-facing polygon under the point;
    // kNoGround when none (or when the point is not finite in x and z).
    float GroundDistance(const float* point) const;
    // Appends every node of the tree with polygons whose box overlaps
    // [low, high]; stops at capacity. The new count.
    int32_t CollectNodes(L3DObject** out, int32_t capacity, int32_t count, const float* low, const float* high);
    void MoveBy(float dx, float dy, float dz, float dax, float day, float daz);

    void UpdateTransform(LCameraView* camera) override;
    void Render(LCameraView* camera) override;
    void DrawFrame(LCameraView* camera) override;
    void SaveObject(LChunkStream& out, uint32_t saveFlags) override;
    // The box stays the node's own (never the extent of its polygons).
    void RefreshBox(int32_t refresh) override;

    const float* GetMin() const { return m_min; }
    const float* GetMax() const { return m_max; }
    const float* GetCentre() const { return m_centre; }
    float GetRadius() const { return m_radius; }
    const float* GetPlane(int32_t i) const { return m_planes[i]; }
    int32_t GetDepth() const { return m_depth; }
    // Child i (0..7), null without children.
    L3DOctreeNode* GetChild(int32_t i) const;
    // The polygon count at which a node splits (kMaxPolygons unless set)
    // and the deepest level (kMaxDepth unless set); children made later take
    // their parent's. Small trees with many levels (the fuzz target's) set
    // them low to reach the splitting paths cheaply. The fixed part of the
    // clipping budget (4096 pieces) shrinks with the split count.
    void SetSplitCount(int32_t count) { m_splitCount = count < 1 ? 1 : count; }
    void SetDepthLimit(int32_t depth) { m_depthLimit = depth < 0 ? 0 : depth > kMaxDepth ? kMaxDepth : depth; }

private:
    void PlaceBox();
    // The camera's box test for this node and its subtree; `known` is the
    // answer already implied by an ancestor's box (0: test this box).
    void Cull(const LCameraView& camera, int32_t known);
    void ReleaseMaterialLinks();
    void AbsorbAll(L3DObject* source);
    // The polygons of `source` (any object, or this node) and `arrivals`
    // (polygons routed here by the parent's pass, in no list yet) go to the
    // children: each whole polygon to the child holding it, each straddling
    // one as clipped pieces to the children it touches. A child that must
    // split in turn routes what it got straight on, so a polygon joins a
    // list (and a vertex list) once, at the node where it ends. The
    // arrivals' vertices get the cache numbers this node's caches would have
    // given them.
    void Route(L3DObject* source, std::vector<Entry>& arrivals, Routing& routing);
    // Marks the vertices of the source's list (added to the routing at
    // `base`) that polygons of other objects use as well: their use byte
    // counts more polygons than the source's own entries do. The tree never
    // takes such a vertex (it copies it for every polygon that goes and
    // leaves it alive to the others), and it loses the uses of the source's
    // polygons that go. Marks the polygons that alone use their vertices.
    void MarkShared(const LBasePoint* points, int32_t base, size_t ownCount, Routing& routing);
    // Hands the entry's corners to child `childIndex` (copies of those that
    // another child or a staying polygon holds); false when no copy could
    // be had (the polygon then stays).
    bool HandDown(Entry& entry, int32_t childIndex, int32_t pass, Routing& routing);
    // `children`: this node's eight children, in order.
    void SplitPolygon(L3DObject* source, Entry& entry, L3DOctreeNode* const* children, std::vector<Entry>* pieces,
                      Routing& routing);
    // Copies the vertices and fans them into triangles of the material;
    // `reuse`, when set, is taken as the first triangle. The count made.
    int32_t AddPiece(LMaterial* material, const ClipVertex* const* vertices, int32_t count, LPolygon*& reuse,
                     std::vector<Entry>& pieces, Routing& routing);
    // Gives the routed polygons this node's lists, in their order: each
    // vertex listed once, at its first use; cached when `cache`.
    void Settle(std::vector<Entry>& entries, Routing& routing, bool cache);
    L3DPoint* CopyVertex(const L3DPoint* from, int32_t use);
    // Appends the polygon; `refresh` recomputes its planes; `cache` gives it
    // to its material cache.
    void Take(LPolygon* polygon, bool refresh, bool cache = true);
    static void TakeOut(L3DObject* source, LPolygon* polygon);

    float m_min[3], m_max[3];
    float m_centre[3] = {0, 0, 0};
    float m_radius = 0.0f;
    float m_planes[6][4] = {};
    int32_t m_depth = 0;
    int32_t m_splitCount = kMaxPolygons;
    int32_t m_depthLimit = kMaxDepth;
    int64_t m_piecesLeft = 0;  // the root's clipping budget
    mutable LGroundGrid m_ground;  // the node's own polygons by x-z cell, rebuilt after changes
};
