/*
 * Checks ParseNumberLiteral on hex, binary and decimal text, and NormalizeAngle, which folds an
 * angle in radians into [0, 2*pi) and gives 0 for results within 0.001 of zero and for non-finite
 * input. The rule lambda restates NormalizeAngle's result as fmod arithmetic in double, and its
 * output is compared with the function's bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/angle.h"
#include "runtime/base/number_literal.h"

namespace {

TEST(NumberLiteral, PrefixesAndDecimal) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"0x1F", 31},      {"0X1f", 31},      {"0b101", 5},   {"0B11", 3},
        {"1e3", 1000},     {"3.25", 3.25},    {"-2.5", -2.5}, {"42abc", 42},
        {"0x", 0},         {"0b", 0},         {"0b102", 2},   {"0xFFFFFFFF", 4294967295.0},
        {"0x1G", 1},       {"", 0},           {"abc", 0},     {"007", 7},
    };
    // Parsing stops at the first character that does not belong: "0b102" reads 10 as 2, "0x1G"
    // reads 1 and "42abc" reads 42; a leading 0 with no letter after it stays decimal, so "007" is
    // 7.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumberLiteral(c.text), c.value) << c.text;
    EXPECT_EQ(ParseNumberLiteral(nullptr), 0.0);
    // Far more digits than 64 bits hold: precision is lost, nothing overflows.
    EXPECT_DOUBLE_EQ(ParseNumberLiteral("0x10000000000000000000"), std::ldexp(1.0, 76));
}

TEST(Angle, WrapsIntoOneTurn) {
    const double kTwoPi = 6.283185307178;
    struct Case { float in; double out; };
    // -6.2831850f is about 3e-7 short of a full turn below zero, so kTwoPi minus its size falls
    // under 0.001 and gives 0; +6.2831850f is below kTwoPi and stays itself.
    const Case cases[] = {
        {-0.0005f, 0},  {0.0005f, 0},     {0.0f, 0},          {1.0f, 1.0},
        {-1.0f, kTwoPi - 1.0},            {7.0f, 7.0 - kTwoPi},
        {-7.0f, 2 * kTwoPi - 7.0},        {6.2831850f, 6.2831850f}, {-6.2831850f, 0},
        {1000.0f, std::fmod(1000.0, kTwoPi)},
    };
    for (const Case& c : cases) EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-5) << c.in;

    // Every result lies in [0, 2*pi), however large the angle.
    for (float a : {1e30f, -1e30f, 3.4e38f, 6.28318f, -6.28318f, 12.566371f})
    {
        float r = NormalizeAngle(a);
        EXPECT_GE(r, 0.0f) << a;
        EXPECT_LT(r, kTwoPi) << a;
    }
}

// The short ways (an angle in range, about zero, less than a turn below
// zero) give the float of the rule as written with fmod, bit for bit, on
// both sides of every boundary and over a sweep of angles.
TEST(Angle, ShortWaysGiveTheFloatOfTheFmodRule) {
    const double kTwoPi = 6.283185307178;
    const auto rule = [kTwoPi](float radians) {
        if (!std::isfinite(radians)) return 0.0f;
        const double a = radians;
        double r = std::fmod(std::fabs(a), kTwoPi);
        if (r < 0.001) return 0.0f;
        if (a < 0) r = kTwoPi - r;
        if (r < 0.001) return 0.0f;
        const float f = static_cast<float>(r);
        // A float that rounds up to kTwoPi or above is sent to 0, so the result stays below a
        // turn.
        return static_cast<double>(f) >= kTwoPi ? 0.0f : f;
    };
    const auto same = [&rule](float a) {
        const float expected = rule(a), got = NormalizeAngle(a);
        return std::memcmp(&expected, &got, sizeof got) == 0;
    };
    int wrong = 0;
    for (double edge : {0.0, 0.001, kTwoPi - 0.001, kTwoPi, kTwoPi + 0.001, 2 * kTwoPi, 3.0}) {
        for (double sign : {1.0, -1.0}) {
            float a = static_cast<float>(sign * edge);
            // Steps 40 floats down from each boundary, then checks the 80 neighbouring floats on
            // the way up through it.
            for (int i = 0; i < 40; ++i)
                a = std::nextafter(a, -std::numeric_limits<float>::infinity());
            for (int i = 0; i < 80; ++i, a = std::nextafter(a, std::numeric_limits<float>::infinity()))
                if (!same(a)) {
                    ++wrong;
                    ADD_FAILURE() << a;
                }
        }
    }
    // 400001 angles from -20 to 20 in steps of 1e-4.
    for (int i = -200000; i <= 200000; ++i)
        wrong += !same(static_cast<float>(i) * 1.0e-4f);
    EXPECT_EQ(wrong, 0);
}

TEST(Angle, NonFiniteAnglesEndAtZero) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float a : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) EXPECT_EQ(NormalizeAngle(a), 0.0f);
}

}  // namespace
