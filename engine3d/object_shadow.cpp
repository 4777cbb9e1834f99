// The textured shadow: a four-point quad under the object, made on demand
// through the render target's driver with the world's default shadow
// material (or a private "ShadowMat : name" material with a texture). Its
// corner offsets are kept in the points' local coordinates; their world
// positions are the offsets plus the object's position.
#include "engine3d/object.h"

#include "engine3d/camera_view.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/material.h"
#include "engine3d/point.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Corners go round the quad in this order, and corner i takes the signs in kCornerSigns[i] and the
// texture coordinates in kCornerUV[i]. Each sign is multiplied by half the size, so with width 8
// corner 2 sits at local x +4 with uv (1, 1).
const float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const float kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr uint32_t kTexturedShadowMode = 2;
// Given to a private shadow material in SetShadowTexture, whether that material is found by name
// or newly made.
constexpr uint8_t kShadowTranslucency = 192;

// Truncation of a size that never meets NaN, infinity or overflow.
int32_t TruncatedSize(float v) {
    // fabs keeps NaN as NaN, so the negated test turns it into 0. Infinity and anything past the
    // limit clamp to INT_MAX, so the int conversion cannot overflow; 3.9 gives 3.
    const float a = std::fabs(v);
    if (!(a >= 0.0f)) return 0;
    return a >= 2147483520.0f ? INT_MAX : int32_t(a);
}

}  // namespace

bool L3DObject::MakeShadowQuad() {
    // Calling this again is harmless, so SetShadowSize, SetShadowTexture and EnableShadow all call
    // it first.
    if (m_shadowQuad) return true;
    L3DWorld* world = GetWorld();
    if (!world) return false;
    LPolygon* quad = world->CreatePolygon(this, 4, nullptr);
    if (!quad) return false;
    quad->SetMaxPoints(4);
    for (int i = 0; i < 4; ++i) {
        // The default quad is 20 by 20 on the local x and z axes, with y 0.
        L3DPoint* p = world->CreatePoint(10.0f * kCornerSigns[i][0], 0.0f, 10.0f * kCornerSigns[i][1],
                                         kCornerUV[i][0], kCornerUV[i][1]);
        if (!p) {
            while (quad->count > 0) world->DeletePoint(quad->points[--quad->count]);
            world->DeletePolygon(quad);
            return false;
        }
        quad->points[i] = p;
        quad->uv[i][0] = kCornerUV[i][0];
        quad->uv[i][1] = kCornerUV[i][1];
        quad->count = uint8_t(i + 1);
    }
    quad->material = world->GetDefaultShadowMaterial();
    // The planes are computed only after all four points are set, and again whenever SetShadowSize
    // moves them.
    quad->ComputePlanes(0);
    m_shadowQuad = quad;
    return true;
}

void L3DObject::DestroyShadowQuad() {
    LPolygon* quad = m_shadowQuad;
    if (!quad) return;
    // The member is cleared and the material read before the polygon goes. Without a world, the
    // points and polygon are freed with delete.
    m_shadowQuad = nullptr;
    L3DWorld* world = GetWorld();
    LMaterial* material = quad->material;
    for (int i = 0; i < quad->count; ++i) {
        if (world)
            world->DeletePoint(quad->points[i]);
        else
            delete quad->points[i];
        quad->points[i] = nullptr;
    }
    quad->count = 0;
    if (world)
        world->DeletePolygon(quad);
    else
        delete quad;
    // Only a private material is removed; the world's default and shared shadow materials stay.
    if (world && material && material != world->GetDefaultMaterial() &&
        material != world->GetDefaultShadowMaterial())
        world->GetMaterialList().DeleteMaterial(material);
}

void L3DObject::EnableShadow(int32_t on) {
    if (!on) {
        // Turning the shadow off keeps the quad, so its size and texture are still there when it
        // is turned on again.
        objectFlags &= ~uint32_t(kFlagShadow);
        return;
    }
    if (!MakeShadowQuad()) return;
    objectFlags |= kFlagShadow;
    PositionChanged(1);
    SyncCloneFlags();
}

