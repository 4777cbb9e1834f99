// AddMesh: the source's polygons routed down the tree. A node's pass sends
// each polygon to the child that holds it whole, or clips it into pieces
// for the children it touches; a child past the split count routes what it
// got on in its own pass, before anything joins its lists. A polygon and
// its vertices therefore join lists once, at the node where they end, and
// the passes below the first read only compact entries (corner places and
// positions), not the polygon and vertex objects spread over the heap.
//
// The tree is the one that moving every polygon into each child and
// splitting the child afterwards would give: the same polygons in the same
// order in every node, the same vertices shared (a vertex goes with the
// first polygon that takes it; a polygon in another child gets a copy), the
// same cache numbers on the vertices and the same clipping budget at each
// decision.
#include "engine3d/octree.h"

#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/octree_lists.h"
#include "engine3d/point.h"
#include "engine3d/pointer_index.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

using octree_lists::DropCaches;

// A polygon on its way down: its corners as places in the routing's vertex
// table.
struct L3DOctreeNode::Entry {
    LPolygon* polygon;
    LMaterial* material;
    int32_t corners[4];
    uint8_t count;
    bool floating;  // in no list: handed down by a parent's pass, or a clipped piece
    bool refresh;   // its planes are computed when it settles (it came from a mesh, or was clipped)
    // The corners the pass that routed it here copied (bit i: corner i): a
    // move lists its copies before the vertices it hands over.
    uint8_t copied;
    // Its corners all carry cache numbers (a pass numbered it, and it kept
    // its corners since): numbering it again changes nothing, and the pass
    // below need not read them for that.
    bool numbered = false;
    // Each corner's vertex serves this polygon alone (no other polygon of
    // the routing, no other object): handed down whole by a pass whose
    // source list does not hold its vertices, it needs no claims (no other
    // polygon of the pass can meet them, and every corner goes with it).
    bool sole = false;
    // Corner i in the order the move that routed it here listed them.
    int32_t ListingOrder(int i) const {
        if (!copied) return i;
        int32_t at = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int j = 0; j < count; ++j)
                if (((copied >> j) & 1) == (pass == 0) && at++ == i) return j;
        return i;
    }
};

// A vertex of a polygon being clipped: what a piece's vertex is made from.
struct L3DOctreeNode::ClipVertex {
    float local[3];
    float normal[3];
    float u, v;
};

// Every vertex the routed polygons use, with its position (read once), the
// cache number it is to carry, and where it went in the current pass. Where
// it went is kept apart, a small record per vertex: handing polygons down
// reads it for every corner, in the order of the polygons, all over the
// table.
class L3DOctreeNode::Routing {
public:
    enum : int32_t { kStays = 8 };  // a claim: the vertex of a polygon that stays in the pass's node
    struct Vertex {
        float at[3];
        int32_t number;
        L3DPoint* point;
        int32_t stamp = -1;  // the listing that placed it last, and its place or uses there
        int32_t place = 0;
    };
    struct Place {
        int32_t pass = -1;  // the pass of the claim
        int8_t claim = -1;  // the child (0..7) or kStays
        // Not the source's alone (a corner its list does not hold, or a
        // vertex other objects' polygons use too): copied for every polygon
        // that goes, never handed over or destroyed.
        bool foreign;
    };
    explicit Routing(L3DWorld* world) : world(world) {}
    int32_t Add(L3DPoint* point, bool foreign = false) {
        Vertex v;
        Vec3Copy(point->local, v.at);
        v.point = point;
        v.number = point->index;
        vertices.push_back(v);
        Place place;
        place.foreign = foreign;
        places.push_back(place);
        return int32_t(vertices.size()) - 1;
    }
    int32_t NextStamp() { return ++stamp; }
    // Adds a source's vertex list to the table, a vertex per place, and
    // marks each vertex with its place in its cache-number field (saved in
    // the table, put back when it settles or stays) so that a corner finds
    // its place without a map. A vertex listed twice keeps its last place.
    // True when the list names each vertex once. Each place's use byte goes
    // to `useBytes` (read here, where the vertex is at hand anyway).
    bool TakeList(const LBasePoint* points);
    // Takes the vertices handed to children out of the list added at `base`
    // (a mesh or a splitting node; they are the children's now). The others
    // stay with their use counts and numbers; when no polygon is left they
    // are destroyed and the list is emptied. A vertex the list names more
    // than once is one vertex: kept once with the uses of every listing,
    // destroyed once.
    void ReleaseList(LBasePoint* points, int32_t base, int32_t pass, bool plain, bool nothingLeft);
    int32_t ClaimIn(int32_t pass, int32_t corner) const {
        const Place& p = places[size_t(corner)];
        return p.pass == pass ? p.claim : -1;
    }
    void Claim(int32_t pass, int32_t corner, int32_t claim) {
        places[size_t(corner)].pass = pass;
        places[size_t(corner)].claim = int8_t(claim);
    }
    bool Foreign(int32_t corner) const { return places[size_t(corner)].foreign; }
    // Starts the loads of the records a pass reads for the entry's corners
    // (their claims only when `claims`).
    void Prefetch(const Entry& e, bool claims) const {
        for (int i = 0; i < e.count && i < 4; ++i)
            if (e.corners[i] >= 0) {
                __builtin_prefetch(&vertices[size_t(e.corners[i])]);
                if (claims) __builtin_prefetch(&places[size_t(e.corners[i])], 1);
            }
    }
    // A new vertex with the position, texture pair and normal of `from`.
    L3DPoint* Copy(const L3DPoint* from) const {
        L3DPoint* copy =
            world ? world->CreatePoint(from->local[0], from->local[1], from->local[2], from->Cold().u, from->Cold().v)
                  : nullptr;
        if (!copy) return nullptr;
        copy->useByte = 0;
        Vec3Copy(from->Cold().normal, copy->Cold().normal);
        Vec3Copy(from->local, copy->world);
        return copy;
    }
    // A new vertex with the position, texture pair and normal of a clipped
    // polygon's vertex, made as Copy makes one.
    L3DPoint* Make(const ClipVertex& from) const {
        L3DPoint* made = world ? world->CreatePoint(from.local[0], from.local[1], from.local[2], from.u, from.v) : nullptr;
        if (!made) return nullptr;
        made->useByte = 0;
        Vec3Copy(from.normal, made->Cold().normal);
        Vec3Copy(from.local, made->world);
        return made;
    }
    void Destroy(L3DPoint* point) const {
        if (world)
            world->DeletePoint(point);
        else
            delete point;
    }

