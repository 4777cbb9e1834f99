#include "engine3d/location.h"

#include "runtime/base/angle.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/base/sys_utils.h"
#include "engine3d/chunk_stream.h"
#include "tests/engine3d/float_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
const float kTwoPi = 6.2831854820251465f;
const float K = L3DLocation::kKeep;

// Counts the notifications and can refuse moves.
class CountingLocation : public L3DLocation {
public:
    using L3DLocation::L3DLocation;
    void PositionChanged(int on) override {
        positionChanged += on;
        L3DLocation::PositionChanged(on);
    }
    void AnglesChanged(int on) override {
        anglesChanged += on;
        L3DLocation::AnglesChanged(on);
    }
    int Moved() override { return ++moved; }
    int IsActive() override { return active; }
    void Reset() { positionChanged = anglesChanged = moved = 0; }
    int Total() const { return positionChanged + anglesChanged + moved; }

    int positionChanged = 0;
    int anglesChanged = 0;
    int moved = 0;
    int active = 1;
};

void Facing(const L3DLocation& l, float* f) {
    f[0] = l.GetSin()[1] * l.GetCos()[0];
    f[1] = -l.GetSin()[0];
    f[2] = -l.GetCos()[1] * l.GetCos()[0];
}
}  // namespace

TEST(Location, AngleSetters) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given;
        float stored;
    } cases[] = {
        {-0.5f, kTwoPi - 0.5f}, {kTwoPi, 0.0f}, {0.0005f, 0.0f}, {nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f},
        {7.0f, 7.0f - kTwoPi},  {-0.0005f, 0.0f},
    };
    for (const Case& c : cases) {
        L3DLocation l(1, 1, 1, 0, 0, 0);
        EXPECT_EQ(l.SetAngleX(c.given), 1);
        EXPECT_NEAR(l.GetAngles()[0], c.stored, 1e-6) << c.given;
    }
    // Huge angles return at once, within range and without integer conversion.
    for (float huge : {1e30f, -1e30f, 3.4e38f}) {
        const float r = NormalizeAngle(huge);
        EXPECT_TRUE(r >= 0.0f && r < kTwoPi) << huge;
    }
}

TEST(Location, MatrixAndSineCache) {
    L3DLocation zero(0, 0, 0, 1, 2, 3);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(zero.GetRotation().m, identity, sizeof identity), 0);
    L3DLocation turned(0, kPi / 2, 0, 0, 0, 0);
    const float* m = turned.GetRotation().m;
    EXPECT_EQ(m[0], 0.0f);  // cos(pi/2) is below 0.01 and flushed
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_EQ(m[2], -1.0f);
    // A mirrored location caches the negated sine and cosine of angle z.
    L3DLocation mirrored(0, 0, 0, 0, 0, 0);
    mirrored.SetScale(1, -1, 1);
    mirrored.SetAngleZ(kPi / 2);
    EXPECT_FLOAT_EQ(mirrored.GetSin()[2], -1.0f);
    EXPECT_NEAR(mirrored.GetCos()[2], 0.0f, 1e-6);
    EXPECT_EQ(mirrored.GetRotation().m[4], 1.0f);  // -(sz*cx) with sz = -1
}

// An entry of exactly 0.01 stays, the float just below it is flushed.
TEST(Location, FlushKeepsAnEntryOfExactlyOneHundredth) {
    float x = std::asin(0.01f);
    for (int i = 0; i < 64 && static_cast<float>(std::sin(static_cast<double>(x))) != 0.01f; ++i)
        x = std::nextafter(x, static_cast<float>(std::sin(static_cast<double>(x))) < 0.01f ? 1.0f : 0.0f);
    ASSERT_EQ(static_cast<float>(std::sin(static_cast<double>(x))), 0.01f);
    L3DLocation at(x, 0, 0, 0, 0, 0);
    EXPECT_EQ(at.GetRotation().m[6], 0.01f);
    L3DLocation negative(-x, 0, 0, 0, 0, 0);
    EXPECT_EQ(negative.GetRotation().m[6], -0.01f);
    float below = x;
    while (static_cast<float>(std::sin(static_cast<double>(below))) >= 0.01f) below = std::nextafter(below, 0.0f);
    L3DLocation under(below, 0, 0, 0, 0, 0);
    EXPECT_EQ(under.GetRotation().m[6], 0.0f);
}

