// A static mesh from the fuzz bytes handed to an octree root, then the
// ground, node and redistribution queries.
//
// Input: byte 0 gives the number of copies of the polygon list (1 to 4),
// byte 1 the step between copies (0: coincident copies), byte 2 the polygon
// count at which a node splits (2 to 5) and byte 3 the deepest level (1 or
// 2: a root that splits and children that split again); then polygons, each
// a kind byte and 3 or 4 corners of three raw floats (NaN, infinities, huge
// and coincident values all occur), 4 polygons at most in all; then query
// points (three raw floats each, 4 at most) for the ground and node queries.
// The kind byte: bit 0 a quad; bit 1 the first corner is the vertex of the
// polygon made before (no floats read for it), which the mesh's list then
// holds once with two uses; with bit 2 as well the list names that vertex a
// second time (as a mesh built with sharing off does). Bit 3 (without bit
// 1): the first corner is a vertex of another object, a donor triangle made
// there, which the mesh's list also names (LPolygon::AddPoint, as a script
// giving a Point3D of another object does), or with bit 2 does not name.
//
// Scenes are small so that a run tries many of them (most of an input's
// time is making and freeing nodes, each with its box object): a split
// count of 2 to 5 over 4 polygons reaches every splitting path (whole
// polygons handed down, pieces clipped, children that split again, the
// depth limit, vertices handed to a child by an earlier polygon, a source
// list naming a vertex twice). The world is made once and serves every
// input; each input must give back every vertex and material link it took,
// so that nothing one input leaves behind changes the next.
//
// Invariants: every call returns; each node's finite vertices lie in its box;
// every polygon of a node refers to vertices of that node, and no vertex is
// listed twice or by two nodes; ground
// distances are positive or "none"; node collection never passes its
// capacity and lists only nodes with polygons; after the tree and the mesh
// are gone the world holds the vertices and material links it had before;
// the donor keeps its vertices through the tree's building and going.
#include "engine3d/octree.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/render_link.h"
#include "engine3d/world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Counts the vertices alive (a set of them, updated at every vertex made
// and freed, was a tenth of each input's time).
class Driver : public LDriverLink {
public:
    L3DPoint* CreatePoint(float x, float y, float z, float u, float v) override {
        ++live;
        return new L3DPoint(x, y, z, u, v);
    }
    LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* cb) override {
        return new LPolygon(owner, reserved, cb);
    }
    void DeletePoint(L3DPoint* p) override {
        --live;
        delete p;
    }
    void DeletePolygon(LPolygon* p) override { delete p; }
    LTexture* CreateTexture(L3DWorld*, const char*, LCLBKObject*) override { return nullptr; }
    LSprite* CreateSprite(L3DWorld*) override { return nullptr; }
    void DeleteTexture(LTexture*) override {}
    void DeleteSprite(LSprite*) override {}
    size_t live = 0;
};

class Target : public LRenderTargetLink {
public:
    explicit Target(LDriverLink* d) : driver(d) {}
    LDriverLink* GetDriverLink() const override { return driver; }
    LDriverLink* driver;
};

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    float Float() {
        uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
        float f;
        std::memcpy(&f, b, sizeof f);
        return f;
    }
};

// The world and its render target, made once for the run.
struct Scene {
    Driver driver;
    Target target{&driver};
    L3DWorld world{&target};
};

