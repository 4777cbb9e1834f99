// The octree and vertices that belong to another object: a mesh polygon
// whose corner is a vertex of a donor object (given with LPolygon::AddPoint,
// as a script's AddPolygon with a Point3D of another object does, which
// lists it in the mesh too; or set straight into the polygon, unlisted).
// Whether the tree copies the mesh whole or splits it, the donor's vertex
// stays alive and its own, the tree's polygons get copies, and every
// vertex is destroyed exactly once when the objects go.
#include "octree_driver.h"

#include "engine3d/object.h"
#include "engine3d/octree.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <vector>

namespace {

using Vertex = std::array<float, 3>;

struct OctreeForeignVertex : ::testing::Test {
    OctreeDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};

    // A triangle of fresh vertices (the object's own), except the corner
    // `foreign` takes in place of corner `at` (none when null).
    LPolygon* Triangle(L3DObject* object, std::vector<Vertex> corners, L3DPoint* foreign = nullptr, int at = -1,
                       bool listed = true) {
        LPolygon* p = world.CreatePolygon(object, 3, nullptr);
        object->GetPoints()->DisableSharing();
        for (int i = 0; i < 3; ++i) {
            if (i != at || !foreign) {
                p->AddNewPoint(corners[size_t(i)][0], corners[size_t(i)][1], corners[size_t(i)][2], 0.25f, 0.75f);
            } else if (listed) {
                p->AddPoint(foreign);
            } else {
                p->points[p->count] = foreign;
                p->uv[p->count][0] = foreign->Cold().u;
                p->uv[p->count][1] = foreign->Cold().v;
                ++p->count;
            }
        }
        object->GetPoints()->EnableSharing();
        p->SetMaterial(world.GetDefaultMaterial());
        object->AddPolygon(p, 1);
        return p;
    }
    static void Walk(L3DOctreeNode* node, const std::function<void(L3DOctreeNode*)>& f) {
        f(node);
        for (int i = 0; i < 8; ++i)
            if (L3DOctreeNode* c = node->GetChild(i)) Walk(c, f);
    }
};

