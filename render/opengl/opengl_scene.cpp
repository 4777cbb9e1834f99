// The OpenGL renderer's drawing inside a frame: the textured set-up, the
// material batches of the hardware path, the background and the sprites,
// and the two-pass depth layering. Each operation ends the open batch with
// glEnd before it changes state; the frame's glBegin/glEnd pair stays
// balanced because every one of them opens a batch again before it returns
// (DrawScene leaves none open: the next set-up opens one).
#include "render/opengl/opengl_renderer.h"

#include "engine3d/camera.h"
#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/sprite.h"
#include "render/opengl/gl_enums.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_texture.h"
#include "render/opengl/texture_pairs.h"
#include "render/screen_gradient.h"

#include <cmath>
#include <vector>

using namespace tw_gl;

namespace {

// A cache's vertices by number: the points of its triangles, whose
// projection each frame fills the values drawn.
class LGLCacheVertices : public LCacheVertexArray {
public:
    // Indexed by the cache's vertex number. Slots start null, and a slot still null when drawn
    // makes DrawBatchTriangles skip every triangle that uses it.
    std::vector<L3DPoint*> points;
};

// Only layer 1 in DrawBatchTriangles uses this lift; layers 0 and -1 send 0, so a material's two
// textured passes over the same triangles differ in depth by just this amount.
constexpr float kSecondLayerLift = 0.00004f;  // the second layer passes GL_LESS over the first
// Written to currentColour when a texture set-up opens a new batch and sends white itself.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

}  // namespace

// Builds a vertex from screen x, y, depth fraction f and reciprocal depth r. z comes from ClipZ
// with the lift, w is 1 - r, s and t are premultiplied by r with q = r, fog is f and the colour
// starts white. Example: r = 0.25 and s = 8 give s*r = 2 and q = 0.25, and 2/0.25 gives back 8.
LRenderAPI_OpenGL::TexturedVertex LRenderAPI_OpenGL::Projected(float x, float y, float f, float r, float lift,
                                                               float s, float t) {
    return TexturedVertex{x, y, ClipZ(f, r, lift), 1.0f - r, s * r, t * r, r, f, {255, 255, 255, 255}};
}

// Sends n vertices, capped at LPolygon::kMaxClipPoints, into the batch already open. LagChange
// gets the x, y, s, t, q samples and fills a correction that is added to s, t and q. A quad whose
// first vertex has w 1, as DrawSpriteCorners sends, uses kScreenQuadLag; everything else uses
// kEnginePixelLag.
void LRenderAPI_OpenGL::SendTexturedPolygon(const TexturedVertex* v, int32_t n, bool coloured) {
    if (n > LPolygon::kMaxClipPoints) n = LPolygon::kMaxClipPoints;
    LAffineSample<3> samples[LPolygon::kMaxClipPoints];
    for (int32_t i = 0; i < n; ++i) samples[i] = {v[i].x, v[i].y, {v[i].s, v[i].t, v[i].q}};
    float change[3];
    LagChange(samples, n, n == 4 && v[0].w == 1.0f ? kScreenQuadLag : kEnginePixelLag, change);
    for (int32_t i = 0; i < n; ++i) {
        const TexturedVertex& p = v[i];
        if (coloured) glColor4ub(p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]);
        // OpenGL divides each by w before it interpolates: multiplied by w
        // here, s/q is the engine's interpolation.
        glTexCoord4f((p.s + change[0]) * p.w, (p.t + change[1]) * p.w, 0.0f, (p.q + change[2]) * p.w);
        // Set before glVertex4f because OpenGL attaches the current fog and texture coordinates to
        // the vertex that follows.
        FogCoordinate(p.fog);
        glVertex4f(p.x * p.w, p.y * p.w, p.z, p.w);
    }
}