    std::vector<Vertex> vertices;
    std::vector<Place> places;  // beside each vertex
    std::vector<uint8_t> useBytes;  // of the last list taken, by place
    // Of the last list taken, by place (empty when none): the uses a shared
    // vertex lost to the polygons that went (they took copies). The list
    // keeps the vertex for the polygons that stay, with their uses alone,
    // as its use byte then counts them (or lets it go when none stays): the
    // list that lets it go last destroys it, once.
    std::vector<int32_t> lostUses;
    L3DWorld* world;

    // Arrays every pass of the build works in, kept from pass to pass (a
    // pass is done with them before its children route theirs).
    std::vector<Entry> entries;    // the pass's polygons: the source's own, then those routed here
    std::vector<int8_t> target;    // where each goes
    std::vector<Entry> staying;    // of those routed here, the ones that stay
    std::vector<int32_t> listed;   // the vertices routed here that the node lists
    // The source's polygons that went on, taken out of its list together
    // after the pass.
    std::vector<LPolygon*> leaving;
    // Arrivals the pass changed by handing them down, as they came (by
    // their place among the arrivals).
    std::vector<std::pair<size_t, Entry>> before;
    // Arrivals the pass clipped (by their place among the arrivals).
    std::vector<size_t> splitArrivals;

private:
    int32_t stamp = 0;
};

bool L3DOctreeNode::Routing::TakeList(const LBasePoint* points) {
    const int32_t n = points->GetCount();
    // Room for the list's vertices and, once, for the copies and pieces to
    // come (a table grown while a large level is routed would be copied
    // whole and fault in its pages again).
    if (vertices.capacity() < vertices.size() + size_t(n)) {
        vertices.reserve(vertices.size() + size_t(n) + size_t(n) / 2 + 64);
        places.reserve(vertices.capacity());
    }
    const int32_t base = int32_t(vertices.size());
    bool plain = true;
    useBytes.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        L3DPoint* p = points->GetPoint(i);
        useBytes[size_t(i)] = p->useByte;
        const int32_t at = p->index;
        // A vertex met again finds an earlier place of its own in its
        // field: the number saved there is its own.
        const bool again = at >= 0 && at < i && points->GetPoint(at) == p;
        Add(p);
        if (again) vertices.back().number = vertices[size_t(base + at)].number;
        plain = plain && !again;
        p->index = i;
    }
    return plain;
}

void L3DOctreeNode::Routing::ReleaseList(LBasePoint* points, int32_t base, int32_t pass, bool plain,
                                         bool nothingLeft) {
    const uint32_t flags = points->GetFlags();
    const int32_t n = points->GetCount();
    // The last place of each listing's vertex (its own unless listed again).
    std::vector<int32_t> last;
    if (!plain) {
        last.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) last[size_t(i)] = points->GetPoint(i)->index;
    }
    const auto lastOf = [&](int32_t i) { return plain ? i : last[size_t(i)]; };
    std::vector<int32_t> uses;
    if (!plain) {
        uses.assign(size_t(n), 0);
        for (int32_t i = 0; i < n; ++i) uses[size_t(lastOf(i))] += points->GetUseCount(i);
    }
    std::vector<std::pair<L3DPoint*, int32_t>> kept;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t at = lastOf(i);
        const int32_t claim = ClaimIn(pass, base + at);
        if (claim >= 0 && claim < 8) continue;  // a child's now
        if (at != i) continue;                  // listed again further on
        Vertex& v = vertices[size_t(base + i)];
        if (!nothingLeft) {
            v.point->index = v.number;
            int32_t count = uses.empty() ? points->GetUseCount(i) : uses[size_t(i)];
            if (!lostUses.empty() && lostUses[size_t(i)] > 0) {
                count = std::max(count - lostUses[size_t(i)], 0);
                if (count == 0) continue;  // no polygon left here uses it: its other users keep it
            }
            kept.emplace_back(v.point, count);
        } else if ((flags & LBasePoint::kDestroyUnused) && !Foreign(base + i)) {
            if (L3DWorld* world = points->GetWorld())
                world->DeletePoint(v.point);
            else
                delete v.point;
        } else {
            v.point->index = v.number;
        }
    }
    points->SetFlags(flags & ~uint32_t(LBasePoint::kDestroyUnused));
    points->Clear();  // forgets every entry, destroys none
    points->DisableSharing();
    for (const auto& entry : kept) points->SetUseCount(points->AddExistingPoint(entry.first), entry.second);
    points->SetFlags(flags);
    lostUses.clear();  // of this list only
}

