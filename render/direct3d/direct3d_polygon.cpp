/*
 * Chooses and runs the Direct3D draw routines of a polygon's material and draws through a single
 * file-wide vertex array. ChooseDrawRoutines asks ChooseD3DRoutines for a routine from the
 * material's facts and the owner's lighting, then installs matching function pointers from a
 * compile-time table into the material's draw and clippedDraw slots. A draw slot lands in Draw,
 * which may swap in a lighting partner before it dispatches to DrawFlat, DrawTextured or DrawWire.
 * Each of these fills g_vertices through FillVertices, selects a pass on the active renderer, sets
 * the diffuse colours and submits. ClipAndDraw runs the same draw slot with DrawList redirected to
 * the clipped points and the renderer's clippedDraw flag set, and clears both afterwards.
 */
#include "render/direct3d/direct3d_polygon.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/math3d.h"
#include "engine3d/point.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "render/device_depth.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_renderer.h"

#include <array>
#include <utility>

namespace {

using RunFn = void (*)(void*, LPolygon*, LCameraView*);
using R = LD3DRoutine;

// One instantiation exists per routine value, so the routine is fixed at compile time. A polygon
// of another driver is passed over without drawing.
template <LD3DRoutine routine>
void Run(void*, LPolygon* polygon, LCameraView*) {
    if (auto* p = dynamic_cast<LPolygon_Direct3D*>(polygon)) p->Draw(routine);
}
// Clip entry for the clippedDraw slot; the template argument chooses ClipToFrustumShaded over
// ClipToFrustum.
template <bool shaded>
void RunClipped(void*, LPolygon* polygon, LCameraView* camera) {
    if (auto* p = dynamic_cast<LPolygon_Direct3D*>(polygon)) p->ClipAndDraw(camera, shaded);
}

// The table covers routine values from zero up to WireLambert, so each value chosen must lie in
// that range for kRunners to be indexed within bounds.
constexpr size_t kRoutineCount = size_t(R::WireLambert) + 1;
// Expands the index sequence into one Run instantiation per value, so kRunners[size_t(r)] is
// &Run<r>; for example, entry 0 is Run<LD3DRoutine(0)>.
template <size_t... I>
constexpr std::array<RunFn, sizeof...(I)> MakeRunners(std::index_sequence<I...>) {
    return {&Run<LD3DRoutine(I)>...};
}
constexpr std::array<RunFn, kRoutineCount> kRunners = MakeRunners(std::make_index_sequence<kRoutineCount>());

// The runners ignore their first argument, so the slot's object is always cleared.
void Install(LDrawRoutine& slot, RunFn routine) {
    slot.routine = routine;
    slot.object = nullptr;
}

// The device samples a pixel at its integer corner, the engine's spans at
// its centre: every vertex moves up and left by half a pixel so that both
// cover the same pixels.
constexpr float kPixelCentre = -0.5f;
// Shades are drawn a pixel above their projection.
constexpr float kShadeLift = 1.0f;

// The shared vertex array, and whether its first layer is read clamped:
// valid during one routine call.
LD3DVertex g_vertices[LPolygon_Direct3D::kMaxVertices];
// Set by FillVertices and read by DrawTextured when it picks the texture addressing; both happen
// within one routine call.
bool g_clamped = false;

}  // namespace

// A null texture gives a default-constructed map. Otherwise the map is built from the texture's
// tiling and offset and snapped to its texel grid by its width and height.
LD3DPairMap PairMapOf(const LTexture* t) {
    if (!t) return {};
    float tx, ty, ox, oy;
    t->GetTiling(&tx, &ty);
    t->GetOffset(&ox, &oy);
    LD3DPairMap map(tx, ty, ox, oy);
    map.NearestTexel(t->GetWidth(), t->GetHeight());
    return map;
}

namespace {

// Reorders four colour bytes for D3DArgb(alpha, red, green, blue): byte 3 becomes the alpha and
// bytes 0 to 2 become red, green and blue.
uint32_t Lit(const uint8_t* c) { return D3DArgb(c[3], c[0], c[1], c[2]); }

}  // namespace

const LD3DVertex* LPolygon_Direct3D::SharedVertices() { return g_vertices; }

// Only materials whose draw slot is empty choose again. The first Direct3D polygon found installs
// routines for the whole material, hence the break. A material that holds no Direct3D polygon
// keeps its empty slot.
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
    // Nothing is installed while the material is null; TextureHook2 or
    // ChooseEmptiedDirect3DRoutines can choose later.
    ChooseDrawRoutines();
}

