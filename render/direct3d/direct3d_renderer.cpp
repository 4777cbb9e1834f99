/*
 * Sets up and tears down the Direct3D renderer's device objects, keeps its texture formats and
 * tracks the process-wide active renderer. Init builds, in order, the surfaces, the device
 * description and depth format, the z-buffer, the device with its light material, and the
 * viewport, then reloads the world's textures. Each failed step returns its own code. The primary
 * surface is shared through the driver, and each renderer holds one use of it. SetMode releases
 * everything and rebuilds through SetupMode. Texture formats are enumerated per kind into a
 * growable list of records. Every device call goes through the static system table.
 */
#include "render/direct3d/direct3d_renderer.h"

#include "engine3d/camera.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_texture.h"
#include "render/driver.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

using namespace d3d;

namespace {

// The renderer whose device polygons and external surfaces draw through; null when none is active.
LRenderAPI_Direct3D* g_active = nullptr;

// Nulls the field after releasing it, so a second call on the same field does nothing.
void ReleaseInto(void*& object) {
    if (object) LRenderAPI_Direct3D::system.release(object);
    object = nullptr;
}

struct FormatSearch {
    const LD3DTextureFormat* wanted;
    LD3DPixelFormat found;
    int32_t matched;
};

// Returning 1 keeps the enumeration going; returning 0 ends it at the first format that matches.
int32_t VisitTextureFormat(const LD3DPixelFormat& f, void* context) {
    auto* s = static_cast<FormatSearch*>(context);
    if (!TextureFormatMatches(f, *s->wanted)) return 1;
    s->found = f;
    s->matched = 1;
    return 0;
}

struct DepthSearch {
    LD3DPixelFormat* out;
    int32_t copied;
};

// Plain depth formats only; a 16-bit one ends the search.
int32_t VisitDepthFormat(const LD3DPixelFormat& f, void* context) {
    auto* s = static_cast<DepthSearch*>(context);
    // Any format with other flags set is passed over.
    if (f.flags != kPixelZBuffer) return 1;
    *s->out = f;
    s->out->size = 32;
    s->copied = 1;
    // A later plain format overwrites an earlier one. For example, 24, 32 and 16 stop at 16; 24
    // and 32 alone leave the 32-bit format.
    return f.bits == 16 ? 0 : 1;
}

}  // namespace

// Static, so the polygon code reaches the same table without a renderer instance.
LDirect3DSystem LRenderAPI_Direct3D::system = kOsDirect3DSystem;

LRenderAPI_Direct3D* ActiveDirect3D() { return g_active; }
void MakeActiveDirect3D(LRenderAPI_Direct3D* renderer) { g_active = renderer; }

LRenderAPI_Direct3D::LRenderAPI_Direct3D(L3DWorld* w, LAPICLBK* d) : LRenderAPICLBK(w, d) {}

// The camera is detached first, and the external texture's back-pointer is cleared before any
// release.
LRenderAPI_Direct3D::~LRenderAPI_Direct3D() {
    DetachCamera();
    // A texture's camera target that its driver deletes first: the texture
    // must not delete it again.
    if (auto* texture = IsExternal() ? static_cast<LTexture_Direct3D*>(window) : nullptr)
        if (texture->renderTarget == this) texture->renderTarget = nullptr;
    ReleaseDeviceObjects();
    ReleaseInto(clipper);
    window = nullptr;
    if (g_active == this) g_active = nullptr;
    // Records are created one by one with new and the array with realloc, so they are freed
    // separately.
    ClearFormats();
    std::free(textureFormats);
}

// Null when the driver is not a LAPI_Direct3D, and then both accessors below give null.
LAPI_Direct3D* LRenderAPI_Direct3D::Driver() const { return dynamic_cast<LAPI_Direct3D*>(driver); }
void* LRenderAPI_Direct3D::DirectDraw() const { return Driver() ? Driver()->directDraw4 : nullptr; }
void* LRenderAPI_Direct3D::Direct3D() const { return Driver() ? Driver()->direct3D3 : nullptr; }

// Without a device, state calls do nothing, so callers need not check for one.
void LRenderAPI_Direct3D::RenderState(uint32_t state, uint32_t value) {
    if (device3D) system.setRenderState(device3D, state, value);
}