namespace {

// The cache numbers a node about to split gives the vertices of the
// polygons routed to it: those its material caches would give, by the
// numbering of LCacheMaterial::AddTriangle (per material from its cache's
// count, a material without a cache from 0, a triangle refused when its
// unnumbered corners would pass the last number). They stay on the
// vertices (a node that caches and then splits drops its caches, not the
// numbers). The caches' counts are taken before the node drops them; the
// polygons are numbered in their order by the pass that reads their corners
// anyway.
class CacheNumbering {
public:
    using Entry = L3DOctreeNode::Entry;
    using Routing = L3DOctreeNode::Routing;
    // Null: nothing is numbered.
    explicit CacheNumbering(const LMaterialCacheList* caches) : m_on(caches != nullptr) {
        if (caches)
            for (LDataNode* n = caches->GetHead(); n; n = n->next) {
                const auto* cache = static_cast<const LCacheMaterial*>(n->value);
                m_caches.emplace_back(cache->GetMaterial(), cache->GetVertexCount());
            }
    }
    // Inline for the usual case below the first pass: a polygon numbered
    // already (or not numbered here at all) is left as it is.
    void Number(Entry& e, Routing& routing) {
        if (m_on && e.material && e.count == 3 && !e.numbered) NumberCorners(e, routing);
    }

private:
    void NumberCorners(Entry& e, Routing& routing);
    using Counts = std::vector<std::pair<const LMaterial*, int32_t>>;
    bool m_on;
    Counts m_caches;  // each cache's material and count, in the list's order
    Counts m_counts;  // each material's count so far, in the order met
    size_t m_last = 0;  // the place in m_counts of the last polygon's material
};

void CacheNumbering::NumberCorners(Entry& e, Routing& routing) {
    // 0 <= n < kUnnumbered, as one comparison.
    const auto numbered = [](int32_t n) { return uint32_t(n) < uint32_t(LCacheMaterial::kUnnumbered); };
    // Polygons of one material come in runs: the last one's count is
    // looked up again only when the material changes.
    if (m_last >= m_counts.size() || m_counts[m_last].first != e.material) {
        size_t k = 0;
        while (k < m_counts.size() && m_counts[k].first != e.material) ++k;
        if (k == m_counts.size()) {
            size_t c = 0;
            while (c < m_caches.size() && m_caches[c].first != e.material) ++c;  // the first cache of the material
            m_counts.emplace_back(e.material, c < m_caches.size() ? m_caches[c].second : 0);
        }
        m_last = k;
    }
    int32_t& count = m_counts[m_last].second;
    int32_t* numbers[3];
    int32_t fresh = 0;
    for (int i = 0; i < 3; ++i) {
        numbers[i] = &routing.vertices[size_t(e.corners[i])].number;
        fresh += numbered(*numbers[i]) ? 0 : 1;
    }
    if (count + fresh > LCacheMaterial::kUnnumbered) return;
    // A corner met twice is numbered at its first meeting (read again).
    for (int32_t* number : numbers)
        if (!numbered(*number)) *number = count++;
    e.numbered = true;
}

float PlaneDistance(const float* plane, const float* p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] - plane[3];
}

bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// std::fmin and std::fmax, whose library calls were a clipped vertex's
// largest single cost: a value strictly between the two answers itself
// (the comparisons fail for NaN), and only a tie or a value beyond (with
// its rule for the sign of a zero and for NaN) asks the library.
float LowerOf(float low, float x) { return x > low ? low : std::fmin(low, x); }
float HigherOf(float high, float x) { return x < high ? high : std::fmax(high, x); }
float Clamp(float x, float low, float high) { return x > low && x < high ? x : std::fmin(std::fmax(x, low), high); }

// L3DOctreeNode::TouchesPolygon of each of the eight children, for a
// polygon whose corners are finite: the corners are read once and the
// centre summed once. Each face of a box has a unit axis normal, so a
// plane's distance n.p - d is the one subtraction (+/-p[axis]) - d (the zero
// terms of the dot product add nothing to a finite value, short of the sign
// of a zero, which no test here tells apart). A centre beyond the float
// range is left to the plane tests themselves (their zero terms then make
// NaN of it).
void TouchedChildren(L3DOctreeNode* const* children, const LPolygon* polygon, bool* touches) {
    static const int kAxis[6] = {0, 0, 1, 1, 2, 2};
    static const bool kUpward[6] = {true, false, false, true, true, false};  // the normal along +axis
    const int32_t count = polygon->count;
    float centre[3] = {0, 0, 0};
    for (int32_t i = 0; i < count; ++i) Vec3Add(centre, polygon->points[i]->local, centre);
    if (count >= 1) Vec3Scale(centre, 1.0f / float(count), centre);
    if (count < 1 || !Finite(centre)) {
        for (int32_t c = 0; c < 8; ++c) touches[c] = children[c] && children[c]->TouchesPolygon(polygon);
        return;
    }
    // A child whose box the polygon's bounding box misses gets no piece:
    // every corner lies outside one of its planes, and so does every point
    // the clipping makes between corners (short of its rounding, far inside
    // the margin here), so the clipping would keep nothing. It is not tried.
    float low[3], high[3];
    Vec3Copy(polygon->points[0]->local, low);
    Vec3Copy(polygon->points[0]->local, high);
    for (int32_t i = 1; i < count; ++i)
        for (int a = 0; a < 3; ++a) {
            low[a] = LowerOf(low[a], polygon->points[i]->local[a]);
            high[a] = HigherOf(high[a], polygon->points[i]->local[a]);
        }
    const auto apartOn = [&low, &high](const L3DOctreeNode* child, int a) {
        const float min = child->GetMin()[a], max = child->GetMax()[a];
        const float scale = std::fabs(min) + std::fabs(max) + std::fabs(low[a]) + std::fabs(high[a]);
        const float margin = scale * 0x1p-12f;
        return high[a] < min - margin || low[a] > max + margin;  // false for NaN
    };
    // On each axis the children span one of two intervals, the lower
    // one's (child 0's) or the upper one's (child 7's): each is tested once.
    // Child bits per axis: x 1, y 4, z 2.
    static const int kBit[3] = {1, 4, 2};
    uint32_t apartMask = 0;  // bit c: child c is apart
    for (int a = 0; a < 3 && children[0] && children[7]; ++a) {
        const bool lower = apartOn(children[0], a), upper = apartOn(children[7], a);
        for (int32_t c = 0; c < 8; ++c)
            if ((c & kBit[a]) ? upper : lower) apartMask |= 1u << c;
    }
    const float radius = float(polygon->radius);
    for (int32_t c = 0; c < 8; ++c) {
        const L3DOctreeNode* child = children[c];
        touches[c] = false;
        if (!child || ((apartMask >> c) & 1)) continue;
        const auto distance = [child](int32_t plane, const float* p) {
            const float along = kUpward[plane] ? p[kAxis[plane]] : -p[kAxis[plane]];
            return along - child->GetPlane(plane)[3];
        };
        bool hit = false;
        for (int32_t i = 0; i < count && !hit; ++i) {
            bool inside = true;
            for (int32_t plane = 0; plane < 6 && inside; ++plane) inside = distance(plane, polygon->points[i]->local) >= 0.0f;
            hit = inside;
        }
        if (!hit) {
            hit = true;
            for (int32_t plane = 0; plane < 6 && hit; ++plane) {
                const float d = distance(plane, centre);
                if (std::isnan(d) || (d <= 0.0f && -d >= radius)) hit = false;
            }
        }
        touches[c] = hit;
    }
}

