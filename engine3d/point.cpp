#include "engine3d/point.h"

#include "engine3d/camera_view.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/material.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {
// A fog value truncated into a byte; NaN and anything not above 0 give 0.
uint8_t FogByte(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return static_cast<uint8_t>(f);
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The callbacks of the vertices that have one (a vertex's flag says whether
// to look). Made once and never destroyed: vertices may outlive static
// objects at exit. The engine uses vertices on one thread.
std::unordered_map<const L3DPoint*, LPointCallback*>& Callbacks() {
    static auto* callbacks = new std::unordered_map<const L3DPoint*, LPointCallback*>();
    return *callbacks;
}
}  // namespace

// Scene loads write hundreds of thousands of vertices; a field added here
// costs a third cache line on every one of them.
static_assert(sizeof(void*) != 8 || sizeof(L3DPoint) == 128, "a vertex record is two cache lines");

L3DPoint::L3DPoint(float x, float y, float z, float u0, float v0) : local{x, y, z}, u(u0), v(v0) {}

L3DPoint::L3DPoint() = default;

L3DPoint::~L3DPoint() {
    if (m_flags & kHasCallback) {
        GetCallback()->PointDestroyed(this);
        SetCallback(nullptr);  // the entry goes with the vertex
    }
    if (m_flags & kOwnsDevice) delete device;
}

LPointCallback* L3DPoint::GetCallback() const {
    return (m_flags & kHasCallback) ? Callbacks().find(this)->second : nullptr;
}

void L3DPoint::SetCallback(LPointCallback* callback) {
    if (callback) {
        Callbacks()[this] = callback;
        m_flags |= kHasCallback;
    } else if (m_flags & kHasCallback) {
        Callbacks().erase(this);
        m_flags &= uint8_t(~kHasCallback);
    }
}

void L3DPoint::AttachDeviceVertex() {
    if (device) return;
    device = new LDeviceVertex();
    m_flags |= kOwnsDevice;
}

void L3DPoint::Project(const LPolygonOwner* owner, const LCameraView& view) {
    if (owner) {
        const float* hot = owner->GetHotSpot();
        const float* s = owner->GetScale();
        const float p[3] = {(local[0] + hot[0]) * s[0], (local[1] + hot[1]) * s[1], (local[2] + hot[2]) * s[2]};
        LMatrix34::RotateVector(owner->GetRotation().m, p, world);
        const float* position = owner->GetPosition();
        for (int i = 0; i < 3; ++i) world[i] += position[i];
    } else {
        std::memcpy(world, local, sizeof world);
    }
    ProjectFromWorld(view);
    // Environment mapping: the normal turned by the object, then the camera,
    // gives a texture pair of the device vertex.
    if (material && device) {
        for (int layer = 1; layer >= 0; --layer) {
            if (!material->IsEnvMapped(layer)) continue;
            float n[3];
            if (owner)
                LMatrix34::RotateVector(owner->GetRotation().m, normal, n);
            else
                std::memcpy(n, normal, sizeof n);
            const float a = (1.0f - Dot3(view.rows, n)) * 0.5f;
            const float b = (1.0f - Dot3(view.rows + 3, n)) * 0.5f;
            if (layer == 1) {
                device->u1 = a;
                device->v1 = b;
            } else {
                device->u0 = a;
                device->v0 = b;
            }
        }
    }
}

void L3DPoint::ProjectFromWorld(const LCameraView& view) {
    view.ToCamera(world, camera);
    ProjectFromCamera(view);
}

void L3DPoint::ProjectFromCamera(const LCameraView& view) { ProjectFromCamera(view, view.PointOutcode(camera)); }

void L3DPoint::ProjectFromCamera(const LCameraView& view, uint32_t outcodeBits) {
    depth = camera[2] == 0.0f ? 0.01f : camera[2];
    outcode = outcodeBits == 0 ? 1 : 0;
#if defined(__SSE2__)
    // Both divisions in one instruction; each lane is the scalar quotient.
    const __m128 q = _mm_div_ps(_mm_setr_ps(1.0f, depth, 1.0f, 1.0f), _mm_setr_ps(depth, view.farDistance, 1.0f, 1.0f));
    inverseDepth = _mm_cvtss_f32(q);
    depthFraction = _mm_cvtss_f32(_mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 1, 1)));
    // x and y together: inverse depth times focal factor times camera
    // position, plus the centre, in the scalar form's order.
    const __m128 scaled = _mm_mul_ps(_mm_set1_ps(inverseDepth), _mm_setr_ps(view.focalX, view.focalY, 0.0f, 0.0f));
    const __m128 xy = _mm_setr_ps(camera[0], camera[1], 0.0f, 0.0f);
    const __m128 screen = _mm_add_ps(_mm_mul_ps(scaled, xy), _mm_setr_ps(view.centreX, view.centreY, 0.0f, 0.0f));
    screenX = _mm_cvtss_f32(screen);
    screenY = _mm_cvtss_f32(_mm_shuffle_ps(screen, screen, _MM_SHUFFLE(1, 1, 1, 1)));