// Stage 0 only; the overload taking a stage number reaches stage 1.
void LRenderAPI_Direct3D::StageState(uint32_t state, uint32_t value) {
    if (device3D) system.setTextureStageState(device3D, 0, state, value);
}

void LRenderAPI_Direct3D::Filters(uint32_t min, uint32_t mag, uint32_t mip) {
    StageState(kMinFilter, min);
    StageState(kMagFilter, mag);
    StageState(kMipFilter, mip);
}

void LRenderAPI_Direct3D::AnisotropicFilters() {
    StageState(kMinFilter, kFilterAnisotropicMin);
    StageState(kMagFilter, kFilterAnisotropicMag);
    StageState(kMaxAnisotropy, 8);
    StageState(kMipFilter, kMipNone);
}

// Textures are released first, while the device still exists. The primary is given back only if
// this renderer took a use of it, so a second call gives nothing back.
void LRenderAPI_Direct3D::ReleaseDeviceObjects() {
    // An external surface has no device whose textures it could release.
    if (world && !IsExternal()) world->GetTextureList().ReleaseAll();
    ReleaseInto(viewport);
    ReleaseInto(lightMaterial);
    ReleaseInto(device3D);
    ReleaseInto(zBuffer);
    ReleaseInto(backBuffer);
    if (m_holdsPrimary) ReleasePrimaryUse();
    m_holdsPrimary = false;
}

// One user of the driver's primary less; the last one releases it through
// the same calls that made it.
void LRenderAPI_Direct3D::ReleasePrimaryUse() {
    LAPI_Direct3D* d = Driver();
    if (!d || !d->sharedObject) return;
    // Another renderer still uses the primary, so only this renderer's hold is dropped.
    if (d->sharedCount > 1) {
        d->HoldSharedObject(nullptr);
        return;
    }
    // The driver's fields are cleared before the release, so no renderer can reach the released
    // primary.
    void* primary = d->sharedObject;
    d->sharedObject = nullptr;
    d->sharedCount = 0;
    system.release(primary);
}

void LRenderAPI_Direct3D::ReloadWorldTextures() {
    // The format list is rebuilt before the reload, so textures pick from the new list.
    SetTextureDepth(depth);
    if (world) world->GetTextureList().ReloadAll();
}

// Device set-up.

int32_t LRenderAPI_Direct3D::Init() {
    // Error codes: 18 no window, 19 DirectDraw, cooperation or surfaces, 21 no driver record, 20
    // device description, 22 z-buffer, 23 device, 24 viewport; 0 means success.
    if (!window) return 18;
    // An external surface draws through the active renderer's device: made
    // active itself, it would leave polygons and textures without a device.
    if (IsExternal()) return 0;
    g_active = this;
    // Bit 2 always asks for a back buffer, bit 1 for full screen when not windowed, and bit 4 for
    // a depth buffer.
    uint32_t surfaceFlags = 2;
    if (!(flags & kWindowed)) surfaceFlags |= 1;
    if (flags & kDepthBuffer) surfaceFlags |= 4;
    if (flags & kClearStencil) surfaceFlags |= 8;
    void* dd = DirectDraw();
    if (!dd || !Direct3D()) return 19;
    const uint32_t level = (flags & kFullScreen) ? kCoopFullScreenFpu : kCoopNormalFpu;
    if (system.setCooperativeLevel(dd, window, level) < 0) return 19;
    if (!CreateSurfaces(surfaceFlags)) return 19;
    const LDriverRecord* record = device ? device->currentDriver : nullptr;
    if (!record) return 21;
    if (!ChooseDeviceDescription(record)) return 20;
    if ((surfaceFlags & 4) && !CreateZBuffer()) return 22;
    if (!CreateDevice(record)) return 23;
    if (!CreateViewport()) return 24;
    ReloadWorldTextures();
    return 0;
}

