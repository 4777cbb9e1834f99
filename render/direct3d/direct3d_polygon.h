#pragma once
// LPolygon_Direct3D: the polygon of the Direct3D driver. It chooses, for its
// material, the routine that fills the shared array of pre-transformed
// vertices and submits it as one fan through the active renderer's device
// (draw slot, unclipped polygons), and the clip routine that clips against
// the camera first. Untextured materials draw in their colour: unlit, per
// vertex (Gouraud) or in the polygon's lit colour (Lambert), blended when
// translucent; wireframe materials as outlines; hidden ones nothing.
// Textured materials draw nothing yet.
#include "engine3d/polygon.h"

#include <cstdint>

class LCameraView;
class L3DWorld;

// One vertex of the device's pre-transformed format (40 bytes).
struct LD3DVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float tu1, tv1, tu2, tv2;
};
static_assert(sizeof(LD3DVertex) == 40, "the device's vertex format");

class LPolygon_Direct3D : public LPolygon {
public:
    enum : uint32_t { kOwnerGouraud = 0x10, kOwnerLambert = 0x20 };
    enum : int32_t { kMaxVertices = 16 };

    LPolygon_Direct3D(LPolygonOwner* owner, int32_t reserved, void* callback);

    void TextureHook2() override { ChooseDrawRoutines(); }
    void ChooseDrawRoutines();
    // The clip routines; the result is the clipped vertex count.
    int32_t ClipAndDraw(LCameraView* camera, bool shaded);

    void DrawWire();
    void DrawColourUnlit();
    void DrawColourGouraud();
    void DrawColourLambert();

    bool IsGouraud() const { return owner && (owner->objectFlags & kOwnerGouraud); }
    bool IsLambert() const { return owner && (owner->objectFlags & kOwnerLambert); }

    // The vertices being drawn: the clipped ones during a clip routine.
    L3DPoint* const* DrawList() const { return m_drawPoints ? m_drawPoints : points; }
    int32_t DrawCount() const { return m_drawPoints ? m_drawCount : count; }

private:
    // Positions into the shared array; false when there are more than it holds.
    bool FillVertices(LD3DVertex* vertices) const;
    void Submit(const LD3DVertex* vertices);
    void DrawInOneColour(int32_t shading, uint32_t colour);
    L3DPoint* const* m_drawPoints = nullptr;
    int32_t m_drawCount = 0;
};

// Materials whose routines were emptied by a change choose again, through
// the first Direct3D polygon they hold.
void ChooseEmptiedDirect3DRoutines(L3DWorld* world);
