#pragma once
// LPolygon: a triangle or quad over vertices of its owner's LBasePoint, with
// its material, its own texture pairs, planes, bounding radius and ground
// box; it classifies, projects and clips itself against a camera view.
// Back ends derive their polygon classes from it.
//
// Capacity: the constructor's `reserved` argument is a capacity hint: 4
// gives a maximum of 4 vertices, any other value 3. Code that builds a quad
// from a 3-vertex polygon raises the maximum with SetMaxPoints(4) first.
//
// Not here yet: the owner's material cache in SetMaterial.
#include "engine3d/block_pool.h"
#include "engine3d/location.h"
#include "engine3d/point.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class LMaterial;
class LCameraView;
class L3DLightAmbiant;
class LChunkStream;

// What a polygon needs of its owner object: the placed frame (L3DLocation),
// the vertex array and the object flag word. The object class derives from
// it.
class LPolygonOwner : public L3DLocation {
public:
    enum : uint32_t { kFlagCullBackFaces = 0x80000 };
    LPolygonOwner() : L3DLocation(0, 0, 0, 0, 0, 0) {}
    LBasePoint* points = nullptr;
    uint32_t objectFlags = 0;
};

class LPolygon;

// The callback interface of a polygon's script owner (the polygon's
// GetCallback, when set, names one): told by the destructor.
class LPolygonCallback {
public:
    virtual void PolygonDestroyed(LPolygon* polygon) = 0;

protected:
    ~LPolygonCallback() = default;
};

// Polygons come from the engine's block pools (LPooledObject), as do the
// back ends' derived polygons.
class LPolygon : public LPooledObject {
public:
    enum : int32_t { kFull = 13, kAbsent = 14 };
    enum : uint16_t { kDraw = 0, kCulled = 128, kClip = 256 };
    enum : int32_t { kMaxClipPoints = 16 };  // room for a quad clipped by six planes
    static constexpr float kNoDepth = -100000.0f;

