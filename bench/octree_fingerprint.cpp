// A fingerprint of the octrees built over the benchmark's levels and over
// seeded random scenes, to hold one build of the tree code against another:
// two builds that print the same lines built the same trees.
//
// What a tree's fingerprint covers, node by node in walk order: the name,
// depth, box, centre and radius; the vertex list in order (position, world
// position, texture pair, normal, use count, use byte, cache number,
// material); the polygons in order (corners as places in the node's list,
// texture pairs, material, radius, planes, facing, cache flag); the material
// caches (material, counts, triangles in order). Then every material's list
// of polygons in order, and what the world holds after the tree and the
// sources are gone. Polygons and materials are named by their order of
// meeting, never by address.
//
// Random scenes reach what the levels do not: quads, vertices shared with
// the polygon before (one listing with two uses, or listed twice), vertices
// of another object, several materials and none, coincident and non-finite
// corners, small split counts and depth limits, a second mesh added to a
// built tree, a tree split again over itself, and vertices or polygons
// refused (as when memory runs out).
//
//   octree_fingerprint levels [COUNT...]   one line per level (default 2000 20000 200000)
//   octree_fingerprint random FIRST N      one line per seeded scene, then their sum
//   octree_fingerprint build COUNT         builds the level three times, prints nothing (profiling)
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/octree.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/render_link.h"
#include "engine3d/world.h"
#include "octree_level.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Real vertices and polygons, counted; every refuseEvery-th request of
// either is refused while refusing is on.
class Driver : public LDriverLink {
public:
    L3DPoint* CreatePoint(float x, float y, float z, float u, float v) override {
        if (Refuse()) return nullptr;
        ++livePoints;
        return new L3DPoint(x, y, z, u, v);
    }
    LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* cb) override {
        if (Refuse()) return nullptr;
        ++livePolygons;
        return new LPolygon(owner, reserved, cb);
    }
    void DeletePoint(L3DPoint* p) override {
        --livePoints;
        delete p;
    }
    void DeletePolygon(LPolygon* p) override {
        --livePolygons;
        delete p;
    }
    LTexture* CreateTexture(L3DWorld*, const char*, LCLBKObject*) override { return nullptr; }
    LSprite* CreateSprite(L3DWorld*) override { return nullptr; }
    void DeleteTexture(LTexture*) override {}
    void DeleteSprite(LSprite*) override {}

    bool Refuse() { return refuseEvery > 0 && ++asked % refuseEvery == 0; }
    int refuseEvery = 0;
    long asked = 0;
    long livePoints = 0, livePolygons = 0;
};

class Target : public LRenderTargetLink {
public:
    explicit Target(LDriverLink* d) : driver(d) {}
    LDriverLink* GetDriverLink() const override { return driver; }
    LDriverLink* driver;
};

