#pragma once
// LPolygon_Direct3D: the polygon of the Direct3D driver. It chooses, for its
// material, the routine that fills the shared array of pre-transformed
// vertices, selects the device state through the active renderer's pass
// selectors and submits the polygon as one fan (draw slot, unclipped
// polygons), and the clip routine that clips against the camera first.
// Flat-colour materials draw unlit, per vertex (Gouraud) or in the
// polygon's lit colour (Lambert), blended when translucent, modulated or
// mixed by signed addition as the renderer's lighting bits say; mapped ones
// textured in the same shadings, environment-mapped or with a second layer
// added on stage 1; wire-frame materials as outlines (also over a filled
// kind); hidden ones are clipped but never drawn.
#include "engine3d/polygon.h"
#include "render/direct3d/vertex_rules.h"

#include <cstdint>

class LCameraView;
class L3DWorld;
class LTexture;

// The device pairs of a texture's polygon pairs (none: untextured), read
// at the nearest texel.
LD3DPairMap PairMapOf(const LTexture* texture);

class LPolygon_Direct3D : public LPolygon {
public:
    enum : uint32_t { kOwnerGouraud = 0x10, kOwnerLambert = 0x20 };
    // The shared vertex array's size: a polygon with more vertices (after
    // clipping) is skipped, never written past it.
    enum : int32_t { kMaxVertices = 16 };

    LPolygon_Direct3D(LPolygonOwner* owner, int32_t reserved, void* callback);

    void TextureHook2() override { ChooseDrawRoutines(); }
    // Installs this polygon's routines in its material.
    void ChooseDrawRoutines();
    // The clip routines; the result is the clipped vertex count.
    int32_t ClipAndDraw(LCameraView* camera, bool shaded);
    // Runs one routine on this polygon (the material's draw slot comes here).
    void Draw(LD3DRoutine routine);
    // A dark translucent fan over the points, one pixel up, in whatever
    // state is current.
    void DrawShade(L3DPoint* const* shadePoints, int32_t shadeCount, uint8_t alpha);

    LD3DLighting Lighting() const;
    bool IsGouraud() const { return owner && (owner->objectFlags & kOwnerGouraud); }
    bool IsLambert() const { return owner && (owner->objectFlags & kOwnerLambert); }

    // The vertices being drawn: the clipped ones during a clip routine.
    L3DPoint* const* DrawList() const { return m_drawPoints ? m_drawPoints : points; }
    int32_t DrawCount() const { return m_drawPoints ? m_drawCount : count; }

    // The shared array (valid during one routine call), for tests.
    static const LD3DVertex* SharedVertices();

private:
    // Positions, rhw, fog and the first pair (the second too when asked)
    // into the shared array; false when there are more than it holds.
    bool FillVertices(bool secondLayer);
    void Submit();
    void DrawFlat(LD3DRoutine routine, int32_t shading, bool blended);
    void DrawTextured(int32_t shading, bool blended, bool twoLayer);
    void DrawWire(int32_t shading);
    L3DPoint* const* m_drawPoints = nullptr;
    int32_t m_drawCount = 0;
};

// Materials whose routines were emptied by a change choose again, through
// the first Direct3D polygon they hold.
void ChooseEmptiedDirect3DRoutines(L3DWorld* world);