LD3DLighting LPolygon_Direct3D::Lighting() const {
    // Gouraud takes precedence: an owner with both flags set counts as Gouraud.
    return IsGouraud() ? LD3DLighting::Gouraud : IsLambert() ? LD3DLighting::Lambert : LD3DLighting::Unlit;
}

namespace {

LD3DMaterialFacts FactsOf(const LMaterial& m) {
    LD3DMaterialFacts facts;
    facts.flags = m.flags;
    facts.transparent = m.IsTransparent(0) != 0;
    // Two layers are counted whenever texture 1 exists, even without a texture 0.
    facts.layers = m.GetTexture(1) ? 2 : m.GetTexture(0) ? 1 : 0;
    facts.environment = m.IsEnvMapped(0) != 0;
    return facts;
}

}  // namespace

void LPolygon_Direct3D::ChooseDrawRoutines() {
    if (!material) return;
    LMaterial& m = *material;
    const LD3DRoutines chosen = ChooseD3DRoutines(FactsOf(m), Lighting());
    Install(m.draw, kRunners[size_t(chosen.draw)]);
    // Any clip kind other than Shaded installs the unshaded clip routine.
    Install(m.clippedDraw, chosen.clip == LD3DClip::Shaded ? &RunClipped<true> : &RunClipped<false>);
}

bool LPolygon_Direct3D::FillVertices(bool secondLayer) {
    const int32_t n = DrawCount();
    // Zero, one or two vertices, or more than the shared array holds, draw nothing.
    if (n < 3 || n > kMaxVertices) return false;
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    // A clip routine has filled the array already.
    if (r && r->clippedDraw && !m_drawPoints) return true;
    const LTexture* first = material ? material->GetTexture(0) : nullptr;
    const LTexture* second = secondLayer && material ? material->GetTexture(1) : nullptr;
    // A null second texture leaves map1 at its default; it is then never applied, because the loop
    // continues before the second pair.
    const LD3DPairMap map0 = PairMapOf(first), map1 = PairMapOf(second);
    const bool envSecond = second && (second->GetFlags() & LTexture::kEnvMapped);
    const LCameraView* view = GetCurrentCamera();
    // The camera is kept only for an environment-mapped second layer, whose pairs come from the
    // view.
    const LCameraView* camera = envSecond ? view : nullptr;
    const LDeviceDepth depth = DeviceDepthOf(view);
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < n; ++i) {
        const L3DPoint* p = list[i];
        // Clipped vertices carry their interpolated pair.
        const float u = m_drawPoints || i >= 4 ? p->drawU : uv[i][0];
        const float v = m_drawPoints || i >= 4 ? p->drawV : uv[i][1];
        LD3DVertex& out = g_vertices[i];
        // The diffuse colour starts at zero and is set later by the caller. The fog byte goes into
        // the top byte of the specular colour.
        out = LD3DVertex{p->screenX + kPixelCentre, p->screenY + kPixelCentre, depth.At(p->inverseDepth),
                         p->inverseDepth, 0, uint32_t(p->fog) << 24, 0.0f, 0.0f, 0.0f, 0.0f};
        map0.Apply(u, v, &out.tu1, &out.tv1);
        if (!second) continue;
        // For the second layer, unclipped environment polygons compute their pair from the camera.
        // Clipped ones use the point's device pair when it has one, and all other cases map the
        // polygon pair like layer 0.
        if (envSecond && camera && !m_drawPoints) {
            EnvironmentPair(p, camera, &out.tu2, &out.tv2);
        } else if (envSecond && p->GetDevice()) {
            out.tu2 = p->GetDevice()->u1, out.tv2 = p->GetDevice()->v1;
        } else {
            map1.Apply(u, v, &out.tu2, &out.tv2);
        }
    }
    // Texels read as the engine reads them: clamped at the edges unless tiled.
    float pairs[kMaxVertices][2], shift[2];
    // Clamped looks at the whole first-layer set and returns one shift, which is added equally to
    // every vertex.
    for (int32_t i = 0; i < n; ++i) pairs[i][0] = g_vertices[i].tu1, pairs[i][1] = g_vertices[i].tv1;
    g_clamped = map0.Clamped(pairs, n, shift);
    for (int32_t i = 0; i < n; ++i) g_vertices[i].tu1 += shift[0], g_vertices[i].tv1 += shift[1];
    // Alignment applies only when a first texture exists; flat polygons keep their pairs as
    // filled.
    if (first) AlignPairsWithEngine(g_vertices, n, kEnginePixelLag);
    return true;
}

