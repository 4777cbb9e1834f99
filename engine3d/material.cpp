/*
 * A material holds a name, a colour, up to two texture layers and a draw mode, and it is itself a
 * list of polygons: it walks, inserts and removes its own nodes. Texture references are counted
 * through the world's texture list whenever a layer changes. Changes that affect drawing end in
 * Refresh, which empties both draw lists and rewrites each polygon's UV pairs and texture hooks.
 * LBaseMaterial is a world's list of materials with a running count: it creates, finds, reorders
 * and deletes them by name or position, leaving the default materials out of bulk deletion and
 * moves, and writes the "BMAT" chunk.
 */
#include "engine3d/material.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/name_text.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "graphics2d/colour_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Stores at most size - 1 characters with '(' and ')' read as blanks.
void CopyNameWithBlanks(char* out, int32_t size, const char* name) {
    CopyBounded(out, size, name);
    // Stored names and search keys both pass through here, so "Door(1)" and "Door 1 " name the
    // same material.
    for (char* p = out; *p; ++p)
        if (*p == '(' || *p == ')') *p = ' ';
}

// The next node is read before the callback runs, so the walk goes on even when the callback
// unlinks the current polygon.
template <typename F>
void ForEachPolygon(LDataLink& list, F f) {
    for (LDataNode* node = list.GetHead(); node;) {
        LDataNode* next = node->next;
        f(static_cast<LPolygon*>(node->value));
        node = next;
    }
}

}  // namespace

// Entry i holds i, so a lookup through this table leaves every index as it was; SetReflectionType
// installs it.
const uint8_t kIdentityShadingTable[256] = {
#define TW_ROW(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, b + 11, b + 12, b + 13, b + 14, b + 15
    TW_ROW(0),   TW_ROW(16),  TW_ROW(32),  TW_ROW(48),  TW_ROW(64),  TW_ROW(80),  TW_ROW(96),  TW_ROW(112),
    TW_ROW(128), TW_ROW(144), TW_ROW(160), TW_ROW(176), TW_ROW(192), TW_ROW(208), TW_ROW(224), TW_ROW(240),
#undef TW_ROW
};

LMaterial::LMaterial(L3DWorld* world, const char* name, LTexture* texture, uint32_t colour, uint32_t flagWord,
                     LCLBKObject* callback)
    : LManageCLBKObject(callback), m_world(world) {
    CopyNameWithBlanks(m_name, sizeof m_name, name);
    // Mode bits passed in flagWord are discarded: the mode is kMapped with a texture, else
    // kWireFrame, and all other bits are kept.
    flags = (texture ? kMapped : kWireFrame) | (flagWord & ~uint32_t(kWireFrame | kFlat | kMapped));
    // Takes the texture reference, sets the colour and refreshes the polygons.
    SetColorAndTexture(colour, texture);
}

LMaterial::~LMaterial() {
    // Both layers give back their reference; with no world nothing was counted, so nothing is
    // dropped.
    DropReference(m_textures[0]);
    DropReference(m_textures[1]);
}

void LMaterial::GetName(char* buffer, int32_t size) const { CopyBounded(buffer, size, m_name); }
void LMaterial::SetName(const char* name) { CopyNameWithBlanks(m_name, sizeof m_name, name); }

void LMaterial::TakeReference(LTexture* texture) {
    if (texture && m_world) m_world->GetTextureList().TakeReference(texture);
}

void LMaterial::DropReference(LTexture* texture) {
    if (texture && m_world) m_world->GetTextureList().DropReference(texture);
}

