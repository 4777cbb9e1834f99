#pragma once
// The texture pairs OpenGL gets for a texture-space pair (u, v): the
// texture's tiling (tx, ty) and offset (ox, oy) applied, and the picture
// flipped vertically to match the software renderer's rows:
// ((u - ox) tx - cx, cy - (v - oy) ty) with cx = 1 + frac((tx - 1) / 2)
// (likewise cy), a whole-number shift that GL_REPEAT does not see. Without a
// texture: (-u, -|v|). Half a texel is added to each: the engine samples the
// texel nearest to the value (texel centres at whole numbers), OpenGL's
// nearest filter the one the value falls in (centres at halves).
#include "engine3d/texture.h"
#include "render/clamped_pairs.h"

#include <cmath>

struct LGLPairMap {
    explicit LGLPairMap(const LTexture* texture) : textured(texture != nullptr) {
        if (!texture) return;
        texture->GetTiling(&tx, &ty);
        texture->GetOffset(&ox, &oy);
        const float ax = (tx - 1.0f) * 0.5f, ay = (ty - 1.0f) * 0.5f;
        cx = 1.0f + (ax - std::trunc(ax));
        cy = 1.0f + (ay - std::trunc(ay));
        if (texture->GetWidth() > 0) halfS = 0.5f / float(texture->GetWidth());
        if (texture->GetHeight() > 0) halfT = 0.5f / float(texture->GetHeight());
    }
    void Apply(float u, float v, float* s, float* t) const {
        if (!textured) {
            *s = -u;
            *t = -std::fabs(v);
            return;
        }
        *s = (u - ox) * tx - cx + halfS;
        *t = cy - (v - oy) * ty + halfT;
    }
    // True for a polygon whose texels the engine reads clamped (pairs as
    // Apply gives them), with the whole numbers that bring its pairs into
    // [0, 1] in `shift` (see render/clamped_pairs.h).
    bool Clamped(const float (*pairs)[2], int n, float shift[2]) const {
        const float half[2] = {halfS, halfT};
        if (textured) return ClampedPairs(tx, ty, ox, oy, half, pairs, n, shift);
        shift[0] = shift[1] = 0.0f;
        return false;
    }
    bool textured;
    float tx = 1.0f, ty = 1.0f, ox = 0.0f, oy = 0.0f, cx = 1.0f, cy = 1.0f;
    float halfS = 0.0f, halfT = 0.0f;
};
