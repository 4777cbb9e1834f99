// The Direct3D renderer's drawing inside a frame: the pass selectors the
// polygons call (with the cache of the device state last set), the material
// batches of the hardware path, sprites and the background, and the two-pass
// depth layering.
#include "engine3d/camera.h"
#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/sprite.h"
#include "engine3d/world.h"
#include "render/device_depth.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_polygon.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/direct3d/vertex_rules.h"

#include <vector>

using namespace d3d;

namespace {

// A cache's vertices by number, and the device vertices made from them each
// frame.
class LD3DCacheVertices : public LCacheVertexArray {
public:
    // Indexed by the cache's vertex number. Entries start null and stay null for numbers that
    // CachePointsByNumber leaves unfilled; DrawScene writes a zeroed device vertex for each such
    // entry.
    std::vector<L3DPoint*> points;
    // One device vertex per point, rewritten on every DrawScene. They are drawn directly with the
    // cache's own indices when no batch of per-triangle vertices was built.
    std::vector<LD3DVertex> vertices;
    // Lambert and textured batches: three vertices of its own per triangle,
    // drawn in order; the first `clamped` read their texture clamped.
    std::vector<LD3DVertex> own, wrapped;
    // Set after each batch build to the count of vertices at the front of `own` that read clamped.
    // For example, 2 clamped and 3 wrapped triangles give clamped 6 and an `own` size of 15.
    size_t clamped = 0;
    // An identity index list 0, 1, 2 and so on, grown once to 3 * kOwnTrianglesPerDraw = 65535
    // entries so that it fits 16-bit indices. Every draw of `own` reuses its first n entries for a
    // slice of n vertices.
    std::vector<uint16_t> order;
};

// Triangles per draw of a Lambert batch: their vertices are numbered in 16 bits.
constexpr int32_t kOwnTrianglesPerDraw = 0xFFFF / 3;

// The device samples a pixel at its integer corner, the engine at its
// centre (as for the polygons).
constexpr float kPixelCentre = -0.5f;

// A null texture counts as not opaque. Otherwise the texture must have no mask, full translucency
// 255 and no colour-key flag.
bool Opaque(const LTexture* t) {
    return t && !t->GetMask() && t->GetTranslucency() == 255 && !(t->GetFlags() & LTexture::kColourKey);
}

// Takes the point's lit colour with element 3 as alpha and elements 0 to 2 as red, green and blue.
uint32_t LitColour(const L3DPoint* p) {
    return D3DArgb(p->Cold().colour[3], p->Cold().colour[0], p->Cold().colour[1], p->Cold().colour[2]);
}

}  // namespace

// ---- state helpers -------------------------------------------------------------------

void LRenderAPI_Direct3D::StageState(uint32_t stage, uint32_t state, uint32_t value) {
    // Without a device the state is dropped, and no cached record changes here.
    if (device3D) system.setTextureStageState(device3D, stage, state, value);
}

void LRenderAPI_Direct3D::TextureAddress(bool clamp) {
    // The device is touched only when the request differs from the recorded value. Any other code
    // that sets stage 0's address mode must keep stage0Clamped matching it.
    if (stage0Clamped == uint8_t(clamp)) return;
    StageState(kAddress, clamp ? kAddressClamp : kAddressWrap);
    stage0Clamped = uint8_t(clamp);
}

void LRenderAPI_Direct3D::SetColourKeying(uint8_t on) {
    // Keying is cached in the same way as the address mode. colorKeyOn must mirror the device's
    // state, or a needed change is skipped.
    if (colorKeyOn == on) return;
    RenderState(kColorKeyEnable, on);
    colorKeyOn = on;
}

void LRenderAPI_Direct3D::DepthStates() {
    // During two-pass layering depthOverride is 1. The pass's own Z function and write state must
    // stand then, so the standard depth states are not reapplied.
    if (!depthOverride) StandardDepthStates();
}

void LRenderAPI_Direct3D::AdditiveSetup() {
    // The source is weighted by its alpha and added to what is drawn. Depth testing is off, so the
    // polygon shows whatever its depth; callers restore it through DepthStates afterwards.
    RenderState(kAlphaBlendEnable, 1);
    RenderState(kZEnable, 0);
    RenderState(kSrcBlend, kBlendSrcAlpha);
    RenderState(kDestBlend, kBlendOne);
}