// Uploads an OpenGL texture that has no image yet, then binds its name. Name 0 is bound when the
// texture is not an LTexture_OpenGL or has no name. Wrap modes and filters are then brought in
// line with the request, and glTexParameteri is sent only when the values remembered on the
// texture differ.
void LRenderAPI_OpenGL::BindTexture(LTexture* texture, bool clamp) {
    auto* gl = dynamic_cast<LTexture_OpenGL*>(texture);
    if (gl && !gl->IsUploaded()) gl->Upload();
    const bool named = gl && gl->glName != LTexture_OpenGL::kNoName;
    glBindTexture(GL_TEXTURE_2D, named ? gl->glName : 0);
    if (!named) return;
    if (gl->clamped != clamp) {
        const GLint wrap = GLint(!clamp ? GL_REPEAT : edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl->clamped = clamp;
    }
    // wantedMinFilter 0 leaves the texture's filters as they are.
    if (!wantedMinFilter) return;
    if (gl->minFilter != wantedMinFilter || gl->magFilter != wantedMagFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wantedMinFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wantedMagFilter);
        gl->minFilter = wantedMinFilter;
        gl->magFilter = wantedMagFilter;
    }
}

// Readies the open batch for a textured polygon of count vertices. When the texture, draw kind and
// clamp state already match, only the primitive is restarted; otherwise the batch ends, all state
// is set afresh and a new batch opens. polygonClamp is read once and reset, so a clamp request
// holds only for the next polygon.
void LRenderAPI_OpenGL::SetTextureState(int32_t count, LTexture* texture, int32_t shading, int32_t additive,
                                        int32_t opacity) {
    const GLenum primitive = count == 3 ? GL_TRIANGLES : GL_TRIANGLE_FAN;
    const bool clamp = polygonClamp;
    polygonClamp = false;
    const auto* gl = dynamic_cast<const LTexture_OpenGL*>(texture);
    // A texture that is not an LTexture_OpenGL has no wrap state to compare, so only the texture
    // and the draw kind decide.
    if (boundTexture == texture && drawKind == kDrawTexture && (!gl || gl->clamped == clamp)) {
        // A fan holds one polygon: only runs of triangles share a batch.
        if (count == 3 && batchSize == 3) return;
        // A fan, or the first triangle after a fan, gets a batch of its own; ending and reopening
        // keeps one fan per glBegin.
        glEnd();
        glBegin(primitive);
        batchSize = count;
        return;
    }
    glEnd();
    currentColour = kNoColour;
    drawKind = kDrawTexture;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture, clamp);
    glColor4ub(255, 255, 255, 255);
    // Depth testing goes on here and the additive case turns it off again, so additive polygons
    // neither test against nor write the depth buffer.
    glEnable(GL_DEPTH_TEST);
    if (additive) {
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (opacity == 255 && !(texture && texture->GetMask())) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // With a colour key, fragments whose alpha is exactly 0 are discarded.
    if (texture && (texture->GetFlags() & LTexture::kColourKey)) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_NOTEQUAL, 0.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // Any shading value other than kShadeGouraud gives flat shading.
    glShadeModel(shading == kShadeGouraud ? GL_SMOOTH : GL_FLAT);
    glBegin(primitive);
    batchSize = count;
    // The next call's fast path compares against boundTexture.
    boundTexture = texture;
}

// ---- material batches ---------------------------------------------------------------

LCacheVertexArray* LRenderAPI_OpenGL::BuildCacheVertexArray(LCacheMaterial* cache) {
    // Returns null for a null cache. Otherwise it returns a new array sized to the cache's vertex
    // count, which the caller stores on the cache with SetVertexArray.
    if (!cache) return nullptr;
    auto* array = new LGLCacheVertices();
    array->points.assign(size_t(cache->GetVertexCount()), nullptr);
    CachePointsByNumber(*cache, array->points.data(), array->points.size());
    return array;
}

