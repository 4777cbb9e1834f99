#include "render/direct3d/direct3d_polygon.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/point.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_renderer.h"

namespace {

using Member = void (LPolygon_Direct3D::*)();

template <Member routine>
void Run(void*, LPolygon* polygon, LCameraView*) {
    if (auto* p = dynamic_cast<LPolygon_Direct3D*>(polygon)) (p->*routine)();
}
void RunNothing(void*, LPolygon*, LCameraView*) {}
template <bool shaded>
void RunClipped(void*, LPolygon* polygon, LCameraView* camera) {
    if (auto* p = dynamic_cast<LPolygon_Direct3D*>(polygon)) p->ClipAndDraw(camera, shaded);
}

void Install(LDrawRoutine& slot, void (*routine)(void*, LPolygon*, LCameraView*)) {
    slot.routine = routine;
    slot.object = nullptr;
}

uint32_t Argb(uint8_t a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The device samples a pixel at its integer corner, the engine's spans at
// its centre: every vertex moves up and left by half a pixel so that both
// cover the same pixels.
constexpr float kPixelCentre = -0.5f;

// The shared vertex array: valid during one routine call.
LD3DVertex g_vertices[LPolygon_Direct3D::kMaxVertices];

}  // namespace

void ChooseEmptiedDirect3DRoutines(L3DWorld* world) {
    if (!world) return;
    for (LDataNode* n = world->GetMaterialList().GetHead(); n; n = n->next) {
        auto* material = static_cast<LMaterial*>(n->value);
        if (!material || !material->draw.IsEmpty()) continue;
        for (LDataNode* pn = material->GetHead(); pn; pn = pn->next)
            if (auto* polygon = dynamic_cast<LPolygon_Direct3D*>(static_cast<LPolygon*>(pn->value))) {
                polygon->ChooseDrawRoutines();
                break;
            }
    }
}

LPolygon_Direct3D::LPolygon_Direct3D(LPolygonOwner* ownerObject, int32_t reserved, void* callbackObject)
    : LPolygon(ownerObject, reserved, callbackObject) {
    ChooseDrawRoutines();
}

void LPolygon_Direct3D::ChooseDrawRoutines() {
    if (!material) return;
    LMaterial& m = *material;
    if (m.flags & LMaterial::kWireFrame) Install(m.draw, &Run<&LPolygon_Direct3D::DrawWire>);
    if (m.flags & LMaterial::kHidden) {
        Install(m.clippedDraw, &RunClipped<true>);
        Install(m.draw, &RunNothing);
        return;
    }
    Install(m.clippedDraw, IsGouraud() ? &RunClipped<true> : &RunClipped<false>);
    if (m.flags & LMaterial::kFlat)
        Install(m.draw, IsGouraud()   ? &Run<&LPolygon_Direct3D::DrawColourGouraud>
                        : IsLambert() ? &Run<&LPolygon_Direct3D::DrawColourLambert>
                                      : &Run<&LPolygon_Direct3D::DrawColourUnlit>);
    if (m.draw.IsEmpty()) {
        Install(m.clippedDraw, &RunClipped<false>);
        Install(m.draw, &RunNothing);
    }
}

bool LPolygon_Direct3D::FillVertices(LD3DVertex* v) const {
    const int32_t n = DrawCount();
    if (n < 3 || n > kMaxVertices) return false;
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < n; ++i) {
        const L3DPoint* p = list[i];
        v[i] = LD3DVertex{p->screenX + kPixelCentre, p->screenY + kPixelCentre, p->depthFraction, p->inverseDepth, 0, uint32_t(p->fog) << 24,
                          0.0f, 0.0f, 0.0f, 0.0f};
    }
    return true;
}

void LPolygon_Direct3D::Submit(const LD3DVertex* v) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !r->Device()) return;
    LRenderAPI_Direct3D::system.drawPrimitive(r->Device(), d3d::kPrimitiveTriangleFan, v, DrawCount(),
                                              d3d::kDrawNoClipNoExtentsNoLight);
}