void LRenderAPI_Direct3D::WorldCulling() {
    // The engine's front faces reach the device clockwise on screen.
    RenderState(kCullMode, world && world->GetDoubleSided() ? kCullNone : kCullCCW);
}

void LRenderAPI_Direct3D::UntexturedShading(int32_t shading) {
    // Any shading other than Gouraud or Lambert, such as kShadeUnlit or kShadeReapply, only sets
    // flat shading and leaves stage 0's colour operation as it was.
    if (shading == kShadeGouraud) {
        StageState(kColorOp, kTexOpDisable);
        RenderState(kShadeMode, d3d::kShadeGouraud);
    } else if (shading == kShadeLambert) {
        StageState(kColorOp, kTexOpDisable);
        RenderState(kShadeMode, kShadeFlat);
    } else {
        RenderState(kShadeMode, kShadeFlat);
    }
}

void LRenderAPI_Direct3D::TexturedLighting(int32_t shading) {
    // Lit passes combine the texture through the operation and arguments held in stageColorOp,
    // stageColorArg1 and stageColorArg2. An unlit pass shows the texture colour alone.
    if (shading == kShadeGouraud || shading == kShadeLambert) {
        StageState(kColorArg2, stageColorArg2);
        StageState(kColorOp, stageColorOp);
        StageState(kColorArg1, stageColorArg1);
    } else {
        StageState(kColorArg1, kArgTexture);
        StageState(kColorOp, kTexOpSelectArg1);
    }
    // Colours are interpolated only in a Gouraud pass.
    RenderState(kShadeMode, shading == kShadeGouraud ? uint32_t(d3d::kShadeGouraud) : uint32_t(kShadeFlat));
}

int32_t LRenderAPI_Direct3D::BindTexture(uint32_t stage, LTexture* texture) {
    // dynamic_cast gives null for a texture that is not a Direct3D one, so such a texture unbinds
    // the stage.
    auto* t = dynamic_cast<LTexture_Direct3D*>(texture);
    if (t && !t->d3dTexture) t->Upload();
    // With no device the result is kD3DFail. Callers test for a value of 0 or more before
    // recording the texture as bound.
    return device3D ? system.setTexture(device3D, stage, t ? t->d3dTexture : nullptr) : kD3DFail;
}

// ---- pass selectors ------------------------------------------------------------------

void LRenderAPI_Direct3D::SelectTexturePass(LTexture* texture, int32_t shading, int32_t additive) {
    // When the same texture is already bound in a textured pass, nothing is revisited: the
    // additive or depth and blend states left by the previous call stay in force.
    if (currentTexture == texture && currentPass == kPassTexture) return;
    // A failed bind records null, so the next call with this texture tries again.
    currentTexture = BindTexture(0, texture) >= 0 ? texture : nullptr;
    // kShadeReapply never equals a real shading value, so after a cache reset the lighting is
    // always set again.
    if (currentShading != shading || currentPass != kPassTexture) {
        RenderState(kFillMode, kFillSolid);
        TexturedLighting(shading);
        RenderState(kFlushBatch, 0);
        currentShading = shading;
        currentPass = kPassTexture;
    }
    // An additive pass turns the depth test off. Otherwise the depth states are restored and
    // blending is turned off.
    if (additive) {
        AdditiveSetup();
    } else {
        DepthStates();
        BlendOff();
    }
}

void LRenderAPI_Direct3D::SelectBlendedTexturePass(LTexture* texture, int32_t shading) {
    // A null texture blends at 255.
    const uint8_t key = texture ? texture->GetTranslucency() : 255;
    // A change of texture or pass sets every state and returns. Stage 0's lighting is issued only
    // on this path.
    if (currentTexture != texture || currentPass != kPassTexture) {
        currentPass = kPassTexture;
        currentTexture = BindTexture(0, texture) >= 0 ? texture : nullptr;
        DepthStates();
        SetBlend(key, false);
        RenderState(kFillMode, kFillSolid);
        TexturedLighting(shading);
        currentShading = shading;
        return;
    }
    DepthStates();
    // For the same texture, SetBlend is asked again when the key differs or the texture has a
    // mask. SetBlend itself still returns early when blending is on with an equal key.
    if (key != blendKey || (texture && texture->GetMask())) SetBlend(key, false);
}