// layer 0, 1: the first or second texture's pairs (the second drawn a
// little nearer); -1 untextured. colourScale: the material colour the
// untextured shadings multiply by (null: white at the opacity).
void LRenderAPI_OpenGL::DrawBatchTriangles(LCacheMaterial* cache, LPolygonOwner* object, int32_t layer,
                                           int32_t opacity, const float* colourScale) {
    // The vertex array is built on the first draw and kept on the cache; if it cannot be built,
    // nothing is drawn.
    auto* array = dynamic_cast<LGLCacheVertices*>(cache->GetVertexArray());
    if (!array) {
        cache->SetVertexArray(BuildCacheVertexArray(cache));
        array = dynamic_cast<LGLCacheVertices*>(cache->GetVertexArray());
    }
    if (!array) return;
    const LMaterial* m = cache->GetMaterial();
    // Layer -1 or no material leaves texture null.
    LTexture* texture = layer >= 0 && m ? m->GetTexture(layer) : nullptr;
    const LGLPairMap map(texture);
    // Only the second layer of an environment-mapped texture reads each point's device pair u1,
    // v1.
    const bool envSecond = layer == 1 && texture && (texture->GetFlags() & LTexture::kEnvMapped);
    const uint16_t* indices = cache->GetIndices();
    // Rounded down to whole triangles: 8 indices give n = 6, and the two left over are ignored.
    const int32_t n = cache->GetIndexCount() / 3 * 3;
    // Gouraud wins when both flags are set. With neither flag, or a null object, the colour is
    // constant over the batch.
    const bool gouraud = object && (object->objectFlags & kShadeGouraud);
    const bool lambert = !gouraud && object && (object->objectFlags & kShadeLambert);
    const float lift = layer == 1 ? kSecondLayerLift : 0.0f;
    // Multiplies a channel by the material colour as a fraction of 256: value 200 with scale 128
    // gives 200*128>>8 = 100. Without colourScale the value passes through unchanged.
    const auto scaled = [colourScale](int value, int channel) {
        return GLubyte(colourScale ? (value * int(colourScale[channel]) >> 8) : value);
    };
    // A vertex's pair: the environment's own, or mapped for OpenGL.
    const auto pairOf = [&](const L3DPoint* p, float* s, float* t) {
        // Returning false marks the triangle as not mapped, so it is never clamped.
        if (envSecond && p->GetDevice()) {
            *s = p->GetDevice()->u1, *t = p->GetDevice()->v1;
            return false;
        }
        map.Apply(p->Cold().u, p->Cold().v, s, t);
        return true;
    };
    glShadeModel(gouraud ? GL_SMOOTH : GL_FLAT);
    // Textured triangles are read clamped at the texture's edges where the
    // engine reads their polygon so: those first, then the wrapped ones.
    // Only with nearest texels or edge clamping: a linear filter would blend
    // GL_CLAMP's border colour into the edge texels.
    const bool textured = layer >= 0 && texture;
    const bool clamping = textured && (edgeClamp || wantedMagFilter == GLint(GL_NEAREST));
    // When clamping is off, only pass 1 runs, and since clamp is then false for every triangle,
    // none is skipped.
    for (int pass = clamping ? 0 : 1; pass < 2; ++pass) {
        const bool clampPass = pass == 0;
        if (textured) BindTexture(texture, clampPass);
        glBegin(GL_TRIANGLES);
        // Untextured flat batches take one colour for the whole pass: the material colour at the
        // given opacity.
        if (!gouraud && !lambert && colourScale)
            glColor4ub(GLubyte(colourScale[0]), GLubyte(colourScale[1]), GLubyte(colourScale[2]), GLubyte(opacity));
        for (int32_t i = 0; i < n; i += 3) {
            const L3DPoint* tri[3];
            bool complete = true;
            for (int k = 0; k < 3; ++k) {
                const size_t at = indices[i + k];
                // An index past the array, or a slot still null, leaves the triangle incomplete.
                tri[k] = at < array->points.size() ? array->points[at] : nullptr;
                complete = complete && tri[k];
            }
            if (!complete) continue;
            float pairs[3][2] = {}, shift[2] = {0.0f, 0.0f};
            if (layer >= 0) {
                bool mapped = true;
                // pairOf is called before the && so that every vertex's pair is filled even after
                // one returns false.
                for (int k = 0; k < 3; ++k) mapped = pairOf(tri[k], &pairs[k][0], &pairs[k][1]) && mapped;
                // Clamped gets the three pairs and shift; shift starts at 0 and is added to every
                // pair when the triangle is sent.
                const bool clamp = clamping && mapped && map.Clamped(pairs, 3, shift);
                // Each triangle is drawn only in the pass that matches its clamp need; a null
                // texture draws in every pass, but only pass 1 runs for it.
                if (textured && clamp != clampPass) continue;
            }
            if (lambert) {
                // Lambert shading gives one colour per triangle, the integer mean of its vertex
                // colours: 10, 20 and 31 give 61/3 = 20.
                int mean[3];
                for (int c = 0; c < 3; ++c)
                    mean[c] = (tri[0]->Cold().colour[c] + tri[1]->Cold().colour[c] + tri[2]->Cold().colour[c]) / 3;
                glColor4ub(scaled(mean[0], 0), scaled(mean[1], 1), scaled(mean[2], 2), GLubyte(opacity));
            }
            TexturedVertex sent[3];
            for (int k = 0; k < 3; ++k) {
                const L3DPoint* p = tri[k];
                // Untextured Gouraud batches are opaque whatever the material says.
                const GLubyte a = colourScale ? 255 : GLubyte(opacity);
                const GLubyte rgba[4] = {scaled(p->Cold().colour[0], 0), scaled(p->Cold().colour[1], 1),
                                         scaled(p->Cold().colour[2], 2), a};
                // Untextured layers send each point through SendVertex with a colour only under
                // Gouraud; otherwise the flat or Lambert colour set above stays current.
                if (layer < 0) {
                    if (gouraud) glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
                    SendVertex(p);
                    continue;
                }
                // The pair plus shift becomes s, t, which Projected then multiplies by r.
                sent[k] = Projected(p->screenX, p->screenY, DepthFraction(p), p->inverseDepth, lift,
                                    pairs[k][0] + shift[0], pairs[k][1] + shift[1]);
                for (int c = 0; c < 4; ++c) sent[k].rgba[c] = rgba[c];
            }
            // Vertex colours go out only under Gouraud; otherwise the colour already current
            // applies.
            if (layer >= 0) SendTexturedPolygon(sent, 3, gouraud);
        }
        glEnd();
    }
}

