#include "engine3d/polygon.h"

#include "engine3d/camera_view.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/material_cache.h"
#include "engine3d/material.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Truncation toward zero that never overflows: false for NaN.
bool TruncateToInt(float f, int32_t* out) {
    if (std::isnan(f)) return false;
    if (f >= 2147483520.0f)
        *out = INT_MAX;
    else if (f <= -2147483648.0f)
        *out = INT_MIN;
    else
        *out = static_cast<int32_t>(f);
    return true;
}

// The face normal of three positions, (0, 0, 0) for a degenerate triangle.
void FaceNormal(const float* p0, const float* p1, const float* p2, float* n) {
    float a[3], b[3], c[3];
    Vec3Sub(p1, p0, a);
    Vec3Sub(p2, p0, b);
    Vec3Cross(a, b, c);
    Vec3Normalize(c, n);
}

uint8_t FacingMaskOf(const float* n) {
    const float e = 1e-5f;
    uint8_t mask = 0;
    if (n[0] > e) mask |= 8;
    if (n[0] < -e) mask |= 16;
    if (n[1] > e) mask |= 4;
    if (n[1] < -e) mask |= 2;
    if (n[2] > e) mask |= 32;
    if (n[2] < -e) mask |= 64;
    return mask;
}

uint8_t LerpByte(uint8_t a, uint8_t b, float f) {
    const float v = float(a) + (float(b) - float(a)) * f + 0.5f;
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
}
}  // namespace

// Scene loads write hundreds of thousands of polygons; every field added
// here is written for each of them.
static_assert(sizeof(void*) != 8 || sizeof(LPolygon) == 128, "a polygon record is 128 bytes");
static_assert(sizeof(void*) != 4 || sizeof(LPolygon) == 96, "a polygon record is 96 bytes");

namespace {
// The callbacks of the polygons that have one. The engine makes and frees
// its polygons on one thread, so the table takes no lock.
std::unordered_map<const LPolygon*, void*>& CallbackTable() {
    // Never destroyed: polygons may be freed by static objects' destructors
    // at exit.
    static auto* table = new std::unordered_map<const LPolygon*, void*>();
    return *table;
}
}  // namespace

void* LPolygon::CallbackOf(const LPolygon* polygon) {
    const auto& table = CallbackTable();
    const auto found = table.find(polygon);
    return found == table.end() ? nullptr : found->second;
}

void LPolygon::SetCallback(void* callbackObject) {
    if (callbackObject) {
        CallbackTable()[this] = callbackObject;
        hasCallback = 1;
    } else if (hasCallback) {
        CallbackTable().erase(this);
        hasCallback = 0;
    }
}

LPolygon::LPolygon(LPolygonOwner* ownerObject, int32_t reserved, void* callbackObject)
    : owner(ownerObject),
      visibility(kDraw),
      mirrorAxis(0),
      inCache(0),
      holdsFour(reserved == 4 ? 1 : 0),
      hasCallback(0) {
    if (callbackObject) SetCallback(callbackObject);
}

LPolygon::~LPolygon() {
    if (hasCallback) {
        // Out of the table before the owner is told: the entry must not
        // outlive the record, whose address the next polygon may get.
        void* callbackObject = CallbackOf(this);
        SetCallback(nullptr);
        if (callbackObject) static_cast<LPolygonCallback*>(callbackObject)->PolygonDestroyed(this);
    }
    // A destroyed polygon leaves its material's list, which would otherwise
    // hand it to the next mode change or refresh.
    if (material && materialNode) material->RemovePolygon(static_cast<LDataNode*>(materialNode));
}

// A polygon record: u8 corner count (3 or 4), the corners' u16 indices in
// the owner's point array, then the u16 position of its material in the
// world's list (0, the default material, when it has none).
void LPolygon::Save(LChunkStream& out) const {
    if (!HasRecord()) return;
    L3DWorld* world = GetWorld();
    const LMaterial* m = RecordMaterial();
    // A vertex or material the lists do not hold is named 0.
    const auto position = [](int32_t at) { return uint32_t(at < 0 ? 0 : at); };
    uint32_t corners[4];
    for (int i = 0; i < count; ++i) corners[i] = owner && owner->points ? position(owner->points->IndexOf(points[i])) : 0;
    uint8_t record[kMaxRecordBytes];
    out.WriteBytes(record, EncodeRecord(record, corners, world && m ? position(world->GetMaterialList().IndexOf(m)) : 0));
}

