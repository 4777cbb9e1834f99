#pragma once
// The octree benchmark's seeded levels (a terrain of upward triangles plus
// scattered bricks) and the mesh made of one, shared by the benchmark and
// by the tree fingerprint that compares builds over the same levels.
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace bench {

using Triangle = std::array<std::array<float, 3>, 3>;

// Terrain cells of two upward triangles over [-2000, 2000]^2 with rolling
// heights, then bricks of 12 triangles until the count is reached.
inline std::vector<Triangle> MakeLevel(int count, std::mt19937& random) {
    std::vector<Triangle> out;
    const int cells = int(std::sqrt(count * 0.8 / 2));
    const float size = 4000.0f / float(cells);
    const auto height = [](float x, float z) { return 40.0f * std::sin(x * 0.003f) * std::cos(z * 0.004f); };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = -2000 + size * float(i), z0 = -2000 + size * float(j), x1 = x0 + size, z1 = z0 + size;
            const std::array<float, 3> a{x0, height(x0, z0), z0}, b{x1, height(x1, z0), z0}, c{x1, height(x1, z1), z1},
                d{x0, height(x0, z1), z1};
            out.push_back({a, b, c});
            out.push_back({a, c, d});
        }
    std::uniform_real_distribution<float> at(-1900, 1900);
    static const int kBrick[12][3] = {{0, 3, 2}, {0, 2, 1}, {1, 2, 6}, {1, 6, 5}, {4, 5, 6}, {4, 6, 7},
                                      {0, 4, 7}, {0, 7, 3}, {7, 6, 2}, {7, 2, 3}, {0, 1, 5}, {0, 5, 4}};
    while (int(out.size()) + 12 <= count) {
        const float x = at(random), z = at(random), y = 60 + at(random) * 0.05f, h = 8;
        const float v[8][3] = {{x - h, y + h, z - h}, {x + h, y + h, z - h}, {x + h, y - h, z - h}, {x - h, y - h, z - h},
                               {x - h, y + h, z + h}, {x + h, y + h, z + h}, {x + h, y - h, z + h}, {x - h, y - h, z + h}};
        for (const auto& t : kBrick)
            out.push_back({std::array<float, 3>{v[t[0]][0], v[t[0]][1], v[t[0]][2]},
                           {v[t[1]][0], v[t[1]][1], v[t[1]][2]}, {v[t[2]][0], v[t[2]][1], v[t[2]][2]}});
    }
    return out;
}

// A mesh of the level's triangles, each with three vertices of its own, in
// the level's order, with the world's default material.
inline L3DObject* MakeLevelMesh(L3DWorld& world, const std::vector<Triangle>& level) {
    auto* mesh = new L3DObject("Level", &world, nullptr);
    LBasePoint* points = mesh->GetPoints();
    points->Reserve(int32_t(3 * level.size()));
    points->DisableSharing();
    for (const Triangle& t : level) {
        LPolygon* p = world.CreatePolygon(mesh, 3, nullptr);
        for (const auto& v : t) p->AddNewPoint(v[0], v[1], v[2], 0, 0);
        p->SetMaterial(world.GetDefaultMaterial());
        // A new polygon is in no list: appended without AddPolygon's
        // search of the list (which would make loading quadratic).
        mesh->AppendNewPolygon(p);
        p->ComputePlanes(0);
    }
    points->EnableSharing();
    return mesh;
}

// The level's bounds.
inline void LevelBounds(const std::vector<Triangle>& level, float* low, float* high) {
    for (int a = 0; a < 3; ++a) low[a] = 1e30f, high[a] = -1e30f;
    for (const Triangle& t : level)
        for (const auto& v : t)
            for (int a = 0; a < 3; ++a) low[a] = std::fmin(low[a], v[a]), high[a] = std::fmax(high[a], v[a]);
}

}  // namespace bench