TEST(Location, HeadingAndTurnTowards) {
    EXPECT_EQ(Heading(1, 1, 1, 1), 0.0f);
    EXPECT_NEAR(Heading(0, 0, 0, -1), 3 * kPi / 2, 1e-6);
    struct Case {
        float c, t, k, expected;
    } cases[] = {
        {0.1f, 6.2f, 1, 6.2f},                                          // short way, branch delta >= pi
        {0.1f, 6.2f, 2, 0.1f - (kTwoPi - 6.1f) / 2},                    // half of it
        {6.2f, 0.1f, 1, 0.1f},                                          // delta <= -pi
        {1.0f, 2.0f, 4, 1.25f},                                         // 0 < delta < pi
        {2.0f, 1.0f, 2, 1.5f},                                          // -pi < delta <= 0
        {0.1f, 6.2f, 0, 6.2f},                                          // no divisor: all the way
        {0.1f, 6.2f, std::numeric_limits<float>::infinity(), 6.2f},
        {0.1f, 6.2f, std::numeric_limits<float>::quiet_NaN(), 6.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurnTowards(c.c, c.t, c.k), c.expected, 2e-6) << c.c << " " << c.t << " " << c.k;
}

// The fast arctangent gives the library's float, bit for bit: over random
// directions of every magnitude and sign, on the octant and table
// boundaries, at zeros, infinities and NaN, and where the true angle lies
// next to a rounding boundary between two floats (the library decides).
TEST(Location, Atan2AsFloatIsTheLibrarysFloat) {
    const auto same = [](double y, double x) {
        const float expected = static_cast<float>(std::atan2(y, x));
        const float got = Atan2AsFloat(y, x);
        if (std::isnan(expected))
            return std::isnan(got);
        return std::memcmp(&expected, &got, sizeof got) == 0;
    };
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto randomFloat = [&] {  // sign, magnitude 2^-40 .. 2^40
        const double m = std::ldexp(1.0 + static_cast<double>(next() % 1000000) / 1000000.0,
                                    static_cast<int>(next() % 81) - 40);
        return static_cast<float>(next() & 1 ? -m : m);
    };
    int wrong = 0;
    for (int i = 0; i < 400000; ++i) {
        const double x = randomFloat(), y = randomFloat();
        wrong += !same(y, x);
        wrong += !same(y, static_cast<float>(y * 1.0001));  // near the diagonal
        wrong += !same(y, static_cast<float>(-y * (static_cast<double>(next() % 17) / 16.0)));  // table points
    }
    EXPECT_EQ(wrong, 0);
    // Next to a rounding boundary: y / x the tangent of a point halfway
    // between two floats.
    for (int i = 0; i < 20000; ++i) {
        const float f = std::fabs(randomFloat()) / 4.0e12f + 1e-6f * static_cast<float>(next() % 1500000);
        const double mid = (static_cast<double>(f) + std::nextafter(f, 4.0f)) / 2.0;
        if (mid >= 1.5)
            continue;
        wrong += !same(std::tan(mid), 1.0);
        wrong += !same(std::tan(mid), -1.0);
        wrong += !same(-1.0, -std::tan(mid));
    }
    EXPECT_EQ(wrong, 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, -1e300, 4.9e-324, inf, -inf, nan};
    for (double y : specials)
        for (double x : specials)
            EXPECT_TRUE(same(y, x)) << y << " " << x;
}

TEST(Location, DistanceAndForwardDistance) {
    L3DLocation a(0, 0, 0, 0, 0, 0), b(0, 0, 0, 0.005f, 0.009f, 0), c(0, 0, 0, 3, 4, 0);
    EXPECT_EQ(a.DistanceTo(b), 0.0f);
    EXPECT_FLOAT_EQ(a.DistanceTo(c), 5.0f);
    const float v[3] = {0, 0, -3};
    EXPECT_FLOAT_EQ(a.ForwardDistance(v), 3.0f);  // zero angles face -z
    const float none[3] = {2, 0, 0};
    EXPECT_EQ(a.ForwardDistance(none), 0.0f);
}

TEST(Location, SetPositionAndAnglesNotifiesOnlyWhatChanged) {
    CountingLocation l(0.5f, 1, 0, 1, 2, 3);
    l.Reset();
    l.SetPositionAndAngles(K, K, K, K, K, K);
    EXPECT_EQ(l.Total(), 0);
    l.SetPositionAndAngles(K, 2.0f, K, 1, 2, 3);
    EXPECT_EQ(l.positionChanged, 0);
    EXPECT_EQ(l.anglesChanged, 1);
    EXPECT_FLOAT_EQ(l.GetAngles()[1], 2.0f);
    l.Reset();
    l.SetPositionAndAngles(K, K, K, K, 7, K);
    EXPECT_EQ(l.positionChanged, 1);
    EXPECT_EQ(l.anglesChanged, 0);
    EXPECT_EQ(l.GetPosition()[1], 7.0f);
    EXPECT_EQ(l.GetPosition()[0], 1.0f);
}

TEST(Location, CopyConstructorCopiesOnlyPlaceAndTransform) {
    L3DLocation source(0.2f, 0.3f, 0.4f, 1, 2, 3);
    source.SetScale(2, -1, 2);
    source.ComputeSinCos();
    source.BuildMatrix(0);  // a mirrored rotation that the copy must not take
    source.SetHotSpot(5, 6, 7);
    source.SetWorld(reinterpret_cast<L3DWorld*>(&source));
    source.GetTransform().m[3] = 42.0f;
    source.SetPositionX(9);
    const L3DLocation copy(source);
    const L3DLocation fresh(0.2f, 0.3f, 0.4f, 9, 2, 3);
    EXPECT_EQ(std::memcmp(copy.GetPosition(), source.GetPosition(), 12), 0);
    EXPECT_EQ(std::memcmp(copy.GetPreviousPosition(), source.GetPosition(), 12), 0);
    EXPECT_EQ(std::memcmp(copy.GetPreviousAngles(), source.GetAngles(), 12), 0);
    EXPECT_EQ(std::memcmp(copy.GetRotation().m, fresh.GetRotation().m, 48), 0);
    EXPECT_NE(std::memcmp(copy.GetRotation().m, source.GetRotation().m, 48), 0);
    const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    EXPECT_EQ(std::memcmp(copy.GetHotSpot(), zero, 12), 0);
    EXPECT_EQ(std::memcmp(copy.GetScale(), one, 12), 0);
    EXPECT_EQ(copy.GetWorld(), nullptr);
    EXPECT_EQ(copy.GetTransform().m[3], 42.0f);
    EXPECT_EQ(copy.GetFlags(), 28u);
}

TEST(Location, InactiveLocationIgnoresMovesAndTurns) {
    CountingLocation l(0.1f, 0.2f, 0.3f, 1, 2, 3);
    CountingLocation target(0, 0, 0, 10, 10, 10);
    l.active = 0;
    l.Reset();
    EXPECT_EQ(l.MoveForward(5), 0);
    EXPECT_EQ(l.SetAngleX(2), 0);
    EXPECT_EQ(l.SetPositionY(8), 0);
    EXPECT_EQ(l.SetPositionAndAngles(1, 1, 1, 1, 1, 1), 0);
    l.AddAngleY(1);
    l.SubAngleZ(1);
    l.StrafePlus(3);
    l.Slide(3);
    l.RaiseY(3);
    l.LookAt(&target, 1);
    LFollowRecord follow = {&target, 5, 2};
    EXPECT_EQ(l.Follow(&follow), 0);
    EXPECT_EQ(l.Total(), 0);
    const float position[3] = {1, 2, 3}, angles[3] = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(std::memcmp(l.GetPosition(), position, 12), 0);
    EXPECT_EQ(std::memcmp(l.GetAngles(), angles, 12), 0);
}

TEST(Location, FollowAndMoveAroundWithoutTarget) {
    CountingLocation l(0.1f, 0.2f, 0.3f, 1, 2, 3);
    l.Reset();
    LFollowRecord follow = {nullptr, 5, 2};
    LOrbitRecord orbit = {};
    EXPECT_EQ(l.Follow(nullptr), 2);
    EXPECT_EQ(l.Follow(&follow), 2);
    EXPECT_EQ(l.MoveAround(nullptr), 2);
    EXPECT_EQ(l.MoveAround(&orbit), 2);
    EXPECT_EQ(l.Total(), 0);
    EXPECT_EQ(l.GetPosition()[0], 1.0f);
}

TEST(Location, FollowApproachesAndAims) {
    L3DLocation target(0, 0, 0, 0, 0, -10);
    L3DLocation l(0, 0, 0, 0, 0, 0);
    // The target faces -z; the goal lies 4 units along the negated third
    // column of its rotation, at z = -14.
    LFollowRecord follow = {&target, 4, 2};
    EXPECT_EQ(l.Follow(&follow), 0);
    EXPECT_NEAR(l.GetPosition()[2], -7.0f, 1e-6);  // half way
    EXPECT_NEAR(l.GetAngles()[0], 0.0f, 1e-6);
    EXPECT_NEAR(l.GetAngles()[1], 0.0f, 1e-6);  // already facing the target
    LOrbitRecord orbit = {&target, {{0, 5, 1, 0, 4}, {0, -1, 1, 0, 4}, {0, 2, 1, 0, 4}}};
    l.MoveAround(&orbit);
    EXPECT_EQ(orbit.axes[0].value, 1.0f);  // above the maximum: minimum, then a step
    EXPECT_EQ(orbit.axes[1].value, 5.0f);  // below the minimum: maximum, then a step
    EXPECT_EQ(orbit.axes[2].value, 3.0f);
    // Multipliers 0: the goal is the target itself, a quarter of the way.
    EXPECT_NEAR(l.GetPosition()[2], -7.0f + (-10.0f + 7.0f) * 0.25f, 1e-5);
    LFollowRecord at = {&target, 4, 0};  // no damping: straight to the goal
    l.Follow(&at);
    EXPECT_EQ(l.GetPosition()[2], -14.0f);
}

// A Follow at the present reads where the target stands now, not where the
// last frame left it; turned all the way or by a part, the sines and cosines
// of the new angles are those of the angles, and the facing direction points
// at the target whichever way it lies.
TEST(Location, FollowAtThePresentAimsAtTheTargetNow) {
    L3DLocation target(0, 0, 0, 0, 0, -10);
    target.SetPositionZ(-20);  // the previous position stays at -10
    L3DLocation l(0, 0, 0, 0, 0, 0);
    LFollowRecord follow = {&target, 4, 0};
    follow.present = true;
    l.Follow(&follow);
    EXPECT_EQ(l.GetPosition()[2], -24.0f);

    // The follower stands `distance` along the target's facing column from
    // it, so the target's angles choose the way it lies: level, straight up
    // (no level part), straight down, on it (distance 0), or turned by a part.
    struct Case {
        float ax, ay;  // the target's angles
        int32_t distance;
        float damping;
    };
    const float kHalf = 1.5707964f;
    const Case cases[] = {
        {0, 0, 5, 0},     {0.5f, 1.0f, 5, 0}, {kHalf, 0, 5, 0}, {3 * kHalf, 0, 5, 0}, {0.3f, 4.0f, 5, 0},
        {5.0f, 2.5f, 5, 0}, {0, 0, 0, 0},     {0.5f, 1.0f, 5, 2}, {kHalf, 0, 5, 3},
    };
    for (const Case& c : cases) {
        L3DLocation follower(0, 0, 0.7f, 1, 2, 3);
        follower.SetScale(1, -1, 1);  // mirrored: the sine and cosine of z are negated
        follower.ComputeSinCos();
        const float sz = follower.GetSin()[2], cz = follower.GetCos()[2];
        L3DLocation aim(c.ax, c.ay, 0, 5, -2, 9);
        LFollowRecord at = {&aim, c.distance, c.damping};
        at.present = true;
        follower.Follow(&at);
        const float* a = follower.GetAngles();
        const float* sine = follower.GetSin();
        const float* cosine = follower.GetCos();
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(sine[i], std::sin(a[i]), 2e-6) << c.ax << " " << c.ay << " axis " << i;
            EXPECT_NEAR(cosine[i], std::cos(a[i]), 2e-6) << c.ax << " " << c.ay << " axis " << i;
        }
        EXPECT_EQ(sine[2], sz);
        EXPECT_EQ(cosine[2], cz);
        float d[3];
        for (int i = 0; i < 3; ++i) d[i] = aim.GetPosition()[i] - follower.GetPosition()[i];
        const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (c.damping > 0 || r == 0) continue;
        EXPECT_NEAR(r, float(c.distance), 1e-4);
        const float facing[3] = {sine[1] * cosine[0], -sine[0], -cosine[1] * cosine[0]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(facing[i], d[i] / r, 1e-5) << c.ax << " " << c.ay << " axis " << i;
    }
}

TEST(Location, StepsAndSideMoves) {
    CountingLocation l(0.3f, 1.0f, 0.5f, 1, 2, 3);
    l.Reset();
    l.SubAngleZ(0.1f);
    EXPECT_EQ(l.moved, 1);
    EXPECT_EQ(l.anglesChanged, 1);
    l.Reset();
    l.AddAngleZ(0.1f);
    EXPECT_EQ(l.moved, 1);
    // A strafe stays level under pitch and roll and restores them.
    l.StrafePlus(2);
    EXPECT_FLOAT_EQ(l.GetPosition()[1], 2.0f);
    const float dx = l.GetPosition()[0] - 1, dz = l.GetPosition()[2] - 3;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 2.0f, 1e-5);
    // Sideways: perpendicular to the level facing direction (sin y, -cos y).
    EXPECT_NEAR(dx * std::sin(1.0f) - dz * std::cos(1.0f), 0.0f, 1e-5);
    EXPECT_NEAR(l.GetAngles()[0], 0.3f, 1e-6);
    EXPECT_NEAR(l.GetAngles()[1], 1.0f, 1e-6);
    EXPECT_NEAR(l.GetAngles()[2], 0.5f, 1e-6);
    l.StrafeMinus(2);
    EXPECT_NEAR(l.GetPosition()[0], 1.0f, 1e-5);
    EXPECT_NEAR(l.GetPosition()[2], 3.0f, 1e-5);
    l.RaiseY(4);
    l.LowerY(1);
    EXPECT_FLOAT_EQ(l.GetPosition()[1], 5.0f);
}

