// The surface front object, the implementation base, the prototypes and the
// DIB export and import.
#include "graphics2d/surface.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics2d/colour_match.h"
#include "graphics2d/memory_surface.h"
#include "graphics2d/surface_registry.h"
#include "runtime/base/sys_utils.h"

// ---------------------------------------------------------------------------
// DIB layout

int32_t GetBitmapInfoSize(int depth) {
    // Header of 40 bytes plus 4 bytes per colour table entry up to depth 8 (depth 8 gives 40 +
    // 1024 = 1064, depth 4 gives 104); depth 16 adds three 4-byte masks (52).
    if (depth <= 8) return 40 + 4 * (1 << (depth < 0 ? 0 : depth));
    if (depth == 16) return 52;
    return 40;
}

int32_t GetDIBPitch(int32_t width, int depth) {
    const int d = depth == 15 ? 16 : depth;
    // Rows are rounded up to whole 32-bit words; depth 15 is stored as 16. Example: width 10 at 24
    // bits is 240 bits, (240 + 31) / 32 = 8 words, so 32 bytes.
    const int64_t pitch = ((int64_t(d) * width + 31) / 32) * 4;
    // A row wider than 32 bits can count is refused (0), never wrapped into a
    // small pitch that a buffer of the wrong size would be made for.
    return pitch > INT32_MAX ? 0 : static_cast<int32_t>(pitch);
}

int32_t GetDIBImageSize(int32_t width, int32_t height, int depth) {
    // Example: 10 x 5 at depth 8 gives pitch 12, so 60 pixel bytes plus 1064 header bytes, 1124 in
    // all.
    return GetDIBPitch(width, depth) * height + GetBitmapInfoSize(depth);
}

// ---------------------------------------------------------------------------
// The implementation base

CSurfaceImpl::CSurfaceImpl() : PixelDescriptor{} {
    if (GetSurfaceLibraryFlags() & kPixelFlagMMX) flags |= kPixelFlagMMX;
}

CSurfaceImpl::~CSurfaceImpl() {
    // Only depths up to 8 hold a palette reference to give back.
    if (depth <= 8) CSharedPalette::Release(palette);
    palette = nullptr;
}

// Bytes per pixel round up: 15 bits gives 2, 24 gives 3; the format index picks the pixel
// routines.
void CSurfaceImpl::SetDepth(int32_t newDepth) {
    depth = newDepth;
    formatIndex = FormatIndexOfDepth(newDepth);
    bytesPerPixel = (newDepth + 7) / 8;
    routines = &GetPixelRoutines(formatIndex);
}

int CSurfaceImpl::Init(int32_t newDepth) {
    SetDepth(newDepth);
    bottomUp = 0;
    // Only depth 8 takes the default shared palette, releasing any earlier one first; 0 is
    // returned when none can be had.
    if (newDepth == 8) {
        CSharedPalette::Release(palette);
        palette = GetDefaultSharedPalette();
        if (!palette) return 0;
    }
    return 1;
}

// Takes the prototype's whole pixel format with a new size; the clip rectangle covers the full
// surface and no bits are locked yet.
int CSurfaceImpl::InitLike(const CSurfaceImpl* prototype, int32_t w, int32_t h, int32_t rowPitch) {
    width = w;
    height = h;
    clipLeft = clipTop = 0;
    clipRight = w;
    clipBottom = h;
    depth = prototype->depth;
    formatIndex = prototype->formatIndex;
    bytesPerPixel = prototype->bytesPerPixel;
    bottomUp = prototype->bottomUp;
    routines = prototype->routines;
    lockedBits = rowBase = nullptr;
    pitch = rowStep = rowPitch;
    // A bottom-up surface walks rows with a negative step, so rowStep is the negated pitch while
    // pitch stays positive.
    if (bottomUp) rowStep = -rowPitch;
    // The old palette is released before the prototype's is shared and its count raised, so both
    // surfaces hold one reference each.
    CSharedPalette::Release(palette);
    palette = prototype->palette;
    CSharedPalette::AddRef(palette);
    return 1;
}

// ---------------------------------------------------------------------------
// The null implementation

void CNullSurfaceImpl::GetClipRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) { *x = *y = *w = *h = 0; }