void LRenderAPI_Direct3D::SelectUntexturedPass(int32_t pass, uint32_t fillMode, int32_t shading, int32_t additive) {
    // Entering the pass flushes the batch, unbinds stage 0, sets the fill mode and forces the
    // shading to be reapplied below.
    if (currentPass != pass) {
        currentPass = pass;
        RenderState(kFlushBatch, 0);
        if (device3D) system.setTexture(device3D, 0, nullptr);
        currentTexture = nullptr;
        RenderState(kFillMode, fillMode);
        currentShading = kShadeReapply;
    }
    // Additive requests are ignored during depth layering, where the Z states of BeginPass1 and
    // BeginPass2 must hold.
    if (additive && !depthOverride) {
        AdditiveSetup();
    } else {
        DepthStates();
        SetColourKeying(0);
        BlendOff();
    }
    if (currentShading != shading) {
        UntexturedShading(shading);
        currentShading = shading;
    }
}

void LRenderAPI_Direct3D::SelectColorPass(int32_t shading, int32_t additive) {
    SelectUntexturedPass(kPassColour, kFillSolid, shading, additive);
}

void LRenderAPI_Direct3D::SelectWireframePass(int32_t shading, int32_t additive) {
    SelectUntexturedPass(kPassWire, kFillWireframe, shading, additive);
}

void LRenderAPI_Direct3D::SelectBlendedColorPass(uint8_t key, int32_t shading) {
    // Full set-up happens only when the pass changes or blending was off. Blending and shading are
    // issued on every call.
    if (currentPass != kPassColour || !blendOn) {
        currentPass = kPassColour;
        RenderState(kFlushBatch, 0);
        if (device3D) system.setTexture(device3D, 0, nullptr);
        currentTexture = nullptr;
        RenderState(kFillMode, kFillSolid);
        DepthStates();
        SetColourKeying(0);
    }
    BlendByDiffuse(key);
    UntexturedShading(shading);
    currentShading = shading;
}

// Untextured blending: the diffuse alpha over what is drawn.
void LRenderAPI_Direct3D::BlendByDiffuse(uint8_t key) {
    // blendKey and blendOn are shared with SetBlend. Code that wants the next blend to be re-sent
    // bumps blendKey: a uint8_t, so 255 becomes 0.
    if (blendOn && blendKey == key) return;
    RenderState(kAlphaBlendEnable, 1);
    StageState(kAlphaOp, kTexOpSelectArg1);
    StageState(kAlphaArg1, kArgDiffuse);
    RenderState(kSrcBlend, kBlendSrcAlpha);
    RenderState(kDestBlend, kBlendInvSrcAlpha);
    blendKey = key;
    blendOn = 1;
}

void LRenderAPI_Direct3D::SetBlend(uint8_t key, bool inverted) {
    // Inverted swaps the factors: the source is weighted by 1 - alpha and the destination by
    // alpha. DrawBackground uses this form.
    if (blendOn && blendKey == key) return;
    RenderState(kAlphaBlendEnable, 1);
    StageState(kAlphaOp, kTexOpSelectArg1);
    StageState(kAlphaArg1, kArgTexture);
    RenderState(kSrcBlend, inverted ? kBlendInvSrcAlpha : kBlendSrcAlpha);
    RenderState(kDestBlend, inverted ? kBlendSrcAlpha : kBlendInvSrcAlpha);
    blendKey = key;
    blendOn = 1;
}

// ---- material batches ----------------------------------------------------------------

LCacheVertexArray* LRenderAPI_Direct3D::BuildCacheVertexArray(LCacheMaterial* cache) {
    if (!cache) return nullptr;
    auto* array = new LD3DCacheVertices();
    // Both vectors are sized to the vertex count. A count of 0 leaves them empty, and DrawScene
    // then draws nothing.
    array->points.assign(size_t(cache->GetVertexCount()), nullptr);
    array->vertices.assign(size_t(cache->GetVertexCount()), LD3DVertex{});
    CachePointsByNumber(*cache, array->points.data(), array->points.size());
    return array;
}