TEST(Location, LookAtFacesTheTarget) {
    L3DLocation target(0, 0, 0, 1, 1, 0);
    L3DLocation l(0, 0, 2.0f, 0, 0, 0);
    l.LookAt(&target, 1);
    float f[3];
    Facing(l, f);
    const float r = 1 / std::sqrt(2.0f);
    EXPECT_NEAR(f[0], r, 1e-6);
    EXPECT_NEAR(f[1], r, 1e-6);
    EXPECT_NEAR(f[2], 0.0f, 1e-6);
    EXPECT_NEAR(l.GetAngles()[0], kTwoPi - kPi / 4, 1e-6);  // reduced
    EXPECT_EQ(l.GetAngles()[2], 2.0f);                        // angle z kept
    // k <= 0 stores the angles as computed, outside [0, 2*pi).
    L3DLocation left(0, 0, 0, -1, 0, 0), m(0, 0, 0, 0, 0, 0);
    m.LookAt(&target, 0);
    EXPECT_NEAR(m.GetAngles()[0], -kPi / 4, 1e-6);
    m.LookAt(&left, -1);
    EXPECT_NEAR(m.GetAngles()[1], -kPi / 2, 1e-6);
    Facing(m, f);
    EXPECT_NEAR(f[0], -1.0f, 1e-6);
}

