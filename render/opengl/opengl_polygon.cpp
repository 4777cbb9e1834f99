/*
 * Gives each material draw routines that send a polygon's vertices to OpenGL once the active
 * renderer has set up its state. ChooseDrawRoutines fills the material's draw slot with a free
 * function that casts the polygon back and picks a member by material kind and the owner's shading
 * flags, and it fills the clipped slot with RunClipped. ClipAndDraw clips against the camera and
 * points DrawList at the clipped vertices for a single run of the draw slot, then restores the
 * polygon's own. Each draw member returns without drawing when no material is set or no OpenGL
 * renderer is active.
 */
#include "render/opengl/opengl_polygon.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/point.h"
#include "engine3d/texture.h"
#include "render/opengl/gl_loader.h"
#include "render/opengl/opengl_renderer.h"

using namespace tw_gl;

namespace {

using Member = void (LPolygon_OpenGL::*)();

// The draw slot's routine: the object is the member to run.
template <Member routine>
void Run(void*, LPolygon* polygon, LCameraView*) {
    // Polygons of any other class are skipped, because the dynamic_cast gives null.
    if (auto* p = dynamic_cast<LPolygon_OpenGL*>(polygon)) (p->*routine)();
}
void RunNothing(void*, LPolygon*, LCameraView*) {}
// Colours are carried through the clip for a Gouraud polygon, whichever
// polygon chose the routine.
void RunClipped(void*, LPolygon* polygon, LCameraView* camera) {
    if (auto* p = dynamic_cast<LPolygon_OpenGL*>(polygon)) p->ClipAndDraw(camera, p->IsGouraud());
}

void Install(LDrawRoutine& slot, void (*routine)(void*, LPolygon*, LCameraView*)) {
    slot.routine = routine;
    // None of these routines reads the object, so it is cleared.
    slot.object = nullptr;
}

int32_t Additive(const LMaterial* m) { return (m->flags & LMaterial::kAdditive) ? 1 : 0; }

// The draw routines by kind of material, each unlit, Gouraud, Lambert.
enum { kTwoLayer, kEnvTexture, kTexture, kColour };
using P = LPolygon_OpenGL;
const Member kRoutines[4][3] = {
    {&P::DrawTwoLayerUnlit, &P::DrawTwoLayerGouraud, &P::DrawTwoLayerLambert},
    {&P::DrawEnvTextureUnlit, &P::DrawEnvTextureGouraud, &P::DrawEnvTextureLambert},
    {&P::DrawTextureUnlit, &P::DrawTextureGouraud, &P::DrawTextureLambert},
    {&P::DrawColourUnlit, &P::DrawColourGouraud, &P::DrawColourLambert},
};

// A material's routines serve every polygon of it, whichever chose them:
// each polygon is drawn in its own object's shading.
template <int kind>
void RunKind(void*, LPolygon* polygon, LCameraView*) {
    // Gouraud wins when both owner flags are set: objectFlags 0x30 picks column 1, and 0x20 alone
    // picks column 2.
    if (auto* p = dynamic_cast<LPolygon_OpenGL*>(polygon))
        (p->*kRoutines[kind][p->IsGouraud() ? 1 : p->IsLambert() ? 2 : 0])();
}

}  // namespace

LPolygon_OpenGL::LPolygon_OpenGL(LPolygonOwner* ownerObject, int32_t reserved, void* callbackObject)
    : LPolygon(ownerObject, reserved, callbackObject) {
    ChooseDrawRoutines();
}

void LPolygon_OpenGL::ChooseDrawRoutines() {
    if (!material) return;
    LMaterial& m = *material;
    // The outline goes in first and a later branch may replace it; a flat wireframe material gets
    // RunKind<kColour>, whose colour routines draw the outline after the fill.
    if (m.flags & LMaterial::kWireFrame) Install(m.draw, &Run<&LPolygon_OpenGL::DrawWire>);
    if (m.flags & LMaterial::kHidden) {
        Install(m.draw, &RunNothing);
    } else {
        // Lambert counts only when Gouraud is not set, matching the column choice in RunKind.
        const bool gouraud = IsGouraud(), lambert = !gouraud && IsLambert();
        Install(m.clippedDraw, &RunClipped);
        const LTexture* first = m.GetTexture(0);
        const bool env = first && (first->GetFlags() & LTexture::kEnvMapped);
        if (m.flags & LMaterial::kMapped) {
            // A second texture takes precedence over environment mapping, which is read from the
            // first texture only.
            Install(m.draw, m.GetTexture(1) ? &RunKind<kTwoLayer> : env ? &RunKind<kEnvTexture> : &RunKind<kTexture>);
        } else if (m.flags & LMaterial::kFlat) {
            Install(m.draw, &RunKind<kColour>);
        } else if (!(m.flags & LMaterial::kWireFrame) && !gouraud && !lambert) {
            Install(m.draw, &RunNothing);
        }
    }
    // Any slot still empty after the branches draws nothing, but still gets the clip routine.
    if (m.draw.IsEmpty()) {
        Install(m.clippedDraw, &RunClipped);
        Install(m.draw, &RunNothing);
    }
}

