#include "media/video_frame_copy.h"

#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface.h"
#include "media/os_video.h"
#include "runtime/package/shared_palette.h"

#include <cstring>

namespace {

constexpr int32_t kMaxFrameSide = 16384;

// Writes the rows into a surface of the frame's size and depth.
bool WriteRows(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette, CSurface* surface) {
    if (info.bitCount == 8 && palette != nullptr) {
        LogPalette256 log{};
        log.version = 0x300;
        log.count = 256;
        for (int i = 0; i < 256; ++i)
            log.entries[i] = {uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i]), 0};
        surface->SetPaletteEntries(&log, 0);
    }
    const int32_t pitch = FrameRowBytes(info.width, info.bitCount);
    const int32_t used = info.width * (info.bitCount / 8);
    if (surface->Lock() == nullptr) return false;
    const CSurfaceImpl* d = surface->GetImpl();
    for (int32_t y = 0; y < info.height; ++y)
        std::memcpy(d->rowBase + static_cast<intptr_t>(y) * d->rowStep,
                    rows + static_cast<intptr_t>(info.height - 1 - y) * pitch, static_cast<size_t>(used));
    surface->Unlock();
    return true;
}

bool SameLayout(const CVideoStreamInfo& info, const CSurface* surface) {
    return surface->GetWidth() == info.width && surface->GetHeight() == info.height &&
           surface->GetDepth() == SurfaceDepthOfFrame(info.bitCount);
}

}  // namespace

int32_t SurfaceDepthOfFrame(int32_t bitCount) { return bitCount == 16 ? 15 : bitCount; }

int32_t FrameRowBytes(int32_t width, int32_t bitCount) {
    if (width <= 0 || width > kMaxFrameSide) return 0;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return 0;
    return (width * bitCount + 31) / 32 * 4;
}

bool CopyVideoFrame(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette, CSurface* target,
                    CSurface* intermediate) {
    if (target == nullptr || !target->IsValid() || FrameRowBytes(info.width, info.bitCount) == 0 ||
        info.height <= 0 || info.height > kMaxFrameSide)
        return false;
    if (SameLayout(info, target)) return WriteRows(rows, info, palette, target);
    if (!intermediate->IsValid() || !SameLayout(info, intermediate)) {
        const CSurface* prototype = PrototypeLike(nullptr, SurfaceDepthOfFrame(info.bitCount));
        if (prototype == nullptr || !intermediate->Create(info.width, info.height, prototype)) return false;
    }
    if (!WriteRows(rows, info, palette, intermediate)) return false;
    if (target->GetWidth() == info.width && target->GetHeight() == info.height)
        intermediate->Blit(target, 0, 0, 0, 0, info.width, info.height, 0, 0, 0, 0);
    else
        intermediate->StretchTo(target, 0, 0, target->GetWidth(), target->GetHeight(), 0, 0, 0);
    return true;
}