#else
    inverseDepth = 1.0f / depth;
    depthFraction = depth / view.farDistance;
    screenX = inverseDepth * view.focalX * camera[0] + view.centreX;
    screenY = inverseDepth * view.focalY * camera[1] + view.centreY;
#endif
    // Fog before the device vertex, so that its specular is this frame's.
    if (view.fogMode != 0) ComputeFog(view);
    FillDeviceVertex();
}

void L3DPoint::FillDeviceVertex() {
    if (!device) return;
    device->screenX = screenX;
    device->screenY = screenY;
    device->depthFraction = depthFraction;
    device->inverseDepth = inverseDepth;
    device->diffuse = uint32_t(colour[3]) << 24 | uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | colour[2];
    device->specular = uint32_t(fog) << 24;
    device->u0 = u;
    device->v0 = v;
    // The second pair belongs to the layer-1 code (environment mapping,
    // clipping), which writes it directly.
}

void L3DPoint::ComputeFog(const LCameraView& view) {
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

// ---------------------------------------------------------------------------

LBasePoint::LBasePoint(L3DWorld* world) : m_world(world) { Resize(8); }

LBasePoint::LBasePoint(const LBasePoint& other, L3DWorld* world)
    : m_flags(other.m_flags), m_world(world ? world : other.m_world) {
    Resize(other.m_capacity);
    for (int32_t i = 0; i < other.m_count; ++i) {
        const L3DPoint* from = other.m_points[i];
        L3DPoint* to = m_world ? m_world->CreatePoint(from->local[0], from->local[1], from->local[2], from->u, from->v)
                               : nullptr;
        if (!to) break;
        std::memcpy(to->world, from->world, sizeof to->world);
        std::memcpy(to->camera, from->camera, sizeof to->camera);
        std::memcpy(to->normal, from->normal, sizeof to->normal);
        to->screenX = from->screenX;
        to->screenY = from->screenY;
        to->depth = from->depth;
        to->inverseDepth = from->inverseDepth;
        to->depthFraction = from->depthFraction;
        std::memcpy(to->colour, from->colour, sizeof to->colour);
        std::memcpy(to->baseColour, from->baseColour, sizeof to->baseColour);
        to->useByte = from->useByte;
        m_points[i] = to;
        m_uses[i] = other.m_uses[i];
        m_count = i + 1;
    }
}

LBasePoint::~LBasePoint() {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_flags & kDestroyUnused) {
            if (m_world)
                m_world->DeletePoint(m_points[i]);
            else
                delete m_points[i];
        }
    std::free(m_points);
    std::free(m_uses);
}

void LBasePoint::Resize(int32_t capacity) {
    // Grown in place where the heap can (a large array is remapped, not
    // copied); only the new entries are zeroed.
    const size_t keep = size_t(m_count < capacity ? m_count : capacity);
    const size_t wanted = size_t(capacity);
    auto* points = static_cast<L3DPoint**>(std::realloc(m_points, wanted * sizeof(L3DPoint*)));
    if (!points) throw std::bad_alloc();
    m_points = points;
    auto* uses = static_cast<int32_t*>(std::realloc(m_uses, wanted * sizeof(int32_t)));
    if (!uses) throw std::bad_alloc();  // the vertex array may be larger than the capacity says
    m_uses = uses;
    if (wanted > keep) {
        std::memset(points + keep, 0, (wanted - keep) * sizeof(L3DPoint*));
        std::memset(uses + keep, 0, (wanted - keep) * sizeof(int32_t));
    }
    m_capacity = capacity;
}

void LBasePoint::Reserve(int32_t capacity) {
    if (capacity > m_capacity) Resize(capacity);
}

void LBasePoint::Clear() {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_flags & kDestroyUnused) {
            if (m_world)
                m_world->DeletePoint(m_points[i]);
            else
                delete m_points[i];
        }
    m_count = 0;
    Resize(8);
}

