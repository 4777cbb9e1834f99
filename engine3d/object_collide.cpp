// Spheres, collision between moving objects and against the world's static
// geometry, the box tests of the collision code, and picking.
#include "engine3d/object.h"

#include "engine3d/base_cluster.h"
#include "engine3d/camera_view.h"
#include "engine3d/octree.h"
#include "engine3d/point.h"
#include "engine3d/polygon_routines.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kPi = 3.14159265358979f;
// At most this many cluster objects are asked for and tested in CollideWorld; further overlapping
// ones are not seen.
constexpr int32_t kMaxCandidates = 16;

// The contact response shared by CollideObject and CollideWorld.
enum : int32_t { kNoResponse = 0, kSlide = 4 };

// Zero when the object has not moved since CommitFrame last copied its position into the previous
// one.
void Movement(const L3DLocation& o, float* d) { Vec3Sub(o.GetPosition(), o.GetPreviousPosition(), d); }

bool IsZero(const float* d) { return d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f; }

// previous + t * movement
void AlongMovement(const L3DLocation& o, const float* d, float t, float* out) {
    float step[3];
    Vec3Scale(d, t, step);
    Vec3Add(o.GetPreviousPosition(), step, out);
}

// The movement d reflected about the contact normal n and scaled by
// sin(-(pi - acos k)), k = n.d/|d| held in [-1, 1] (rounding can push it
// past 1, and acos would then give NaN positions).
void Reflect(const float* d, const float* n, float* out) {
    // Both callers pass a non-zero movement, so the length divided by is never zero.
    float k = Vec3Dot(n, d) / Vec3Length(d);
    k = k < -1.0f ? -1.0f : (k > 1.0f ? 1.0f : k);
    // Head-on, d (0,-2,0) against n (0,1,0): k is -1, acos gives pi and the factor is sin 0 = 0,
    // so the object stays at its previous place.
    const float factor = std::sin(-(kPi - std::acos(k)));
    float twice[3];
    Vec3Scale(n, 2.0f * Vec3Dot(d, n), twice);
    Vec3Sub(d, twice, out);
    Vec3Scale(out, factor, out);
}

// Mask of the directions of a movement: +x 8, -x 16, +y 4, -y 2, +z 32,
// -z 64; components below 0.00001 count as none.
uint32_t DirectionMask(const float* d) {
    // For example, d (0.5, 0, -0.000001) gives 8: the tiny z component is ignored.
    const uint32_t plus[3] = {8, 4, 32}, minus[3] = {16, 2, 64};
    uint32_t mask = 0;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 0.00001f) continue;
        mask |= d[a] > 0.0f ? plus[a] : minus[a];
    }
    return mask;
}

// The facing mask a polygon has when its normal opposes the movement.
uint32_t Opposing(uint32_t mask) {
    // Each axis pair is swapped: 8|64 becomes 16|32.
    const uint32_t pairs[3][2] = {{8, 16}, {4, 2}, {32, 64}};
    uint32_t out = 0;
    for (const auto& p : pairs) {
        if (mask & p[0]) out |= p[1];
        if (mask & p[1]) out |= p[0];
    }
    return out;
}

}  // namespace

// Corners 3 and 5 are opposite (see kCornerOfBox) and their world coordinates are read, so the
// result is current only after ToWorld has run on the box, as ProjectBox does. Without a box both
// bounds are the position.
void L3DObject::BoxCorners(float* low, float* high) const {
    const LBasePoint* corners = m_box ? m_box->GetPoints() : nullptr;
    const L3DPoint* a = corners ? corners->GetPoint(3) : nullptr;
    const L3DPoint* b = corners ? corners->GetPoint(5) : nullptr;
    for (int i = 0; i < 3; ++i) {
        low[i] = a && b ? std::fmin(a->world[i], b->world[i]) : m_position[i];
        high[i] = a && b ? std::fmax(a->world[i], b->world[i]) : m_position[i];
    }
}

void L3DObject::ComputeSphere() {
    // The sphere encloses the box: centre at its middle, radius half its diagonal. Box
    // (0,0,0)-(2,2,1) gives centre (1,1,0.5) and radius 1.5.
    if (!m_box) return;
    float low[3], high[3], half[3];
    BoxCorners(low, high);
    for (int i = 0; i < 3; ++i) {
        m_sphere[i] = (low[i] + high[i]) * 0.5f;
        half[i] = (high[i] - low[i]) * 0.5f;
    }
    m_sphere[3] = std::sqrt(Vec3Dot(half, half));
}

void L3DObject::SweepSphere() {
    // The box is stretched back to cover the previous place too, and the radius is the largest
    // half-extent, not half the diagonal. A unit box moved by (3,0,0) spans x -3..1, so the centre
    // x is -1 and the radius 2.
    if (!m_box) return;
    float d[3], low[3], high[3];
    Movement(*this, d);
    BoxCorners(low, high);
    float radius = 0.0f;
    for (int i = 0; i < 3; ++i) {
        low[i] = std::fmin(low[i], low[i] - d[i]);
        high[i] = std::fmax(high[i], high[i] - d[i]);
        m_sphere[i] = (low[i] + high[i]) * 0.5f;
        radius = std::fmax(radius, (high[i] - low[i]) * 0.5f);
    }
    m_sphere[3] = radius;
}