int32_t LRenderAPI_Direct3D::CreateSurfaces(uint32_t surfaceFlags) {
    void* dd = DirectDraw();
    LAPI_Direct3D* d = Driver();
    LD3DSurfaceRequest primary;
    primary.flags = kSdCaps;
    if (surfaceFlags & 1) {
        LDriverRecord* record = device ? device->currentDriver : nullptr;
        LModeRecord* found = LAPICLBK::FindClosestMode({width, height}, device, record, mode, depth);
        // A 15-bit request whose closest mode is not 15-bit is retried at 16; for example, 15
        // requested with a 16-bit mode found sets depth to 16 and searches again.
        if (found && depth == 15 && found->depth != 15) {
            depth = 16;
            found = LAPICLBK::FindClosestMode({width, height}, device, record, mode, depth);
        }
        // No mode of the depth: the step fails without reading a record.
        if (!found) return 0;
        if (system.setDisplayMode(dd, found->width, found->height, depth) < 0) return 0;
        width = found->width;
        height = found->height;
        mode = found;
        // In full screen the primary is the 3D target; with a back buffer it becomes a flip chain
        // of one back buffer.
        primary.caps = kCapsPrimary | kCaps3DDevice;
        if (surfaceFlags & 2) {
            primary.flags |= kSdBackBufferCount;
            primary.backBufferCount = 1;
            primary.caps |= kCapsFlip | kCapsComplex;
        }
    } else {
        // Windowed with a back buffer, the primary stays a plain surface and the offscreen target
        // becomes the 3D device.
        primary.caps = (surfaceFlags & 2) ? kCapsPrimary : kCapsPrimary | kCaps3DDevice;
    }
    // The first renderer creates the primary and later ones take another hold on it.
    // m_holdsPrimary lets ReleaseDeviceObjects give exactly that hold back.
    if (!d->sharedObject) {
        void* surface = nullptr;
        if (system.createSurface(dd, primary, &surface) < 0 || !surface) return 0;
        d->HoldSharedObject(surface);
    } else {
        d->HoldSharedObject(d->sharedObject);
    }
    m_holdsPrimary = true;
    if (surfaceFlags & 1) {
        // Full screen without bit 2 succeeds with no back buffer.
        if (!(surfaceFlags & 2)) return 1;
        if (system.attachedSurface(d->sharedObject, kCapsBackBuffer, &backBuffer) < 0 || !backBuffer) return 0;
    } else {
        // Each renderer owns its clipper; a new one replaces the old.
        ReleaseInto(clipper);
        // The clipper is tied to the window and set on the shared primary. The offscreen target
        // matches the window's width and height.
        if (system.createClipper(dd, window, &clipper) < 0 || !clipper) return 0;
        system.setClipper(d->sharedObject, clipper);
        LD3DSurfaceRequest target;
        target.flags = kSdCaps | kSdHeight | kSdWidth;
        target.width = width;
        target.height = height;
        target.caps = kCapsOffscreenPlain | kCaps3DDevice;
        if (system.createSurface(dd, target, &backBuffer) < 0 || !backBuffer) return 0;
    }
    // For example, a width of 640 at 2 bytes per pixel gives a row step of 1280. The step is left
    // unchanged when the depth has no byte size.
    if (const int32_t bytes = BytesPerPixel(depth)) SetRowStep(width * bytes);
    // Windowed, the display mode is not changed; only the mode record for the current size is
    // looked up.
    if (!(surfaceFlags & 1)) {
        LDriverRecord* record = device ? device->currentDriver : nullptr;
        mode = LAPICLBK::FindClosestMode({width, height}, device, record, mode, depth);
    }
    return 1;
}

int32_t LRenderAPI_Direct3D::ChooseDeviceDescription(const LDriverRecord* record) {
    LD3DDeviceCaps hardware, software;
    if (system.findDevice(Direct3D(), record->handle, &hardware, &software) < 0) return 0;
    // Non-zero hardware flags select the hardware description with a video-memory z-buffer;
    // otherwise the software one with system memory is used.
    zBufferMemory = hardware.flags ? kCapsVideoMemory : kCapsSystemMemory;
    deviceDesc = hardware.flags ? hardware : software;
    // The format defaults to 16 bits before the search, but the step succeeds only when
    // enumeration copies a plain depth format.
    zBufferFormat = LD3DPixelFormat{};
    zBufferFormat.flags = kPixelZBuffer;
    zBufferFormat.bits = 16;
    DepthSearch search{&zBufferFormat, 0};
    system.enumZBufferFormats(Direct3D(), record->handle, &VisitDepthFormat, &search);
    return search.copied;
}