// Clip planes in the order of the clipping, with their OutCode bits.
struct ClipStep {
    uint32_t bit;
    int32_t plane;
};
const ClipStep kClipOrder[6] = {{L3DOctreeNode::kOutZHigh, L3DOctreeNode::kZHigh},
                                {L3DOctreeNode::kOutZLow, L3DOctreeNode::kZLow},
                                {L3DOctreeNode::kOutXLow, L3DOctreeNode::kXLow},
                                {L3DOctreeNode::kOutXHigh, L3DOctreeNode::kXHigh},
                                {L3DOctreeNode::kOutYLow, L3DOctreeNode::kYLow},
                                {L3DOctreeNode::kOutYHigh, L3DOctreeNode::kYHigh}};

// The vertices of one clipping, as values: a polygon's corners and the
// points where its edges cross a plane. Only the vertices of the pieces
// that are kept become vertex objects (AddPiece's copies). Each of the six
// planes makes at most one vertex per edge of a polygon of at most
// kMaxClipVertices corners: room for all of them is kept in place.
class ClipVertices {
public:
    using Vertex = L3DOctreeNode::ClipVertex;
    static void Load(const L3DPoint* from, Vertex& to) {
        Vec3Copy(from->local, to.local);
        Vec3Copy(from->Cold().normal, to.normal);
        to.u = from->Cold().u;
        to.v = from->Cold().v;
    }
    // The point a fraction t of the way from a to b; null when there is no
    // room left.
    const Vertex* Between(const Vertex& a, const Vertex& b, float t) {
        if (m_count == kRoom) return nullptr;
        Vertex& v = m_made[m_count++];
        Vec3Lerp(a.local, b.local, t, v.local);
        Vec3Lerp(a.normal, b.normal, t, v.normal);
        v.u = a.u + (b.u - a.u) * t;
        v.v = a.v + (b.v - a.v) * t;
        return &v;
    }

private:
    static constexpr int32_t kRoom = 6 * L3DOctreeNode::kMaxClipVertices;
    Vertex m_made[kRoom];
    int32_t m_count = 0;
};

// Where a node's pass sends a polygon, from its corners' positions: -1 (it
// stays) when a corner is not finite or the first corner lies outside the
// node's box; else the child holding every corner, or 8 (clipped) when the
// corners' children differ (a corner outside the box among them).
//
// The children tile the box and meet at `split`; of the closed child boxes
// holding a point, the first is on each axis the lower one unless the point
// lies above the split. The same answer as testing each child's planes in
// turn (with unit normals each plane test is an exact comparison), without
// the up to 48 plane tests per vertex. The pass asks this for every corner
// at every level: where SSE2 is there a corner's three axes are compared at
// once, with the same comparisons (x - x is 0 exactly when x is finite).
class CornerPlacer {
public:
    enum : int32_t { kStays = -1, kClipped = 8 };
    CornerPlacer(const float* low, const float* high, const float* split) {
#if defined(__SSE2__)
        m_low = _mm_setr_ps(low[0], low[1], low[2], 0.0f);
        m_high = _mm_setr_ps(high[0], high[1], high[2], 0.0f);
        m_split = _mm_setr_ps(split[0], split[1], split[2], 0.0f);
#else
        for (int a = 0; a < 3; ++a) m_low[a] = low[a], m_high[a] = high[a], m_split[a] = split[a];
#endif
    }
    // `at(i)`: corner i's position, three floats followed by at least four
    // more bytes of the same record.
    template <typename At>
    int32_t Target(int32_t count, const At& at) const {
        const int32_t first = Place(at(0));
        bool differ = false, notFinite = first == kNotFinite;
        for (int32_t i = 1; i < count; ++i) {
            const int32_t child = Place(at(i));
            notFinite = notFinite || child == kNotFinite;
            differ = differ || child != first;
        }
        if (notFinite || first < 0) return kStays;
        return differ ? kClipped : first;
    }

private:
    enum : int32_t { kNotFinite = -2, kOutside = -1 };
#if defined(__SSE2__)
    int32_t Place(const float* p) const {
        // The fourth lane is the record's next field: cleared by its bits (a
        // value used as a float might be slow to subtract).
        const __m128 v = _mm_and_ps(_mm_loadu_ps(p), _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
        if ((_mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(v, v), _mm_setzero_ps())) & 7) != 7) return kNotFinite;
        if ((_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(v, m_low), _mm_cmple_ps(v, m_high))) & 7) != 7) return kOutside;
        static const int8_t kChild[8] = {0, 1, 4, 5, 2, 3, 6, 7};  // x, y, z above the split: bits 1, 4, 2
        return kChild[_mm_movemask_ps(_mm_cmpgt_ps(v, m_split)) & 7];
    }
    __m128 m_low, m_high, m_split;
#else
    int32_t Place(const float* p) const {
        if (!Finite(p)) return kNotFinite;
        static const int32_t kBits[3] = {1, 4, 2};  // x, y, z
        int32_t child = 0;
        for (int a = 0; a < 3; ++a) {
            const float c = p[a];
            if (!(c >= m_low[a] && c <= m_high[a])) return kOutside;
            if (c > m_split[a]) child |= kBits[a];
        }
        return child;
    }
    float m_low[3], m_high[3], m_split[3];
#endif
};

}  // namespace

void L3DOctreeNode::AddMesh(L3DObject* source) {
    if (!source || !GetPoints()) return;
    auto* root = static_cast<L3DOctreeNode*>(GetRoot());
    if (source->GetKind() != kKindOctree && root->GetKind() == kKindOctree)
        root->m_piecesLeft += 2 * int64_t(source->GetNPolygons(0)) + int64_t(root->m_splitCount) * 4096 / kMaxPolygons;
    const int64_t total = int64_t(GetNPolygons(0)) + (source == this ? 0 : source->GetNPolygons(0));
    if (source != this && (total < m_splitCount || m_depth >= m_depthLimit)) {
        AbsorbAll(source);
        return;
    }
    if (source == this && m_depth >= m_depthLimit) return;  // the deepest level keeps what it holds
    Routing routing(GetWorld());
    std::vector<Entry> none;
    Route(source, none, routing);
}

