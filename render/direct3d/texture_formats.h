#pragma once
// The Direct3D renderer's texture formats: which formats a device offers are
// looked for, in which order, and which one a texture takes.
//
// LD3DPixelFormat has the layout of the system's 32-byte pixel format record
// (size, flags, FourCC, bit count, red, green, blue and alpha masks), so the
// platform layer copies it as it stands.
#include <cstdint>

struct LD3DPixelFormat {
    uint32_t size, flags, fourCC, bits;
    uint32_t redMask, greenMask, blueMask, alphaMask;
};
static_assert(sizeof(LD3DPixelFormat) == 32, "the system's pixel format record");

// Pixel format flags that the matching reads.
enum : uint32_t {
    kPixelAlphaPixels = 1, kPixelFourCC = 4, kPixelPaletteIndexed8 = 0x20, kPixelRGB = 0x40, kPixelZBuffer = 0x400,
    kPixelLuminance = 0x20000, kPixelBumpLuminance = 0x40000, kPixelBumpDuDv = 0x80000,
};

// Texture-format kinds.
enum : uint8_t { kFormatOpaque = 0, kFormatOneBitAlpha = 2, kFormatAlpha = 4 };

// One wanted format and, once found, the device's format.
struct LD3DTextureFormat {
    uint32_t bits = 0;
    uint32_t wantAlpha = 0;
    uint32_t wantPalette = 0;
    uint32_t found = 0;
    uint32_t alphaMask = 0;
    uint8_t kind = kFormatOpaque;
    LD3DPixelFormat pixelFormat{};
};

// The depths tried for a screen depth, in order, ending at 0; an empty list
// for a depth that is none of 8, 15, 16, 24, 32. Never 8: the back end asks
// for no palettised texture.
const int32_t* TextureDepthCandidates(int32_t screenDepth);

// The wanted record of one pass for a candidate depth; 0 when the pass skips
// that depth (alpha passes skip 24 and 8, the one-bit pass also 32).
int32_t WantedTextureFormat(uint8_t kind, int32_t bits, LD3DTextureFormat* wanted);

// 1 when the offered format satisfies the wanted one (see the .cpp).
int32_t TextureFormatMatches(const LD3DPixelFormat& offered, const LD3DTextureFormat& wanted);

// The kinds a texture tries, in order, ending at -1: with a mask alpha then
// opaque; without a key at full opacity opaque; translucent alpha, one-bit,
// opaque; keyed one-bit, alpha, opaque.
const int32_t* TextureKindOrder(int32_t hasMask, int32_t keyed, uint8_t translucency);