const LMaterial* LPolygon::RecordMaterial() const {
    L3DWorld* world = GetWorld();
    return material ? material : (world ? world->GetDefaultMaterial() : nullptr);
}

L3DWorld* LPolygon::GetWorld() const { return owner ? owner->GetWorld() : nullptr; }

LCameraView* LPolygon::GetCurrentCamera() const {
    L3DWorld* world = GetWorld();
    return world ? world->GetCurrentCamera() : nullptr;
}

void LPolygon::UpdateRadius(float extra) {
    float centre[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) Vec3Add(centre, points[i]->local, centre);
    Vec3Scale(centre, 0.33333334f, centre);  // also for quads
    // The largest corner distance is the root of the largest square: the
    // root and the added margin both keep the order of their arguments, so
    // one root gives the same value as a root per corner. A NaN square is
    // kept apart, since it compares false with the others.
    float largestSquare = 0.0f;
    bool unordered = false;
    for (int i = 0; i < count; ++i) {
        float d[3];
        Vec3Sub(points[i]->local, centre, d);
        const float square = Dot3(d, d);
        unordered = unordered || square != square;
        largestSquare = square > largestSquare ? square : largestSquare;
    }
    const float root = count > 0 ? std::sqrt(largestSquare) + extra : 0.0f;
    const float largest = root > 0.0f ? root : 0.0f;
    // NaN or beyond a u16 saturates: a huge polygon must not look small.
    radius = unordered || !(largest <= 65535.0f) ? uint16_t(65535) : static_cast<uint16_t>(largest);
}

int32_t LPolygon::AddNewPoint(float x, float y, float z, float u, float v) {
    if (count >= GetMaxPoints() || !owner || !owner->points) return kFull;
    L3DPoint* p = owner->points->AddPoint(x, y, z, u, v, -1);
    if (!p) return kFull;
    ++p->useByte;
    points[count] = p;
    uv[count][0] = u;
    uv[count][1] = v;
    ++count;
    if (count >= 3) UpdateRadius(1.0f);
    return 0;
}

int32_t LPolygon::AddPoint(L3DPoint* point) {
    if (count >= GetMaxPoints() || !point) return kFull;
    if (owner && owner->points) owner->points->AddExistingPoint(point);
    ++point->useByte;
    points[count] = point;
    uv[count][0] = point->Cold().u;
    uv[count][1] = point->Cold().v;
    ++count;
    if (count >= 3) UpdateRadius(1.0f);
    return 0;
}

int32_t LPolygon::InsertPoint(int32_t index, float x, float y, float z, float u, float v) {
    if (count >= 3 || !owner || !owner->points) return kFull;
    L3DPoint* p = owner->points->AddPoint(x, y, z, u, v, -1);
    if (!p) return kFull;
    ++p->useByte;
    if (index < 0 || index > count) index = count;
    for (int i = count; i > index; --i) {
        points[i] = points[i - 1];
        uv[i][0] = uv[i - 1][0];
        uv[i][1] = uv[i - 1][1];
    }
    points[index] = p;
    uv[index][0] = u;
    uv[index][1] = v;
    ++count;
    if (count == 3) UpdateRadius(0.0f);
    return 0;
}

L3DPoint* LPolygon::GetPoint(int32_t index) const { return index >= 0 && index < count ? points[index] : nullptr; }

int32_t LPolygon::IndexOfPoint(const L3DPoint* point) const {
    for (int i = 0; i < count; ++i)
        if (points[i] == point) return i;
    return -1;
}

int32_t LPolygon::RemovePoint(L3DPoint* point) {
    const int32_t i = point ? IndexOfPoint(point) : -1;
    if (i < 0) return kAbsent;
    RemovePointAt(i);
    return 0;
}

void LPolygon::RemovePointAt(int32_t index) {
    if (index == -1) {
        while (count > 0) RemovePointAt(count - 1);
        return;
    }
    if (index < 0 || index >= count) return;
    L3DPoint* p = points[index];
    for (int i = index; i + 1 < count; ++i) {
        points[i] = points[i + 1];
        uv[i][0] = uv[i + 1][0];
        uv[i][1] = uv[i + 1][1];
    }
    --count;
    points[count] = nullptr;
    if (owner && owner->points)
        owner->points->RemovePoint(p);
    else
        delete p;  // no owner array: the polygon held the only use
}

void LPolygon::SetUV(int32_t index, float u, float v) {
    if (index < 0 || index >= count) return;
    uv[index][0] = u;
    uv[index][1] = v;
}

