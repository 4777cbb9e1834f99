/*
 * Keeps a texture's image in a surface of the active Direct3D renderer. Upload fits the image to
 * the renderer's size limits and takes the first format ChooseFormat finds for the texture's kind
 * order. It then creates a texture-managed surface (with a mip chain when mipmapping is on and the
 * format has no alpha), fetches its texture interface and writes the image while the surface is
 * locked. SetPixels and SetTransparentColor release the surface, so a null d3dTexture means the
 * next use uploads again. The destructor also hands a camera's render target back to its driver
 * for deletion.
 */
#include "render/direct3d/direct3d_texture.h"

#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_renderer.h"
#include "render/direct3d/texture_pixels.h"
#include "render/driver.h"

using namespace d3d;

namespace {

// Textures use the renderer's shared table, so an entry replaced in a test applies here as well.
LDirect3DSystem& System() { return LRenderAPI_Direct3D::system; }

// The renderer's texture size limits, for LTexture::FitToDevice.
class RendererLimits : public LDeviceImage {
public:
    // Borrows the renderer pointer; it only lives for the FitToDevice call in Upload.
    explicit RendererLimits(LRenderAPI_Direct3D* r) : m_r(r) {}
    void GetLimits(int32_t* minW, int32_t* minH, int32_t* maxW, int32_t* maxH) const override {
        *minW = m_r->GetMinTextureWidth(), *minH = m_r->GetMinTextureHeight();
        *maxW = m_r->GetMaxTextureWidth(), *maxH = m_r->GetMaxTextureHeight();
    }
    int32_t GetBitsPerPixel() const override { return 0; }

private:
    LRenderAPI_Direct3D* m_r;
};

// Nulls the pointer even when it was already null, so ReleaseDevice can run any number of times.
void ReleaseInto(void*& object) {
    if (object) System().release(object);
    object = nullptr;
}

}  // namespace

LTexture_Direct3D::~LTexture_Direct3D() {
    ReleaseDevice();
    // renderTarget is cleared before the driver deletes the renderer, so the texture no longer
    // points at it during the delete.
    if (LRenderAPI_Direct3D* target = renderTarget) {
        renderTarget = nullptr;
        target->window = nullptr;
        target->driver->DeleteRenderAPI(target);
    }
}

void LTexture_Direct3D::ReleaseDevice() {
    ReleaseInto(d3dTexture);
    ReleaseInto(surface);
}

int32_t LTexture_Direct3D::SetPixels(uint8_t* pixels, int32_t pitch, uint8_t* mask, int32_t maskPitch, int32_t width,
                                     int32_t height, int32_t owns, int32_t bitsPerPixel, const PaletteEntry* palette) {
    const int32_t result =
        LTexture::SetPixels(pixels, pitch, mask, maskPitch, width, height, owns, bitsPerPixel, palette);
    // The surface goes after the base has taken the new image, so the next use uploads it.
    ReleaseDevice();
    return result;
}

void LTexture_Direct3D::SetTransparentColor(int32_t on, uint32_t colour) {
    // The old surface is released before the key changes; Reload then builds from the new key.
    ReleaseDevice();
    LTexture::SetTransparentColor(on, colour);
    Reload();
}

int32_t LTexture_Direct3D::ChooseFormat(LD3DTextureFormat* out) {
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r) return 0;
    // The world's colour depth is used when there is a world, else the renderer's own depth.
    const int32_t depth = GetWorld() ? GetWorld()->GetColourDepth() : int32_t(r->depth);
    const int32_t keyed = (GetFlags() & kColourKey) ? 1 : 0;
    // The first kind the renderer has a format for wins. For example, a keyed texture with no mask
    // and translucency 255 tries one-bit alpha, then full alpha, then opaque.
    for (const int32_t* kind = TextureKindOrder(GetMask() != nullptr, keyed, GetTranslucency()); *kind >= 0; ++kind)
        if (r->FindTextureFormat(uint8_t(*kind), out, depth)) return 1;
    return 0;
}

int32_t LTexture_Direct3D::CheckColourDepth() {
    LD3DTextureFormat format;
    if (ChooseFormat(&format)) return int32_t(format.bits);
    if (GetBitsPerPixel()) return GetBitsPerPixel();
    // The world's stored depth, never ResolveColourDepth: that asks this
    // very check of a probe texture.
    return GetWorld() ? GetWorld()->GetColourDepth() : 16;
}

