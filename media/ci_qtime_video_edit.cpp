// QTime's video editing: surfaces appended as frames to a video track of the
// movie, and the open-file dialog with preview.
#include "media/ci_qtime.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "media/qtime_effects.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kEditScale = 600;  // the time scale of the media frames go into
constexpr uint32_t kDefaultCodec = QtCode("rle ");

}  // namespace

void* CIQTime::WorldOfSurface(CSurface* picture) {
    COsQuickTime* qt = OsQuickTime();
    const int32_t width = picture->GetWidth(), height = picture->GetHeight();
    void* world = qt->NewWorld(kQtFormatArgb, width, height, nullptr);
    if (world == nullptr) return nullptr;
    int32_t rowBytes = 0;
    uint8_t* pixels = qt->LockWorld(world, &rowBytes);
    const bool fits = pixels != nullptr && rowBytes >= width * 4;
    if (!fits || picture->Lock() == nullptr) {
        if (pixels != nullptr) qt->UnlockWorld(world);
        qt->DisposeWorld(world);
        return nullptr;
    }
    // Every pixel, whatever the surface's clip: its colour (red in the low
    // byte; 8 bits through the palette) as A, R, G, B.
    CSurfaceImpl* impl = picture->GetImpl();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = pixels + intptr_t(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour = impl->routines->getPixel(impl, x, y);
            if (impl->depth <= 8) colour = impl->GetPaletteColor(int32_t(colour));
            PutBigEndian32(row + intptr_t(x) * 4, 0xFF000000u | SwapRedBlue(colour & 0xFFFFFF));
        }
    }
    picture->Unlock();
    qt->UnlockWorld(world);
    return world;
}

// Frames go into the movie's visual track (or a new one of the first
// frame's size), into a media begun at the first frame. Ignored while a
// controller is attached or without a movie.
int32_t CIQTime::AppendVideoFrame() {
    if (m_controller != nullptr || m_movie == nullptr) return 0;
    if (!Given(0) || !GetArg(m_interpretor, 0)->IsObjectOfClass(kClassSurface))
        RaiseError(m_interpretor, kErrorBadArgument);
    auto* surface = static_cast<CISurface*>(GetArg(m_interpretor, 0)->GetObject());
    CSurface* picture = surface->GetPicture();
    if (picture == nullptr) RaiseError(m_interpretor, kErrorBadArgument);
    COsQuickTime* qt = OsQuickTime();
    const int32_t width = picture->GetWidth(), height = picture->GetHeight();
    if (m_videoMedia == nullptr) {
        void* track = qt->FindTrack(m_movie, kQtVisualCharacteristic, kQtByCharacteristic);
        if (track == nullptr) track = qt->NewTrack(m_movie, width, height, 0);
        void* media = track != nullptr ? qt->BeginMediaEdit(track, kQtVideoMedia, kEditScale) : nullptr;
        if (media == nullptr) return 0;
        m_videoTrack = track;
        m_videoMedia = media;
    }
    // An omitted duration is the track's so far, in the media's time; at
    // least one unit, as a sample cannot be empty.
    const int32_t scale = qt->TimeScale(m_movie);
    const int64_t duration = Given(1) ? int64_t(GetArgInt(m_interpretor, 1)) * kEditScale / 1000
                             : scale > 0 ? int64_t(qt->TrackDuration(m_videoTrack)) * kEditScale / scale
                                         : 0;
    const uint32_t codec = Given(2) ? uint32_t(GetArgInt(m_interpretor, 2)) : kDefaultCodec;
    const int32_t quality = CodecQuality(ArgOr(3, 512));
    void* world = WorldOfSurface(picture);
    if (world == nullptr) RaiseError(m_interpretor, kErrorOffscreenWorld);
    qt->AddCompressedFrame(m_videoMedia, world, width, height, codec, quality,
                           int32_t(std::clamp<int64_t>(duration, 1, INT32_MAX)));
    qt->DisposeWorld(world);
    return 0;
}

int32_t CIQTime::EndVideoEdit() {
    if (m_videoMedia == nullptr) return 0;
    OsQuickTime()->EndMediaEdit(m_videoTrack, m_videoMedia);
    m_videoTrack = nullptr;
    m_videoMedia = nullptr;
    return 0;
}

int32_t CIQTime::GetFileNamePreview() {
    const std::string path = OsQuickTime()->ChooseFileWithPreview();
    Result(m_interpretor)->SetString(path.c_str(), 0);
    return 0;
}
