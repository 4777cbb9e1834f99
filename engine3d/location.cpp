/*
 * Keeps a location's position, angles, hot spot, scale and previous position, plus the sines,
 * cosines and rotation matrix derived from the angles. Most mutators return early when IsActive
 * fails, change position or angles, then run AnglesDone, which rebuilds the sines and cosines and
 * then the matrix and sets the change flags. They also call the virtual Moved so that derived
 * objects can react. Heading, Atan2AsFloat and TurnTowards turn a target vector into angles, which
 * LookAt, Follow and MoveAround use to step toward a goal each call.
 */
#include "engine3d/location.h"

#include "runtime/base/angle.h"
#include "runtime/base/sys_utils.h"
#include "engine3d/chunk_stream.h"

#include <cmath>

namespace {
const float kPi = 3.14159265f;
const float kHalfPi = 1.5707964f;
const float kTwoPi = 6.2831854820251465f;
// Matrix entries with a magnitude strictly below this become 0, and DistanceTo treats offsets this
// small as no offset.
const float kFlushLimit = 0.01f;

// For example, 0.005 and -0.0099 give 0, but -0.01 stays because the bounds are strict.
float Flushed(float v) { return v > -kFlushLimit && v < kFlushLimit ? 0.0f : v; }

void Copy3(const float* source, float* destination) {
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
}

// Exact comparison, so a NaN component always counts as a difference.
bool Differs3(const float* a, const float* b) { return a[0] != b[0] || a[1] != b[1] || a[2] != b[2]; }

// atan(k / 16) for k = 0 .. 16.
const double kAtanSixteenths[17] = {
    0.0,                0.06241880999595735, 0.12435499454676144, 0.18534794999569476, 0.24497866312686414,
    0.3028848683749714, 0.35877067027057225, 0.4124104415973873,  0.4636476090008061,  0.5123894603107377,
    0.5585993153435624, 0.6022873461349642,  0.6435011087932844,  0.6823165548747481,  0.7188299996216245,
    0.7531512809621944, 0.7853981633974483};
}  // namespace

float Atan2AsFloat(double y, double x) {
    // atan(t) for t = min / max of the magnitudes, as atan(k / 16) plus the
    // series of atan(u) with u = (t - k/16) / (1 + t k/16), |u| <= 1/32, to
    // five terms (what is left is below 2^-53 of the result); then the
    // octant. The result is within 2^-48 relative of the true value. Where
    // the float that rounds it could differ from the float of the library's
    // double (accurate to an ulp or two), that is, within 2^-44 of a
    // rounding boundary, the library decides. Zeros, infinities, NaN and
    // extreme ratios also go to the library (its rules for signed zeros).
    const double ax = std::fabs(x), ay = std::fabs(y);
    // On an axis (a level or head-on aim): the library's exact values, with
    // its signs: atan2(+-0, x) is +-0 for x >= +0 and +-pi for x <= -0,
    // atan2(y, +-0) is +-pi/2.
    if (ay == 0.0 && !std::isnan(x))
        return std::signbit(x) ? static_cast<float>(std::copysign(3.141592653589793, y)) : static_cast<float>(y);
    if (ax == 0.0 && !std::isnan(y)) return static_cast<float>(std::copysign(1.5707963267948966, y));
    // Worked case y = 1, x = 2: t = 0.5, k = int(8.5) = 8, c = 0.5, u = 0, so a is table entry 8
    // (atan 0.5, about 0.4636) with no octant flips. Because t <= 1, k never exceeds 16.
    if (ax > 0.0 && ay > 0.0 && std::isfinite(ax) && std::isfinite(ay)) {
        const bool steep = ay > ax;
        const double t = steep ? ax / ay : ay / ax;
        if (t >= 0x1p-900) {
            const int k = static_cast<int>(t * 16.0 + 0.5);
            const double c = k * 0.0625;
            const double u = (t - c) / (1.0 + t * c);
            const double u2 = u * u;
            double a = kAtanSixteenths[k] +
                       u * (1.0 + u2 * (-1.0 / 3.0 + u2 * (1.0 / 5.0 + u2 * (-1.0 / 7.0 + u2 * (1.0 / 9.0)))));
            if (steep) a = 1.5707963267948966 - a;
            if (x < 0.0) a = 3.141592653589793 - a;
            if (y < 0.0) a = -a;
            const float f = static_cast<float>(a);
            // If the float of a is the same at both ends of the error band, the series error
            // cannot change the rounded result. Otherwise the code falls through to the library
            // call.
            const double margin = std::fabs(a) * 0x1p-44;
            if (static_cast<float>(a - margin) == f && static_cast<float>(a + margin) == f) return f;
        }
    }
    return static_cast<float>(std::atan2(y, x));
}