int32_t LRenderAPI_Direct3D::CreateZBuffer() {
    // A device that removes hidden surfaces without a z-buffer succeeds with no depth surface.
    if (deviceDesc.rasterCaps & kRasterZBufferlessHsr) return 1;
    // The w-buffer state is cleared and depth enabled before support is read from the raster caps.
    wBufferSupported = 0;
    DisableState(kStateWBuffer);
    EnableState(kStateDepth);
    wBufferSupported = (deviceDesc.rasterCaps & kRasterWBuffer) ? 1 : 0;
    LD3DSurfaceRequest request;
    request.flags = kSdCaps | kSdHeight | kSdWidth | kSdPixelFormat;
    request.width = width;
    request.height = height;
    request.caps = zBufferMemory | kCapsZBuffer;
    request.pixelFormat = zBufferFormat;
    if (system.createSurface(DirectDraw(), request, &zBuffer) < 0 || !zBuffer) return 0;
    // The depth surface is attached to the back buffer, which must already exist.
    return system.addAttachedSurface(backBuffer, zBuffer) >= 0 ? 1 : 0;
}

int32_t LRenderAPI_Direct3D::CreateDevice(const LDriverRecord* record) {
    // No device for a palettised display.
    if (system.displayDepth(DirectDraw()) <= 8) return 0;
    // If the driver's device fails, the default device (a null handle) is tried; the pointer is
    // reset after each failure.
    if (system.createDevice(Direct3D(), record->handle, backBuffer, &device3D) < 0 || !device3D) {
        device3D = nullptr;
        if (system.createDevice(Direct3D(), nullptr, backBuffer, &device3D) < 0 || !device3D) {
            device3D = nullptr;
            return 0;
        }
    }
    if (system.createLightMaterial(Direct3D(), device3D, &lightMaterial) < 0 || !lightMaterial) return 0;
    // The stored state bits are applied to the new device. Anisotropic filtering is always
    // enabled, and modulate and signed addition only when set.
    RenderState(kCullMode, kCullNone);
    (states & kStateAntialias) ? EnableState(kStateAntialias) : DisableState(kStateAntialias);
    (states & kStatePerspective) ? EnableState(kStatePerspective) : DisableState(kStatePerspective);
    EnableState(kStateAnisotropic);
    if (states & kStateModulate) EnableState(kStateModulate);
    if (states & kStateAddSigned) EnableState(kStateAddSigned);
    RenderState(kDitherEnable, 1);
    RenderState(kAlphaBlendEnable, 0);
    RenderState(kSpecularEnable, 0);
    if (!depthOverride) StandardDepthStates();
    // Both stages start wrapping, which stage0Clamped records for stage 0.
    for (uint32_t stage : {0u, 1u}) system.setTextureStageState(device3D, stage, kAddress, kAddressWrap);
    stage0Clamped = 0;
    // Runs last: its probe changes device states that the set-up above has already written.
    ConfigureLightingOp();
    return 1;
}

int32_t LRenderAPI_Direct3D::CreateViewport() {
    if (system.createViewport(Direct3D(), device3D, width, height, &viewport) < 0 || !viewport) {
        viewport = nullptr;
        return 0;
    }
    return 1;
}

void LRenderAPI_Direct3D::StandardDepthStates() {
    RenderState(kZEnable, 1);
    RenderState(kZWriteEnable, 1);
    RenderState(kZFunc, kCmpLess);
    // The second write wins: W-buffering when its state bit is set, otherwise plain depth testing.
    RenderState(kZEnable, (states & kStateWBuffer) ? uint32_t(kZUseW) : 1u);
}

// Leaves the probe's fill, cull, stage and shade states on the device. Only the
// unsupported-colour-operation result counts as failure; any other validation result counts as
// support.
int32_t LRenderAPI_Direct3D::ProbeAddSigned() {
    if (!device3D) return 0;
    RenderState(kFillMode, kFillSolid);
    RenderState(kCullMode, kCullNone);
    StageState(kColorArg2, kArgTexture);
    StageState(kColorOp, kTexOpAddSigned);
    StageState(kColorArg1, kArgDiffuse);
    RenderState(kShadeMode, d3d::kShadeGouraud);
    return system.validateDevice(device3D) == kD3DUnsupportedColorOperation ? 0 : 1;
}