void L3DOctreeNode::Route(L3DObject* source, std::vector<Entry>& arrivals, Routing& routing) {
    if (!GetChildren()) Split();
    L3DOctreeNode* children[8];
    for (int32_t i = 0; i < 8; ++i) children[i] = GetChild(i);
    CacheNumbering numbering(arrivals.empty() ? nullptr : GetCacheList());  // polygons routed here are numbered
    DropCaches(source);  // every polygon that moves would leave them; Redistribute refills
    for (L3DOctreeNode* child : children)
        if (!child) {  // no children to be had: everything stays
            for (Entry& e : arrivals) numbering.Number(e, routing);
            Settle(arrivals, routing, false);
            return;
        }
    const int32_t pass = routing.NextStamp();

    // The source's own polygons first; then the polygons routed here, with
    // the uses each of their vertices has here.
    LBasePoint* ownPoints = source->GetPoints();
    const int32_t base = int32_t(routing.vertices.size());
    const bool plain = ownPoints ? routing.TakeList(ownPoints) : true;
    std::vector<Entry>& entries = routing.entries;
    entries.clear();
    const bool fromMesh = source->GetKind() != kKindOctree;
    if (LDataLink* list = source->GetPolygonList()) {
        if (list->GetCount() > 0) entries.reserve(size_t(list->GetCount()) + arrivals.size());
        std::unique_ptr<LPointerIndex> others;  // corners the list does not hold
        // A large mesh's polygons and vertices lie all over the heap: each
        // polygon is fetched kAhead list nodes ahead, its corners (through
        // the polygon, by then at hand) half as far.
        enum : int32_t { kAhead = 8 };
        LDataNode* far = list->GetHead();
        LDataNode* near = far;
        for (int32_t i = 0; i < kAhead && far; ++i) {
            __builtin_prefetch(far->value);
            far = far->next;
            if (i >= kAhead / 2) near = near->next;
        }
        for (LDataNode* n = list->GetHead(); n; n = n->next) {
            if (far) {
                __builtin_prefetch(far->value);
                far = far->next;
            }
            if (near) {
                const auto* ahead = static_cast<const LPolygon*>(near->value);
                for (int i = 0; i < ahead->count && i < 4; ++i) __builtin_prefetch(ahead->points[i]);
                near = near->next;
            }
            auto* polygon = static_cast<LPolygon*>(n->value);
            Entry e{polygon, polygon->material, {-1, -1, -1, -1}, polygon->count, false, fromMesh, 0, false};
            for (int i = 0; i < polygon->count && i < 4; ++i) {
                L3DPoint* v = polygon->points[i];
                const int32_t at = ownPoints && v ? v->index : -1;
                if (at >= 0 && at < ownPoints->GetCount() && ownPoints->GetPoint(at) == v) {
                    e.corners[i] = base + at;
                    continue;
                }
                if (!others) others = std::make_unique<LPointerIndex>(16);
                const int32_t found = others->Find(v);
                e.corners[i] = found >= 0 ? found : routing.Add(v, true);
                if (found < 0) others->Set(v, e.corners[i]);
            }
            entries.push_back(e);
        }
    }
    const size_t ownCount = entries.size();
    // Without polygons of its own the pass works in the arrivals themselves
    // (a copy of every polygon at every level was much of a deep build's
    // memory traffic); an arrival a hand-down changes keeps its earlier
    // form aside for the listing of the vertices that stay, below.
    const bool inPlace = ownCount == 0;
    if (inPlace)
        entries.swap(arrivals);
    else
        entries.insert(entries.end(), arrivals.begin(), arrivals.end());
    const size_t arrivalCount = entries.size() - ownCount;
    std::vector<std::pair<size_t, Entry>>& before = routing.before;
    before.clear();

    // Where each polygon goes: a child (0..7), clipped pieces (8) or
    // nowhere (-1: it stays, with its vertices).
    const CornerPlacer placer(m_min, m_max, children[0]->m_max);  // the children meet at child 0's max corner
    std::vector<int8_t>& target = routing.target;
    target.resize(entries.size());
    // Polygons routed down from a parent reach their corners' records all
    // over the table: every pass fetches them
    // a few polygons ahead.
    const size_t kAhead = 8;
    // A polygon routed here that is the sole user of its vertices needs no
    // claims in this pass (its vertices are in no list the pass releases).
    const auto claimless = [ownCount](size_t k, const Entry& e) { return k >= ownCount && e.sole; };
    // In the same sweep: a polygon that stays claims its corners (nothing
    // here reads claims before the hand-down below), and each child's room
    // is counted (a clipped polygon may leave two pieces in any child).
    size_t room[8] = {};
    size_t clipped = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k + kAhead < entries.size())
            routing.Prefetch(entries[k + kAhead], !claimless(k + kAhead, entries[k + kAhead]));
        Entry& e = entries[k];
        if (k >= ownCount) numbering.Number(e, routing);
        int32_t t = CornerPlacer::kStays;
        if (e.count >= 3 && e.count <= 4) {
            static_assert(offsetof(Routing::Vertex, at) + 4 * sizeof(float) <= sizeof(Routing::Vertex),
                          "a corner's position is read with the four bytes after it");
            const auto at = [&](int32_t i) -> const float* { return routing.vertices[size_t(e.corners[i])].at; };
            t = placer.Target(e.count, at);
        }
        target[k] = int8_t(t);
        if (t >= 0 && t < 8) {
            ++room[t];
        } else if (t == CornerPlacer::kClipped) {
            ++clipped;
        } else {
            for (int i = 0; i < e.count && i < 4; ++i)
                if (e.corners[i] >= 0) routing.Claim(pass, e.corners[i], Routing::kStays);
        }
    }

    if (ownPoints && fromMesh) MarkShared(ownPoints, base, ownCount, routing);
    if (!plain)  // a list naming a vertex twice: its polygons take claims
        for (size_t k = 0; k < ownCount; ++k) entries[k].sole = false;

    std::vector<Entry> routed[8];
    std::vector<Entry>& staying = routing.staying;
    staying.clear();
    // The arrivals clipped here, by their place among the arrivals.
    std::vector<size_t>& splitArrivals = routing.splitArrivals;
    splitArrivals.clear();
    int32_t whole[8] = {};
    for (int32_t i = 0; i < 8; ++i) routed[i].reserve(room[i] + 2 * clipped);
    routing.leaving.reserve(ownCount);
    // The claims were read for the targets above, far back in a large
    // pass: fetched again ahead of the polygons handed down. A polygon to
    // be clipped is fetched ahead, then its corners (clipping reads their
    // cold parts too).
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k + kAhead < entries.size()) {
            const Entry& far = entries[k + kAhead];
            if (target[k + kAhead] == 8)
                __builtin_prefetch(far.polygon);
            else if (target[k + kAhead] >= 0 && !claimless(k + kAhead, far))
                for (int i = 0; i < far.count && i < 4; ++i) __builtin_prefetch(&routing.places[size_t(far.corners[i])], 1);
        }
        if (k + kAhead / 2 < entries.size() && target[k + kAhead / 2] == 8) {
            const LPolygon* ahead = entries[k + kAhead / 2].polygon;
            for (int i = 0; i < ahead->count && i < 4; ++i) {
                __builtin_prefetch(ahead->points[i]);
                __builtin_prefetch(&ahead->points[i]->Cold());
            }
        }
        Entry& e = entries[k];
        const int32_t t = target[k];
        if (t == 8) {
            if (k >= ownCount) splitArrivals.push_back(k - ownCount);
            SplitPolygon(source, e, children, routed, routing);
            continue;
        }
        if (t >= 0) {
            ++whole[t];
            if (claimless(k, e)) {
                e.copied = 0;
                e.floating = true;
                routed[t].push_back(e);
                continue;
            }
            bool handed;
            if (inPlace) {
                const Entry earlier = e;
                handed = HandDown(e, t, pass, routing);
                if (e.copied != earlier.copied || !std::equal(e.corners, e.corners + 4, earlier.corners))
                    before.emplace_back(k - ownCount, earlier);
            } else {
                handed = HandDown(e, t, pass, routing);
            }
            if (handed) {
                if (!e.floating) routing.leaving.push_back(e.polygon);
                e.floating = true;
                routed[t].push_back(e);
                continue;
            }
        }
        if (e.floating) staying.push_back(e);
    }
    // The polygons that left go out of the source's list together, after
    // the pass: the list nodes all come back to their pool in one run, not
    // one between every two taken for the pieces.
    for (LPolygon* polygon : routing.leaving) TakeOut(source, polygon);
    routing.leaving.clear();

    // What stays here. A node that split itself lists only the vertices its
    // remaining polygons need (Redistribute passes over a node without
    // polygons, which would keep every level's vertices until the end).
    for (Entry& e : staying) {
        e.polygon->owner = this;
        Take(e.polygon, e.refresh, false);
    }
    const bool nothingLeft = source->GetNPolygons(0) == 0;
    if (ownPoints) routing.ReleaseList(ownPoints, base, pass, plain, nothingLeft);
    // The vertices routed here that no child took: this node would have
    // listed them (in the order of the polygons that brought them, with
    // their uses) and keeps them, or destroys them when nothing is left.
    // Only a polygon that was clipped here or stays can leave one: any other
    // hands each corner to a child, or has it copied when another child
    // holds it.
    const int32_t listing = routing.NextStamp();
    std::vector<int32_t>& listedHere = routing.listed;
    listedHere.clear();
    auto aside = before.begin();
    const auto list = [&](const Entry& e) {
        for (int i = 0; i < e.count; ++i) {
            const int32_t corner = e.corners[e.ListingOrder(i)];
            Routing::Vertex& v = routing.vertices[size_t(corner)];
            if (v.stamp != listing) {
                v.stamp = listing;
                v.place = 0;
                listedHere.push_back(corner);
            }
            ++v.place;
        }
    };
    if (!staying.empty()) {
        for (size_t k = 0; k < arrivalCount; ++k) {
            const bool changed = aside != before.end() && aside->first == k;
            const Entry& e = changed ? (aside++)->second : inPlace ? entries[ownCount + k] : arrivals[k];
            // Handed down with every corner, unclaimed.
            if (e.sole && target[ownCount + k] >= 0 && target[ownCount + k] < 8) continue;
            list(e);
        }
    } else {
        // Only the clipped arrivals (never changed by a hand-down).
        for (size_t k : splitArrivals) list(inPlace ? entries[ownCount + k] : arrivals[k]);
    }
    std::vector<Entry>().swap(arrivals);  // the parent's list: its memory serves the children
    if (!listedHere.empty()) {
        LBasePoint* points = GetPoints();
        const uint32_t flags = points->GetFlags();
        points->DisableSharing();
        for (int32_t corner : listedHere) {
            const int32_t claim = routing.ClaimIn(pass, corner);
            if (claim >= 0 && claim < 8) continue;
            Routing::Vertex& v = routing.vertices[size_t(corner)];
            if (!nothingLeft) {
                v.point->index = v.number;
                points->SetUseCount(points->AddExistingPoint(v.point), v.place);
            } else if (flags & LBasePoint::kDestroyUnused) {
                routing.Destroy(v.point);
            }
        }
        points->SetFlags(flags);
    }

    // A child re-splits only when some polygon came to it whole: one filled
    // with pieces of polygons that span it would get them back as pieces
    // at every level.
    auto* root = static_cast<L3DOctreeNode*>(GetRoot());
    for (int32_t i = 0; i < 8; ++i) {
        L3DOctreeNode* child = children[i];
        const int64_t count = int64_t(child->GetNPolygons(0)) + int64_t(routed[i].size());
        const bool resplit = count > m_splitCount && whole[i] > 0 && root->m_piecesLeft > 0;
        if (resplit && child->m_depth < child->m_depthLimit) {
            child->Route(child, routed[i], routing);
        } else {
            child->Settle(routed[i], routing, true);
        }
        std::vector<Entry>().swap(routed[i]);
    }
}

