#pragma once
// LCameraView: what the polygon code reads of the camera that draws a frame.
// Issue 07's L3DCamera owns one, fills it from its own settings (rotation,
// focal factors, far distance, fog, the six frustum planes) and implements
// Defer with its depth buckets; until then tests fill one directly.
//
// View space: x right, y up, z forward. A point p lies on the inner side of
// plane (n; d) when n.p >= d. The six planes are addressed by their outcode
// bit: 8 left, 16 right, 2 bottom, 4 top, 64 near, 32 far. A point is
// outside the near plane when n.p < d and outside any other when n.p <= d
// (a point at z = near is visible, one at z = far is not).
#include "engine3d/point.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class LPolygon;
class L3DLocation;

// The six view planes laid out to test a point against all of them at once
// (four planes and two per vector operation where SSE2 is there). Each
// distance is n.x*x + n.y*y + n.z*z - d, added in that order as the scalar
// form adds it, so both forms give the same bits. Made per polygon or per
// vertex from the planes as they are: the planes may change at any time.
class LViewPlanes {
public:
    explicit LViewPlanes(const float (*planes)[4]) {
#if defined(__SSE2__)
        m_x = _mm_loadu_ps(planes[0]);
        m_y = _mm_loadu_ps(planes[1]);
        m_z = _mm_loadu_ps(planes[2]);
        m_d = _mm_loadu_ps(planes[3]);
        _MM_TRANSPOSE4_PS(m_x, m_y, m_z, m_d);
        const __m128 far = _mm_loadu_ps(planes[4]), near = _mm_loadu_ps(planes[5]);
        m_lastXY = _mm_unpacklo_ps(far, near);  // far x, near x, far y, near y
        m_lastZD = _mm_unpackhi_ps(far, near);  // far z, near z, far d, near d
#else
        m_planes = planes;
#endif
    }

    // The distances of camera-space point p from the planes in slot order
    // (bottom, top, left, right, far, near) into d[0..5] (d has room for 8),
    // and the point's outcode: a plane's bit when the point lies outside it
    // (not above 0; not at or above 0 for the near plane; NaN is outside).
    uint32_t Test(const float* p, float* d) const {
#if defined(__SSE2__)
        __m128 first, last;
        Distances(p, &first, &last);
        _mm_storeu_ps(d, first);
        _mm_storeu_ps(d + 4, last);
        return CodeOf(first, last);
#else
        for (int k = 0; k < 6; ++k) d[k] = Distance(m_planes[k], p);
        return CodeOf(d);
#endif
    }
    // Test of the camera positions of `count` vertices, vertex i's distances
    // into entries[i].distance (room for 8); the answer is their outcodes
    // ORed (the sides each vertex is outside are gathered as vector masks
    // and read once).
    template <class Entry>
    uint32_t TestEach(L3DPoint* const* points, int count, Entry* entries) const {
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps();
        __m128 sides = zero, beyondFar = zero, beforeNear = zero;
        for (int i = 0; i < count; ++i) {
            __m128 first, last;
            Distances(points[i]->camera, &first, &last);
            _mm_storeu_ps(entries[i].distance, first);
            _mm_storeu_ps(entries[i].distance + 4, last);
            sides = _mm_or_ps(sides, _mm_cmpngt_ps(first, zero));
            beyondFar = _mm_or_ps(beyondFar, _mm_cmpngt_ps(last, zero));
            beforeNear = _mm_or_ps(beforeNear, _mm_cmpnge_ps(last, zero));
        }
        return CodeOfMasks(sides, beyondFar, beforeNear);
#else
        uint32_t code = 0;
        for (int i = 0; i < count; ++i) code |= Test(points[i]->camera, entries[i].distance);
        return code;
#endif
    }
    uint32_t Outcode(const float* p) const { return Outcode(p[0], p[1], p[2]); }
    // The same for a point held in registers (projection has just computed
    // it and tests it before, or without, reading it back).
    uint32_t Outcode(float x, float y, float z) const {
#if defined(__SSE2__)
        __m128 first, last;
        Distances(_mm_set1_ps(x), _mm_set1_ps(y), _mm_set1_ps(z), &first, &last);
        return CodeOf(first, last);
#else
        const float p[3] = {x, y, z};
        float d[6];
        for (int k = 0; k < 6; ++k) d[k] = Distance(m_planes[k], p);
        return CodeOf(d);
#endif
    }

private:
#if defined(__SSE2__)
    // The coordinates are read one by one: a point just written as three
    // floats cannot be read back as one wider load without a stall.
    void Distances(const float* p, __m128* first, __m128* last) const {
        Distances(_mm_set1_ps(p[0]), _mm_set1_ps(p[1]), _mm_set1_ps(p[2]), first, last);
    }
    // From x, y and z each in all four lanes.
    void Distances(__m128 x, __m128 y, __m128 z, __m128* first, __m128* last) const {
        *first = _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m_x, x), _mm_mul_ps(m_y, y)), _mm_mul_ps(m_z, z)), m_d);
        // Lanes 0 and 1 (far, near): x terms plus y terms, plus z terms, minus d.
        const __m128 t = _mm_mul_ps(m_lastXY, _mm_movelh_ps(x, y));
        const __m128 s = _mm_add_ps(_mm_add_ps(t, _mm_movehl_ps(t, t)), _mm_mul_ps(m_lastZD, z));
        *last = _mm_sub_ps(s, _mm_movehl_ps(m_lastZD, m_lastZD));
    }
    static uint32_t CodeOf(__m128 first, __m128 last) {
        const __m128 zero = _mm_setzero_ps();
        const uint32_t sides = uint32_t(_mm_movemask_ps(_mm_cmpngt_ps(first, zero)));
        const uint32_t far = uint32_t(_mm_movemask_ps(_mm_cmpngt_ps(last, zero))) & 1u;
        const uint32_t near = uint32_t(_mm_movemask_ps(_mm_cmpnge_ps(last, zero))) & 2u;
        return sides << 1 | (far | near) << 5;
    }
    // CodeOf from the lanes found outside: the four side planes, the far
    // plane (lane 0 of `beyondFar`) and the near plane (lane 1 of
    // `beforeNear`).
    static uint32_t CodeOfMasks(__m128 sides, __m128 beyondFar, __m128 beforeNear) {
        const uint32_t farBit = uint32_t(_mm_movemask_ps(beyondFar)) & 1u;
        const uint32_t nearBit = uint32_t(_mm_movemask_ps(beforeNear)) & 2u;
        return uint32_t(_mm_movemask_ps(sides)) << 1 | (farBit | nearBit) << 5;
    }
    __m128 m_x, m_y, m_z, m_d, m_lastXY, m_lastZD;
