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
    bool textured;
    float tx = 1.0f, ty = 1.0f, ox = 0.0f, oy = 0.0f, cx = 1.0f, cy = 1.0f;
    float halfS = 0.0f, halfT = 0.0f;
};