void L3DOctreeNode::MarkShared(const LBasePoint* points, int32_t base, size_t ownCount, Routing& routing) {
    // Corners are counted from the compact entries; only a vertex whose use
    // byte is over its count is read again (a large level's vertices lie
    // all over the heap).
    const int32_t n = points->GetCount();
    std::vector<int32_t> uses(size_t(n), 0);
    const auto count = [&](const auto& f) {
        for (size_t k = 0; k < ownCount; ++k) {
            const Entry& e = routing.entries[k];
            for (int i = 0; i < e.count && i < 4; ++i) {
                const int32_t at = e.corners[i] - base;
                if (at >= 0 && at < n) f(k, at);  // else not the list's
            }
        }
    };
    count([&](size_t, int32_t at) { ++uses[size_t(at)]; });
    std::vector<int32_t> shared;
    for (int32_t at = 0; at < n; ++at) {
        if (int32_t(routing.useBytes[size_t(at)]) <= uses[size_t(at)]) continue;
        // Its last place only (TakeList left it there): an earlier listing
        // of a vertex listed twice has no corners of its own.
        if (points->GetPoint(at)->index != at) continue;
        routing.places[size_t(base + at)].foreign = true;
        shared.push_back(at);
    }
    // A polygon whose corners are each the list's, used once by the list's
    // polygons and by nothing else (a use byte of one) is the sole user of
    // its vertices. Only the passes below this one gain by knowing it:
    // found only when the list holds more polygons than a node keeps (so
    // that its children may split in turn).
    for (size_t k = 0; k < ownCount && ownCount > size_t(m_splitCount); ++k) {
        Entry& e = routing.entries[k];
        bool sole = e.count == 3 || e.count == 4;
        for (int i = 0; i < e.count && sole; ++i) {
            const int32_t at = e.corners[i] - base;
            sole = at >= 0 && at < n && uses[size_t(at)] == 1 && routing.useBytes[size_t(at)] <= 1;
        }
        e.sole = sole;
    }
    if (shared.empty()) return;
    // The polygons that go take copies: the vertex loses their uses.
    std::vector<int32_t> going(size_t(n), 0);
    const std::vector<int8_t>& target = routing.target;
    count([&](size_t k, int32_t at) {
        if (target[k] >= 0) ++going[size_t(at)];
    });
    routing.lostUses.assign(size_t(n), 0);
    for (int32_t at : shared) {
        L3DPoint* p = points->GetPoint(at);
        p->useByte = uint8_t(p->useByte - going[size_t(at)]);
        routing.lostUses[size_t(at)] = going[size_t(at)];
    }
}