// One static null implementation stands in for every front object that has no real one.
CSurfaceImpl* GetNullSurfaceImpl() {
    static CNullSurfaceImpl null;
    return &null;
}

// ---------------------------------------------------------------------------
// The front object

CSurface::CSurface() : m_impl(GetNullSurfaceImpl()), m_originX(0), m_originY(0), m_status(0) {}

CSurface::~CSurface() { Release(); }

void CSurface::Release() {
    // The shared null implementation is never deleted; every other implementation is owned and
    // deleted here.
    if (m_impl != GetNullSurfaceImpl()) delete m_impl;
    m_impl = GetNullSurfaceImpl();
}

// On failure the status is kSurfaceNoImpl and m_impl is left as it was; the callers release first,
// so it is then the null implementation.
bool CSurface::Adopt(CSurfaceImpl* made) {
    if (!made) {
        m_status = kSurfaceNoImpl;
        return false;
    }
    m_impl = made;
    m_status = 0;
    return true;
}

// A null argument leaves the front object on the null implementation.
void CSurface::SetImpl(CSurfaceImpl* impl) {
    Release();
    if (impl) m_impl = impl;
}

// Sizes below 1 are raised to 1; without a prototype the result is false with status
// kSurfaceNoImpl.
bool CSurface::Create(int32_t w, int32_t h, const CSurface* prototype) {
    Release();
    return Adopt(prototype ? prototype->m_impl->MakeInstance(w < 1 ? 1 : w, h < 1 ? 1 : h) : nullptr);
}

bool CSurface::CreateForDC(void* dc) {
    Release();
    return Adopt(OsCreateWindowDCSurface(dc));
}

bool CSurface::CreateCopy(const CSurface* source, int32_t w, int32_t h) {
    if (!source || !source->IsValid()) {
        Release();
        return false;
    }
    CSurfaceImpl* from = source->m_impl;
    CSurfaceImpl* made;
    // A width of -1 copies at the source size; any other width stretches the whole source into w x
    // h.
    if (w == -1) {
        made = from->MakeInstance(from->width, from->height);
        if (made) from->Blit(made, 0, 0, 0, 0, from->width, from->height, 0, 0, 0, 0);
    } else {
        made = from->MakeInstance(w, h);
        if (made) from->StretchBlit(made, 0, 0, w, h, 0, 0, from->width, from->height, 0, 0, 0);
    }
    // Release comes after the copy is made, since the source may be this object and its
    // implementation is read above.
    Release();
    return Adopt(made);
}

// Groups implementation kinds: 3 and 5 give 1, 4 gives 2, any other kind 0.
int CSurface::GetModeClass() const {
    switch (m_impl->GetKind()) {
    case 3:
    case 5: return 1;
    case 4: return 2;
    default: return 0;
    }
}

int CSurface::IsDirectDraw() const { return m_impl->GetKind() == 5 ? 2 : 0; }

// The origin is always kept here; the implementation is told only when it supports an origin of
// its own.
void CSurface::SetOrigin(int32_t x, int32_t y) {
    if (m_impl->HasOrigin()) m_impl->SetOrigin(x, y);
    m_originX = x;
    m_originY = y;
}

void CSurface::GetOrigin(int32_t* x, int32_t* y) const {
    *x = m_originX;
    *y = m_originY;
}

// Returns the implementation's row base after locking; the caller pairs this with Unlock.
uint8_t* CSurface::Lock() {
    m_impl->Lock();
    return m_impl->rowBase;
}

// The implementation's clip rectangle is in its own coordinates; adding the origin reports it in
// front-object coordinates. With origin (10, 5), an implementation clip at (0, 0) reads as (10,
// 5).
void CSurface::GetClipRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    m_impl->GetClipRect(x, y, w, h);
    *x += m_originX;
    *y += m_originY;
}

// The inverse of GetClipRect: the origin is subtracted before the rectangle reaches the
// implementation.
void CSurface::SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_impl->SetClipRect(x - m_originX, y - m_originY, w, h);
}

