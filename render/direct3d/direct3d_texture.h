#pragma once
// LTexture_Direct3D: the texture of the Direct3D driver. It keeps its image
// in a texture-managed surface of the active Direct3D renderer, in one of
// the renderer's texture formats chosen by its colour key, mask and
// translucency (keyed opaque prefers one-bit alpha, translucent or masked
// prefers full alpha). The first use uploads it; every change and every
// device change releases the surface so that the next use uploads again.
#include "engine3d/texture.h"
#include "render/direct3d/texture_formats.h"

#include <cstdint>

class LRenderAPI_Direct3D;

class LTexture_Direct3D : public LTexture {
public:
    LTexture_Direct3D(L3DWorld* world, const char* name, LCLBKObject* callback) : LTexture(world, name, callback) {}
    ~LTexture_Direct3D() override;

    // The bits of the chosen format; without one the texture's own depth,
    // else the world's stored depth.
    int32_t CheckColourDepth() override;
    int32_t SetPixels(uint8_t* pixels, int32_t pitch, uint8_t* mask, int32_t maskPitch, int32_t width, int32_t height,
                      int32_t owns, int32_t bitsPerPixel, const PaletteEntry* palette) override;
    void SetTransparentColor(int32_t on, uint32_t colour) override;
    void ReleaseDevice() override;
    // Makes the texture the picture of a camera: a texture surface in the
    // format ChooseFormat picks, at the size (limited to the active
    // renderer's), and, the first time, an external-surface renderer of the
    // driver bound to the camera whose frames are blitted into it. Without a
    // renderer or a format the camera is kept and the first upload binds it.
    // 0, or 2 when the size cannot be held.
    int32_t BindCamera(L3DCamera* camera, int32_t width, int32_t height, int32_t bitsPerPixel) override;

    // 1 and a copy of the chosen format, or 0 (no active renderer, or none
    // of the kinds the texture tries).
    int32_t ChooseFormat(LD3DTextureFormat* out);
    // Creates and fills the surface. 1: done (or nothing to do); 0: no
    // format, a format of another depth than the image's, or a surface call
    // failed (nothing is kept, the next use tries again); E_FAIL (as int32)
    // without DirectDraw object or device caps.
    int32_t Upload();

    void* surface = nullptr;     // IDirectDrawSurface4
    void* d3dTexture = nullptr;  // IDirect3DTexture2; null: not uploaded
    // The external-surface renderer that draws the camera's frames into
    // the surface; it forgets the texture when its driver deletes it first.
    LRenderAPI_Direct3D* renderTarget = nullptr;

private:
    int32_t FillMipLevels(int32_t bytesPerPixel);
};