int32_t LTexture_Direct3D::Upload() {
    // A camera's picture is drawn, not uploaded: its surfaces are made anew.
    if (GetCamera()) {
        BindCamera(GetCamera(), GetWidth(), GetHeight(), GetBitsPerPixel());
        return 1;
    }
    // An empty image counts as done: there is nothing to upload.
    if (GetWidth() <= 0 || GetHeight() <= 0 || !GetPixels()) return 1;
    ReleaseDevice();
    LRenderAPI_Direct3D* r = ActiveDirect3D();
    if (!r) return 0;
    RendererLimits limits(r);
    FitToDevice(&limits);
    void* dd = r->DirectDraw();
    if (!dd) return kD3DFail;
    LD3DDeviceCaps hardware, software;
    if (!r->device3D || System().deviceCaps(r->device3D, &hardware, &software) < 0) return kD3DFail;
    // The hardware half is used when present (its flags are non-zero), else the software half.
    const uint32_t textureCaps = hardware.flags ? hardware.textureCaps : software.textureCaps;

    LD3DTextureFormat format;
    // No depth conversion happens here: a format whose bits differ from the image's gives 0 with
    // no surface made.
    if (!ChooseFormat(&format) || int32_t(format.bits) != GetBitsPerPixel()) return 0;
    const bool mipmaps = (r->states & LRenderAPI_Direct3D::kStateMipmap) && !format.wantAlpha;
    LD3DSurfaceRequest request;
    request.width = GetWidth();
    request.height = GetHeight();
    // The requested size is adjusted by the device's texture caps after FitToDevice has limited
    // the image.
    DeviceTextureSize(textureCaps, &request.width, &request.height);
    request.flags = kSdCaps | kSdHeight | kSdWidth | kSdPixelFormat | kSdTextureStage;
    request.caps = kCapsTexture;
    request.caps2 = kCaps2TextureManage;
    if (mipmaps) {
        request.flags |= kSdMipMapCount;
        request.caps |= kCapsMipmap | kCapsComplex;
        request.mipMapCount = 4;
    }
    request.pixelFormat = format.pixelFormat;
    if (System().createSurface(dd, request, &surface) < 0 || !surface) {
        surface = nullptr;
        return 0;
    }
    // Without the texture interface, the surface is released too, so no half-made state is kept.
    if (System().textureInterface(surface, &d3dTexture) < 0 || !d3dTexture) {
        d3dTexture = nullptr;
        ReleaseDevice();
        return 0;
    }
    LD3DSurfaceInfo locked;
    if (System().lock(surface, &locked) < 0 || !locked.pixels) {
        // Nothing was copied: keep nothing, so that the next use uploads.
        ReleaseDevice();
        return 0;
    }
    System().clearColorKey(surface);
    LTextureImage image{GetPixels(), GetPitch(), GetWidth(), GetHeight(), GetBitsPerPixel(),
                        LAlphaSource{GetMask(), GetMaskPitch(), GetTranslucency()},
                        (GetFlags() & kColourKey) ? 1 : 0, GetTransparentColor()};
    WriteTextureImage(static_cast<uint8_t*>(locked.pixels), locked.pitch, image,
                      format.wantAlpha ? format.pixelFormat.alphaMask : 0);
    // Mip levels are filled while the top level is still locked; the unlock comes after.
    if (mipmaps) FillMipLevels(BytesPerPixel(GetBitsPerPixel()));
    System().unlock(surface);
    return 1;
}

// Up to four levels below the top, each a nearest-pixel reduction of the
// image written at the level's own row pitch.
int32_t LTexture_Direct3D::FillMipLevels(int32_t bytesPerPixel) {
    void* level = nullptr;
    // The query adds a reference that is dropped at once; the chain keeps the level alive.
    if (System().attachedSurface(surface, kCapsTexture | kCapsMipmap, &level) < 0 || !level) return 0;
    // The level stays attached to the top surface: the reference goes.
    System().release(level);
    // Sizes halve from the image and stop at 1. For example, 256x64 gives levels of 128x32, 64x16,
    // 32x8 and 16x4.
    int32_t w = GetWidth() / 2, h = GetHeight() / 2;
    for (int32_t round = 0; round < 4 && level && bytesPerPixel; ++round) {
        LD3DSurfaceInfo locked;
        // A level that fails to lock is skipped, but the walk goes on to the next one.
        if (System().lock(level, &locked) >= 0) {
            if (locked.pixels)
                BuildScaledImage(static_cast<uint8_t*>(locked.pixels), w > 0 ? w : 1, h > 0 ? h : 1, locked.pitch,
                                 GetPixels(), GetWidth(), GetHeight(), GetPitch(), GetBitsPerPixel());
            System().unlock(level);
        }
        void* next = nullptr;
        if (System().attachedSurface(level, kCapsTexture | kCapsMipmap, &next) < 0) next = nullptr;
        if (next) System().release(next);
        level = next;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return 1;
}
