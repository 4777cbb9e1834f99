#include "engine_fixture.h"

#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/mesh_build.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A back end's polygon as far as a mesh build can tell: it counts its hooks.
class HookPolygon : public LPolygon {
public:
    HookPolygon(LPolygonOwner* owner, int32_t reserved, void* callback, int* hooks)
        : LPolygon(owner, reserved, callback), m_hooks(hooks) {}
    void TextureHook1() override { m_hooks[0]++; }
    void TextureHook2() override { m_hooks[1]++; }
    int32_t MaterialHook() override {
        m_hooks[2]++;
        return 0;
    }

private:
    int* m_hooks;
};

// Makes hook-counting polygons, none after `polygonsLeft` of them.
class HookDriver : public GeometryDriver {
public:
    LPolygon* CreatePolygon(LPolygonOwner* owner, int32_t reserved, void* callback) override {
        if (polygonsLeft == 0) return nullptr;
        --polygonsLeft;
        return new HookPolygon(owner, reserved, callback, hooks);
    }
    int hooks[3] = {0, 0, 0};
    int polygonsLeft = -1;
};

// A world with a textured material, a plain one, a mirror and one with its
// collision switch off, and an object whose first frame holds a bumpy grid
// of vertices.
struct MeshWorld {
    explicit MeshWorld(int32_t side) {
        LBaseMaterial& list = world.GetMaterialList();
        LTexture* texture = world.CreateTexture("Bricks", nullptr);
        world.GetTextureList().AddTexture(texture);
        materials.push_back(list.CreateMaterial("Textured", texture, 0xFFFFFF, 0, nullptr));
        materials.push_back(list.CreateMaterial("Plain", nullptr, 0x808080, 0, nullptr));
        materials.push_back(list.CreateMaterial("Mirror", nullptr, 0x101010, 0, nullptr));
        materials.back()->EnableMirror();
        materials.push_back(list.CreateMaterial("NoCollision", nullptr, 0x202020, 0, nullptr));
        materials.back()->DisableCollision();
        mesh.reset(new L3DObject("Mesh", &world, nullptr));
        LBasePoint* points = mesh->GetPoints();
        points->DisableSharing();
        for (int32_t row = 0; row < side; ++row)
            for (int32_t column = 0; column < side; ++column) {
                const float x = float(column) * 3.0f, z = float(row) * 2.5f;
                L3DPoint* p = points->AddPoint(x, float((row * 7 + column * 3) % 5) * 0.75f, z, x / 40.0f, z / 30.0f);
                p->Cold().normal[1] = 1.0f;
            }
        points->EnableSharing();
    }
    ~MeshWorld() { mesh.reset(); }

    HookDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
    std::vector<LMaterial*> materials;  // by position; a face's -1 is none
    std::unique_ptr<L3DObject> mesh;
};

struct Face {
    std::vector<int32_t> corners;
    int32_t material;
};

// Each face made through the general operations, as the scene readers made
// them one at a time.
void BuildOneByOne(MeshWorld& w, const std::vector<Face>& faces) {
    LBasePoint* points = w.mesh->GetPoints();
    for (const Face& face : faces) {
        std::vector<int32_t> used;
        for (int32_t c : face.corners)
            if (points->GetPoint(c)) used.push_back(c);
        if (used.size() < 3) continue;
        LPolygon* polygon = w.world.CreatePolygon(w.mesh.get(), 4, nullptr);
        if (!polygon) break;
        for (int32_t c : used) AppendCorner(polygon, points, c);
        polygon->RecomputeRadius();
        if (face.material >= 0) polygon->SetMaterial(w.materials[size_t(face.material)]);
        polygon->ComputePlanes(0);
        if (w.mesh->AppendNewPolygon(polygon) != 0) w.world.DeletePolygon(polygon);
    }
}

