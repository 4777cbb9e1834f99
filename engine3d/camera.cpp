/*
 * Implements the camera's viewing parameters, its depth-sort buckets, its saving and the world's
 * camera list. Each setter clamps its input and then recomputes what depends on it: view size,
 * aspect and field of view feed ComputeFocal, which feeds ComputeFrustumPlanes, and the far
 * distance also feeds the fog depths. Every camera shares one bucket table and one node pool,
 * counted by users and freed with the last user. A frame calls AcquireSortBuckets to rewind the
 * pool cursor, then InsertPolygonByDepth for each polygon, then DrawBuckets, which draws the
 * buckets and leaves them empty for the next frame.
 */
#include "engine3d/camera.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/name_text.h"
#include "engine3d/polygon.h"
#include "engine3d/polygon_walk.h"
#include "engine3d/world.h"
#include "runtime/base/sys_utils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

// The bucket table and node pool shared by the cameras that acquired them.
struct SortStore {
    // kBucketCount buckets taken with CallocRetry, so every count starts at zero.
    L3DCamera::Bucket* table = nullptr;
    // The vector may reallocate, but the node blocks it points to never move, so the next links
    // between nodes stay valid as the pool grows.
    std::vector<L3DCamera::SortNode*> blocks;  // each kPoolBlock nodes, never moved
    // The number of cameras with m_bucketsHeld set; the table and blocks are freed when it falls
    // to zero.
    int32_t users = 0;
};
SortStore& Store() {
    static SortStore store;
    return store;
}

// NaN fails both comparisons and v == v, so it maps to 0; for example -0.5 gives 0, 2 gives 1 and
// NaN gives 0.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f)); }
}  // namespace

// The steps run in order: SetFocus needs the default half sizes for ComputeFocal, and BuildMatrix
// reads the sines and cosines that ComputeSinCos makes just before it.
L3DCamera::L3DCamera(L3DWorld* world, LCLBKObject* callback) : L3DObject("Camera", world, callback) {
    SetKind(kKindCamera);
    clipPool = m_clipPoints.get();
    clipPoolSize = kClipPoints;
    for (int32_t i = 0; i < kClipPoints; ++i) m_clipPoints[i].AttachDeviceVertex();
    LCameraView::location = this;
    SetFocus(30.0f);
    AnglesChanged(1);
    SetFogRange(0.0f, 1.0f);
    if (world) BuildMarker();
    ComputeSinCos();
    BuildMatrix(1);
}

// The comparisons cast this to each base, since with multiple inheritance the LCameraLink and
// LCameraView parts do not share the object's address.
L3DCamera::~L3DCamera() {
    // A target still bound to this camera lets it go.
    if (m_target && m_target->GetBoundCamera() == static_cast<LCameraLink*>(this)) m_target->DetachCamera();
    ReleaseSortBuckets();
    if (L3DWorld* world = GetWorld())
        if (world->GetCurrentCamera() == static_cast<LCameraView*>(this)) world->SetCurrentCamera(nullptr);
}

// For example, 200 becomes 179 and 5 becomes 10; NaN keeps the current m_fov.
void L3DCamera::SetFocus(float degrees) {
    if (std::isnan(degrees)) degrees = m_fov;
    if (degrees > 179.0f) degrees = 179.0f;
    if (degrees < 10.0f) degrees = 10.0f;
    AnglesChanged(1);
    m_fov = degrees;
    m_inverseFov = 1.0f / degrees;
    ComputeFocal();
}

void L3DCamera::SetViewSize(float halfWidth, float halfHeight) {
    // A size without pixels would give zero focal factors and NaN planes.
    m_halfWidth = halfWidth > 0.0f && std::isfinite(halfWidth) ? halfWidth : 1.0f;
    m_halfHeight = halfHeight > 0.0f && std::isfinite(halfHeight) ? halfHeight : 1.0f;
    ComputeFocal();
}

// An invalid aspect keeps the old one, but the focal factors are still recomputed.
void L3DCamera::SetAspect(float aspect) {
    if (aspect > 0.0f && std::isfinite(aspect)) m_aspect = aspect;
    ComputeFocal();
}