void LRenderAPI_Direct3D::DrawScene(LCacheMaterial* cache, LCameraView* camera, LPolygonOwner* object) {
    if (!cache || !device3D || !cache->GetMaterial()) return;
    auto* array = dynamic_cast<LD3DCacheVertices*>(cache->GetVertexArray());
    // The array is rebuilt when there is none, when it is not this renderer's kind, or when its
    // size no longer matches the cache's vertex count.
    if (!array || array->points.size() != size_t(cache->GetVertexCount())) {
        cache->SetVertexArray(BuildCacheVertexArray(cache));
        array = dynamic_cast<LD3DCacheVertices*>(cache->GetVertexArray());
    }
    if (!array || array->vertices.empty()) return;
    const LMaterial& m = *cache->GetMaterial();
    // Bumping blendKey and clearing the pass, shading and texture records makes the next selector
    // resend its states. The batch below sets device states directly, bypassing those records.
    ++blendKey;
    currentPass = kPassNone;
    currentShading = kShadeReapply;
    currentTexture = nullptr;
    if (!depthOverride) WorldCulling();
    // Source one and destination zero draws a plain overwrite.
    RenderState(kAlphaBlendEnable, 0);
    StageState(kAlphaArg1, kArgTexture);
    RenderState(kSrcBlend, kBlendOne);
    RenderState(kDestBlend, kBlendZero);
    blendOn = 0;

    // The object's flags are tested with the shading constants 0x10 and 0x20. When both bits are
    // set, Gouraud wins.
    const bool gouraud = object && (object->objectFlags & kShadeGouraud);
    const bool lambert = !gouraud && object && (object->objectFlags & kShadeLambert);
    const bool additive = (m.flags & LMaterial::kAdditive) != 0;
    const bool mapped = (m.flags & LMaterial::kMapped) != 0;
    LTexture* first = mapped ? m.GetTexture(0) : nullptr;
    LTexture* second = mapped ? m.GetTexture(1) : nullptr;
    const LD3DPairMap map0 = PairMapOf(first), map1 = PairMapOf(second);
    // An environment-mapped second texture takes its pairs from the point's device record, when
    // there is one, instead of from map1.
    const bool envSecond = second && (second->GetFlags() & LTexture::kEnvMapped);

    // This frame's device vertices.
    const LDeviceDepth depth = DeviceDepthOf(camera);
    for (size_t i = 0; i < array->points.size(); ++i) {
        const L3DPoint* p = array->points[i];
        LD3DVertex& v = array->vertices[i];
        if (!p) {
            v = LD3DVertex{};
            continue;
        }
        // Screen positions are moved half a pixel: an engine centre at x 10 becomes 9.5. Fog goes
        // in the specular alpha, so fog 200 gives 0xC8000000.
        v = LD3DVertex{p->screenX + kPixelCentre, p->screenY + kPixelCentre, depth.At(p->inverseDepth),
                       p->inverseDepth, LitColour(p), uint32_t(p->fog) << 24, 0.0f, 0.0f, 0.0f, 0.0f};
        map0.Apply(p->Cold().u, p->Cold().v, &v.tu1, &v.tv1);
        if (envSecond && p->GetDevice())
            v.tu2 = p->GetDevice()->u1, v.tv2 = p->GetDevice()->v1;
        else
            map1.Apply(p->Cold().u, p->Cold().v, &v.tu2, &v.tv2);
    }
    const uint16_t* indices = cache->GetIndices();
    // Counts are rounded down to whole triangles: 10 indices become 9. A cache without indices
    // draws nothing.
    const int32_t indexCount = indices ? cache->GetIndexCount() / 3 * 3 : 0;
    // Triangles with vertices of their own, drawn in order. A Lambert
    // triangle takes one colour, the mean of its three lit colours (a
    // shared vertex would carry the colour of whichever triangle wrote it
    // last); a textured one has its pairs aligned with the engine's sample,
    // which follows the triangle's own screen gradient, and is read clamped
    // at the texture's edges where the engine reads it so.
    array->own.clear();
    array->wrapped.clear();
    const auto ownTriangles = [&](bool meanColour, auto&& colourOf) {
        // Triangles with any index beyond the vertex count are skipped. colourOf turns the mean of
        // the three lit colours into the triangle's colour; that colour is written only when
        // meanColour is set.
        const size_t n = array->vertices.size();
        for (int32_t i = 0; i < indexCount; i += 3) {
            const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            const LD3DVertex* v = array->vertices.data();
            const uint32_t colour = colourOf(LambertMean(v[a].diffuse, v[b].diffuse, v[c].diffuse));
            LD3DVertex t[3] = {v[a], v[b], v[c]};
            float pairs[3][2], shift[2];
            for (int k = 0; k < 3; ++k) {
                if (meanColour) t[k].diffuse = colour;
                pairs[k][0] = t[k].tu1, pairs[k][1] = t[k].tv1;
            }
            // Clamped reports whether the triangle reads clamped and fills a shift. The shift is
            // added to each vertex's first pair.
            const bool clamp = map0.Clamped(pairs, 3, shift);
            for (LD3DVertex& k : t) k.tu1 += shift[0], k.tv1 += shift[1];
            if (first) AlignPairsWithEngine(t, 3, kEnginePixelLag);
            // Clamped triangles collect in `own` and wrapped ones in `wrapped`. The wrapped ones
            // are then appended after the clamped ones, so one address switch serves the whole
            // batch.
            std::vector<LD3DVertex>& into = clamp ? array->own : array->wrapped;
            into.insert(into.end(), t, t + 3);
        }
        array->clamped = array->own.size();
        array->own.insert(array->own.end(), array->wrapped.begin(), array->wrapped.end());
        // The identity list is built only once at full length, since any later batch needs at most
        // that many indices per draw.
        if (array->order.size() < size_t(3 * kOwnTrianglesPerDraw)) {
            array->order.resize(size_t(3 * kOwnTrianglesPerDraw));
            for (size_t k = 0; k < array->order.size(); ++k) array->order[k] = uint16_t(k);
        }
    };
    const auto same = [](uint32_t mean) { return mean; };
    const uint32_t fill = (m.flags & LMaterial::kWireFrame) ? kFillWireframe : kFillSolid;
    // The material colour has alpha 0. The unlit flat branch adds opaque alpha.
    const uint32_t colour = D3DArgb(0, uint32_t(m.GetRed()), uint32_t(m.GetGreen()), uint32_t(m.GetBlue()));
    if (mapped) {
        // The bind is not recorded in currentTexture, which stays null, so the next textured
        // selector binds again.
        BindTexture(0, first);
        if (additive) AdditiveSetup();
        RenderState(kFillMode, fill);
        // Textured triangles always get vertices of their own, for the clamping and the alignment.
        // Only Lambert triangles have their colour replaced by the mean.
        ownTriangles(lambert, same);
        if (gouraud) {
            RenderState(kShadeMode, d3d::kShadeGouraud);
            TexturedLighting(kShadeGouraud);
        } else if (lambert) {
            RenderState(kShadeMode, kShadeFlat);
            TexturedLighting(kShadeLambert);
        } else {
            RenderState(kShadeMode, kShadeFlat);
            StageState(kColorArg1, kArgTexture);
            StageState(kColorOp, kTexOpSelectArg1);
        }
        if (second) {
            BindTexture(1, second);
            // Stage 1 reads the second pair and adds its texture to stage 0's result.
            StageState(1, kTexCoordIndex, 1);
            StageState(1, kColorArg1, kArgTexture);
            StageState(1, kColorOp, kTexOpAdd);
            StageState(1, kColorArg2, kArgCurrent);
        }
    } else if (m.flags & (LMaterial::kFlat | LMaterial::kWireFrame)) {
        RenderState(kFlushBatch, 0);
        system.setTexture(device3D, 0, nullptr);
        RenderState(kFillMode, fill);
        const bool modulate = (states & kStateModulate) != 0;
        // With kStateModulate set, the lit colour is modulated by the material colour; otherwise
        // the two are added.
        const auto mix = [&](uint32_t lit) { return modulate ? ModulatedDiffuse(lit, colour) : AddedDiffuse(lit, colour); };
        if (gouraud) {
            StageState(kColorOp, kTexOpDisable);
            RenderState(kShadeMode, d3d::kShadeGouraud);
            for (LD3DVertex& v : array->vertices) v.diffuse = mix(v.diffuse);
        } else if (lambert) {
            StageState(kColorOp, kTexOpDisable);
            ownTriangles(true, mix);
            RenderState(kShadeMode, kShadeFlat);
        } else {
            for (LD3DVertex& v : array->vertices) v.diffuse = 0xFF000000u | colour;
            StageState(kColorOp, kTexOpDisable);
            RenderState(kShadeMode, kShadeFlat);
        }
    }
    // Per-triangle vertices are drawn in slices of at most 65535. For example, 70002 vertices draw
    // as 65535 and then 4467. The clamped slice is drawn first with clamped addressing.
    if (!array->own.empty()) {
        const auto drawOwn = [&](int32_t from, int32_t to) {
            for (; from < to; from += 3 * kOwnTrianglesPerDraw) {
                const int32_t n = to - from < 3 * kOwnTrianglesPerDraw ? to - from : 3 * kOwnTrianglesPerDraw;
                system.drawIndexedPrimitive(device3D, kPrimitiveTriangleList, array->own.data() + from, n,
                                            array->order.data(), n, kDrawNoClipNoLight);
            }
        };
        const int32_t clampedEnd = int32_t(array->clamped), total = int32_t(array->own.size());
        if (clampedEnd > 0) {
            TextureAddress(true);
            drawOwn(0, clampedEnd);
        }
        if (total > clampedEnd) {
            // Untextured Lambert batches leave the address mode as it was.
            if (mapped) TextureAddress(false);
            drawOwn(clampedEnd, total);
        }
    } else if (indexCount > 0) {
        system.drawIndexedPrimitive(device3D, kPrimitiveTriangleList, array->vertices.data(),
                                    int32_t(array->vertices.size()), indices, indexCount, kDrawNoClipNoLight);
    }
    // The count includes triangles that were skipped for out-of-range indices.
    if (camera) camera->polygonsDrawn += indexCount / 3;
    // Stage 1 is disabled and unbound, so later single-texture draws are not affected by the
    // second texture.
    if (second) {
        StageState(1, kColorOp, kTexOpDisable);
        system.setTexture(device3D, 1, nullptr);
    }
    if (additive) {
        // This undoes AdditiveSetup: blending goes off and the depth test comes back.
        RenderState(kAlphaBlendEnable, 0);
        DepthStates();
    }
}