int32_t BuildInRuns(MeshWorld& w, const std::vector<Face>& faces) {
    std::vector<LMeshFace> decoded;
    for (const Face& face : faces) {
        LMeshFace d = {{0, 0, 0, 0}, int32_t(face.corners.size()), face.material >= 0 ? w.materials[size_t(face.material)] : nullptr};
        for (size_t c = 0; c < face.corners.size(); ++c) d.corners[c] = face.corners[c];
        decoded.push_back(d);
    }
    return AppendMeshFaces(*w.mesh, decoded.data(), int32_t(decoded.size()));
}

std::string Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    char text[12];
    std::snprintf(text, sizeof text, "%08x", b);
    return text;
}

// Everything a mesh build leaves, by positions: vertices, polygons in list
// order, each material's polygon list, the caches and the hooks called.
std::string Describe(MeshWorld& w) {
    std::map<const LPolygon*, int> ordinal;
    std::map<const LMaterial*, int> material;
    for (size_t m = 0; m < w.materials.size(); ++m) material[w.materials[m]] = int(m);
    material[nullptr] = -1;
    std::string out;
    LBasePoint* points = w.mesh->GetPoints();
    std::map<const L3DPoint*, int32_t> position;
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        const L3DPoint* p = points->GetPoint(i);
        position[p] = i;
        out += "P" + std::to_string(i) + " " + Bits(p->local[0]) + Bits(p->local[1]) + Bits(p->local[2]) + " uv " +
               Bits(p->Cold().u) + Bits(p->Cold().v) + " m " + std::to_string(material[p->GetMaterial()]) + " table " +
               std::to_string(p->Cold().shadingTable != nullptr) + " uses " + std::to_string(p->useByte) + "/" +
               std::to_string(points->GetUseCount(i)) + " number " + std::to_string(p->index) + "\n";
    }
    int n = 0;
    for (LDataNode* node = w.mesh->GetPolygonList()->GetHead(); node; node = node->next, ++n) {
        const auto* q = static_cast<const LPolygon*>(node->value);
        ordinal[q] = n;
        out += "Q" + std::to_string(n) + " references " + std::to_string(node->referenceCount) + "/" +
               std::to_string(q->useCount) + " corners";
        for (int c = 0; c < q->count; ++c)
            out += " " + std::to_string(position.count(q->points[c]) ? position[q->points[c]] : -1) + "(" + Bits(q->uv[c][0]) + Bits(q->uv[c][1]) + ")";
        out += " m " + std::to_string(material[q->material]) + " radius " + std::to_string(q->radius) + " plane " +
               Bits(q->planes[0]) + Bits(q->planes[1]) + Bits(q->planes[2]) + Bits(q->planes[3]) + " facing " +
               std::to_string(q->facingMask) + " axis " + std::to_string(q->mirrorAxis) + " cached " +
               std::to_string(q->inCache) + " node " + std::to_string(q->materialNode != nullptr) + "\n";
    }
    for (size_t m = 0; m < w.materials.size(); ++m) {
        out += "M" + std::to_string(m) + ":";
        for (LDataNode* node = w.materials[m]->GetHead(); node; node = node->next)
            out += " " + std::to_string(ordinal[static_cast<LPolygon*>(node->value)]) + "x" +
                   std::to_string(node->referenceCount);
        out += "\n";
    }
    for (LDataNode* node = w.mesh->GetCacheList()->GetHead(); node; node = node->next) {
        const auto* cache = static_cast<const LCacheMaterial*>(node->value);
        out += "C" + std::to_string(material[cache->GetMaterial()]) + " vertices " +
               std::to_string(cache->GetVertexCount()) + " dirty " + std::to_string(cache->IsDirty()) + ":";
        for (LDataNode* t = cache->GetHead(); t; t = t->next)
            out += " " + std::to_string(ordinal[static_cast<LPolygon*>(t->value)]);
        out += "\n";
    }
    out += "hooks " + std::to_string(w.driver.hooks[0]) + " " + std::to_string(w.driver.hooks[1]) + " " +
           std::to_string(w.driver.hooks[2]) + "\n";
    return out;
}