void L3DObject::SetShadowSize(float width, float height) {
    if (!MakeShadowQuad()) return;
    for (int i = 0; i < 4; ++i) {
        // Only x and z change here. The y offset belongs to DropShadowQuad.
        m_shadowQuad->points[i]->local[0] = kCornerSigns[i][0] * width * 0.5f;
        m_shadowQuad->points[i]->local[2] = kCornerSigns[i][1] * height * 0.5f;
    }
    m_shadowQuad->ComputePlanes(0);
}

void L3DObject::GetShadowSize(int32_t* width, int32_t* height) const {
    const L3DPoint* first = m_shadowQuad ? m_shadowQuad->points[0] : nullptr;
    // Corner 0 has negative offsets, and the fabs in TruncatedSize makes the result positive:
    // local x -4 becomes 2 × -4 = -8, stored as width 8.
    if (width) *width = first ? TruncatedSize(2.0f * first->local[0]) : 0;
    if (height) *height = first ? TruncatedSize(2.0f * first->local[2]) : 0;
}

LTexture* L3DObject::GetShadowTexture() const {
    return m_shadowQuad && m_shadowQuad->material ? m_shadowQuad->material->GetTexture(0) : nullptr;
}

void L3DObject::SetShadowTexture(LTexture* texture) {
    L3DWorld* world = GetWorld();
    if (!world || !MakeShadowQuad()) return;
    LMaterial* shared = world->GetDefaultShadowMaterial();
    LMaterial* current = m_shadowQuad->material;
    if (!texture) {
        // A null texture puts the shared material back and removes any private one.
        m_shadowQuad->material = shared;
        if (current && current != shared && current != world->GetDefaultMaterial())
            world->GetMaterialList().DeleteMaterial(current);
        return;
    }
    LTextureList& textures = world->GetTextureList();
    if (!textures.GetList().FindNode(texture)) textures.AddTexture(texture);
    // A private material already on the quad is retextured in place rather than replaced.
    if (current != shared && current) {
        current->SetTexture(0, texture);
        return;
    }
    // The buffer leaves room for the prefix plus the whole 256-byte name from GetName.
    char name[16 + 256], own[256];
    GetName(own, sizeof own);
    std::snprintf(name, sizeof name, "ShadowMat : %s", own);
    // A scene load has made the object's shadow material already (it is
    // saved with the others): it is taken again rather than doubled.
    LBaseMaterial& list = world->GetMaterialList();
    LMaterial* material = list.FindByName(name);
    // A same-named material is reused only if it has this texture and its GetCount is zero;
    // otherwise the search moves on to the next one of that name.
    while (material && (material->GetTexture(0) != texture || material->GetCount() != 0))
        material = list.FindNextByName(material, name);
    if (!material) material = list.CreateMaterial(name, texture, 0, 0, nullptr);
    if (!material) return;
    material->SetSemiTransparency(kShadowTranslucency);
    m_shadowQuad->material = material;
}

void L3DObject::SetShadow(float size, LTexture* texture) {
    SetShadowSize(size, size);
    SetShadowTexture(texture);
}

void L3DObject::DropShadowQuad() {
    if (!m_box || !m_shadowQuad) return;
    L3DWorld* world = GetWorld();
    const float h = world ? world->HeightAboveGround(m_position) : L3DWorld::kNoGround;
    // PlaceShadowQuad adds m_position, so each corner's world y becomes position y − h + 0.1. With
    // y 5 and h 5, the corner lands at 0.1.
    for (int i = 0; i < m_shadowQuad->count; ++i) m_shadowQuad->points[i]->local[1] = 0.1f - h;
}

