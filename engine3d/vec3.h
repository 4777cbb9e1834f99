#pragma once
// Three-component vector functions (x, y, z floats) of the engine and the
// render back ends; they follow engine3d/math3d.h: outputs last, outputs may
// alias inputs.
//
// Zero vectors: Vec3Length and Vec3Distance answer 1.0 for a zero (or NaN)
// length, so callers may divide by them; Vec3Normalize and Vec3SetLength of a
// zero vector give the zero vector. (The script Vector class keeps its own,
// different zero-vector rules.)
//
// The small ones are defined here, inline: the engine calls them for every
// polygon and vertex it builds.
#include <cmath>

namespace vec3_detail {
inline double RawLength(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }
// Every result is computed before any is stored: outputs may alias inputs.
inline void Store3(double x, double y, double z, float* out) {
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}
}  // namespace vec3_detail

inline void Vec3Copy(const float* a, float* out) { vec3_detail::Store3(a[0], a[1], a[2], out); }
inline void Vec3Add(const float* a, const float* b, float* out) {
    vec3_detail::Store3(a[0] + b[0], a[1] + b[1], a[2] + b[2], out);
}
inline void Vec3Sub(const float* a, const float* b, float* out) {
    vec3_detail::Store3(a[0] - b[0], a[1] - b[1], a[2] - b[2], out);
}
inline void Vec3Scale(const float* a, float s, float* out) { vec3_detail::Store3(s * a[0], s * a[1], s * a[2], out); }
inline void Vec3Negate(const float* a, float* out) { vec3_detail::Store3(-a[0], -a[1], -a[2], out); }
inline void Vec3Cross(const float* a, const float* b, float* out) {
    const double ax = a[0], ay = a[1], az = a[2], bx = b[0], by = b[1], bz = b[2];
    vec3_detail::Store3(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, out);
}
inline void Vec3SetLength(const float* a, float length, float* out) {
    const double l = vec3_detail::RawLength(a[0], a[1], a[2]);
    if (l == 0.0) {
        vec3_detail::Store3(0, 0, 0, out);
        return;
    }
    const double f = length / l;
    vec3_detail::Store3(a[0] * f, a[1] * f, a[2] * f, out);
}
inline void Vec3Normalize(const float* a, float* out) { Vec3SetLength(a, 1.0f, out); }


void Vec3Set(float x, float y, float z, float* out);
void Vec3Zero(float* out);
void Vec3MulComponents(const float* a, const float* b, float* out);
int Vec3Equal(const float* a, const float* b);  // exact; NaN never equal
float Vec3Length(const float* a);
float Vec3Distance(const float* a, const float* b);
// The cosine of the angle between a and b (not the angle).
float Vec3AngleBetween(const float* a, const float* b);
float Vec3Dot(const float* a, const float* b);
void Vec3Midpoint(const float* a, const float* b, float* out);
void Vec3Lerp(const float* a, const float* b, float t, float* out);     // a + (b - a)*t
void Vec3Combine(const float* a, const float* b, float s, float t, float* out);  // s*a + t*b
// With m the nine floats of a 3x3 rotation in rows r0, r1, r2:
// bx*(r0.a) + by*(r1.a) + bz*(r2.a).
float Vec3TransformZByMatrix(const float* a, const float* b, const float* m);
