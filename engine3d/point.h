#pragma once
// Vertices: L3DPoint is one vertex of an object (local, world, camera and
// screen coordinates, draw pair and fog in its own line; its texture pair,
// normal, material and colours held apart in LPointCold; the back end's
// device vertex in its region's table); LBasePoint is an
// object's vertex array with use counts and optional sharing of identical
// vertices. Vertices are created through the
// world's render target (L3DWorld::CreatePoint), never with new.
#include "engine3d/block_pool.h"

#include <cstddef>
#include <cstdint>

class L3DWorld;
class LMaterial;
class LProjector;
class LCameraView;
class LChunkStream;
class LPolygonOwner;

// The back end's vertex record, filled by projection in this order.
struct LDeviceVertex {
    float screenX, screenY;
    float depthFraction;  // depth / far distance
    float inverseDepth;
    uint32_t diffuse;   // 0xAARRGGBB from the colour bytes
    uint32_t specular;  // fog << 24
    float u0, v0;       // first texture pair
    float u1, v1;       // second texture pair

    // The diffuse value of colour bytes (red, green, blue, alpha).
    static uint32_t DiffuseOf(const uint8_t* c) {
        return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
};

class L3DPoint;

// The callback interface of engine objects tied to a script owner: its first
// virtual operation hears of the destruction.
class LPointCallback {
public:
    virtual void PointDestroyed(L3DPoint* point) = 0;

protected:
    ~LPointCallback() = default;
};

// The fields of a vertex that projection, clipping and the draw walks do
// not touch: held apart from the vertex (L3DPoint::Cold), so that those
// walks read one cache line per vertex.
struct LPointCold {
    float u = 0.0f, v = 0.0f;  // the vertex's own texture pair
    float normal[3] = {0, 0, 0};
    const void* shadingTable = nullptr;
    uint8_t colour[4] = {0, 0, 0, 0};      // red, green, blue, alpha (brightness): the final lit colour
    uint8_t baseColour[4] = {0, 0, 0, 0};  // ambient and fixed lights only (engine3d/lights.h)

private:
    friend class L3DPoint;
    // Read and written through L3DPoint::GetMaterial and SetMaterial, which
    // keep the vertex's own line saying whether there is one.
    LMaterial* material = nullptr;
};

// A vertex is one cache line: what projection reads and writes, what
// clipping reads and what the back ends' draw walks read of every vertex
// (screen position, depths, the clip's texture pair, fog, outcode), and the
// number the octree and material caches walk every vertex for. The rest
// (LPointCold) lies at a fixed distance after it, kPairOffset bytes, with no
// pointer stored: vertices come from a paired block pool (engine3d/
// block_pool.h) whose slabs hold the vertices of one run side by side and
// their cold parts in the slab's second half. So projecting a mesh walks
// consecutive 64-byte records, as a packed array would.
//
// A vertex can therefore only be made where a cold part can follow it: with
// `new` (the pool) or `new[]` (an array of at most kMaxArray vertices in a
// region of its own), never on the stack, as a member or in a container.
// Under AddressSanitizer the constructor checks this.
//
// No table of virtual operations (no back end derives from it; `final`
// keeps it so, which also keeps the pool's delete right), and the script
// owner's callback, which few vertices have, is kept beside the vertex
// rather than in it.
class L3DPoint final {
public:
    // The distance from a vertex to its cold part (a power of two; the
    // pool's slabs are twice this, aligned to it).
    static constexpr std::size_t kPairOffset = std::size_t(1) << 17;
    // The most vertices one `new[]` makes (the array and the count the
    // compiler keeps before it in the first half of one region).
    static constexpr std::size_t kMaxArray = kPairOffset / 64 - 1;

    L3DPoint(float x, float y, float z, float u, float v);
    L3DPoint();
    L3DPoint(const L3DPoint&) = delete;
    L3DPoint& operator=(const L3DPoint&) = delete;
    // Notifies the callback object (its device vertex record, if any, is its
    // region's).
    ~L3DPoint();

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    static void* operator new[](std::size_t size);
    static void operator delete[](void* block) noexcept;

    // The fields projection and the draw walks do not touch.
    LPointCold& Cold() { return *reinterpret_cast<LPointCold*>(reinterpret_cast<char*>(this) + kPairOffset); }
    const LPointCold& Cold() const {
        return *reinterpret_cast<const LPointCold*>(reinterpret_cast<const char*>(this) + kPairOffset);
    }

