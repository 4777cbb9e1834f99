#pragma once
// Projection's arithmetic on four vertices at once, one vertex in each lane
// of a vector (SSE2), for the array walks: a mesh projects its vertices in
// groups of four, with one vector operation where four vertices one by one
// take four. Each value goes through the same operations in the
// same order as in the one-vertex form (point_projection.cpp), without
// fused multiply-adds, so both forms give the same bits.
//
// Only the arithmetic is here; the records are read and written by the
// projection walk.
#if defined(__SSE2__)
#define TW_PROJECT_FOUR 1
#include "engine3d/camera_view.h"
#include "engine3d/polygon.h"

#include <emmintrin.h>

// The view (and the owner's placement) with each value in all four lanes,
// made once per walk.
struct LProjectFourView {
    LProjectFourView(const LCameraView& view, const LPolygonOwner* owner) : placed(owner != nullptr) {
        if (owner) {
            const float* r = owner->GetRotation().m;
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 3; ++k) rotation[3 * i + k] = _mm_set1_ps(r[4 * i + k]);
                hotSpot[i] = _mm_set1_ps(owner->GetHotSpot()[i]);
                scale[i] = _mm_set1_ps(owner->GetScale()[i]);
                at[i] = _mm_set1_ps(owner->GetPosition()[i]);
            }
        }
        for (int i = 0; i < 3; ++i) position[i] = _mm_set1_ps(view.position[i]);
        for (int i = 0; i < 9; ++i) rows[i] = _mm_set1_ps(view.rows[i]);
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 4; ++i) planes[k][i] = _mm_set1_ps(view.planes[k][i]);
        focalX = _mm_set1_ps(view.focalX);
        focalY = _mm_set1_ps(view.focalY);
        centreX = _mm_set1_ps(view.centreX);
        centreY = _mm_set1_ps(view.centreY);
        farDistance = _mm_set1_ps(view.farDistance);
    }

    bool placed;
    __m128 rotation[9], hotSpot[3], scale[3], at[3];
    __m128 position[3], rows[9];
    __m128 planes[6][4];  // slot order (bottom, top, left, right, far, near): n.x, n.y, n.z, d
    __m128 focalX, focalY, centreX, centreY, farDistance;
};

// Four vertices' projected values, one vertex per lane.
struct LProjectedFour {
    __m128 world[3];
    __m128 camera[3];
    __m128 depth;  // camera z, 0 taken as 0.01
    __m128 inverseDepth, screenX, screenY;
    int inside;  // bit k set: vertex k is inside all six planes
};

// x, y and z of four points of three floats each (read as four floats: the
// fourth is not used), one point per lane.
inline void LoadFourPoints(const float* a, const float* b, const float* c, const float* d, __m128* xyz) {
    __m128 p0 = _mm_loadu_ps(a), p1 = _mm_loadu_ps(b), p2 = _mm_loadu_ps(c), p3 = _mm_loadu_ps(d);
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    xyz[0] = p0, xyz[1] = p1, xyz[2] = p2;
}

// a0*x + a1*y + a2*z, added in that order.
inline __m128 DotFour(const __m128* a, __m128 x, __m128 y, __m128 z) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], x), _mm_mul_ps(a[1], y)), _mm_mul_ps(a[2], z));
}

// world = R*((local + hot spot)*scale) + position of the owner (local
// itself without one).
inline void PlaceFour(const LProjectFourView& v, const __m128* local, __m128* world) {
    if (!v.placed) {
        world[0] = local[0], world[1] = local[1], world[2] = local[2];
        return;
    }
    const __m128 a = _mm_mul_ps(_mm_add_ps(local[0], v.hotSpot[0]), v.scale[0]);
    const __m128 b = _mm_mul_ps(_mm_add_ps(local[1], v.hotSpot[1]), v.scale[1]);
    const __m128 c = _mm_mul_ps(_mm_add_ps(local[2], v.hotSpot[2]), v.scale[2]);
    for (int i = 0; i < 3; ++i) world[i] = _mm_add_ps(DotFour(v.rotation + 3 * i, a, b, c), v.at[i]);
}

// camera = rows.(world - camera position); the outcode's answer (inside
// every plane: above 0 for five, at or above 0 for the near plane; NaN is
// outside), depth, inverse depth and screen position.
inline void ProjectFour(const LProjectFourView& v, const __m128* world, LProjectedFour* out) {
    for (int i = 0; i < 3; ++i) out->world[i] = world[i];
    const __m128 d0 = _mm_sub_ps(world[0], v.position[0]);
    const __m128 d1 = _mm_sub_ps(world[1], v.position[1]);
    const __m128 d2 = _mm_sub_ps(world[2], v.position[2]);
    const __m128 x = DotFour(v.rows, d0, d1, d2), y = DotFour(v.rows + 3, d0, d1, d2), z = DotFour(v.rows + 6, d0, d1, d2);
    out->camera[0] = x, out->camera[1] = y, out->camera[2] = z;
    const __m128 zero = _mm_setzero_ps();
    __m128 outside = _mm_cmpnge_ps(_mm_sub_ps(DotFour(v.planes[5], x, y, z), v.planes[5][3]), zero);
    for (int k = 0; k < 5; ++k)
        outside = _mm_or_ps(outside, _mm_cmpngt_ps(_mm_sub_ps(DotFour(v.planes[k], x, y, z), v.planes[k][3]), zero));
    out->inside = ~_mm_movemask_ps(outside) & 15;
    const __m128 atZero = _mm_cmpeq_ps(z, zero);
    const __m128 depth = _mm_or_ps(_mm_andnot_ps(atZero, z), _mm_and_ps(atZero, _mm_set1_ps(0.01f)));
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), depth);
    out->depth = depth;
    out->inverseDepth = inverse;
    out->screenX = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(inverse, v.focalX), x), v.centreX);
    out->screenY = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(inverse, v.focalY), y), v.centreY);
}
#endif
