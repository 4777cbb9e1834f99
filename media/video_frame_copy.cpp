/*
 * CopyVideoFrame checks the frame and target, then takes one of three paths: WriteRows copies rows
 * unchanged when SameLayout holds, ConvertRows runs a per-pixel converter from DirectConverter
 * when only the depth differs, and otherwise WriteRows fills the intermediate, which the surface
 * library then blits or stretches into the target. Each row path turns the bottom-up DIB upright,
 * so source row height-1-y lands in surface row y, and locks the surface around its writes.
 * FrameRowBytes bounds every pitch used.
 */
#include "media/video_frame_copy.h"

#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface.h"
#include "media/os_video.h"
#include "runtime/package/shared_palette.h"

#include <cstring>

namespace {

// Larger widths or heights are refused; this also keeps width*bitCount in FrameRowBytes small
// (16384*32 = 524288).
constexpr int32_t kMaxFrameSide = 16384;

// Writes the rows into a surface of the frame's size and depth.
bool WriteRows(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette, CSurface* surface) {
    if (info.bitCount == 8 && palette != nullptr) {
        // Each palette word gives its bits 16-23, 8-15 and 0-7 as the entry's first three bytes,
        // with a zero fourth byte.
        LogPalette256 log{};
        log.version = 0x300;
        log.count = 256;
        for (int i = 0; i < 256; ++i)
            log.entries[i] = {uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i]), 0};
        surface->SetPaletteEntries(&log, 0);
    }
    const int32_t pitch = FrameRowBytes(info.width, info.bitCount);
    // Pitch includes padding to 4 bytes, and only the used bytes are copied: width 3 at 24 bits
    // gives pitch 12 and used 9.
    const int32_t used = info.width * (info.bitCount / 8);
    if (surface->Lock() == nullptr) return false;
    const CSurfaceImpl* d = surface->GetImpl();
    for (int32_t y = 0; y < info.height; ++y)
        std::memcpy(d->rowBase + static_cast<intptr_t>(y) * d->rowStep,
                    rows + static_cast<intptr_t>(info.height - 1 - y) * pitch, static_cast<size_t>(used));
    surface->Unlock();
    return true;
}

// One row of frame pixels converted into a surface row, for the pairs that
// playing into a 32- or 16-bit surface meets; channels narrow by dropping
// low bits and widen by shifting up, as the surface library's blits do.
using RowConverter = void (*)(const uint8_t* from, uint8_t* to, int32_t width);

// Whole pixels are loaded and stored as words (memcpy), which the compiler
// turns into vector loads; per byte the loops cost as much as the decoder.
void Rgb24To32(const uint8_t* from, uint8_t* to, int32_t width) {
    int32_t x = 0;
    // Four bytes read per pixel, the fourth masked off: stops a pixel early.
    for (; x + 1 < width; ++x, from += 3, to += 4) {
        uint32_t v;
        std::memcpy(&v, from, 4);
        v &= 0xFFFFFF;
        std::memcpy(to, &v, 4);
    }
    // The last pixel is assembled byte by byte, so nothing past the row's 3*width bytes is read.
    for (; x < width; ++x, from += 3, to += 4) {
        const uint32_t v = from[0] | from[1] << 8 | uint32_t(from[2]) << 16;
        std::memcpy(to, &v, 4);
    }
}

void Rgb555To32(const uint8_t* from, uint8_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x, from += 2, to += 4) {
        uint16_t p;
        std::memcpy(&p, from, 2);
        const uint32_t v = p;
        // Each 5-bit channel moves to the top of its byte: 0x7FFF becomes 0x00F8F8F8.
        const uint32_t w = (v & 31) << 3 | ((v >> 5) & 31) << 11 | ((v >> 10) & 31) << 19;
        std::memcpy(to, &w, 4);
    }
}

void Rgb565To32(const uint8_t* from, uint8_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x, from += 2, to += 4) {
        uint16_t p;
        std::memcpy(&p, from, 2);
        const uint32_t v = p;
        // Green keeps 6 bits, in bits 10-15: 0xFFFF becomes 0x00F8FCF8.
        const uint32_t w = (v & 31) << 3 | ((v >> 5) & 63) << 10 | ((v >> 11) & 31) << 19;
        std::memcpy(to, &w, 4);
    }
}