// Each point is moved into its own surface's space: destination coordinates lose the destination
// origin, source coordinates this surface's origin. A null destination returns 0 without setting a
// status.
int CSurface::Blit(CSurface* destination, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t transparent, int32_t mode, uint32_t parameter, int32_t soften) {
    if (!destination) return 0;
    return m_impl->Blit(destination->m_impl, dx - destination->m_originX, dy - destination->m_originY,
                        sx - m_originX, sy - m_originY, w, h, transparent, mode, parameter, soften);
}

// Copies the whole surface from its implementation's (0, 0); only the destination origin applies.
int CSurface::CopyToAt(CSurface* destination, int32_t x, int32_t y, int32_t transparent, int32_t mode,
                       uint32_t parameter, int32_t soften) {
    if (!destination) return 0;
    return m_impl->Blit(destination->m_impl, x - destination->m_originX, y - destination->m_originY, 0, 0,
                        m_impl->width, m_impl->height, transparent, mode, parameter, soften);
}

int CSurface::CopyTo(CSurface* destination) { return CopyToAt(destination, 0, 0, 0, 0, 0, 0); }

int CSurface::StretchBlit(CSurface* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                          int32_t sy, int32_t sw, int32_t sh, int32_t transparent, int32_t mode, uint32_t parameter) {
    if (!destination) return 0;
    return m_impl->StretchBlit(destination->m_impl, dx - destination->m_originX, dy - destination->m_originY, dw, dh,
                               sx - m_originX, sy - m_originY, sw, sh, transparent, mode, parameter);
}

int CSurface::StretchTo(CSurface* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t transparent,
                        int32_t mode, uint32_t parameter) {
    if (!destination) return 0;
    return m_impl->StretchBlit(destination->m_impl, dx - destination->m_originX, dy - destination->m_originY, dw, dh,
                               0, 0, m_impl->width, m_impl->height, transparent, mode, parameter);
}

// Both full extents are used in implementation space, so neither origin has any effect.
int CSurface::StretchAll(CSurface* destination) {
    if (!destination) return 0;
    CSurfaceImpl* d = destination->m_impl;
    return m_impl->StretchBlit(d, 0, 0, d->width, d->height, 0, 0, m_impl->width, m_impl->height, 0, 0, 0);
}

// Brings any angle into 0..359 degrees.
int32_t NormaliseAngle(int32_t angle) {
    // Adds just enough whole turns: -30 gives (359 + 30) / 360 = 1 turn, so 330; -361 gives 2
    // turns, so 359. The 64-bit sum keeps INT32_MIN from overflowing.
    if (angle < 0) return static_cast<int32_t>(angle + ((359 - int64_t(angle)) / 360) * 360);
    if (angle >= 360) return angle % 360;
    return angle;
}

// The bounding box of the four rotated corner pixel positions, plus 1 in each direction.
void GetRotatedSize(int32_t w, int32_t h, int32_t angle, int32_t* newWidth, int32_t* newHeight) {
    double c, s;
    // Right angles use exact sine and cosine, so rounding cannot add a stray pixel row. Example: 4
    // x 2 at 90 degrees gives x in 0..1 and y in -3..0, so 2 x 4.
    if (angle == 90) c = 0, s = 1;
    else if (angle == 270) c = 0, s = -1;
    else c = std::cos(angle * 0.01745329251993889), s = std::sin(angle * 0.01745329251993889);
    const double xs[4] = {0, double(w - 1), 0, double(w - 1)};
    const double ys[4] = {0, 0, double(h - 1), double(h - 1)};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(xs[i] * c) + static_cast<float>(ys[i] * s);
        const float y = static_cast<float>(ys[i] * c) - static_cast<float>(xs[i] * s);
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    *newWidth = static_cast<int32_t>(maxX - minX) + 1;
    *newHeight = static_cast<int32_t>(maxY - minY) + 1;
}

// Only an implementation reporting capability 4 may rotate; a refusal or a null destination sets
// kSurfaceRefused.
int CSurface::Rotate(CSurface* destination, int32_t angle, int32_t blend, uint32_t background) {
    if (!m_impl->HasCapability(4) || !destination) {
        m_status = kSurfaceRefused;
        return 0;
    }
    return m_impl->RotateBlit(destination->m_impl, NormaliseAngle(angle), blend, background);
}