void LMaterial::ColourFromTexture(const LTexture* texture) {
    // Only the first pixel is read; a missing texture or pixel block leaves the colour unchanged.
    const uint8_t* p = texture ? texture->GetPixels() : nullptr;
    if (!p) return;
    uint32_t r = 0, g = 0, b = 0;
    switch (texture->GetBitsPerPixel()) {
    case 8:
        // An 8-bit texture sets only the palette index; r, g and b stay 0, so the colour becomes
        // 0.
        m_paletteIndex = p[0];
        break;
    case 15: {
        const uint32_t w = p[0] | p[1] << 8;
        // Each 5-bit channel is shifted up to 8 bits: w = 0x7C00 gives r = 248, g = 0, b = 0.
        r = (w >> 10 & 31) << 3, g = (w >> 5 & 31) << 3, b = (w & 31) << 3;
        break;
    }
    case 16: {
        const uint32_t w = p[0] | p[1] << 8;
        // The 6-bit green channel is shifted by 2: w = 0x07E0 gives g = 252.
        r = (w >> 11 & 31) << 3, g = (w >> 5 & 63) << 2, b = (w & 31) << 3;
        break;
    }
    default:
        // Other depths store blue, green, red in that byte order.
        b = p[0], g = p[1], r = p[2];
        break;
    }
    // Red goes in the low byte, as SetColor reads it.
    m_colour = r | g << 8 | b << 16;
    m_red = int32_t(r), m_green = int32_t(g), m_blue = int32_t(b);
}

void LMaterial::SetColorAndTexture(uint32_t colour, LTexture* texture) {
    if (texture != m_textures[0]) {
        DropReference(m_textures[0]);
        m_textures[0] = texture;
        TakeReference(texture);
    }
    if (colour == kColourFromTexture) {
        ColourFromTexture(texture);
        // An 8-bit texture already supplied its index; any other depth in an 8-bit world takes the
        // palette entry nearest the derived colour.
        if (texture && texture->GetBitsPerPixel() != 8 && m_world && m_world->GetColourDepth() == 8 &&
            m_world->GetPalette())
            m_paletteIndex = GetNearestPaletteIndex(m_world->GetPalette(), m_colour);
    } else {
        SetColor(colour);
    }
    // The layer count is refreshed whether or not the texture changed.
    UpdateLayerCount();
    Refresh();
}

void LMaterial::SetColor(uint32_t colour) {
    // The top byte is dropped: 0x12345678 gives colour 0x345678, red 0x78, green 0x56, blue 0x34.
    m_colour = colour & 0xFFFFFF;
    m_red = int32_t(colour & 0xFF), m_green = int32_t(colour >> 8 & 0xFF), m_blue = int32_t(colour >> 16 & 0xFF);
    if (m_world && m_world->GetColourDepth() == 8 && m_world->GetPalette())
        m_paletteIndex = GetNearestPaletteIndex(m_world->GetPalette(), m_colour);
}

void LMaterial::UpdateLayerCount() { m_layerCount = uint8_t(1 + (m_textures[1] ? 1 : 0)); }

void LMaterial::SetSemiTransparency(uint8_t ratio) {
    // IsTransparent treats any ratio under 255 as transparent.
    transparency = ratio;
    if (m_textures[0]) m_textures[0]->SetTranslucency(ratio);
    Refresh();
}

void LMaterial::SetTexture(int32_t layer, LTexture* texture) {
    // Layers other than 0 and 1 are ignored.
    if (layer != 0 && layer != 1) return;
    if (texture != m_textures[layer]) {
        DropReference(m_textures[layer]);
        m_textures[layer] = texture;
        TakeReference(texture);
    }
    UpdateLayerCount();
    if (layer == 0) {
        // Only layer 0 moves the mode: a new texture switches to mapped unless wire frame is set,
        // and removing it turns mapped into flat.
        if (texture && !(flags & kWireFrame)) flags = (flags & ~uint32_t(kFlat | kWireFrame)) | kMapped;
        if (!texture && (flags & kMapped)) flags = (flags & ~uint32_t(kMapped)) | kFlat;
    }
    Refresh();
}

void LMaterial::SetMode(uint32_t mode, int32_t on) {
    if (on) {
        // Switching on replaces the whole mode with `mode`; mapped without a layer-0 texture
        // becomes flat. Switching off only clears the given bits.
        if (mode == kMapped && !m_textures[0]) mode = kFlat;
        flags = (flags & ~uint32_t(kWireFrame | kFlat | kMapped)) | mode;
    } else {
        flags &= ~mode;
    }
    Refresh();
}

