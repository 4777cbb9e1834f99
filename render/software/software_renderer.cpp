/*
 * Draws frames, sprites and backgrounds into the software target and manages the buffers those
 * draws write. The constructor builds a four-corner work polygon and the "SpriteMat" material, and
 * the destructor releases them. RenderFrame runs under the render lock and makes this renderer
 * current: it sizes or clears the depth buffer, sizes the row tables, locks the target and lets
 * the bound camera render through it, then restores the previous current renderer. Sprites follow
 * a fixed path: PlaceSpriteCorners loads and classifies the corners, DrawSpritePolygon clips when
 * needed, and FillSprite picks the routine for the depth.
 */
#include "render/software/software_renderer.h"

#include "engine3d/camera.h"
#include "engine3d/material.h"
#include "engine3d/os_lock.h"
#include "engine3d/sprite.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "render/driver.h"
#include "render/software/software_polygon.h"
#include "render/software/span_tables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Span routines and edge set-up read the target from here; frames and sprite draws save and
// restore it so nested draws hand the outer renderer back.
LRenderAPI_Software* g_current = nullptr;

// Nulling after the free lets later checks such as `!depthBuffer` or `leftEdges` see the table as
// gone, and makes a second free harmless.
template <class T>
void FreeTable(T*& table) {
    std::free(table);
    table = nullptr;
}

}  // namespace

LRenderAPI_Software* CurrentSoftwareRenderer() { return g_current; }
void SetCurrentSoftwareRenderer(LRenderAPI_Software* renderer) { g_current = renderer; }

LRecursiveLock& RenderLock() {
    // A function-local static, so every renderer shares one lock, made on first use.
    static LRecursiveLock lock;
    return lock;
}

LRenderAPI_Software::LRenderAPI_Software(L3DWorld* world, LAPICLBK* driver) : LRenderAPICLBK(world, driver) {
    probeDesktop = 1;
    if (!driver) return;
    LPolygon* made = driver->CreatePolygon(nullptr, 2, nullptr);
    spritePolygon = dynamic_cast<LPolygon_Software*>(made);
    if (!spritePolygon) {
        // A driver of plain polygons: the renderer still needs its own kind.
        if (made) driver->DeletePolygon(made);
        spritePolygon = new LPolygon_Software(nullptr, 2, nullptr);
    }
    // One point per sprite corner; if CreatePoint fails the loop stops early, and DrawSprite and
    // DrawBackground then refuse a polygon with fewer than four points.
    spritePolygon->SetMaxPoints(4);
    spriteMaterial = new LMaterial(world, "SpriteMat", nullptr, 0xFFFFFFFFu);
    // The work polygon has no owner: it takes its material directly.
    spritePolygon->material = spriteMaterial;
    for (int i = 0; i < 4; ++i) {
        L3DPoint* p = driver->CreatePoint(0, 0, 0, 0, 0);
        if (!p) break;
        // Every corner sits at depth 20 with inverse 0.05; PlaceSpriteCorners relies on this to
        // turn screen positions back into camera space.
        p->camera[2] = kSpriteDepth;
        p->inverseDepth = 1.0f / kSpriteDepth;
        spritePolygon->AddPoint(p);
    }
}

LRenderAPI_Software::~LRenderAPI_Software() {
    if (spritePolygon) {
        // The owner is the last view a sprite used and the material is deleted separately below,
        // so both links are cleared before the polygon goes.
        spritePolygon->owner = nullptr;
        spritePolygon->material = nullptr;
        // The points are copied out first because the polygon's list is gone once it is deleted;
        // there are at most the four the constructor added.
        L3DPoint* corners[4] = {};
        const int32_t n = spritePolygon->GetCount();
        for (int32_t i = 0; i < n; ++i) corners[i] = spritePolygon->points[i];
        if (driver) {
            driver->DeletePolygon(spritePolygon);
            for (int32_t i = 0; i < n; ++i) driver->DeletePoint(corners[i]);
        } else {
            delete spritePolygon;
            for (int32_t i = 0; i < n; ++i) delete corners[i];
        }
        spritePolygon = nullptr;
    }
    delete spriteMaterial;
    spriteMaterial = nullptr;
    // Size fields are zeroed along with the buffer, so the next frame's size test fails and a new
    // buffer is made.
    FreeTable(depthBuffer);
    depthBufferBytes = depthPitch = depthRows = 0;
    LRenderAPI_Software::DetachCamera();
    window = nullptr;
    // Only this renderer's own entry is cleared; another current renderer is left in place.
    if (g_current == this) g_current = nullptr;
}

