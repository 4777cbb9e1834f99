/*
 * Runs the script class Surface: a picture held in m_picture that scripts draw on, with a cursor,
 * pen, background and font, plus the path that puts that picture on a window. ConstructFromArgs
 * picks one of three creators (texture copy, named image, plain buffer), and every replacement
 * picture goes through TakePicture, which refreshes the size fields and tells the picture users
 * and the sprite list. Drawing reports its area through MarkDrawn, which lifts sprites, collects
 * dirty rectangles and sets the dirty flag. Refresh then either renders through a camera or runs
 * the sprite cycle and blits the dirty rectangles. A render API obtained through a camera may
 * reallocate the picture at the API's depth, and OnObjectDeleted cuts every link to a deleted
 * owner, texture, camera or picture user.
 */
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface_arguments.h"

#include "graphics2d/ci_surface_members.h"
#include "graphics2d/color_depths.h"
#include "graphics2d/gdi_utils.h"
#include "graphics2d/graphics2d_classes.h"
#include "graphics2d/image_bank.h"
#include "graphics2d/image_to_surface.h"
#include "graphics2d/os_gdi.h"
#include "graphics2d/sprite_list.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/io/file_stream.h"
#include "runtime/package/program_container.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// An integer argument whose upper 16 bits equal this tag is a flag word, not a number:
// ConstructFromArgs ORs its lower 16 bits into the creation flags.
constexpr uint32_t kFlagWordTag = 0xABCD0000u;
// Swapping red and blue leaves all-ones unchanged, so the stored background is the same value as
// the script sees.
constexpr uint32_t kWhite = 0xFFFFFF;
// Buffer size used by CreateBuffer when the script leaves width or height out.
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;
constexpr int32_t kUnchangedDepth = -99999;
constexpr int32_t kRenderSwitchDisplay = 146;
constexpr int32_t kRenderSize = 148;
// The render output's set-up flags: a cleared depth buffer, plus full screen
// or windowed; feature 2 is anti-aliasing.
constexpr int32_t kRenderOutputFlags = 0x90, kRenderFullScreen = 2, kRenderWindowed = 4;
constexpr int32_t kRenderFeatureAntiAlias = 2;

// Depths CreateBuffer accepts; for example 12 raises kErrorBadDepth.
bool IsSurfaceDepth(int32_t depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// kArgDefaultInt marks an argument the script left out, so every "not given" test in this file
// goes through here.
bool Given(int32_t value) { return value != kArgDefaultInt; }

}  // namespace

CISurface::CISurface(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSurface, true),
      CIFontContainer(interpretor),
      CIRefresh(interpretor, false) {}

// Destroy has already released the API before deleting this, so this call then finds m_renderAPI
// null and returns at once.
CISurface::~CISurface() { ReleaseRenderAPI(); }

// ---- members ----

void CISurface::CallMember(int32_t memberId) {
    // The groups are tried in order, image, sprite, then drawing; the first that reports the
    // member handled ends the call.
    if (CallImageMember(memberId) || CallSpriteMember(memberId) || CallDrawingMember(memberId))
        return;
    // The image, sprite and drawing groups answer their own members; a
    // member with a handler in none of them is 38.
    static const CDispatchEntry<CISurface> kHandlers[] = {
        TW_MEMBER(Surface, MoveTo),
        TW_MEMBER(Surface, SetFont),
        TW_MEMBER(Surface, GetDepth),
        TW_MEMBER(Surface, GetPixelWidth),
        TW_MEMBER(Surface, GetPixelHeight),
        TW_MEMBER(Surface, GetPixel),
        TW_MEMBER(Surface, GetPixelIndex),
        TW_MEMBER(Surface, Clear),
        TW_MEMBER(Surface, GetXPos),
        TW_MEMBER(Surface, GetYPos),
        TW_MEMBER(Surface, SetAutoBack),
        TW_MEMBER(Surface, SetAutoRefresh),
        {kSurfaceRefresh, &CISurface::RefreshMember},
        TW_MEMBER(Surface, SetBackgroundColor),
        TW_MEMBER(Surface, GetBackgroundColor),
        TW_MEMBER(Surface, IsAutoBack),
        TW_MEMBER(Surface, IsAutoRefresh),
        TW_MEMBER(Surface, EraseRect),
        TW_MEMBER(Surface, SetWrapping),
        TW_MEMBER(Surface, IsWrapping),
        TW_MEMBER(Surface, GetFont),
        TW_MEMBER(Surface, Lock),
        TW_MEMBER(Surface, Unlock),
    };
    // The scan only decides whether the error below applies; the call itself goes through
    // DispatchMember.
    const bool handled = std::any_of(std::begin(kHandlers), std::end(kHandlers),
                                     [memberId](const CDispatchEntry<CISurface>& e) { return e.memberId == memberId; });
    // Only ids inside the surface's own member range raise here; an id outside it goes on to
    // DispatchMember unchanged.
    if (!handled && memberId >= kSurfaceWrite && memberId <= kSurfaceUnlock)
        RaiseError(m_interpretor, kErrorObjectNotAlive);
    DispatchMember(this, kHandlers, memberId);
}