void LMaterial::SetReflectionType(int32_t type) {
    m_reflectionType = type;
    // The type is stored, but every point of every polygon gets the identity table whatever the
    // type.
    shadingTable = kIdentityShadingTable;
    ForEachPolygon(*this, [&](LPolygon* p) {
        for (int i = 0; i < p->GetCount(); ++i) p->GetPoint(i)->Cold().shadingTable = shadingTable;
    });
}

void LMaterial::ComputeMirrorAxes(bool on) {
    ForEachPolygon(*this, [&](LPolygon* p) {
        p->mirrorAxis = 0;
        if (!on || p->GetCount() < 3) return;
        // The axis is the plane component of largest magnitude, numbered 1 to 3; 0 remains when
        // mirroring is off, the polygon has under three corners, or no component exceeds 1e-5.
        // Planes (0.1, -0.9, 0.2) give axis 2.
        float best = 1e-5f;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(p->planes[k]) > best) best = std::fabs(p->planes[k]), p->mirrorAxis = uint8_t(k + 1);
    });
}

void LMaterial::EnableMirror() {
    m_mirror = 1;
    ComputeMirrorAxes(true);
}

void LMaterial::DisableMirror() {
    m_mirror = 0;
    ComputeMirrorAxes(false);
}

void LMaterial::SetPlanarMirror(int32_t on) {
    LDataLink* mirrors = m_world ? &m_world->GetMirrorMaterials() : nullptr;
    if (!on) {
        flags &= ~uint32_t(kFlagPlanarMirror);
        if (mirrors) mirrors->RemoveNode(mirrors->FindNode(this), 1);
        return;
    }
    // Already a planar mirror: it stays registered once.
    if (flags & kFlagPlanarMirror) return;
    const float* first = nullptr;
    bool coplanar = true;
    // The first three plane values of every polygon must lie within 0.02 of the first polygon's; a
    // material with no polygons passes.
    ForEachPolygon(*this, [&](LPolygon* p) {
        if (!first) first = p->planes;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(p->planes[k] - first[k]) > 0.02f) coplanar = false;
    });
    if (!coplanar) return;
    flags |= kFlagPlanarMirror;
    // The material joins the world's mirror list only when it has a world.
    if (mirrors) mirrors->InsertAfter(this, nullptr);
}

void LMaterial::SetCameraTexture(int32_t layer, L3DCamera* camera, int32_t width, int32_t height) {
    if ((layer != 0 && layer != 1) || !m_world) return;
    if (camera) {
        char name[32];
        // The texture takes its name from the list's size: five textures give "CameraTex 5".
        std::snprintf(name, sizeof name, "CameraTex %d", int(m_world->GetTextureList().GetCount()));
        LTexture* texture = m_world->CreateTexture(name, nullptr);
        if (!texture) return;
        m_world->GetTextureList().AddTexture(texture);
        texture->BindCamera(camera, width, height, m_world->GetColourDepth());
        flags |= kCameraImage;
        // SetTexture drops the previous layer texture and takes a reference on the new one; on
        // layer 1 it leaves the mode alone.
        SetTexture(layer, texture);
        return;
    }
    LTexture* old = m_textures[layer];
    // The layer is emptied before the reference goes, and a camera-bound texture is deleted only
    // after that.
    m_textures[layer] = nullptr;
    DropReference(old);
    if (old && old->GetCamera()) m_world->GetTextureList().DeleteTexture(old);
    UpdateLayerCount();
    // Whichever layer was cleared, the material drops its camera-image mark and becomes flat.
    flags = (flags & ~uint32_t(kCameraImage | kWireFrame | kMapped)) | kFlat;
    Refresh();
}

uint32_t LMaterial::GetTransparentColor(int32_t layer) const {
    const LTexture* t = GetTexture(layer);
    return t ? t->GetTransparentColor() : 0;
}