// FNV-1a over the values fed in.
class Hash {
public:
    void Bytes(const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) m_value = (m_value ^ b[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void Add(const T& value) {
        Bytes(&value, sizeof value);
    }
    void Floats(const float* f, int n) { Bytes(f, sizeof(float) * size_t(n)); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

// Names things by their order of meeting.
template <typename T>
class Ordinals {
public:
    int64_t Of(const T* p) {
        if (!p) return -1;
        const auto found = m_map.emplace(p, int64_t(m_map.size()));
        return found.first->second;
    }
    int64_t Known(const T* p) const {
        const auto found = m_map.find(p);
        return found == m_map.end() ? -2 : found->second;
    }

private:
    std::unordered_map<const T*, int64_t> m_map;
};

void Walk(L3DOctreeNode* node, const std::function<void(L3DOctreeNode*)>& f) {
    f(node);
    for (int i = 0; i < 8; ++i)
        if (L3DOctreeNode* c = node->GetChild(i)) Walk(c, f);
}

struct Fingerprint {
    Hash hash;
    Ordinals<LPolygon> polygons;
    Ordinals<LMaterial> materials;
    int nodes = 0, deepest = 0;
    long treePolygons = 0;
};

void AddVertex(Hash& h, Ordinals<LMaterial>& materials, const L3DPoint* p) {
    h.Floats(p->local, 3);
    h.Floats(p->world, 3);
    h.Add(p->Cold().u);
    h.Add(p->Cold().v);
    h.Floats(p->Cold().normal, 3);
    h.Add(p->useByte);
    h.Add(p->index);
    h.Add(materials.Of(p->GetMaterial()));
}

void AddTree(Fingerprint& f, L3DOctreeNode* root) {
    Walk(root, [&f](L3DOctreeNode* node) {
        Hash& h = f.hash;
        ++f.nodes;
        f.deepest = std::max(f.deepest, node->GetDepth());
        char name[300];
        node->GetName(name, sizeof name);
        h.Bytes(name, std::strlen(name) + 1);
        h.Add(node->GetDepth());
        h.Floats(node->GetMin(), 3);
        h.Floats(node->GetMax(), 3);
        h.Floats(node->GetCentre(), 3);
        h.Add(node->GetRadius());
        LBasePoint* points = node->GetPoints();
        std::unordered_map<const L3DPoint*, int32_t> place;
        h.Add(points->GetCount());
        for (int32_t i = 0; i < points->GetCount(); ++i) {
            const L3DPoint* p = points->GetPoint(i);
            place.emplace(p, i);
            AddVertex(h, f.materials, p);
            h.Add(points->GetUseCount(i));
        }
        h.Add(node->GetNPolygons(0));
        if (LDataLink* list = node->GetPolygonList())
            for (LDataNode* n = list->GetHead(); n; n = n->next) {
                const auto* polygon = static_cast<const LPolygon*>(n->value);
                ++f.treePolygons;
                h.Add(f.polygons.Of(polygon));
                h.Add(polygon->count);
                for (int i = 0; i < polygon->count; ++i) {
                    const auto at = place.find(polygon->points[i]);
                    h.Add(at == place.end() ? -1 : at->second);
                    if (at == place.end()) AddVertex(h, f.materials, polygon->points[i]);
                    h.Floats(polygon->uv[i], 2);
                }
                h.Add(f.materials.Of(polygon->material));
                h.Add(polygon->radius);
                h.Floats(polygon->planes, 4);
                h.Add(polygon->facingMask);
                h.Add(uint8_t(polygon->inCache));
                h.Add(polygon->owner == node);
            }
        if (LMaterialCacheList* caches = node->GetCacheList()) {
            h.Add(caches->GetCount());
            for (LDataNode* n = caches->GetHead(); n; n = n->next) {
                const auto* cache = static_cast<const LCacheMaterial*>(n->value);
                h.Add(f.materials.Of(cache->GetMaterial()));
                h.Add(cache->GetCount());
                h.Add(cache->GetVertexCount());
                for (LDataNode* t = cache->GetHead(); t; t = t->next)
                    h.Add(f.polygons.Known(static_cast<const LPolygon*>(t->value)));
            }
        }
    });
}

// Each material's polygons in its list's order (those of no tree by -2).
void AddMaterialLists(Fingerprint& f, const std::vector<LMaterial*>& materials) {
    for (LMaterial* m : materials) {
        f.hash.Add(m->GetCount());
        for (LDataNode* n = m->GetHead(); n; n = n->next)
            f.hash.Add(f.polygons.Known(static_cast<const LPolygon*>(n->value)));
    }
}

void Print(const char* what, const Fingerprint& f, long extra) {
    std::printf("%s: %016" PRIx64 " nodes %d depth %d polygons %ld live %ld\n", what, f.hash.Value(), f.nodes,
                f.deepest, f.treePolygons, extra);
}

// The benchmark's level, built as the benchmark builds it.
void Level(int count, bool print) {
    std::mt19937 random(1234);
    const std::vector<bench::Triangle> level = bench::MakeLevel(count, random);
    Driver driver;
    Target target(&driver);
    L3DWorld world(&target);
    float low[3], high[3];
    bench::LevelBounds(level, low, high);
    L3DObject* mesh = bench::MakeLevelMesh(world, level);
    auto* root = new L3DOctreeNode(low, high, &world, nullptr);
    root->AddMesh(mesh);
    Fingerprint f;
    if (print) AddTree(f, root);
    root->Redistribute(1);
    if (print) {
        AddTree(f, root);
        AddMaterialLists(f, {world.GetDefaultMaterial()});
    }
    delete root;
    delete mesh;
    if (print) Print((std::to_string(count) + " triangles").c_str(), f, driver.livePoints);
}

// A random scene, built and fingerprinted; its hash.
uint64_t RandomScene(uint32_t seed) {
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % uint32_t(n)); };
    const auto uniform = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    Driver driver;
    Target target(&driver);
    L3DWorld world(&target);
    std::vector<LMaterial*> materials{world.GetDefaultMaterial()};
    for (int i = 0; i < 2; ++i)
        materials.push_back(world.GetMaterialList().CreateMaterial(("m" + std::to_string(i)).c_str(), nullptr,
                                                                    uint32_t(i), 0, nullptr));
    const int materialChoices = 1 + below(3);
    const float extent = below(4) == 0 ? 2.0f : 100.0f;  // small scenes pile coincident corners up
    const bool oddValues = below(8) == 0;                // NaN, infinities and huge corners
    const auto corner = [&](float* v, const float* near, float size) {
        for (int a = 0; a < 3; ++a) v[a] = std::fmin(extent, std::fmax(-extent, near[a] + uniform(-size, size)));
        if (oddValues && below(12) == 0) {
            const float odd[4] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 3e38f};
            v[below(3)] = odd[below(4)];
        }
    };

    auto* donor = new L3DObject("Donor", &world, nullptr);
    donor->GetPoints()->DisableSharing();
    const auto makeMesh = [&](int count) {
        auto* mesh = new L3DObject("Level", &world, nullptr);
        LBasePoint* points = mesh->GetPoints();
        points->Reserve(4 * count);
        L3DPoint* previous = nullptr;
        for (int made = 0; made < count; ++made) {
            const int corners = below(5) == 0 ? 4 : 3;
            LPolygon* polygon = world.CreatePolygon(mesh, corners, nullptr);
            const float size = below(10) == 0 ? extent * 0.6f : extent * 0.04f;
            const float centre[3] = {uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)};
            int k = 0;
            const int kind = below(12);
            if (kind < 2 && previous) {
                // The vertex of the polygon before: one listing with two
                // uses, or (sharing off) listed again.
                if (kind == 1) points->DisableSharing();
                polygon->AddPoint(previous);
                points->EnableSharing();
                k = 1;
            } else if (kind == 2) {
                // A vertex of another object, listed by the mesh or not.
                LPolygon* given = world.CreatePolygon(donor, 3, nullptr);
                float v[3];
                corner(v, centre, size);
                for (int i = 0; i < 3; ++i) given->AddNewPoint(v[0], v[1], v[2], 0.5f, 0.5f);
                given->SetMaterial(world.GetDefaultMaterial());
                donor->AppendNewPolygon(given);
                L3DPoint* d = given->points[0];
                if (below(2)) {
                    polygon->points[polygon->count] = d;
                    polygon->uv[polygon->count][0] = d->Cold().u;
                    polygon->uv[polygon->count][1] = d->Cold().v;
                    ++polygon->count;
                } else {
                    polygon->AddPoint(d);
                }
                k = 1;
            }
            points->DisableSharing();
            for (; k < corners; ++k) {
                float v[3];
                corner(v, centre, size);
                polygon->AddNewPoint(v[0], v[1], v[2], float(made), uniform(0, 1));
                polygon->points[k]->Cold().normal[1] = uniform(-1, 1);
            }
            points->EnableSharing();
            const int m = below(materialChoices + 1);
            if (m < materialChoices) polygon->SetMaterial(materials[size_t(m)]);
            mesh->AppendNewPolygon(polygon);
            polygon->ComputePlanes(0);
            previous = polygon->points[polygon->count - 1];
            if (below(20) == 0) {  // a coincident copy of this polygon
                LPolygon* copy = world.CreatePolygon(mesh, corners, nullptr);
                points->DisableSharing();
                for (int i = 0; i < polygon->count; ++i) {
                    const float* at = polygon->points[i]->local;
                    copy->AddNewPoint(at[0], at[1], at[2], float(made), 0.25f);
                }
                points->EnableSharing();
                copy->SetMaterial(polygon->material);
                mesh->AppendNewPolygon(copy);
                copy->ComputePlanes(0);
                ++made;
            }
        }
        return mesh;
    };

