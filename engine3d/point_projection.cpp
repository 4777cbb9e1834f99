// Projection of vertices: object placement, view, outcode, depth, screen,
// fog and device vertex, for one vertex or a whole array of them.
#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/point.h"
#include "engine3d/point_projection_four.h"
#include "engine3d/polygon.h"

#include <cmath>
#include <cstring>

namespace {
// A fog value truncated into a byte; NaN and anything not above 0 give 0.
uint8_t FogByte(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return static_cast<uint8_t>(f);
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// Projection of vertices under one view (and owner). Every entry point, for
// one vertex or a whole array, goes through it, so all give a vertex the
// same values; each value goes from one step to the next in registers
// rather than through the vertex's fields, and the view's planes are laid
// out for the outcode test once per call.
class LProjector {
public:
    LProjector(const LCameraView& view, const LPolygonOwner* owner)
        : m_view(view), m_owner(owner), m_planes(view.planes) {}

    // world = R*((local + hot spot)*scale) + position of the owner (local
    // itself without one), then the rest from the world position.
    void FromLocal(L3DPoint& p) const {
        float w[3];
        if (m_owner) {
            const float* r = m_owner->GetRotation().m;
            const float* hot = m_owner->GetHotSpot();
            const float* s = m_owner->GetScale();
            const float* at = m_owner->GetPosition();
            const float a = (p.local[0] + hot[0]) * s[0], b = (p.local[1] + hot[1]) * s[1],
                        c = (p.local[2] + hot[2]) * s[2];
            w[0] = r[0] * a + r[1] * b + r[2] * c + at[0];
            w[1] = r[4] * a + r[5] * b + r[6] * c + at[1];
            w[2] = r[8] * a + r[9] * b + r[10] * c + at[2];
        } else {
            w[0] = p.local[0], w[1] = p.local[1], w[2] = p.local[2];
        }
        p.world[0] = w[0], p.world[1] = w[1], p.world[2] = w[2];
        FromWorld(p, w[0], w[1], w[2]);
        Environment(p);
    }

    // Environment mapping turns the normal into the device vertex's texture
    // pairs; few vertices have both. Whether a vertex has both is known from
    // its own line.
    void Environment(L3DPoint& p) const {
        constexpr uint8_t both = L3DPoint::kOwnsDevice | L3DPoint::kHasMaterial;
        if ((p.m_flags & both) == both) EnvironmentPairs(p, *p.DeviceRecord());
    }

    // camera = rows.(world - camera position), then the rest.
    void FromWorld(L3DPoint& p, float wx, float wy, float wz) const {
        const float* at = m_view.position;
        const float d0 = wx - at[0], d1 = wy - at[1], d2 = wz - at[2];
        const float* r = m_view.rows;
        const float x = r[0] * d0 + r[1] * d1 + r[2] * d2;
        const float y = r[3] * d0 + r[4] * d1 + r[5] * d2;
        const float z = r[6] * d0 + r[7] * d1 + r[8] * d2;
        p.camera[0] = x, p.camera[1] = y, p.camera[2] = z;
        FromCamera(p, x, y, z, m_planes.Outcode(x, y, z));
    }

    // Depth (0 becomes 0.01, so no infinity reaches a back end), outcode,
    // inverse depth, screen, fog, device vertex (with the depth fraction).
    // Needs only the view: clipping's new vertices come here without a
    // projector (whose planes they do not need).
    void FromCamera(L3DPoint& p, float x, float y, float z, uint32_t outcodeBits) const {
        FromCamera(m_view, p, x, y, z, outcodeBits);
    }
    static void FromCamera(const LCameraView& view, L3DPoint& p, float x, float y, float z, uint32_t outcodeBits) {
        const float depth = z == 0.0f ? 0.01f : z;
        const float inverseDepth = 1.0f / depth;
        const float screenX = inverseDepth * view.focalX * x + view.centreX;
        const float screenY = inverseDepth * view.focalY * y + view.centreY;
        p.outcode = outcodeBits == 0 ? 1 : 0;
        p.inverseDepth = inverseDepth;
        p.screenX = screenX;
        p.screenY = screenY;
        // Fog before the device vertex, so that its specular is this frame's.
        if (view.fogMode != 0) p.ComputeFog(view);
        if (p.HasDevice()) {
            LDeviceVertex* d = p.DeviceRecord();
            d->screenX = screenX;
            d->screenY = screenY;
            d->depthFraction = depth / view.farDistance;
            d->inverseDepth = inverseDepth;
            FillSpecular(p, *d);
        }
    }

    // The device vertex's specular from the fog; its diffuse colour and
    // first pair are the vertex's own, filled in by GetDevice (until
    // environment mapping writes the pair).
    static void FillSpecular(L3DPoint& p, LDeviceVertex& d) {
        d.specular = uint32_t(p.fog) << 24;
        p.m_flags &= uint8_t(~L3DPoint::kEnvironmentPair);
    }

#if defined(TW_PROJECT_FOUR)
    // FromLocal, or FromWorld from the vertices' world positions, of four
    // vertices, with the same results as one at a time.
    void FourFromLocal(const LProjectFourView& four, L3DPoint* const* p) const {
        __m128 local[3], world[3];
        LoadFourPoints(p[0]->local, p[1]->local, p[2]->local, p[3]->local, local);
        PlaceFour(four, local, world);
        FourFromWorld(four, p, world);
        for (int k = 0; k < 4; ++k) Environment(*p[k]);
    }
    void FourFromWorld(const LProjectFourView& four, L3DPoint* const* p) const {
        __m128 world[3];
        LoadFourPoints(p[0]->world, p[1]->world, p[2]->world, p[3]->world, world);
        FourFromWorld(four, p, world);
    }
#endif

    // Fetches for the array walks: the record and device vertex of the
    // vertex some steps ahead of i, and the cold part of one fewer steps
    // ahead where environment mapping will read it.
    static void FetchAhead(L3DPoint* const* points, int32_t i, int32_t count, bool devices);
    static void FetchColdAhead(L3DPoint* const* points, int32_t i, int32_t count, bool devices);

private:
#if defined(TW_PROJECT_FOUR)
    void FourFromWorld(const LProjectFourView& four, L3DPoint* const* p, const __m128* world) const;
#endif
    void EnvironmentPairs(L3DPoint& p, LDeviceVertex& device) const;

    const LCameraView& m_view;
    const LPolygonOwner* m_owner;
    const LViewPlanes m_planes;
};

// The normal turned by the object, then the camera, gives a texture pair of
// the device vertex for each environment-mapped layer.
void LProjector::EnvironmentPairs(L3DPoint& p, LDeviceVertex& device) const {
    const LPointCold& cold = p.Cold();
    for (int layer = 1; layer >= 0; --layer) {
        if (!p.GetMaterial()->IsEnvMapped(layer)) continue;
        float n[3];
        if (m_owner)
            LMatrix34::RotateVector(m_owner->GetRotation().m, cold.normal, n);
        else
            std::memcpy(n, cold.normal, sizeof n);
        const float a = (1.0f - Dot3(m_view.rows, n)) * 0.5f;
        const float b = (1.0f - Dot3(m_view.rows + 3, n)) * 0.5f;
        if (layer == 1) {
            device.u1 = a;
            device.v1 = b;
        } else {
            device.u0 = a;
            device.v0 = b;
            p.m_flags |= L3DPoint::kEnvironmentPair;
        }
    }
}

#if defined(TW_PROJECT_FOUR)
// The four vertices' values go to their records four floats at a time: a
// vertex keeps world, camera, screen x and y and inverse depth side by side
// (point.cpp checks it), and so does a device vertex its screen position,
// depth fraction and inverse depth. The device vertices' colour and first
// pair are left to GetDevice, so the cold parts are not read.
void LProjector::FourFromWorld(const LProjectFourView& four, L3DPoint* const* p, const __m128* world) const {
    LDeviceVertex* devices[4];
    for (int k = 0; k < 4; ++k) devices[k] = p[k]->HasDevice() ? p[k]->DeviceRecord() : nullptr;
    LProjectedFour v;
    ProjectFour(four, world, &v);
    __m128 a0 = v.world[0], a1 = v.world[1], a2 = v.world[2], a3 = v.camera[0];
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    __m128 b0 = v.camera[1], b1 = v.camera[2], b2 = v.screenX, b3 = v.screenY;
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    const __m128 first[4] = {a0, a1, a2, a3}, second[4] = {b0, b1, b2, b3};
    float inverse[4];
    _mm_storeu_ps(inverse, v.inverseDepth);
    for (int k = 0; k < 4; ++k) {
        L3DPoint& q = *p[k];
        _mm_storeu_ps(q.world, first[k]);
        _mm_storeu_ps(q.camera + 1, second[k]);
        q.inverseDepth = inverse[k];
        q.outcode = uint8_t(v.inside >> k & 1);
    }
    // Fog before the device vertex, so that its specular is this frame's.
    if (m_view.fogMode != 0)
        for (int k = 0; k < 4; ++k) p[k]->ComputeFog(m_view);
    if (!(devices[0] || devices[1] || devices[2] || devices[3])) return;
    __m128 d0 = v.screenX, d1 = v.screenY, d2 = _mm_div_ps(v.depth, four.farDistance), d3 = v.inverseDepth;
    _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
    const __m128 heads[4] = {d0, d1, d2, d3};
    for (int k = 0; k < 4; ++k)
        if (LDeviceVertex* d = devices[k]) {
            _mm_storeu_ps(&d->screenX, heads[k]);
            FillSpecular(*p[k], *d);
        }
}
#endif

// The array walks fetch the records some steps ahead of the one projected
// (each vertex is a record of its own elsewhere in memory, and its device
// vertex another), so that projection does not wait on memory one vertex at
// a time. A record is fetched for writing, and so is its device vertex,
// whose place follows from the record's address: whether there are device
// vertices is taken from the array's first vertex (a mesh's vertices all
// come from one render target), so that the fetch does not wait for the
// record to arrive. The cold part is read only for environment mapping
// (device vertex and material); it is fetched some steps later, once the
// record that says so has arrived. The fetch helpers are forced inline: the
// compiler takes a function that only fetches for one without effects and
// drops the calls.
constexpr int32_t kRecordAhead = 32;
constexpr int32_t kColdAhead = 16;

__attribute__((always_inline)) inline void LProjector::FetchAhead(L3DPoint* const* points, int32_t i, int32_t count,
                                                                  bool devices) {
#if defined(__GNUC__)
    if (i + kRecordAhead < count) {
        // The record's line (and the next, for a record not on a line
        // boundary).
        const L3DPoint* q = points[i + kRecordAhead];
        const char* line = reinterpret_cast<const char*>(q);
        __builtin_prefetch(line, 1);
        __builtin_prefetch(line + sizeof(L3DPoint) - 1, 1);
        // A vertex without a device vertex may lie in a region without a
        // table: a fetch of any address is harmless.
        if (devices) __builtin_prefetch(reinterpret_cast<const void*>(L3DPoint::DevicePlace(q)), 1);
    }
#else
    (void)points, (void)i, (void)count, (void)devices;
#endif
}

__attribute__((always_inline)) inline void LProjector::FetchColdAhead(L3DPoint* const* points, int32_t i,
                                                                      int32_t count, bool devices) {
#if defined(__GNUC__)
    if (devices && i + kColdAhead < count) {
        const L3DPoint* q = points[i + kColdAhead];
        if (q->m_flags & L3DPoint::kHasMaterial) __builtin_prefetch(&q->Cold());
    }
#else
    (void)points, (void)i, (void)count, (void)devices;
#endif
}

namespace {
// `project` on each vertex from `from` on, in turn.
template <class Project>
void ProjectEach(L3DPoint* const* points, int32_t from, int32_t count, bool devices, Project project) {
    for (int32_t i = from; i < count; ++i) {
        LProjector::FetchAhead(points, i, count, devices);
        LProjector::FetchColdAhead(points, i, count, devices);
        project(*points[i]);
    }
}

#if defined(TW_PROJECT_FOUR)
// `projectFour` on four vertices at a time while four are left; the number
// of vertices projected.
template <class ProjectFour>
int32_t ProjectFours(L3DPoint* const* points, int32_t count, bool devices, ProjectFour projectFour) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int32_t k = 0; k < 4; ++k) LProjector::FetchAhead(points, i + k, count, devices);
        for (int32_t k = 0; k < 4; ++k) LProjector::FetchColdAhead(points, i + k, count, devices);
        projectFour(points + i);
    }
    return i;
}
#endif
}  // namespace