// Triangles and quads over a side x side grid, more than one run long, in
// stretches of one material and mixed: vertices shared by polygons of two
// materials (the later polygon gets vertices of its own), polygons without a
// material, a mirror's (the last rows: its newest polygons share vertices
// with no other material's), one whose material switches collision off,
// corners outside the array (left out; a face left with two makes nothing)
// and a corner named twice.
std::vector<Face> Faces(int32_t side) {
    std::vector<Face> faces;
    const int32_t kinds[] = {0, 0, 0, 1, -1, 0, 2, 3, 1, 1, 2, -1, 0};
    int k = 0;
    for (int32_t row = 0; row + 1 < side; ++row)
        for (int32_t column = 0; column + 1 < side; ++column) {
            const int32_t a = row * side + column, b = a + 1, c = a + side, d = c + 1;
            const int32_t material = row < 3 ? 0 : row >= side - 3 ? 2 : kinds[k++ % 13];
            if ((row + column) % 4 == 0) {
                faces.push_back({{a, b, d, c}, material});
            } else {
                faces.push_back({{a, b, d}, material});
                faces.push_back({{a, d, c}, (row * side + column) % 5 == 0 ? 1 : material});
            }
        }
    faces.push_back({{0, 1, 99999, side}, 1});  // a quad becomes a triangle
    faces.push_back({{0, -1, 99999}, 0});       // nothing
    faces.push_back({{2, 2, side + 2}, 1});     // a corner twice
    return faces;
}

TEST(MeshBuild, RunsLeaveWhatOnePolygonAtATimeLeaves) {
    const int32_t side = 13;
    const std::vector<Face> faces = Faces(side);
    MeshWorld one(side), runs(side);
    BuildOneByOne(one, faces);
    const int32_t listed = BuildInRuns(runs, faces);
    EXPECT_EQ(listed, one.mesh->GetPolygonList()->GetCount());
    EXPECT_GT(listed, 2 * 64);
    const std::string expected = Describe(one);
    // The fixture reaches the cases it is for.
    EXPECT_NE(expected.find(" axis 2"), std::string::npos);
    EXPECT_GT(one.mesh->GetPoints()->GetCount(), side * side);
    EXPECT_EQ(Describe(runs), expected);
}

// A world that stops making polygons stops the build there, as it stopped
// the readers.
TEST(MeshBuild, StopsWhereTheWorldMakesNoMorePolygons) {
    const int32_t side = 9;
    const std::vector<Face> faces = Faces(side);
    for (const int made : {0, 1, 70}) {
        MeshWorld one(side), runs(side);
        one.driver.polygonsLeft = runs.driver.polygonsLeft = made;
        BuildOneByOne(one, faces);
        EXPECT_EQ(BuildInRuns(runs, faces), made);
        EXPECT_EQ(Describe(runs), Describe(one)) << made;
    }
}

// A material cache numbers at most 65535 vertices: the triangle that would
// need more is refused in a run as it is alone, and later ones with room
// (vertices already numbered) are still taken.
TEST(MeshBuild, CacheRefusesTheTriangleBeyondItsNumbers) {
    const int32_t triangles = 21846;  // 65538 vertices of their own
    MeshWorld one(0), runs(0);
    for (MeshWorld* w : {&one, &runs}) {
        LBasePoint* points = w->mesh->GetPoints();
        points->DisableSharing();
        for (int32_t i = 0; i < 3 * triangles; ++i) points->AddPoint(float(i % 97), float(i % 89), float(i), 0, 0);
        points->EnableSharing();
    }
    std::vector<Face> faces;
    for (int32_t t = 0; t < triangles; ++t) faces.push_back({{3 * t, 3 * t + 1, 3 * t + 2}, 1});
    faces.push_back({{0, 4, 8}, 1});
    BuildOneByOne(one, faces);
    BuildInRuns(runs, faces);
    const LCacheMaterial* cache = static_cast<const LCacheMaterial*>(runs.mesh->GetCacheList()->GetHead()->value);
    EXPECT_EQ(cache->GetCount(), triangles);
    EXPECT_EQ(Describe(runs), Describe(one));
}

}  // namespace