bool L3DOctreeNode::HandDown(Entry& entry, int32_t childIndex, int32_t pass, Routing& routing) {
    // The usual case, every corner the source's alone and unclaimed in this
    // pass or already this child's: each corner's record read once, and
    // claimed.
    bool plain = true;
    for (int i = 0; i < entry.count && plain; ++i) {
        const Routing::Place& place = routing.places[size_t(entry.corners[i])];
        plain = !place.foreign && (place.pass != pass || place.claim == childIndex);
    }
    if (plain) {
        for (int i = 0; i < entry.count; ++i) routing.Claim(pass, entry.corners[i], childIndex);
        entry.copied = 0;
        return true;
    }
    // Copies first, the one step that can fail: of a vertex that another
    // child or a polygon staying behind holds (the rest are handed over).
    int32_t copied[4] = {-1, -1, -1, -1};
    for (int i = 0; i < entry.count; ++i) {
        const int32_t corner = entry.corners[i];
        const int32_t claim = routing.ClaimIn(pass, corner);
        if (!routing.Foreign(corner) && (claim < 0 || claim == childIndex)) continue;
        L3DPoint* copy = routing.Copy(routing.vertices[size_t(corner)].point);
        if (!copy) {
            for (int j = 0; j < i; ++j)
                if (copied[j] >= 0) routing.Destroy(routing.vertices[size_t(copied[j])].point);
            return false;  // no vertex to be had: the polygon stays where it was
        }
        copied[i] = routing.Add(copy);
    }
    entry.copied = 0;
    for (int i = 0; i < entry.count; ++i) {
        if (copied[i] >= 0) {
            entry.copied = uint8_t(entry.copied | (1u << i));
            entry.corners[i] = copied[i];
            entry.numbered = false;  // a copy has no number yet
            entry.polygon->points[i] = routing.vertices[size_t(copied[i])].point;
        } else if (routing.ClaimIn(pass, entry.corners[i]) < 0) {
            routing.Claim(pass, entry.corners[i], childIndex);
        }
    }
    return true;
}

