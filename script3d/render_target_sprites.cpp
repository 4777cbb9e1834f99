// The 3D mirrors of a surface's sprites: engine sprites in the world's
// sprite list, kept in the 2D drawing order, textured with a copy of the
// sprite's image converted to the target's pixel format.
#include "engine3d/sprite.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/surface.h"
#include "script3d/ci_world.h"
#include "script3d/render_target.h"

#include <cstring>
#include <new>

// One sprite's mirror, linked into its target's m_firstMirror list. sprite is null once the engine
// sprite is gone, and then every member does nothing.
struct CRenderTarget::Mirror : ISpriteMirror {
    CRenderTarget* owner = nullptr;
    LSprite* sprite = nullptr;
    LTexture* texture = nullptr;  // owned
    Mirror* next = nullptr;

    // Null once WorldGone has cleared the owner's m_world.
    L3DWorld* World() const { return owner->m_world ? owner->m_world->GetEngineWorld() : nullptr; }

    void Update(const CSpriteMirrorLook& look) override {
        if (sprite == nullptr)
            return;
        // Textured only when the look asks for it and a texture was made.
        const bool textured = (look.flags & kMirrorTextured) && texture != nullptr;
        // A transparent sprite leaves its pixels of value 0 out, as its 2D
        // blit does.
        const bool keyed = textured && (look.flags & kMirrorTransparentColour);
        if (textured)
            texture->SetTransparentColor(keyed ? 1 : 0, 0);
        sprite->SetTexture(textured ? texture : nullptr);
        // Carries over the current hidden bit, so an update never shows a hidden sprite.
        sprite->SetFlags((textured ? uint32_t(LSprite::kTextured) : uint32_t(LSprite::kUntextured)) |
                         (keyed ? uint32_t(LSprite::kKeyed) : 0u) | (sprite->GetFlags() & LSprite::kHidden));
        const int32_t position[2] = {look.left, look.top};
        // Width and height come from the look's edges; for example, left 10 and right 74 give
        // width 64.
        const int32_t size[2] = {look.right - look.left, look.bottom - look.top};
        sprite->SetAngle(look.angle);
        sprite->SetTransparency(look.transparency);
        sprite->SetExtent(position, size);
        sprite->antiAliased = look.antiAlias ? 1 : 0;
    }
    void SetHidden(bool hidden) override {
        if (sprite != nullptr)
            sprite->SetFlags(hidden ? sprite->GetFlags() | LSprite::kHidden : sprite->GetFlags() & ~LSprite::kHidden);
    }
    bool MakeTexture(CSurface* image) override {
        // The previous texture is detached and deleted first, so a failed call leaves the sprite
        // untextured.
        if (sprite != nullptr)
            sprite->SetTexture(nullptr);
        delete texture;
        texture = nullptr;
        CSurface* format = owner->m_picture;
        if (image == nullptr || format == nullptr || World() == nullptr || sprite == nullptr)
            return false;
        // The image in the target's pixel format, then row by row into the
        // texture's buffer.
        CSurface converted;
        const int32_t w = image->GetWidth(), h = image->GetHeight();
        if (w <= 0 || h <= 0 || !converted.Create(w, h, format))
            return false;
        image->Blit(&converted, 0, 0, 0, 0, w, h, 0, 0, 0, 0);
        texture = new (std::nothrow) LTexture(World(), "sprite", nullptr);
        const int32_t depth = format->GetDepth();
        bool filled = false;
        // The texture's BindCamera answering 0 is taken as its pixel buffer being ready at w × h
        // and the target's depth.
        if (texture != nullptr && texture->BindCamera(nullptr, w, h, depth) == 0) {
            if (const uint8_t* rows = converted.Lock()) {
                const int32_t step = converted.GetImpl()->rowStep;
                // Bytes per row are rounded up from bits; for example, 64 pixels at depth 15 give
                // 64 × 2 = 128. Rows are copied one at a time because the texture's pitch and the
                // surface's row step may differ.
                const int32_t bytes = w * ((depth + 1) / 8);
                for (int32_t y = 0; y < h; ++y)
                    std::memcpy(texture->GetPixels() + y * texture->GetPitch(), rows + int64_t(y) * step, size_t(bytes));
                converted.Unlock();
                filled = true;
            }
        }
        // The converted copy is released on every path after its creation; a texture that could
        // not be filled is deleted.
        converted.Release();
        if (!filled) {
            delete texture;
            texture = nullptr;
        }
        return filled;
    }
};