    Fingerprint f;
    std::vector<L3DObject*> meshes{makeMesh(1 + below(below(2) == 0 ? 600 : 120))};
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        low[a] = -extent * (0.5f + uniform(0, 0.6f));
        high[a] = extent * (0.5f + uniform(0, 0.6f));
    }
    auto* root = new L3DOctreeNode(low, high, &world, nullptr);
    const int32_t split = below(4) == 0 ? 2 + below(4) : 4 + below(60);
    root->SetSplitCount(split);
    const int depthChoice = below(6);
    if (depthChoice < 5) root->SetDepthLimit(1 + depthChoice);
    // Refusals, when drawn, only while the tree is built.
    const int refuseEvery = below(5) == 0 ? 3 + below(40) : 0;
    driver.refuseEvery = refuseEvery;
    root->AddMesh(meshes[0]);
    driver.refuseEvery = 0;
    AddTree(f, root);
    switch (below(4)) {
        case 0:  // a second mesh into the built tree
            meshes.push_back(makeMesh(1 + below(150)));
            driver.refuseEvery = refuseEvery;
            root->AddMesh(meshes.back());
            break;
        case 1:  // the tree split again over itself, from a lower count
            root->Redistribute(1);
            root->SetSplitCount(std::max(1, split / 3));
            driver.refuseEvery = refuseEvery;
            root->AddMesh(root);
            break;
        default:
            break;
    }
    driver.refuseEvery = 0;
    AddTree(f, root);
    root->Redistribute(below(3) == 0 ? 0 : 1);
    AddTree(f, root);
    AddMaterialLists(f, materials);
    delete root;
    for (L3DObject* mesh : meshes) {
        // A polygon that stayed with a mesh may have it list a donor's
        // vertex: the donor destroys it, the mesh only forgets it.
        LBasePoint* points = mesh->GetPoints();
        for (int32_t i = points->GetCount() - 1; i >= 0; --i) {
            L3DPoint* p = points->GetPoint(i);
            if (donor->GetPoints()->IndexOf(p) < 0) continue;
            const uint32_t flags = points->GetFlags();
            points->SetFlags(flags & ~uint32_t(LBasePoint::kDestroyUnused));
            points->SetUseCount(i, 1);
            points->RemovePoint(p);
            points->SetFlags(flags);
        }
        delete mesh;
    }
    delete donor;
    f.hash.Add(driver.livePoints);
    f.hash.Add(driver.livePolygons);
    for (LMaterial* m : materials) f.hash.Add(m->GetCount());
    char what[64];
    std::snprintf(what, sizeof what, "scene %u", unsigned(seed));
    Print(what, f, driver.livePoints);
    return f.hash.Value();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "levels") {
        if (argc == 2)
            for (int count : {2000, 20000, 200000}) Level(count, true);
        for (int i = 2; i < argc; ++i) Level(std::atoi(argv[i]), true);
        return 0;
    }
    if (mode == "build" && argc == 3) {
        // Three rounds, as the benchmark times them: the later rounds reuse
        // the memory the first one faulted in.
        for (int round = 0; round < 3; ++round) Level(std::atoi(argv[2]), false);
        return 0;
    }
    if (mode == "random" && argc == 4) {
        const uint32_t first = uint32_t(std::strtoul(argv[2], nullptr, 10));
        const uint32_t count = uint32_t(std::strtoul(argv[3], nullptr, 10));
        uint64_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += RandomScene(first + i);
        std::printf("all %u scenes: %016" PRIx64 "\n", unsigned(count), sum);
        return 0;
    }
    std::fprintf(stderr, "usage: %s levels [COUNT...] | random FIRST N | build COUNT\n", argv[0]);
    return 2;
}