// focal = half size / tan(fov / 2); with a fov of 90, t = 1, so half sizes 320 and 240 at aspect
// 0.75 both give 320.
void L3DCamera::ComputeFocal() {
    const float t = std::tan(m_fov * 0.5f * kDegreesToRadians);
    focalX = std::fabs(m_halfWidth / t);
    focalY = std::fabs(m_halfHeight / m_aspect / t);
    ComputeFrustumPlanes();
}

// a is half the horizontal angle and b half the vertical one. Each side plane's normal leans
// inward by that angle (at a fov of 90, the left plane is (0.707, 0, 0.707)), and the near plane
// sits at z = kNearDistance.
void L3DCamera::ComputeFrustumPlanes() {
    const float a = std::atan2(m_halfWidth, focalX), b = std::atan2(m_halfHeight, focalY);
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const struct {
        uint32_t bit;
        float n[4];
    } planeTable[] = {
        {kLeft, {ca, 0, sa, 0}},         {kRight, {-ca, 0, sa, 0}},
        {kBottom, {0, cb, sb, 0}},       {kTop, {0, -cb, sb, 0}},
        {kNear, {0, 0, 1, kNearDistance}}, {kFar, {0, 0, -1, -float(m_far)}},
    };
    for (const auto& p : planeTable) std::memcpy(Plane(p.bit), p.n, sizeof p.n);
    farDistance = float(m_far);
}

// For example, 100 becomes 500. The fog depths are fractions of the far distance, so they must
// follow any change to it.
void L3DCamera::SetViewDepth(int32_t distance) {
    if (distance > 65536) distance = 65536;
    if (distance < 500) distance = 500;
    m_far = m_farCopy = distance;
    UpdateFogDepths();
    AnglesChanged(1);
    ComputeFrustumPlanes();
}

void L3DCamera::SetFarDistance(float distance) {
    // Beyond the integer range the clamp's upper end applies; NaN keeps it.
    if (std::isnan(distance)) return;
    // Zero or negative becomes 0, which SetViewDepth raises to 500; 1234.7 becomes 1234.
    SetViewDepth(distance >= 65536.0f ? 65536 : (distance <= 0.0f ? 0 : int32_t(distance)));
}

void L3DCamera::SetViewPixelSize(int32_t width, int32_t height) {
    m_pixelWidth = width;
    m_pixelHeight = height;
    // A 640 by 480 view gives a centre of (320, 240).
    centreX = float(width) * 0.5f;
    centreY = float(height) * 0.5f;
    AnglesChanged(1);
}

void L3DCamera::SetViewRect(int32_t left, int32_t bottom, int32_t top, int32_t right) {
    m_viewRect[0] = left;
    m_viewRect[1] = bottom;
    m_viewRect[2] = top;
    m_viewRect[3] = right;
}

void L3DCamera::UpdateFogDepths() {
    // Both depths are truncated: a far distance of 1000 with a range of 0.25 to 0.75 gives 250 and
    // 750.
    m_fogStartDepth = int32_t(float(m_far) * m_fogStart);
    m_fogEndDepth = int32_t(float(m_far) * m_fogEnd);
    fogStart = float(m_fogStartDepth);
    fogEnd = float(m_fogEndDepth);
}

void L3DCamera::SetFogState(uint8_t state) {
    m_fogState = state;
    // Any nonzero state gives linear fog.
    fogMode = state ? kFogLinear : 0;
}

// Only the low 24 bits are kept.
void L3DCamera::SetFogColor(uint32_t colour) { m_fogColour = colour & 0xFFFFFFu; }

void L3DCamera::SetFogRange(float start, float end) {
    m_fogStart = Clamp01(start);
    m_fogEnd = Clamp01(end);
    // An end below the start is raised to it: (0.8, 0.3) gives 0.8 and 0.8.
    if (m_fogEnd < m_fogStart) m_fogEnd = m_fogStart;
    UpdateFogDepths();
}