TEST(Location, SavedFormIsAnOlocChunkOfNineFloats) {
    L3DLocation l(0.25f, 0.5f, 1.0f, 1, -2, 3);
    l.SetHotSpot(4, 5, 6);
    CBufferStream out;
    LChunkStream w(&out);
    l.SaveLocation(w);
    ASSERT_EQ(out.GetSize(), 8 + 36);
    const uint8_t* b = out.GetData();
    EXPECT_EQ(std::memcmp(b, "OLOC\x24\0\0\0", 8), 0);
    const float expected[9] = {1, -2, 3, 0.25f, 0.5f, 1.0f, 4, 5, 6};
    EXPECT_EQ(std::memcmp(b + 8, expected, 36), 0);  // little-endian host
}

TEST(Location, CopiesAndOffsets) {
    CountingLocation a(0.1f, 0.2f, 0.3f, 1, 2, 3);
    L3DLocation b(1.1f, 1.2f, 1.3f, 10, 20, 30);
    a.Reset();
    a.CopyLocation(a);  // nothing differs: only Moved
    EXPECT_EQ(a.moved, 1);
    EXPECT_EQ(a.positionChanged + a.anglesChanged, 0);
    a.AddPosition(b);
    EXPECT_EQ(a.GetPosition()[2], 33.0f);
    a.SubtractPosition(b);
    EXPECT_EQ(a.GetPosition()[2], 3.0f);
    a.SubtractAngles(b);
    EXPECT_NEAR(a.GetAngles()[0], kTwoPi - 1.0f, 1e-6);
    a.CopyLocation(b);
    EXPECT_EQ(std::memcmp(a.GetAngles(), b.GetAngles(), 12), 0);
    EXPECT_EQ(std::memcmp(a.GetRotation().m, b.GetRotation().m, 48), 0);
    float* offset = a.NewOffsetVector(b.GetScale());
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset[0], 9.0f);
    FreeAndNull(&offset);
}
