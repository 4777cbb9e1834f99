#pragma once
// The engine reads a polygon's texels clamped at the texture's edges unless
// the texture is tiled or offset or one of the polygon's pairs reaches past
// it; the hardware back ends clamp such a polygon too (a wrapped read past
// the last texel would show the first one). Device pairs of an untiled
// texture can lie a whole texture before the engine's: ClampedPairs finds
// the whole numbers that bring a polygon's pairs into [0, 1].
#include <cmath>

// For a polygon's n pairs of a texture of tiling (tx, ty) and offset
// (ox, oy), each `half` (a half texel, across and down) past the value the
// engine reads: true when the engine reads it clamped, with the whole
// numbers to add to every pair in `shift` (0 when it is not clamped).
inline bool ClampedPairs(float tx, float ty, float ox, float oy, const float half[2], const float (*pairs)[2], int n,
                         float shift[2]) {
    shift[0] = shift[1] = 0.0f;
    if (n <= 0 || tx != 1.0f || ty != 1.0f || ox != 0.0f || oy != 0.0f) return false;
    for (int c = 0; c < 2; ++c) {
        float low = pairs[0][c] - half[c];
        for (int i = 1; i < n; ++i) low = std::fmin(low, pairs[i][c] - half[c]);
        shift[c] = low < 0.0f ? std::ceil(-low) : 0.0f;
        for (int i = 0; i < n; ++i)
            if (!(pairs[i][c] - half[c] + shift[c] <= 1.0f + 1e-6f)) {
                shift[0] = shift[1] = 0.0f;
                return false;
            }
    }
    return true;
}