void LPolygon_Direct3D::Submit() {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !r->Device()) return;
    // Sends exactly DrawCount vertices, so FillVertices must have filled them within the same
    // routine call.
    LRenderAPI_Direct3D::system.drawPrimitive(r->Device(), d3d::kPrimitiveTriangleFan, g_vertices, DrawCount(),
                                              d3d::kDrawNoClipNoExtentsNoLight);
}

void LPolygon_Direct3D::Draw(LD3DRoutine routine) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    // Draw checks the renderer and material for the whole dispatch; DrawFlat and DrawTextured rely
    // on this check.
    if (!r || !r->Device() || !material) return;
    // A Mod or Add routine follows a change of the lighting mode: its
    // partner takes the material's slot and draws.
    const LD3DRoutine partner = LightingPartner(routine, r->states);
    // The partner replaces the material's slot, so later polygons of the material call it directly
    // rather than swapping again.
    if (partner != routine) {
        Install(material->draw, kRunners[size_t(partner)]);
        routine = partner;
    }
    // The routines serve every polygon of the material, whichever chose
    // them: a polygon of an object lit otherwise draws in its own lighting.
    if (routine != R::None && RoutineLighting(routine) != Lighting())
        routine = LightingPartner(ChooseD3DRoutines(FactsOf(*material), Lighting()).draw, r->states);
    const int32_t unlit = LRenderAPI_Direct3D::kShadeUnlit, gouraud = LRenderAPI_Direct3D::kShadeGouraud,
                  lambert = LRenderAPI_Direct3D::kShadeLambert;
    switch (routine) {
        case R::None: return;
        case R::FlatUnlit: return DrawFlat(routine, unlit, false);
        case R::FlatUnlitBlended: return DrawFlat(routine, unlit, true);
        case R::FlatGouraudMod:
        case R::FlatGouraudAdd: return DrawFlat(routine, gouraud, false);
        case R::FlatGouraudBlendedMod:
        case R::FlatGouraudBlendedAdd: return DrawFlat(routine, gouraud, true);
        case R::FlatLambertMod:
        case R::FlatLambertAdd: return DrawFlat(routine, lambert, false);
        case R::FlatLambertBlendedMod:
        case R::FlatLambertBlendedAdd: return DrawFlat(routine, lambert, true);
        case R::EnvUnlit:
        case R::EnvUnlitBlended:
        case R::EnvGouraud:
        case R::EnvGouraudBlended:
        case R::EnvLambert:
        case R::EnvLambertBlended:
            // Unclipped polygons compute environment pairs here. ClipAndDraw has already computed
            // them before clipping.
            if (!r->clippedDraw && !m_drawPoints) ComputeEnvironmentUV(0);
            [[fallthrough]];
        case R::TexUnlit:
        case R::TexUnlitBlended:
        case R::TexGouraud:
        case R::TexGouraudBlended:
        case R::TexLambert:
        case R::TexLambertBlended: {
            // Each of the Tex and Env groups is expected to list Unlit, UnlitBlended, Gouraud,
            // GouraudBlended, Lambert and LambertBlended as consecutive values, with Env after
            // Tex. k is the offset within the group and an odd k means blended. For example,
            // TexGouraudBlended gives k = 3: Gouraud, blended.
            static const int32_t kShading[] = {unlit, unlit, gouraud, gouraud, lambert, lambert};
            const int k = routine >= R::EnvUnlit ? int(routine) - int(R::EnvUnlit) : int(routine) - int(R::TexUnlit);
            return DrawTextured(kShading[k], (k & 1) != 0, false);
        }
        // Two-layer routines blend whenever layer 0 is transparent.
        case R::TwoLayerUnlit: return DrawTextured(unlit, material->IsTransparent(0) != 0, true);
        case R::TwoLayerGouraud: return DrawTextured(gouraud, material->IsTransparent(0) != 0, true);
        case R::TwoLayerLambert: return DrawTextured(lambert, material->IsTransparent(0) != 0, true);
        case R::WireUnlit: return DrawWire(unlit);
        case R::WireGouraud: return DrawWire(gouraud);
        case R::WireLambert: return DrawWire(lambert);
    }
}

