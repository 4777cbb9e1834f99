/*
 * Names the Direct3D enumeration values that the renderer passes to its device, so that its calls
 * read as names rather than bare numbers. The named enums are the state keys a setter takes. The
 * anonymous ones hold the values and flag bits those keys and other calls accept, and a value's
 * prefix tells which state or call it goes with.
 */
#pragma once
// The Direct3D 6 enumeration values the renderer sets, by their published
// numbers (render states, texture-stage states, light states, clear flags,
// primitive types and surface caps).
#include <cstdint>

namespace d3d {

enum RenderState : uint32_t {
    kAntialias = 2, kTexturePerspective = 4, kZEnable = 7, kFillMode = 8, kShadeMode = 9, kZWriteEnable = 14,
    kSrcBlend = 19, kDestBlend = 20, kCullMode = 22, kZFunc = 23, kDitherEnable = 26, kAlphaBlendEnable = 27,
    kFogEnable = 28, kSpecularEnable = 29, kFogColor = 34, kFogTableMode = 35, kColorKeyEnable = 41,
    kRangeFogEnable = 48, kFlushBatch = 50,
};

enum StageState : uint32_t {
    kColorOp = 1, kColorArg1 = 2, kColorArg2 = 3, kAlphaOp = 4, kAlphaArg1 = 5, kTexCoordIndex = 11, kAddress = 12, kMagFilter = 16, kMinFilter = 17,
    kMipFilter = 18, kMaxAnisotropy = 21,
};

enum LightState : uint32_t { kLightFogMode = 4, kLightFogStart = 5, kLightFogEnd = 6, kLightFogDensity = 7 };

// Values from different groups share numbers: kTexOpDisable, kArgCurrent, kFilterPoint and
// kMipNone are all 1. Only the prefix says which state a value belongs with, and passing one to
// another state's key would still compile.
enum : uint32_t {
    kTexOpDisable = 1, kTexOpSelectArg1 = 2, kTexOpModulate = 4, kTexOpAdd = 7, kTexOpAddSigned = 8,
    kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2,
    kFilterPoint = 1, kFilterLinear = 2, kFilterAnisotropicMin = 3, kFilterAnisotropicMag = 5,
    kMipNone = 1, kMipPoint = 2, kMipLinear = 3,
    kZUseW = 2, kCmpLess = 2, kCmpGreaterEqual = 7, kCmpAlways = 8,
    kCullNone = 1, kCullCW = 2, kCullCCW = 3, kFillWireframe = 2, kFillSolid = 3, kShadeFlat = 1, kShadeGouraud = 2,
    kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6,
    kAntialiasSortIndependent = 2, kAddressWrap = 1, kAddressClamp = 3,
};

enum : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };
enum : uint32_t { kPrimitiveLineList = 2, kPrimitiveTriangleList = 4, kPrimitiveTriangleFan = 6 };
// DrawPrimitive flags: 4 no clipping, 8 no extents, 0x10 no lighting.
enum : uint32_t {
    // The combined draw flags are unions of the bits named above: 0x1C is 4 | 8 | 0x10, 0x14 is 4
    // | 0x10 and 0x18 is 8 | 0x10.
    kVertexFormat = 0x2C4, kDrawNoClipNoExtentsNoLight = 0x1C, kDrawNoExtents = 8, kDrawNoClipNoLight = 0x14,
    kDrawNoExtentsNoLight = 0x18, kDrawNoLight = 0x10,
};

// Surface description flags and caps.
enum : uint32_t {
    // These flags mark which fields of a surface request are filled; for example, kSdCaps,
    // kSdHeight, kSdWidth and kSdPixelFormat together make 0x1007.
    kSdCaps = 1, kSdHeight = 2, kSdWidth = 4, kSdBackBufferCount = 0x20, kSdPixelFormat = 0x1000,
    kSdMipMapCount = 0x20000, kSdTextureStage = 0x100000,
};
enum : uint32_t {
    // Caps are OR-ed bits; for example, kCapsTexture, kCapsVideoMemory and kCapsLocalVideoMemory
    // together make 0x10005000.
    kCapsBackBuffer = 4, kCapsComplex = 8, kCapsFlip = 0x10, kCapsOffscreenPlain = 0x40, kCapsPrimary = 0x200,
    kCapsSystemMemory = 0x800, kCapsTexture = 0x1000, kCaps3DDevice = 0x2000, kCapsVideoMemory = 0x4000,
    kCapsZBuffer = 0x20000, kCapsMipmap = 0x400000, kCapsLocalVideoMemory = 0x10000000, kCaps2TextureManage = 0x10,
};
enum : uint32_t { kCoopNormalFpu = 0x808, kCoopFullScreenFpu = 0x813 };
enum : uint32_t { kRasterZBufferlessHsr = 0x8000, kRasterWBuffer = 0x40000 };

}  // namespace d3d
