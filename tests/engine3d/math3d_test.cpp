// Degenerate inputs of the matrix, quaternion and vector functions; their
// general results are checked against Eigen in tests/oracle.
#include "engine3d/math3d.h"
#include "tests/engine3d/float_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool AllFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
bool AllNaN(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isnan(v[i])) return false;
    return true;
}
}  // namespace

TEST(Math3d, DegenerateQuaternionsAndRows) {
    const float zero[4] = {0, 0, 0, 0}, identity[4] = {1, 0, 0, 0};
    float out[4];
    QuatRescale(zero, 3, out);
    EXPECT_EQ(QuatIsEqual(out, identity), 1);
    float angle = 9, ax = 9, ay = 9, az = 9;
    QuatGetAngle(identity, &angle, &ax, &ay, &az);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(ax == 0 && ay == 0 && az == 0);

    QuatLog(identity, out);  // |v| = 0: no division, the vector stays 0
    EXPECT_EQ(QuatIsEqual(out, zero), 1);
    const float pure[4] = {0, 0, 2, 0};  // w = 0: theta = pi/2, along the unit vector
    QuatLog(pure, out);
    const float halfTurn[4] = {0, 0, 1.5707964f, 0};
    EXPECT_EQ(QuatIsEqual(out, halfTurn), 1);
    QuatExp(zero, out);  // theta = 0: factor 1
    EXPECT_EQ(QuatIsEqual(out, identity), 1);

    // Zero has no direction and no inverse: NaNs, without a trap.
    QuatNormalize(zero, out);
    EXPECT_TRUE(AllNaN(out, 4));
    QuatInverse(zero, out);
    EXPECT_TRUE(AllNaN(out, 4));
    QuatSqrt(zero, out);
    EXPECT_TRUE(AllFinite(out, 4));

    // A unit quaternion is inverted by conjugation alone.
    const float unit[4] = {0.5f, 0.5f, -0.5f, 0.5f}, conj[4] = {0.5f, -0.5f, 0.5f, -0.5f};
    QuatInverse(unit, out);
    EXPECT_EQ(QuatIsEqual(out, conj), 1);
    EXPECT_EQ(QuatIsEqual(unit, unit), 1);
    const float withNaN[4] = {kNaN, 0, 0, 0};
    EXPECT_EQ(QuatIsEqual(withNaN, withNaN), 0);

    float m[12] = {3, 4, 0, 7, 0, 0, 0, 8, 0, 0, 2, 9}, rows[12];
    EXPECT_EQ(LMatrix34::NormalizeRows(m, rows), 1);
    const float normalized[12] = {0.6f, 0.8f, 0, 7, 0, 0, 0, 8, 0, 0, 1, 9};
    EXPECT_EQ(std::memcmp(rows, normalized, sizeof rows), 0);
    // A zero second row: identity and 0.
    EXPECT_EQ(LMatrix34::InverseScaleRows(m, rows), 0);
    float identity34[12];
    LMatrix34::SetIdentity(identity34);
    EXPECT_EQ(std::memcmp(rows, identity34, sizeof rows), 0);

    const float v[3] = {2, 3, 4};
    float made[12];
    LMatrix34::MakeScale(v, made);
    const float scale[12] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0};
    EXPECT_EQ(std::memcmp(made, scale, sizeof made), 0);
    LMatrix34::MakeTranslation(v, made);
    const float translation[12] = {1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4};
    EXPECT_EQ(std::memcmp(made, translation, sizeof made), 0);

    // Matrices that are no rotation still give finite quaternions.
    float zeroMatrix[12];
    LMatrix34::Zero(zeroMatrix);
    QuatFromMatrix(zeroMatrix, out);
    EXPECT_TRUE(AllFinite(out, 4));
    const float mirror[12] = {-3, 0, 0, 0, 0, -3, 0, 0, 0, 0, -3, 0};
    QuatFromMatrix(mirror, out);
    EXPECT_TRUE(AllFinite(out, 4));
}


// A product of 3x4 matrices gives, bit for bit, each entry summed row by
// column from left to right, the row's translation added last (what key
// playback and the object chain reproduce to the last bit), also for signed
// zeros, subnormals, infinities, NaN and overflowing values.
TEST(Math3d, MatrixProductRoundsAsTheEntryByEntryFormula) {
    const float special[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    unsigned seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 4000; ++round) {
        float a[12], b[12];
        for (float* m : {a, b})
            for (int i = 0; i < 12; ++i) {
                const unsigned r = next() >> 8;
                // Mostly ordinary values; one in four special.
                m[i] = r % 4 == 0 ? special[(r / 4) % (sizeof special / sizeof *special)]
                                  : float(int(r % 20001) - 10000) / 997.0f;
            }
        float out[12];
        LMatrix34::Multiply(a, b, out);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) {
                const float* ar = a + 4 * row;
                float expected = ar[0] * b[col] + ar[1] * b[4 + col] + ar[2] * b[8 + col];
                if (col == 3) expected += ar[3];
                const float got = out[4 * row + col];
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got)) << round << " " << row << " " << col;
                    continue;
                }
                EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                    << round << " " << row << " " << col << ": " << got << " against " << expected;
            }
    }
}