void L3DCamera::SetFog(uint8_t state, uint32_t colour, float start, float end, float density) {
    SetFogState(state);
    SetFogColor(colour);
    SetFogRange(start, end);
    m_fogDensity = Clamp01(density);
    fogDensity = m_fogDensity;
}

void L3DCamera::GetFogRange(float* start, float* end) const {
    if (start) *start = m_fogStart;
    if (end) *end = m_fogEnd;
}

int32_t L3DCamera::IsXYZVisible(float x, float y, float z) const {
    const float p[3] = {x, y, z};
    // An outcode of 0 means the point is inside all six planes.
    return PointOutcode(p) == 0 ? 1 : 0;
}

// Needs ComputeSinCos first; with all angles zero the rows come out as (1,0,0), (0,-1,0) and
// (0,0,1).
void L3DCamera::BuildMatrix(int notify) {
    const float* s = GetSin();
    const float* c = GetCos();
    const float sx = s[0], sy = s[1], sz = s[2], cx = c[0], cy = c[1], cz = c[2];
    const float r[9] = {sx * sy * sz + cz * cy, -cx * sz, sx * sz * cy - cz * sy,
                        sx * cz * sy - sz * cy, -cz * cx, sx * cz * cy + sy * sz,
                        sy * cx,                sx,       cx * cy};
    std::memcpy(m_viewRows, r, sizeof r);
    if (notify == 1) Moved();
}

// The target is swapped in only for this frame and then put back. The rows and position are copied
// into the LCameraView part before DrawFrame, so the polygon code reads this frame's values.
void L3DCamera::RenderWith(LRenderTargetLink* target) {
    LRenderTargetLink* kept = m_target;
    m_target = target;
    L3DWorld* world = GetWorld();
    if (target && world) {
        std::memcpy(rows, m_viewRows, sizeof rows);
        std::memcpy(LCameraView::position, GetPosition(), sizeof LCameraView::position);
        ++m_frames;
        world->DrawFrame(this);
    }
    m_target = kept;
}

// ---- depth buckets ------------------------------------------------------

const L3DCamera::Bucket* L3DCamera::GetBucketTable() { return Store().table; }
// Counted in nodes: the number of blocks times kPoolBlock.
int32_t L3DCamera::GetPoolCapacity() { return int32_t(Store().blocks.size()) * kPoolBlock; }
int32_t L3DCamera::IsPoolCursorAtStart() const { return m_cursorBlock == 0 && m_cursorOffset == 0 ? 1 : 0; }

void L3DCamera::AcquireSortBuckets() {
    // The cursor rewinds on every call, even when the buckets are already held, so each frame
    // reuses nodes from the start.
    m_cursorBlock = m_cursorOffset = 0;
    if (m_bucketsHeld) return;
    SortStore& store = Store();
    if (store.users == 0) {
        void* table = nullptr;
        void* block = nullptr;
        // If either allocation fails, both are freed and m_bucketsHeld stays 0.
        if (!CallocRetry(sizeof(Bucket) * kBucketCount, &table) || !AllocRetry(sizeof(SortNode) * kPoolBlock, &block)) {
            FreeAndNull(&table);
            FreeAndNull(&block);
            return;  // nothing held: insertions are refused
        }
        store.table = static_cast<Bucket*>(table);
        store.blocks.assign(1, static_cast<SortNode*>(block));
    }
    m_bucketsHeld = 1;
    ++store.users;
    m_usedBuckets = 0;
    // kBucketCount means no bucket is used yet.
    m_lowestBucket = kBucketCount;
}

void L3DCamera::ReleaseSortBuckets() {
    if (!m_bucketsHeld) return;
    m_bucketsHeld = 0;
    SortStore& store = Store();
    // Only the last user frees the store; clearing blocks makes the next first user allocate
    // afresh.
    if (--store.users > 0) return;
    void* table = store.table;
    FreeAndNull(&table);
    store.table = nullptr;
    for (SortNode* block : store.blocks) {
        void* b = block;
        FreeAndNull(&b);
    }
    store.blocks.clear();
}