void LMaterial::SetTransparentColor(int32_t layer, uint32_t colour) {
    // Only the colour changes; the texture's colour-key state is passed back as it is.
    if (LTexture* t = GetTexture(layer)) t->SetTransparentColor((t->GetFlags() & LTexture::kColourKey) ? 1 : 0, colour);
}

void LMaterial::EnableTransparentColor(int32_t layer, uint32_t colour) {
    if (LTexture* t = GetTexture(layer)) t->SetTransparentColor(1, colour);
}

void LMaterial::DisableTransparentColor(int32_t layer) {
    if (LTexture* t = GetTexture(layer)) t->SetTransparentColor(0, 0);
}

int32_t LMaterial::IsTransparent(int32_t layer) const {
    const LTexture* t = GetTexture(layer);
    // The material's own ratio makes any layer count as transparent, even one without a texture.
    return (t && t->NeedsBlending()) || transparency < 255 ? 1 : 0;
}

int32_t LMaterial::IsEnvMapped(int32_t layer) const {
    const LTexture* t = GetTexture(layer);
    return t && (t->GetFlags() & LTexture::kEnvMapped) ? 1 : 0;
}

void LMaterial::SetTextureMode(int32_t layer, int32_t mode) {
    if (LTexture* t = GetTexture(layer)) t->SetModeFlag(mode);
    // The pairs are rewritten even when the layer has no texture.
    RewritePairs();
}

void LMaterial::OffsetTextureCoords(float du, float dv) {
    ForEachPolygon(*this, [&](LPolygon* p) {
        // Every corner's UV shifts by the same amount: (0.5, 0.5) with du = 0.25 becomes (0.75,
        // 0.5); RewritePairs then carries the new values to the points.
        for (int i = 0; i < p->GetCount(); ++i) p->SetUV(i, p->uv[i][0] + du, p->uv[i][1] + dv);
    });
    RewritePairs();
}

void LMaterial::EnableCollision() {
    m_collision = true;
    // Enabling computes each polygon's facing mask; disabling below zeroes it.
    ForEachPolygon(*this, [](LPolygon* p) { p->facingMask = p->ComputeFacingMask(); });
}

void LMaterial::DisableCollision() {
    m_collision = false;
    ForEachPolygon(*this, [](LPolygon* p) { p->facingMask = 0; });
}

LDataNode* LMaterial::AddPolygon(LPolygon* polygon) {
    // Polygons with fewer than three corners are refused with null.
    if (!polygon || polygon->GetCount() < 3) return nullptr;
    LDataNode* node = InsertAfter(polygon, nullptr);
    if (!node) return nullptr;
    node->referenceCount = 1;
    // With mirroring on, the axes of all polygons are recomputed, not only the new one's.
    if (m_mirror) ComputeMirrorAxes(true);
    return node;
}

void LMaterial::RemovePolygon(LDataNode* node) { RemoveNode(node, 1); }

void LMaterial::ReleaseAll() {
    LMaterial* fallback = m_world ? m_world->GetDefaultMaterial() : nullptr;
    ForEachPolygon(*this, [&](LPolygon* p) {
        // Each polygon loses its node here; it is moved to the world's default material, or left
        // with no material when there is no world or this material is that default.
        p->materialNode = nullptr;
        if (fallback && fallback != this)
            p->SetMaterial(fallback);
        else
            p->material = nullptr;
    });
    // The list is emptied only after every polygon has been reassigned.
    Clear();
}