void L3DObject::PlaceShadowQuad(const LCameraView* camera) {
    if (!m_shadowQuad) return;
    for (int i = 0; i < m_shadowQuad->count; ++i) {
        L3DPoint* p = m_shadowQuad->points[i];
        // No rotation is applied, so the quad stays aligned to the world axes however the object
        // turns.
        for (int a = 0; a < 3; ++a) p->world[a] = p->local[a] + m_position[a];
        if (camera) p->ProjectFromWorld(*camera);
    }
}

int32_t L3DObject::ShadowIntensity(L3DLocation* shadow, LShadowRecord* out) {
    if (CountPolygonsInFrame() <= 0 || !m_box) return 0;
    float low[3], high[3];
    BoxCorners(low, high);
    // Ground height is sampled under the bottom centre of the box rather than under the object's
    // origin.
    const float under[3] = {m_position[0], low[1], m_position[2]};
    L3DWorld* world = GetWorld();
    const float h = world ? world->HeightAboveGround(under) : L3DWorld::kNoGround;
    // Height is written out even when the function then returns 0.
    if (out) out->height = low[1] - h + 0.0001f;
    // Take a box 2 wide and 1 deep: reach is 50. With h 10 and opacity 200, intensity is (50 − 10)
    // × 200 / 50 = 160.
    const float reach = 25.0f * std::fmax(high[0] - low[0], high[2] - low[2]);
    // The negated test also rejects a NaN height.
    if (!(h >= 0.0f && h < reach)) return 0;
    const int32_t intensity = TruncatedSize((reach - h) * float(m_shadowOpacity) / reach);
    if (out) {
        out->normal[0] = 0.0f;
        out->normal[1] = 1.0f;
        out->normal[2] = 0.0f;
    }
    if (shadow) shadow->CopyPosition(*this);
    return intensity;
}

// "OSHA": mode 2 (textured), u16 width and height, the texture's name, then
// its file name, u8 enabled, and a "TSHA" chunk with the transparent colour
// (u32), its flag (u16) and the translucency (u8).
void L3DObject::SaveShadow(LChunkStream& out) const {
    if (!m_shadowQuad) return;
    const int32_t start = out.BeginChunk(ChunkTag("OSHA"));
    int32_t width = 0, height = 0;
    GetShadowSize(&width, &height);
    const LTexture* texture = GetShadowTexture();
    out.WriteU32(kTexturedShadowMode);
    out.WriteU16(uint32_t(width));
    out.WriteU16(uint32_t(height));
    // Without a texture, both names are written empty and the TSHA values fall back to 0, 0 and
    // 255.
    out.WriteString(texture ? texture->GetNameText() : "");
    out.WriteString(texture ? texture->GetFileNameText() : "");
    out.WriteU8((objectFlags & kFlagShadow) ? 1 : 0);
    const int32_t transparency = out.BeginChunk(ChunkTag("TSHA"));
    out.WriteU32(texture ? texture->GetTransparentColor() : 0);
    out.WriteU16(texture && (texture->GetFlags() & LTexture::kColourKey) ? 1 : 0);
    out.WriteU8(texture ? texture->GetTranslucency() : 255);
    out.EndChunk(transparency);
    out.EndChunk(start);
}

int32_t L3DObject::DrawTrueShadow(LCameraView* camera) {
    L3DWorld* world = GetWorld();
    // A hidden object skips its children as well. The count adds up what each polygon's DrawShadow
    // returns, down the whole tree.
    if (!world || (objectFlags & kFlagHidden)) return 0;
    int32_t drawn = 0;
    if (LDataLink* polygons = GetPolygonList())
        for (LDataNode* n = polygons->GetHead(); n; n = n->next)
            drawn += static_cast<LPolygon*>(n->value)->DrawShadow(world->GetAmbientLight(), camera, m_shadowOpacity);
    if (m_children)
        for (LDataNode* n = m_children->GetHead(); n; n = n->next)
            drawn += static_cast<L3DObject*>(n->value)->DrawTrueShadow(camera);
    return drawn;
}
