// The camera's overrides of the location and object operations: forward
// moves, aiming, following and orbiting, its collision as a moving sphere
// and its visible marker.
#include "engine3d/camera.h"

#include "engine3d/marker_material.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"
#include "runtime/base/angle.h"

#include <cmath>

namespace {

// Size of the candidate array that the world query fills; the loop below also stops at it if the
// query reports more.
constexpr int32_t kMaxCandidates = 16;
// Answers of the collision callback: 0 leaves the camera where it moved, 4 puts it at the contact
// point, and any other answer puts it back at the start.
enum : int32_t { kKeepPosition = 0, kStopAtContact = 4 };

// Heading and pitch toward d, each in [0, 2*pi).
void Aim(const float* d, float* heading, float* pitch) {
    *heading = Heading(0, 0, d[2], d[0]);
    *pitch = Heading(0, 0, std::sqrt(d[0] * d[0] + d[2] * d[2]), d[1]);
}

}  // namespace

// Moves along the view direction built from the sines and cosines; with both sines 0 and cosines 1
// it is (0, 0, 1), so d = 5 adds 5 to z. Returns 0 when inactive, else what Moved returns.
int L3DCamera::MoveForward(float d) {
    if (!IsActive()) return 0;
    ComputeSinCos();
    BuildMatrix(0);
    const float *s = m_sin, *c = m_cos;
    const float forward[3] = {s[1] * c[0], s[0], c[1] * c[0]};
    for (int i = 0; i < 3; ++i) m_position[i] += d * forward[i];
    PositionChanged(1);
    return Moved();
}

// A positive k turns heading and pitch part of the way through TurnTowards; zero or negative snaps
// them to the target at once.
void L3DCamera::LookAt(const L3DLocation* target, float k) {
    if (!target || !IsActive()) return;
    float d[3], heading, pitch;
    Vec3Sub(target->GetPosition(), m_position, d);
    Vec3Copy(m_angles, m_previousAngles);
    Aim(d, &heading, &pitch);
    if (k > 0.0f) {
        m_angles[1] = TurnTowards(m_angles[1], heading, k);
        m_angles[0] = TurnTowards(m_angles[0], pitch, k);
    } else {
        m_angles[1] = heading;
        m_angles[0] = pitch;
    }
    // All three angles are normalised, the untouched roll included.
    for (float& a : m_angles) a = NormalizeAngle(a);
    ComputeSinCos();
    BuildMatrix(1);
    AnglesChanged(1);
    Moved();
}

// Returns 2 for a missing record or target, 0 otherwise, whether or not the camera is active.
int L3DCamera::Follow(const LFollowRecord* record) {
    if (!record || !record->target) return 2;
    if (!IsActive()) return 0;
    // The old pitch is kept so damping turns from it, and the roll is put back after BuildMatrix.
    const float keptX = m_angles[0], keptZ = m_angles[2];
    ComputeSinCos();
    BuildMatrix(0);
    Vec3Copy(m_position, m_previousPosition);
    const L3DLocation& target = *record->target;
    const float* t = target.GetTransform().m;
    const float* from = AimPoint(target, record->present);
    const float distance = float(record->distance);
    // The goal lies `distance` along entries 2, 6 and 10 of the target's transform from its aim
    // point, shifted by the record's offset.
    const float goal[3] = {from[0] + distance * t[2] + record->offset[0], from[1] + distance * t[6] + record->offset[1],
                           from[2] + distance * t[10] + record->offset[2]};
    const float divisor = record->damping;
    // With damping 4, a position of 0 and a goal of 100 go to 25, then 43.75: each call closes a
    // quarter of the gap; zero damping jumps to the goal.
    for (int i = 0; i < 3; ++i) m_position[i] = divisor > 0.0f ? m_position[i] + (goal[i] - m_position[i]) / divisor : goal[i];
    float d[3], heading, pitch;
    Vec3Sub(from, m_position, d);
    Aim(d, &heading, &pitch);
    m_angles[1] = heading;
    // Heading always snaps to the target; only pitch is eased, by the same divisor as the
    // position.
    m_angles[0] = divisor > 0.0f ? TurnTowards(keptX, pitch, divisor) : pitch;
    m_angles[2] = keptZ;
    ComputeSinCos();
    BuildMatrix(1);
    PositionChanged(1);
    AnglesChanged(1);
    Moved();
    return 0;
}