// Gives the angle of (db, da) in [0, 2pi), and 0 for a zero vector. For example, da = 0 and db =
// -1 give atan2 = -pi/2, which wraps to about 4.712.
float Heading(float a0, float b0, float a1, float b1) {
    const double da = static_cast<double>(a1) - a0;
    const double db = static_cast<double>(b1) - b0;
    if (da == 0.0 && db == 0.0) return 0.0f;
    float r = Atan2AsFloat(db, da);
    if (r < 0.0f) r += kTwoPi;
    // Adding 2pi to a tiny negative float can round up to exactly kTwoPi, which maps back to 0.
    return r >= kTwoPi ? 0.0f : r;
}

namespace {
// TurnTowards, inline where a follower or an orbit aims at every tick.
__attribute__((always_inline)) inline float TurnAngleTowards(float c, float t, float k) {
    // No caller passes a divisor that is not a positive number; such a divisor
    // turns all the way rather than producing an infinite angle.
    if (!(k > 0.0f) || !std::isfinite(k)) k = 1.0f;
    // Both angles are normalized first so that delta compares against +-pi and the turn takes the
    // shorter way round.
    c = NormalizeAngle(c);
    t = NormalizeAngle(t);
    const float delta = t - c;
    float r;
    // With c = 0.1, t = 6.2 and k = 1, delta = 6.1, so r = 0.1 - 0.183 = -0.083, which wraps to
    // 6.2. With k = 2, r is about 0.0084, half the short way back.
    if (delta >= kPi) {
        r = c - (kTwoPi - delta) / k;
        if (r < 0.0f) r += kTwoPi;
        return r;
    }
    // Mirror case: with c = 6.2, t = 0.1 and k = 1, r = 6.2 + 0.183, and the wrap below gives 0.1.
    if (delta <= -kPi) r = c + (delta + kTwoPi) / k;
    else r = c + delta / k;
    if (r >= kTwoPi) r -= kTwoPi;
    return r;
}
}  // namespace

float TurnTowards(float c, float t, float k) { return TurnAngleTowards(c, t, k); }

L3DLocation::L3DLocation(float angleX, float angleY, float angleZ, float x, float y, float z)
    : m_flags(kInitialFlags), m_position{x, y, z}, m_angles{angleX, angleY, angleZ}, m_cos(), m_sin(), m_rotation(),
      m_transform(), m_hotSpot(), m_scale{1.0f, 1.0f, 1.0f}, m_previousPosition{x, y, z},
      m_previousAngles{angleX, angleY, angleZ}, m_spare(), m_world(nullptr) {
    // The virtual Moved reached from BuildMatrix during construction runs L3DLocation::Moved,
    // because derived parts do not exist yet.
    LMatrix34::SetIdentity(m_transform.m);
    ComputeSinCos();
    BuildMatrix(1);
}

// Copies position, angles and transform. Hot spot, scale, flags and world start fresh instead of
// being taken from `other`.
L3DLocation::L3DLocation(const L3DLocation& other)
    : m_flags(kInitialFlags), m_cos(), m_sin(), m_rotation(), m_transform(other.m_transform), m_hotSpot(),
      m_scale{1.0f, 1.0f, 1.0f}, m_spare(), m_world(nullptr) {
    Copy3(other.m_position, m_position);
    Copy3(other.m_position, m_previousPosition);
    Copy3(other.m_angles, m_angles);
    Copy3(other.m_angles, m_previousAngles);
    ComputeSinCos();
    BuildMatrix(1);
}

