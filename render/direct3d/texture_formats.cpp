/*
 * Holds the helpers of the texture format search. TextureKindOrder gives the kinds a texture
 * tries, and TextureDepthCandidates gives the depths to try for a screen depth.
 * WantedTextureFormat builds the description for one kind and depth, and TextureFormatMatches
 * tests an enumerated pixel format against that description.
 */
#include "render/direct3d/texture_formats.h"

// Each list ends in 0, and an unknown screen depth gives an empty list. For example, a 16-bit
// screen tries 16, 15, 32, then 24.
const int32_t* TextureDepthCandidates(int32_t screenDepth) {
    static const int32_t k8[] = {32, 24, 16, 15, 0};
    static const int32_t k15[] = {15, 16, 32, 24, 0};
    static const int32_t k16[] = {16, 15, 32, 24, 0};
    static const int32_t k24[] = {24, 32, 16, 15, 0};
    static const int32_t k32[] = {32, 16, 15, 24, 0};
    static const int32_t kNone[] = {0};
    switch (screenDepth) {
        case 8: return k8;
        case 15: return k15;
        case 16: return k16;
        case 24: return k24;
        case 32: return k32;
        default: return kNone;
    }
}

int32_t WantedTextureFormat(uint8_t kind, int32_t bits, LD3DTextureFormat* wanted) {
    LD3DTextureFormat w;
    w.bits = uint32_t(bits);
    w.kind = kind;
    // An opaque format takes any depth with no alpha. Alpha kinds refuse 24 and 8 bits, and
    // one-bit alpha also refuses 32.
    if (kind != kFormatOpaque) {
        if (bits == 24 || bits == 8) return 0;
        if (kind == kFormatOneBitAlpha && bits == 32) return 0;
        w.wantAlpha = 1;
        w.alphaMask = kind == kFormatOneBitAlpha ? 0x8000u : bits == 32 ? 0xFF000000u : 0xF000u;
    }
    *wanted = w;
    return 1;
}

int32_t TextureFormatMatches(const LD3DPixelFormat& f, const LD3DTextureFormat& w) {
    // Luminance, bump, FourCC and sub-16-bit formats never match.
    if (f.flags & (kPixelLuminance | kPixelBumpLuminance | kPixelBumpDuDv)) return 0;
    if (f.bits < 16 || (f.flags & kPixelFourCC)) return 0;
    if (((f.flags & kPixelAlphaPixels) ? 1u : 0u) != w.wantAlpha) return 0;
    // A 16-bit format stands for 15 or 16 wanted bits by its colour masks.
    if (f.bits == 16 && f.alphaMask == w.alphaMask && (w.bits == 15 || w.bits == 16)) {
        const bool rgb565 = f.redMask == 0xF800 && f.greenMask == 0x7E0 && f.blueMask == 0x1F;
        const bool rgb555 = f.redMask == 0x7C00 && f.greenMask == 0x3E0 && f.blueMask == 0x1F;
        const bool rgb444 = f.redMask == 0xF00 && f.greenMask == 0xF0 && f.blueMask == 0xF;
        return (w.bits == 16 ? rgb565 : rgb555) || rgb444 ? 1 : 0;
    }
    return f.bits == w.bits && f.alphaMask == w.alphaMask ? 1 : 0;
}

const int32_t* TextureKindOrder(int32_t hasMask, int32_t keyed, uint8_t t) {
    static const int32_t kMasked[] = {kFormatAlpha, kFormatOpaque, -1};
    static const int32_t kOpaque[] = {kFormatOpaque, -1};
    static const int32_t kTranslucent[] = {kFormatAlpha, kFormatOneBitAlpha, kFormatOpaque, -1};
    static const int32_t kKeyed[] = {kFormatOneBitAlpha, kFormatAlpha, kFormatOpaque, -1};
    if (hasMask) return kMasked;
    // Only an unmasked, unkeyed, fully opaque texture gets the opaque-only list.
    if (!keyed && t == 255) return kOpaque;
    return t < 255 ? kTranslucent : kKeyed;
}