L3DCamera::SortNode* L3DCamera::NextNode() {
    SortStore& store = Store();
    // A full block moves the cursor to the next one, and a block is allocated only past the last
    // one. With one block at offset 10000, the call allocates block 1 and returns its node 0. On
    // failure the cursor stays put, so the next call tries again.
    if (m_cursorOffset == kPoolBlock) {
        if (size_t(m_cursorBlock) + 1 == store.blocks.size()) {
            void* block = nullptr;
            if (!AllocRetry(sizeof(SortNode) * kPoolBlock, &block)) return nullptr;
            store.blocks.push_back(static_cast<SortNode*>(block));
        }
        ++m_cursorBlock;
        m_cursorOffset = 0;
    }
    return &store.blocks[size_t(m_cursorBlock)][m_cursorOffset++];
}

int32_t L3DCamera::InsertPolygonByDepth(LPolygon* polygon) {
    const float depth = polygon->MaxDepth();
    // Checked before the conversion: a depth past the integer range or NaN
    // has no bucket (and converting it would be undefined).
    if (!(depth >= 0.0f && depth < 65536.0f)) return depth >= 0.0f ? 0 : kBucketCount;
    // Greater depth gives a lower index, which is drawn earlier. Depth 100 gives 16384 - 25 =
    // 16359; depths below 4 give 16384, and depths from 65460 up give indices below 20, so neither
    // is inserted.
    const int32_t index = kBucketCount - (int32_t(depth) >> 2);
    if (index < kFirstBucket || index >= kBucketCount) return index;
    Bucket* table = Store().table;
    if (!m_bucketsHeld || !table) return index;
    SortNode* node = NextNode();
    if (!node) return index;
    node->next = nullptr;
    node->polygon = polygon;
    Bucket& bucket = table[index];
    // Only the count decides whether a bucket is empty, so stale first and last pointers from an
    // earlier frame are simply overwritten.
    if (bucket.count == 0) {
        bucket.first = node;
        ++m_usedBuckets;
        if (index < m_lowestBucket) m_lowestBucket = index;
    } else {
        bucket.last->next = node;
    }
    bucket.last = node;
    // Returns the bucket's new count; each refused case above returns the index instead.
    return ++bucket.count;
}

void L3DCamera::DrawBuckets() {
    Bucket* table = Store().table;
    if (!table) return;
    // Starts at the lowest used index and stops once every used bucket has been drawn.
    for (int32_t i = m_lowestBucket; m_usedBuckets != 0 && i < kBucketCount; ++i) {
        Bucket& bucket = table[i];
        if (bucket.count == 0) continue;
        // A reused node may still link on past the bucket's count: the walk
        // reads no further.
        ForEachPolygonFetchingAhead(bucket.first, bucket.count, [](const SortNode* n) { return n->polygon; },
                                    [&](LPolygon* polygon) { polygon->Submit(this); });
        // Zeroing the count empties the bucket for the next frame; its stale links are never read
        // again.
        bucket.count = 0;
        --m_usedBuckets;
    }
    m_lowestBucket = kBucketCount;
}

// ---- saving -------------------------------------------------------------

void L3DCamera::SaveObject(LChunkStream& out, uint32_t saveFlags) {
    (void)saveFlags;
    // The order of the writes is the chunk's layout. The 8-bit fog state is written as 16 bits,
    // and the first byte tells whether the camera has a world.
    const int32_t start = out.BeginChunk(ChunkTag("CAME"));
    out.WriteU8(GetWorld() ? 1 : 0);
    out.WriteU16(uint32_t(m_renderMode));
    out.WriteF32(m_fov);
    out.WriteU16(m_fogState);
    out.WriteU32(m_fogColour);
    out.WriteF32(m_fogStart);
    out.WriteF32(m_fogEnd);
    out.WriteF32(m_fogDensity);
    char name[260];
    GetName(name, sizeof name);
    out.WriteString(name);
    SaveLocation(out);
    out.EndChunk(start);
}

// ---- the camera list ------------------------------------------------------

LBaseCamera::~LBaseCamera() { DeleteCameraAt(-1); }