void LRenderAPI_Direct3D::ConfigureLightingOp() {
    if (!device3D) return;
    // The default is texture × diffuse; signed addition swaps the arguments and needs both the
    // state bit and a passing probe.
    stageColorOp = kTexOpModulate, stageColorArg1 = kArgTexture, stageColorArg2 = kArgDiffuse;
    if ((states & kStateAddSigned) && ProbeAddSigned())
        stageColorOp = kTexOpAddSigned, stageColorArg1 = kArgDiffuse, stageColorArg2 = kArgTexture;
    LD3DDeviceCaps hardware, software;
    // If the caps query fails, multiTexture and the texture limits keep their earlier values.
    if (system.deviceCaps(device3D, &hardware, &software) < 0) return;
    // Either description reporting two or more textures enables two-layer drawing.
    multiTexture = hardware.maxSimultaneousTextures >= 2 || software.maxSimultaneousTextures >= 2 ? 1 : 0;
    maxTextureWidth = hardware.maxTextureWidth, maxTextureHeight = hardware.maxTextureHeight;
    minTextureWidth = hardware.minTextureWidth, minTextureHeight = hardware.minTextureHeight;
}

// Mode changes.

int32_t LRenderAPI_Direct3D::SetMode(int32_t newFlags, int32_t newWidth, int32_t newHeight, int32_t newDepth) {
    // An external surface never changes mode and returns 32.
    if (IsExternal()) return 32;
    const int32_t d = newDepth == kKeep ? int32_t(depth) : newDepth;
    bool reload = false;
    uint32_t given = flags;
    if (newFlags != kKeep) {
        given = uint32_t(newFlags);
        // Leaving full screen restores the display mode, and restores the window style when one
        // was saved; -1 means none was saved.
        if ((flags & kFullScreen) && (given & kWindowed)) {
            if (DirectDraw()) system.restoreDisplayMode(DirectDraw());
            if (savedWindowStyle != -1) system.setWindowStyle(window, savedWindowStyle);
            reload = true;
        } else if ((flags & kWindowed) && (given & kFullScreen)) {
            // The window style is saved before the full-screen style is set, so that the way back
            // can restore it.
            savedWindowStyle = system.getWindowStyle(window);
            system.setWindowStyle(window, int32_t(0x86000000u));
            reload = true;
        }
        // A stencil needs a depth buffer, so one is forced on.
        if (given & kClearStencil) {
            reload = true;
            if (!(flags & kDepthBuffer)) given |= kDepthBuffer;
        }
    }
    // Everything is released before the size and flags change; SetupMode then rebuilds with them.
    ReleaseDeviceObjects();
    if (newWidth != kKeep) width = newWidth;
    if (newHeight != kKeep) height = newHeight;
    flags = given;
    depth = uint8_t(d);
    const uint32_t saved = states;
    const int32_t result = SetupMode(width, height, flags, d, clearColor, window);
    // States saved before the rebuild are put back unless they held the unset marker.
    if (saved != kStatesUnset) states = saved;
    // Textures are reloaded only on a switch between windowed and full screen, or when a stencil
    // is requested.
    if (reload) ReloadWorldTextures();
    return result;
}

int32_t LRenderAPI_Direct3D::ResetMode(int32_t windowed) {
    return IsExternal() ? 0 : LRenderAPICLBK::ResetMode(windowed);
}

// Texture formats.

void LRenderAPI_Direct3D::ClearFormats() {
    // Deletes the records but keeps the array and its capacity for reuse.
    for (int32_t i = 0; i < textureFormatCount; ++i) delete textureFormats[i];
    textureFormatCount = 0;
}

void LRenderAPI_Direct3D::AppendFormat(const LD3DTextureFormat& format) {
    // The array grows by 16 pointers at a time. If realloc fails, the old array stays, and a
    // failed record allocation drops that record without an error.
    if (textureFormatCount == textureFormatCapacity) {
        const int32_t grown = textureFormatCapacity + 16;
        auto* list = static_cast<LD3DTextureFormat**>(std::realloc(textureFormats, sizeof(void*) * size_t(grown)));
        if (!list) return;  // the record is dropped
        textureFormats = list;
        textureFormatCapacity = grown;
    }
    auto* record = new (std::nothrow) LD3DTextureFormat(format);
    if (record) textureFormats[textureFormatCount++] = record;
}