// ---- sprites and background ----------------------------------------------------------

int32_t LRenderAPI_Direct3D::RestartScene() {
    // The batch is flushed before the scene ends, so queued primitives land in the scene that is
    // closing.
    RenderState(kFlushBatch, 0);
    system.endScene(device3D);
    return system.beginScene(device3D) >= 0 ? 1 : 0;
}

void LRenderAPI_Direct3D::BindSpriteTexture(LTexture* texture) {
    // Screen quads read their texture wrapped (a background tiles).
    TextureAddress(false);
    // The address mode is set before the early return, so a cached bind still reads wrapped.
    if (currentTexture == texture && currentPass == kPassTexture) return;
    currentPass = kPassTexture;
    currentTexture = BindTexture(0, texture) >= 0 ? texture : nullptr;
    RenderState(kFillMode, kFillSolid);
    // Keying is on for any texture that is not opaque, including one with a mask or translucency.
    SetColourKeying(Opaque(texture) ? 0 : 1);
    StageState(kColorArg1, kArgTexture);
    StageState(kColorOp, kTexOpSelectArg1);
    currentShading = kShadeReapply;
}

void LRenderAPI_Direct3D::DrawSprite(L3DCamera* camera, LSprite* sprite) {
    if (!sprite || !device3D) return;
    // A scene that will not begin again draws no sprite.
    if (backgroundScenes == 0 && !RestartScene()) return;
    ++backgroundScenes;
    // A sprite whose antiAliased is 0 draws with point filtering. The end of this method
    // re-enables the first active filter.
    const bool nearest = sprite->antiAliased == 0;
    if (nearest) Filters(kFilterPoint, kFilterPoint, kMipPoint);
    RenderState(kZEnable, 0);
    RenderState(kFogEnable, 0);
    // Sprites face the viewer whichever way their corners run.
    RenderState(kCullMode, kCullNone);
    const uint32_t spriteFlags = sprite->GetFlags();
    const uint8_t t = sprite->GetTransparency();
    const uint32_t c = *sprite->GetColor();  // 0x00BBGGRR
    // The colour is unpacked from 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    // The transparency becomes the alpha.
    const uint32_t colour = D3DArgb(t, c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    const float* corners = sprite->GetCorners();
    LTexture* texture = sprite->GetTexture();
    LD3DVertex v[4];
    const auto fill = [&](bool textured) {
        const float w = texture && texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;
        const float h = texture && texture->GetHeight() > 0 ? float(texture->GetHeight()) : 1.0f;
        for (int i = 0; i < 4; ++i) {
            // Each corner is four floats: x, y, and a texel pair that is divided by the texture
            // size, so 32 on a 64-wide texture gives 0.5. Corners are taken last first.
            const float* k = corners + 4 * (3 - i);  // last corner first
            v[i] = LD3DVertex{k[0] + kPixelCentre, k[1] + kPixelCentre, 0.0f, 1.0f, textured ? 0xFFFFFFFFu : colour,
                              0xFF000000u, textured ? k[2] / w : 0.0f, textured ? k[3] / h : 0.0f, 0.0f, 0.0f};
        }
        if (textured) AlignPairsWithEngine(v, 4, kScreenQuadLag);
        system.drawPrimitive(device3D, kPrimitiveTriangleFan, v, 4, kDrawNoExtentsNoLight);
    };
    const auto untextured = [&](uint32_t fillMode) {
        // Stage 0 is unbound only when the pass or texture shows it may still be bound.
        if (currentPass != kPassColour || currentTexture) system.setTexture(device3D, 0, nullptr);
        currentTexture = nullptr;
        currentPass = kPassColour;
        RenderState(kFillMode, fillMode);
        SetColourKeying(0);
        RenderState(kShadeMode, kShadeFlat);
        StageState(kColorOp, kTexOpDisable);
        currentShading = kShadeReapply;
        RenderState(kFlushBatch, 0);
    };
    if ((spriteFlags & LSprite::kTextured) && texture) {
        // Only a fully opaque sprite with an opaque texture draws without blending. Any other
        // sprite blends by texture alpha.
        if (t == 255 && Opaque(texture))
            BlendOff();
        else
            SetBlend(t, false);
        BindSpriteTexture(texture);
        fill(true);
    } else if (spriteFlags & LSprite::kUntextured) {
        if (t == 255) {
            BlendOff();
        } else {
            BlendByDiffuse(t);
        }
        untextured(kFillSolid);
        fill(false);
    }
    // This pass draws an opaque wireframe outline after the fill. currentPass records wireframe,
    // so the next colour pass resets the fill mode.
    if (spriteFlags & LSprite::kExtra) {
        BlendOff();
        untextured(kFillWireframe);
        fill(false);
        currentPass = kPassWire;
    }
    // Fog comes back only when the camera has it on. Z comes back through DepthStates.
    if (camera && camera->GetFogState()) RenderState(kFogEnable, 1);
    DepthStates();
    if (nearest) {
        if (states & kStateAntialias) EnableState(kStateAntialias);
        // Only the first active bit, in the order anisotropic, bilinear, trilinear, is re-enabled.
        for (uint32_t bit : {uint32_t(kStateAnisotropic), uint32_t(kStateBilinear), uint32_t(kStateTrilinear)})
            if (states & bit) {
                EnableState(bit);
                break;
            }
    }
}

void LRenderAPI_Direct3D::DrawBackground(L3DCamera* camera, LSprite* sprite) {
    if (!sprite || !device3D) return;
    if (backgroundScenes == 0 && !RestartScene()) return;
    RenderState(kCullMode, kCullNone);
    ++backgroundScenes;
    LTexture* texture = sprite->GetTexture();
    const uint8_t t = sprite->GetTransparency();
    // Backgrounds use the inverted blend unless both the background and its texture are opaque.
    if (t == 255 && (!texture || Opaque(texture)))
        BlendOff();
    else
        SetBlend(t, true);
    RenderState(kZEnable, 0);
    if ((sprite->GetFlags() & LSprite::kTextured) && texture) {
        BindSpriteTexture(texture);
        uint32_t specular = 0xFF000000u;
        // Without fog, the specular alpha is 255. With fog, the camera's range is taken as
        // fractions of viewDepth: viewDepth 1000 and a range of 0.25 to 0.75 give 250 to 750.
        if (camera && camera->GetFogState()) {
            float start = 0.0f, end = 1.0f;
            camera->GetFogRange(&start, &end);
            const float d = float(viewDepth);
            specular = uint32_t(BackgroundFogFactor(d, start * d, end * d)) << 24;
        }
        const float w = texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;
        const float h = texture->GetHeight() > 0 ? float(texture->GetHeight()) : 1.0f;
        const float* corners = sprite->GetCorners();
        LD3DVertex v[4];
        for (int i = 0; i < 4; ++i) {
            // Unlike DrawSprite, a background's corners are taken in their stored order.
            const float* k = corners + 4 * i;
            v[i] = LD3DVertex{k[0] + kPixelCentre, k[1] + kPixelCentre, 0.0f, 1.0f, 0xFFFFFFFFu, specular,
                              k[2] / w, k[3] / h, 0.0f, 0.0f};
        }
        AlignPairsWithEngine(v, 4, kScreenQuadLag);
        system.drawPrimitive(device3D, kPrimitiveTriangleFan, v, 4, kDrawNoLight);
    }
    // The world's culling and depth states are restored for the polygons drawn after the
    // background.
    WorldCulling();
    DepthStates();
}

// ---- two-pass depth layering ---------------------------------------------------------

void LRenderAPI_Direct3D::BeginPass1() {
    // Pass 1 ends the open scene and invalidates the caches. It clears Z to 0, then makes every
    // pixel pass and write depth with no culling.
    if (!device3D) return;
    RenderState(kFlushBatch, 0);
    system.endScene(device3D);
    ++blendKey;
    currentPass = kPassNone;
    currentShading = kShadeReapply;
    currentTexture = nullptr;
    if (viewport) system.clear(viewport, width, height, d3d::kClearZBuffer, 0, 0.0f);
    RenderState(kCullMode, kCullNone);
    RenderState(kZEnable, 1);
    RenderState(kZWriteEnable, 1);
    RenderState(kZFunc, kCmpAlways);
    RenderState(kFlushBatch, 0);
    // Setting depthOverride stops DepthStates from undoing these states until EndPasses.
    depthOverride = 1;
    // If the scene does not begin, the keying and blending are left as they were.
    if (system.beginScene(device3D) < 0) return;
    SetColourKeying(0);
    BlendOff();
}

void LRenderAPI_Direct3D::BeginPass2() {
    if (!device3D) return;
    RenderState(kFlushBatch, 0);
    system.endScene(device3D);
    // While depthOverride is 1 this call sets nothing. Pass 2 keeps the depths pass 1 wrote and
    // draws only what passes the less-than test against them.
    DepthStates();
    RenderState(kZFunc, kCmpLess);
    RenderState(kCullMode, kCullNone);
    RenderState(kFlushBatch, 0);
    if (system.beginScene(device3D) < 0) return;
    SetColourKeying(0);
    BlendOff();
}

void LRenderAPI_Direct3D::EndPasses() {
    // depthOverride is cleared before the device check, so the standard depth states apply again
    // even without a device.
    depthOverride = 0;
    if (!device3D) return;
    RenderState(kFlushBatch, 0);
    system.endScene(device3D);
    DepthStates();
    // The depth buffer is cleared and the caches are reset, so drawing after the layering starts
    // from fresh depth and resent states.
    ClearDepthBuffer();
    RenderState(kFlushBatch, 0);
    ++blendKey;
    currentPass = kPassNone;
    currentShading = kShadeReapply;
    currentTexture = nullptr;
    if (system.beginScene(device3D) < 0) return;
    ResetSceneState();
}
