/*
 * Presents the software renderer's frames through the function table `system`. Init sets the
 * cooperative level and calls CreateSurfaces. Windowed, CreateSurfaces pairs a plain primary
 * surface and its clipper with an off-screen back buffer. Full screen, it switches the display
 * mode and takes the flip chain's back buffer. It then reads the back buffer's masks and pitch and
 * fetches gamma control. A frame runs BeginFrame to clear, LockTarget and UnlockTarget around
 * drawing, and EndFrame to blit or flip. All methods share the four surface pointers, and
 * ReleaseSurfaces resets them together.
 */
#include "render/directdraw/directdraw_presenter.h"

#include "engine3d/camera.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "graphics2d/pixel_format.h"
#include "render/directdraw/os_directdraw.h"
#include "render/driver.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kLevelNormal = 8;          // DDSCL_NORMAL
constexpr uint32_t kLevelExclusive = 0x13;    // DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE
constexpr uint32_t kLevelFullScreen = 0x813;  // ... | DDSCL_FPUSETUP

template <class T>
void ReleaseInto(T*& object) {
    // Nulling after release means that when ReleaseSurfaces runs again, as CreateSurfaces and
    // SetMode make it do, no object is released twice.
    if (object) LRenderAPI_DirectX::system.release(object);
    object = nullptr;
}

}  // namespace

// Starts as the platform table. Every presenter calls through this one static, so replacing it
// affects all instances.
LDirectDrawSystem LRenderAPI_DirectX::system = kOsDirectDrawSystem;

int32_t DepthFromMasks(uint32_t red, uint32_t green, uint32_t blue, int32_t depth) {
    // Only these two exact mask sets change the depth. Red 0x7C00, green 0x3E0 and blue 0x1F give
    // 15; any other masks keep the depth passed in.
    if (red == 0x7C00 && green == 0x3E0 && blue == 0x1F) return 15;
    if (red == 0xF800 && green == 0x7E0 && blue == 0x1F) return 16;
    return depth;
}

void GammaRamp(int32_t value, uint16_t* ramp) {
    int32_t g = value & 0xFF;
    // 0 would make the exponent unbounded (a black ramp): the identity.
    if (g == 0) g = 128;
    // With g = 128 the exponent is 1 and entry i is about i × 257, so 255 gives 65535. With g = 64
    // the exponent is 2, so entry 128 is about 16512 instead of the identity's 32896. Only the low
    // byte counts, so 384 acts as 128.
    const double e = 1.0 / (g * 0.0078125);
    for (int i = 0; i < 256; ++i) ramp[i] = uint16_t(std::pow(i * (1.0 / 255.0), e) * 65535.0);
}

LRenderAPI_DirectX::~LRenderAPI_DirectX() {
    // The camera is detached before the surfaces go. `window` is only cleared here, never
    // released.
    DetachCamera();
    ReleaseSurfaces();
    window = nullptr;
}

void* LRenderAPI_DirectX::DirectDraw() const {
    // Null when the driver is not the DirectDraw driver, which makes CreateSurfaces and Init fail.
    auto* d = dynamic_cast<LAPI_DirectX*>(driver);
    return d ? d->directDraw2 : nullptr;
}

void LRenderAPI_DirectX::ReleaseSurfaces() {
    // Gamma control and the back buffer come from the primary surface, and the clipper is set on
    // it, so all three are released before it.
    ReleaseInto(gamma);
    ReleaseInto(backBuffer);
    ReleaseInto(clipper);
    ReleaseInto(primary);
}


int32_t LRenderAPI_DirectX::CreateSurfaces() {
    void* dd = DirectDraw();
    if (!dd) return 0;
    // A clipper of an earlier set-up goes with its primary surface.
    ReleaseSurfaces();
    if (flags & kWindowed) {
        if (!system.setCooperativeLevel(dd, window, kLevelNormal)) return 0;
        // A count of 0 gives a plain primary that receives EndFrame's blit.
        primary = system.createPrimary(dd, 0);
        if (!primary) return 0;
        clipper = system.createClipper(dd, window, primary);
        if (!clipper) return 0;
        // The off-screen buffer takes the target's width and height, not the screen's, and
        // EndFrame copies it unscaled.
        backBuffer = system.createOffscreen(dd, width, height);
        if (!backBuffer) return 0;
    } else {
        // No mode of the depth: the set-up fails without reading a record.
        LModeRecord* found = LAPICLBK::FindClosestMode({width, height}, device,
                                                       device ? device->currentDriver : nullptr, mode, depth);
        if (!found) return 0;
        // The chosen mode is stored before the display switch, so `mode` is updated even if a
        // later step answers 0.
        mode = found;
        if (!system.setCooperativeLevel(dd, window, kLevelFullScreen)) return 0;
        if (!system.setDisplayMode(dd, found->width, found->height, depth)) return 0;
        // The target takes the mode's size. A request for 300 x 200 whose nearest mode is 320 x
        // 200 leaves width 320.
        width = found->width;
        height = found->height;
        primary = system.createPrimary(dd, 1);
        if (!primary) return 0;
        backBuffer = system.attachedBackBuffer(primary);
        if (!backBuffer) return 0;
    }
    uint32_t masks[3] = {0, 0, 0};
    int32_t pitch = 0;
    if (!system.describe(backBuffer, masks, &pitch)) return 0;
    // The depth follows the back buffer's real format, so a 16-bit request that lands on a 5-5-5
    // surface records 15.
    depth = uint8_t(DepthFromMasks(masks[0], masks[1], masks[2], depth));
    // The row step is the surface's pitch, which can exceed width × bytes per pixel.
    SetRowStep(pitch);
    // Null when the primary has no gamma control; SetGamma then does nothing.
    gamma = system.gammaControl(primary);
    return 1;
}

