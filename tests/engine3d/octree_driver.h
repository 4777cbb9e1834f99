#pragma once
// A geometry driver for octree tests: real vertices, the live ones
// remembered, so a test can find vertices left over or destroyed twice.
#include "engine_fixture.h"

#include "engine3d/octree.h"

#include <set>

class OctreeDriver : public GeometryDriver {
public:
    L3DPoint* CreatePoint(float x, float y, float z, float u, float v) override {
        if (refuseEvery > 0 && ++asked % refuseEvery == 0) return nullptr;
        L3DPoint* p = GeometryDriver::CreatePoint(x, y, z, u, v);
        live.insert(p);
        ++made;
        return p;
    }
    // A vertex this driver does not hold (gone already: a second
    // destruction) is counted and left alone.
    void DeletePoint(L3DPoint* p) override {
        if (live.erase(p) == 0) {
            ++strays;
            return;
        }
        GeometryDriver::DeletePoint(p);
    }
    std::set<L3DPoint*> live;
    int made = 0;  // vertices created, all told
    // When set, every refuseEvery-th request for a vertex is refused (as
    // when memory runs out).
    int refuseEvery = 0;
    int asked = 0;
    int strays = 0;
};