// Returns 2 for a missing record or target, 0 otherwise.
int L3DCamera::MoveAround(LOrbitRecord* record) {
    if (!record || !record->target) return 2;
    if (!IsActive()) return 0;
    float kept[3];
    Vec3Copy(m_angles, kept);
    // The orbit's axis values stand in as the camera angles, so BuildMatrix(0) makes the view rows
    // the orbit rotation; heading and pitch are then turned from the kept angles and the roll is
    // restored.
    for (int i = 0; i < 3; ++i) m_angles[i] = record->axes[i].value;
    ComputeSinCos();
    BuildMatrix(0);
    const L3DLocation& target = *record->target;
    float m[3];
    target.RotationColumn2(record->present, m);
    // The target's rotation column, each component scaled by minus its axis multiplier.
    const float o[3] = {-float(record->axes[0].multiplier) * m[0], -float(record->axes[1].multiplier) * m[1],
                        -float(record->axes[2].multiplier) * m[2]};
    const float* from = AimPoint(target, record->present);
    const float* r = GetViewRows();
    float goal[3];
    // The goal is that offset turned by the orbit rotation and placed at the aim point.
    for (int i = 0; i < 3; ++i) goal[i] = r[3 * i] * o[0] + r[3 * i + 1] * o[1] + r[3 * i + 2] * o[2] + from[i];
    // Wrapping comes before the step, so a value can pass the maximum by one step for a call: with
    // minimum 0, maximum 10 and step 3, 9 becomes 12, then 0 and 3.
    for (LOrbitAxis& axis : record->axes) {
        if (axis.value > axis.maximum)
            axis.value = axis.minimum;
        else if (axis.value < axis.minimum)
            axis.value = axis.maximum;
        axis.value += axis.step;
    }
    // A quarter of the gap each call: from 0 toward 100 gives 25, then 43.75.
    for (int i = 0; i < 3; ++i) m_position[i] += (goal[i] - m_position[i]) * 0.25f;
    float d[3], heading, pitch;
    Vec3Sub(from, m_position, d);
    Aim(d, &heading, &pitch);
    m_angles[1] = TurnTowards(kept[1], heading, 4.0f);
    m_angles[0] = TurnTowards(kept[0], pitch, 4.0f);
    m_angles[2] = kept[2];
    ComputeSinCos();
    BuildMatrix(1);
    PositionChanged(1);
    AnglesChanged(1);
    Moved();
    return 0;
}

// ---- marker ------------------------------------------------------------------

void L3DCamera::BuildMarker() {
    L3DWorld* world = GetWorld();
    LBasePoint* points = GetPoints();
    if (!world || !points) return;
    // A cube of points at ±10 (0 to 7), a lens apex at (0, 0, 10) (8) and a square of ±5 at z = 15
    // (9 to 12).
    static const float kPoints[13][3] = {
        {-10, 10, -10}, {10, 10, -10}, {10, -10, -10}, {-10, -10, -10}, {-10, 10, 10},  {10, 10, 10},   {10, -10, 10},
        {-10, -10, 10}, {0, 0, 10},    {-5, 5, 15},    {5, 5, 15},      {5, -5, 15},    {-5, -5, 15},
    };
    // Triangles 0 to 11 are the cube's faces, 12 to 15 the lens's sides.
    static const int kTriangles[16][3] = {{0, 1, 2},  {0, 2, 3},  {1, 5, 2},  {5, 2, 6},  {5, 4, 7},  {5, 7, 6},
                                          {0, 4, 5},  {0, 5, 1},  {4, 0, 3},  {4, 3, 7},  {3, 2, 6},  {3, 6, 7},
                                          {8, 10, 11}, {8, 9, 10}, {8, 12, 9}, {8, 12, 11}};
    L3DPoint* vertex[13];
    // The cube, then the lens, each added without sharing.
    for (int part = 0; part < 2; ++part) {
        const int first = part == 0 ? 0 : 8, last = part == 0 ? 8 : 13;
        points->DisableSharing();
        for (int i = first; i < last; ++i) vertex[i] = points->AddPoint(kPoints[i][0], kPoints[i][1], kPoints[i][2], 0, 0);
        points->EnableSharing();
        for (int t = part == 0 ? 0 : 12; t < (part == 0 ? 12 : 16); ++t) {
            LPolygon* polygon = world->CreatePolygon(this, 2, nullptr);
            // A polygon the world cannot create is skipped, leaving that face out of the marker.
            if (!polygon) continue;
            for (int v : kTriangles[t]) polygon->AddPoint(vertex[v]);
            AddPolygon(polygon, 1);
        }
    }
    // The box is refreshed once all faces are added, and the marker starts hidden.
    RefreshBox(1);
    Hide(0);
    LMaterial* material = MarkerMaterial(world, kMarkerMaterial, 0x0000FF);
    // The material is set on every polygon in the camera's list.
    if (LDataLink* polygons = GetPolygonList())
        for (LDataNode* n = polygons->GetHead(); n; n = n->next) static_cast<LPolygon*>(n->value)->SetMaterial(material);
    SetBoundingRadius(175.0f);
}