void LPolygon::GetUV(int32_t index, float* u, float* v) const {
    if (index < 0 || index >= count) return;
    *u = uv[index][0];
    *v = uv[index][1];
}

void LPolygon::CopyUVToPoints() {
    for (int i = 0; i < count; ++i) {
        points[i]->Cold().u = uv[i][0];
        points[i]->Cold().v = uv[i][1];
    }
}

void LPolygon::Invert() {
    const int a = 1, b = count == 4 ? 3 : 2;
    if (count < 3) return;
    std::swap(points[a], points[b]);
    std::swap(uv[a][0], uv[b][0]);
    std::swap(uv[a][1], uv[b][1]);
    ComputePlanes(0);
}

void LPolygon::TransformPoints(const float* m) {
    // Rotation about the matrix's translation: p' = R(p - t) + t.
    const float t[3] = {m[3], m[7], m[11]};
    for (int i = 0; i < count; ++i) {
        float d[3];
        Vec3Sub(points[i]->local, t, d);
        LMatrix34::RotateVector(m, d, d);
        Vec3Add(d, t, points[i]->local);
    }
}

void LPolygon::GroundBox(int32_t* out) const {
    int32_t maxX = -9999999, maxZ = -9999999, minX = 9999999, minZ = 9999999;
    for (int i = 0; i < count; ++i) {
        int32_t x, z;
        if (TruncateToInt(points[i]->world[0], &x)) {
            if (x > maxX) maxX = x;
            if (x < minX) minX = x;
        }
        if (TruncateToInt(points[i]->world[2], &z)) {
            if (z > maxZ) maxZ = z;
            if (z < minZ) minZ = z;
        }
    }
    const auto widen = [](int32_t& hi, int32_t& lo) {
        const int32_t by = hi == lo ? 200 : 100;
        hi = hi > INT_MAX - by ? INT_MAX : hi + by;
        lo = lo < INT_MIN + by ? INT_MIN : lo - by;
    };
    widen(maxX, minX);
    widen(maxZ, minZ);
    out[0] = maxX;
    out[1] = maxZ;
    out[2] = minX;
    out[3] = minZ;
}

int32_t LPolygon::ContainsGroundPoint(int32_t x, int32_t z) const {
    int32_t box[4];
    GroundBox(box);
    return GroundBoxContains(box, x, z);
}

void LPolygon::WorldNormal(float* out) const {
    if (owner)
        LMatrix34::RotateVector(owner->GetRotation().m, planes, out);
    else
        Vec3Copy(planes, out);
}

int32_t LPolygon::Classify(const LCameraView& camera) {
    int32_t result = kClip;
    const int corners = count;  // read once: a byte, which any store may alias
    int inside = 0;
    for (int i = 0; i < corners; ++i)
        if (points[i]->outcode) ++inside;
    if (corners > 0 && inside == corners) {
        result = kDraw;
    } else if (inside == 0) {
        float sphere[4] = {0, 0, 0, 0};
        for (int i = 0; i < corners; ++i) Vec3Add(sphere, points[i]->world, sphere);
        Vec3Scale(sphere, 1.0f / float(corners), sphere);  // 0/0 without vertices: culled below
        float largest = 1.0f;
        if (owner) {
            const float* s = owner->GetScale();
            largest = std::fmax(s[0], std::fmax(s[1], s[2]));
        }
        sphere[3] = float(radius) * largest * 100.0f;
        if (!std::isfinite(sphere[0]) || !std::isfinite(sphere[1]) || !std::isfinite(sphere[2]) ||
            !std::isfinite(sphere[3])) {
            result = kCulled;
        } else {
            const int32_t answer = camera.ClassifySphere(sphere);
            result = answer == LCameraView::kSphereInside ? kDraw
                     : answer == LCameraView::kSphereCrossing ? kClip : kCulled;
        }
    }
    if (result != kCulled && owner && (owner->objectFlags & LPolygonOwner::kFlagCullBackFaces) && corners > 0) {
        float n[3];
        WorldNormal(n);
        bool away = true;
        for (int i = 0; i < corners && away; ++i) {
            float d[3];
            Vec3Sub(camera.position, points[i]->world, d);
            away = Dot3(d, n) < 0.0f;
        }
        if (away) result = kCulled;
    }
    visibility = static_cast<uint16_t>(result);
    return result;
}

