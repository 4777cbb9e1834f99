/*
 * Vector functions too large to inline: length, distance, dot, cosine, midpoint, interpolation and
 * a weighted row transform. Lengths and dot products are summed in double and narrowed to float
 * once, and lengths pass through LengthOrOne, so a zero or NaN length comes back as 1.0.
 */
#include "engine3d/vec3.h"

#include <cmath>

namespace {
using vec3_detail::RawLength;
using vec3_detail::Store3;

// A length of 0 or NaN counts as 1.0.
float LengthOrOne(double length) { return length > 0.0 ? static_cast<float>(length) : 1.0f; }

}  // namespace

void Vec3Set(float x, float y, float z, float* out) { Store3(x, y, z, out); }

void Vec3Zero(float* out) { Store3(0, 0, 0, out); }

void Vec3MulComponents(const float* a, const float* b, float* out) {
    Store3(a[0] * b[0], a[1] * b[1], a[2] * b[2], out);
}

int Vec3Equal(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] ? 1 : 0; }

float Vec3Length(const float* a) { return LengthOrOne(RawLength(a[0], a[1], a[2])); }

float Vec3Distance(const float* a, const float* b) {
    return LengthOrOne(RawLength(static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1],
                                 static_cast<double>(a[2]) - b[2]));
}

// With a zero vector its length counts as 1.0 and the dot is 0, so the result is 0 rather than a
// division by zero.
float Vec3AngleBetween(const float* a, const float* b) {
    return static_cast<float>(static_cast<double>(Vec3Dot(a, b)) / (static_cast<double>(Vec3Length(a)) * Vec3Length(b)));
}

float Vec3Dot(const float* a, const float* b) {
    return static_cast<float>(static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
                              static_cast<double>(a[2]) * b[2]);
}

void Vec3Midpoint(const float* a, const float* b, float* out) {
    Store3((a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5, (a[2] + b[2]) * 0.5, out);
}

void Vec3Lerp(const float* a, const float* b, float t, float* out) {
    Store3(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, out);
}

void Vec3Combine(const float* a, const float* b, float s, float t, float* out) {
    Store3(s * a[0] + t * b[0], s * a[1] + t * b[1], s * a[2] + t * b[2], out);
}

// Dots each row of m with a, then weights the three by b: with m the identity, the rows give a's
// x, y and z, so the result is the dot of a and b.
float Vec3TransformZByMatrix(const float* a, const float* b, const float* m) {
    return b[0] * Vec3Dot(m, a) + b[1] * Vec3Dot(m + 3, a) + b[2] * Vec3Dot(m + 6, a);
}