// The recursive flag is ignored.
void L3DCamera::ShowBox(int32_t on, int32_t /*recursive*/) {
    if (on)
        Show();
    else
        Hide(0);
}

void L3DCamera::Show() {
    L3DWorld* world = GetWorld();
    // Without a world the marker is shown unconditionally; with one, only when the camera list's
    // show flag is 1.
    if (world && world->GetCameraList().GetShowFlag() != 1) return;
    L3DObject::Show();
}

// ---- collision -------------------------------------------------------------------

void L3DCamera::SweepSphere() {
    // The sphere centre marks where the next move starts; CollideWorld measures the move from it.
    SetSphereCentre(m_position);
}

int32_t L3DCamera::CollideWorld(LCameraView* camera) {
    if (m_flags & (kFlagPositionChanged | kFlagAnglesChanged)) {
        ComputeTransform();
        ProjectBox(nullptr);
    }
    const float* sphere = GetSphere();
    const float start[3] = {sphere[0], sphere[1], sphere[2]};
    float d[3];
    Vec3Sub(m_position, start, d);
    bool moved = false;
    // A move of at most 1e-5 on every axis counts as none and returns 0 with no query.
    for (float v : d) moved = moved || std::fabs(v) > 1e-5f;
    if (!moved) return 0;
    L3DWorld* world = GetWorld();
    const float r = sphere[3];
    // The query box surrounds the sphere at the start, not the whole path of the move.
    const float low[3] = {start[0] - r, start[1] - r, start[2] - r};
    const float high[3] = {start[0] + r, start[1] + r, start[2] + r};
    L3DObject* candidates[kMaxCandidates] = {};
    const int32_t found = world ? world->QueryClusterCandidates(low, high, candidates, kMaxCandidates) : 0;
    const float length = Vec3Length(d);
    const LCollisionCallback callback = GetCollisionCallback();
    int32_t hits = 0;
    for (int32_t c = 0; c < found && c < kMaxCandidates; ++c) {
        LDataLink* polygons = candidates[c] ? candidates[c]->GetPolygonList() : nullptr;
        for (LDataNode* n = polygons ? polygons->GetHead() : nullptr; n; n = n->next) {
            auto* polygon = static_cast<LPolygon*>(n->value);
            // The segment from the start over the move meets a face turned
            // toward it (static geometry: stored coordinates are world ones).
            if (!(Vec3Dot(polygon->planes, d) < 0.0f)) continue;
            float stop[3], toStop[3];
            if (!polygon->IntersectRay(start, d, stop)) continue;
            Vec3Sub(stop, start, toStop);
            // Only contacts no farther from the start than the move's length count.
            if (!(Vec3Length(toStop) <= length)) continue;
            ++hits;
            // Without a callback the answer is -1, which puts the camera back at the start.
            const int32_t answer =
                callback ? callback(2, this, nullptr, polygon, stop, GetCollisionContext()) : -1;
            // Each hit rewrites the position; later polygons are still tested along the original
            // segment from start.
            if (answer == kStopAtContact)
                Vec3Copy(stop, m_position);
            else if (answer != kKeepPosition)
                Vec3Copy(start, m_position);
            PositionChanged(1);
        }
    }
    if (GetObjectFlags() & kFlagShadow) DropShadowQuad();
    UpdateTransform(camera);
    // The count includes hits whose answer kept the camera where it moved.
    return hits;
}