// Returns 0 so that member handlers can end with "return Answer(value)".
int32_t CISurface::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// A missing coordinate takes the cursor's, and a given one is limited. Example: with the cursor at
// (10, 0), arguments (default, 5) give x = 10 and y = the limited 5.
void CISurface::PointArgs(int32_t* x, int32_t* y) {
    const int32_t ax = GetArgInt(m_interpretor, 0);
    const int32_t ay = GetArgInt(m_interpretor, 1);
    *x = Given(ax) ? surface_args::LimitCoordinate(ax) : m_cursorX;
    *y = Given(ay) ? surface_args::LimitCoordinate(ay) : m_cursorY;
}

int32_t CISurface::MoveTo() {
    // Writes straight into the cursor, so an omitted coordinate keeps its current value.
    PointArgs(&m_cursorX, &m_cursorY);
    return 0;
}

int32_t CISurface::SetFont() {
    CIFontBase* font = FontFromArguments(m_interpretor);
    // A null font leaves the current font unchanged.
    if (font != nullptr)
        SetFont(font);
    return 0;
}

int32_t CISurface::GetDepth() { return Answer(m_depth); }

int32_t CISurface::GetPixelWidth() { return Answer(m_width); }

int32_t CISurface::GetPixelHeight() { return Answer(m_height); }

int32_t CISurface::GetPixel() {
    int32_t x, y;
    PointArgs(&x, &y);
    uint32_t colour = 0;
    // With no picture the answer is 0; the colour is masked to 24 bits and turned into the
    // script's red/blue order.
    if (m_picture)
        m_picture->PixelAt(x, y, &colour);
    Result(m_interpretor)->SetInt(static_cast<int32_t>(SwapRedBlue(colour & 0xFFFFFF)));
    return 0;
}

int32_t CISurface::GetPixelIndex() {
    // Only an 8-bit surface has pixel indices; with no picture the index is 0.
    if (m_depth != 8)
        RaiseError(m_interpretor, kErrorNotPaletted);
    int32_t x, y;
    PointArgs(&x, &y);
    uint8_t index = 0;
    if (m_picture)
        m_picture->PixelIndexAt(x, y, &index);
    Result(m_interpretor)->SetInt(index);
    return 0;
}

int32_t CISurface::Clear() {
    const int32_t background = GetArgInt(m_interpretor, 0);
    const int32_t pen = GetArgInt(m_interpretor, 1);
    // Reset with clear = 1 also puts back the cursor, pen size, styles, auto-back and
    // auto-refresh, not only the two colours.
    Reset(1, SwapRedBlue(Given(background) ? static_cast<uint32_t>(background) : kWhite),
          SwapRedBlue(Given(pen) ? static_cast<uint32_t>(pen) : 0));
    return 0;
}

int32_t CISurface::GetXPos() { return Answer(m_cursorX); }

int32_t CISurface::GetYPos() { return Answer(m_cursorY); }

int32_t CISurface::SetAutoBack() {
    // Any nonzero argument stores 1.
    m_autoBack = GetArgInt(m_interpretor, 0) != 0;
    return 0;
}

int32_t CISurface::SetAutoRefresh() {
    m_autoRefresh = GetArgInt(m_interpretor, 0) != 0;
    return 0;
}

int32_t CISurface::RefreshMember() {
    // Refresh on demand is only allowed while auto-refresh is off, and does work only when
    // something was drawn since the last one.
    if (m_autoRefresh)
        RaiseError(m_interpretor, kErrorAutoRefreshOn);
    if (m_dirty)
        Refresh();
    return 0;
}

int32_t CISurface::SetBackgroundColor() {
    const int32_t given = GetArgInt(m_interpretor, 0);
    const uint32_t colour = SwapRedBlue(Given(given) ? static_cast<uint32_t>(given) : kWhite);
    // A window or other owner takes the colour itself; only an ownerless surface stores it here.
    if (ISurfaceOwner* owner = dynamic_cast<ISurfaceOwner*>(m_ownerObject))
        owner->SetOwnerBackground(colour);
    else
        m_background = colour;
    return 0;
}

int32_t CISurface::GetBackgroundColor() { return Answer(static_cast<int32_t>(SwapRedBlue(m_background))); }

int32_t CISurface::IsAutoBack() { return Answer(m_autoBack); }