void LBasePoint::RemoveUnused() {
    int32_t kept = 0;
    for (int32_t i = 0; i < m_count; ++i) {
        L3DPoint* p = m_points[i];
        if (m_uses[i] > 0) {
            m_points[kept] = p;
            m_uses[kept++] = m_uses[i];
            continue;
        }
        if (p->useByte) --p->useByte;
        if (p->useByte == 0 && (m_flags & kDestroyUnused)) {
            if (m_world)
                m_world->DeletePoint(p);
            else
                delete p;
        }
    }
    if (kept == m_count) return;
    for (int32_t i = kept; i < m_count; ++i) m_points[i] = nullptr, m_uses[i] = 0;
    m_count = kept;
    const int32_t capacity = (m_count / 8 + 1) * 8;
    if (capacity != m_capacity) Resize(capacity);
}

int32_t LBasePoint::Append(L3DPoint* point, int32_t use) {
    // By 8 while small, then by half the capacity (a multiple of 8): n
    // appends copy O(n) entries, not O(n^2 / 8).
    if (m_count == m_capacity) Resize(m_capacity + (m_capacity < 16 ? 8 : (m_capacity / 2 + 7) / 8 * 8));
    m_points[m_count] = point;
    m_uses[m_count] = use;
    return m_count++;
}

L3DPoint* LBasePoint::AddPoint(float x, float y, float z, float u, float v, int32_t use) {
    if (m_flags & kSharing) {
        for (int32_t i = 0; i < m_count; ++i) {
            L3DPoint* p = m_points[i];
            if (p->local[0] == x && p->local[1] == y && p->local[2] == z && p->u == u && p->v == v) {
                if (use == -1)
                    m_uses[i] = p->useByte ? m_uses[i] + 1 : 1;
                else
                    m_uses[i] = use;
                return p;
            }
        }
    }
    L3DPoint* p = m_world ? m_world->CreatePoint(x, y, z, u, v) : nullptr;
    if (!p) return nullptr;
    p->useByte = 0;
    Append(p, use == -1 ? 1 : use);
    return p;
}

int32_t LBasePoint::AddExistingPoint(L3DPoint* point) {
    if (m_flags & kSharing) {
        const int32_t i = IndexOf(point);
        if (i >= 0) {
            m_uses[i] = point->useByte ? m_uses[i] + 1 : 1;
            return i;
        }
    }
    return Append(point, 1);
}

int32_t LBasePoint::RemovePoint(L3DPoint* point) {
    const int32_t i = point ? IndexOf(point) : -1;
    if (i < 0) return kAbsent;
    if (point->useByte) --point->useByte;
    if (--m_uses[i] > 0) return 0;
    std::memmove(m_points + i, m_points + i + 1, size_t(m_count - i - 1) * sizeof(L3DPoint*));
    std::memmove(m_uses + i, m_uses + i + 1, size_t(m_count - i - 1) * sizeof(int32_t));
    --m_count;
    m_points[m_count] = nullptr;
    m_uses[m_count] = 0;
    const int32_t capacity = (m_count / 8 + 1) * 8;  // smallest multiple of 8 above the new count
    if (capacity != m_capacity) Resize(capacity);
    if (point->useByte == 0 && (m_flags & kDestroyUnused)) {
        if (m_world)
            m_world->DeletePoint(point);
        else
            delete point;
    }
    return 0;
}

int32_t LBasePoint::IndexOf(const L3DPoint* point) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_points[i] == point) return i;
    return -1;
}

// The vertices' records are built where they go, one run per frame; each
// vertex is a record of its own elsewhere in memory, so the ones a few
// steps ahead are asked for while the current one is copied.
void LBasePoint::Save(LChunkStream& out) const {
    out.WriteU16(uint32_t(m_count));
    const int32_t bytes = m_count * LChunkStream::kPointBytes;
    uint8_t* to = out.Reserve(bytes);
    if (!to) return;
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < m_count; ++i) {
#if defined(__GNUC__)
        if (i + kAhead < m_count) {
            const L3DPoint* q = m_points[i + kAhead];
            __builtin_prefetch(q->local);  // the saved fields share its line
        }
#endif
        const L3DPoint* p = m_points[i];
        const float values[8] = {p->local[0], p->local[1], p->local[2], p->u, p->v,
                                 p->normal[0], p->normal[1], p->normal[2]};
        LChunkStream::EncodePoint(to + i * LChunkStream::kPointBytes, values);
    }
    out.Commit(bytes);
}
