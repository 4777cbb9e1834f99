#pragma once
// Where the hardware back ends read a pixel's texture pair and where the
// engine reads it. A device samples a pixel's attributes at its centre, the
// engine's textured spans at its top-left corner: the pairs of a polygon
// move back by half a pixel along their screen gradient so that both read
// the same texel. The attributes moved are those affine over the screen
// (s r, t r and r for a projected vertex of inverse depth r; s and t for a
// screen quad).
#include <cmath>

// How far back the engine's sample lies, in pixels, across and down. A
// screen quad's 16.16 steps are cut toward zero, so its columns lag the
// exact value a little: it is read a fiftieth of a pixel further back.
struct LSampleLag {
    float x, y;
};
constexpr LSampleLag kEnginePixelLag = {0.5f, 0.5f};
constexpr LSampleLag kScreenQuadLag = {0.52f, 0.5f};

// A vertex on the screen with C attributes affine over the screen.
template <int C>
struct LAffineSample {
    float x, y;
    float f[C];
};

// The change of each attribute when the sampling point moves back by `lag`
// (to x - lag.x, y - lag.y), on the plane of the first three vertices that
// span an area (all of a planar polygon's give the same). When none do,
// every change is 0 and the answer is false.
template <int C>
bool LagChange(const LAffineSample<C>* v, int n, LSampleLag lag, float change[C]) {
    for (int c = 0; c < C; ++c) change[c] = 0.0f;
    for (int k = 2; k < n; ++k) {
        const float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, bx = v[k].x - v[0].x, by = v[k].y - v[0].y;
        const float det = ax * by - bx * ay;
        if (std::fabs(det) < 1e-3f) continue;
        for (int c = 0; c < C; ++c) {
            const float d1 = v[1].f[c] - v[0].f[c], d2 = v[k].f[c] - v[0].f[c];
            const float gx = (d1 * by - d2 * ay) / det, gy = (ax * d2 - bx * d1) / det;
            change[c] = -(lag.x * gx + lag.y * gy);
        }
        return true;
    }
    return false;
}
