/*
 * A script-visible sprite: it is bound to a surface, shows a picture taken from a surface object,
 * a package picture or a package animation, and keeps its placement in m_state, which the
 * surface's sprite list holds once the sprite is placed. Script calls arrive through CallMember's
 * table, and each handler answers through the interpretor's result. Setters change fields, rebuild
 * the box through RecomputeBox and call Changed so the list can redraw. Image changes set
 * kSpriteImageChanged, and RebuildTransformed consumes that flag when it makes the scaled or
 * rotated copy. Two sets of references are kept, current (m_image, m_source, m_element) and drawn
 * (m_drawnImage, m_drawnSource, m_drawnElement), and CommitDrawn aligns them; sources carry an
 * image-user registration and elements a bank lock, which DropSource, ReleaseElement,
 * OnObjectDeleted and Destroy give back. Playback runs through m_animation and m_cursor, which is
 * registered as a tick object.
 */
#include "graphics2d/ci_sprite.h"

#include "graphics2d/ci_sprite_members.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/graphics2d_classes.h"
#include "graphics2d/image_bank.h"
#include "graphics2d/play_arguments.h"
#include "graphics2d/sprite_geometry.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_window.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/events/os_clock.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"

#include <algorithm>
#include <new>

namespace {

// SetCollision modes: 0 and kCollisionOff turn collision off, 1 turns it on, kCollisionBox turns
// it on with box collision, and any other value turns it on without box collision.
constexpr int32_t kCollisionOff = 2, kCollisionBox = 3;
// kEffectSemi is the only draw effect that takes a level; SetDrawEffect keeps 2 to kEffectLast
// unchanged and turns every other value into 0.
constexpr int32_t kEffectSemi = 1, kEffectLast = 5;

// Arguments the script left out arrive as kArgDefaultInt, so this separates a given value from a
// missing one.
bool Given(int32_t value) { return value != kArgDefaultInt; }

// An index past the argument count, or a default argument, gives false before the argument is
// read.
bool IsObjectArg(CInterpretor* in, int32_t i) {
    return i < GetArgCount(in) && !IsArgDefault(in, i) && GetArg(in, i)->GetTag() == CValue::kObject;
}

}  // namespace

CISprite::CISprite(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSprite, true) {
    // Links the list-held state back to this sprite object.
    m_state.owner = this;
}

CISprite::~CISprite() = default;

void CISprite::CallMember(int32_t memberId) {
    // SetFrame and IsPaused have explicit entries because their handlers are named SetFrameMember
    // and IsPausedMember; SetFrame(frame, flags) is a separate method used by the frame cursor and
    // the animation code.
    static const CDispatchEntry<CISprite> kHandlers[] = {
        TW_MEMBER(Sprite, Set),
        TW_MEMBER(Sprite, GetX),
        TW_MEMBER(Sprite, GetY),
        TW_MEMBER(Sprite, GetLeft),
        TW_MEMBER(Sprite, GetTop),
        TW_MEMBER(Sprite, GetRight),
        TW_MEMBER(Sprite, GetBottom),
        TW_MEMBER(Sprite, SetCollision),
        TW_MEMBER(Sprite, SetDrawEffect),
        TW_MEMBER(Sprite, Show),
        TW_MEMBER(Sprite, Hide),
        TW_MEMBER(Sprite, IsPointIn),
        TW_MEMBER(Sprite, IsColliding),
        TW_MEMBER(Sprite, GetFirstCollidingSprite),
        TW_MEMBER(Sprite, GetNextCollidingSprite),
        TW_MEMBER(Sprite, SetTransparent),
        TW_MEMBER(Sprite, SetAntiAliasing),
        TW_MEMBER(Sprite, SetLayer),
        TW_MEMBER(Sprite, GetLayer),
        TW_MEMBER(Sprite, MoveToBack),
        TW_MEMBER(Sprite, MoveToFront),
        TW_MEMBER(Sprite, MoveBackward),
        TW_MEMBER(Sprite, MoveForward),
        TW_MEMBER(Sprite, MoveBefore),
        TW_MEMBER(Sprite, MoveAfter),
        TW_MEMBER(Sprite, IsIn),
        TW_MEMBER(Sprite, IsOut),
        TW_MEMBER(Sprite, IsLeaving),
        TW_MEMBER(Sprite, IsEntering),
        TW_MEMBER(Sprite, SetScale),
        TW_MEMBER(Sprite, GetScaleX),
        TW_MEMBER(Sprite, GetScaleY),
        TW_MEMBER(Sprite, SetAngle),
        TW_MEMBER(Sprite, GetAngle),
        TW_MEMBER(Sprite, SetHotSpot),
        TW_MEMBER(Sprite, GetHotSpotX),
        TW_MEMBER(Sprite, GetHotSpotY),
        TW_MEMBER(Sprite, GetWidth),
        TW_MEMBER(Sprite, GetHeight),
        TW_MEMBER(Sprite, SetClipRect),
        TW_MEMBER(Sprite, IsVisible),
        TW_MEMBER(Sprite, Play),
        TW_MEMBER(Sprite, Stop),
        TW_MEMBER(Sprite, Pause),
        {kSpriteSetFrame, &CISprite::SetFrameMember},
        TW_MEMBER(Sprite, GetFrame),
        TW_MEMBER(Sprite, Resume),
        TW_MEMBER(Sprite, IsPlaying),
        {kSpriteIsPaused, &CISprite::IsPausedMember},
        TW_MEMBER(Sprite, GetNFrames),
        TW_MEMBER(Sprite, NextFrame),
        TW_MEMBER(Sprite, PrevFrame),
        TW_MEMBER(Sprite, SetSpeedFactor),
        TW_MEMBER(Sprite, GetSpeedFactor),
    };
    DispatchMember(this, kHandlers, memberId);
}

