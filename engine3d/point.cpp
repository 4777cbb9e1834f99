#include "engine3d/point.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {
// The callbacks of the vertices that have one (a vertex's flag says whether
// to look). Made once and never destroyed: vertices may outlive static
// objects at exit. The engine uses vertices on one thread.
std::unordered_map<const L3DPoint*, LPointCallback*>& Callbacks() {
    static auto* callbacks = new std::unordered_map<const L3DPoint*, LPointCallback*>();
    return *callbacks;
}
}  // namespace

// Projection walks a mesh's vertices one line each; a field added to
// L3DPoint costs a second line on every one of them.
static_assert(sizeof(L3DPoint) == 64, "a vertex is one cache line");
static_assert(sizeof(LPointCold) <= sizeof(L3DPoint), "a cold part fits the pool's partner block");
static_assert((L3DPoint::kPairOffset & (L3DPoint::kPairOffset - 1)) == 0, "the pair offset is a power of two");
#if defined(__GNUC__)
// Projection of four vertices at once writes world, camera, screen x and y
// and inverse depth as one run of floats, and a device vertex's first four
// fields as one (engine3d/point_projection.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(L3DPoint, camera) == offsetof(L3DPoint, world) + 3 * sizeof(float) &&
                  offsetof(L3DPoint, screenX) == offsetof(L3DPoint, camera) + 3 * sizeof(float) &&
                  offsetof(L3DPoint, screenY) == offsetof(L3DPoint, screenX) + sizeof(float) &&
                  offsetof(L3DPoint, inverseDepth) == offsetof(L3DPoint, screenY) + sizeof(float),
              "projected values side by side");
static_assert(offsetof(L3DPoint, drawV) == offsetof(L3DPoint, drawU) + sizeof(float), "the draw pair side by side");
#pragma GCC diagnostic pop
#endif
static_assert(offsetof(LDeviceVertex, screenX) == 0 && offsetof(LDeviceVertex, inverseDepth) == 3 * sizeof(float),
              "screen, depth fraction, inverse depth");
// Projection copies a texture pair as one 8-byte value.
static_assert(offsetof(LDeviceVertex, v0) == offsetof(LDeviceVertex, u0) + sizeof(float), "the device pair side by side");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(LPointCold, v) == offsetof(LPointCold, u) + sizeof(float), "the cold pair side by side");
#pragma GCC diagnostic pop

namespace {
// Made once and never destroyed: vertices may be freed by static objects'
// destructors at exit.
LBlockPool& PointPool() {
    static auto* pool = new LBlockPool(sizeof(L3DPoint), 64, L3DPoint::kPairOffset);
    return *pool;
}

// A vertex made outside a paired region would read and write someone
// else's memory as its cold part: stopped here under AddressSanitizer.
void CheckPaired(const L3DPoint* point) {
    // The region's first word after the pair offset (its device table) lies
    // before the first vertex's cold part.
    const auto offset = reinterpret_cast<std::uintptr_t>(point) & (2 * L3DPoint::kPairOffset - 1);
    if (!InPairedRegion(point, L3DPoint::kPairOffset) || offset < sizeof(void*)) {
        std::fprintf(stderr, "L3DPoint at %p is not in a paired region (made on the stack or in a container?)\n",
                     static_cast<const void*>(point));
        std::abort();
    }
}
}  // namespace

void* L3DPoint::operator new(std::size_t size) {
    void* block = size <= sizeof(L3DPoint) ? PointPool().Take() : nullptr;
    if (!block) throw std::bad_alloc();
    return block;
}

void L3DPoint::operator delete(void* block) noexcept { PointPool().Give(block); }

void* L3DPoint::operator new[](std::size_t size) {
    if (size > kPairOffset) throw std::bad_array_new_length();
    void* region = AllocatePairedRegion(2 * kPairOffset, 2 * kPairOffset);
    if (!region) throw std::bad_alloc();
    RegionDevices(region) = nullptr;
    return region;
}

void L3DPoint::operator delete[](void* block) noexcept {
    if (!block) return;
    delete[] RegionDevices(block);
    FreePairedRegion(block);
}

L3DPoint::L3DPoint(float x, float y, float z, float u0, float v0) : local{x, y, z} {
    CheckPaired(this);
    LPointCold* cold = new (&Cold()) LPointCold();
    cold->u = u0;
    cold->v = v0;
}

L3DPoint::L3DPoint() {
    CheckPaired(this);
    new (&Cold()) LPointCold();
}

L3DPoint::~L3DPoint() {
    if (m_flags & kHasCallback) {
        GetCallback()->PointDestroyed(this);
        SetCallback(nullptr);  // the entry goes with the vertex
    }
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
    if (m_flags & kOwnsDevice) return;
    // The region's table is made with its first device vertex and lasts as
    // long as the region (a pool's slabs, for the process).
    LDeviceVertex*& table = RegionDevices(this);
    if (!table) table = new LDeviceVertex[kRegionPlaces];
    *DeviceRecord() = LDeviceVertex();
    m_flags = uint8_t((m_flags | kOwnsDevice) & ~kEnvironmentPair);
}