void LBaseCamera::AddCamera(L3DCamera* camera) {
    if (!camera) return;
    LDataNode* node = InsertAfter(camera, nullptr);
    // While the list's show flag is 0, a visible camera added to it is hidden.
    if (camera->IsVisible() && m_show == 0) camera->Hide(0);
    if (node) ++node->referenceCount;
}

int32_t LBaseCamera::DeleteCamera(L3DCamera* camera) {
    LDataNode* node = FindNode(camera);
    if (!node) return 4;
    // The node is removed and the world's current camera cleared before Destroy, so neither keeps
    // a pointer to the deleted camera.
    RemoveNode(node, 1);
    if (m_world && m_world->GetCurrentCamera() == static_cast<LCameraView*>(camera)) m_world->SetCurrentCamera(nullptr);
    camera->Destroy();
    return 0;
}

int32_t LBaseCamera::DeleteCameraAt(int32_t index) {
    if (index == -1) {
        while (LDataNode* node = GetHead()) DeleteCamera(static_cast<L3DCamera*>(node->value));
        return 0;
    }
    LDataNode* node = index >= 0 ? GetNodeAt(index) : nullptr;
    return node ? DeleteCamera(static_cast<L3DCamera*>(node->value)) : 4;
}

L3DCamera* LBaseCamera::GetAt(int32_t index) const {
    // The index counts down once per node, so 2 returns the third camera and a negative index
    // returns null.
    for (LDataNode* n = GetHead(); n; n = n->next, --index)
        if (index == 0) return static_cast<L3DCamera*>(n->value);
    return nullptr;
}

L3DCamera* LBaseCamera::FindCamera(const char* name) {
    char buffer[260];
    for (LDataNode* n = GetHead(); n; n = n->next) {
        auto* camera = static_cast<L3DCamera*>(n->value);
        camera->GetName(buffer, sizeof buffer);
        if (NamesEqual(buffer, name)) return camera;
    }
    return nullptr;
}

// Searches only after the given camera: a null name returns the next one, and a camera not in the
// list gives null.
L3DCamera* LBaseCamera::FindByKeyAndName(L3DCamera* camera, const char* name) {
    LDataNode* node = FindNode(camera);
    if (!node) return nullptr;
    char buffer[260];
    for (LDataNode* n = node->next; n; n = n->next) {
        auto* next = static_cast<L3DCamera*>(n->value);
        if (!name) return next;
        next->GetName(buffer, sizeof buffer);
        if (NamesEqual(buffer, name)) return next;
    }
    return nullptr;
}

void LBaseCamera::RefreshCameras(int32_t flag) {
    for (LDataNode* n = GetHead(); n; n = n->next) static_cast<L3DCamera*>(n->value)->AnglesChanged(flag);
}

void LBaseCamera::PrepareMarkers(L3DCamera* camera) {
    for (LDataNode* n = GetHead(); n; n = n->next) {
        auto* other = static_cast<L3DCamera*>(n->value);
        if (other == camera) {
            camera->CommitFrame(camera);
            continue;
        }
        // Whether either flag was set before the marker update; if so, the angles are marked
        // changed again after drawing, so that pending change stays marked.
        const uint32_t changed =
            other->GetFlags() & (L3DLocation::kFlagPositionChanged | L3DLocation::kFlagAnglesChanged);
        other->AnglesChanged(1);
        other->UpdateTransform(camera);
        other->UpdateFrame(camera);
        other->DrawFrame(camera);
        if (changed) other->AnglesChanged(1);
    }
}

void LBaseCamera::HitTestCameras(L3DCamera* camera, const float* point, const float* radius, L3DObject** out) {
    for (LDataNode* n = GetHead(); n; n = n->next) {
        auto* other = static_cast<L3DCamera*>(n->value);
        if (other == camera) continue;
        other->UpdateTransform(camera);
        // Only the other cameras, and only those in view after their transform for this camera,
        // are tested.
        if (other->IsInView()) other->Pick(camera, point, radius, out);
    }
}

int32_t LBaseCamera::CountSavable() const {
    int32_t count = 0;
    for (LDataNode* n = GetHead(); n; n = n->next) count += static_cast<L3DCamera*>(n->value)->IsSavable() ? 1 : 0;
    return count;
}
