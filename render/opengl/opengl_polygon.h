#pragma once
// LPolygon_OpenGL: the polygon of the OpenGL driver. It chooses, for its
// material, the routine that sends its vertices to OpenGL through the
// active renderer's state set-ups (draw slot, unclipped polygons) and the
// clip routine that clips against the camera first and then runs the draw
// routine on the clipped vertices. Untextured materials draw in their
// colour: unlit, per vertex (Gouraud) or in the polygon's lit colour
// (Lambert); mapped ones textured in the same three shadings, environment
// mapped or with an additive second layer; wireframe materials as
// outlines; hidden ones nothing. The texture pairs sent are the polygon's
// own texture-space pairs mapped for OpenGL (texture_pairs.h): the vertices'
// pairs are left as they are.
#include "engine3d/polygon.h"
#include "render/opengl/opengl_renderer.h"

#include <cstdint>

class LCameraView;
class LTexture;
struct LGLPairMap;

class LPolygon_OpenGL : public LPolygon {
public:
    enum : uint32_t { kOwnerGouraud = 0x10, kOwnerLambert = 0x20 };

    LPolygon_OpenGL(LPolygonOwner* owner, int32_t reserved, void* callback);

    void TextureHook2() override { ChooseDrawRoutines(); }
    // Installs this polygon's routines in its material.
    void ChooseDrawRoutines();
    // The clip routines; the result is the polygon's vertex count.
    int32_t ClipAndDraw(LCameraView* camera, bool shaded);

    void DrawWire();
    void DrawColourUnlit();
    void DrawColourGouraud();
    void DrawColourLambert();
    void DrawTextureUnlit() { DrawTexture(LRenderAPI_OpenGL::kShadeUnlit); }
    void DrawTextureGouraud() { DrawTexture(LRenderAPI_OpenGL::kShadeGouraud); }
    void DrawTextureLambert() { DrawTexture(LRenderAPI_OpenGL::kShadeLambert); }
    void DrawEnvTextureUnlit() { DrawEnvTexture(LRenderAPI_OpenGL::kShadeUnlit); }
    void DrawEnvTextureGouraud() { DrawEnvTexture(LRenderAPI_OpenGL::kShadeGouraud); }
    void DrawEnvTextureLambert() { DrawEnvTexture(LRenderAPI_OpenGL::kShadeLambert); }
    void DrawTwoLayerUnlit() { DrawTwoLayer(LRenderAPI_OpenGL::kShadeUnlit); }
    void DrawTwoLayerGouraud() { DrawTwoLayer(LRenderAPI_OpenGL::kShadeGouraud); }
    void DrawTwoLayerLambert() { DrawTwoLayer(LRenderAPI_OpenGL::kShadeLambert); }
    // A projected shadow: black at the opacity, 3 pixels above the points.
    void DrawShadow(L3DPoint* const* shadowPoints, int32_t shadowCount, int32_t opacity);
    // The engine's shadow hook: the vertices fanned into triangles, each
    // drawn by DrawShadow.
    void DrawShadowPoints(L3DPoint* const* shadowPoints, int32_t shadowCount, int32_t opacity) override;
    // The OpenGL pair of drawn vertex i: from the polygon's own pair, or
    // from the clipped vertex's interpolated one.
    void TexturePair(int32_t i, const LGLPairMap& map, float* s, float* t) const;

    bool IsGouraud() const { return owner && (owner->objectFlags & kOwnerGouraud); }
    bool IsLambert() const { return owner && (owner->objectFlags & kOwnerLambert); }
    // The vertices being drawn: the clipped ones during a clip routine.
    L3DPoint* const* DrawList() const { return m_drawPoints ? m_drawPoints : points; }
    int32_t DrawCount() const { return m_drawPoints ? m_drawCount : count; }

private:
    void DrawTexture(int32_t shading);
    void DrawEnvTexture(int32_t shading);
    void DrawTwoLayer(int32_t shading);
    void SendAll() const;
    // The set-up of the shading, then every vertex in the one colour given.
    void DrawInOneColour(int32_t shading, int red, int green, int blue);
    L3DPoint* const* m_drawPoints = nullptr;
    int32_t m_drawCount = 0;
};