void LPolygon_Direct3D::DrawWire() {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !r->Device() || !material || !FillVertices(g_vertices)) return;
    const LMaterial& m = *material;
    r->SelectWireframePass(IsGouraud() ? LRenderAPI_Direct3D::kShadeGouraud : LRenderAPI_Direct3D::kShadeUnlit);
    const uint32_t colour = (m.flags & (LMaterial::kFlat | LMaterial::kMapped))
                                ? 0xFFFFFFFFu
                                : Argb(255, m.GetRed(), m.GetGreen(), m.GetBlue());
    const int32_t n = DrawCount();
    LD3DVertex lines[2 * kMaxVertices];
    for (int32_t i = 0; i < n; ++i) {
        lines[2 * i] = g_vertices[i];
        lines[2 * i + 1] = g_vertices[(i + 1) % n];
        lines[2 * i].diffuse = lines[2 * i + 1].diffuse = colour;
    }
    LRenderAPI_Direct3D::system.drawPrimitive(r->Device(), d3d::kPrimitiveLineList, lines, 2 * n, d3d::kDrawNoExtents);
}

void LPolygon_Direct3D::DrawInOneColour(int32_t shading, uint32_t colour) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !material || !FillVertices(g_vertices)) return;
    const LMaterial& m = *material;
    if (m.transparency < 255)
        r->SelectBlendedColorPass(m.transparency, shading);
    else
        r->SelectColorPass(shading);
    for (int32_t i = 0; i < DrawCount(); ++i) g_vertices[i].diffuse = colour;
    Submit(g_vertices);
    if (m.flags & LMaterial::kWireFrame) DrawWire();
}

void LPolygon_Direct3D::DrawColourUnlit() {
    if (!material) return;
    const LMaterial& m = *material;
    DrawInOneColour(LRenderAPI_Direct3D::kShadeUnlit, Argb(m.transparency, m.GetRed(), m.GetGreen(), m.GetBlue()));
}

void LPolygon_Direct3D::DrawColourGouraud() {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !material || !FillVertices(g_vertices)) return;
    const LMaterial& m = *material;
    if (m.transparency < 255)
        r->SelectBlendedColorPass(m.transparency, LRenderAPI_Direct3D::kShadeGouraud);
    else
        r->SelectColorPass(LRenderAPI_Direct3D::kShadeGouraud);
    const int mR = m.GetRed(), mG = m.GetGreen(), mB = m.GetBlue();
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < DrawCount(); ++i) {
        const uint8_t* c = list[i]->colour;
        g_vertices[i].diffuse = Argb(m.transparency, c[0] * mR >> 8, c[1] * mG >> 8, c[2] * mB >> 8);
    }
    Submit(g_vertices);
    if (m.flags & LMaterial::kWireFrame) DrawWire();
}

void LPolygon_Direct3D::DrawColourLambert() {
    if (!material) return;
    const LMaterial& m = *material;
    DrawInOneColour(LRenderAPI_Direct3D::kShadeLambert,
                    Argb(m.transparency, litColour[0] * m.GetRed() >> 8, litColour[1] * m.GetGreen() >> 8,
                         litColour[2] * m.GetBlue() >> 8));
}

int32_t LPolygon_Direct3D::ClipAndDraw(LCameraView* camera, bool shaded) {
    if (!camera) return 0;
    L3DPoint* clipped[kMaxClipPoints];
    const int32_t n = shaded ? ClipToFrustumShaded(camera, clipped) : ClipToFrustum(camera, clipped);
    if (n < 3) return n;
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    m_drawPoints = clipped;
    m_drawCount = n;
    if (r) {
        if (r->Device()) LRenderAPI_Direct3D::system.setRenderState(r->Device(), d3d::kCullMode, d3d::kCullNone);
        r->clippedDraw = 1;
        r->currentShading = LRenderAPI_Direct3D::kShadeReapply;
    }
    ++camera->polygonsDrawn;
    if (material && material->draw.routine) material->draw.routine(material->draw.object, this, camera);
    if (r) r->clippedDraw = 0;
    m_drawPoints = nullptr;
    m_drawCount = 0;
    return n;
}