void L3DObject::PlaceAt(const float* position) {
    // PositionChanged marks every child moved as well.
    for (int i = 0; i < 3; ++i) m_position[i] = position[i];
    PositionChanged(1);
}

int32_t L3DObject::CollideObject(int32_t /*n*/, L3DObject* other) {
    // The count argument is unused. Returns 1 on contact and 0 when there is none or this object
    // did not move; a moving other against a resting object is not tested.
    if (!other || other == this) return 0;
    float d1[3], d2[3];
    Movement(*this, d1);
    Movement(*other, d2);
    if (IsZero(d1)) return 0;
    // Each object's sphere at its previous place: the box's bounding sphere
    // (the collision radius around the position without a box).
    float a[4], b[4];
    for (L3DObject* o : {this, other}) {
        float* s = o == this ? a : b;
        const float* d = o == this ? d1 : d2;
        // The transform and the box's world corners are refreshed before the sphere is read from
        // them.
        o->ComputeTransform();
        o->ProjectBox(nullptr);
        if (o->m_box) {
            o->ComputeSphere();
            Vec3Copy(o->m_sphere, s);
        } else {
            Vec3Copy(o->m_position, s);
        }
        // With a box this is ComputeSphere's radius; without one, whatever SetBoundingRadius or an
        // earlier computation left.
        s[3] = o->m_sphere[3];
        // Subtracting the movement puts the centre at the previous place: centre (5,0,0) moved by
        // (2,0,0) starts at (3,0,0).
        Vec3Sub(s, d, s);
    }
    float velocity[3], t = 0.0f, contact[3];
    Vec3Copy(d1, velocity);
    if (!SweptSphereContact(a, velocity, b, d2, &t, contact)) return 0;
    // Without a callback the result stays -1 and is handled like any answer other than kSlide.
    int32_t result = -1;
    if (m_collisionCallback) {
        result = m_collisionCallback(0, this, other, nullptr, nullptr, m_collisionContext);
        // kNoResponse reports the contact but moves neither object.
        if (result == kNoResponse) return 1;
    }
    float place[3];
    // Unless the answer was kNoResponse, the other object stops at its own place at t.
    AlongMovement(*other, d2, t, place);
    other->PlaceAt(place);
    // On kSlide this object goes to its previous place plus the reflected movement instead of
    // stopping at t.
    if (result == kSlide) {
        // Normal from the centres at the contact (zero for coincident
        // centres: the movement is then only turned back).
        float ca[3], cb[3], n[3], reflected[3];
        Vec3Combine(a, d1, 1.0f, t, ca);
        Vec3Combine(b, d2, 1.0f, t, cb);
        Vec3Sub(ca, cb, n);
        Vec3Normalize(n, n);
        Reflect(d1, n, reflected);
        Vec3Add(GetPreviousPosition(), reflected, place);
    } else {
        AlongMovement(*this, d1, t, place);
    }
    PlaceAt(place);
    return 1;
}

int32_t L3DObject::CollideWorld(LCameraView* camera) {
    float d[3];
    Movement(*this, d);
    const uint32_t mask = DirectionMask(d);
    // With no movement component of at least 0.00001 nothing is tested and 0 is returned.
    if (!mask) return 0;
    L3DWorld* world = GetWorld();
    // The box swept from the previous to the current place.
    float low[3], high[3];
    ComputeTransform();
    ProjectBox(nullptr);
    BoxCorners(low, high);
    for (int i = 0; i < 3; ++i) {
        // The box covers both places, and m_sphere's centre becomes its middle while the radius
        // keeps its last value.
        low[i] = std::fmin(low[i], low[i] - d[i]);
        high[i] = std::fmax(high[i], high[i] - d[i]);
        m_sphere[i] = (low[i] + high[i]) * 0.5f;
    }
    L3DObject* candidates[kMaxCandidates] = {};
    const int32_t found = world ? world->QueryClusterCandidates(low, high, candidates, kMaxCandidates) : 0;
    int32_t result = 0;
    const uint32_t facing = Opposing(mask);
    float start[3];
    // The ray starts at that centre moved back by the whole movement and runs along d.
    Vec3Sub(m_sphere, d, start);
    for (int32_t c = 0; c < found && c < kMaxCandidates; ++c) {
        L3DObject* candidate = candidates[c];
        LDataLink* polygons = candidate ? candidate->GetPolygonList() : nullptr;
        for (LDataNode* n = polygons ? polygons->GetHead() : nullptr; n; n = n->next) {
            auto* polygon = static_cast<LPolygon*>(n->value);
            // Only polygons whose facing mask shares a bit with the opposite of the movement's
            // directions are tested.
            if (!(polygon->facingMask & facing)) continue;
            // Static geometry: the candidate's stored coordinates are world
            // coordinates.
            float hit[3];
            if (!polygon->IntersectRay(start, d, hit)) continue;
            float contact[3], offset[3];
            // The hit is pushed out along the polygon normal by m_sphere[3], left by an earlier
            // computation such as SweepSphere in FrameStep; a contact outside the box at the
            // current place is ignored.
            Vec3Scale(polygon->planes, m_sphere[3], offset);
            Vec3Add(hit, offset, contact);
            if (!PointInBox(contact, nullptr)) continue;
            result = m_collisionCallback ? m_collisionCallback(2, this, nullptr, polygon, contact, m_collisionContext)
                                         : -1;
            // kNoResponse skips this polygon only; later ones are still tested from the same start
            // and movement, even after an earlier contact moved the object.
            if (result == kNoResponse) continue;
            float toHit[3], place[3];
            Vec3Sub(hit, start, toHit);
            // The fraction of the movement up to the hit, at most 1: a hit 3 along a movement of
            // length 4 gives 0.75.
            const float t = std::fmin(1.0f, Vec3Length(toHit) / Vec3Length(d));
            if (result == kSlide) {
                float reflected[3];
                Reflect(d, polygon->planes, reflected);
                Vec3Add(GetPreviousPosition(), reflected, place);
            } else {
                AlongMovement(*this, d, t, place);
            }
            PlaceAt(place);
        }
    }
    // After any placement the shadow quad and the transform are redone.
    if (objectFlags & kFlagShadow) DropShadowQuad();
    UpdateTransform(camera);
    // The answer for the last contact is returned; without a callback each contact gives -1, which
    // is reported as 0.
    return result < 0 ? 0 : result;
}

