#pragma once
// The conversion of a texture's device-size image into the bytes handed to
// gluBuild2DMipmaps: 8-bit RGB, or RGBA when the texture has a colour key,
// a mask or a translucency below 255. Rows are read with the image's own
// pitch and written back to back (GL_UNPACK_ALIGNMENT 1), so padded rows do
// not shear and a 2-pixel-wide 24-bit image is not read past its end.
// Portable: no OpenGL call here.
#include <cstdint>

struct LTextureImageView {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 0;
    const uint8_t* mask = nullptr;  // one byte per pixel, or none
    int32_t maskPitch = 0;
    bool keyed = false;             // the transparent colour is on
    uint32_t keyColour = 0;         // 0x00BBGGRR
    uint8_t translucency = 255;
};

// 4 (RGBA), 3 (RGB), or 0 when nothing is converted: a size of 0, no
// pixels, a depth other than 15, 16, 24, 32, or rows shorter than the
// width needs.
int32_t ConvertedComponents(const LTextureImageView& image);
// Writes width x height pixels of ConvertedComponents bytes each into `out`;
// nothing when that is 0.
void ConvertTextureImage(const LTextureImageView& image, uint8_t* out);
