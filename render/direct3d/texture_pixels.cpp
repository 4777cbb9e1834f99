/*
 * Converts the engine's texture pixels into the device's texture layouts and works out device
 * texture sizes. WriteTextureImage chooses by source depth and by the destination format's alpha
 * mask either a plain row copy or one converter. The 16-bit converters go through EachWord, which
 * reads each source word and writes one destination word. The 32-bit ones go through EachPixel32,
 * which only rewrites the alpha byte of rows already copied. Keyed converters pack the key into
 * the source's own layout with KeyWord555 or KeyWord565, compare it with each raw source word, and
 * give matching pixels alpha 0.
 */
#include "render/direct3d/texture_pixels.h"

#include <cstring>
#include <initializer_list>

namespace {

// Words are moved with memcpy, so rows and pitches need no 2-byte alignment, and each word is read
// in the machine's own byte order.
uint16_t Word(const uint8_t* row, int32_t x) {
    uint16_t w;
    std::memcpy(&w, row + 2 * x, 2);
    return w;
}

void PutWord(uint8_t* row, int32_t x, uint16_t w) { std::memcpy(row + 2 * x, &w, 2); }

// The top four bits of red, green and blue at 8-11, 4-7 and 0-3.
uint16_t Nibbles555(uint16_t p) { return uint16_t(((((p >> 1) & 0x3C00) | (p & 0x3C0)) >> 1 | (p & 0x1E)) >> 1); }
// Green is six bits wide here, so the middle step shifts by 2 where the 5-5-5 form shifts by 1.
// For example, 0xFFFF gives ((0x7800 | 0x780) >> 2 | 0x1E) >> 1 = 0x0FFF.
uint16_t Nibbles565(uint16_t p) { return uint16_t(((((p >> 1) & 0x7800) | (p & 0x780)) >> 2 | (p & 0x1E)) >> 1); }

// The top four bits of the alpha byte land in bits 12-15, so 0xC8 gives 0xC000 and any alpha below
// 16 gives 0.
uint16_t AlphaNibble(uint8_t a) { return uint16_t((a & 0xF0) << 8); }

// Runs `pixel(word, x, y)` over every 16-bit source word and stores its
// answer in the destination.
template <class F>
void EachWord(const LPixelArea& area, F pixel) {
    // Row offsets are computed in 64 bits, so pitch times height cannot overflow int32. Each row
    // starts at its own pitch, so any padding at the end of a row is skipped.
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* s = area.source + int64_t(y) * area.sourcePitch;
        uint8_t* d = area.destination + int64_t(y) * area.destinationPitch;
        for (int32_t x = 0; x < area.width; ++x) PutWord(d, x, pixel(Word(s, x), x, y));
    }
}

// Only byte 3 of each 4-byte destination pixel is written. Bytes 0-2 (blue, green, red) go to
// alphaOf for key tests, and the source is never read, so the colour must already be in place.
template <class F>
void EachPixel32(const LPixelArea& area, F alphaOf) {
    for (int32_t y = 0; y < area.height; ++y) {
        uint8_t* d = area.destination + int64_t(y) * area.destinationPitch;
        for (int32_t x = 0; x < area.width; ++x) d[4 * x + 3] = alphaOf(d + 4 * x, x, y);
    }
}

// 4-4-4-4 from 16-bit words: the colour nibbles, and the alpha nibble
// unless the word is the key (when there is one).
template <uint16_t (*Nibbles)(uint16_t)>
void ToNibbles(const LPixelArea& area, const LAlphaSource& alpha, const uint16_t* key) {
    // A word equal to the key keeps its colour nibbles and gets alpha nibble 0; every other word
    // takes the top nibble of its alpha byte.
    EachWord(area, [&](uint16_t p, int32_t x, int32_t y) {
        return uint16_t(key && p == *key ? Nibbles(p) : Nibbles(p) | AlphaNibble(alpha.At(x, y)));
    });
}

// Copies width times bytesPerPixel bytes per row, so destination bytes past that width are left as
// they were.
void CopyRows(const LPixelArea& area, int32_t bytesPerPixel) {
    const size_t rowBytes = size_t(area.width) * size_t(bytesPerPixel);
    for (int32_t y = 0; y < area.height; ++y)
        std::memcpy(area.destination + int64_t(y) * area.destinationPitch, area.source + int64_t(y) * area.sourcePitch,
                    rowBytes);
}

}  // namespace