L3DLocation::~L3DLocation() {}

void L3DLocation::PositionChanged(int on) { SetFlag(kFlagPositionChanged, on); }

void L3DLocation::AnglesChanged(int on) { SetFlag(kFlagAnglesChanged, on); }

int L3DLocation::IsActive() { return 1; }

int L3DLocation::Moved() { return 0; }

// A base-lighting request clears any pending movable-lighting request.
void L3DLocation::SetFlagBit2() { m_flags = (m_flags & ~kFlagMovableLighting) | kFlagBaseLighting; }

void L3DLocation::SetFlagBit1() {
    // A movable-lighting request is ignored while a base-lighting request is pending.
    if (!(m_flags & kFlagBaseLighting)) m_flags |= kFlagMovableLighting;
}

// Sines and cosines are computed in double and stored as float. BuildMatrix, FacingDirection and
// RotationColumn2 read these values rather than the angles.
void L3DLocation::ComputeSinCos() {
    for (int i = 0; i < 3; ++i) {
        m_sin[i] = static_cast<float>(std::sin(static_cast<double>(m_angles[i])));
        m_cos[i] = static_cast<float>(std::cos(static_cast<double>(m_angles[i])));
    }
    // A mirrored location turns the other way about z.
    if (m_scale[1] < 0.0f) {
        // Negating both the sine and the cosine of z is the same as turning z by pi.
        m_sin[2] = -m_sin[2];
        m_cos[2] = -m_cos[2];
    }
}

// Only entries 0-2, 4-6 and 8-10 are written; 3, 7 and 11 keep their values. With all angles 0
// this gives the identity: cx = cy = cz = 1 and the sines are 0.
void L3DLocation::BuildMatrix(int notify) {
    const float cx = m_cos[0], cy = m_cos[1], cz = m_cos[2];
    const float sx = m_sin[0], sy = m_sin[1], sz = m_sin[2];
    float* m = m_rotation.m;
    m[0] = Flushed(cy * cz - (sz * sy) * sx);
    m[1] = Flushed(sx * sy * cz + sz * cy);
    m[2] = Flushed(-(cx * sy));
    m[4] = Flushed(-(sz * cx));
    m[5] = Flushed(cx * cz);
    m[6] = Flushed(sx);
    m[8] = Flushed(sz * sx * cy + sy * cz);
    m[9] = Flushed(sz * sy - sx * cy * cz);
    m[10] = Flushed(cx * cy);
    if (notify == 1) Moved();
}

void L3DLocation::AnglesDone(int notifyMatrix) {
    // The order is required: BuildMatrix reads the sines and cosines that ComputeSinCos has just
    // refreshed.
    ComputeSinCos();
    BuildMatrix(notifyMatrix);
    AnglesChanged(1);
}

// Angle z plays no part. With zero angles the result is (0, 0, -1).
void L3DLocation::FacingDirection(float* out) const {
    out[0] = m_sin[1] * m_cos[0];
    out[1] = -m_sin[0];
    out[2] = -m_cos[1] * m_cos[0];
}

int L3DLocation::MoveForward(float d) {
    if (!IsActive()) return 0;
    float f[3];
    FacingDirection(f);
    for (int i = 0; i < 3; ++i) m_position[i] += d * f[i];
    PositionChanged(1);
    return Moved();
}

// A target at dz = -1 gives Heading = pi, so wantedY = 0, matching the (0, 0, -1) facing. With h =
// 1 and dy = 1, wantedX = -pi/4, and the facing's y becomes +0.707.
void L3DLocation::LookAt(const L3DLocation* target, float k) {
    if (!target || !IsActive()) return;
    const float dx = target->m_position[0] - m_position[0];
    const float dy = target->m_position[1] - m_position[1];
    const float dz = target->m_position[2] - m_position[2];
    const float h = std::sqrt(dx * dx + dz * dz);
    const float wantedY = kPi - Heading(0, 0, dz, dx);
    const float wantedX = -Heading(0, 0, h, dy);
    if (k > 0.0f) {
        m_angles[1] = TurnTowards(m_angles[1], wantedY, k);
        m_angles[0] = TurnTowards(m_angles[0], wantedX, k);
    } else {
        m_angles[1] = wantedY;
        m_angles[0] = wantedX;
    }
    // AnglesDone(1) already calls Moved through the matrix build, so Moved runs twice here.
    AnglesDone(1);
    Moved();
}