    // callback: null or an LPolygonCallback (passed as void* by the back
    // ends, which copy it to the polygons they duplicate).
    LPolygon(LPolygonOwner* owner, int32_t reserved, void* callback);
    LPolygon(const LPolygon&) = delete;
    LPolygon& operator=(const LPolygon&) = delete;
    // Notifies the callback object.
    virtual ~LPolygon();
    // A triangle or quad record: the vertex indices in the owner's vertex
    // array and the material's position in the world's material list (the
    // default material's without one). Nothing for other vertex counts.
    virtual void Save(LChunkStream& out) const;
    // Whether Save writes a record (three or four corners).
    bool HasRecord() const { return count == 3 || count == 4; }
    // The material the record names.
    const LMaterial* RecordMaterial() const;
    // Save's record at `to` (room for kMaxRecordBytes) with the corners'
    // positions in the owner's vertex array and the material's position
    // already known (a whole mesh's save looks them up once instead of
    // searching per corner, and builds its records where they go); each
    // value is written as its low 16 bits. Answers the bytes written: 0
    // without a record.
    enum : int32_t { kMaxRecordBytes = 1 + 2 * 4 + 2 };
    int32_t EncodeRecord(uint8_t* to, const uint32_t* corners, uint32_t materialPosition) const {
        if (!HasRecord()) return 0;
        const auto u16 = [](uint8_t* at, uint32_t value) {
            const uint16_t v = uint16_t(value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            std::memcpy(at, &v, 2);
#else
            at[0] = uint8_t(v);
            at[1] = uint8_t(v >> 8);
#endif
        };
        // Unrolled: the count is 3 or 4.
        const int n = count;
        to[0] = uint8_t(n);
        u16(to + 1, corners[0]);
        u16(to + 3, corners[1]);
        u16(to + 5, corners[2]);
        if (n == 4) u16(to + 7, corners[3]);
        u16(to + 1 + 2 * n, materialPosition);
        return 3 + 2 * n;
    }

    // Hooks of the back ends; empty here.
    virtual void TextureHook1() {}
    virtual void TextureHook2() {}
    virtual int32_t MaterialHook() { return 0; }
    virtual void Hook4() {}
    // Environment texture coordinates (see the .cpp).
    virtual void ComputeEnvironmentUV(int32_t flip);
    virtual int32_t BackEndQuery() { return 0; }
    // Draws a projected shadow of this polygon: the given vertices (the
    // global triangle's, the shadow quad's or the clip pool's) in black at
    // the opacity (0 to 255). Back ends that draw shadows override it.
    virtual void DrawShadowPoints(L3DPoint* const* /*points*/, int32_t /*count*/, int32_t /*opacity*/) {}

    int32_t AddNewPoint(float x, float y, float z, float u, float v);
    int32_t AddPoint(L3DPoint* point);
    int32_t InsertPoint(int32_t index, float x, float y, float z, float u, float v);
    L3DPoint* GetPoint(int32_t index) const;
    int32_t IndexOfPoint(const L3DPoint* point) const;
    int32_t RemovePoint(L3DPoint* point);
    void RemovePointAt(int32_t index);  // -1: all
    // Moves the polygon to a material's polygon list; a vertex that belongs
    // to a third material is replaced by a fresh one of its own. The result
    // is the third hook's.
    int32_t SetMaterial(LMaterial* material);
    void SetUV(int32_t index, float u, float v);
    void GetUV(int32_t index, float* u, float* v) const;
    void CopyUVToPoints();
    void Invert();
    L3DWorld* GetWorld() const;
    LCameraView* GetCurrentCamera() const;
    // A vertex's pair on an environment-mapped second layer: its normal
    // turned by the owner, then seen from the camera (rows R0, R1):
    // ((1 - N.R0) / 2, (1 - N.R1) / 2).
    void EnvironmentPair(const L3DPoint* point, const LCameraView* camera, float* s, float* t) const;
    void TransformPoints(const float* matrix);
    // The x-z box of the corners' world positions, truncated to integers and
    // widened by 100 (200 along an axis of no extent): max x, max z, min x,
    // min z. ContainsGroundPoint: (x, z) strictly inside it.
    void GroundBox(int32_t* out) const;
    int32_t ContainsGroundPoint(int32_t x, int32_t z) const;
    static int32_t GroundBoxContains(const int32_t* box, int32_t x, int32_t z) {
        return x < box[0] && z < box[1] && x > box[2] && z > box[3] ? 1 : 0;
    }
    int32_t Classify(const LCameraView& camera);
    float MaxDepth() const;
    int32_t ContainsScreenPoint(float x, float y) const;
    void Submit(LCameraView* camera);
    // The projected shadow of the polygon on the world's static geometry
    // when it faces the light (see polygon_shadow.cpp); 1 when something
    // was drawn.
    int32_t DrawShadow(const L3DLightAmbiant& light, LCameraView* camera, int32_t opacity);
    // Ray in the owner's frame; the hit point goes to `out`. 1 on a hit.
    int32_t IntersectRay(const float* origin, const float* direction, float* out) const;
    // The bounding radius from the current vertices (AddPoint keeps it).
    void RecomputeRadius() {
        if (count >= 3) UpdateRadius(1.0f);
    }
    // The face plane and facing mask; nothing with fewer than 3 vertices.
    void ComputePlanes(int32_t average);
    // The plane of edge k (corner k to the next; zeros for no such edge):
    // its normal lies in the face's plane and points out of the polygon, so
    // an inside point is behind every edge plane. From the face plane's
    // normal and the corners as they are now.
    void EdgePlane(int32_t k, float* out) const;
    uint8_t ComputeFacingMask() const;
    // Clip against the camera's planes named by the vertices' combined
    // outcode; `out` (room for kMaxClipPoints) receives the vertices, the
    // result is their count (0 when dropped).
    int32_t ClipToFrustum(LCameraView* camera, L3DPoint** out);
    int32_t ClipToFrustumShaded(LCameraView* camera, L3DPoint** out);
    // Face normal in world directions (the owner's rotation applied).
    void WorldNormal(float* out) const;

    // Loops that draw polygons one after another fetch ahead what drawing
    // (culling, clipping) reads of each. A polygon is a chain of dependent
    // reads (the record, then each corner's vertex); read only when its
    // turn comes, each step of the chain waits on memory in turn. The
    // record is fetched some polygons ahead; its corners, whose addresses
    // are in the record, a few polygons later, once it has arrived.
    void FetchRecord() const {
        // Every line the record covers (one more when it starts inside a line).
        const char* at = reinterpret_cast<const char*>(this);
        for (size_t offset = 0; offset < sizeof(LPolygon); offset += 64) Fetch(at + offset);
        Fetch(at + sizeof(LPolygon) - 1);
    }
    // The same for loops that write the records they reach (the octree's
    // settling and redistribution write each polygon's planes and material
    // link, in its second line).
    void FetchRecordForWrite() const {
        const char* at = reinterpret_cast<const char*>(this);
        for (size_t offset = 0; offset < sizeof(LPolygon); offset += 64) FetchForWrite(at + offset);
        FetchForWrite(at + sizeof(LPolygon) - 1);
    }
    void FetchCorners() const {
        for (int i = 0; i < count; ++i)
            if (const L3DPoint* p = points[i]) {
                Fetch(p->camera);
                Fetch(&p->drawV);
            }
    }
    enum : int32_t { kFetchRecordAhead = 8, kFetchCornersAhead = 4 };

    int32_t GetCount() const { return count; }
    int32_t GetMaxPoints() const { return holdsFour ? 4 : 3; }
    void SetMaxPoints(int32_t n) { holdsFour = n >= 4 ? 1 : 0; }
    LPolygonOwner* GetOwner() const { return owner; }

    // The record is laid out for the scene readers, which write hundreds of
    // thousands of polygons in a row, for the save, which reads the
    // material, the corner count and the corners of each, and for culling
    // and clipping, which read the corners, the count, the radius and the
    // owner: all of those share the record's first cache line, and the whole
    // record is two lines (128 bytes on 64-bit builds; the pools start such
    // blocks on a line). The edge
    // planes are not kept (EdgePlane computes one when asked), nor the
    // ground box (GroundBox computes it; the octree's ground grid keeps it
    // beside its entries), and the rare script callback sits in a table
    // beside the records (GetCallback).
    LMaterial* material = nullptr;
    L3DPoint* points[4] = {};
    LPolygonOwner* owner;
    uint8_t count = 0;
    uint8_t facingMask = 0;
    // Classify's answer (kDraw, kCulled or kClip) and the flags share 16
    // bits: the corner loops read the count, which keeps a byte of its own.
    uint16_t visibility : 9;
    uint16_t mirrorAxis : 2;   // 1, 2, 3: x, y or z is the plane's main axis (mirror materials); 0 at creation
    uint16_t inCache : 1;      // 1 while a material cache lists the triangle; 0 at creation
    uint16_t holdsFour : 1;    // the capacity: 4 vertices, else 3
    uint16_t hasCallback : 1;  // the callback table has an entry for the polygon
    uint16_t radius = 0;       // saturated at 65535
    // Uses in mesh-frame lists (LMultiBasePoly::AddPolygonToList). It only
    // spares the lists a search for a polygon in none: once it reaches
    // kUsesUnknown it stays there, and the lists are searched.
    uint16_t useCount = 0;
    static constexpr uint16_t kUsesUnknown = 0xffff;
    void AddUses(uint32_t n) {
        if (useCount != kUsesUnknown) useCount = uint16_t(useCount + n < kUsesUnknown ? useCount + n : kUsesUnknown);
    }
    void DropUses(uint32_t n) {
        if (useCount != kUsesUnknown) useCount = uint16_t(useCount > n ? useCount - n : 0);
    }
    float uv[4][2] = {};
    // The face plane: unit normal, then its distance from the origin along it.
    float planes[4] = {};
    void* materialNode = nullptr;
    float sortDepth = 0.0f;  // set by the culling routines: -1 culled
    uint8_t litColour[4] = {0, 0, 0, 0};

    // The script owner's callback (null or an LPolygonCallback, passed as
    // void* by the back ends, which copy it to the polygons they duplicate).
    // Few polygons have one, so it is kept in a table beside the records;
    // the record only says whether it has an entry there.
    void* GetCallback() const { return hasCallback ? CallbackOf(this) : nullptr; }
    void SetCallback(void* callback);

private:
    static void Fetch(const void* at) {
#if defined(__GNUC__)
        __builtin_prefetch(at);
#else
        (void)at;
#endif
    }
    static void FetchForWrite(const void* at) {
#if defined(__GNUC__)
        __builtin_prefetch(at, 1);
#else
        (void)at;
#endif
    }
    static void* CallbackOf(const LPolygon* polygon);
    void UpdateRadius(float extra);
    int32_t Clip(LCameraView* camera, L3DPoint** out, bool shaded);
};