void LMaterial::RewritePairs() {
    // A material's polygons lie all over a scene's memory. They are
    // gathered first (the list's stretches walked side by side), then each
    // polygon and its vertices are fetched some polygons ahead of their use,
    // so that a refresh after a load waits on memory in parallel, not once
    // per polygon.
    std::vector<void*> polygons(static_cast<size_t>(GetCount()));
    CopyValues(polygons.data());
    const size_t count = polygons.size();
    constexpr size_t kPolygonsAhead = 32, kPointsAhead = 16;
    for (size_t i = 0; i < count; ++i) {
#if defined(__GNUC__)
        // Polygons are fetched 32 ahead and their points 16 ahead, so a polygon's corner pointers
        // and count are already cached when its points are requested.
        if (i + kPolygonsAhead < count) {
            // The corners and their count may start the record's second line.
            const auto* ahead = static_cast<const LPolygon*>(polygons[i + kPolygonsAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->count);
        }
        if (i + kPointsAhead < count) {
            const auto* ahead = static_cast<const LPolygon*>(polygons[i + kPointsAhead]);
            // The point data is hinted for writing (second argument 1).
            for (int c = 0; c < ahead->count; ++c) __builtin_prefetch(&ahead->points[c]->Cold().u, 1);
        }
#endif
        auto* p = static_cast<LPolygon*>(polygons[i]);
        // UVs always go to the points; the texture hooks run only when layer 0 has a texture.
        p->CopyUVToPoints();
        if (m_textures[0]) {
            p->TextureHook1();
            p->TextureHook2();
        }
    }
}

void LMaterial::RewriteHooks() {
    // Without a layer-0 texture there are no hooks to rewrite, and UVs are left untouched.
    if (!m_textures[0]) return;
    // Only each polygon's first line is read (for its hooks): fetched some
    // polygons ahead, as RewritePairs does.
    std::vector<void*> polygons(static_cast<size_t>(GetCount()));
    CopyValues(polygons.data());
    const size_t count = polygons.size();
    constexpr size_t kAhead = 32;
    for (size_t i = 0; i < count; ++i) {
#if defined(__GNUC__)
        if (i + kAhead < count) __builtin_prefetch(polygons[i + kAhead]);
#endif
        auto* p = static_cast<LPolygon*>(polygons[i]);
        p->TextureHook1();
        p->TextureHook2();
    }
}

void LMaterial::Refresh() {
    // Both draw lists are emptied before the pairs are rewritten.
    draw.Clear();
    clippedDraw.Clear();
    RewritePairs();
}

// ---------------------------------------------------------------------------

LBaseMaterial::~LBaseMaterial() { DeleteMaterialAt(-1); }

bool LBaseMaterial::IsDefault(const LMaterial* material) const {
    // With no world, no material counts as a default.
    return m_world && (material == m_world->GetDefaultMaterial() || material == m_world->GetDefaultShadowMaterial());
}

int32_t LBaseMaterial::AddMaterial(LMaterial* material) {
    // New materials go in at position 0 and take this list's world.
    if (!material || !InsertAt(material, 0)) return kAbsent;
    material->SetWorld(m_world);
    ++m_count;
    return 0;
}

LMaterial* LBaseMaterial::CreateMaterial(const char* name, LTexture* texture, uint32_t colour, uint32_t flags,
                                         LCLBKObject* callback) {
    LMaterial* material = new LMaterial(m_world, name, texture, colour, flags, callback);
    // A material that could not be listed is deleted, so the caller gets null rather than an
    // orphan.
    if (AddMaterial(material) != 0) {
        delete material;
        return nullptr;
    }
    return material;
}

int32_t LBaseMaterial::DeleteMaterial(LMaterial* material) {
    LDataNode* node = material ? FindNode(material) : nullptr;
    if (!node) return kAbsent;
    // A material still holding polygons stays, and 0 is returned, as it is on success; only a
    // material that is not listed answers kAbsent.
    if (material->GetCount() > 0) return 0;
    if (RemoveNode(node, 0)) {
        --m_count;
        // The world's default material is unlinked and uncounted but not deleted.
        if (!m_world || material != m_world->GetDefaultMaterial()) delete material;
    }
    return 0;
}

int32_t LBaseMaterial::DeleteMaterialAt(int32_t position) {
    // Position -1 deletes every material but the defaults; a default at a given position is kept
    // and 0 returned.
    if (position != -1) {
        LDataNode* node = GetNodeAt(position);
        if (!node) return kAbsent;
        LMaterial* material = static_cast<LMaterial*>(node->value);
        if (IsDefault(material)) return 0;
        RemoveNode(node, 1);
        --m_count;
        delete material;
        return 0;
    }
    for (LDataNode* node = GetHead(); node;) {
        LDataNode* next = node->next;
        LMaterial* material = static_cast<LMaterial*>(node->value);
        if (!IsDefault(material)) {
            RemoveNode(node, 1);
            --m_count;
            delete material;
        }
        node = next;
    }
    return 0;
}

void LBaseMaterial::SearchKey(char* out, int32_t size, const char* name) { CopyNameWithBlanks(out, size, name); }

void LBaseMaterial::MakeUniqueName(char* out, const char* name, int32_t size) {
    MakeUniqueName(out, name, size, [this](const char* candidate) {
        for (LDataNode* node = GetHead(); node; node = node->next)
            if (NamesEqual(static_cast<LMaterial*>(node->value)->GetNameText(), candidate)) return true;
        return false;
    });
}

void LBaseMaterial::MakeUniqueName(char* out, const char* name, int32_t size,
                                   const std::function<bool(const char*)>& taken) {
    // The size is capped at 256, the work buffer's length.
    if (!out || size < 1) return;
    if (size > 256) size = 256;
    char work[256];
    CopyNameWithBlanks(work, size, name);
    const size_t length = std::strlen(work);
    // The suffix is written at a position fixed by the base name, so each try overwrites the last:
    // "Wall" taken gives "Wall - 1", then "Wall - 2". With size 32 a 40-character name is stored
    // as 31 characters, and " - 1" lands at 25.
    for (int n = 1;; ++n) {
        if (!taken(work)) break;
        // The suffix goes at the end of the name, or at size - 7 for a longer
        // name; a suffix wider than seven characters with its terminator
        // (" - 1000" on) moves further left so that it stays in the buffer.
        char suffix[16];
        const int s = std::snprintf(suffix, sizeof suffix, " - %d", n);
        // When even the suffix cannot fit, the search stops and the last candidate is returned,
        // which may still be taken.
        if (s + 1 > size) break;
        size_t at = size >= 7 && length > size_t(size - 7) ? size_t(size - 7) : length;
        // Size 32 with " - 1000" (7 characters): at = 25 would need 33 bytes, so at becomes 24.
        if (at + size_t(s) + 1 > size_t(size)) at = size_t(size) - size_t(s) - 1;
        std::memcpy(work + at, suffix, size_t(s) + 1);
    }
    CopyBounded(out, size, work);
}

LMaterial* LBaseMaterial::FindByName(const char* name) const {
    char key[256];
    // The key holds at most 255 characters after normalisation; the first match in list order
    // wins.
    CopyNameWithBlanks(key, sizeof key, name);
    for (LDataNode* node = GetHead(); node; node = node->next)
        if (NamesEqual(static_cast<LMaterial*>(node->value)->GetNameText(), key))
            return static_cast<LMaterial*>(node->value);
    return nullptr;
}

LMaterial* LBaseMaterial::FindNextByName(const LMaterial* material, const char* name) const {
    LDataNode* node = FindNode(material);
    // The search starts after `material`, which must be listed (otherwise null); a null name
    // matches the next material, and `name` is compared as passed, without the blank substitution.
    for (node = node ? node->next : nullptr; node; node = node->next) {
        LMaterial* next = static_cast<LMaterial*>(node->value);
        if (!name || NamesEqual(next->GetNameText(), name)) return next;
    }
    return nullptr;
}

int32_t LBaseMaterial::TextureChanged(LTexture* texture) {
    if (!texture) return LTextureList::kAbsent;
    for (LDataNode* node = GetHead(); node; node = node->next) {
        LMaterial* material = static_cast<LMaterial*>(node->value);
        // A texture on either layer triggers a full refresh of that material.
        if (material->GetTexture(0) == texture || material->GetTexture(1) == texture) material->Refresh();
    }
    return 0;
}

void LBaseMaterial::Refresh(const LMaterial* const* pairsInPlace, size_t count) {
    for (LDataNode* node = GetHead(); node; node = node->next) {
        auto* material = static_cast<LMaterial*>(node->value);
        // binary_search requires pairsInPlace sorted by pointer order (std::less); materials found
        // there only have their hooks rewritten.
        if (std::binary_search(pairsInPlace, pairsInPlace + count, material, std::less<const LMaterial*>()))
            material->RewriteHooks();
        else
            material->RewritePairs();
    }
}

void LBaseMaterial::ReorderMaterial(LMaterial* material, int32_t last) {
    LDataNode* node = FindNode(material);
    // Defaults are never moved.
    if (!node || IsDefault(material)) return;
    if (last) {
        MoveBefore(node, nullptr);
        return;
    }
    LDataNode* after = GetHead();
    while (after && IsDefault(static_cast<LMaterial*>(after->value))) after = after->next;
    MoveBefore(node, after);
}

// "BMAT": count (u16), then per material but the default one: name, polygon
// count (u16), flags (u32), reflection type (u16), colour (u32), palette
// index (u8), layer count (u8, 0 written as 1), layer 0, ratio (u8), and
// layer 1 when there are two layers.
void LBaseMaterial::WriteMaterialChunk(LChunkStream& out, uint32_t saveFlags) {
    const int32_t start = out.BeginChunk(ChunkTag("BMAT"));
    out.WriteU16(uint32_t(m_count));
    for (LDataNode* node = GetHead(); node; node = node->next) {
        const LMaterial& m = *static_cast<LMaterial*>(node->value);
        if (m_world && &m == m_world->GetDefaultMaterial()) continue;
        out.WriteString(m.GetNameText());
        out.WriteU16(uint32_t(m.GetCount()));
        out.WriteU32(m.flags);
        out.WriteU16(uint32_t(m.GetReflectionType()));
        out.WriteU32(m.GetColor());
        out.WriteU8(m.GetPaletteIndex());
        out.WriteU8(m.GetLayerCount() ? m.GetLayerCount() : 1);
        WriteLayer(out, m, 0, saveFlags);
        out.WriteU8(m.transparency);
        // The second layer is written only when there are two layers.
        if (m.GetLayerCount() == 2) WriteLayer(out, m, 1, saveFlags);
    }
    out.EndChunk(start);
}

void LBaseMaterial::WriteLayer(LChunkStream& out, const LMaterial& m, int32_t layer, uint32_t saveFlags) {
    const LTexture* t = m.GetTexture(layer);
    // An empty layer still writes a record of the same shape: placeholder names, zero flags and
    // colour, and for layer 0 depth 0, bit 0, offset (0, 0) and tiling (1, 1).
    if (!t) {
        out.WriteString("Nothing");
        out.WriteString("Nothing");
        for (int i = 0; i < 3; ++i) out.WriteU8(0);
        out.WriteU32(0);
        if (layer == 0) {
            out.WriteU8(0);
            out.WriteU8(0);
            out.WriteF32(0.0f);
            out.WriteF32(0.0f);
            out.WriteF32(1.0f);
            out.WriteF32(1.0f);
        }
        return;
    }
    char stored[LTextureList::kPathSize];
    // With a world, the name stored depends on the save flags; without one, the texture's own file
    // name is written.
    out.WriteString(m_world ? m_world->StoredTextureFile(t, saveFlags, stored, sizeof stored) : t->GetFileNameText());
    out.WriteString(t->GetNameText());
    out.WriteU8(t->IsSeeThrough() ? 1 : 0);
    out.WriteU8((t->GetFlags() & LTexture::kEnvMapped) ? 1 : 0);
    out.WriteU8(t->GetAutoDelete());
    out.WriteU32(t->GetTransparentColor());
    // Depth, the material bit, offset and tiling are written for layer 0 only.
    if (layer != 0) return;
    out.WriteU8(uint32_t(t->GetBitsPerPixel()));
    // Bit 19 of the material flags, written as 0 or 1.
    out.WriteU8((m.flags >> 19) & 1);
    float u, v;
    t->GetOffset(&u, &v);
    out.WriteF32(u);
    out.WriteF32(v);
    t->GetTiling(&u, &v);
    out.WriteF32(u);
    out.WriteF32(v);
}