// Draws one material's cached triangles. It ends the open batch, resets the state cache and picks
// blending and textures from the material flags. Mapped materials draw layer 0 and, when a
// different second texture exists, layer 1 added on top; flat or wireframe materials draw
// untextured in the material colour. Materials with none of these flags draw nothing but still
// count their triangles.
void LRenderAPI_OpenGL::DrawScene(LCacheMaterial* cache, LCameraView* camera, LPolygonOwner* object) {
    if (!cache || !OpenGLModule()) return;
    LMaterial* m = cache->GetMaterial();
    glEnd();
    ResetStateCache();
    // No material means full opacity, 255.
    const int32_t a = m ? m->transparency : 255;
    // Between BeginPass1 and EndPasses, culling is applied by the pass calls rather than once per
    // material.
    if (!inPasses) ApplyCulling();
    glDisable(GL_ALPHA_TEST);
    const bool additive = m && (m->flags & LMaterial::kAdditive);
    // Wireframe changes only the polygon mode, so a mapped wireframe material is still textured.
    const GLenum fill = m && (m->flags & LMaterial::kWireFrame) ? GL_LINE : GL_FILL;
    if (m && (m->flags & LMaterial::kMapped)) {
        LTexture* first = m->GetTexture(0);
        LTexture* second = m->GetTexture(1);
        if (additive) {
            glEnable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else if (a < 255 || (first && first->GetMask())) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        BindTexture(first);
        glEnable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, fill);
        glColor4ub(255, 255, 255, GLubyte(a));
        DrawBatchTriangles(cache, object, 0, a, nullptr);
        // A second texture equal to the first adds nothing; this branch only turns blending off
        // and depth testing back on.
        if (second == first) {
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
        } else if (second) {
            glEnable(GL_BLEND);
            // The second layer is added to the first instead of being blended over it.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            BindTexture(second);
            glEnable(GL_TEXTURE_2D);
            glPolygonMode(GL_FRONT_AND_BACK, fill);
            glColor4ub(255, 255, 255, GLubyte(a));
            DrawBatchTriangles(cache, object, 1, a, nullptr);
        }
    } else if (m && (m->flags & (LMaterial::kFlat | LMaterial::kWireFrame))) {
        glDisable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, fill);
        // The material's red, green and blue become the scale in DrawBatchTriangles, where each
        // vertex channel is multiplied by it and divided by 256.
        const float colour[3] = {float(m->GetRed()), float(m->GetGreen()), float(m->GetBlue())};
        DrawBatchTriangles(cache, object, -1, a, colour);
    }
    // Counts every whole triangle of the cache, drawn or skipped.
    if (camera) camera->polygonsDrawn += cache->GetIndexCount() / 3;
    // Additive drawing turned depth testing off, so it is put back for the next material.
    if (additive) {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }
}