float LPolygon::MaxDepth() const {
    float depth = kNoDepth;
    for (int i = 0; i < count; ++i)
        if (points[i]->Depth() > depth) depth = points[i]->Depth();
    return depth;
}

int32_t LPolygon::ContainsScreenPoint(float x, float y) const {
    // Crossing number with half-open edges: a point on a left or bottom edge
    // (or vertex) is inside, one on a right or top edge is outside, so
    // polygons sharing an edge never both claim a point.
    bool in = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[i]->screenX, yi = points[i]->screenY;
        const float xj = points[j]->screenX, yj = points[j]->screenY;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in ? 1 : 0;
}

void LPolygon::Submit(LCameraView* camera) {
    if (visibility == kDraw) {
        ++camera->polygonsDrawn;
        if (material && material->draw.routine) material->draw.routine(material->draw.object, this, camera);
    } else if (visibility == kClip) {
        if (material && material->clippedDraw.routine)
            material->clippedDraw.routine(material->clippedDraw.object, this, camera);
    }
}

int32_t LPolygon::IntersectRay(const float* origin, const float* direction, float* out) const {
    if (count < 3) return 0;
    const float denom = Dot3(planes, direction);
    if (!(std::fabs(denom) > 1e-5f)) return 0;
    const float t = (planes[3] - Dot3(planes, origin)) / denom;
    if (!(t >= 0.0f)) return 0;
    float hit[3];
    for (int i = 0; i < 3; ++i) hit[i] = origin[i] + direction[i] * t;
    // Barycentric dot products over the fan (0, k, k+1); edges count as inside.
    for (int k = 1; k + 1 < count; ++k) {
        float e0[3], e1[3], w[3];
        Vec3Sub(points[k]->local, points[0]->local, e0);
        Vec3Sub(points[k + 1]->local, points[0]->local, e1);
        Vec3Sub(hit, points[0]->local, w);
        const float d00 = Dot3(e0, e0), d01 = Dot3(e0, e1), d11 = Dot3(e1, e1);
        const float d20 = Dot3(w, e0), d21 = Dot3(w, e1);
        const float det = d00 * d11 - d01 * d01;
        if (det == 0.0f) continue;
        const float b1 = (d11 * d20 - d01 * d21) / det;
        const float b2 = (d00 * d21 - d01 * d20) / det;
        const float eps = 1e-6f;
        if (b1 >= -eps && b2 >= -eps && b1 + b2 <= 1.0f + eps) {
            Vec3Copy(hit, out);
            return 1;
        }
    }
    return 0;
}

void LPolygon::ComputePlanes(int32_t average) {
    if (count < 3) return;
    float n[3];
    FaceNormal(points[0]->local, points[1]->local, points[2]->local, n);
    Vec3Copy(n, planes);
    planes[3] = Dot3(n, points[0]->local);
    if (average)
        for (int i = 0; i < count; ++i) {
            Vec3Add(points[i]->Cold().normal, n, points[i]->Cold().normal);
            Vec3Scale(points[i]->Cold().normal, 0.5f, points[i]->Cold().normal);
        }
    // A material with its collision switch off keeps its polygons out of
    // the collision queries.
    facingMask = material && !material->IsCollisionEnabled() ? 0 : FacingMaskOf(n);
}

void LPolygon::EdgePlane(int32_t k, float* out) const {
    if (count < 3 || k < 0 || k >= count) {
        for (int i = 0; i < 4; ++i) out[i] = 0.0f;
        return;
    }
    const float* pk = points[k]->local;
    float edge[3], c[3], m[3];
    Vec3Sub(points[k + 1 < count ? k + 1 : 0]->local, pk, edge);
    Vec3Cross(planes, edge, c);
    Vec3Normalize(c, m);
    Vec3Negate(m, out);
    out[3] = -Dot3(m, pk);
}

uint8_t LPolygon::ComputeFacingMask() const {
    if (count < 3) return 0;
    float n[3];
    FaceNormal(points[0]->local, points[1]->local, points[2]->local, n);
    return FacingMaskOf(n);
}