int32_t L3DObject::PointInBox(const float* point, const float* offset) const {
    float low[3], high[3];
    BoxCorners(low, high);
    for (int i = 0; i < 3; ++i) {
        const float o = offset ? offset[i] : 0.0f;
        // Bounds are inclusive, and an offset shifts the box before the test.
        if (!(point[i] >= low[i] + o && point[i] <= high[i] + o)) return 0;
    }
    return 1;
}

int32_t L3DObject::PointNearBox(const float* point) const {
    float low[3], high[3];
    BoxCorners(low, high);
    for (int i = 0; i < 3; ++i)
        if (!(point[i] >= low[i] - 0.01f && point[i] <= high[i] + 0.01f)) return 0;
    return 1;
}

int32_t L3DObject::PointNearBoxXZ(const float* point) const {
    float low[3], high[3];
    BoxCorners(low, high);
    for (int i = 0; i < 3; i += 2)
        if (!(point[i] >= low[i] - 0.01f && point[i] <= high[i] + 0.01f)) return 0;
    return 1;
}

int32_t L3DObject::BoxOverlaps(const L3DObject& other) const {
    float a0[3], a1[3], b0[3], b1[3];
    BoxCorners(a0, a1);
    other.BoxCorners(b0, b1);
    // Touching counts as no overlap: x 0..1 against 1..2 fails on 1 < 1.
    for (int i = 0; i < 3; ++i)
        if (!(a0[i] < b1[i] && b0[i] < a1[i])) return 0;
    return 1;
}

void L3DObject::Pick(LCameraView* camera, const float* point, const float* radius, L3DObject** out) {
    // A hidden object returns before its children, so nothing below it can be picked.
    if (!out || !point || (objectFlags & kFlagHidden)) return;
    ComputeTransform();
    if (m_box && camera) {
        ProjectBox(camera);
        bool hit = false;
        // Without a radius, a hit is a screen point inside any box polygon; with one, it is the
        // distance from the mean of the projected corners.
        if (!radius) {
            for (LDataNode* n = m_box->GetPolygonList() ? m_box->GetPolygonList()->GetHead() : nullptr; n && !hit;
                 n = n->next)
                hit = static_cast<LPolygon*>(n->value)->ContainsScreenPoint(point[0], point[1]) == 1;
        } else {
            float mean[2] = {0, 0};
            const LBasePoint* corners = m_box->GetPoints();
            const int32_t count = corners->GetCount();
            for (int32_t i = 0; i < count; ++i) {
                mean[0] += corners->GetPoint(i)->screenX;
                mean[1] += corners->GetPoint(i)->screenY;
            }
            if (count > 0) {
                const float dx = mean[0] / float(count) - point[0], dy = mean[1] / float(count) - point[1];
                hit = std::sqrt(dx * dx + dy * dy) <= *radius;
            }
        }
        // Children are tried after this object, so a hit child overwrites a hit parent: the last
        // hit in walk order wins.
        if (hit) *out = this;
    }
    if (m_children)
        for (LDataNode* n = m_children->GetHead(); n; n = n->next)
            static_cast<L3DObject*>(n->value)->Pick(camera, point, radius, out);
}

float L3DObject::DistanceToFloor() const {
    L3DWorld* world = GetWorld();
    const L3DOctreeNode* root = world ? world->GetBaseCluster().GetOctreeRoot() : nullptr;
    if (!root) return kNoFloor;
    const float d = root->GroundDistance(m_position);
    // No world or octree, or a distance at or past the octree's no-ground value, gives kNoFloor.
    return d >= L3DOctreeNode::kNoGround ? kNoFloor : d;
}