// A divisor of 4 moves a quarter of the way: going from 0 toward 8 gives 2. A divisor of 0 or less
// jumps straight to the goal.
void L3DLocation::ApproachAndAim(const float* aim, const float* goal, float divisor, float k) {
    for (int i = 0; i < 3; ++i) {
        if (divisor > 0.0f) m_position[i] += (goal[i] - m_position[i]) / divisor;
        else m_position[i] = goal[i];
    }
    const float dx = aim[0] - m_position[0];
    const float dy = aim[1] - m_position[1];
    const float dz = aim[2] - m_position[2];
    const float h = std::sqrt(dx * dx + dz * dz);
    m_angles[1] = TurnAngleTowards(m_angles[1], kPi - Heading(0, 0, dz, dx), k);
    m_angles[0] = TurnAngleTowards(m_angles[0], -Heading(0, 0, h, dy), k);
    // With k == 1 the sines and cosines come straight from the aim vector rather than from the
    // stored angles. No AnglesDone runs, so BuildMatrix then uses them directly.
    AimedSinCos(dx, dy, dz, h, k == 1.0f);
    BuildMatrix(1);
    PositionChanged(1);
    AnglesChanged(1);
    Moved();
}

void L3DLocation::AimedSinCos(float dx, float dy, float dz, float h, bool allTheWay) {
    // Angle z is unchanged, and so are its sine and cosine (which a mirrored
    // location negates); x and y have the same rule in every ComputeSinCos.
    const float r = std::sqrt(h * h + dy * dy);
    // Example: dx = 0, dy = 0, dz = -1 gives h = r = 1, sin y = 0, cos y = 1 and sin x = 0, cos x
    // = 1, which faces -z. With h = 0 (aiming straight up or down) the code falls back to the
    // stored angles.
    if (allTheWay && h > 0.0f && r > 0.0f && std::isfinite(r)) {
        // Angle y = pi - atan2(dx, dz), angle x = -atan2(dy, h).
        m_sin[1] = dx / h;
        m_cos[1] = -dz / h;
        m_sin[0] = -dy / r;
        m_cos[0] = h / r;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        m_sin[i] = static_cast<float>(std::sin(static_cast<double>(m_angles[i])));
        m_cos[i] = static_cast<float>(std::cos(static_cast<double>(m_angles[i])));
    }
}

int L3DLocation::Follow(const LFollowRecord* record) {
    // Returns 2 without a record or target, and 0 otherwise, including when the location is
    // inactive.
    if (!record || !record->target) return 2;
    if (!IsActive()) return 0;
    const L3DLocation& target = *record->target;
    float t[3];
    target.RotationColumn2(record->present, t);
    const float distance = static_cast<float>(record->distance);
    const float offset[3] = {-distance * t[0], -distance * t[1], -distance * t[2]};
    float goal[3];
    // The offset, distance units back along the target's column 2, is turned by this location's
    // own rotation, not the target's.
    LMatrix34::RotateVector(m_rotation.m, offset, goal);
    const float* aim = AimPoint(target, record->present);
    for (int i = 0; i < 3; ++i) goal[i] += aim[i];
    const float damping = record->damping;
    // A positive damping both moves and turns 1/damping of the way. Otherwise the location jumps
    // to the goal and turns fully (k = 1).
    ApproachAndAim(aim, goal, damping > 0.0f ? damping : 0.0f, damping > 0.0f ? damping : 1.0f);
    return 0;
}