int32_t CISurface::IsAutoRefresh() { return Answer(m_autoRefresh); }

int32_t CISurface::EraseRect() {
    int32_t x = GetArgInt(m_interpretor, 0), y = GetArgInt(m_interpretor, 1);
    int32_t w = GetArgInt(m_interpretor, 2), h = GetArgInt(m_interpretor, 3);
    // Missing values cover the whole picture. Example on a 640-wide picture: x = -10, w = 50 gives
    // x = 0, w = 40; x = 600, w = 100 gives w = 40.
    if (!Given(x)) x = 0;
    if (!Given(y)) y = 0;
    if (!Given(w)) w = m_width;
    if (!Given(h)) h = m_height;
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, m_width - x);
    h = std::min(h, m_height - y);
    // An area that ends up empty, or a surface without a picture, draws nothing and marks nothing.
    if (w <= 0 || h <= 0 || !m_picture)
        return 0;
    // Marking before filling lets MarkDrawn lift the sprites first, so the fill lands on the clean
    // picture.
    MarkDrawn(CRect(x, y, x + w, y + h));
    m_picture->FillRect(x, y, w, h, m_background);
    return 0;
}

int32_t CISurface::SetWrapping() {
    m_wrapping = GetArgInt(m_interpretor, 0) != 0;
    return 0;
}

int32_t CISurface::IsWrapping() { return Answer(m_wrapping); }

int32_t CISurface::GetFont() {
    Result(m_interpretor)->SetObject(CurrentFont(), 1);
    return 0;
}

int32_t CISurface::Lock() {
    if (m_autoRefresh)
        RaiseError(m_interpretor, kErrorAutoRefreshOn);
    int32_t x = GetArgInt(m_interpretor, 0), y = GetArgInt(m_interpretor, 1);
    int32_t w = GetArgInt(m_interpretor, 2), h = GetArgInt(m_interpretor, 3);
    if (!Given(x)) x = 0;
    if (!Given(y)) y = 0;
    if (!Given(w)) w = m_width;
    if (!Given(h)) h = m_height;
    // Unlike EraseRect, the area is the intersection of the given rectangle with the picture, and
    // an empty one does not lock.
    const CRect area(std::max(x, 0), std::max(y, 0), std::min(x + w, m_width), std::min(y + h, m_height));
    if (area.right <= area.left || area.bottom <= area.top)
        return 0;
    // The area is invalidated now because MarkDrawn skips invalidation and the dirty flag while
    // m_locked is set.
    InvalidateRect(area);
    m_locked = 1;
    return 0;
}

int32_t CISurface::Unlock() {
    // Drawing made while locked becomes visible through this SetDirty.
    m_locked = 0;
    SetDirty();
    return 0;
}

// ---- creation ----

void CISurface::ConstructFromArgs() {
    // Slots are width, height, depth; depth starts at 0, which CreateBuffer turns into the
    // program's image depth.
    int32_t numbers[3] = {kArgDefaultInt, kArgDefaultInt, 0};
    int32_t count = 0;
    uint32_t flags = 0;
    const char* name = nullptr;
    CIBaseClassImpl* texture = nullptr;
    for (int32_t i = 0; i < GetArgCount(m_interpretor); ++i) {
        if (IsArgDefault(m_interpretor, i))
            continue;
        const CValue* arg = GetArg(m_interpretor, i);
        if (arg->GetTag() == CValue::kObject) {
            // Object arguments of other classes are ignored; a later texture or text argument
            // replaces an earlier one.
            if (arg->IsObjectOfClass(kClassTexture))
                texture = GetArgObject(m_interpretor, i);
            continue;
        }
        if (arg->GetTag() == CValue::kText) {
            name = GetArgString(m_interpretor, i);
            continue;
        }
        const uint32_t value = static_cast<uint32_t>(GetArgInt(m_interpretor, i));
        if ((value & 0xFFFF0000u) == kFlagWordTag) {
            flags |= value & 0xFFFF;
        } else {
            // A fourth plain number raises, so Surface(320, 200, 16) fills all three slots and one
            // more argument fails.
            if (count == 3)
                RaiseError(m_interpretor, kErrorTooManyArguments);
            numbers[count++] = static_cast<int32_t>(value);
        }
    }
    // A texture wins over a name, and a name wins over the numbers, whatever their order in the
    // call.
    if (texture != nullptr)
        CreateFromTexture(texture);
    else if (name != nullptr)
        CreateFromImage(name, flags);
    else
        CreateBuffer(numbers[0], numbers[1], numbers[2], flags);
}