LDeviceVertex* L3DPoint::GetDevice() const {
    if (!(m_flags & kOwnsDevice)) return nullptr;
    LDeviceVertex* device = DeviceRecord();
    const LPointCold& cold = Cold();
    device->diffuse = LDeviceVertex::DiffuseOf(cold.colour);
    if (!(m_flags & kEnvironmentPair)) {
        device->u0 = cold.u;
        device->v0 = cold.v;
    }
    return device;
}

// ---------------------------------------------------------------------------

LBasePoint::LBasePoint(L3DWorld* world) : m_world(world) { Resize(8); }

LBasePoint::LBasePoint(const LBasePoint& other, L3DWorld* world)
    : m_flags(other.m_flags), m_world(world ? world : other.m_world) {
    Resize(other.m_capacity);
    for (int32_t i = 0; i < other.m_count; ++i) {
        const L3DPoint* from = other.m_points[i];
        const LPointCold& fromCold = from->Cold();
        L3DPoint* to =
            m_world ? m_world->CreatePoint(from->local[0], from->local[1], from->local[2], fromCold.u, fromCold.v)
                    : nullptr;
        if (!to) break;
        LPointCold& toCold = to->Cold();
        std::memcpy(to->world, from->world, sizeof to->world);
        std::memcpy(to->camera, from->camera, sizeof to->camera);
        std::memcpy(toCold.normal, fromCold.normal, sizeof toCold.normal);
        to->screenX = from->screenX;
        to->screenY = from->screenY;
        to->inverseDepth = from->inverseDepth;
        std::memcpy(toCold.colour, fromCold.colour, sizeof toCold.colour);
        std::memcpy(toCold.baseColour, fromCold.baseColour, sizeof toCold.baseColour);
        to->useByte = from->useByte;
        m_points[i] = to;
        m_uses[i] = other.m_uses[i];
        m_count = i + 1;
    }
}

LBasePoint::~LBasePoint() {
    ReleaseAll();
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

// A vertex may be listed by another object too (a script may build a
// polygon of one object on a Point3D of another): its use byte then counts
// the other list's polygons as well, and the vertex goes only with the list
// that drops its last use. An entry of a vertex no polygon uses goes with it.
void LBasePoint::ReleaseAll() {
    if (!(m_flags & kDestroyUnused)) return;
    for (int32_t i = 0; i < m_count; ++i) {
        L3DPoint* p = m_points[i];
        const int32_t uses = m_uses[i] > 0 ? m_uses[i] : 1;
        if (p->useByte > uses) {
            p->useByte = uint8_t(p->useByte - uses);
            continue;
        }
        if (m_world)
            m_world->DeletePoint(p);
        else
            delete p;
    }
}

void LBasePoint::Clear() {
    ReleaseAll();
    m_count = 0;
    Resize(8);
}

void LBasePoint::RemoveUnused(int32_t first) {
    int32_t kept = first < 0 ? 0 : first < m_count ? first : m_count;
    for (int32_t i = kept; i < m_count; ++i) {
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
            if (p->local[0] == x && p->local[1] == y && p->local[2] == z && p->Cold().u == u && p->Cold().v == v) {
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

namespace {

// The records of the vertices `points` (count / kPointBytes of them) at
// `to`. Each vertex is a record of its own elsewhere in memory (its
// position in its line, its texture pair and normal in its cold part), so
// the ones a few steps ahead are asked for while the current one is copied.
void BuildPointRecords(uint8_t* to, int32_t bytes, const void* context) {
    L3DPoint* const* points = static_cast<L3DPoint* const*>(context);
    const int32_t count = bytes / LChunkStream::kPointBytes;
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < count; ++i, to += LChunkStream::kPointBytes) {
#if defined(__GNUC__)
        if (i + kAhead < count) {
            const L3DPoint* q = points[i + kAhead];
            __builtin_prefetch(q->local);
            __builtin_prefetch(&q->Cold());
        }
#endif
        const L3DPoint* p = points[i];
        const LPointCold& c = p->Cold();
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The floats' bytes are already the file's: copied straight from
        // the two parts, in the encoding's order.
        std::memcpy(to, p->local, 12);
        std::memcpy(to + 12, &c.u, 4);
        std::memcpy(to + 16, &c.v, 4);
        std::memcpy(to + 20, c.normal, 12);
#else
        const float values[8] = {p->local[0], p->local[1], p->local[2], c.u, c.v, c.normal[0], c.normal[1], c.normal[2]};
        LChunkStream::EncodePoint(to, values);
#endif
    }
}

}  // namespace

// The vertices' records are built where they go, one run per frame; in a
// file, by the writer's thread while this one goes on to the polygons.
void LBasePoint::Save(LChunkStream& out) const {
    out.WriteU16(uint32_t(m_count));
    const int32_t bytes = m_count * LChunkStream::kPointBytes;
    if (bytes <= 0 || !out.Reserve(bytes)) return;
    out.CommitBuilt(bytes, BuildPointRecords, m_points);
}