    // world = R*((local + hot spot)*scale) + position of the owner (local
    // itself without one), then ProjectFromWorld.
    void Project(const LPolygonOwner* owner, const LCameraView& camera);
    // camera = rows.(world - camera position), then ProjectFromCamera.
    void ProjectFromWorld(const LCameraView& camera);
    // From the camera position: depth (0 becomes 0.01, so no infinity
    // reaches a back end), outcode, inverse depth, screen, device vertex,
    // fog.
    void ProjectFromCamera(const LCameraView& camera);
    // The same with the camera's outcode of the position already known
    // (clipping has it from the plane distances it computes anyway).
    void ProjectFromCamera(const LCameraView& camera, uint32_t outcodeBits);
    // Project (ProjectFromWorld) of each of `count` vertices in turn, with
    // the same results as one call each: a mesh's or a polygon's vertices
    // in one call, which reads the view once and fetches the vertices ahead.
    static void ProjectAll(L3DPoint* const* points, int32_t count, const LPolygonOwner* owner,
                           const LCameraView& camera);
    static void ProjectAllFromWorld(L3DPoint* const* points, int32_t count, const LCameraView& camera);
    // The device vertex from the vertex's projected values under `view`.
    void FillDeviceVertex(const LCameraView& view);
    void ComputeFog(const LCameraView& camera);
    // Gives the vertex a device vertex record of its own (zeroed).
    void AttachDeviceVertex();
    // The device vertex (null: none). Its diffuse colour and first texture
    // pair are brought up to date with the vertex's colour and pair here, as
    // it is handed out (the first pair only where environment mapping did
    // not write it at the last projection); projection writes the rest. So
    // every reader sees what projection would have written from the
    // vertex's present values, and projecting a mesh need not read the cold
    // parts of its vertices.
    LDeviceVertex* GetDevice() const;
    bool HasDevice() const { return (m_flags & kOwnsDevice) != 0; }

    // The vertex's material (null: none). Whether there is one is kept in
    // the vertex's own line: projection reads the cold part for
    // environment mapping only where there is.
    LMaterial* GetMaterial() const { return Cold().material; }
    void SetMaterial(LMaterial* material) {
        Cold().material = material;
        m_flags = material ? uint8_t(m_flags | kHasMaterial) : uint8_t(m_flags & ~kHasMaterial);
    }

    // The depth projection computed: the camera z, 0 taken as 0.01.
    float Depth() const { return camera[2] == 0.0f ? 0.01f : camera[2]; }
    // The depth as a fraction of a view's far distance (the device vertex's
    // depth fraction under that view). Computed rather than kept: only a
    // back end with the view at hand reads it.
    float DepthFraction(float farDistance) const { return Depth() / farDistance; }

    // The object told by the destructor (null: none).
    LPointCallback* GetCallback() const;
    void SetCallback(LPointCallback* callback);

    float local[3] = {0, 0, 0};
    // Projection's results.
    float world[3] = {0, 0, 0};
    float camera[3] = {0, 0, 0};
    float screenX = 0.0f, screenY = 0.0f;
    float inverseDepth = 0.0f;
    // A material cache's or the octree's number for the vertex: their builds
    // walk every vertex, so it lives in this line.
    int32_t index = -1;
    // The corner's texture pair in the polygon clipping works on.
    float drawU = 0.0f, drawV = 0.0f;
    uint8_t fog = 255;    // 255 no fog, 0 full fog
    uint8_t useByte = 0;  // polygons using the vertex
    uint8_t outcode = 0;  // the camera's point-visibility answer: 1 inside

private:
    friend class LProjector;
    enum : uint8_t {
        kOwnsDevice = 1,
        kHasCallback = 2,
        kHasMaterial = 4,
        // Environment mapping wrote the device vertex's first pair at the
        // last projection (GetDevice leaves it).
        kEnvironmentPair = 8,
    };