TEST_F(OctreeForeignVertex, TheDonorKeepsItsVertexWhateverTheTreeDoes) {
    // The tree spans [0, 10]^3 and splits at its centre (5, 5, 5). The
    // donor's vertex d sits at (1, 1, 1), in child 0.
    const std::vector<Vertex> inChild0 = {{0, 0, 0}, {2, 1, 1}, {1, 2, 1}};
    const std::vector<Vertex> spanning = {{0, 0, 0}, {9, 1, 1}, {1, 9, 1}};
    const std::vector<Vertex> far = {{9, 9, 9}, {8, 9, 9}, {9, 8, 9}};
    struct Case {
        const char* name;
        bool listed;         // through AddPoint (listed by the mesh as well)
        int32_t splitCount;  // 100: the root copies the mesh whole
        std::vector<Vertex> withDonor;
        int32_t depthLimit = 1;
        // Another mesh polygon lies outside the tree's box and stays with
        // the mesh. On the donor's vertex, the mesh keeps listing the
        // vertex, with the uses of that polygon alone; elsewhere, the mesh
        // lets the vertex go (no polygon left there uses it).
        enum Staying { kNone, kOnTheDonorsVertex, kElsewhere } staying = kNone;
    };
    const Case cases[] = {
        {"listed, copied whole", true, 100, inChild0},
        {"listed, handed to a child", true, 2, inChild0},
        {"listed, clipped into pieces", true, 2, spanning},
        {"listed, a child splitting again", true, 2, inChild0, 3},
        {"listed, handed to a child, one staying on it", true, 2, inChild0, 1, Case::kOnTheDonorsVertex},
        {"listed, clipped into pieces, one staying on it", true, 2, spanning, 1, Case::kOnTheDonorsVertex},
        {"listed, handed to a child, one staying elsewhere", true, 2, inChild0, 1, Case::kElsewhere},
        {"unlisted, copied whole", false, 100, inChild0},
        {"unlisted, handed to a child", false, 2, inChild0},
        {"unlisted, clipped into pieces", false, 2, spanning},
        {"unlisted, handed to a child, one staying on it", false, 2, inChild0, 1, Case::kOnTheDonorsVertex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t liveBefore = driver.live.size();
        auto* donor = new L3DObject("Donor", &world, nullptr);
        LPolygon* donorPolygon = Triangle(donor, {{1, 1, 1}, {1, 1, 3}, {3, 1, 1}});
        L3DPoint* d = donorPolygon->points[0];

        auto* mesh = new L3DObject("Level", &world, nullptr);
        Triangle(mesh, c.withDonor, d, 0, c.listed);
        Triangle(mesh, inChild0);
        Triangle(mesh, {{1, 1, 1}, {2, 2, 2}, {1, 3, 2}});
        Triangle(mesh, far);
        const std::vector<Vertex> outside = {{-5, 1, 1}, {1, 1, 2}, {1, 3, 1}};
        if (c.staying == Case::kOnTheDonorsVertex) Triangle(mesh, outside, d, 1, c.listed);
        if (c.staying == Case::kElsewhere) Triangle(mesh, outside);
        const int staying = c.staying == Case::kNone ? 0 : 1;
        const int stayingOnIt = c.staying == Case::kOnTheDonorsVertex ? 1 : 0;
        ASSERT_EQ(d->useByte, c.listed ? 2 + stayingOnIt : 1);

        const float low[3] = {0, 0, 0}, high[3] = {10, 10, 10};
        auto* root = new L3DOctreeNode(low, high, &world, nullptr);
        root->SetSplitCount(c.splitCount);
        root->SetDepthLimit(c.depthLimit);
        root->AddMesh(mesh);
        root->Redistribute(1);
        ASSERT_EQ(mesh->GetNPolygons(0), staying);
        EXPECT_EQ(root->GetChildren() != nullptr, c.splitCount == 2);
        EXPECT_EQ(driver.live.count(d), 1u) << "the donor's vertex was destroyed";
        EXPECT_EQ(donorPolygon->points[0], d);
        EXPECT_EQ(donor->GetPoints()->IndexOf(d), 0);
        EXPECT_EQ(d->useByte, c.listed ? 1 + stayingOnIt : 1) << "the donor's polygon (and a staying one) alone use it";
        EXPECT_EQ(mesh->GetPoints()->IndexOf(d) >= 0, c.listed && stayingOnIt) << "the mesh's listing of it";
        EXPECT_EQ(driver.strays, 0);
        // Each tree polygon's corners are its node's own, none the donor's.
        int32_t polygons = 0;
        Walk(root, [&](L3DOctreeNode* node) {
            std::set<const L3DPoint*> own;
            for (int32_t i = 0; i < node->GetPoints()->GetCount(); ++i) own.insert(node->GetPoints()->GetPoint(i));
            EXPECT_EQ(own.count(d), 0u);
            if (LDataLink* list = node->GetPolygonList())
                for (LDataNode* n = list->GetHead(); n; n = n->next, ++polygons) {
                    const auto* p = static_cast<const LPolygon*>(n->value);
                    for (int i = 0; i < p->count; ++i) EXPECT_EQ(own.count(p->points[i]), 1u) << node->GetDepth();
                }
        });
        EXPECT_GE(polygons, 4);

        delete root;
        delete mesh;
        ASSERT_EQ(driver.live.count(d), 1u) << "the donor's vertex went with the tree or the mesh";
        EXPECT_FLOAT_EQ(d->local[0], 1.0f);  // read after the tree has gone
        delete donor;
        EXPECT_EQ(driver.strays, 0) << "a vertex destroyed twice";
        EXPECT_EQ(driver.live.size(), liveBefore) << "vertices left alive";
        driver.strays = 0;
    }
}

}  // namespace