void CISurface::ApplicationPalette(CSurface* picture) {
    CProgramContainer* package = PackageOf(m_interpretor);
    // Only a paletted picture takes the package's palette; others are left as made.
    if (picture->IsPaletted() && package != nullptr && package->GetPalette() != nullptr)
        picture->SetPalette(package->GetPalette(), 0);
}

std::unique_ptr<CSurface> CISurface::MakePicture(int32_t width, int32_t height, const CSurface* prototype,
                                                 bool* outOfMemory) {
    // Null out of allocation sets *outOfMemory; null from a missing prototype or a failed Create
    // does not.
    std::unique_ptr<CSurface> picture(new (std::nothrow) CSurface());
    if (outOfMemory != nullptr)
        *outOfMemory = !picture;
    if (!picture || prototype == nullptr)
        return nullptr;
    // Create is expected to give at least one pixel each way, so a width of 0 must come back as 1;
    // any other size mismatch discards the picture.
    if (!picture->Create(width, height, prototype) || picture->GetWidth() != std::max(width, 1) ||
        picture->GetHeight() != std::max(height, 1))
        return nullptr;
    ApplicationPalette(picture.get());
    return picture;
}

void CISurface::TakePicture(std::unique_ptr<CSurface> picture) {
    // During the notifications below, m_width, m_height and m_depth still hold the previous
    // picture's values.
    const CSurface* old = m_picture.get();
    m_picture = std::move(picture);
    // Users may drop themselves while they are told.
    for (CIPictureUser* user : std::vector<CIPictureUser*>(m_imageUsers))
        user->PictureReplaced(old, m_picture.get());
    m_width = m_picture->GetWidth();
    m_height = m_picture->GetHeight();
    m_depth = m_picture->GetDepth();
    if (m_window != nullptr)
        m_picture->AttachWindow(m_window);
    if (m_sprites)
        m_sprites->PictureReplaced();
}

void CISurface::CreateBuffer(int32_t width, int32_t height, int32_t depth, uint32_t flags) {
    // Depth 0 or an omitted depth means the program's image depth.
    if (depth == 0 || !Given(depth))
        depth = GetImageColorDepth(m_interpretor);
    if (!IsSurfaceDepth(depth))
        RaiseError(m_interpretor, kErrorBadDepth);
    // The flags choose where the picture lives and which back end its pixel format comes from.
    m_placement = (flags & kSurfaceKeptDC) ? kPlaceKeptDC : kPlaceDIB;
    m_backEnd = (flags & kSurfaceBackEnd2) ? 2 : 0;
    const CSurface* prototype = nullptr;
    if (!SelectPixelFormat(&prototype, depth, m_placement, m_backEnd) || prototype == nullptr ||
        !prototype->IsValid())
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    bool outOfMemory = false;
    std::unique_ptr<CSurface> picture = MakePicture(Given(width) ? width : kDefaultWidth,
                                                    Given(height) ? height : kDefaultHeight, prototype, &outOfMemory);
    // The error raised depends on whether allocation failed or the picture could not be made.
    if (!picture)
        RaiseError(m_interpretor, outOfMemory ? 15 : 9);
    TakePicture(std::move(picture));
    Reset(1, SwapRedBlue(kWhite), 0);
    // The instance number is assigned only on the first creation, so re-creating a live surface
    // keeps its number.
    if (!m_alive)
        AssignInstanceNumber();
}

void CISurface::CreateFromImage(const char* name, uint32_t flags) {
    if (name == nullptr || *name == 0)
        RaiseError(m_interpretor, kErrorEmptyImageName);
    CProgramContainer* package = PackageOf(m_interpretor);
    if (package != nullptr)
        if (CImageElement* element = dynamic_cast<CImageElement*>(package->FindElement(name, kBankPictures))) {
            CreateFromBankImage(element);
            return;
        }
    // A 32x32 buffer is made first so that the converter has a picture of the right format to load
    // into.
    CreateBuffer(32, 32, 0, flags);
    CStream* stream = nullptr;
    if (package != nullptr) {
        stream = package->OpenResource(name, kBankPictures, 0);
    } else {
        CFileStream* file = new (std::nothrow) CFileStream();
        if (file != nullptr && file->Open(name) != kIoOk) {
            delete file;
            file = nullptr;
        }
        stream = file;
    }
    if (stream == nullptr)
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    uint32_t mode = 0;
    if (!(flags & kSurfaceImageDepth))
        mode |= kConvertKeepDepth;
    if (!(flags & kSurfaceImagePalette))
        mode |= kConvertOntoPalette;
    // Without kSurfaceImageDepth the picture keeps its depth, and without kSurfaceImagePalette the
    // image is mapped onto its palette.
    const bool converted = ConvertImageToSurface(ImageFormatsOf(m_interpretor), stream, m_picture.get(), 0, mode,
                                                 nullptr);
    // The stream is freed before the error, so a failed conversion leaves no open stream.
    delete stream;
    if (!converted)
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    // The converter resized the existing picture in place, so the size fields are read back from
    // it.
    m_width = m_picture->GetWidth();
    m_height = m_picture->GetHeight();
    m_depth = m_picture->GetDepth();
    InvalidateAll();
}