void Rgb24To565(const uint8_t* from, uint8_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x, from += 3, to += 2) {
        // The top 5, 6 and 5 bits of bytes 2, 1 and 0 fill bits 11-15, 5-10 and 0-4: white
        // 0xFFFFFF gives 0xFFFF.
        const uint16_t v = uint16_t((from[2] >> 3) << 11 | (from[1] >> 2) << 5 | from[0] >> 3);
        std::memcpy(to, &v, 2);
    }
}

void Rgb555To565(const uint8_t* from, uint8_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x, from += 2, to += 2) {
        uint16_t v;
        std::memcpy(&v, from, 2);
        // Red and green move up one bit and blue stays, so green's new low bit is 0: 0x7FFF
        // becomes 0xFFDF.
        const uint16_t w = uint16_t((v & 0x7FE0) << 1 | (v & 31));
        std::memcpy(to, &w, 2);
    }
}

RowConverter DirectConverter(const CVideoStreamInfo& info, int32_t depth) {
    // A 5-6-5 frame into a 16-bit surface needs no entry, because SameLayout catches it first. Any
    // other pair returns null and takes the intermediate path.
    switch (COsVideoStream::FrameDepth(info)) {
    case 24: return depth == 32 ? Rgb24To32 : depth == 16 ? Rgb24To565 : nullptr;
    case 15: return depth == 32 ? Rgb555To32 : depth == 16 ? Rgb555To565 : nullptr;
    case 16: return depth == 32 ? Rgb565To32 : nullptr;
    default: return nullptr;
    }
}

bool ConvertRows(const uint8_t* rows, const CVideoStreamInfo& info, RowConverter convert, CSurface* surface) {
    const int32_t pitch = FrameRowBytes(info.width, info.bitCount);
    if (surface->Lock() == nullptr) return false;
    const CSurfaceImpl* d = surface->GetImpl();
    for (int32_t y = 0; y < info.height; ++y)
        convert(rows + static_cast<intptr_t>(info.height - 1 - y) * pitch,
                d->rowBase + static_cast<intptr_t>(y) * d->rowStep, info.width);
    surface->Unlock();
    return true;
}

// FrameDepth tells 15 from 16, so a 5-5-5 frame does not match a 5-6-5 surface.
bool SameLayout(const CVideoStreamInfo& info, const CSurface* surface) {
    return surface->GetWidth() == info.width && surface->GetHeight() == info.height &&
           surface->GetDepth() == COsVideoStream::FrameDepth(info);
}

}  // namespace

int32_t FrameRowBytes(int32_t width, int32_t bitCount) {
    if (width <= 0 || width > kMaxFrameSide) return 0;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return 0;
    // Width 3 at 24 bits: (72 + 31) / 32 * 4 = 12.
    return (width * bitCount + 31) / 32 * 4;
}

bool CopyVideoFrame(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette, CSurface* target,
                    CSurface* intermediate) {
    // Checks width, depth and height before any pitch is used.
    if (target == nullptr || !target->IsValid() || FrameRowBytes(info.width, info.bitCount) == 0 ||
        info.height <= 0 || info.height > kMaxFrameSide)
        return false;
    if (SameLayout(info, target)) return WriteRows(rows, info, palette, target);
    const bool sameSize = target->GetWidth() == info.width && target->GetHeight() == info.height;
    // A different size, or a pair without a converter, goes on to the intermediate.
    if (RowConverter convert = sameSize ? DirectConverter(info, target->GetDepth()) : nullptr)
        return ConvertRows(rows, info, convert, target);
    // The intermediate is rebuilt only when invalid or of another size or depth, so it is reused
    // from frame to frame.
    if (!intermediate->IsValid() || !SameLayout(info, intermediate)) {
        const CSurface* prototype = PrototypeLike(nullptr, COsVideoStream::FrameDepth(info));
        if (prototype == nullptr || !intermediate->Create(info.width, info.height, prototype)) return false;
    }
    if (!WriteRows(rows, info, palette, intermediate)) return false;
    // At equal size a plain blit converts the format. Otherwise the frame is stretched to the
    // whole target.
    if (sameSize)
        intermediate->Blit(target, 0, 0, 0, 0, info.width, info.height, 0, 0, 0, 0);
    else
        intermediate->StretchTo(target, 0, 0, target->GetWidth(), target->GetHeight(), 0, 0, 0);
    return true;
}