void LPolygon_Direct3D::DrawFlat(LD3DRoutine routine, int32_t shading, bool blended) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    // The material colour carries zero alpha here; the alpha byte is added per vertex below.
    if (!FillVertices(false)) return;
    const LMaterial& m = *material;
    const uint32_t colour = D3DArgb(0, uint32_t(m.GetRed()), uint32_t(m.GetGreen()), uint32_t(m.GetBlue()));
    if (blended)
        r->SelectBlendedColorPass(m.transparency, shading);
    else
        r->SelectColorPass(shading, (m.flags & LMaterial::kAdditive) ? 1 : 0);
    // A translucent material's see-through reaches the blend in the alpha.
    const uint32_t alpha = uint32_t(blended ? m.transparency : 255) << 24;
    // Add routines combine the lit colour with the material colour by addition, the others by
    // modulation. The result's alpha is always replaced.
    const auto mixed = [&](uint32_t lit) {
        const uint32_t c = IsAddRoutine(routine) ? AddedDiffuse(lit, colour) : ModulatedDiffuse(lit, colour);
        return (c & 0xFFFFFFu) | alpha;
    };
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < DrawCount(); ++i) {
        // Gouraud reads each point's own colour. Lambert gives every vertex the polygon's single
        // lit colour, and unlit vertices take the plain material colour.
        if (shading == LRenderAPI_Direct3D::kShadeGouraud)
            g_vertices[i].diffuse = mixed(Lit(list[i]->Cold().colour));
        else if (shading == LRenderAPI_Direct3D::kShadeLambert)
            g_vertices[i].diffuse = mixed(Lit(litColour));
        else
            g_vertices[i].diffuse = alpha | colour;
    }
    Submit();
    // A wire-frame material draws its outline over the fill; DrawWire refills the shared array
    // first.
    if (m.flags & LMaterial::kWireFrame) DrawWire(LRenderAPI_Direct3D::kShadeUnlit);
}

void LPolygon_Direct3D::DrawTextured(int32_t shading, bool blended, bool twoLayer) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    const LMaterial& m = *material;
    LTexture* second = twoLayer ? m.GetTexture(1) : nullptr;
    // The second layer is filled only when the material really has texture 1.
    if (!FillVertices(second != nullptr)) return;
    LTexture* first = m.GetTexture(0);
    if (blended)
        r->SelectBlendedTexturePass(first, shading);
    else
        r->SelectTexturePass(first, shading, (m.flags & LMaterial::kAdditive) ? 1 : 0);
    L3DPoint* const* list = DrawList();
    for (int32_t i = 0; i < DrawCount(); ++i) {
        // Unlit opaque vertices are white; unlit blended ones carry only the transparency in
        // alpha, with black colour.
        if (shading == LRenderAPI_Direct3D::kShadeGouraud)
            g_vertices[i].diffuse = Lit(list[i]->Cold().colour);
        else if (shading == LRenderAPI_Direct3D::kShadeLambert)
            g_vertices[i].diffuse = Lit(litColour);
        else
            g_vertices[i].diffuse = blended ? uint32_t(m.transparency) << 24 : 0xFFFFFFFFu;
    }
    // Must follow FillVertices, which decides g_clamped for this polygon.
    r->TextureAddress(g_clamped);
    // Stage 1 adds the second texture, read with the second pair set, to the result of stage 0.
    if (second) {
        r->BindTexture(1, second);
        r->StageState(1, d3d::kTexCoordIndex, 1);
        r->StageState(1, d3d::kColorArg1, d3d::kArgTexture);
        r->StageState(1, d3d::kColorOp, d3d::kTexOpAdd);
        r->StageState(1, d3d::kColorArg2, d3d::kArgCurrent);
    }
    Submit();
    // Stage 1 is switched off and unbound after the draw, so later single-layer draws do not
    // inherit it.
    if (second) {
        r->StageState(1, d3d::kColorOp, d3d::kTexOpDisable);
        LRenderAPI_Direct3D::system.setTexture(r->Device(), 1, nullptr);
    }
    if (m.flags & LMaterial::kWireFrame) DrawWire(LRenderAPI_Direct3D::kShadeUnlit);
}