int32_t LRenderAPI_Software::PixelBytes() const {
    switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// The smallest of the target height, the row-table entries and, with a depth buffer, its rows; for
// example 480, 480 and 240 give 240.
int32_t LRenderAPI_Software::DrawRows() const {
    int32_t rows = height < tableRows ? height : tableRows;
    if (depthBuffer && depthRows < rows) rows = depthRows;
    return rows < 0 ? 0 : rows;
}

// Columns that fit in a row's bytes, cut to the width and the depth pitch; for example rowBytes
// 1280 at 16 bits gives 640, and width 600 then gives 600.
int32_t LRenderAPI_Software::DrawColumns() const {
    const int32_t bytes = PixelBytes();
    int32_t columns = bytes ? rowBytes / bytes : 0;
    if (width < columns) columns = width;
    if (depthBuffer && depthPitch < columns) columns = depthPitch;
    return columns < 0 ? 0 : columns;
}

void LRenderAPI_Software::SizeRowTables() {
    // The tables only grow, and always hold at least one row even when the height is 0 or less.
    const int32_t rows = height > 0 ? height : 1;
    if (rows <= tableRows && leftEdges) return;
    FreeRowTables();
    leftEdges = static_cast<LEdgeRecord*>(std::calloc(size_t(rows), sizeof(LEdgeRecord)));
    rightEdges = static_cast<LEdgeRecord*>(std::calloc(size_t(rows), sizeof(LEdgeRecord)));
    leftX = static_cast<int32_t*>(std::calloc(size_t(rows), sizeof(int32_t)));
    rightX = static_cast<int32_t*>(std::calloc(size_t(rows), sizeof(int32_t)));
    // If any of the four allocations fails, all four are freed and tableRows stays 0, so DrawRows
    // reports 0 and nothing is drawn.
    if (!leftEdges || !rightEdges || !leftX || !rightX) {
        FreeRowTables();
        return;
    }
    tableRows = rows;
}

void LRenderAPI_Software::FreeRowTables() {
    FreeTable(leftEdges);
    FreeTable(rightEdges);
    FreeTable(leftX);
    FreeTable(rightX);
    tableRows = 0;
}

int32_t LRenderAPI_Software::SetCamera(LCameraLink* newCamera) {
    const int32_t result = LRenderAPICLBK::SetCamera(newCamera);
    if (newCamera) {
        // Freeing first makes the tables fit the height at bind time exactly and start zeroed,
        // even when the old ones were larger.
        FreeRowTables();
        SizeRowTables();
    }
    return result;
}

void LRenderAPI_Software::DetachCamera() {
    LRenderAPICLBK::DetachCamera();
    FreeRowTables();
}

int32_t LRenderAPI_Software::QueryCapability(uint32_t bit) {
    return bit == 4 || bit == 8 || bit == 16 || bit == 256 || bit == 32768 ? 1 : 0;
}

void LRenderAPI_Software::EnableState(uint32_t bit) {
    LRenderAPICLBK::EnableState(bit);
    // A change of state bit 4 makes the world's material list refresh.
    if (bit == 4 && world) world->GetMaterialList().Refresh();
}

void LRenderAPI_Software::DisableState(uint32_t bit) {
    states &= ~bit;
    if (bit == 4 && world) world->GetMaterialList().Refresh();
}

void LRenderAPI_Software::ReloadTextures() {
    SetTextureDepth(depth);
    if (world) world->GetTextureList().ReloadAll();
}

void LRenderAPI_Software::RefreshAfterModeChange() {
    if (camera) {
        camera->SetViewSize(width, height);
        camera->SetHalfSize(float(width) / 2.0f, float(height) / 2.0f);
    }
    ReloadTextures();
}

void LRenderAPI_Software::SetRowStepAndView(int32_t step) {
    if (step != kKeep) SetRowStep(step);
    SetViewRect(-1, -1, -1, -1, -1);
}

void LRenderAPI_Software::AllocateDepthBuffer(int32_t columns, int32_t rows) {
    // A new size is recorded even if the allocation below fails, and the old buffer is dropped in
    // either case.
    if (columns != depthPitch || rows != depthRows) {
        FreeTable(depthBuffer);
        depthBufferBytes = 0;
        depthPitch = columns;
        depthRows = rows;
    }
    if (!depthBuffer && columns > 0 && rows > 0) {
        // Four bytes per entry; for example 640 × 480 gives 1,228,800 bytes. malloc leaves the
        // buffer uncleared.
        const size_t bytes = size_t(columns) * size_t(rows) * 4;
        depthBuffer = static_cast<int32_t*>(std::malloc(bytes));
        depthBufferBytes = depthBuffer ? int32_t(bytes) : 0;
    }
}

void LRenderAPI_Software::ClearDepthBuffer() {
    // (depth + 1) / 8 gives 1, 2, 2, 3 and 4 for 8, 15, 16, 24 and 32 bits, so the pitch follows
    // the row stride rather than the width.
    const int32_t bytes = (int32_t(depth) + 1) / 8;
    const int32_t columns = bytes > 0 ? rowBytes / bytes : 0;
    AllocateDepthBuffer(columns, height);
    if (depthBuffer) std::memset(depthBuffer, 0, size_t(depthBufferBytes));
}

void LRenderAPI_Software::ChooseEmptiedRoutines() {
    if (!world) return;
    for (LDataNode* n = world->GetMaterialList().GetHead(); n; n = n->next) {
        auto* material = static_cast<LMaterial*>(n->value);
        // ChooseSpanRoutine installs routines into the shared material, so only the first software
        // polygon of each emptied material has to choose again.
        if (!material || !material->clippedDraw.IsEmpty()) continue;
        for (LDataNode* pn = material->GetHead(); pn; pn = pn->next) {
            if (auto* polygon = dynamic_cast<LPolygon_Software*>(static_cast<LPolygon*>(pn->value))) {
                polygon->ChooseSpanRoutine();
                break;
            }
        }
    }
}

void LRenderAPI_Software::RenderFrame() {
    LLockScope scope(RenderLock());
    LRenderAPI_Software* previous = g_current;
    g_current = this;
    BeginFrame();
    const int32_t bytes = (int32_t(depth) + 1) / 8;
    // Uses the same pitch and row formula as ClearDepthBuffer, so the test matches what that call
    // would allocate.
    const bool sized = depthBuffer && bytes > 0 && depthPitch == rowBytes / bytes && depthRows == height;
    // Without the per-frame clear the spans still need a buffer of the
    // target's size: made (and cleared) when the size changes.
    if ((flags & kDepthBuffer) || !sized) ClearDepthBuffer();
    // Only a bound L3DCamera gets drawn; otherwise the frame just begins and ends. If LockTarget
    // returns null the frame is skipped but still ended.
    if (auto* bound = dynamic_cast<L3DCamera*>(camera)) {
        SizeRowTables();
        frame = static_cast<uint8_t*>(LockTarget());
        if (frame) {
            ChooseEmptiedRoutines();
            bound->RenderWith(this);
            UnlockTarget(frame);
            frame = nullptr;
        }
    }
    EndFrame();
    g_current = previous;
}

// ---- sprites and the background ------------------------------------------------

uint16_t LRenderAPI_Software::PlaceSpriteCorners(L3DCamera* view, const float* corners) {
    spritePolygon->owner = view;
    // Focal scales below 1 in magnitude, or non-finite, become ±1 with their sign kept (NaN
    // becomes 1), so the division below never uses a near-zero scale.
    const auto scaleOf = [](float s) { return std::fabs(s) < 1.0f || !std::isfinite(s) ? (s < 0.0f ? -1.0f : 1.0f) : s; };
    const float sx = scaleOf(view->focalX) * 0.05f, sy = scaleOf(view->focalY) * 0.05f;
    uint32_t any = 0, all = 0xFFFFFFFFu;
    const int32_t n = spritePolygon->GetCount();
    for (int32_t i = 0; i < n; ++i) {
        const float* c = corners + 4 * i;
        L3DPoint* p = spritePolygon->points[i];
        // This undoes the projection at depth 20: with focal 400, centre 200 and screen x 300, sx
        // is 20 and the camera x is 5, which projects back to 5 × 400 / 20 + 200 = 300.
        p->camera[0] = (c[0] - view->centreX) / sx;
        p->camera[1] = (c[1] - view->centreY) / sy;
        p->camera[2] = kSpriteDepth;
        p->screenX = c[0];
        p->screenY = c[1];
        p->inverseDepth = 1.0f / kSpriteDepth;
        const uint32_t code = view->PointOutcode(p->camera);
        // A point's outcode is 1 when it lies inside the view and 0 otherwise.
        p->outcode = code == 0 ? 1 : 0;
        any |= code;
        all &= code;
        spritePolygon->SetUV(i, c[2], c[3]);
    }
    // If all corners share an outside bit, the sprite is culled: codes 1, 1, 3, 1 leave all = 1.
    // Codes 0, 2, 0, 0 leave all = 0 and any = 2, so the sprite is clipped.
    if (n == 0 || all != 0) return LPolygon::kCulled;
    return any ? LPolygon::kClip : LPolygon::kDraw;
}

template <class Fill>
void LRenderAPI_Software::DrawSpritePolygon(L3DCamera* view, uint16_t visibility, Fill fill) {
    if (visibility == LPolygon::kCulled) return;
    if (visibility == LPolygon::kClip) {
        L3DPoint* clipped[LPolygon::kMaxClipPoints];
        const int32_t n = spritePolygon->ClipToFrustum(view, clipped);
        // Clipping that leaves fewer than three vertices draws nothing.
        if (n < 3) return;
        spritePolygon->SetDrawPoints(clipped, n);
        // The fill runs on the clipped vertices and clippedDraw is set only while it runs; the
        // draw list is reset afterwards so the next draw uses the polygon's own corners.
        clippedDraw = 1;
        fill();
        clippedDraw = 0;
        spritePolygon->SetDrawPoints(nullptr, 0);
        return;
    }
    fill();
}

void LRenderAPI_Software::FillSprite(bool textured, bool keyed) {
    LPolygon_Software& p = *spritePolygon;
    // A transparency of 255 counts as opaque. At 8 and 24 bits there are no blend or keyed
    // variants, so the choice is only texture or colour.
    const bool opaque = spriteMaterial->transparency == 255;
    switch (depth) {
    case 8: textured ? p.BlitTexture8() : p.FillColor8(); break;
    case 24: textured ? p.BlitTexture24() : p.FillColor24(); break;
    case 15:
        if (!textured)
            opaque ? p.FillColor16(15) : p.FillColorBlend15();
        else if (keyed)
            opaque ? p.BlitTextureKeyed16(15) : p.BlitTextureKeyedBlend15();
        else
            opaque ? p.BlitTexture16(15) : p.BlitTextureBlend15();
        break;
    case 16:
        if (!textured)
            opaque ? p.FillColor16(16) : p.FillColorBlend16();
        else if (keyed)
            opaque ? p.BlitTextureKeyed16(16) : p.BlitTextureKeyedBlend16();
        else
            opaque ? p.BlitTexture16(16) : p.BlitTextureBlend16();
        break;
    case 32:
        if (!textured)
            opaque ? p.FillColor32() : p.FillColorBlend32();
        else if (keyed)
            opaque ? p.BlitTextureKeyed32() : p.BlitTextureKeyedBlend32();
        else
            opaque ? p.BlitTexture32() : p.BlitTextureBlend32();
        break;
    default: break;
    }
}

// Textured (flag 8) or else coloured (flag 4), then the outline (flag 2).
// The work material carries no outline flag while it fills: the outline is
// the sprite's own step.
void LRenderAPI_Software::DrawSprite(L3DCamera* view, LSprite* sprite) {
    if (!view || !sprite || !spritePolygon || !spriteMaterial || spritePolygon->GetCount() < 4) return;
    LRenderAPI_Software* previous = g_current;
    g_current = this;
    const uint16_t visibility = PlaceSpriteCorners(view, sprite->GetCorners());
    const uint32_t spriteFlags = sprite->GetFlags();
    const bool textured = (spriteFlags & LSprite::kTextured) != 0;
    // The textured flag wins over the untextured one when both are set.
    if (textured || (spriteFlags & LSprite::kUntextured)) {
        spriteMaterial->SetFlatMode(0);
        if (textured)
            spriteMaterial->SetTexture(0, sprite->GetTexture());
        else
            spriteMaterial->SetColor(*sprite->GetColor());
        spriteMaterial->flags &= ~uint32_t(LMaterial::kWireFrame);
        // Set directly: the material's translucency call would also change
        // the sprite's texture.
        spriteMaterial->transparency = sprite->GetTransparency();
        const bool keyed = (spriteFlags & LSprite::kKeyed) != 0;
        DrawSpritePolygon(view, visibility, [&]() { FillSprite(textured, keyed); });
        // Restored to 255 so later draws with the work material start opaque.
        spriteMaterial->transparency = 255;
    }
    if (spriteFlags & LSprite::kExtra) {
        spriteMaterial->SetFlatMode(1);
        spriteMaterial->SetColor(*sprite->GetColor());
        // The outline uses the depth's span table and the visibility found above; if the depth has
        // no table, no outline is drawn.
        const SpanRoutine* table = SpanTableFor(depth);
        if (table) DrawSpritePolygon(view, visibility, [&]() { table[kSpanOutline](spritePolygon); });
    }
    g_current = previous;
}

void LRenderAPI_Software::DrawBackground(L3DCamera* view, LSprite* sprite) {
    if (!view || !sprite || !spritePolygon || !spriteMaterial || spritePolygon->GetCount() < 4) return;
    if (!(sprite->GetFlags() & LSprite::kTextured)) return;
    LRenderAPI_Software* previous = g_current;
    g_current = this;
    spritePolygon->owner = view;
    spriteMaterial->SetTexture(0, sprite->GetTexture());
    const float* corners = sprite->GetCorners();
    // Only screen positions and texture pairs are written: there is no camera position and no clip
    // test, and the quad fill works from these alone.
    for (int32_t i = 0; i < 4; ++i) {
        L3DPoint* p = spritePolygon->points[i];
        p->screenX = corners[4 * i];
        p->screenY = corners[4 * i + 1];
        spritePolygon->SetUV(i, corners[4 * i + 2], corners[4 * i + 3]);
    }
    switch (depth) {
    case 8: spritePolygon->FillQuad8(); break;
    case 15:
    case 16: spritePolygon->FillQuad16(); break;
    case 24: spritePolygon->FillQuad24(); break;
    case 32: spritePolygon->FillQuad32(); break;
    default: break;
    }
    g_current = previous;
}