// Returns 0 so a handler can end with return Answer(...).
int32_t CISprite::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// With no sprite the script receives the integer 0 rather than an object.
int32_t CISprite::AnswerSprite(CISprite* sprite) {
    if (sprite != nullptr)
        Result(m_interpretor)->SetObject(sprite, 1);
    else
        Result(m_interpretor)->SetInt(0);
    return 0;
}

// Becomes null once LeftSurface has cleared m_surface, so every list call below checks it.
CSpriteList* CISprite::List() const { return m_surface != nullptr ? m_surface->Sprites() : nullptr; }

// Only a listed state is reported; before the first placement SetFromArgs adds the state to the
// list itself.
void CISprite::Changed() {
    if (m_state.listed && List() != nullptr)
        List()->Changed(&m_state);
}

void CISprite::RecomputeBox() {
    // The untransformed image size goes in; with no image the box is built from a 0 by 0 size.
    const int32_t w = m_image ? m_image->GetWidth() : 0, h = m_image ? m_image->GetHeight() : 0;
    m_state.box = SpriteBox(m_x, m_y, w, h, m_hotX, m_hotY, m_scaleX, m_scaleY, m_angle);
}

CISprite* CISprite::SpriteArg(int32_t i) {
    // Anything that is not an object, or an object of another class, raises kErrorBadArgument.
    CISprite* sprite = IsObjectArg(m_interpretor, i) ? dynamic_cast<CISprite*>(GetArgObject(m_interpretor, i)) : nullptr;
    if (sprite == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    return sprite;
}

// ---- creation and placing ----

void CISprite::ConstructFromArgs() {
    // Argument 0 may be a surface or a surface window; otherwise the current window's surface is
    // used. Counts: 0 creates an empty sprite, 1 is only the surface, 3 is x, y, image, and 4 is
    // surface, x, y, image. For example, (surface, 10, 20, "pic") has count 4, so SetFromArgs(1)
    // reads x from argument 1, y from 2 and the image from 3.
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    bool surfaceGiven = false;
    if (IsObjectArg(in, 0)) {
        CIBaseClassImpl* object = GetArgObject(in, 0);
        if (CISurface* surface = dynamic_cast<CISurface*>(object))
            m_surface = surface;
        else if (ISurfaceWindow* window = dynamic_cast<ISurfaceWindow*>(object))
            m_surface = window->GetAttachedSurface();
        else
            RaiseError(in, kErrorWrongClass);
        surfaceGiven = true;
    } else {
        m_surface = CurrentWindowSurface(in);
    }
    // A window without surface counts as no surface.
    if (m_surface == nullptr)
        RaiseError(in, kErrorNoSurface);
    AssignInstanceNumber();
    switch (count) {
    case 0: break;
    case 1:
        if (!surfaceGiven)
            RaiseError(in, kErrorArgumentCount);
        break;
    case 3: SetFromArgs(0); break;
    case 4:
        if (!surfaceGiven)
            RaiseError(in, kErrorArgumentCount);
        SetFromArgs(1);
        break;
    default: RaiseError(in, kErrorArgumentCount);
    }
}

int32_t CISprite::Set() {
    // Arguments are x, y and an optional image; a default x or y keeps the current value.
    SetFromArgs(0);
    return 0;
}

// Gives back the bank lock the reference held and clears the reference, which is passed by
// reference.
void CISprite::ReleaseElement(CImageElement*& element) {
    if (element != nullptr && element->GetBank() != nullptr)
        element->GetBank()->UnlockElement(element->GetIndex());
    element = nullptr;
}

// When the drawn source is the same object, the registration stays, because the current and drawn
// references share one registration; CommitDrawn removes it once the drawn reference moves on.
void CISprite::DropSource() {
    if (m_source != nullptr && m_source != m_drawnSource)
        m_source->RemoveImageUser(this);
    m_source = nullptr;
}

// Reads x and y at first and first + 1, and an optional image at first + 2. A surface object gives
// its picture; a number or text looks up a package picture first, then a package animation.
void CISprite::SetFromArgs(int32_t first) {
    CInterpretor* in = m_interpretor;
    if (m_surface == nullptr)
        RaiseError(in, kErrorNoSurface);
    const int32_t ax = GetArgInt(in, first), ay = GetArgInt(in, first + 1);
    const int32_t x = Given(ax) ? ax : m_x, y = Given(ay) ? ay : m_y;
    int32_t hotX = m_hotX, hotY = m_hotY;
    CSurface* image = m_image;
    CISurface* source = m_source;
    // Stays local until every check has passed, then replaces m_element, so a raised error does
    // not change the sprite's current element.
    CImageElement* element = nullptr;  // a newly locked element
    const int32_t i = first + 2;
    if (i < GetArgCount(in) && !IsArgDefault(in, i)) {
        const CValue* arg = GetArg(in, i);
        if (arg->GetTag() == CValue::kObject) {
            source = dynamic_cast<CISurface*>(GetArgObject(in, i));
            if (source == nullptr || source->GetPicture() == nullptr)
                RaiseError(in, kErrorBadArgument);
            image = source->GetPicture();
        } else if (arg->GetTag() == CValue::kInt || arg->GetTag() == CValue::kText) {
            // A package picture, else a package animation, by number or name.
            CProgramContainer* package = PackageOf(in);
            auto find = [&](uint32_t bank) -> CElement* {
                if (package == nullptr)
                    return nullptr;
                return arg->GetTag() == CValue::kInt ? package->GetElement(arg->GetInt(), bank)
                                                     : package->FindElement(GetArgString(in, i), bank);
            };
            if (CImageElement* picture = dynamic_cast<CImageElement*>(find(kBankPictures))) {
                // The same picture at the same place changes nothing and takes no second lock.
                if (picture == m_element && x == m_x && y == m_y)
                    return;
                CBank* bank = picture->GetBank();
                // The element must load, have a surface and lock; the lock is then held by
                // m_element until the element is replaced or released.
                if (bank == nullptr || !bank->LoadElement(picture->GetIndex(), 0) || picture->GetSurface() == nullptr ||
                    !bank->LockElement(picture->GetIndex()))
                    RaiseError(in, kErrorNotImageOrAnimation);
                element = picture;
                image = picture->GetSurface();
                source = nullptr;
                // Hot spots pass through int16_t, so only 16 signed bits are kept: 65535 becomes
                // -1.
                hotX = static_cast<int16_t>(picture->GetHotSpotX());
                hotY = static_cast<int16_t>(picture->GetHotSpotY());
            } else if (CAnimElement* animation = dynamic_cast<CAnimElement*>(find(kBankAnimations))) {
                if (m_animation && m_animation->GetElement() == animation && x == m_x && y == m_y)
                    return;
                // TakeAnimation replaces m_animation only after the new one opens, so a failure
                // leaves the old animation in place.
                if (!TakeAnimation(animation))
                    RaiseError(in, kErrorNotImageOrAnimation);
                image = m_animation->GetFrames();
                source = nullptr;
                hotX = static_cast<int16_t>(animation->GetHotSpotX());
                hotY = static_cast<int16_t>(animation->GetHotSpotY());
            } else {
                RaiseError(in, kErrorNotImageOrAnimation);
            }
        } else {
            RaiseError(in, kErrorBadArgument);
        }
    }
    // Moving away from the animation's frames drops the animation; DropAnimation clears any
    // pointer at those frames, and the new image is assigned below.
    if (m_animation && image != m_animation->GetFrames())
        DropAnimation();
    m_x = x, m_y = y, m_hotX = hotX, m_hotY = hotY;
    // A newly locked element replaces the old one; an image from a surface object releases the old
    // element's lock. m_drawnElement holds its own lock, taken in CommitDrawn.
    if (element != nullptr) {
        ReleaseElement(m_element);
        m_element = element;
    } else if (image != m_image && m_element != nullptr) {
        ReleaseElement(m_element);
    }
    // The image-user registration moves from the old source to the new one.
    if (source != m_source) {
        DropSource();
        if (source != nullptr)
            source->AddImageUser(this);
        m_source = source;
    }
    if (image != m_image) {
        m_image = image;
        // Makes RebuildTransformed build a new copy before the next draw.
        m_state.state |= kSpriteImageChanged;
    }
    RecomputeBox();
    // A placed sprite only reports the change; the code below runs on the first placement.
    if (m_state.listed) {
        Changed();
        return;
    }
    // Not placed yet: what is current is also what was last drawn.
    m_state.state |= kSpriteImageChanged;
    // Before the first draw, drawn equals current, so IsLeaving and IsEntering start from the
    // current box and the drawn references take their own locks.
    m_state.drawnBox = m_state.box;
    CommitDrawn();
    if (!m_surface->Sprites()->Add(&m_state))
        RaiseError(in, kErrorNotImageOrAnimation);
}

// Called when the current image becomes the drawn one. The drawn element takes a second lock, so
// an element stays locked while either reference holds it; if that lock fails, m_drawnElement
// stays null.
void CISprite::CommitDrawn() {
    m_drawnImage = m_image;
    if (m_drawnSource != m_source) {
        if (m_drawnSource != nullptr && m_drawnSource != m_source)
            m_drawnSource->RemoveImageUser(this);
        m_drawnSource = m_source;
    }
    if (m_drawnElement != m_element) {
        ReleaseElement(m_drawnElement);
        if (m_element != nullptr && m_element->GetBank() != nullptr &&
            m_element->GetBank()->LockElement(m_element->GetIndex()))
            m_drawnElement = m_element;
    }
}

void CISprite::PictureReplaced(const CSurface* old, CSurface* now) {
    // Only a sprite that shows or last drew the old picture is affected; both references then
    // follow the replacement, and the transformed copy is rebuilt.
    if (m_image != old && m_drawnImage != old)
        return;
    if (m_image == old)
        m_image = now;
    if (m_drawnImage == old)
        m_drawnImage = now;
    m_transformed.reset();
    m_state.state |= kSpriteImageChanged;
    RecomputeBox();
    if (m_state.listed)
        Changed();
}

// The scaled or rotated copy when there is one; otherwise the image itself.
CSurface* CISprite::DrawingImage() const { return m_transformed ? m_transformed.get() : m_image; }

void CISprite::RebuildTransformed() {
    // Runs at most once per image change, because the flag is cleared before the work.
    if (!(m_state.state & kSpriteImageChanged))
        return;
    m_state.state &= ~kSpriteImageChanged;
    m_transformed.reset();
    // No scale and no angle: the sprite draws m_image directly and keeps no copy.
    if (m_image == nullptr || (m_angle == 0 && m_scaleX == 1.0f && m_scaleY == 1.0f))
        return;
    int32_t w, h;
    std::unique_ptr<CSurface> made(new (std::nothrow) CSurface());
    // A copy that cannot be made (too large, no memory) leaves the sprite
    // undrawn: an empty copy stands for it.
    if (!made || !TransformedSize(m_image->GetWidth(), m_image->GetHeight(), m_scaleX, m_scaleY, m_angle, &w, &h)) {
        // The fallback is a cleared 1 by 1 surface, so drawing still has a surface to use.
        if (made && made->Create(1, 1, m_image))
            made->Clear(0);
        m_transformed = std::move(made);
        return;
    }
    const int32_t sw = ScaledLength(m_image->GetWidth(), m_scaleX), sh = ScaledLength(m_image->GetHeight(), m_scaleY);
    bool ok;
    // Scale only stretches, angle only rotates, and both stretch into a temporary surface and then
    // rotate that into the copy; the temporary surface is freed at the end of its block.
    if (m_angle == 0) {
        ok = made->Create(sw, sh, m_image) && m_image->StretchAll(made.get());
    } else if (m_scaleX == 1.0f && m_scaleY == 1.0f) {
        ok = m_image->RotateCopy(made.get(), m_angle, m_quality, 0) != 0;
    } else {
        CSurface scaled;
        ok = scaled.Create(sw, sh, m_image) && m_image->StretchAll(&scaled) &&
             scaled.RotateCopy(made.get(), m_angle, m_quality, 0) != 0;
    }
    if (!ok && made->Create(1, 1, m_image))
        made->Clear(0);
    m_transformed = std::move(made);
}

void CISprite::MoveBy(int32_t dx, int32_t dy) {
    // Moves by an offset and reports the change, with no hot-spot or image work.
    m_x += dx;
    m_y += dy;
    RecomputeBox();
    Changed();
}

CSpriteMirrorLook CISprite::MirrorLook(bool textured) const {
    CSpriteMirrorLook look;
    look.x = m_x, look.y = m_y;
    look.left = m_state.box.left, look.top = m_state.box.top;
    look.right = m_state.box.right, look.bottom = m_state.box.bottom;
    if ((m_state.drawFlags & 0xFFFF) == kEffectSemi)
        look.transparency = static_cast<uint8_t>(255 - ((2 * m_state.semiLevel) & 255));
    // Converts degrees to radians: the factor is pi/180, so 90 becomes about 1.5708.
    look.angle = static_cast<float>(m_angle) * 3.1415927f * 0.0055555557f;
    look.flags = (textured ? kMirrorTextured : kMirrorUntextured) |
                 ((m_state.drawFlags & kSpriteTransparent) ? kMirrorTransparentColour : 0);
    look.antiAlias = (m_state.drawFlags & kSpriteAntiAlias) != 0;
    return look;
}

// Does not touch the list; callers remove the state from the list first.
void CISprite::LeftSurface() {
    m_state.listed = false;
    m_surface = nullptr;
}

// ---- position and box ----

int32_t CISprite::GetX() { return Answer(m_x); }
int32_t CISprite::GetY() { return Answer(m_y); }
int32_t CISprite::GetLeft() { return Answer(m_state.box.left); }
int32_t CISprite::GetTop() { return Answer(m_state.box.top); }
int32_t CISprite::GetRight() { return Answer(m_state.box.right); }
int32_t CISprite::GetBottom() { return Answer(m_state.box.bottom); }
int32_t CISprite::GetLayer() { return Answer(m_state.layer); }
int32_t CISprite::GetScaleX() {
    // Scales are answered as doubles, unlike every other getter here.
    Result(m_interpretor)->SetDouble(m_scaleX);
    return 0;
}
int32_t CISprite::GetScaleY() {
    Result(m_interpretor)->SetDouble(m_scaleY);
    return 0;
}
int32_t CISprite::GetAngle() { return Answer(m_angle); }
int32_t CISprite::GetHotSpotX() { return Answer(m_hotX); }
int32_t CISprite::GetHotSpotY() { return Answer(m_hotY); }
int32_t CISprite::GetWidth() { return Answer(m_image ? m_image->GetWidth() : 0); }
int32_t CISprite::GetHeight() { return Answer(m_image ? m_image->GetHeight() : 0); }
// Counts a requested hide as hidden, so the sprite reports hidden right after Hide, before any
// redraw.
int32_t CISprite::IsVisible() { return Answer((m_state.state & (kSpriteHideRequested | kSpriteHidden)) == 0); }

// Arguments are left, top, right and bottom; the defaults are 0, 0 and the surface picture's width
// and height. For example, (10, 10) gives (10, 10, w, h).
CRect CISprite::AreaArgs() {
    CInterpretor* in = m_interpretor;
    const int32_t w = m_surface ? m_surface->PictureWidth() : 0, h = m_surface ? m_surface->PictureHeight() : 0;
    auto arg = [&](int32_t i, int32_t fallback) {
        const int32_t v = GetArgInt(in, i);
        return Given(v) ? v : fallback;
    };
    return CRect(arg(0, 0), arg(1, 0), arg(2, w), arg(3, h));
}

namespace {

// Edges are exclusive: a box whose right is 10 does not overlap an area whose left is 10.
bool Overlap(const CRect& box, const CRect& r) {
    return box.right > r.left && box.left < r.right && box.bottom > r.top && box.top < r.bottom;
}

}  // namespace

int32_t CISprite::IsIn() {
    const CRect r = AreaArgs();
    const CRect& b = m_state.box;
    // The whole current box must lie inside the area.
    return Answer(b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom);
}

int32_t CISprite::IsOut() { return Answer(!Overlap(m_state.box, AreaArgs())); }

int32_t CISprite::IsLeaving() {
    const CRect r = AreaArgs();
    // Compares the box last drawn with the current box, so the answer holds until the next redraw
    // moves drawnBox.
    return Answer(Overlap(m_state.drawnBox, r) && !Overlap(m_state.box, r));
}

int32_t CISprite::IsEntering() {
    const CRect r = AreaArgs();
    return Answer(!Overlap(m_state.drawnBox, r) && Overlap(m_state.box, r));
}

int32_t CISprite::SetScale() {
    const double ax = GetArgDouble(m_interpretor, 0), ay = GetArgDouble(m_interpretor, 1);
    // A missing y takes the value of x, so SetScale(2) gives 2 by 2; negative scales become 0.
    float sx = ax == kArgDefaultDouble ? 1.0f : static_cast<float>(ax);
    float sy = ay == kArgDefaultDouble ? sx : static_cast<float>(ay);
    sx = std::max(sx, 0.0f), sy = std::max(sy, 0.0f);
    if (sx == m_scaleX && sy == m_scaleY)
        return 0;
    m_scaleX = sx, m_scaleY = sy;
    m_state.state |= kSpriteImageChanged;
    RecomputeBox();
    Changed();
    return 0;
}

int32_t CISprite::SetAngle() {
    const int32_t given = GetArgInt(m_interpretor, 0), quality = GetArgInt(m_interpretor, 1);
    // The quality is stored even when the angle is unchanged, and it is used at the next rebuild.
    const int32_t angle = NormaliseAngle(Given(given) ? given : 0);
    m_quality = Given(quality) ? quality : 0;
    if (angle == m_angle)
        return 0;
    m_angle = angle;
    m_state.state |= kSpriteImageChanged;
    RecomputeBox();
    Changed();
    return 0;
}

int32_t CISprite::SetHotSpot() {
    const int32_t x = GetArgInt(m_interpretor, 0), y = GetArgInt(m_interpretor, 1);
    const int32_t hx = Given(x) ? x : m_hotX, hy = Given(y) ? y : m_hotY;
    if (hx == m_hotX && hy == m_hotY)
        return 0;
    m_hotX = hx, m_hotY = hy;
    RecomputeBox();
    Changed();
    return 0;
}

int32_t CISprite::SetClipRect() {
    const CRect r = AreaArgs();
    const int32_t w = m_surface ? m_surface->PictureWidth() : 0, h = m_surface ? m_surface->PictureHeight() : 0;
    // An area equal to the whole picture clears the clip, and the change is reported only when a
    // clip was set.
    if (r.left == 0 && r.top == 0 && r.right == w && r.bottom == h) {
        if (m_state.HasClip(m_state.clip)) {
            m_state.clip = CRect();
            Changed();
        }
        return 0;
    }
    const CRect& c = m_state.clip;
    if (c.left == r.left && c.top == r.top && c.right == r.right && c.bottom == r.bottom)
        return 0;
    m_state.clip = r;
    Changed();
    return 0;
}

// ---- drawing state ----

void CISprite::SetFlag(uint32_t bit, bool on) {
    // A change is reported only when the flags actually differ.
    const uint32_t flags = on ? (m_state.drawFlags | bit) : (m_state.drawFlags & ~bit);
    if (flags == m_state.drawFlags)
        return;
    m_state.drawFlags = flags;
    Changed();
}

int32_t CISprite::SetTransparent() {
    SetFlag(kSpriteTransparent, GetArgInt(m_interpretor, 0) != 0);
    return 0;
}

int32_t CISprite::SetAntiAliasing() {
    SetFlag(kSpriteAntiAlias, GetArgInt(m_interpretor, 0) != 0);
    return 0;
}

int32_t CISprite::SetDrawEffect() {
    // The effect sits in the low 16 bits; the high bits, such as the transparent and anti-alias
    // flags, are kept. A stored level below 1 turns the semi effect off.
    int32_t effect = GetArgInt(m_interpretor, 0);
    const int32_t level = GetArgInt(m_interpretor, 1);
    if (effect == kEffectSemi) {
        m_state.semiLevel = StoredSemiLevel(level, Given(level));
        if (m_state.semiLevel < 1)
            effect = 0;
    } else if (effect < 2 || effect > kEffectLast) {
        effect = 0;
    }
    m_state.drawFlags = (m_state.drawFlags & 0xFFFF0000u) | static_cast<uint32_t>(effect);
    Changed();
    return 0;
}

int32_t CISprite::SetCollision() {
    const int32_t mode = GetArgInt(m_interpretor, 0);
    // Only collision bits change, so no redraw is reported.
    uint32_t& state = m_state.state;
    if (mode == 0 || mode == kCollisionOff) {
        state &= ~kSpriteCollide;
    } else if (mode == 1) {
        state |= kSpriteCollide;
    } else if (mode == kCollisionBox) {
        state |= kSpriteCollide | kSpriteBoxCollision;
    } else {
        state = (state | kSpriteCollide) & ~kSpriteBoxCollision;
    }
    return 0;
}

int32_t CISprite::Show() {
    uint32_t& state = m_state.state;
    // Clears both hide bits and sets a show request, which the list acts on at its next redraw.
    if (state & (kSpriteHideRequested | kSpriteHidden)) {
        state = (state & ~(kSpriteHideRequested | kSpriteHidden)) | kSpriteShowRequested;
        Changed();
    }
    return 0;
}

int32_t CISprite::Hide() {
    uint32_t& state = m_state.state;
    if (!(state & (kSpriteHideRequested | kSpriteHidden))) {
        // Also clears kSpriteToDraw, so a pending draw does not show the sprite.
        state = (state & ~(kSpriteShowRequested | kSpriteToDraw)) | kSpriteHideRequested;
        Changed();
    }
    return 0;
}

// A point outside the box answers 0. Inside the box, a sprite without the transparent flag, or
// without an image, answers 1; otherwise the unscaled image pixel at the offset from the box's
// top-left is read. For example, a box at (100, 50) and the point (103, 52) read pixel (3, 2), and
// a colour of 0 in its low 24 bits counts as outside.
int32_t CISprite::IsPointIn() {
    CInterpretor* in = m_interpretor;
    const int32_t x = GetArgInt(in, 0), y = GetArgInt(in, 1);
    if (!Given(x) || !Given(y))
        RaiseError(in, kErrorBadArgument);
    const CRect& b = m_state.box;
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return Answer(0);
    if (!(m_state.drawFlags & kSpriteTransparent) || m_image == nullptr)
        return Answer(1);
    // The image's pixel, without scale or rotation; a point past the image
    // (scaled sprites) reads as transparent.
    uint32_t value = 0;
    int ok;
    if (m_image->GetDepth() <= 8) {
        uint8_t index = 0;
        ok = m_image->PixelIndexAt(x - b.left, y - b.top, &index);
        value = index;
    } else {
        ok = m_image->PixelAt(x - b.left, y - b.top, &value);
    }
    return Answer(ok && (value & 0xFFFFFF) != 0);
}

// ---- layers and collisions ----

int32_t CISprite::SetLayer() {
    const int32_t layer = GetArgInt(m_interpretor, 0);
    if (!Given(layer))
        RaiseError(m_interpretor, kErrorBadArgument);
    // A listed sprite is moved by the list so the drawing order stays sorted; an unlisted sprite
    // only stores the layer, which it carries into the list when added.
    if (m_state.listed && List() != nullptr) {
        if (layer != m_state.layer)
            List()->SetLayer(&m_state, layer);
    } else {
        m_state.layer = layer;
    }
    return 0;
}

int32_t CISprite::MoveToBack() {
    // Order moves do nothing before the sprite is placed.
    if (m_state.listed && List()) List()->MoveToBack(&m_state);
    return 0;
}
int32_t CISprite::MoveToFront() {
    if (m_state.listed && List()) List()->MoveToFront(&m_state);
    return 0;
}
int32_t CISprite::MoveBackward() {
    if (m_state.listed && List()) List()->MoveBackward(&m_state);
    return 0;
}
int32_t CISprite::MoveForward() {
    if (m_state.listed && List()) List()->MoveForward(&m_state);
    return 0;
}
int32_t CISprite::MoveBefore() {
    CISprite* other = SpriteArg(0);
    if (m_state.listed && List()) List()->MoveBefore(&m_state, &other->m_state);
    return 0;
}
int32_t CISprite::MoveAfter() {
    CISprite* other = SpriteArg(0);
    if (m_state.listed && List()) List()->MoveAfter(&m_state, &other->m_state);
    return 0;
}

int32_t CISprite::IsColliding() {
    CISprite* other = SpriteArg(0);
    // Sprites on different surfaces never collide.
    if (List() == nullptr || other->m_surface != m_surface)
        return Answer(0);
    return Answer(List()->TestCollision(&m_state, &other->m_state));
}

int32_t CISprite::GetFirstCollidingSprite() {
    return AnswerSprite(List() != nullptr ? List()->FindCollision(&m_state, nullptr) : nullptr);
}

int32_t CISprite::GetNextCollidingSprite() {
    CISprite* after = SpriteArg(0);
    if (List() == nullptr)
        return AnswerSprite(nullptr);
    // The search continues after the given sprite; an unlisted sprite makes the search start from
    // the beginning.
    return AnswerSprite(List()->FindCollision(&m_state, after->m_state.listed ? &after->m_state : nullptr));
}

// ---- animation ----

void CISprite::SetFrame(int32_t frame, uint32_t) {
    // Clamped into 0 to count - 1: with 5 frames, 9 gives 4 and -2 gives 0. Frames are shown on
    // the animation's frame surface, so the image is marked changed.
    if (m_frameCount > 0)
        frame = std::max(0, std::min(frame, m_frameCount - 1));
    m_frame = frame;
    if (m_animation) {
        m_animation->Show(frame);
        m_state.state |= kSpriteImageChanged;
    }
    Changed();
}

bool CISprite::TakeAnimation(CAnimElement* element) {
    // The animation is opened with the package's image formats and the surface picture; on failure
    // the current animation stays.
    std::unique_ptr<CSpriteAnimation> animation(new (std::nothrow) CSpriteAnimation());
    if (!animation || m_surface == nullptr ||
        !animation->Open(element, ImageFormatsOf(m_interpretor), m_surface->GetPicture()))
        return false;
    DropAnimation();
    m_animation = std::move(animation);
    m_frameCount = m_animation->GetFrameCount();
    // Stored one below the animation's loop count, so a count of 1 gives 0.
    m_loopCount = m_animation->GetLoops() - 1;
    m_frameLimit = m_animation->GetFrameLimit();
    m_cursor.Init(this, OsTimeMs(), 0);
    m_cursor.m_playFlags = 0;
    m_frame = GetFirstFrame(0);
    m_cursor.m_loopCounter = m_cursor.m_loopCount = m_loopCount;
    return true;
}

void CISprite::DropAnimation() {
    // Stops playback first, which removes the tick object that drives m_cursor.
    EndPlay(0);
    if (m_animation && (m_image == m_animation->GetFrames() || m_drawnImage == m_animation->GetFrames())) {
        // The frames go with the animation: nothing may point at them.
        if (m_image == m_animation->GetFrames())
            m_image = nullptr;
        m_drawnImage = nullptr;
        m_transformed.reset();
        m_state.state |= kSpriteImageChanged;
    }
    m_animation.reset();
    m_frameCount = 0;
    m_frame = 0;
}

void CISprite::EndPlay(uint32_t) {
    // Does nothing when not playing, so calling it twice is harmless.
    if (!m_playing)
        return;
    m_playing = m_paused = 0;
    if (m_tickHandle != 0)
        RemoveTickObject(m_interpretor, m_tickHandle);
    m_tickHandle = 0;
}

int32_t CISprite::GetFrameDelay(int32_t frame, uint32_t) {
    // With no animation the base delay is 20 ms; either way it is scaled by the speed factor.
    return SpeedScaledDelay(m_animation ? m_animation->GetFrameDelay(frame) : 20, m_speedFactor);
}

int32_t CISprite::Play() {
    CInterpretor* in = m_interpretor;
    EndPlay(0);
    // Reads the loop count and frame limit into their fields and returns the play flags; a
    // backward play starts at the last frame.
    const uint32_t flags = ReadPlayArguments(in, m_frameCount, &m_loopCount, &m_frameLimit, m_cursor.m_playFlags);
    m_cursor.Init(this, OsTimeMs(), 0);
    m_cursor.m_playFlags = flags;
    m_frame = (flags & CFrameCursor::kBackward) ? GetLastFrame(0) : GetFirstFrame(0);
    m_cursor.m_loopCounter = m_cursor.m_loopCount = m_loopCount;
    m_cursor.SetFrame(m_frame, OsTimeMs());
    m_tickHandle = AddTickObject(in, &m_cursor);
    m_playing = 1;
    return 0;
}

int32_t CISprite::Stop() {
    EndPlay(0);
    return 0;
}

int32_t CISprite::Pause() {
    // Pause and Resume only change m_paused while the sprite is playing.
    if (m_playing)
        m_paused = 1;
    return 0;
}

int32_t CISprite::Resume() {
    if (m_playing)
        m_paused = 0;
    return 0;
}

int32_t CISprite::SetFrameMember() {
    const int32_t frame = GetArgInt(m_interpretor, 0);
    if (!Given(frame))
        RaiseError(m_interpretor, kErrorBadArgument);
    if (m_frameCount > 0)
        m_cursor.SetFrame(frame, OsTimeMs());
    return 0;
}

int32_t CISprite::GetFrame() { return Answer(m_frame); }
int32_t CISprite::IsPlaying() { return Answer(m_playing); }
int32_t CISprite::IsPausedMember() { return Answer(m_paused); }
int32_t CISprite::GetNFrames() { return Answer(m_frameCount); }

int32_t CISprite::NextFrame() {
    if (m_frameCount > 0)
        m_cursor.Step(OsTimeMs());
    return 0;
}

int32_t CISprite::PrevFrame() {
    if (m_frameCount > 0)
        m_cursor.StepBack(OsTimeMs());
    return 0;
}

int32_t CISprite::SetSpeedFactor() {
    const int32_t factor = GetArgInt(m_interpretor, 0);
    // The factor is at least 1; a missing factor resets it to 100.
    m_speedFactor = Given(factor) ? std::max(factor, 1) : 100;
    return 0;
}

int32_t CISprite::GetSpeedFactor() { return Answer(m_speedFactor); }

// ---- life ----

int32_t CISprite::OnObjectDeleted(CIBaseClassImpl* object) {
    // When the surface goes, the state leaves the list and the sprite detaches, and 1 is returned.
    // When a source goes, every reference to its picture is cleared, so the sprite shows nothing.
    if (object == m_surface) {
        if (m_state.listed && List() != nullptr)
            List()->Remove(&m_state, true);
        LeftSurface();
        return 1;
    }
    if (object == m_source || object == m_drawnSource) {
        // The picture goes with its surface: the sprite shows nothing.
        if (m_image == static_cast<CISurface*>(object)->GetPicture())
            m_image = nullptr;
        if (m_drawnImage == static_cast<CISurface*>(object)->GetPicture())
            m_drawnImage = nullptr;
        if (m_source == object)
            m_source = nullptr;
        if (m_drawnSource == object)
            m_drawnSource = nullptr;
        m_transformed.reset();
        RecomputeBox();
        Changed();
    }
    return 0;
}

void CISprite::Destroy(int32_t) {
    // The order matters: stop the animation, leave the list, give back the locks and
    // registrations, unlink, and then delete. The drawn source is removed only when it differs
    // from the current one, because they share a registration.
    DropAnimation();
    if (m_state.listed && List() != nullptr)
        List()->Remove(&m_state, false);
    LeftSurface();
    ReleaseElement(m_element);
    ReleaseElement(m_drawnElement);
    if (m_source != nullptr)
        m_source->RemoveImageUser(this);
    if (m_drawnSource != nullptr && m_drawnSource != m_source)
        m_drawnSource->RemoveImageUser(this);
    m_source = m_drawnSource = nullptr;
    m_transformed.reset();
    UnlinkFromClassList();
    delete this;
}

// Makes the sprite class creatable by scripts through MakeScriptObject.
void RegisterSpriteClass() { RegisterClassBinding(kClassSprite, {&MakeScriptObject<CISprite>, nullptr}); }

CISurface* CurrentWindowSurface(CInterpretor* interpretor) {
    ISurfaceWindow* window = dynamic_cast<ISurfaceWindow*>(GetCurrentWindow(interpretor));
    // Null when the current window is not a surface window or has no surface attached.
    return window != nullptr ? window->GetAttachedSurface() : nullptr;
}