void LPolygon_OpenGL::SendAll() const {
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < DrawCount(); ++i) LRenderAPI_OpenGL::SendVertex(list[i]);
}

void LPolygon_OpenGL::DrawWire() {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !material) return;
    const LMaterial& m = *material;
    r->SetOutlineState(m.GetColor());
    if (m.flags & (LMaterial::kFlat | LMaterial::kMapped))
        glColor4ub(255, 255, 255, 255);
    else
        glColor4ub(GLubyte(m.GetRed()), GLubyte(m.GetGreen()), GLubyte(m.GetBlue()), 255);
    L3DPoint* const* list = DrawList();
    const int32_t n = DrawCount();
    // Each edge is sent as its own pair of vertices, then the closing edge: 4 vertices send 0-1,
    // 1-2, 2-3, 3-0, eight vertices in all.
    for (int32_t i = 0; i + 1 < n; ++i) {
        LRenderAPI_OpenGL::SendVertex(list[i]);
        LRenderAPI_OpenGL::SendVertex(list[i + 1]);
    }
    if (n > 1) {
        LRenderAPI_OpenGL::SendVertex(list[n - 1]);
        LRenderAPI_OpenGL::SendVertex(list[0]);
    }
}

void LPolygon_OpenGL::DrawInOneColour(int32_t shading, int red, int green, int blue) {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !material) return;
    const LMaterial& m = *material;
    // The state is set up first, then every vertex gets one colour, with the material's
    // transparency as alpha.
    r->SetColourState(DrawCount(), m.GetColor(), shading, Additive(&m), m.transparency);
    glColor4ub(GLubyte(red), GLubyte(green), GLubyte(blue), m.transparency);
    SendAll();
    // Wireframe materials draw their outline over the fill.
    if (m.flags & LMaterial::kWireFrame) DrawWire();
}

void LPolygon_OpenGL::DrawColourUnlit() {
    if (!material) return;
    DrawInOneColour(LRenderAPI_OpenGL::kShadeUnlit, material->GetRed(), material->GetGreen(), material->GetBlue());
}

void LPolygon_OpenGL::DrawColourGouraud() {
    LRenderAPI_OpenGL* r = ActiveOpenGL();
    if (!r || !material) return;
    const LMaterial& m = *material;
    r->SetColourState(DrawCount(), m.GetColor(), LRenderAPI_OpenGL::kShadeGouraud, Additive(&m), m.transparency);
    const int mR = m.GetRed(), mG = m.GetGreen(), mB = m.GetBlue();
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < DrawCount(); ++i) {
        const uint8_t* c = list[i]->Cold().colour;
        // Each vertex's colour scales the material's by c/256: a vertex channel of 128 with a
        // material channel of 200 gives 100.
        glColor4ub(GLubyte(c[0] * mR >> 8), GLubyte(c[1] * mG >> 8), GLubyte(c[2] * mB >> 8), m.transparency);
        LRenderAPI_OpenGL::SendVertex(list[i]);
    }
    if (m.flags & LMaterial::kWireFrame) DrawWire();
}

// The polygon's lit colour times the material's.
void LPolygon_OpenGL::DrawColourLambert() {
    if (!material) return;
    // The shift divides by 256, not 255: a lit 255 with a material 255 gives 254.
    DrawInOneColour(LRenderAPI_OpenGL::kShadeLambert, litColour[0] * material->GetRed() >> 8,
                    litColour[1] * material->GetGreen() >> 8, litColour[2] * material->GetBlue() >> 8);
}

int32_t LPolygon_OpenGL::ClipAndDraw(LCameraView* camera, bool shaded) {
    // Without a camera nothing is drawn, though the vertex count is still returned.
    if (!camera) return count;
    L3DPoint* clipped[kMaxClipPoints];
    const int32_t n = shaded ? ClipToFrustumShaded(camera, clipped) : ClipToFrustum(camera, clipped);
    // Fewer than 3 surviving vertices enclose no area, so nothing is drawn and the counter is not
    // raised.
    if (n >= 3) {
        LRenderAPI_OpenGL* r = ActiveOpenGL();
        // DrawList and DrawCount return the local clipped array only while the routine runs; both
        // are cleared afterwards so that later unclipped draws read points again.
        m_drawPoints = clipped;
        m_drawCount = n;
        // Each clipped polygon opens its own batch.
        if (r) {
            r->ResetStateCache();
            // clippedDraw is raised only for the length of this one routine.
            r->clippedDraw = 1;
        }
        ++camera->polygonsDrawn;
        // The material's own draw slot runs, so clipped vertices go through the same routine as
        // unclipped ones.
        if (material && material->draw.routine) material->draw.routine(material->draw.object, this, camera);
        if (r) r->clippedDraw = 0;
        m_drawPoints = nullptr;
        m_drawCount = 0;
    }
    return count;
}