// The destination is remade at the rotated size with this surface as prototype and filled with the
// background before the rotation is drawn into it.
int CSurface::RotateCopy(CSurface* destination, int32_t angle, int32_t blend, uint32_t background) {
    if (!destination) return 0;
    const int32_t a = NormaliseAngle(angle);
    int32_t w, h;
    GetRotatedSize(m_impl->width, m_impl->height, a, &w, &h);
    if (w < 1 || h < 1) return 0;
    if (!destination->Create(w, h, this)) return 0;
    destination->Clear(background);
    return Rotate(destination, a, blend, background);
}

// Degrees are truncated toward zero: 1.0 radian becomes 57.
int CSurface::RotateCopyRadians(CSurface* destination, double radians, int32_t blend, uint32_t background) {
    return RotateCopy(destination, static_cast<int32_t>(radians * 57.29577951309679), blend, background);
}

// Refused, with kSurfaceRefused, when this surface has no palette or the implementation rejects
// the change.
int CSurface::SetPalette(CSharedPalette* newPalette, int32_t remap) {
    if (!IsPaletted() || !m_impl->SetPalette(newPalette, remap)) {
        m_status = kSurfaceRefused;
        return 0;
    }
    return 1;
}

int CSurface::SetPaletteEntries(const LogPalette256* data, int32_t remap) {
    if (!IsPaletted() || !m_impl->SetPaletteEntries(data, remap)) {
        m_status = kSurfaceRefused;
        return 0;
    }
    return 1;
}

void CSurface::RemapFromPaletteOf(CSurface* other) {
    if (!other || !IsPaletted() || !other->IsPaletted()) return;
    const CSharedPalette* own = m_impl->palette;
    const CSharedPalette* theirs = other->m_impl->palette;
    if (!own || !theirs) return;
    uint8_t map[256];
    // The map starts as the identity and is applied only when BuildPaletteMap reports success.
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    if (BuildPaletteMap(map, own, theirs, true)) m_impl->ApplyColorMap(map);
}

// State is copied only between surfaces of the same mode class and the same IsDirectDraw value.
void CSurface::CopyDisplayStateFrom(CSurface* other) {
    if (!other || GetModeClass() != other->GetModeClass() || IsDirectDraw() != other->IsDirectDraw()) return;
    m_impl->CopyDisplayState(other->m_impl);
}

// ---------------------------------------------------------------------------
// DIB export and import

int32_t CSurface::GetImageSize() const {
    return GetDIBImageSize(m_impl->width, m_impl->height, m_impl->depth);
}

// The header buffer must hold the header, masks or colour table and, unless flags bit 1 is set or
// bits is given, the pixel data at GetBitmapInfoSize(depth) after the header. Device-only surfaces
// are refused.
bool CSurface::GetBitmapInfo(BitmapInfoHeader* header, void* bits, uint32_t flags) {
    if (!header) {
        m_status = kSurfaceBadArgument;
        return false;
    }
    if (m_impl->IsDeviceOnly()) {
        m_status = kSurfaceRefused;
        return false;
    }
    const int d = m_impl->depth;
    std::memset(header, 0, sizeof *header);
    header->biSize = 40;
    header->biWidth = m_impl->width;
    // A positive height marks the DIB rows as bottom-up in the DIB convention.
    header->biHeight = m_impl->height;
    header->biPlanes = 1;
    // Depth 15 is reported as 16 bits with plain RGB compression and no masks; only depth 16 gets
    // the 5-6-5 masks below.
    header->biBitCount = static_cast<uint16_t>(d == 15 ? 16 : d);
    header->biSizeImage = static_cast<uint32_t>(GetDIBPitch(m_impl->width, d) * m_impl->height);
    uint8_t* behind = reinterpret_cast<uint8_t*>(header + 1);
    if (d == 16) {
        header->biCompression = kDibBitFields;
        const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(behind, masks, sizeof masks);
    } else if (d <= 8 && d > 0) {
        const int entries = 1 << d;
        PaletteEntry* table = reinterpret_cast<PaletteEntry*>(behind);
        std::memset(table, 0, 4 * entries);
        m_impl->GetPaletteEntries(table, 0, entries);
        PaletteEntriesToRGBQuads(table, table, entries);
    }
    // Flags bit 1 asks for the header and table only; no pixels are copied.
    if (flags & 1) return true;
    if (!bits) bits = reinterpret_cast<uint8_t*>(header) + GetBitmapInfoSize(d);
    CDIBMemorySurface wrapper(header, bits, false);
    m_impl->Blit(&wrapper, 0, 0, 0, 0, 0x3FFFFFFF, 0x3FFFFFFF, 0, 0, 0, 0);
    return true;
}