    // Device vertices are kept per paired region (a pool slab or a `new[]`
    // array): a table with one record for each 64-byte place in the
    // region's first half, whose address the region keeps in the first word
    // of its second half (the partner of the slab's header, or of the
    // element count the compiler keeps before an array, a size_t as wide as
    // the word): no vertex's cold part covers it. So a vertex's record is
    // found from its own address, without reading its cold part.
    static constexpr std::size_t kRegionPlaces = kPairOffset / 64;
    static LDeviceVertex*& RegionDevices(const void* record) {
        const auto at = reinterpret_cast<std::uintptr_t>(record);
        const std::uintptr_t base = at & ~(std::uintptr_t(2 * kPairOffset) - 1);
        return *reinterpret_cast<LDeviceVertex**>(base + kPairOffset);
    }
    // The address of a vertex's place in its region's table, as a number:
    // a fetch ahead asks also where the region has no table.
    static std::uintptr_t DevicePlace(const void* record) {
        const auto at = reinterpret_cast<std::uintptr_t>(record);
        return reinterpret_cast<std::uintptr_t>(RegionDevices(record)) +
               ((at & (2 * kPairOffset - 1)) >> 6) * sizeof(LDeviceVertex);
    }
    // The record: only for a vertex that owns one.
    LDeviceVertex* DeviceRecord() const { return reinterpret_cast<LDeviceVertex*>(DevicePlace(this)); }

    uint8_t m_flags = 0;
};

class LBasePoint {
public:
    enum : uint32_t { kSharing = 2, kDestroyUnused = 4, kInitialFlags = 6 };
    enum : int32_t { kAbsent = 14 };

    explicit LBasePoint(L3DWorld* world);
    // Recreates every vertex through the render target of `world` (the
    // other's when null) with the other's positions, screen values, normals,
    // colour bytes, use bytes and use counts.
    LBasePoint(const LBasePoint& other, L3DWorld* world = nullptr);
    LBasePoint& operator=(const LBasePoint&) = delete;
    virtual ~LBasePoint();

    // Count (u16), then x, y, z, u, v, normal x, y, z per vertex. In a file
    // the records may be built by the stream's writer thread: the vertices
    // and this list must stay as they are until the stream is closed.
    virtual void Save(LChunkStream& out) const;

    L3DPoint* AddPoint(float x, float y, float z, float u, float v, int32_t use = -1);
    int32_t AddExistingPoint(L3DPoint* point);
    int32_t RemovePoint(L3DPoint* point);  // 14 when null or absent, else 0
    // Project (ProjectFromWorld) of every vertex, in array order, in one call.
    void Project(const LPolygonOwner* owner, const LCameraView& camera) const {
        L3DPoint::ProjectAll(m_points, m_count, owner, camera);
    }
    void ProjectFromWorld(const LCameraView& camera) const { L3DPoint::ProjectAllFromWorld(m_points, m_count, camera); }
    // Null outside the array. Inline: whole-mesh walks (boxes, saves, a
    // reader's corners) ask for every vertex in turn.
    L3DPoint* GetPoint(int32_t index) const {
        return index >= 0 && index < m_count ? m_points[index] : nullptr;
    }
    int32_t IndexOf(const L3DPoint* point) const;
    void EnableSharing() { m_flags |= kSharing; }
    void DisableSharing() { m_flags &= ~uint32_t(kSharing); }
    int32_t IsSharing() const { return (m_flags & kSharing) ? 1 : 0; }

    int32_t GetCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetUseCount(int32_t index) const { return m_uses[index]; }
    void SetUseCount(int32_t index, int32_t uses) { m_uses[index] = uses; }
    // Room for at least `capacity` vertices (bulk copies grow once, not by
    // 8 at a time).
    void Reserve(int32_t capacity);
    // Destroys every vertex (as the destructor does) and empties the array.
    void Clear();
    // RemovePoint on every vertex from place `first` on whose use count is 0
    // or less, in one pass: such a vertex leaves the array (destroyed when no
    // polygon holds it and the array destroys unused vertices); the capacity
    // ends as the smallest multiple of 8 above the count.
    void RemoveUnused(int32_t first = 0);
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    L3DWorld* GetWorld() const { return m_world; }

private:
    void Resize(int32_t capacity);  // both arrays; new entries zeroed
    // Destroys each listed vertex whose last use this list holds (with flag
    // value 4); the entries stay.
    void ReleaseAll();
    int32_t Append(L3DPoint* point, int32_t use);

    int32_t m_count = 0;
    uint32_t m_flags = kInitialFlags;
    L3DPoint** m_points = nullptr;
    int32_t* m_uses = nullptr;
    int32_t m_capacity = 0;
    L3DWorld* m_world;
};
