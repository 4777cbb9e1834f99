/*
 * Turns a texture image of 15, 16, 24 or 32 bits per pixel into tightly packed 8-bit RGB or RGBA
 * bytes. ConvertedComponents checks the view and picks 3 or 4 components. ConvertTextureImage
 * calls it again, so a caller sizes its buffer as width × height × that count before converting.
 * Each pixel is decoded from a little-endian 16-bit word or from B, G, R bytes. Its alpha comes
 * from the mask, else from the translucency, and is forced to 0 where the colour key matches.
 */
#include "render/opengl/texture_conversion.h"

#include <cstring>

namespace {

// Bytes per stored pixel. Any other depth gives 0, which ConvertedComponents turns into no
// conversion.
int32_t BytesOf(int32_t bits) {
    switch (bits) {
    case 15: case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// The key as the whole pixel word compares it: a 15-bit word's unused top
// bit then never matches.
uint32_t KeyWord(uint32_t key, int32_t bits) {
    const uint32_t r = key & 0xFF, g = key >> 8 & 0xFF, b = key >> 16 & 0xFF;
    // The channels' top bits are packed as the pixel word holds them: red 0xFF, green 0, blue 0
    // gives 0x7C00 at 15 bits and 0xF800 at 16 bits.
    if (bits == 15) return (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
    if (bits == 16) return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    return 0;
}

}  // namespace

int32_t ConvertedComponents(const LTextureImageView& image) {
    const int32_t bytes = BytesOf(image.bitsPerPixel);
    if (!bytes || !image.pixels || image.width <= 0 || image.height <= 0) return 0;
    // Widened to 64 bits so width × bytes cannot overflow; a 3-pixel-wide 24-bit image needs a
    // pitch of at least 9.
    if (int64_t(image.pitch) < int64_t(image.width) * bytes) return 0;
    if (image.mask && image.maskPitch < image.width) return 0;
    // Alpha is added only when something can make a pixel less than opaque.
    return image.keyed || image.mask || image.translucency < 255 ? 4 : 3;
}

void ConvertTextureImage(const LTextureImageView& image, uint8_t* out) {
    const int32_t components = ConvertedComponents(image);
    if (!components || !out) return;
    const int32_t bits = image.bitsPerPixel, bytes = BytesOf(bits);
    const uint32_t keyWord = KeyWord(image.keyColour, bits);
    const uint8_t keyR = uint8_t(image.keyColour), keyG = uint8_t(image.keyColour >> 8),
                  keyB = uint8_t(image.keyColour >> 16);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + int64_t(y) * image.pitch;
        const uint8_t* maskRow = image.mask ? image.mask + int64_t(y) * image.maskPitch : nullptr;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = row + x * bytes;
            uint8_t r, g, b;
            bool isKey;
            if (bytes == 2) {
                const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8;
                if (bits == 15) {
                    // The 5- or 6-bit fields land left-aligned in the byte with low bits zero: the
                    // 16-bit word 0xFFFF gives r 0xF8, g 0xFC, b 0xF8.
                    r = uint8_t(word >> 7 & 0xF8), g = uint8_t(word >> 2 & 0xF8);
                } else {
                    r = uint8_t(word >> 8 & 0xF8), g = uint8_t(word >> 3 & 0xFC);
                }
                b = uint8_t((word & 0x1F) << 3);
                isKey = word == keyWord;
            } else {
                // 24- and 32-bit pixels store blue first; the fourth byte of a 32-bit pixel is not
                // read.
                b = p[0], g = p[1], r = p[2];
                isKey = r == keyR && g == keyG && b == keyB;
            }
            *out++ = r;
            *out++ = g;
            *out++ = b;
            if (components == 4) {
                // A mask byte replaces the translucency for its pixel; a keyed pixel gets 0
                // whatever the mask says.
                const uint8_t alpha = maskRow ? maskRow[x] : image.translucency;
                *out++ = image.keyed && isKey ? 0 : alpha;
            }
        }
    }
}