namespace {

// A 1- or 4-bit DIB expanded to 8 bits: the table starts as `base`, the DIB's
// colours (at most 2 or 16) go to entries 10 onwards, pixel v becomes v + 10.
// Null when memory fails, or with `malformed` set when the DIB's bytes are
// not all there.
uint8_t* ExpandToEightBits(const BitmapInfoHeader& h, const uint8_t* start, const uint8_t* bits, int64_t available,
                           const PaletteEntry* base, int64_t* size, bool* malformed) {
    const int bitCount = h.biBitCount;
    const int32_t w = h.biWidth;
    const int32_t rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const uint32_t most = 1u << bitCount;
    // A biClrUsed of 0 means the full table of 2 or 16 entries.
    const uint32_t tableEntries = h.biClrUsed ? h.biClrUsed : most;
    *malformed = true;
    if (tableEntries > 256) return nullptr;
    // The colour table ends after the header's own size plus 4 bytes per entry.
    const int64_t tableEnd = int64_t(h.biSize) + 4 * int64_t(tableEntries);
    const int64_t inPitch = ((int64_t(bitCount) * w + 31) / 32) * 4;
    // Output rows are 8 bits per pixel rounded up to 4 bytes: width 5 gives 8.
    const int64_t outPitch = ((int64_t(w) + 3) / 4) * 4;
    // A negative available count means the size is unknown, and the bounds checks against it are
    // skipped.
    if (available >= 0 && tableEnd > available) return nullptr;
    if (outPitch * rows > INT32_MAX) return nullptr;
    // Without a separate pixel pointer the pixels follow the table in the same block, so they too
    // must lie within the available bytes.
    if (!bits) {
        if (available >= 0 && tableEnd + inPitch * rows > available) return nullptr;
        bits = start + tableEnd;
    }
    *malformed = false;
    *size = 40 + 1024 + outPitch * rows;
    // The new block holds a 40-byte header, a 1024-byte table of 256 entries and the 8-bit rows.
    uint8_t* out = nullptr;
    if (!AllocRetry(static_cast<size_t>(*size), &out)) return nullptr;
    BitmapInfoHeader o = h;
    o.biSize = 40;
    o.biBitCount = 8;
    o.biClrUsed = 256;
    o.biClrImportant = 0;
    o.biSizeImage = static_cast<uint32_t>(outPitch * rows);
    std::memcpy(out, &o, sizeof o);
    uint8_t* table = out + 40;
    PaletteEntriesToRGBQuads(table, base, 256);
    // At most 2 or 16 DIB colours are copied even when biClrUsed claims more: a 4-bit DIB with 20
    // entries copies 16. Their reserved bytes are zeroed below.
    const uint32_t copied = tableEntries < most ? tableEntries : most;
    std::memcpy(table + 40, start + h.biSize, 4 * copied);
    for (uint32_t i = 0; i < copied; ++i) table[40 + 4 * i + 3] = 0;
    uint8_t* pixels = table + 1024;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* in = bits + inPitch * y;
        uint8_t* row = pixels + outPitch * y;
        for (int32_t x = 0; x < w; ++x) {
            // 1-bit pixels are taken from the high bit down (x = 3 is bit 4 of byte 0), 4-bit
            // pixels high nibble first.
            const int v = bitCount == 1 ? (in[x >> 3] >> (7 - (x & 7))) & 1 : (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
            row[x] = static_cast<uint8_t>(v + 10);
        }
        // Row padding is zeroed.
        std::memset(row + w, 0, static_cast<size_t>(outPitch - w));
    }
    return out;
}

}  // namespace

