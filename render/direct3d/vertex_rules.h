#pragma once
// The pure rules of the Direct3D drawing: the device's vertex record, the
// texture pairs the device reads for a polygon pair, the diffuse colours of
// the two lighting mixes and the Lambert mean, the background's fog factor,
// and which draw and clip routines a material takes.
#include "render/screen_gradient.h"

#include <cstdint>

// One vertex of the device's pre-transformed format 0x2C4 (40 bytes).
struct LD3DVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float tu1, tv1, tu2, tv2;
};
static_assert(sizeof(LD3DVertex) == 40, "the device's vertex format");

// The device pair of a polygon pair (u, v) for a texture of tiling (tx, ty)
// and offset (ox, oy): u' = (u - ox) tx - cx, v' = -((v - oy) ty - cy), with
// cx = 1 - (trunc((tx - 1) / 2) - (tx - 1) / 2), cy likewise. Without a
// texture: (u, -v).
struct LD3DPairMap {
    LD3DPairMap() = default;
    LD3DPairMap(float tilingU, float tilingV, float offsetU, float offsetV);
    void Apply(float u, float v, float* outU, float* outV) const;
    // Half a texel of a w x h texture added to every pair: the engine reads
    // the texel nearest to a pair (centres at whole texels), the device's
    // point filter the one the pair falls in.
    void NearestTexel(int32_t width, int32_t height);
    // True for a polygon whose texels the engine reads clamped (pairs as
    // Apply gives them), with the whole numbers that bring its pairs into
    // [0, 1] in `shift` (see render/clamped_pairs.h).
    bool Clamped(const float (*pairs)[2], int32_t n, float shift[2]) const;
    bool textured = false;
    float tx = 1.0f, ty = 1.0f, ox = 0.0f, oy = 0.0f, cx = 1.0f, cy = 1.0f;
    float halfU = 0.0f, halfV = 0.0f;
};

// The pairs of a planar polygon's n device vertices moved back by `lag`
// along the screen (see screen_gradient.h): each vertex's tu rhw, tv rhw
// and rhw (both layers) are changed as the sampling point's move changes
// them, so the device reads at a pixel's centre what the engine reads at
// its corner. A polygon without area, or one the move would take behind
// the eye, is left as it is.
void AlignPairsWithEngine(LD3DVertex* v, int32_t n, LSampleLag lag);

// 0xAARRGGBB from bytes.
constexpr uint32_t D3DArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
// The lit colour L (0xAARRGGBB, alpha the intensity) times the material
// colour M (0x00RRGGBB): each channel L x M / 256, alpha 255.
uint32_t ModulatedDiffuse(uint32_t lit, uint32_t material);
// Signed addition: w = 128 - |A - 128| with A the lit alpha, each channel
// (L (128 - w) + M w) / 128, alpha 255.
uint32_t AddedDiffuse(uint32_t lit, uint32_t material);
// One colour for a triangle: each of red, green, blue the integer mean of
// the three, alpha 255.
uint32_t LambertMean(uint32_t a, uint32_t b, uint32_t c);
// The far plane's fog factor for a background at depth d, fog from s to e:
// 255 before s, 0 past e, else trunc(255 (e - d) / (e - s)). With s = e
// (no range to divide) it is 255 before s, else 0.
uint8_t BackgroundFogFactor(float d, float s, float e);

// The routines a material takes.
enum class LD3DRoutine : uint8_t {
    None,
    FlatUnlit, FlatUnlitBlended,
    FlatGouraudMod, FlatGouraudAdd, FlatGouraudBlendedMod, FlatGouraudBlendedAdd,
    FlatLambertMod, FlatLambertAdd, FlatLambertBlendedMod, FlatLambertBlendedAdd,
    TexUnlit, TexUnlitBlended, TexGouraud, TexGouraudBlended, TexLambert, TexLambertBlended,
    EnvUnlit, EnvUnlitBlended, EnvGouraud, EnvGouraudBlended, EnvLambert, EnvLambertBlended,
    TwoLayerUnlit, TwoLayerGouraud, TwoLayerLambert,
    WireUnlit, WireGouraud, WireLambert,
};
enum class LD3DClip : uint8_t { Plain, Shaded };
enum class LD3DLighting : uint8_t { Unlit, Gouraud, Lambert };

struct LD3DMaterialFacts {
    uint32_t flags = 0;          // material bits: 2 wire frame, 4 flat, 8 mapped, 0x200 never drawn
    bool transparent = false;    // the material's transparency test
    int32_t layers = 0;          // texture layers present (0, 1 or 2)
    bool environment = false;    // layer 0 is environment-mapped
};
struct LD3DRoutines {
    LD3DRoutine draw = LD3DRoutine::None;
    LD3DClip clip = LD3DClip::Plain;
};
// The draw and clip routines of a material for the owner's lighting, with
// the modulating variant of each Mod/Add pair.
LD3DRoutines ChooseD3DRoutines(const LD3DMaterialFacts& material, LD3DLighting lighting);
// The routine to run for the lighting bits in force: a Mod routine with
// bit 0x10 (signed addition) gives its Add partner, an Add routine with bit
// 8 (modulation) its Mod partner; every other routine itself.
LD3DRoutine LightingPartner(LD3DRoutine routine, uint32_t lightingStates);
bool IsAddRoutine(LD3DRoutine routine);
// The lighting a routine draws in (None: unlit).
LD3DLighting RoutineLighting(LD3DRoutine routine);