int L3DLocation::MoveAround(LOrbitRecord* record) {
    if (!record || !record->target) return 2;
    if (!IsActive()) return 0;
    const L3DLocation& target = *record->target;
    float t[3];
    target.RotationColumn2(record->present, t);
    const float offset[3] = {-static_cast<float>(record->axes[0].multiplier) * t[0],
                             -static_cast<float>(record->axes[1].multiplier) * t[1],
                             -static_cast<float>(record->axes[2].multiplier) * t[2]};
    float goal[3];
    LMatrix34::RotateVector(m_rotation.m, offset, goal);
    const float* aim = AimPoint(target, record->present);
    for (int i = 0; i < 3; ++i) goal[i] += aim[i];
    // Each axis value wraps past its bounds before the step. With min 0, max 10 and step 3, a
    // value of 9 becomes 12, and the next call resets it to 0 and then 3.
    for (LOrbitAxis& axis : record->axes) {
        if (axis.value > axis.maximum) axis.value = axis.minimum;
        else if (axis.value < axis.minimum) axis.value = axis.maximum;
        axis.value += axis.step;
    }
    ApproachAndAim(aim, goal, 4.0f, 4.0f);
    return 0;
}

// When fromAngles is set, the column is taken from the current sines and cosines rather than the
// stored matrix.
void L3DLocation::RotationColumn2(bool fromAngles, float* out) const {
    if (!fromAngles) {
        out[0] = m_rotation.m[2];
        out[1] = m_rotation.m[6];
        out[2] = m_rotation.m[10];
        return;
    }
    // BuildMatrix's entries 2, 6 and 10, which do not read angle z.
    const float cx = m_cos[0], cy = m_cos[1], sx = m_sin[0], sy = m_sin[1];
    out[0] = Flushed(-(cx * sy));
    out[1] = Flushed(sx);
    out[2] = Flushed(cx * cy);
}

// Faces the target, strafes d sideways, then restores the saved angles unless keep is nonzero.
void L3DLocation::StepAround(const L3DLocation* target, int d, int keep) {
    if (!IsActive()) return;
    float saved[3];
    Copy3(m_angles, saved);
    LookAt(target, 0.0f);
    StrafePlus(static_cast<float>(d));
    if (keep == 0) {
        Copy3(saved, m_angles);
        AnglesDone(1);
        Moved();
    }
}

void L3DLocation::StepAngle(int axis, float delta) {
    if (!IsActive()) return;
    m_angles[axis] = NormalizeAngle(m_angles[axis] + delta);
    // The matrix build does not notify here, so Moved runs once, on the next line.
    AnglesDone(0);
    Moved();
}

void L3DLocation::AddAngleY(float d) { StepAngle(1, d); }
void L3DLocation::SubAngleY(float d) { StepAngle(1, -d); }
void L3DLocation::SubAngleX(float d) { StepAngle(0, -d); }
void L3DLocation::AddAngleX(float d) { StepAngle(0, d); }
void L3DLocation::AddAngleZ(float d) { StepAngle(2, d); }

// Unlike the other steps, the matrix build sends the one Moved.
void L3DLocation::SubAngleZ(float d) {
    if (!IsActive()) return;
    m_angles[2] = NormalizeAngle(m_angles[2] - d);
    AnglesDone(1);
}

// Turns right a quarter turn, moves forward and turns back. Each step notifies Moved on its own.
void L3DLocation::Slide(float d) {
    if (!IsActive()) return;
    AddAngleY(kHalfPi);
    MoveForward(d);
    SubAngleY(kHalfPi);
    PositionChanged(1);
    Moved();
}

// Example: angles (0.3, 0, 0.2) and d = 5 are levelled to (0, pi/2, 0), where the facing is (1, 0,
// 0), so x grows by 5. Pitch and roll are then restored.
void L3DLocation::Strafe(float d) {
    if (!IsActive()) return;
    const float savedX = m_angles[0], savedZ = m_angles[2];
    // Level the location, move sideways, then restore pitch and roll.
    SetPositionAndAngles(0.0f, m_angles[1] + kHalfPi, 0.0f, kKeep, kKeep, kKeep);
    MoveForward(d);
    SetPositionAndAngles(savedX, m_angles[1] - kHalfPi, savedZ, kKeep, kKeep, kKeep);
    PositionChanged(1);
    Moved();
}

