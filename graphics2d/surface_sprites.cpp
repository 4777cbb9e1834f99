// The surface's sprite members: the manual cycle steps with auto-back off,
// scrolling sprites, walking the list (never a ghost) and removing them all.
#include "graphics2d/ci_sprite.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/ci_surface_members.h"
#include "graphics2d/sprite_list.h"
#include "graphics2d/surface_render.h"
#include "runtime/base/runtime_errors.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// True when the argument was supplied, i.e. it differs from kArgDefaultInt.
bool Given(int32_t value) { return value != kArgDefaultInt; }

}  // namespace

// Makes the list on first use and keeps it in m_sprites, so every sprite member can call this
// without checking for null.
CSpriteList* CISurface::Sprites() {
    if (!m_sprites)
        m_sprites.reset(new CSpriteList(this));
    return m_sprites.get();
}

bool CISurface::CallSpriteMember(int32_t memberId) {
    static const CDispatchEntry<CISurface> kHandlers[] = {
        TW_MEMBER(Surface, ClearSprites),   TW_MEMBER(Surface, UpdateSprites), TW_MEMBER(Surface, DrawSprites),
        TW_MEMBER(Surface, ScrollSprites),  TW_MEMBER(Surface, GetFirstSprite), TW_MEMBER(Surface, GetLastSprite),
        TW_MEMBER(Surface, GetNextSprite),  TW_MEMBER(Surface, GetPrevSprite), TW_MEMBER(Surface, DeleteSprites),
    };
    // Answers false for an id outside the nine handlers before dispatching, so the caller can go
    // on to other member tables.
    if (std::none_of(std::begin(kHandlers), std::end(kHandlers),
                     [memberId](const CDispatchEntry<CISurface>& e) { return e.memberId == memberId; }))
        return false;
    DispatchMember(this, kHandlers, memberId);
    return true;
}

int32_t CISurface::ClearSprites() {
    // With a 3D camera attached, nothing is cleared and 0 is answered.
    if (dynamic_cast<ISurfaceCamera*>(m_camera) != nullptr)
        return 0;
    if (m_autoBack)
        RaiseError(m_interpretor, kErrorAutoBackOn);
    const int32_t x = GetArgInt(m_interpretor, 0), y = GetArgInt(m_interpretor, 1);
    const int32_t w = GetArgInt(m_interpretor, 2), h = GetArgInt(m_interpretor, 3);
    // Omitted position arguments count as 0 and omitted sizes as the surface's size. For example,
    // (10, 20, omitted, omitted) on 640×480 gives CRect(10, 20, 650, 500).
    const int32_t left = Given(x) ? x : 0, top = Given(y) ? y : 0;
    Sprites()->ClearArea(CRect(left, top, left + (Given(w) ? w : m_width), top + (Given(h) ? h : m_height)));
    return 0;
}

int32_t CISurface::UpdateSprites() {
    if (m_autoBack)
        RaiseError(m_interpretor, kErrorAutoBackOn);
    Sprites()->Update();
    return 0;
}

int32_t CISurface::DrawSprites() {
    if (dynamic_cast<ISurfaceCamera*>(m_camera) != nullptr)
        return 0;
    if (m_autoBack)
        RaiseError(m_interpretor, kErrorAutoBackOn);
    // Save runs before Draw on the same list, then SetDirty marks the surface.
    Sprites()->Save();
    Sprites()->Draw();
    SetDirty();
    return 0;
}

int32_t CISurface::ScrollSprites() {
    const int32_t dx = GetArgInt(m_interpretor, 0), dy = GetArgInt(m_interpretor, 1);
    const int32_t layer = GetArgInt(m_interpretor, 2);
    const int32_t mx = Given(dx) ? dx : 0, my = Given(dy) ? dy : 0;
    // A zero or omitted offset on both axes leaves the list untouched.
    if (mx == 0 && my == 0)
        return 0;
    // An omitted layer scrolls every layer. SpritesChanged runs only when ScrollAll reports a
    // change.
    if (Sprites()->ScrollAll(mx, my, !Given(layer), layer))
        SpritesChanged();
    return 0;
}

namespace {

int32_t AnswerSprite(CInterpretor* in, CISprite* sprite) {
    // No sprite answers the integer 0 instead of an object.
    if (sprite != nullptr)
        Result(in)->SetObject(sprite, 1);
    else
        Result(in)->SetInt(0);
    return 0;
}

// The sprite argument when it is a sprite of this surface.
CISprite* OwnSprite(CInterpretor* in, CISurface* surface) {
    // Null for a missing, default or non-object argument. A non-sprite, another surface's sprite
    // or an unlisted sprite also gives null (line below).
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0) || GetArg(in, 0)->GetTag() != CValue::kObject)
        return nullptr;
    CISprite* sprite = dynamic_cast<CISprite*>(GetArgObject(in, 0));
    return sprite != nullptr && sprite->GetSurface() == surface && sprite->State().listed ? sprite : nullptr;
}

}  // namespace

int32_t CISurface::GetFirstSprite() { return AnswerSprite(m_interpretor, Sprites()->First()); }

int32_t CISurface::GetLastSprite() { return AnswerSprite(m_interpretor, Sprites()->Last()); }

int32_t CISurface::GetNextSprite() {
    CISprite* sprite = OwnSprite(m_interpretor, this);
    // A sprite not owned and listed here answers 0 rather than raising an error.
    return AnswerSprite(m_interpretor, sprite ? Sprites()->Next(&sprite->State()) : nullptr);
}

int32_t CISurface::GetPrevSprite() {
    CISprite* sprite = OwnSprite(m_interpretor, this);
    return AnswerSprite(m_interpretor, sprite ? Sprites()->Prev(&sprite->State()) : nullptr);
}

int32_t CISurface::DeleteSprites() {
    // SpritesChanged runs even when the list was already empty.
    Sprites()->RemoveAll();
    SpritesChanged();
    return 0;
}
