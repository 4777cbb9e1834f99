#pragma once
// The Direct3D texture's pixel rules, as plain functions over memory: the
// converters from the engine's texture layouts into the device's texture
// formats, the copy of a whole image into a locked surface, and the size a
// device with power-of-two or square-only textures needs.
//
// Source layouts (engine3d/texture.h): 15 bits x-5-5-5, 16 bits 5-6-5, 24
// and 32 bits blue, green, red (and a fourth byte). Destination layouts:
// 1-5-5-5 (alpha bit 15), 4-4-4-4 (alpha 12-15, red 8-11, green 4-7, blue
// 0-3) and 8-8-8-8 (blue, green, red, alpha bytes in memory).
//
// Every converter walks rows by the two pitches it is given; the alpha of a
// pixel comes from its mask byte when there is a mask, else from the
// texture's translucency t. Keyed converters give the key's pixels alpha 0.
#include <cstdint>

// Where a pixel's alpha comes from: the mask (a byte per pixel, rows
// `maskPitch` apart) or, without one, the constant t.
struct LAlphaSource {
    const uint8_t* mask = nullptr;
    int32_t maskPitch = 0;
    uint8_t t = 255;
    uint8_t At(int32_t x, int32_t y) const { return mask ? mask[int64_t(y) * maskPitch + x] : t; }
};

// The area one converter writes: destination and source rows and pitches.
struct LPixelArea {
    uint8_t* destination;
    const uint8_t* source;
    int32_t destinationPitch, sourcePitch;
    int32_t width, height;
};

// The key 0x00BBGGRR as a 15-bit (x-5-5-5) or 16-bit (5-6-5) word.
uint16_t KeyWord555(uint32_t colour);
uint16_t KeyWord565(uint32_t colour);

void Convert555To1555Keyed(const LPixelArea& area, uint32_t key);
// Every pixel with bit 15 set: no key, everything opaque.
void Convert555To1555(const LPixelArea& area);
void Convert555To4444(const LPixelArea& area, const LAlphaSource& alpha);
void Convert555To4444Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key);
void Convert565To4444(const LPixelArea& area, const LAlphaSource& alpha);
void Convert565To4444Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key);
// In place on 32-bit pixels (the area's source is not read).
void SetAlpha8888(const LPixelArea& area, const LAlphaSource& alpha);
void SetAlpha8888Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key);

// What the texture brings to an upload.
struct LTextureImage {
    const uint8_t* pixels;
    int32_t pitch, width, height, bits;
    LAlphaSource alpha;
    int32_t keyed;  // colour key on
    uint32_t key;   // 0x00BBGGRR
};

// Writes the image into a locked surface of `destinationPitch` by the
// format's alpha mask (0 without alpha). 1 when something was written; 0 for
// a depth or alpha layout no rule covers (nothing is written).
int32_t WriteTextureImage(uint8_t* destination, int32_t destinationPitch, const LTextureImage& image,
                          uint32_t alphaMask);

// Surface size for a device's texture caps: with power-of-two textures (2)
// each side rounds up to a power of two, with square-only (0x20) both take
// the larger side.
enum : uint32_t { kTextureCapsPow2 = 2, kTextureCapsSquareOnly = 0x20 };
void DeviceTextureSize(uint32_t textureCaps, int32_t* width, int32_t* height);