void L3DPoint::Project(const LPolygonOwner* owner, const LCameraView& view) {
    LProjector(view, owner).FromLocal(*this);
}

void L3DPoint::ProjectFromWorld(const LCameraView& view) {
    LProjector(view, nullptr).FromWorld(*this, world[0], world[1], world[2]);
}

void L3DPoint::ProjectFromCamera(const LCameraView& view) {
    LProjector::FromCamera(view, *this, camera[0], camera[1], camera[2], view.PointOutcode(camera));
}

void L3DPoint::ProjectFromCamera(const LCameraView& view, uint32_t outcodeBits) {
    LProjector::FromCamera(view, *this, camera[0], camera[1], camera[2], outcodeBits);
}

// Arrays of four or more vertices go four at a time, the rest one by one.
void L3DPoint::ProjectAll(L3DPoint* const* points, int32_t count, const LPolygonOwner* owner,
                          const LCameraView& view) {
    const LProjector projector(view, owner);
    const bool devices = count > 0 && points[0]->HasDevice();
    int32_t done = 0;
#if defined(TW_PROJECT_FOUR)
    if (count >= 4) {
        const LProjectFourView four(view, owner);
        done = ProjectFours(points, count, devices, [&](L3DPoint* const* p) { projector.FourFromLocal(four, p); });
    }
#endif
    ProjectEach(points, done, count, devices, [&](L3DPoint& p) { projector.FromLocal(p); });
}

