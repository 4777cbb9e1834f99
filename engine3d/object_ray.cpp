// The ray query of the collision code: the nearest polygon of an object (and
// its children) that a ray meets.
#include "engine3d/object.h"

#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"

#include <cmath>

namespace {

// The ray parameter t (origin + t direction) where it meets triangle (a, b,
// c) from either side, or a negative value when it misses. Edges count as
// inside, so a ray along a shared edge of two triangles is not lost.
float RayTriangle(const float* origin, const float* direction, const float* a, const float* b, const float* c) {
    float e1[3], e2[3], p[3], s[3], q[3];
    Vec3Sub(b, a, e1);
    Vec3Sub(c, a, e2);
    Vec3Cross(direction, e2, p);
    const float det = Vec3Dot(e1, p);
    if (!(std::fabs(det) > 1e-12f)) return -1.0f;  // parallel, degenerate or not finite
    const float inverse = 1.0f / det;
    Vec3Sub(origin, a, s);
    const float u = Vec3Dot(s, p) * inverse;
    constexpr float eps = 1e-6f;
    if (u < -eps || u > 1.0f + eps) return -1.0f;
    Vec3Cross(s, e1, q);
    const float v = Vec3Dot(direction, q) * inverse;
    if (v < -eps || u + v > 1.0f + eps) return -1.0f;
    const float t = Vec3Dot(e2, q) * inverse;
    return t >= 0.0f ? t : -1.0f;
}

}  // namespace

int32_t L3DObject::CollideRay(LRayQuery* query, float limit) {
    if (!query || (objectFlags & kFlagHidden)) return 0;
    const float length = Vec3Length(query->direction);
    if (!(length > 0.0f) || !std::isfinite(length)) return 0;
    int32_t improved = 0;
    if (LDataLink* polygons = GetPolygonList()) {
        ComputeTransform();
        for (LDataNode* n = polygons->GetHead(); n; n = n->next) {
            auto* polygon = static_cast<LPolygon*>(n->value);
            // A polygon whose material has collision off has no facing mask.
            if (polygon->GetCount() < 3 || polygon->facingMask == 0) continue;
            float world[4][3];
            for (int32_t i = 0; i < polygon->GetCount(); ++i) ToWorld(polygon->GetPoint(i)->local, world[i]);
            for (int32_t k = 1; k + 1 < polygon->GetCount(); ++k) {
                const float t = RayTriangle(query->origin, query->direction, world[0], world[k], world[k + 1]);
                const float distance = t * length;
                if (t < 0.0f || distance > limit || (query->object && distance >= query->distance)) continue;
                query->object = this;
                query->polygon = polygon;
                query->distance = distance;
                for (int a = 0; a < 3; ++a) query->point[a] = query->origin[a] + query->direction[a] * t;
                improved = 1;
            }
        }
    }
    if (LDataLink* children = GetChildren())
        for (LDataNode* n = children->GetHead(); n; n = n->next)
            improved |= static_cast<L3DObject*>(n->value)->CollideRay(query, limit);
    return improved;
}