// The inverted rotation is the rotation's transpose to the last bit (key
// playback builds it directly), for unit and other quaternions alike.
TEST(Math3d, InvertedRotationIsTheTransposeBitForBit) {
    const float quats[][4] = {{1, 0, 0, 0},          {0.5f, 0.5f, 0.5f, 0.5f}, {0.9f, -0.1f, 0.3f, -0.2f},
                              {-0.0f, 1, -0.0f, 0},  {2, 3, -1, 0.25f},        {0.1f, 1e-20f, -7, 1e-3f}};
    for (const auto& q : quats) {
        float m[12], transposed[12], inverted[12];
        QuatMakeMatrix(q, m);
        LMatrix34::TransposeRotation(m, transposed);
        QuatMakeInvertedMatrix(q, inverted);
        EXPECT_EQ(std::memcmp(transposed, inverted, sizeof inverted), 0) << q[0] << " " << q[1] << " " << q[2];
    }
}

namespace {
// The slerp as written with its trigonometry, every step of it (the
// engine's rounding: weights in double, the result stored as floats).
void TrigonometricSlerp(const float* a, const float* b, float spin, float t, bool shorterArc, float* out) {
    double c = 0;
    for (int i = 0; i < 4; ++i) c += double(a[i]) * b[i];
    const bool flip = shorterArc && c < 0.0;
    if (flip) c = -c;
    double s0, s1;
    if (1.0 - std::fabs(c) < 1e-6) {
        s0 = 1.0 - t;
        s1 = t;
    } else {
        const double phi = (spin * 3.14159265359 + std::acos(c)) * t;
        const double inverseSin = 1.0 / std::sqrt(1.0 - c * c);
        s0 = std::cos(phi) - c * std::sin(phi) * inverseSin;
        s1 = std::sin(phi) * inverseSin;
    }
    if (flip) s1 = -s1;
    for (int i = 0; i < 4; ++i) out[i] = float(s0 * a[i] + s1 * b[i]);
}
}  // namespace

// At t = +-0 (a frame on a key) the slerps skip their trigonometry; the
// bits are still those of the formula with it, also for signed zeros,
// opposite and parallel ends, spin, infinities and NaN.
TEST(Math3d, SlerpAtZeroIsTheTrigonometricFormulaBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float ends[][4] = {{1, 0, 0, 0},       {0.9f, -0.1f, 0.3f, -0.2f}, {-0.0f, 1, -0.0f, 0},  {-0.5f, -0.5f, 0.5f, -0.5f},
                             {0.0f, -0.0f, 0, 1}, {1, 1e-20f, 0, 0},          {2, 3, -1, 0.25f},     {inf, 0, 0, 0},
                             {0, nan, 0, 0},      {-1, 0, 0, 0},              {1e30f, 1e30f, 0, 0}, {-0.0f, -0.0f, -0.0f, -1}};
    const float spins[] = {0.0f, -0.0f, 2.0f, -1.0f};
    int compared = 0;
    for (const auto& a : ends)
        for (const auto& b : ends)
            for (float spin : spins)
                for (float t : {0.0f, -0.0f, 0.25f}) {
                    float expected[2][4], got[3][4];
                    TrigonometricSlerp(a, b, spin, t, true, expected[0]);
                    TrigonometricSlerp(a, b, spin, t, false, expected[1]);
                    LQuatArc arc;
                    QuatPrepareArc(a, b, &arc);
                    QuatSlerp(a, b, spin, t, got[0]);
                    QuatSlerpDirect(a, b, spin, t, got[1]);
                    QuatSlerpArc(a, b, arc, spin, t, got[2]);
                    for (int i = 0; i < 4; ++i)
                        for (int k = 0; k < 3; ++k) {
                            const float want = expected[k == 0 ? 0 : 1][i];
                            if (std::isnan(want)) {
                                EXPECT_TRUE(std::isnan(got[k][i]));
                                continue;
                            }
                            ++compared;
                            EXPECT_EQ(std::memcmp(&got[k][i], &want, sizeof want), 0)
                                << "slerp " << k << " spin " << spin << " t " << t << " component " << i << ": "
                                << got[k][i] << " against " << want;
                        }
                }
    EXPECT_GT(compared, 10000);
}
