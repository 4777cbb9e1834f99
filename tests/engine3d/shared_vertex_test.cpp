// A vertex listed by two objects: a script may build a polygon of one object
// on a Point3D of another, which lists the vertex in both. Each object's
// vertex list lets go of it when the object goes; the vertex is destroyed
// once, with the last object that uses it, whichever goes first.
#include "octree_driver.h"

#include "engine3d/object.h"

#include <gtest/gtest.h>

namespace {

struct SharedVertex : ::testing::Test {
    OctreeDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};

    // A triangle of fresh vertices; with `shared`, its first corner is that
    // vertex (listed by the object too, as AddPolygon lists a Point3D).
    LPolygon* Triangle(L3DObject* object, float x, L3DPoint* shared = nullptr) {
        LPolygon* p = world.CreatePolygon(object, 3, nullptr);
        object->GetPoints()->DisableSharing();
        if (shared)
            p->AddPoint(shared);
        else
            p->AddNewPoint(x, 0, 0, 0, 0);
        p->AddNewPoint(x + 1, 0, 0, 0, 0);
        p->AddNewPoint(x, 1, 0, 0, 0);
        object->GetPoints()->EnableSharing();
        object->AddPolygon(p, 1);
        return p;
    }
};

TEST_F(SharedVertex, GoesOnceWithTheLastObjectThatUsesIt) {
    for (const bool ownerFirst : {true, false}) {
        SCOPED_TRACE(ownerFirst ? "the owner goes first" : "the borrower goes first");
        const size_t before = driver.live.size();
        auto* owner = new L3DObject("owner", &world, nullptr);
        L3DPoint* shared = Triangle(owner, 0)->points[0];
        auto* borrower = new L3DObject("borrower", &world, nullptr);
        Triangle(borrower, 5, shared);
        // A second polygon of the borrower on the same vertex: its list holds
        // the vertex with two uses.
        Triangle(borrower, 9, shared);
        ASSERT_EQ(shared->useByte, 3);
        L3DObject* first = ownerFirst ? owner : borrower;
        L3DObject* last = ownerFirst ? borrower : owner;
        delete first;
        ASSERT_EQ(driver.live.count(shared), 1u) << "destroyed while another object uses it";
        EXPECT_FLOAT_EQ(last->GetPolygon(0)->points[0]->local[1], 0.0f);
        delete last;
        EXPECT_EQ(driver.live.count(shared), 0u) << "never destroyed";
        EXPECT_EQ(driver.strays, 0) << "destroyed twice";
        EXPECT_EQ(driver.live.size(), before) << "vertices left over";
    }
}

}  // namespace