namespace {

// The engine sprite that comes after `after` among the world's sprites
// (null: the end), for inserting right after it.
LSprite* SpriteAfter(LBaseSprite& list, LSprite* after) {
    // With after found, its successor is the insertion point; with no after, the head is, so the
    // new sprite comes first. An after missing from the list gives null, the end.
    LDataNode* node = after != nullptr ? list.FindNode(after) : nullptr;
    LDataNode* next = node != nullptr ? node->next : (after == nullptr ? list.GetHead() : nullptr);
    return next != nullptr ? static_cast<LSprite*>(next->value) : nullptr;
}

}  // namespace

ISpriteMirror* CRenderTarget::MakeSprite(ISpriteMirror* after) {
    L3DWorld* world = m_world != nullptr ? m_world->GetEngineWorld() : nullptr;
    if (world == nullptr)
        return nullptr;
    auto* mirror = new (std::nothrow) Mirror();
    if (mirror == nullptr)
        return nullptr;
    LBaseSprite& list = world->GetSpriteList();
    LSprite* before = SpriteAfter(list, after != nullptr ? static_cast<Mirror*>(after)->sprite : nullptr);
    LDataNode* node = list.CreateSprite(world);
    if (node == nullptr) {
        delete mirror;
        return nullptr;
    }
    mirror->owner = this;
    mirror->sprite = static_cast<LSprite*>(node->value);
    // Moving before after's successor places the new sprite right after after's sprite.
    list.MoveSprite(mirror->sprite, before);
    // Mirrors are kept newest first, independent of the drawing order.
    mirror->next = m_firstMirror;
    m_firstMirror = mirror;
    return mirror;
}

void CRenderTarget::MoveSprite(ISpriteMirror* sprite, ISpriteMirror* after) {
    L3DWorld* world = m_world != nullptr ? m_world->GetEngineWorld() : nullptr;
    auto* mirror = static_cast<Mirror*>(sprite);
    if (world == nullptr || mirror == nullptr || mirror->sprite == nullptr)
        return;
    LBaseSprite& list = world->GetSpriteList();
    LSprite* before = SpriteAfter(list, after != nullptr ? static_cast<Mirror*>(after)->sprite : nullptr);
    // When the mirror's sprite is already the one right after after's, it is in place and is not
    // moved.
    if (before != mirror->sprite)
        list.MoveSprite(mirror->sprite, before);
}

void CRenderTarget::DropSprite(ISpriteMirror* sprite) {
    auto* mirror = static_cast<Mirror*>(sprite);
    // Walking a pointer to each link needs no special case for the head; a mirror not in this
    // target's list is left alone.
    for (Mirror** link = &m_firstMirror; *link != nullptr; link = &(*link)->next) {
        if (*link != mirror)
            continue;
        *link = mirror->next;
        ForgetEngineSprite(mirror);
        delete mirror;
        return;
    }
}

void CRenderTarget::ForgetEngineSprite(Mirror* mirror) {
    L3DWorld* world = m_world != nullptr ? m_world->GetEngineWorld() : nullptr;
    // The engine sprite is deleted only while the world lives; the texture is owned and always
    // deleted.
    if (world != nullptr && mirror->sprite != nullptr)
        world->GetSpriteList().DeleteSprite(mirror->sprite);
    mirror->sprite = nullptr;
    delete mirror->texture;
    mirror->texture = nullptr;
}

void CRenderTarget::ForgetEngineSprites() {
    // Mirrors stay linked so the sprite list can still drop them later.
    for (Mirror* mirror = m_firstMirror; mirror != nullptr; mirror = mirror->next)
        ForgetEngineSprite(mirror);
}

void CRenderTarget::FreeMirrors() {
    // Each DropSprite unlinks the head, so the loop ends when the list is empty.
    while (m_firstMirror != nullptr)
        DropSprite(m_firstMirror);
}