void L3DOctreeNode::SplitPolygon(L3DObject* source, Entry& entry, L3DOctreeNode* const* children,
                                 std::vector<Entry>* routed, Routing& routing) {
    LPolygon* polygon = entry.polygon;
    L3DWorld* world = GetWorld();
    bool touches[8];
    TouchedChildren(children, polygon, touches);
    // The polygon leaves its source (after the pass, or now when it goes)
    // and becomes the first piece made (its material's list keeps it where
    // it is); its own vertices are read from this copy.
    ClipVertex original[4];
    const int32_t corners = polygon->count;
    for (int32_t i = 0; i < corners; ++i) ClipVertices::Load(polygon->points[i], original[i]);
    LPolygon* reuse = polygon;
    int64_t pieces = 0;
    for (int32_t childIndex = 0; childIndex < 8; ++childIndex) {
        if (!touches[childIndex]) continue;
        L3DOctreeNode* child = children[childIndex];
        ClipVertices made;
        const ClipVertex* lists[2][kMaxClipVertices];
        const ClipVertex** work = lists[0];
        int32_t count = corners;
        for (int32_t i = 0; i < count; ++i) work[i] = &original[i];
        const uint32_t code = child->OutCodeOf(work, count);
        for (const ClipStep& step : kClipOrder) {
            if (!(code & step.bit) || count < 3) continue;
            const float* plane = child->m_planes[step.plane];
            const ClipVertex** next = work == lists[0] ? lists[1] : lists[0];
            int32_t kept = 0;
            const ClipVertex* previous = work[count - 1];
            float sp = PlaneDistance(plane, previous->local);
            for (int32_t i = 0; i < count && kept >= 0; ++i) {
                const ClipVertex* current = work[i];
                const float sc = PlaneDistance(plane, current->local);
                if ((sp >= 0.0f) != (sc >= 0.0f)) {
                    const float difference = sp - sc;
                    const ClipVertex* between =
                        kept < kMaxClipVertices
                            ? made.Between(*previous, *current, difference != 0.0f ? sp / difference : 0.0f)
                            : nullptr;
                    if (between)
                        next[kept++] = between;
                    else
                        kept = -1;
                }
                if (kept >= 0 && sc >= 0.0f) {
                    if (kept < kMaxClipVertices)
                        next[kept++] = current;
                    else
                        kept = -1;
                }
                previous = current;
                sp = sc;
            }
            work = next;
            count = kept < 0 ? 0 : kept;
        }
        // A piece lying in a face shared with a lower sibling (a polygon in
        // the split plane, or any polygon of a box flat on that axis) is
        // that sibling's: it would otherwise be kept twice.
        const int bits[3] = {1, 4, 2};
        for (int a = 0; a < 3 && count >= 3; ++a) {
            if (!(childIndex & bits[a])) continue;
            bool inFace = true;
            for (int32_t i = 0; i < count && inFace; ++i) inFace = work[i]->local[a] <= child->m_min[a];
            if (inFace) count = 0;
        }
        if (count >= 3)
            pieces += child->AddPiece(polygon->material, work, count, reuse, routed[childIndex], routing);
    }
    if (!reuse) {
        if (!entry.floating) routing.leaving.push_back(polygon);
    } else {
        // No piece: the polygon goes.
        if (!entry.floating) TakeOut(source, polygon);
        if (world)
            world->DeletePolygon(reuse);
        else
            delete reuse;
    }
    auto* root = static_cast<L3DOctreeNode*>(GetRoot());
    if (root->GetKind() == kKindOctree) root->m_piecesLeft -= pieces;
}

int32_t L3DOctreeNode::AddPiece(LMaterial* material, const ClipVertex* const* vertices, int32_t count, LPolygon*& reuse,
                                std::vector<Entry>& pieces, Routing& routing) {
    L3DWorld* world = GetWorld();
    L3DPoint* copies[kMaxClipVertices] = {};
    int32_t made = 0;
    for (; made < count; ++made) {
        copies[made] = routing.Make(*vertices[made]);
        if (!copies[made]) break;
        // Clipping rounds: each copy is held inside this node's box.
        for (int a = 0; a < 3; ++a) {
            float& c = copies[made]->local[a];
            c = Clamp(c, m_min[a], m_max[a]);
            copies[made]->world[a] = c;
        }
        copies[made]->SetMaterial(material);
    }
    int32_t corners[kMaxClipVertices];
    for (int32_t i = 0; i < made; ++i) corners[i] = routing.Add(copies[i]);
    int32_t fanned = 0;
    for (int32_t k = 1; k + 1 < made; ++k, ++fanned) {
        LPolygon* piece = reuse;
        if (piece) {
            reuse = nullptr;
            piece->owner = this;
        } else {
            piece = world ? world->CreatePolygon(this, 2, nullptr) : nullptr;
            if (!piece) break;
        }
        const int32_t corner[3] = {0, k, k + 1};
        Entry e{piece, nullptr, {-1, -1, -1, -1}, 3, true, true, 0, false};
        for (int i = 0; i < 3; ++i) {
            L3DPoint* v = copies[corner[i]];
            piece->points[i] = v;
            piece->uv[i][0] = v->Cold().u;
            piece->uv[i][1] = v->Cold().v;
            e.corners[i] = corners[corner[i]];
        }
        piece->points[3] = nullptr;
        piece->count = 3;
        piece->RecomputeRadius();
        if (material && piece->material != material) piece->SetMaterial(material);  // a material lists triangles only
        e.material = piece->material;
        e.sole = made == 3;  // a fan of one triangle: its vertices are its own
        pieces.push_back(e);
    }
    // Copies no triangle came to use (no polygon to be had) go at once.
    for (int32_t i = fanned > 0 ? fanned + 2 : 0; i < made; ++i) routing.Destroy(copies[i]);
    return fanned;
}

void L3DOctreeNode::Settle(std::vector<Entry>& entries, Routing& routing, bool cache) {
    if (entries.empty()) return;
    LBasePoint* to = GetPoints();
    int64_t room = 0;
    for (const Entry& e : entries) room += e.count;
    to->Reserve(int32_t(to->GetCount() + room));
    const int32_t sharing = to->IsSharing();
    to->DisableSharing();
    const int32_t listing = routing.NextStamp();
    // Each polygon and its corners' records are written here first since
    // the source's pass: fetched ahead in two stages, the polygon and its
    // corners' table entries kAhead polygons ahead, the corners' records
    // (through those entries) half as far.
    const size_t kAhead = 8;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k + kAhead < entries.size()) {
            const Entry& far = entries[k + kAhead];
            // Both lines of the polygon: its planes and material link lie
            // in the second.
            far.polygon->FetchRecordForWrite();
            for (int i = 0; i < far.count && i < 4; ++i) __builtin_prefetch(&routing.vertices[size_t(far.corners[i])]);
        }
        if (k + kAhead / 2 < entries.size()) {
            const Entry& near = entries[k + kAhead / 2];
            for (int i = 0; i < near.count && i < 4; ++i) {
                const char* point = reinterpret_cast<const char*>(routing.vertices[size_t(near.corners[i])].point);
                __builtin_prefetch(point);
                __builtin_prefetch(point + sizeof(L3DPoint) - 1, 1);
            }
        }
        Entry& e = entries[k];
        for (int i = 0; i < e.count; ++i) {
            Routing::Vertex& v = routing.vertices[size_t(e.corners[e.ListingOrder(i)])];
            if (v.stamp != listing) {
                v.stamp = listing;
                v.place = to->AddExistingPoint(v.point);  // sharing off: appended with one use
                v.point->useByte = 1;
                v.point->index = v.number;
            } else {
                to->SetUseCount(v.place, to->GetUseCount(v.place) + 1);
                ++v.point->useByte;
            }
        }
        e.polygon->owner = this;
        Take(e.polygon, e.refresh, cache);
    }
    if (sharing) to->EnableSharing();
}