void L3DLocation::StrafePlus(float d) { Strafe(d); }
void L3DLocation::StrafeMinus(float d) { Strafe(-d); }

void L3DLocation::RaiseY(float d) {
    if (!IsActive()) return;
    SetPositionAndAngles(kKeep, kKeep, kKeep, kKeep, m_position[1] + d, kKeep);
    PositionChanged(1);
    Moved();
}

void L3DLocation::LowerY(float d) { RaiseY(-d); }

// Sets the change flag but does not call Moved. Returns 0 when the location is inactive and 1
// otherwise.
int L3DLocation::SetPosition(int axis, float v) {
    if (!IsActive()) return 0;
    m_position[axis] = v;
    PositionChanged(1);
    return 1;
}

int L3DLocation::SetAngle(int axis, float v) {
    if (!IsActive()) return 0;
    m_angles[axis] = NormalizeAngle(v);
    AnglesDone(1);
    return 1;
}

int L3DLocation::SetPositionX(float v) { return SetPosition(0, v); }
int L3DLocation::SetPositionY(float v) { return SetPosition(1, v); }
int L3DLocation::SetPositionZ(float v) { return SetPosition(2, v); }
int L3DLocation::SetAngleX(float v) { return SetAngle(0, v); }
int L3DLocation::SetAngleY(float v) { return SetAngle(1, v); }
int L3DLocation::SetAngleZ(float v) { return SetAngle(2, v); }

int L3DLocation::SetHotSpot(float x, float y, float z) {
    if (!IsActive()) return 0;
    m_hotSpot[0] = x;
    m_hotSpot[1] = y;
    m_hotSpot[2] = z;
    PositionChanged(1);
    Moved();
    return 1;
}

// kKeep leaves a component unchanged. Position and angles each notify only when a given component
// differs, so a no-change call notifies nothing yet still returns 1.
int L3DLocation::SetPositionAndAngles(float ax, float ay, float az, float px, float py, float pz) {
    if (!IsActive()) return 0;
    const float position[3] = {px, py, pz};
    const float angles[3] = {ax, ay, az};
    // A component counts as a change when it is given and differs.
    auto changes = [](const float* given, const float* current) {
        for (int i = 0; i < 3; ++i)
            if (given[i] != kKeep && given[i] != current[i]) return true;
        return false;
    };
    auto store = [](const float* given, float* current) {
        for (int i = 0; i < 3; ++i)
            if (given[i] != kKeep) current[i] = given[i];
    };
    if (changes(position, m_position)) {
        store(position, m_position);
        PositionChanged(1);
        Moved();
    }
    if (changes(angles, m_angles)) {
        store(angles, m_angles);
        for (float& a : m_angles) a = NormalizeAngle(a);
        AnglesDone(1);
        Moved();
    }
    return 1;
}

// The angle path rebuilds without notifying. The one Moved at the end runs even when nothing
// differed.
int L3DLocation::CopyLocation(const L3DLocation& other) {
    if (!IsActive()) return 0;
    if (Differs3(m_position, other.m_position)) {
        Copy3(other.m_position, m_position);
        PositionChanged(1);
    }
    if (Differs3(m_angles, other.m_angles)) {
        Copy3(other.m_angles, m_angles);
        AnglesDone(0);
    }
    Moved();
    return 1;
}

int L3DLocation::CopyAngles(const L3DLocation& other) {
    if (!IsActive()) return 0;
    Copy3(other.m_angles, m_angles);
    AnglesDone(1);
    return 1;
}

int L3DLocation::CopyPosition(const L3DLocation& other) { return OffsetPosition(other, 0.0f); }
int L3DLocation::AddPosition(const L3DLocation& other) { return OffsetPosition(other, 1.0f); }
int L3DLocation::SubtractPosition(const L3DLocation& other) { return OffsetPosition(other, -1.0f); }