// Red is the low byte of the key. For example, 0x0000FF gives 0xF8 << 7 = 0x7C00, and bit 15 is
// always 0.
uint16_t KeyWord555(uint32_t c) {
    const uint32_t r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    return uint16_t((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
}

// Red 255 gives 0xF800 and green 255 gives 0xFC << 3 = 0x07E0; green keeps six bits.
uint16_t KeyWord565(uint32_t c) {
    const uint32_t r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    return uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

// The key's pixels keep their colour with bit 15 cleared (transparent); all others get bit 15 set.
void Convert555To1555Keyed(const LPixelArea& area, uint32_t key) {
    const uint16_t k = KeyWord555(key);
    EachWord(area, [k](uint16_t p, int32_t, int32_t) { return uint16_t(p == k ? p & 0x7FFF : p | 0x8000); });
}

void Convert555To1555(const LPixelArea& area) {
    EachWord(area, [](uint16_t p, int32_t, int32_t) { return uint16_t(p | 0x8000); });
}

void Convert555To4444(const LPixelArea& area, const LAlphaSource& alpha) { ToNibbles<Nibbles555>(area, alpha, nullptr); }

void Convert555To4444Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key) {
    const uint16_t k = KeyWord555(key);
    ToNibbles<Nibbles555>(area, alpha, &k);
}

void Convert565To4444(const LPixelArea& area, const LAlphaSource& alpha) { ToNibbles<Nibbles565>(area, alpha, nullptr); }

void Convert565To4444Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key) {
    const uint16_t k = KeyWord565(key);
    ToNibbles<Nibbles565>(area, alpha, &k);
}

void SetAlpha8888(const LPixelArea& area, const LAlphaSource& alpha) {
    EachPixel32(area, [&](const uint8_t*, int32_t x, int32_t y) { return alpha.At(x, y); });
}

// In memory the pixel bytes run blue, green, red, so key 0x0000FF matches the bytes 00 00 FF and
// gets alpha 0.
void SetAlpha8888Keyed(const LPixelArea& area, const LAlphaSource& alpha, uint32_t key) {
    const uint8_t r = key & 0xFF, g = key >> 8 & 0xFF, b = key >> 16 & 0xFF;
    EachPixel32(area, [&](const uint8_t* p, int32_t x, int32_t y) {
        return uint8_t(p[0] == b && p[1] == g && p[2] == r ? 0 : alpha.At(x, y));
    });
}

int32_t WriteTextureImage(uint8_t* destination, int32_t destinationPitch, const LTextureImage& image,
                          uint32_t alphaMask) {
    // These checks come before any write, so a rejected image leaves the surface untouched.
    if (!destination || !image.pixels || image.width <= 0 || image.height <= 0) return 0;
    const LPixelArea area{destination, image.pixels, destinationPitch, image.pitch, image.width, image.height};
    // Depths 8 and 24 are copied whatever the mask is, and no alpha is added. For 16-bit 5-6-5
    // there is no 1-5-5-5 route, so mask 0x8000 returns 0.
    switch (image.bits) {
        case 8: CopyRows(area, 1); return 1;
        case 24: CopyRows(area, 3); return 1;
        case 15:
            if (alphaMask == 0) CopyRows(area, 2);
            else if (alphaMask == 0x8000) image.keyed ? Convert555To1555Keyed(area, image.key) : Convert555To1555(area);
            else if (alphaMask == 0xF000)
                image.keyed ? Convert555To4444Keyed(area, image.alpha, image.key) : Convert555To4444(area, image.alpha);
            else return 0;
            return 1;
        case 16:
            if (alphaMask == 0) CopyRows(area, 2);
            else if (alphaMask == 0xF000)
                image.keyed ? Convert565To4444Keyed(area, image.alpha, image.key) : Convert565To4444(area, image.alpha);
            else return 0;
            return 1;
        case 32:
            // Any nonzero mask counts as alpha in the fourth byte.
            CopyRows(area, 4);
            if (alphaMask) image.keyed ? SetAlpha8888Keyed(area, image.alpha, image.key) : SetAlpha8888(area, image.alpha);
            return 1;
        default: return 0;
    }
}

// With power-of-two caps each side rounds up, stopping at 1 << 30, and a side of 0 or less becomes
// 1. For example, 100 x 30 gives 128 x 32.
void DeviceTextureSize(uint32_t caps, int32_t* width, int32_t* height) {
    if (caps & kTextureCapsPow2) {
        for (int32_t* side : {width, height}) {
            int32_t p = 1;
            while (p < *side && p < (1 << 30)) p <<= 1;
            *side = p;
        }
    }
    // This step runs after the rounding, so 100 x 30 with both caps gives 128 x 128.
    if (caps & kTextureCapsSquareOnly) *width = *height = *width > *height ? *width : *height;
}