// ---- background and sprites ---------------------------------------------------------

void LRenderAPI_OpenGL::SetUpSpriteTexture(LTexture* texture, int32_t opacity, bool keyTest) {
    // A polygon may have left the texture clamped at its edges; a sprite's
    // texels wrap (a scaled sprite reaches past the texture), so it is bound
    // again then.
    const auto* gl = dynamic_cast<const LTexture_OpenGL*>(texture);
    if (drawKind == kDrawTexture && boundTexture == texture && !(gl && gl->clamped)) return;
    glEnd();
    drawKind = kDrawTexture;
    currentColour = kNoColour;
    // White at the sprite's opacity, so texels keep their colours and only alpha is scaled.
    glColor4ub(255, 255, 255, GLubyte(opacity));
    if (opacity < 255) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Without keyTest the alpha test is left as it was; DrawBackground passes false.
    if (keyTest) {
        if (texture->GetFlags() & LTexture::kColourKey) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_NOTEQUAL, 0.0f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);
    glBegin(GL_TRIANGLE_FAN);
    boundTexture = texture;
}

// Ends the open batch and opens an untextured fan of the given kind and polygon mode. Clearing
// boundTexture makes the next textured set-up bind again.
void LRenderAPI_OpenGL::OpenUntexturedFan(int32_t kind, uint32_t polygonMode) {
    drawKind = kind;
    boundTexture = nullptr;
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    glBegin(GL_TRIANGLE_FAN);
}

// Reads four corners of four floats each (x, y, u, v) into the batch already open. Texel u, v are
// divided by the texture's size, so u 32 on a 64-wide texture gives s = 0.5; a zero or missing
// size divides by 1. Untextured corners carry only position and a zero fog coordinate.
void LRenderAPI_OpenGL::DrawSpriteCorners(LSprite* sprite, bool textured) {
    const float* c = sprite->GetCorners();
    if (!textured) {
        for (int i = 0; i < 4; ++i) {
            FogCoordinate(0.0f);
            glVertex4f(c[4 * i], c[4 * i + 1], 0.0f, 1.0f);
        }
        return;
    }
    const LTexture* t = sprite->GetTexture();
    const float w = t && t->GetWidth() > 0 ? float(t->GetWidth()) : 1.0f;
    const float h = t && t->GetHeight() > 0 ? float(t->GetHeight()) : 1.0f;
    TexturedVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = TexturedVertex{c[4 * i], c[4 * i + 1], 0.0f, 1.0f, c[4 * i + 2] / w, c[4 * i + 3] / h, 1.0f, 0.0f, {}};
    SendTexturedPolygon(v, 4, false);
}

// Draws the background sprite with depth testing and culling off; an untextured background sends
// nothing. The fan opened first receives the corners when SetUpSpriteTexture finds its texture
// already set up; otherwise SetUpSpriteTexture ends that fan and opens its own.
void LRenderAPI_OpenGL::DrawBackground(L3DCamera*, LSprite* sprite) {
    if (!sprite || !OpenGLModule()) return;
    glEnd();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLE_FAN);
    LTexture* texture = sprite->GetTexture();
    if ((sprite->GetFlags() & LSprite::kTextured) && texture) {
        SetUpSpriteTexture(texture, sprite->GetTransparency(), false);
        DrawSpriteCorners(sprite, true);
    }
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLE_FAN);
}