#else
    static float Distance(const float* n, const float* p) { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - n[3]; }
    static uint32_t CodeOf(const float* d) {
        uint32_t code = 0;
        for (int k = 0; k < 5; ++k) code |= uint32_t(!(d[k] > 0.0f)) << (k + 1);
        return code | uint32_t(!(d[5] >= 0.0f)) << 6;
    }
    const float (*m_planes)[4];
#endif
};

class LCameraView {
public:
    enum : uint32_t {
        kBottom = 2, kTop = 4, kLeft = 8, kRight = 16, kFar = 32, kNear = 64,
    };
    enum : int32_t { kSphereInside = 2, kSphereCrossing = 4, kSphereOutside = 8 };
    enum : uint8_t { kFogLinear = 2, kFogExponential = 4, kFogExponentialSquared = 8 };

    LCameraView() = default;
    LCameraView(const LCameraView&) = delete;
    LCameraView& operator=(const LCameraView&) = delete;
    virtual ~LCameraView() = default;

    // Plane of an outcode bit (one of the six above); any other bit names
    // the near plane.
    float* Plane(uint32_t bit) { return planes[SlotOf(bit)]; }
    const float* Plane(uint32_t bit) const { return planes[SlotOf(bit)]; }
    // Plane slots in the order of the outcode bits 2, 4, 8, 16, 32, 64.
    static constexpr int SlotOf(uint32_t bit) {
        switch (bit) {
        case kBottom: return 0;
        case kTop: return 1;
        case kLeft: return 2;
        case kRight: return 3;
        case kFar: return 4;
        default: return 5;  // near
        }
    }

    // Camera-space point tests over the six planes.
    uint32_t PointOutcode(const float* p) const { return LViewPlanes(planes).Outcode(p); }
    int32_t IsPointVisible(const float* cameraXYZ) const { return PointOutcode(cameraXYZ) == 0 ? 1 : 0; }
    // OR of the outcodes of the vertices' camera positions; 0 for count < 1.
    uint32_t ClipOutcode(L3DPoint* const* points, int32_t count) const;
    // Sphere (x, y, z, radius) in world space: 2 inside, 4 crossing a plane,
    // 8 wholly outside one; a NaN sphere is outside.
    virtual int32_t ClassifySphere(const float* sphere) const;
    // Hands a polygon to the depth buckets (the camera's InsertPolygonByDepth).
    virtual int32_t Defer(LPolygon* polygon) = 0;

    // World point -> camera space: rows . (p - position).
    void ToCamera(const float* w, float* out) const {
        const float d0 = w[0] - position[0], d1 = w[1] - position[1], d2 = w[2] - position[2];
        const float x = rows[0] * d0 + rows[1] * d1 + rows[2] * d2;
        const float y = rows[3] * d0 + rows[4] * d1 + rows[5] * d2;
        const float z = rows[6] * d0 + rows[7] * d1 + rows[8] * d2;
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }

    // The camera's own placed frame (L3DCamera sets it to
    // itself); null for a bare view record. Objects mark it changed when they
    // move a borrowed mesh (clones) and read its change bits to know whether
    // their projected points still hold.
    void MarkChanged();
    int32_t HasChanged() const;

    // Takes the next record of the clip pool, or null when the pool is used up.
    L3DPoint* NextClipPoint() { return clipCursor < clipPoolSize ? &clipPool[clipCursor++] : nullptr; }

    float position[3] = {0, 0, 0};
    float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rotation rows 0, 1, 2 (row 2 = forward)
    float focalX = 1.0f, focalY = 1.0f;         // focal factors
    float centreX = 0.0f, centreY = 0.0f;       // screen centre
    float farDistance = 65536.0f;
    uint8_t fogMode = 0;        // 0 off, or one of the kFog modes
    float fogStart = 0.0f;      // depths
    float fogEnd = 65536.0f;
    float fogDensity = 1.0f;
    float planes[6][4] = {};    // by outcode bit, see Plane
    L3DPoint* clipPool = nullptr;  // scratch vertices of clipping
    int32_t clipPoolSize = 0;
    int32_t clipCursor = 0;
    int32_t polygonsDrawn = 0;
    L3DLocation* location = nullptr;
};

// The temporary default camera of the object code (MakeStatic projects an
// object once with it so that every point has its world position): a view
// record at the origin that draws nothing. Issue 07 replaces it with a
// default L3DCamera.
class LDefaultCameraView : public LCameraView {
public:
    int32_t Defer(LPolygon*) override { return 0; }
};
