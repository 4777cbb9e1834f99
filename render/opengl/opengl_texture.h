#pragma once
// LTexture_OpenGL: the texture of the OpenGL driver. Upload converts the
// device-size image (texture_conversion.h) and lets GLU build the mipmap
// chain under a new texture name; the converted bytes stay allocated for
// the texture's life, so "is it uploaded" is a pointer test. Release (also
// the texture list's device release) deletes the name and the bytes; the
// next bind uploads again.
#include "engine3d/texture.h"

#include <cstddef>
#include <cstdint>

class LTexture_OpenGL : public LTexture {
public:
    enum : uint32_t { kNoName = 0xFFFF };

    LTexture_OpenGL(L3DWorld* world, const char* name, LCLBKObject* callback);
    ~LTexture_OpenGL() override;

    int32_t SetPixels(uint8_t* pixels, int32_t pitch, uint8_t* mask, int32_t maskPitch, int32_t width,
                      int32_t height, int32_t owns, int32_t bitsPerPixel, const PaletteEntry* palette) override;
    void SetTransparentColor(int32_t on, uint32_t colour) override;
    void ReleaseDevice() override { Release(); }

    // Converts and hands the image to OpenGL; always 1. A texture of a depth
    // that is not converted keeps its name without an image, so the next
    // bind uploads again (OpenGL draws it untextured).
    int32_t Upload();
    void Release();
    bool IsUploaded() const { return rgbaImage != nullptr; }

    uint32_t glName = kNoName;
    uint8_t* rgbaImage = nullptr;
    std::size_t rgbaSize = 0;
    // The filters last set on this texture object (0: OpenGL's defaults).
    int32_t minFilter = 0, magFilter = 0;
    bool clamped = false;  // the wrap modes are GL_CLAMP (an upload sets GL_REPEAT)
};