void LPolygon_Direct3D::DrawWire(int32_t shading) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r || !r->Device() || !material || !FillVertices(false)) return;
    const LMaterial& m = *material;
    r->SelectWireframePass(shading, (m.flags & LMaterial::kAdditive) ? 1 : 0);
    const uint32_t colour = D3DArgb(0, uint32_t(m.GetRed()), uint32_t(m.GetGreen()), uint32_t(m.GetBlue()));
    // Outlines over flat or mapped fills are white. Wire-only materials are coloured by the
    // shading, with Gouraud and Lambert modulating the material colour.
    const bool filled = (m.flags & (LMaterial::kFlat | LMaterial::kMapped)) != 0;
    L3DPoint* const* list = DrawList();
    const int32_t n = DrawCount();
    const auto edgeColour = [&](int32_t i) -> uint32_t {
        if (filled) return 0xFFFFFFFFu;
        if (shading == LRenderAPI_Direct3D::kShadeGouraud) return ModulatedDiffuse(Lit(list[i]->Cold().colour), colour);
        if (shading == LRenderAPI_Direct3D::kShadeLambert) return ModulatedDiffuse(Lit(litColour), colour);
        return 0xFF000000u | colour;
    };
    // Each edge is a separate segment from i to (i + 1) % n; a triangle gives 0–1, 1–2 and 2–0,
    // which is 2n = 6 vertices. n never exceeds kMaxVertices, because FillVertices refuses more.
    LD3DVertex lines[2 * kMaxVertices];
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        lines[2 * i] = g_vertices[i];
        lines[2 * i + 1] = g_vertices[j];
        lines[2 * i].diffuse = edgeColour(i);
        lines[2 * i + 1].diffuse = edgeColour(j);
    }
    LRenderAPI_Direct3D::system.drawPrimitive(r->Device(), d3d::kPrimitiveLineList, lines, 2 * n, d3d::kDrawNoExtents);
}

void LPolygon_Direct3D::DrawShade(L3DPoint* const* shadePoints, int32_t shadeCount, uint8_t alpha) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    // No pass is selected here, so the fan draws in whatever device state is current.
    if (!r || !r->Device() || !shadePoints || shadeCount < 3 || shadeCount > kMaxVertices) return;
    const LDeviceDepth depth = DeviceDepthOf(GetCurrentCamera());
    for (int32_t i = 0; i < shadeCount; ++i) {
        const L3DPoint* p = shadePoints[i];
        // The diffuse colour is black with the given alpha, and each point is lifted by kShadeLift
        // before the pixel-centre shift.
        g_vertices[i] = LD3DVertex{p->screenX + kPixelCentre, p->screenY - kShadeLift + kPixelCentre,
                                   depth.At(p->inverseDepth), p->inverseDepth, uint32_t(alpha) << 24,
                                   uint32_t(p->fog) << 24, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    LRenderAPI_Direct3D::system.drawPrimitive(r->Device(), d3d::kPrimitiveTriangleFan, g_vertices, shadeCount,
                                              d3d::kDrawNoClipNoExtentsNoLight);
}

int32_t LPolygon_Direct3D::ClipAndDraw(LCameraView* camera, bool shaded) {
    if (!camera) return 0;
    // Environment pairs are computed before clipping, so the clipped points are made from computed
    // pairs.
    if (material && material->IsEnvMapped(0)) ComputeEnvironmentUV(0);
    L3DPoint* clipped[kMaxClipPoints];
    const int32_t n = shaded ? ClipToFrustumShaded(camera, clipped) : ClipToFrustum(camera, clipped);
    // Fewer than three vertices draw nothing; more than the shared array
    // holds are skipped and not counted as drawn.
    if (n < 3 || n > kMaxVertices) return n;
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    // Points at this call's stack array; it is valid only until the call returns and is reset
    // below.
    m_drawPoints = clipped;
    m_drawCount = n;
    if (r) {
        // Culling is switched off for the clipped draw and is not restored here.
        if (r->Device()) LRenderAPI_Direct3D::system.setRenderState(r->Device(), d3d::kCullMode, d3d::kCullNone);
        r->clippedDraw = 1;
        // Makes the next pass selection set its shading again.
        r->currentShading = LRenderAPI_Direct3D::kShadeReapply;
    }
    ++camera->polygonsDrawn;
    // The draw slot comes back through Run to Draw, where DrawList and DrawCount now give the
    // clipped points.
    if (material && material->draw.routine) material->draw.routine(material->draw.object, this, camera);
    if (r) r->clippedDraw = 0;
    m_drawPoints = nullptr;
    m_drawCount = 0;
    return n;
}