// A negative size means the buffer length is unknown. Unsupported formats give kSurfaceRefused,
// malformed headers kSurfaceBadArgument; the surface keeps its implementation on every failure.
bool CSurface::CreateFromBitmapInfo(const BitmapInfoHeader* info, const void* bits, uint32_t flags, int64_t size) {
    if (!info || (size >= 0 && size < 40)) {
        m_status = kSurfaceBadArgument;
        return false;
    }
    BitmapInfoHeader h;
    std::memcpy(&h, info, sizeof h);
    const int bc = h.biBitCount;
    const bool fields = h.biCompression == kDibBitFields;
    if (m_impl->IsDeviceOnly() || (h.biCompression != kDibRgb && !fields) ||
        (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) || (fields && bc != 16 && bc != 32)) {
        m_status = kSurfaceRefused;
        return false;
    }
    // INT32_MIN is refused as a height because its magnitude, needed for top-down DIBs with
    // negative heights, does not fit in 32 bits.
    if (h.biSize < 40 || (size >= 0 && int64_t(h.biSize) > size) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN) {
        m_status = kSurfaceBadArgument;
        return false;
    }
    uint8_t* expanded = nullptr;
    const BitmapInfoHeader* dib = info;
    const void* dibBits = bits;
    int64_t dibSize = size;
    // 1- and 4-bit DIBs are expanded to 8 bits first, around the surface's own palette when it has
    // one, otherwise the library default.
    if (bc < 8) {
        PaletteEntry base[256];
        if (m_impl->depth <= 8 && m_impl->palette) std::memcpy(base, m_impl->palette->entries, sizeof base);
        else std::memcpy(base, GetLibraryDefaultPalette().entries, sizeof base);
        bool malformed = false;
        expanded = ExpandToEightBits(h, reinterpret_cast<const uint8_t*>(info), static_cast<const uint8_t*>(bits), size,
                                     base, &dibSize, &malformed);
        if (!expanded) {
            m_status = malformed ? kSurfaceBadArgument : kSurfaceNoImpl;
            return false;
        }
        dib = reinterpret_cast<const BitmapInfoHeader*>(expanded);
        // The expanded block carries its pixels after the table, so no separate pointer is passed.
        dibBits = nullptr;
    }
    bool result = false;
    {
        // A wrapper depth of 0 means the wrapper refused the DIB.
        CDIBMemorySurface wrapper(dib, dibBits, true, dibSize);
        if (wrapper.depth == 0) {
            m_status = kSurfaceBadArgument;
        } else {
            // Without flags bit 1 and with both sides paletted, flags bit 4 takes the DIB's
            // palette as it is; otherwise a derived palette is set, and when it differs from the
            // DIB's the pixels are remapped after the copy.
            const bool paletted = m_impl->depth <= 8 && wrapper.depth <= 8;
            bool remap = (flags & 1) != 0;
            if (!remap && paletted && wrapper.palette) {
                if (flags & 4) {
                    m_impl->SetPalette(wrapper.palette, 0);
                } else {
                    CSharedPalette* arranged = DeriveSharedPalette(wrapper.palette, nullptr);
                    m_impl->SetPalette(arranged, 0);
                    if (arranged != wrapper.palette) remap = true;
                    CSharedPalette::Release(arranged);
                }
            }
            CSurfaceImpl* target = m_impl;
            // A size mismatch makes a new implementation of the same format; the same size copies
            // into the current one.
            if (wrapper.width != m_impl->width || wrapper.height != m_impl->height)
                target = m_impl->MakeInstance(wrapper.width, wrapper.height);
            if (!target) {
                m_status = kSurfaceNoImpl;
            } else {
                // Calls the base-class Blit rather than any override the wrapper has.
                wrapper.CSurfaceImpl::Blit(target, 0, 0, 0, 0, 0x3FFFFFFF, 0x3FFFFFFF, 0, 0, 0, 0);
                if (remap && paletted && wrapper.palette) target->RemapFromPalette(wrapper.palette);
                // The new implementation replaces the old only after the copy, so a failure above
                // leaves the surface as it was.
                if (target != m_impl) SetImpl(target);
                m_status = 0;
                result = true;
            }
        }
    }
    // Freed on every path, after the wrapper is gone; it is null when no expansion took place.
    FreeAndNull(&expanded);
    return result;
}

