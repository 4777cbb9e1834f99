// The textured draw routines of the OpenGL polygon and its projected shadow.
#include "render/opengl/opengl_polygon.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/math3d.h"
#include "engine3d/point.h"
#include "engine3d/texture.h"
#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"
#include "render/opengl/texture_pairs.h"

using namespace tw_gl;

namespace {

constexpr float kSecondLayerLift = 0.00004f;  // the second layer passes GL_LESS over the first
constexpr float kShadowLift = 3.0f;           // shadows are drawn 3 pixels above their projection

int32_t Additive(const LMaterial* m) { return (m->flags & LMaterial::kAdditive) ? 1 : 0; }

}  // namespace

void LPolygon_OpenGL::TexturePair(int32_t i, const LGLPairMap& map, float* s, float* t) const {
    if (m_drawPoints)
        map.Apply(m_drawPoints[i]->drawU, m_drawPoints[i]->drawV, s, t);
    else
        map.Apply(uv[i][0], uv[i][1], s, t);
}

void LPolygon_OpenGL::DrawTexture(int32_t shading) {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !material) return;
    const LMaterial& m = *material;
    LTexture* texture = m.GetTexture(0);
    const uint8_t a = m.transparency;
    L3DPoint* const* list = DrawList();
    const int32_t n = DrawCount() < kMaxClipPoints ? DrawCount() : kMaxClipPoints;
    const LGLPairMap map(texture);
    float pairs[kMaxClipPoints][2];
    for (int32_t i = 0; i < n; ++i) TexturePair(i, map, &pairs[i][0], &pairs[i][1]);
    // Texels read as the engine reads them: clamped at the edges unless tiled.
    float shift[2] = {0.0f, 0.0f};
    r->polygonClamp = map.Clamped(pairs, n, shift);
    r->SetTextureState(DrawCount(), texture, shading, Additive(&m), a);
    // A see-through material has passed its ratio to its texture, whose
    // texels then carry it as their alpha (unless a mask gives theirs): the
    // blend must see it once, so a vertex alpha carries the ratio only when
    // the texels do not. Unlit, no colour follows the set-up's opaque white.
    const bool texelsCarryRatio = texture && !texture->GetMask() && texture->GetTranslucency() == a;
    const bool ratioInVertices = a != 255 && !texelsCarryRatio;
    if (shading == LRenderAPI_OpenGL::kShadeLambert)
        glColor4ub(litColour[0], litColour[1], litColour[2], ratioInVertices ? a : litColour[3]);
    LRenderAPI_OpenGL::TexturedVertex sent[kMaxClipPoints];
    for (int32_t i = 0; i < n; ++i) {
        const L3DPoint* p = list[i];
        sent[i] = LRenderAPI_OpenGL::Projected(p->screenX, p->screenY, LRenderAPI_OpenGL::DepthFraction(p), p->inverseDepth, 0.0f,
                                               pairs[i][0] + shift[0], pairs[i][1] + shift[1]);
        const uint8_t rgba[4] = {p->Cold().colour[0], p->Cold().colour[1], p->Cold().colour[2],
                                 ratioInVertices ? a : p->Cold().colour[3]};
        for (int c = 0; c < 4; ++c) sent[i].rgba[c] = rgba[c];
    }
    LRenderAPI_OpenGL::SendTexturedPolygon(sent, n, shading == LRenderAPI_OpenGL::kShadeGouraud);
    if (m.flags & LMaterial::kWireFrame) DrawWire();
}

void LPolygon_OpenGL::DrawEnvTexture(int32_t shading) {
    ComputeEnvironmentUV(1);
    DrawTexture(shading);
}

void LPolygon_OpenGL::DrawTwoLayer(int32_t shading) {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !material) return;
    const LMaterial& m = *material;
    const LTexture* first = m.GetTexture(0);
    LTexture* second = m.GetTexture(1);
    if (first && (first->GetFlags() & LTexture::kEnvMapped)) ComputeEnvironmentUV(1);
    DrawTexture(shading);
    // The second layer is added on top with the depth test on.
    const int32_t n = DrawCount();
    r->SetTextureState(n, second, shading, 1, m.transparency);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glBegin(n == 3 ? GL_TRIANGLES : GL_TRIANGLE_FAN);
    const bool env = second && (second->GetFlags() & LTexture::kEnvMapped);
    const LGLPairMap secondMap(second);
    const LCameraView* camera = GetCurrentCamera();
    L3DPoint* const* list = DrawList();
    LRenderAPI_OpenGL::TexturedVertex sent[kMaxClipPoints];
    const int32_t kept = n < kMaxClipPoints ? n : kMaxClipPoints;
    for (int32_t i = 0; i < kept; ++i) {
        const L3DPoint* p = list[i];
        float s, t;
        if (env && !m_drawPoints && camera) {
            EnvironmentPair(p, camera, &s, &t);
        } else if (env && p->GetDevice()) {
            s = p->GetDevice()->u1, t = p->GetDevice()->v1;
        } else {
            TexturePair(i, secondMap, &s, &t);
        }
        sent[i] = LRenderAPI_OpenGL::Projected(p->screenX, p->screenY, LRenderAPI_OpenGL::DepthFraction(p), p->inverseDepth,
                                               kSecondLayerLift, s, t);
    }
    LRenderAPI_OpenGL::SendTexturedPolygon(sent, kept, false);
    glEnd();
    if (shading == LRenderAPI_OpenGL::kShadeGouraud) glDisable(GL_BLEND);
    // The batch was closed here: the next set-up must open its own, whatever
    // it finds in the cache.
    r->ResetStateCache();
    glBegin(GL_TRIANGLES);
}

void LPolygon_OpenGL::DrawShadow(L3DPoint* const* shadowPoints, int32_t shadowCount, int32_t opacity) {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !shadowPoints || shadowCount < 3) return;
    r->SetColourState(shadowCount, 0, LRenderAPI_OpenGL::kShadeUnlit, material ? Additive(material) : 0, opacity);
    glColor4ub(0, 0, 0, GLubyte(opacity));
    for (int32_t i = 0; i < shadowCount; ++i) {
        const L3DPoint* p = shadowPoints[i];
        const float w = 1.0f - p->inverseDepth;
        LRenderAPI_OpenGL::FogCoordinate(LRenderAPI_OpenGL::DepthFraction(p));
        const float z = LRenderAPI_OpenGL::ClipZ(LRenderAPI_OpenGL::DepthFraction(p), p->inverseDepth, 0.0f);
        glVertex4f(p->screenX * w, (p->screenY - kShadowLift) * w, z, w);
    }
}

void LPolygon_OpenGL::DrawShadowPoints(L3DPoint* const* shadowPoints, int32_t shadowCount, int32_t opacity) {
    if (!shadowPoints) return;
    for (int32_t k = 1; k + 1 < shadowCount; ++k) {
        L3DPoint* const triangle[3] = {shadowPoints[0], shadowPoints[k], shadowPoints[k + 1]};
        DrawShadow(triangle, 3, opacity);
    }
}