// Draws one sprite over the scene with depth testing and culling off. The sprite is either
// textured or a flat untextured fan in its colour, optionally followed by an outline of the same
// corners drawn as lines.
void LRenderAPI_OpenGL::DrawSprite(L3DCamera*, LSprite* sprite) {
    if (!sprite || !OpenGLModule()) return;
    const uint32_t spriteFlags = sprite->GetFlags();
    const uint32_t colour = *sprite->GetColor();
    // Red is the low byte, green the next and blue the third: 0x00FF8040 gives red 0x40, green
    // 0x80 and blue 0xFF.
    const GLubyte red = GLubyte(colour), green = GLubyte(colour >> 8), blue = GLubyte(colour >> 16);
    const uint8_t t = sprite->GetTransparency();
    LTexture* texture = sprite->GetTexture();
    const bool textured = (spriteFlags & LSprite::kTextured) && texture;
    // Filter switch 0: nearest texels for this sprite, set on its own
    // texture (bound first), and both filters given back afterwards.
    const bool nearest = sprite->antiAliased == 0 && textured;
    glEnd();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLE_FAN);
    if (textured) {
        SetUpSpriteTexture(texture, t, true);
        if (nearest) {
            // glTexParameteri must come between glEnd and glBegin; it acts on the texture
            // SetUpSpriteTexture bound.
            glEnd();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_NEAREST));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_NEAREST));
            glBegin(GL_TRIANGLE_FAN);
        }
        DrawSpriteCorners(sprite, true);
    } else if (spriteFlags & LSprite::kUntextured) {
        // Switches to an untextured fan only when not already in colour mode, then closes the fan
        // so the blend state can change.
        if (drawKind != kDrawColour) OpenUntexturedFan(kDrawColour, GL_FILL);
        glEnd();
        if (t < 255) {
            glColor4ub(red, green, blue, t);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBegin(GL_TRIANGLE_FAN);
        } else {
            glDisable(GL_BLEND);
            glBegin(GL_TRIANGLE_FAN);
            glColor4ub(red, green, blue, 255);
        }
        DrawSpriteCorners(sprite, false);
    }
    // The outline is the same corners as a line-mode fan in the sprite colour and transparency,
    // with blending left as the fill set it.
    if (spriteFlags & LSprite::kExtra) {
        OpenUntexturedFan(kDrawOutline, GL_LINE);
        glColor4ub(red, green, blue, t);
        DrawSpriteCorners(sprite, false);
    }
    glEnd();
    if (nearest) {
        // The sprite's texture gets the filters the render states ask for.
        if (auto* gl = dynamic_cast<LTexture_OpenGL*>(texture); gl && gl->glName != LTexture_OpenGL::kNoName) {
            glBindTexture(GL_TEXTURE_2D, gl->glName);
            // With no filter requested, OpenGL's initial filters are restored while the texture
            // records 0, which BindTexture reads as the defaults.
            const GLint min = wantedMinFilter ? wantedMinFilter : GLint(GL_NEAREST_MIPMAP_LINEAR);
            const GLint mag = wantedMagFilter ? wantedMagFilter : GLint(GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
            gl->minFilter = wantedMinFilter;
            gl->magFilter = wantedMagFilter;
        }
    }
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLE_FAN);
}

// ---- two-pass depth layering ----------------------------------------------------------

void LRenderAPI_OpenGL::BeginPass1() {
    // Clears depth to 0 and passes every fragment with GL_ALWAYS, so pass 1 writes its depth
    // whatever the drawing order. inPasses stops DrawScene from reapplying culling.
    if (!OpenGLModule()) return;
    glEnd();
    inPasses = 1;
    ResetStateCache();
    glClearDepth(0.0);
    ApplyCulling();
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_ALWAYS);
    glBegin(GL_TRIANGLES);
}

// Pass 2: only what lies in front of pass 1's depth survives.
void LRenderAPI_OpenGL::BeginPass2() {
    // The depth buffer keeps pass 1's values, and culling is applied again for pass 2.
    if (!OpenGLModule()) return;
    glEnd();
    glDepthFunc(GL_LESS);
    ApplyCulling();
    glBegin(GL_TRIANGLES);
}

// Runs BeginPass2 to set GL_LESS and culling, then clears depth to 1.0 so that later drawing
// starts with an empty depth buffer. inPasses is cleared last.
void LRenderAPI_OpenGL::EndPasses() {
    if (!OpenGLModule()) return;
    BeginPass2();
    glEnd();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    ResetStateCache();
    glBegin(GL_TRIANGLES);
    inPasses = 0;
}