// ---------------------------------------------------------------------------
// Prototypes

namespace {

// Five slots per kind, one per format index, and single holders for the other kinds.
struct PrototypeHolders {
    CSurface memory[5];
    CSurface dib[5];
    CSurface keptDC[5];
    CSurface directDraw;
    CSurface directDrawSystem;
    CSurface windowDC;
};

PrototypeHolders& Holders() {
    // Never deleted, so no destructor runs at exit; prototypes are dropped only through
    // ReleaseSurfacePrototypes.
    static PrototypeHolders* holders = new PrototypeHolders;  // outlives every surface
    return *holders;
}

bool g_prototypesMade = false;

}  // namespace

void CreateSurfacePrototypes() {
    PrototypeHolders& h = Holders();
    for (int i = 0; i < 5; ++i) {
        CMemorySurface* memory = new (std::nothrow) CMemorySurface;
        // A memory prototype whose Init fails is deleted, and SetImpl with null leaves that slot
        // on the null implementation.
        if (memory && !memory->Init(DepthOfFormatIndex(i))) {
            delete memory;
            memory = nullptr;
        }
        h.memory[i].SetImpl(memory);
    }
    // Every other prototype is made by the platform layer.
    OsCreateSurfacePrototypes({h.dib, h.keptDC, &h.directDraw, &h.directDrawSystem, &h.windowDC});
    g_prototypesMade = true;
}

void ReleaseSurfacePrototypes() {
    PrototypeHolders& h = Holders();
    for (int i = 0; i < 5; ++i) {
        h.memory[i].Release();
        h.dib[i].Release();
        h.keptDC[i].Release();
    }
    h.directDraw.Release();
    h.directDrawSystem.Release();
    h.windowDC.Release();
    g_prototypesMade = false;
}

bool SurfacePrototypesExist() { return g_prototypesMade; }

// Usable only when a 32 x 32 surface can be made from the DirectDraw prototype; the lock and
// unlock are exercised but their results are not checked.
bool IsDirectDrawUsable() {
    CSurface probe;
    if (!probe.Create(32, 32, &Holders().directDraw)) return false;
    probe.Lock();
    probe.Unlock();
    return true;
}

bool SelectPixelFormat(const CSurface** holder, int32_t depth, int32_t placement, int32_t backEnd) {
    // The depth is rounded up to a supported one: 12 gives 15, 20 gives 24, anything above 24
    // gives 32.
    const int32_t normal = depth <= 8 ? 8 : depth <= 15 ? 15 : depth == 16 ? 16 : depth <= 24 ? 24 : 32;
    const int index = FormatIndexOfDepth(normal);
    PrototypeHolders& h = Holders();
    const CSurface* chosen = nullptr;
    if (placement == kPlaceMemory) {
        chosen = &h.memory[index];
    } else if (placement >= kPlaceDIB && placement <= kPlaceSystemMemory) {
        // Back end 0 uses the DIB or kept-DC prototypes; back end 2 uses DirectDraw when it can be
        // used; any other case falls back to the kept-DC prototype.
        if (backEnd == 0) {
            chosen = placement == kPlaceKeptDC ? &h.keptDC[index] : &h.dib[index];
        } else if (backEnd == 2 && IsDirectDrawUsable()) {
            chosen = placement == kPlaceSystemMemory ? &h.directDrawSystem : &h.directDraw;
            // A DirectDraw prototype of depth 0 was never made, so the kept-DC one is used
            // instead.
            if (chosen->GetDepth() == 0) chosen = &h.keptDC[index];
        } else {
            chosen = &h.keptDC[index];
        }
    }
    *holder = chosen;
    // A holder may be set and the result still false when the depth had to be rounded; an unknown
    // placement gives a null holder.
    return chosen && depth == normal;
}

// The kept-DC prototype for the rounded depth, returned even when the depth was not exact.
const CSurface* GetDCSurfacePrototype(int32_t depth) {
    const CSurface* holder = nullptr;
    SelectPixelFormat(&holder, depth, kPlaceKeptDC, 0);
    return holder;
}