int32_t LRenderAPI_DirectX::Init() {
    if (flags & kExternalSurface) {
        // Rows are rounded up to a multiple of 4 bytes. Depth 24 and width 101 give 3 × 101 = 303,
        // stored as 304; depth 8 and width 320 give 320.
        SetRowStep(((int32_t(depth) + 7) / 8 * width + 3) & ~3);
    } else {
        // Answers 18 without a window and 19 when DirectDraw or the surfaces fail.
        if (!window) return 18;
        SetCurrentSoftwareRenderer(this);
        void* dd = DirectDraw();
        // CreateSurfaces sets its own level again, so this level holds only until then.
        const uint32_t level = (flags & kFullScreen) ? kLevelExclusive : kLevelNormal;
        if (!dd || !system.setCooperativeLevel(dd, window, level) || !CreateSurfaces()) return 19;
        ReloadTextures();
    }
    // Both branches end here, so an external surface also gets its view from the row step computed
    // above.
    SetRowStepAndView(rowStep);
    // 0 per channel is the identity ramp.
    SetGamma(0, 0, 0);
    return 0;
}

int32_t LRenderAPI_DirectX::SetMode(int32_t newFlags, int32_t newWidth, int32_t newHeight, int32_t newDepth) {
    // Answers 32 when the current or requested flags name an external surface. A newFlags of kKeep
    // skips the second test.
    if ((flags & kExternalSurface) || (newFlags != kKeep && (uint32_t(newFlags) & kExternalSurface))) return 32;
    ReleaseSurfaces();
    if (newWidth != kKeep) width = newWidth;
    if (newHeight != kKeep) height = newHeight;
    if (newFlags != kKeep) flags = uint32_t(newFlags);
    const int32_t d = newDepth == kKeep ? int32_t(depth) : newDepth;
    const int32_t result = SetupMode(width, height, flags, d, clearColor, window);
    // RefreshAfterModeChange runs even when SetupMode fails, and the caller gets SetupMode's
    // result.
    RefreshAfterModeChange();
    return result;
}

void LRenderAPI_DirectX::BeginFrame() {
    if (!(flags & kClearEachFrame)) return;
    if (flags & kExternalSurface) {
        auto* d = static_cast<PixelDescriptor*>(window);
        // Clears rowBytes × height bytes; a negative height clears nothing.
        if (d && d->rowBase) std::memset(d->rowBase, 0, size_t(rowBytes) * size_t(height > 0 ? height : 0));
    } else if (backBuffer) {
        system.fill(backBuffer, clearColor);
    }
}

void* LRenderAPI_DirectX::LockTarget() {
    if (flags & kExternalSurface) {
        auto* d = static_cast<PixelDescriptor*>(window);
        return d ? d->rowBase : nullptr;
    }
    return backBuffer ? system.lock(backBuffer) : nullptr;
}

void LRenderAPI_DirectX::UnlockTarget(void* pixels) {
    // A null from LockTarget, as after a failed lock, is not unlocked.
    if (!(flags & kExternalSurface) && pixels && backBuffer) system.unlock(backBuffer);
}

void LRenderAPI_DirectX::EndFrame() {
    if (flags & kExternalSurface) return;
    if ((flags & kStatistics) && backBuffer) {
        char text[256];
        // The text is drawn on the back buffer before presenting, so it shows in this frame.
        FrameStatistics(text, sizeof text, 0);
        system.text(backBuffer, text, int32_t(std::strlen(text)));
    }
    // Rectangles are left, top, right, bottom.
    const int32_t source[4] = {0, 0, width, height};
    int32_t destination[4] = {0, 0, width, height};
    if (flags & kWindowed) {
        int32_t x = 0, y = 0;
        system.clientOrigin(window, &x, &y);
        // Windowed, the destination moves to the client area's screen position: origin (100, 50)
        // with a 320 x 240 target gives 100, 50, 420, 290.
        destination[0] += x, destination[2] += x;
        destination[1] += y, destination[3] += y;
    }
    if (!primary) return;
    if (flags & kFullScreen) {
        // Full screen shows the back buffer by flipping the chain. Otherwise the driver's
        // vertical-blank wait runs first, and the DirectDraw driver waits only when its
        // waitVerticalBlank is set.
        system.flip(primary);
    } else {
        if (driver) driver->WaitVerticalBlank();
        system.blit(primary, destination, backBuffer, source);
    }
}

void LRenderAPI_DirectX::SetGamma(int32_t red, int32_t green, int32_t blue) {
    if (!gamma) return;
    // Red, green and blue lie at offsets 0, 256 and 512, the layout setGammaRamp takes.
    uint16_t ramps[3 * 256];
    GammaRamp(red, ramps);
    GammaRamp(green, ramps + 256);
    GammaRamp(blue, ramps + 512);
    system.setGammaRamp(gamma, ramps);
}