int32_t LPolygon::SetMaterial(LMaterial* next) {
    LMaterial* old = material;
    const bool changed = next != old;
    if (changed && old && materialNode) {
        old->RemovePolygon(static_cast<LDataNode*>(materialNode));
        materialNode = nullptr;
    }
    if (!owner) {
        material = nullptr;
        return MaterialHook();
    }
    material = next;
    for (int i = 0; i < count; ++i) {
        L3DPoint* p = points[i];
        if (p->GetMaterial() && p->GetMaterial() != next && p->GetMaterial() != old && owner->points) {
            // Shared with a third material: this polygon gets its own vertex.
            LBasePoint& array = *owner->points;
            const int32_t sharing = array.IsSharing();
            array.DisableSharing();
            L3DPoint* fresh = array.AddPoint(p->local[0], p->local[1], p->local[2], p->Cold().u, p->Cold().v);
            if (sharing) array.EnableSharing();
            if (!fresh) continue;
            fresh->SetMaterial(next);
            fresh->useByte = 1;
            points[i] = fresh;
            array.RemovePoint(p);
        } else {
            p->SetMaterial(next);
        }
    }
    if (next) {
        if (next->GetTexture(0)) {
            TextureHook1();
            TextureHook2();
        }
        if (changed && !materialNode) materialNode = next->AddPolygon(this);
        for (int i = 0; i < count; ++i) points[i]->Cold().shadingTable = next->shadingTable;
    }
    return MaterialHook();
}

void LPolygon::EnvironmentPair(const L3DPoint* point, const LCameraView* camera, float* s, float* t) const {
    float n[3];
    if (owner)
        LMatrix34::RotateVector(owner->GetRotation().m, point->Cold().normal, n);
    else
        Vec3Copy(point->Cold().normal, n);
    *s = (1.0f - Dot3(camera->rows, n)) * 0.5f;
    *t = (1.0f - Dot3(camera->rows + 3, n)) * 0.5f;
}

void LPolygon::ComputeEnvironmentUV(int32_t flip) {
    const LCameraView* camera = GetCurrentCamera();
    if (!material || !material->IsEnvMapped(0) || !camera) return;
    const float s = flip == 1 ? -1.0f : 1.0f;
    for (int i = 0; i < count; ++i) {
        float n[3];
        if (owner)
            LMatrix34::RotateVector(owner->GetRotation().m, points[i]->Cold().normal, n);
        else
            Vec3Copy(points[i]->Cold().normal, n);
        const float a = Dot3(camera->rows, n), b = Dot3(camera->rows + 3, n);
        uv[i][0] = (1.0f - a) * 0.5f;
        uv[i][1] = (s * b + 1.0f) * 0.5f;
    }
}

namespace {
// The corner's draw pair from the polygon's pair. Written only when its bits
// change: frame after frame the same polygons give their corners the same
// pairs, and a vertex left unwritten is not written back to memory.
void SetDrawPair(L3DPoint* point, const float* pair) {
    uint64_t now, next;
    std::memcpy(&now, &point->drawU, sizeof now);
    std::memcpy(&next, pair, sizeof next);
    if (now != next) std::memcpy(&point->drawU, pair, sizeof next);
}

// Clip visits the planes far, near, left, right, top, bottom: their slots.
// A plane's slot is also the position of its outcode bit less one.
constexpr int kVisitSlots[6] = {LCameraView::SlotOf(LCameraView::kFar),  LCameraView::SlotOf(LCameraView::kNear),
                                LCameraView::SlotOf(LCameraView::kLeft), LCameraView::SlotOf(LCameraView::kRight),
                                LCameraView::SlotOf(LCameraView::kTop),  LCameraView::SlotOf(LCameraView::kBottom)};

// The planes an outcode names (shifted right by one: six bits by slot) as
// visits (bit k: the kth plane of the visiting order).
struct PendingTable {
    uint8_t of[64];
    constexpr PendingTable() : of() {
        for (int code = 0; code < 64; ++code) {
            int bits = 0;
            for (int k = 0; k < 6; ++k) bits |= ((code >> kVisitSlots[k]) & 1) << k;
            of[code] = uint8_t(bits);
        }
    }
    uint8_t operator[](uint32_t code) const { return of[code]; }
};
constexpr PendingTable kPendingOf;
}  // namespace

int32_t LPolygon::ClipToFrustum(LCameraView* camera, L3DPoint** out) { return Clip(camera, out, false); }
int32_t LPolygon::ClipToFrustumShaded(LCameraView* camera, L3DPoint** out) { return Clip(camera, out, true); }