void CISurface::CreateFromBankImage(CImageElement* element) {
    CBank* bank = element->GetBank();
    const int32_t index = element->GetIndex();
    // The element stays locked only while its pixels are copied.
    if (bank == nullptr || !bank->LoadElement(index, 0) || !bank->LockElement(index) ||
        element->GetSurface() == nullptr)
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    CSurface* image = element->GetSurface();
    const CSurface* prototype = PrototypeLike(nullptr, image->GetDepth());
    std::unique_ptr<CSurface> picture = MakePicture(image->GetWidth(), image->GetHeight(), prototype);
    if (picture && picture->IsPaletted() && image->GetPalette() != nullptr)
        picture->SetPalette(image->GetPalette(), 0);
    if (picture)
        image->CopyTo(picture.get());
    // Unlocking comes before the error so a failed copy does not leave the element locked.
    bank->UnlockElement(index);
    if (!picture)
        RaiseError(m_interpretor, kErrorImageNotLoaded);
    TakePicture(std::move(picture));
    // Reset with clear = 0 keeps the copied pixels.
    Reset(0, SwapRedBlue(kWhite), 0);
    if (!m_alive)
        AssignInstanceNumber();
}

void CISurface::CreateFromTexture(CIBaseClassImpl* textureObject) {
    ISurfaceTexture* texture = dynamic_cast<ISurfaceTexture*>(textureObject);
    if (texture == nullptr)
        RaiseError(m_interpretor, kErrorTextureCopy);
    CreateBuffer(texture->GetWidth(), texture->GetHeight(), texture->GetDepth(), 0);
    if (!texture->CopyInto(m_picture.get()))
        RaiseError(m_interpretor, kErrorTextureCopy);
    // Remembering the texture makes Refresh copy the picture back into it after each refresh.
    m_texture = textureObject;
}

// Returns 1 only when a new picture replaced the old one; on any failure the old picture and 0
// remain.
int32_t CISurface::ReallocateBuffer(int32_t width, int32_t height, int32_t depth) {
    if (!m_picture)
        return 0;
    const CSurface* prototype = nullptr;
    if (!SelectPixelFormat(&prototype, depth, m_placement, m_backEnd) || prototype == nullptr ||
        !prototype->IsValid()) {
        // With no pixel format for the asked depth, a same-size request has nothing to do; a
        // resize falls back to the current depth.
        if (width == m_width && height == m_height)
            return 0;
        prototype = PrototypeLike(m_picture.get(), m_depth);
        if (prototype == nullptr)
            return 0;
    }
    std::unique_ptr<CSurface> picture = MakePicture(width, height, prototype);
    if (!picture)
        return 0;  // the old picture stays
    // The new picture is cleared to the background before the old one is copied on, so any area
    // beyond the old size shows the background.
    picture->Clear(m_background);
    m_picture->CopyTo(picture.get());
    TakePicture(std::move(picture));
    if (m_renderAPI != nullptr)
        m_renderAPI->AttachSurface(m_picture.get());
    return 1;
}

void CISurface::Resize(int32_t width, int32_t height) {
    if (width == m_width && height == m_height)
        return;
    if (m_renderAPI != nullptr) {
        int32_t fixedWidth, fixedHeight;
        // A fixed-size render API overrides the requested size; otherwise it is told the new size
        // with depth unchanged.
        if (m_renderAPI->GetFixedSize(&fixedWidth, &fixedHeight))
            width = fixedWidth, height = fixedHeight;
        else
            m_renderAPI->Message(kRenderSize, width, height, kUnchangedDepth);
    }
    // The size is checked again because a fixed size may equal the current one; in full screen the
    // buffer is never reallocated here.
    if (!m_fullScreen && (width != m_width || height != m_height))
        ReallocateBuffer(width, height, m_depth);
    SetDirty();
}

void CISurface::SetOwnerWindow(CIBaseClassImpl* owner, void* window) {
    m_ownerObject = owner;
    m_window = window;
    if (m_picture && window != nullptr)
        m_picture->AttachWindow(window);
}