const int kMaxPolygons = 4;
// A few points reach every path of the queries over a tree this small; the
// bytes after them are left unread.
const int kMaxQueries = 4;
// The kind byte's bits.
const uint8_t kQuad = 1, kShareFirst = 2, kListAgain = 4, kDonor = 8;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <typename F>
void Walk(L3DOctreeNode* node, const F& f) {
    f(node);
    for (int i = 0; i < 8; ++i)
        if (L3DOctreeNode* c = node->GetChild(i)) Walk(c, f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    Input in{data, size};
    const int copies = 1 + in.Byte() % 4;
    const float step = float(in.Byte());
    const int32_t splitCount = 2 + in.Byte() % 4;
    const int32_t depthLimit = 1 + in.Byte() % 2;
    struct Polygon {
        int count;
        uint8_t kind;
        float v[4][3];
    };
    std::vector<Polygon> polygons;
    while (in.size >= 1 + 24 && polygons.size() < size_t(kMaxPolygons)) {
        Polygon p;
        p.kind = in.Byte();
        p.count = (p.kind & kQuad) ? 4 : 3;
        const int first = (p.kind & kShareFirst) ? 1 : 0;  // the shared corner reads no floats
        if (in.size < size_t(12 * (p.count - first))) break;
        for (int k = first; k < p.count; ++k)
            for (float& c : p.v[k]) c = in.Float();
        // With no polygon before it, the shared corner is a vertex of its
        // own on its neighbour: a degenerate polygon.
        if (first) std::memcpy(p.v[0], p.v[1], sizeof p.v[0]);
        polygons.push_back(p);
    }
    if (polygons.empty()) return 0;
    const int total = std::min(copies * int(polygons.size()), kMaxPolygons);

    static Scene* const scene = new Scene();  // for the whole run
    Driver& driver = scene->driver;
    L3DWorld& world = scene->world;
    const size_t liveBefore = driver.live;
    const int32_t linksBefore = world.GetDefaultMaterial()->GetCount();
    {
        auto* mesh = new L3DObject("Level", &world, nullptr);
        auto* donor = new L3DObject("Donor", &world, nullptr);
        donor->GetPoints()->DisableSharing();
        std::vector<L3DPoint*> donated;  // the donor's vertices the mesh's polygons take
        LBasePoint* points = mesh->GetPoints();
        float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        bool seen[3] = {false, false, false};
        points->Reserve(5 * total);
        L3DPoint* previous = nullptr;  // the last corner of the polygon made before
        for (int made = 0; made < total; ++made) {
                const int c = made / int(polygons.size());
                const Polygon& p = polygons[size_t(made) % polygons.size()];
                LPolygon* polygon = world.CreatePolygon(mesh, p.count, nullptr);
                int k = 0;
                if ((p.kind & kShareFirst) && previous) {
                    // Sharing on: the list finds the vertex and counts one
                    // more use; off: the list names it again.
                    if (p.kind & kListAgain) points->DisableSharing();
                    polygon->AddPoint(previous);
                    points->EnableSharing();
                    k = 1;
                } else if (p.kind & kDonor) {
                    LPolygon* given = world.CreatePolygon(donor, 3, nullptr);
                    for (int i = 0; i < 3; ++i) given->AddNewPoint(p.v[0][0], p.v[0][1], p.v[0][2], 0.5f, 0.5f);
                    given->SetMaterial(world.GetDefaultMaterial());
                    donor->AppendNewPolygon(given);
                    L3DPoint* d = given->points[0];
                    donated.push_back(d);
                    for (int a = 0; a < 3; ++a)
                        if (std::isfinite(d->local[a])) {
                            low[a] = seen[a] ? std::fmin(low[a], d->local[a]) : d->local[a];
                            high[a] = seen[a] ? std::fmax(high[a], d->local[a]) : d->local[a];
                            seen[a] = true;
                        }
                    if (p.kind & kListAgain) {
                        polygon->points[polygon->count] = d;
                        polygon->uv[polygon->count][0] = d->Cold().u;
                        polygon->uv[polygon->count][1] = d->Cold().v;
                        ++polygon->count;
                    } else {
                        polygon->AddPoint(d);
                    }
                    k = 1;
                }
                // Corners of their own are new vertices, also where they
                // coincide with one made before.
                points->DisableSharing();
                for (; k < p.count; ++k) {
                    float v[3] = {p.v[k][0] + step * float(c), p.v[k][1], p.v[k][2]};
                    polygon->AddNewPoint(v[0], v[1], v[2], float(c), 0.0f);
                    for (int a = 0; a < 3; ++a)
                        if (std::isfinite(v[a])) {
                            low[a] = seen[a] ? std::fmin(low[a], v[a]) : v[a];
                            high[a] = seen[a] ? std::fmax(high[a], v[a]) : v[a];
                            seen[a] = true;
                        }
                }
                polygon->SetMaterial(world.GetDefaultMaterial());
                // A new polygon is in no list: appended without AddPolygon's
                // search of the list, which made loading most of each run.
                mesh->AppendNewPolygon(polygon);
                polygon->ComputePlanes(0);
                previous = polygon->points[polygon->count - 1];
            }
        points->EnableSharing();

        auto* root = new L3DOctreeNode(low, high, &world, nullptr);
        root->SetSplitCount(splitCount);
        root->SetDepthLimit(depthLimit);
        root->AddMesh(mesh);
        root->Redistribute(1);

        std::vector<const L3DPoint*> listed;  // by every node: a vertex has one owner
        std::vector<const L3DPoint*> mine;
        Walk(root, [&](L3DOctreeNode* node) {
            LBasePoint* own = node->GetPoints();
            mine.clear();
            for (int32_t i = 0; i < own->GetCount(); ++i) {
                const L3DPoint* p = own->GetPoint(i);
                mine.push_back(p);
                listed.push_back(p);
                Check(own->GetUseCount(i) >= 1);
                for (int a = 0; a < 3; ++a) {
                    const float c = p->local[a];
                    if (!std::isfinite(c)) continue;
                    const float lo = node->GetMin()[a], hi = node->GetMax()[a];
                    const float slack = 1e-3f * std::fmax(1.0f, std::fmax(std::fabs(lo), std::fabs(hi)));
                    Check(c >= lo - slack && c <= hi + slack);
                }
            }
            std::sort(mine.begin(), mine.end());
            if (LDataLink* list = node->GetPolygonList())
                for (LDataNode* n = list->GetHead(); n; n = n->next) {
                    auto* polygon = static_cast<LPolygon*>(n->value);
                    Check(polygon->owner == node);
                    for (int i = 0; i < polygon->count; ++i)
                        Check(std::binary_search(mine.begin(), mine.end(), polygon->points[i]));
                }
        });
        std::sort(listed.begin(), listed.end());
        Check(std::adjacent_find(listed.begin(), listed.end()) == listed.end());
        for (const L3DPoint* d : donated) Check(!std::binary_search(listed.begin(), listed.end(), d));

        for (int query = 0; query < kMaxQueries && in.size >= 12; ++query) {
            const float q[3] = {in.Float(), in.Float(), in.Float()};
            const float d = root->GroundDistance(q);
            Check(d == L3DOctreeNode::kNoGround || d >= 0.0f);
            L3DObject* found[8];
            const float qhigh[3] = {q[0] + 50, q[1] + 50, q[2] + 50};
            const int32_t n = root->CollectNodes(found, 8, 0, q, qhigh);
            Check(n >= 0 && n <= 8);
            for (int32_t i = 0; i < n; ++i) Check(found[i]->GetNPolygons(0) > 0);
        }
        delete root;
        // A polygon that stayed with the mesh may still have the mesh list a
        // donor's vertex; the donor destroys it, the mesh only forgets it.
        for (L3DPoint* d : donated)
            for (int32_t at = points->IndexOf(d); at >= 0; at = points->IndexOf(d)) {
                const uint32_t flags = points->GetFlags();
                points->SetFlags(flags & ~uint32_t(LBasePoint::kDestroyUnused));
                points->SetUseCount(at, 1);
                points->RemovePoint(d);
                points->SetFlags(flags);
            }
        delete mesh;
        // Read after the tree and the mesh have gone: still the donor's.
        for (L3DPoint* d : donated) Check(donor->GetPoints()->IndexOf(d) >= 0 && d->Cold().u == 0.5f);
        delete donor;
    }
    Check(driver.live == liveBefore);
    Check(world.GetDefaultMaterial()->GetCount() == linksBefore);
    return 0;
}