int32_t LPolygon::Clip(LCameraView* camera, L3DPoint** out, bool shaded) {
    camera->clipCursor = 0;
    const int32_t corners = count;  // read once: a byte, which any store may alias
    for (int i = 0; i < corners; ++i) SetDrawPair(points[i], uv[i]);
    if (corners < 3) return 0;
    // Each entry of the working list carries its distances from all six
    // planes, computed once: for the polygon's vertices with the combined
    // outcode, for a new vertex with its own outcode, which its projection
    // needs anyway. The distances are the ones a plane-by-plane computation
    // gives, bit for bit.
    struct Entry {
        L3DPoint* point;
        float distance[8];
    };
    Entry lists[2][kMaxClipPoints + 1];
    const LViewPlanes planes(camera->planes);
    for (int i = 0; i < corners; ++i) lists[0][i].point = points[i];
    const uint32_t mask = planes.TestEach(points, corners, lists[0]);
    if (mask == 0) {
        // Inside every plane (most polygons that reach clipping): the
        // corners as they are.
        for (int i = 0; i < corners; ++i) out[i] = points[i];
        return corners;
    }
    // The shaded form reads the corners' colours, in their cold parts.
    if (shaded)
        for (int i = 0; i < corners; ++i) Fetch(&points[i]->Cold());
    // A new vertex belongs to this polygon alone: it takes the polygon's
    // material and that material's shading table (none without a material).
    // SetMaterial gives the corners the same; reading theirs instead would
    // cost a cold line per corner, which nothing else here reads (the
    // back ends read a clipped vertex's position, pairs, colour and device
    // vertex, never its material).
    LMaterial* const ownMaterial = material;
    const void* const shadingTable = ownMaterial ? ownMaterial->shadingTable : nullptr;
    const bool secondPair = ownMaterial && ownMaterial->GetTexture(1);
    Entry* work = lists[0];
    int32_t n = corners;
    // The planes the mask names, visited alone, in order, without a test
    // for each of the six.
    uint32_t pending = kPendingOf[(mask >> 1) & 63];
    while (pending != 0) {
        const int slot = kVisitSlots[__builtin_ctz(pending)];
        pending &= pending - 1;
        Entry* next = work == lists[0] ? lists[1] : lists[0];
        int32_t m = 0;
        const Entry* prevEntry = &work[n - 1];
        for (int32_t i = 0; i < n; ++i) {
            const Entry& curEntry = work[i];
            const float dp = prevEntry->distance[slot], dc = curEntry.distance[slot];
            // A new vertex only where the signs strictly differ (no 0/0); a
            // vertex on the plane is kept as it is.
            const bool cross = (dp < 0.0f && dc > 0.0f) || (dp > 0.0f && dc < 0.0f);
            if (cross) {
                L3DPoint* p = m < kMaxClipPoints ? camera->NextClipPoint() : nullptr;
                if (!p) return 0;  // the pool (or the list) is full: drop the polygon
                const L3DPoint* prev = prevEntry->point;
                const L3DPoint* cur = curEntry.point;
                const float f = dp / (dp - dc);
                for (int k = 0; k < 3; ++k) p->camera[k] = prev->camera[k] + (cur->camera[k] - prev->camera[k]) * f;
                p->drawU = prev->drawU + (cur->drawU - prev->drawU) * f;
                p->drawV = prev->drawV + (cur->drawV - prev->drawV) * f;
                p->Cold().u = p->drawU;
                p->Cold().v = p->drawV;
                p->SetMaterial(ownMaterial);
                p->Cold().shadingTable = shadingTable;
                p->fog = prev->fog;
                if (shaded)
                    for (int k = 0; k < 4; ++k)
                        p->Cold().colour[k] = LerpByte(prev->Cold().colour[k], cur->Cold().colour[k], f);
                Entry& made = next[m++];
                made.point = p;
                p->ProjectFromCamera(*camera, planes.Test(p->camera, made.distance));
                if (secondPair) {
                    // Each GetDevice refreshes the record from its vertex: asked once.
                    LDeviceVertex* d = p->GetDevice();
                    const LDeviceVertex* from = prev->GetDevice();
                    const LDeviceVertex* to = cur->GetDevice();
                    if (d && from && to) {
                        d->u1 = from->u1 + (to->u1 - from->u1) * f;
                        d->v1 = from->v1 + (to->v1 - from->v1) * f;
                    }
                }
            }
            // Kept when at or above 0; written either way (the lists have a
            // spare entry), so that keeping it needs no branch.
            next[m] = curEntry;
            m += dc >= 0.0f;
            if (m > kMaxClipPoints) return 0;
            prevEntry = &curEntry;
        }
        if (m < 3) return 0;
        work = next;
        n = m;
    }
    for (int32_t i = 0; i < n; ++i) out[i] = work[i].point;
    return n;
}