// A sign of 0 copies the other position, 1 adds it and -1 subtracts it.
int L3DLocation::OffsetPosition(const L3DLocation& other, float sign) {
    if (!IsActive()) return 0;
    for (int i = 0; i < 3; ++i)
        m_position[i] = sign == 0.0f ? other.m_position[i] : m_position[i] + sign * other.m_position[i];
    PositionChanged(1);
    Moved();
    return 1;
}

int L3DLocation::OffsetAngles(const L3DLocation& other, float sign) {
    if (!IsActive()) return 0;
    for (int i = 0; i < 3; ++i) m_angles[i] = NormalizeAngle(m_angles[i] + sign * other.m_angles[i]);
    AnglesDone(1);
    return 1;
}

int L3DLocation::AddAngles(const L3DLocation& other) { return OffsetAngles(other, 1.0f); }
int L3DLocation::SubtractAngles(const L3DLocation& other) { return OffsetAngles(other, -1.0f); }

// Unlike the mutators, no IsActive check, change flag or Moved happens here. The previous position
// is copied, but the transform and world are not.
L3DLocation* L3DLocation::Assign(const L3DLocation& other) {
    Copy3(other.m_hotSpot, m_hotSpot);
    Copy3(other.m_scale, m_scale);
    Copy3(other.m_previousPosition, m_previousPosition);
    Copy3(other.m_position, m_position);
    Copy3(other.m_angles, m_angles);
    AnglesDone(0);
    return this;
}

void L3DLocation::RestoreLocation(const float* position, const float* angles, const float* hotSpot,
                                  int keepPrevious) {
    Copy3(position, m_position);
    Copy3(angles, m_angles);
    Copy3(hotSpot, m_hotSpot);
    // Previous position follows the restored position only when keepPrevious is nonzero.
    if (keepPrevious) Copy3(position, m_previousPosition);
    AnglesDone(0);
    PositionChanged(1);
}

// Only position, angles and hot spot are written, as three vec3 values in an "OLOC" chunk. Scale
// and previous position are not saved.
void L3DLocation::SaveLocation(LChunkStream& out) const {
    const int32_t start = out.BeginChunk(ChunkTag("OLOC"));
    out.WriteVec3(m_position[0], m_position[1], m_position[2]);
    out.WriteVec3(m_angles[0], m_angles[1], m_angles[2]);
    out.WriteVec3(m_hotSpot[0], m_hotSpot[1], m_hotSpot[2]);
    out.EndChunk(start);
}

// Differences are taken in double. An offset of (0.005, 0, 0) returns 0, while (0.01, 0, 0)
// returns 0.01 because the bound is strict.
float L3DLocation::DistanceTo(const L3DLocation& other) const {
    double d[3];
    bool near = true;
    for (int i = 0; i < 3; ++i) {
        d[i] = static_cast<double>(other.m_position[i]) - m_position[i];
        if (!(std::fabs(d[i]) < kFlushLimit)) near = false;
    }
    if (near) return 0.0f;
    return static_cast<float>(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
}

// Uses the first axis where both v and the facing are nonzero. For example, facing (0, 0, -1) and
// v = (0, 0, -3) give 3.
float L3DLocation::ForwardDistance(const float* v) const {
    float f[3];
    FacingDirection(f);
    for (int i = 0; i < 3; ++i)
        if (v[i] != 0.0f && f[i] != 0.0f) return v[i] / f[i];
    return 0.0f;
}

// The caller receives the three floats from AllocRetry, or null when the allocation fails. A null
// point gives the position itself.
float* L3DLocation::NewOffsetVector(const float* point) const {
    float* v = nullptr;
    if (!AllocRetry(3 * sizeof(float), &v)) return nullptr;
    for (int i = 0; i < 3; ++i) v[i] = point ? m_position[i] - point[i] : m_position[i];
    return v;
}

// The sines and cosines are not recomputed here, so a change in the sign of the y scale takes
// effect only at the next ComputeSinCos.
void L3DLocation::SetScale(float x, float y, float z) {
    m_scale[0] = x;
    m_scale[1] = y;
    m_scale[2] = z;
}