void CISurface::SetFullScreenMode(int32_t width, int32_t height, int32_t depth) {
    if (!m_picture)
        return;
    if (m_renderAPI != nullptr) {
        // The buffer is reallocated only when the API accepts the display switch; a depth of 0 or
        // below keeps the current depth.
        if (m_renderAPI->Message(kRenderSwitchDisplay, width, height, depth > 0 ? depth : kUnchangedDepth))
            ReallocateBuffer(width, height, depth > 0 ? depth : m_depth);
        return;
    }
    // The picture is asked for 16 bits whenever 15 is requested.
    if (depth == 15)
        depth = 16;
    if (!m_picture->SetDisplayMode(m_window, width, height, depth))
        return;
    m_fullScreen = 1;
    // The new picture copies the display state but not the pixels and starts cleared; if it cannot
    // be made, the old picture stays with m_fullScreen set.
    if (width != m_width || height != m_height || depth != m_depth) {
        const CSurface* prototype = PrototypeLike(m_picture.get(), depth);
        std::unique_ptr<CSurface> picture = MakePicture(width, height, prototype);
        if (picture) {
            picture->CopyDisplayStateFrom(m_picture.get());
            picture->Clear(m_background);
            TakePicture(std::move(picture));
        }
    }
    InvalidateAll();
}

void CISurface::SetWindowedMode(int notify) {
    if (m_fullScreen && m_picture) {
        m_picture->RestoreDisplayMode(m_window);
        m_fullScreen = 0;
    }
    int32_t w, h;
    // A fixed-size render API is told to give up its size, with all three values marked unchanged.
    if (notify && m_renderAPI != nullptr && m_renderAPI->GetFixedSize(&w, &h))
        m_renderAPI->Message(kRenderSize, kUnchangedDepth, kUnchangedDepth, kUnchangedDepth);
    CRect client;
    // The picture then follows the window's client area through Resize.
    if (OsGetClientRect(m_window, &client))
        Resize(client.Width(), client.Height());
}

// ---- state ----

void CISurface::Reset(int clear, uint32_t background, uint32_t pen) {
    // The background is stored before the final clear, so the clear uses the new colour.
    m_autoBack = 1;
    m_autoRefresh = 1;
    m_locked = 0;
    InvalidateAll();
    SetFont(GetDefaultFont(m_interpretor));
    m_background = background;
    m_penColour = pen;
    m_transparent = m_drawMode = m_drawLevel = m_antiAlias = 0;
    m_cursorX = m_cursorY = 0;
    m_penSize = 1;
    m_fillKind = m_penKind = 0;
    m_fillStyle.reset();
    m_penStyle.reset();
    m_plainDrawing = 1;
    m_modeBits = 0;
    if (m_picture)
        m_picture->SetOrigin(0, 0);
    // Setting this makes the next Refresh run the sprite cycle.
    m_spritesChanged = 1;
    SetDirty();
    if (clear && m_picture && m_width > 0 && m_height > 0)
        m_picture->Clear(m_background);
}

void CISurface::InvalidateRect(CRect rect) {
    // A surface without a window collects no rectangles, since there is nowhere to present them.
    if (m_window == nullptr)
        return;
    m_dirtyRects.Add(rect);
}

void CISurface::InvalidateAll() { InvalidateRect(CRect(0, 0, m_width, m_height)); }

void CISurface::MarkDrawn(const CRect& rect) {
    // Sprites over the area come off first (auto-back), so that the drawing
    // goes onto the clean picture and the next cycle saves it.
    if (m_autoBack && m_sprites)
        m_sprites->ClearArea(rect);
    // While locked only the sprites are lifted; invalidation and the dirty flag wait for Lock's
    // own area and Unlock.
    if (m_locked)
        return;
    InvalidateRect(rect);
    SetDirty();
}

void CISurface::RefreshRect(int32_t x, int32_t y, int32_t width, int32_t height, int mark) {
    if (width <= 0 || height <= 0 || !m_picture)
        return;
    if (mark)
        MarkDrawn(CRect(x, y, x + width, y + height));
    // Callers that pass mark = 0 fill the area without lifting sprites or invalidating it.
    m_picture->FillRect(x, y, width, height, m_background);
}

int32_t CISurface::AddImageUser(CIPictureUser* user) {
    // Returns the user's 1-based position; adding a user already present returns its current
    // position, so the third distinct user gets 3 and re-adding the first gets 1.
    auto at = std::find(m_imageUsers.begin(), m_imageUsers.end(), user);
    if (at == m_imageUsers.end()) {
        m_imageUsers.push_back(user);
        return static_cast<int32_t>(m_imageUsers.size());
    }
    return static_cast<int32_t>(at - m_imageUsers.begin()) + 1;
}

void CISurface::RemoveImageUser(CIPictureUser* user) {
    // Removes every entry equal to the user.
    m_imageUsers.erase(std::remove(m_imageUsers.begin(), m_imageUsers.end(), user), m_imageUsers.end());
}