int32_t LRenderAPI_Direct3D::BuildTextureFormats(int32_t screenDepth) {
    // The list is cleared before the device check, so without a device it stays empty.
    ClearFormats();
    if (!device3D) return 0;
    // Each kind keeps at most one record: the first candidate depth, in list order, that the
    // device can match. An opaque format is required; the alpha kinds are optional.
    for (uint8_t kind : {kFormatOpaque, kFormatAlpha, kFormatOneBitAlpha}) {
        bool matched = false;
        for (const int32_t* d = TextureDepthCandidates(screenDepth); *d && !matched; ++d) {
            LD3DTextureFormat wanted;
            if (!WantedTextureFormat(kind, *d, &wanted)) continue;
            FormatSearch search{&wanted, {}, 0};
            system.enumTextureFormats(device3D, &VisitTextureFormat, &search);
            if (!search.matched) continue;
            wanted.pixelFormat = search.found;
            wanted.found = 1;
            AppendFormat(wanted);
            matched = true;
        }
        if (kind == kFormatOpaque && !matched) return 0;
    }
    return 1;
}

void LRenderAPI_Direct3D::SetTextureDepth(int32_t d) {
    textureDepth = uint32_t(d);
    BuildTextureFormats(d);
}

int32_t LRenderAPI_Direct3D::FindTextureFormat(uint8_t kind, LD3DTextureFormat* out, int32_t d) {
    // An empty list is built on first use. If it is still empty afterwards, the loop finds nothing
    // and 0 is returned.
    if (textureFormatCount == 0) BuildTextureFormats(d);
    for (int32_t i = 0; i < textureFormatCount; ++i) {
        if (textureFormats[i]->kind != kind) continue;
        *out = *textureFormats[i];
        return 1;
    }
    return 0;
}

// The lookup uses textureDepth; d is returned only when no opaque format exists.
int32_t LRenderAPI_Direct3D::ChooseTextureFormat(int32_t d) {
    LD3DTextureFormat format;
    return FindTextureFormat(kFormatOpaque, &format, int32_t(textureDepth)) ? int32_t(format.bits) : d;
}

void* LRenderAPI_Direct3D::GetRenderTargetDirectDraw() {
    void* dd = nullptr;
    // Null without a device or when the query fails.
    if (!device3D || system.renderTargetDirectDraw(device3D, &dd) < 0) return nullptr;
    return dd;
}

namespace {

// Returns the fallback without a device or when the caps query fails.
template <class Pick>
int32_t TextureLimit(void* device, int32_t none, Pick pick) {
    LD3DDeviceCaps hardware, software;
    if (!device || LRenderAPI_Direct3D::system.deviceCaps(device, &hardware, &software) < 0) return none;
    return pick(hardware, software);
}

int32_t Smaller(uint32_t a, uint32_t b) { return int32_t(a < b ? a : b); }
int32_t Larger(uint32_t a, uint32_t b) { return int32_t(a > b ? a : b); }

}  // namespace

// Minimum sizes take the smaller of the hardware and software values, and maximum sizes the
// larger; for example, 2048 and 4096 give a maximum of 4096. With no caps, the minimum falls back
// to 0 and the maximum to the largest int32_t.
int32_t LRenderAPI_Direct3D::GetMinTextureWidth() {
    return TextureLimit(device3D, 0, [](auto& h, auto& s) { return Smaller(h.minTextureWidth, s.minTextureWidth); });
}
int32_t LRenderAPI_Direct3D::GetMinTextureHeight() {
    return TextureLimit(device3D, 0, [](auto& h, auto& s) { return Smaller(h.minTextureHeight, s.minTextureHeight); });
}
int32_t LRenderAPI_Direct3D::GetMaxTextureWidth() {
    return TextureLimit(device3D, 0x7FFFFFFF,
                        [](auto& h, auto& s) { return Larger(h.maxTextureWidth, s.maxTextureWidth); });
}
int32_t LRenderAPI_Direct3D::GetMaxTextureHeight() {
    return TextureLimit(device3D, 0x7FFFFFFF,
                        [](auto& h, auto& s) { return Larger(h.maxTextureHeight, s.maxTextureHeight); });
}
