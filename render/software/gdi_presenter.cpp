/*
 * Implements the GDI software presenter: the engine renders into an in-memory CSurface, and
 * EndFrame copies it into the window's DC. Every system call goes through the static `system`
 * table, filled from kDefaultSystem with thin wrappers over the surface library and the Os present
 * functions. SetMode switches the display mode when moving between windowed and full screen, then
 * hands the size to SetupMode, whose Init builds a new owned surface in the chosen pixel format
 * and reloads textures. ownsSurface decides whether DeleteOwnedSurface frees the surface; an
 * attached external surface is only let go.
 */
#include "render/software/gdi_presenter.h"

#include "engine3d/camera.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "graphics2d/gdi_utils.h"
#include "graphics2d/surface.h"
#include "render/driver.h"
#include "render/software/os_present.h"

#include <cstring>

namespace {

// A temporary surface wraps the DC, and the whole frame goes to its top-left corner; if the DC
// cannot be wrapped, nothing is copied.
void BlitToDC(CSurface* frame, void* dc) {
    CSurface window;
    if (!window.CreateForDC(dc)) return;
    frame->Blit(&window, 0, 0, 0, 0, frame->GetWidth(), frame->GetHeight(), 0, 0, 0, 0);
}

// Null when SelectPixelFormat leaves the holder unset.
const CSurface* PixelFormatOf(int32_t depth, int32_t kind) {
    const CSurface* holder = nullptr;
    SelectPixelFormat(&holder, depth, kind, 0);
    return holder;
}

// A null format is ignored here, and SetDisplayMode then reports 0.
void RestoreMode(const CSurface* format, void* window) {
    if (format) const_cast<CSurface*>(format)->RestoreDisplayMode(window);
}

int SetDisplayMode(const CSurface* format, void* window, int32_t width, int32_t height, int32_t depth) {
    return format ? const_cast<CSurface*>(format)->SetDisplayMode(window, width, height, depth) : 0;
}

bool CreateSurface(CSurface* surface, int32_t width, int32_t height, const CSurface* format) {
    return surface->Create(width, height, format) && surface->IsValid();
}

}  // namespace

const LGdiPresenterSystem LRenderAPI_Surface_Win32::kDefaultSystem = {
    &OsPresentGetDC, &OsPresentReleaseDC, &OsPresentSelectPalette, &OsPresentText, &BlitToDC,
    &PixelFormatOf,  &RestoreMode,        &SetDisplayMode,         &CreateSurface,
};
LGdiPresenterSystem LRenderAPI_Surface_Win32::system = LRenderAPI_Surface_Win32::kDefaultSystem;

LRenderAPI_Surface_Win32::~LRenderAPI_Surface_Win32() {
    DetachCamera();
    DeleteOwnedSurface();
    window = nullptr;
}

// ownsSurface returns to 1, so the next surface is owned unless AttachSurface says otherwise.
void LRenderAPI_Surface_Win32::DeleteOwnedSurface() {
    if (ownsSurface) delete surface;
    surface = nullptr;
    ownsSurface = 1;
}


int32_t LRenderAPI_Surface_Win32::Init() {
    // This becomes the current software renderer first; polygons without a world take their depth
    // from it. Kind 1 asks for the external format, 2 for the presenter's own.
    SetCurrentSoftwareRenderer(this);
    const CSurface* format = system.pixelFormat(depth, (flags & kExternalSurface) ? 1 : 2);
    DeleteOwnedSurface();
    surface = new CSurface();
    ownsSurface = 1;
    // On failure the half-built surface is released and deleted, surface is left null, and 30 is
    // returned.
    if (!system.createSurface(surface, width, height, format)) {
        surface->Release();
        delete surface;
        surface = nullptr;
        return 30;
    }
    if (window) surface->AttachWindow(window);
    // The renderer's row step is taken from the surface itself, not worked out from the width.
    SetRowStepAndView(surface->GetImpl()->rowStep);
    // A target on an external surface does not reload textures.
    if (flags & kExternalSurface) return 0;
    ReloadTextures();
    return 0;
}

int32_t LRenderAPI_Surface_Win32::SetMode(int32_t newFlags, int32_t newWidth, int32_t newHeight, int32_t newDepth) {
    // External-surface targets never change mode: both going to and leaving that flag return 32.
    if ((uint32_t(newFlags) & kExternalSurface) || (flags & kExternalSurface)) return 32;
    DeleteOwnedSurface();
    int32_t d = newDepth == kKeep ? int32_t(depth) : newDepth;
    const CSurface* format = system.pixelFormat(d, 2);
    const uint32_t wanted = uint32_t(newFlags);
    // Leaving full screen for a window restores the display mode. Any move into full screen looks
    // for the mode closest to the current size at the depth, takes its size and depth, and
    // switches the display to it.
    if ((flags & kFullScreen) && (wanted & kWindowed)) {
        system.restoreDisplayMode(format, window);
    } else if ((flags & (kWindowed | kFullScreen)) && (wanted & kFullScreen)) {
        // No mode of the depth: size and display mode stay as they are.
        LModeRecord* found = LAPICLBK::FindClosestMode({width, height}, device,
                                                       device ? device->currentDriver : nullptr, mode, d);
        if (found) {
            mode = found;
            width = found->width;
            height = found->height;
            d = found->depth;
            system.setDisplayMode(format, window, width, height, d);
        }
    }
    // Explicit sizes and flags override the ones just taken from the found mode.
    if (newWidth != kKeep) width = newWidth;
    if (newHeight != kKeep) height = newHeight;
    if (newFlags != kKeep) flags = wanted;
    const int32_t result = SetupMode(width, height, flags, d, clearColor, window);
    // The refresh runs whether or not SetupMode succeeded.
    RefreshAfterModeChange();
    return result;
}

// The old surface goes first and is freed only if owned. An external surface is never freed by the
// presenter, and null returns to ownership with no surface.
void LRenderAPI_Surface_Win32::AttachSurface(CSurface* external) {
    DeleteOwnedSurface();
    surface = external;
    if (external) {
        SetRowStepAndView(external->GetImpl()->rowStep);
        ownsSurface = 0;
    } else {
        ownsSurface = 1;
    }
}

void LRenderAPI_Surface_Win32::BeginFrame() {
    if (surface) surface->Clear(clearColor);
}

void* LRenderAPI_Surface_Win32::LockTarget() { return surface ? surface->Lock() : nullptr; }

void LRenderAPI_Surface_Win32::UnlockTarget(void*) {
    if (surface) surface->Unlock();
}

void LRenderAPI_Surface_Win32::EndFrame() {
    if (!window) return;
    void* dc = system.getDC(window);
    if (!dc) return;
    void* previous = nullptr;
    bool selected = false;
    // Only an 8-bit surface with a palette gets it selected, and the earlier palette goes back
    // after the copy.
    if (surface && surface->GetDepth() == 8 && surface->GetPalette()) {
        previous = system.selectPalette(dc, GetHPalette(surface->GetPalette()), 0);
        selected = true;
    }
    if (surface) system.blit(surface, dc);
    if (selected) system.selectPalette(dc, previous, 1);
    system.releaseDC(window, dc);
    if (flags & kStatistics) {
        char text[256];
        // 256 bytes is above FrameStatistics' 64-byte minimum and holds either text format.
        FrameStatistics(text, sizeof text, 0);
        if (void* textDC = system.getDC(window)) {
            // White, over the frame (transparent), at the top left corner.
            system.text(textDC, 0, 0, 0xFFFFFF, 1, text, int32_t(std::strlen(text)));
            system.releaseDC(window, textDC);
        }
    }
}