void* CISurface::RealizePalette() {
    // Only pictures of 8 bits or fewer have a palette handle to give.
    if (!m_picture || m_depth > 8)
        return nullptr;
    return GetHPalette(m_picture->GetPalette());
}

// ---- refresh and presentation ----

int32_t CISurface::IsDirty() { return m_autoRefresh && m_dirty; }

// With auto-refresh on, the refresh base decides; otherwise only the flag is set, and the picture
// waits for the Refresh member.
int32_t CISurface::SetDirty() {
    if (m_autoRefresh)
        return CIRefresh::SetDirty();
    m_dirty = 1;
    return 1;
}

// Only a surface with a window reports true.
int32_t CISurface::IsLate() { return m_window != nullptr; }

void CISurface::Refresh() {
    // The flag is cleared at the start and again at the end, so dirtiness raised by the sprite
    // cycle or rendering does not outlive this refresh.
    m_dirty = 0;
    if (ISurfaceCamera* camera = dynamic_cast<ISurfaceCamera*>(m_camera)) {
        // Sprites are updated before rendering so that their mirrors match the frame; the dirty
        // rectangles are dropped because the frame replaces them.
        if (m_sprites)
            m_sprites->Update();  // the mirrors follow the sprites
        m_spritesChanged = 0;
        camera->RenderFrame();
        m_dirtyRects.Clear();
    } else {
        // The sprite cycle runs only when sprites changed and auto-back is on.
        if (m_spritesChanged && m_autoBack && m_sprites)
            m_sprites->RunCycle();
        m_spritesChanged = 0;
        if (m_window != nullptr)
            PresentDirtyRects();
    }
    // A texture-backed surface copies its picture back after either path.
    if (ISurfaceTexture* texture = dynamic_cast<ISurfaceTexture*>(m_texture))
        if (m_picture)
            texture->RefreshFrom(m_picture.get());
    m_dirty = 0;
}

namespace {

// Blits rectangles of the picture to the window at the same place through a
// window-DC surface, with the picture's palette selected at 8 bits. False
// when the window has no DC now.
template <class Rects>
bool BlitToWindow(CSurface* picture, void* window, const Rects& rects) {
    // Rects is a callable that receives the blit function, so the same helper serves many dirty
    // rectangles and a single paint area; source and target coordinates are equal.
    void* dc = OsGetWindowDC(window);
    if (dc == nullptr)
        return false;
    CSurface target;
    if (target.CreateForDC(dc)) {
        void* old = nullptr;
        void* palette = picture->GetDepth() <= 8 ? GetHPalette(picture->GetPalette()) : nullptr;
        if (palette != nullptr) {
            old = OsSelectPalette(dc, palette);
            OsRealizePalette(dc);
        }
        rects([&](const CRect& r) {
            picture->Blit(&target, r.left, r.top, r.left, r.top, r.Width(), r.Height(), 0, 0, 0, 0);
        });
        // The previous palette goes back into the DC before the DC is released.
        if (palette != nullptr)
            OsSelectPalette(dc, old);
        target.Release();
    }
    OsReleaseWindowDC(window, dc);
    return true;
}

}  // namespace

void CISurface::PresentDirtyRects() {
    if (m_dirtyRects.GetCount() == 0 || !m_picture)
        return;
    const bool presented = BlitToWindow(m_picture.get(), m_window, [this](auto&& blit) {
        for (int32_t i = 0; i < m_dirtyRects.GetCount(); ++i) blit(m_dirtyRects[i]);
    });
    // When no DC could be had, the rectangles are kept and shown on a later refresh.
    if (presented)
        m_dirtyRects.Clear();
}

void CISurface::PaintToWindow(const CRect& paint) {
    if (ISurfaceCamera* camera = dynamic_cast<ISurfaceCamera*>(m_camera)) {
        camera->RenderFrame();
        return;
    }
    if (!m_picture || m_window == nullptr)
        return;
    // The paint area is limited to the picture and the client area. Example: picture 640x480,
    // client 800x400, paint (0, 0, 800, 600) gives (0, 0, 640, 400).
    CRect client(0, 0, m_width, m_height);
    CRect window;
    if (OsGetClientRect(m_window, &window)) {
        client.right = std::min(client.right, window.right);
        client.bottom = std::min(client.bottom, window.bottom);
    }
    const CRect area(std::max(paint.left, client.left), std::max(paint.top, client.top),
                     std::min(paint.right, client.right), std::min(paint.bottom, client.bottom));
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    BlitToWindow(m_picture.get(), m_window, [&area](auto&& blit) { blit(area); });
}

// ---- 3D ----