void L3DPoint::ProjectAllFromWorld(L3DPoint* const* points, int32_t count, const LCameraView& view) {
    const LProjector projector(view, nullptr);
    const bool devices = count > 0 && points[0]->HasDevice();
    int32_t done = 0;
#if defined(TW_PROJECT_FOUR)
    if (count >= 4) {
        const LProjectFourView four(view, nullptr);
        done = ProjectFours(points, count, devices, [&](L3DPoint* const* p) { projector.FourFromWorld(four, p); });
    }
#endif
    ProjectEach(points, done, count, devices,
                [&](L3DPoint& p) { projector.FromWorld(p, p.world[0], p.world[1], p.world[2]); });
}

void L3DPoint::FillDeviceVertex(const LCameraView& view) {
    if (!HasDevice()) return;
    LDeviceVertex* device = DeviceRecord();
    device->screenX = screenX;
    device->screenY = screenY;
    device->depthFraction = DepthFraction(view.farDistance);
    device->inverseDepth = inverseDepth;
    LProjector::FillSpecular(*this, *device);
    // The second pair belongs to the layer-1 code (environment mapping,
    // clipping), which writes it directly.
}

void L3DPoint::ComputeFog(const LCameraView& view) {
    const float depth = Depth();
    switch (view.fogMode) {
    case LCameraView::kFogLinear:
        if (depth <= view.fogStart)
            fog = 255;
        else if (depth > view.fogEnd)
            fog = 0;
        else
            fog = FogByte((view.fogEnd - depth) / (view.fogEnd - view.fogStart) * 255.0f);
        break;
    case LCameraView::kFogExponential:
        fog = FogByte(255.0f * std::exp(-view.fogDensity * depth));
        break;
    case LCameraView::kFogExponentialSquared: {
        const float k = view.fogDensity * depth;
        fog = FogByte(255.0f * std::exp(-(k * k)));
        break;
    }
    default:
        break;
    }
}