ISurfaceRenderAPI* CISurface::GetRenderAPI(CIBaseClassImpl* cameraObject) {
    // The first API obtained is kept and returned for any later camera.
    if (m_renderAPI != nullptr)
        return m_renderAPI;
    ISurfaceCamera* camera = dynamic_cast<ISurfaceCamera*>(cameraObject);
    if (camera == nullptr)
        RaiseError(m_interpretor, kErrorInvalidReference);
    ISurfaceWorld* world = camera->GetWorld();
    if (world == nullptr)
        RaiseError(m_interpretor, kErrorNoEngineWorld);
    // A driver set on the surface (0 or more) overrides the world's.
    const int32_t driver = m_driver >= 0 ? m_driver : world->GetDriver();
    if (ISurfaceRenderAPI* existing = world->GetRenderAPI())
        if (existing->GetDriver() != driver)
            RaiseError(m_interpretor, kErrorWorldOtherDriver);
    ISurfaceRenderAPI* api = world->CreateRenderAPI(driver);
    // A null API is returned without being stored, so a later call tries again.
    if (api == nullptr)
        return nullptr;
    m_renderAPI = api;
    m_renderAPICamera = cameraObject;
    if (!m_picture)
        return api;
    // The output is set up for this picture; a window's picture then takes
    // the depth the API renders at (the screen's), and so do the program's
    // colour and image depths.
    const int32_t flags = kRenderOutputFlags | (m_fullScreen ? kRenderFullScreen : kRenderWindowed);
    const int32_t depth = api->DetectColorMasks(m_width, m_height, flags, m_depth, m_window);
    if (api->HasFeature(kRenderFeatureAntiAlias))
        api->EnableFeature(kRenderFeatureAntiAlias, 1);
    if (m_window != nullptr && depth > 0) {
        SetColorDepth(m_interpretor, depth);
        SetImageColorDepth(m_interpretor, depth);
    }
    // A new picture is attached as it is made.
    if (depth <= 0 || depth == m_depth || !ReallocateBuffer(m_width, m_height, depth))
        api->AttachSurface(m_picture.get());
    return api;
}

void CISurface::SetCamera(CIBaseClassImpl* camera) {
    m_camera = camera;
    // Mirrors need both a camera and an API that can hold them; the sprite list is touched only
    // when there is a target to set or a list already exists.
    ISpriteMirrorTarget* mirrors = camera != nullptr ? dynamic_cast<ISpriteMirrorTarget*>(m_renderAPI) : nullptr;
    if (mirrors != nullptr || m_sprites)
        Sprites()->SetMirrorTarget(mirrors);
}

void CISurface::ReleaseRenderAPI() {
    if (m_renderAPI == nullptr)
        return;
    int32_t w, h;
    // A fixed-size full-screen API is left first, without the size notification.
    if (m_fullScreen && m_renderAPI->GetFixedSize(&w, &h))
        SetWindowedMode(0);
    // The mirrors are detached before the API goes, so the sprite list keeps no link to it.
    if (m_sprites)
        m_sprites->SetMirrorTarget(nullptr);
    m_renderAPI->Release();
    m_renderAPI = nullptr;
    m_renderAPICamera = nullptr;
}

// ---- life ----

int32_t CISurface::OnObjectDeleted(CIBaseClassImpl* object) {
    // The checks run in this order, so an object held under several links clears only the first
    // that matches.
    if (object == m_ownerObject) {
        if (ISurfaceOwner* owner = dynamic_cast<ISurfaceOwner*>(object))
            owner->DropFontLink();
        m_ownerObject = nullptr;
        m_window = nullptr;
        // The owner's window handle is dropped along with the owner, so later presentation has no
        // window to draw to.
        SetBusyOnce();
    } else if (object == m_texture) {
        m_texture = nullptr;
    } else if (object == m_camera) {
        // The API stays and only forgets the camera; deleting the camera that created the API
        // releases the API below.
        if (m_renderAPI != nullptr)
            m_renderAPI->DropCamera();
        SetCamera(nullptr);
    } else if (object == m_renderAPICamera) {
        ReleaseRenderAPI();
    } else if (auto* user = dynamic_cast<CIPictureUser*>(object)) {
        RemoveImageUser(user);
    }
    return 0;
}

// Full screen is left while the picture and window still exist, the sprites go before the picture
// they draw on, and nothing may touch members after the final delete.
void CISurface::Destroy(int32_t) {
    m_texture = nullptr;
    m_ownerObject = nullptr;
    if (m_fullScreen)
        SetWindowedMode(0);
    m_sprites.reset();
    m_picture.reset();
    ReleaseRenderAPI();
    m_dirtyRects.Free();
    Unregister();
    UnlinkFromClassList();
    DetachFonts();
    delete this;
}

// Registers the creator used for script Surface objects.
void RegisterSurfaceClass() { RegisterClassBinding(kClassSurface, {&MakeScriptObject<CISurface>, nullptr}); }
