/*
 * Holds the pure rules behind Direct3D drawing. LD3DPairMap turns polygon texture pairs into
 * device pairs, with an optional half-texel offset, and can report clamped polygons through
 * ClampedPairs. AlignPairsWithEngine moves the perspective-divided attributes by one per-polygon
 * change from LagChange. The colour helpers mix lit and material colours channel by channel.
 * ChooseD3DRoutines picks a draw routine from fixed tables indexed by lighting and transparency.
 * LightingPartner, IsAddRoutine and RoutineLighting answer questions about those routines from the
 * Mod/Add pair table and the lighting groups.
 */
#include "render/direct3d/vertex_rules.h"

#include "render/clamped_pairs.h"

#include <cmath>
#include <cstdlib>

LD3DPairMap::LD3DPairMap(float tilingU, float tilingV, float offsetU, float offsetV)
    : textured(true), tx(tilingU), ty(tilingV), ox(offsetU), oy(offsetV) {
    // Subtracting the whole part leaves minus the fraction of (t - 1) / 2. For example, tx = 2
    // gives ax = 0.5 and cx = 1.5; tx = 1 or 3 gives cx = 1; tx = 0.5 gives ax = -0.25 and cx =
    // 0.75.
    const float ax = (tx - 1.0f) * 0.5f, ay = (ty - 1.0f) * 0.5f;
    cx = 1.0f - (std::trunc(ax) - ax);
    cy = 1.0f - (std::trunc(ay) - ay);
}

void LD3DPairMap::Apply(float u, float v, float* outU, float* outV) const {
    if (!textured) {
        *outU = u;
        *outV = -v;
        return;
    }
    *outU = (u - ox) * tx - cx + halfU;
    *outV = -((v - oy) * ty - cy) + halfV;
}

void LD3DPairMap::NearestTexel(int32_t width, int32_t height) {
    // A 64-texel side gives 0.5 / 64 = 0.0078125. A zero or negative side adds no offset.
    halfU = width > 0 ? 0.5f / float(width) : 0.0f;
    halfV = height > 0 ? 0.5f / float(height) : 0.0f;
}

void AlignPairsWithEngine(LD3DVertex* v, int32_t n, LSampleLag lag) {
    constexpr int32_t kMost = 16;
    // The fixed sample buffer holds 16 vertices, so polygons outside 3..16 are left unchanged.
    if (n < 3 || n > kMost) return;
    LAffineSample<5> samples[kMost];
    for (int32_t i = 0; i < n; ++i) {
        const float r = v[i].rhw;
        // tu and tv times rhw, and rhw itself, change linearly across the screen for a planar
        // polygon. That is why a single change per quantity, from LagChange, is added to every
        // vertex.
        samples[i] = {v[i].x, v[i].y, {v[i].tu1 * r, v[i].tv1 * r, r, v[i].tu2 * r, v[i].tv2 * r}};
    }
    float change[5];
    if (!LagChange(samples, n, lag, change)) return;
    // Every new rhw is checked before any vertex is written, so the polygon is either fully
    // updated or untouched. The negated test also rejects NaN.
    for (int32_t i = 0; i < n; ++i)
        if (!(samples[i].f[2] + change[2] > 0.0f)) return;
    // Dividing by the new rhw turns the moved quantities back into plain pairs; x, y and z stay as
    // they are.
    for (int32_t i = 0; i < n; ++i) {
        const float* f = samples[i].f;
        const float r = f[2] + change[2];
        v[i].rhw = r;
        v[i].tu1 = (f[0] + change[0]) / r;
        v[i].tv1 = (f[1] + change[1]) / r;
        v[i].tu2 = (f[3] + change[3]) / r;
        v[i].tv2 = (f[4] + change[4]) / r;
    }
}

bool LD3DPairMap::Clamped(const float (*pairs)[2], int32_t n, float shift[2]) const {
    const float half[2] = {halfU, halfV};
    // The half-texel offset is passed along so the clamp test sees the same pairs the device
    // reads. An untextured map reports no clamp and a zero shift.
    if (textured) return ClampedPairs(tx, ty, ox, oy, half, pairs, n, shift);
    shift[0] = shift[1] = 0.0f;
    return false;
}

namespace {

uint32_t Channel(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

}  // namespace

uint32_t ModulatedDiffuse(uint32_t lit, uint32_t material) {
    uint32_t c[3];
    // Dividing by 256 rather than 255 means 255 x 255 gives 254, and 0x80 x 0xFF gives 127. The
    // lit alpha plays no part here.
    for (int k = 0; k < 3; ++k) c[k] = Channel(lit, 16 - 8 * k) * Channel(material, 16 - 8 * k) / 256;
    return D3DArgb(255, c[0], c[1], c[2]);
}

uint32_t AddedDiffuse(uint32_t lit, uint32_t material) {
    const int32_t a = int32_t(Channel(lit, 24));
    // w is 0 at A = 0 (lit colour only), 1 at A = 255, and 128 at A = 128 (material colour only).
    // At A = 64, w = 64 and each channel is the even mean.
    const uint32_t w = uint32_t(128 - std::abs(a - 128));
    uint32_t c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = (Channel(lit, 16 - 8 * k) * (128 - w) + Channel(material, 16 - 8 * k) * w) / 128;
    return D3DArgb(255, c[0], c[1], c[2]);
}

uint32_t LambertMean(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t m[3];
    for (int k = 0; k < 3; ++k) {
        const int s = 16 - 8 * k;
        // The division truncates, so 10, 11 and 11 give 32 / 3 = 10.
        m[k] = (Channel(a, s) + Channel(b, s) + Channel(c, s)) / 3;
    }
    return D3DArgb(255, m[0], m[1], m[2]);
}

uint8_t BackgroundFogFactor(float d, float s, float e) {
    // Testing d < s first means that when s = e, depths below s still get 255.
    if (d < s) return 255;
    if (d > e || !(e > s)) return 0;
    // With s = 10, e = 20 and d = 15 the value is 127.5, which the int cast makes 127.
    const float f = 255.0f * (e - d) / (e - s);
    return uint8_t(f < 0.0f ? 0 : f > 255.0f ? 255 : int(f));
}

namespace {

using R = LD3DRoutine;

// [kind][lighting][blended]: flat colour (Mod variants), textured, environment-mapped.
const R kFlatColour[3][2] = {{R::FlatUnlit, R::FlatUnlitBlended},
                       {R::FlatGouraudMod, R::FlatGouraudBlendedMod},
                       {R::FlatLambertMod, R::FlatLambertBlendedMod}};
// As for flat colour, tables are indexed by lighting (Unlit 0, Gouraud 1, Lambert 2, in enum
// order) and then by blended.
const R kTex[3][2] = {{R::TexUnlit, R::TexUnlitBlended},
                      {R::TexGouraud, R::TexGouraudBlended},
                      {R::TexLambert, R::TexLambertBlended}};
const R kEnv[3][2] = {{R::EnvUnlit, R::EnvUnlitBlended},
                      {R::EnvGouraud, R::EnvGouraudBlended},
                      {R::EnvLambert, R::EnvLambertBlended}};
// The two-layer and wire routines have no blended variant.
const R kTwoLayer[3] = {R::TwoLayerUnlit, R::TwoLayerGouraud, R::TwoLayerLambert};
const R kWire[3] = {R::WireUnlit, R::WireGouraud, R::WireLambert};

// Mod routines and their Add partners.
const R kPairs[][2] = {{R::FlatGouraudMod, R::FlatGouraudAdd},
                       {R::FlatGouraudBlendedMod, R::FlatGouraudBlendedAdd},
                       {R::FlatLambertMod, R::FlatLambertAdd},
                       {R::FlatLambertBlendedMod, R::FlatLambertBlendedAdd}};

// These are material flag bits.
constexpr uint32_t kWireFrame = 2, kFlat = 4, kMapped = 8, kNeverDrawn = 0x200;
// These are lighting-state bits and are unrelated to kMapped, though both are 8.
constexpr uint32_t kModulate = 8, kAddSigned = 0x10;

}  // namespace

LD3DRoutines ChooseD3DRoutines(const LD3DMaterialFacts& m, LD3DLighting lighting) {
    const int k = int(lighting);
    // Only Gouraud lighting takes the shaded clip; Lambert clips plain.
    const LD3DClip lit = lighting == LD3DLighting::Gouraud ? LD3DClip::Shaded : LD3DClip::Plain;
    LD3DRoutines out;
    const bool wire = (m.flags & kWireFrame) != 0;
    // The wire routine is set first, so a wire material that is also mapped or flat ends up with
    // the mapped or flat draw routine.
    if (wire) out = {kWire[k], lit};
    // Never-drawn wins over every other flag, wire included, and always returns the shaded clip.
    if (m.flags & kNeverDrawn) return {R::None, LD3DClip::Shaded};
    const int blended = m.transparent ? 1 : 0;
    if (m.flags & kMapped) {
        // Two layers take precedence over both transparency and environment mapping.
        out.draw = m.layers > 1 ? kTwoLayer[k] : m.environment ? kEnv[k][blended] : kTex[k][blended];
        out.clip = lit;
    } else if (m.flags & kFlat) {
        // Gouraud and Lambert flat colour always start from the Mod variant; LightingPartner swaps
        // it later.
        out.draw = kFlatColour[k][blended];
        out.clip = lit;
    }
    if (out.draw == R::None && !wire) out.clip = LD3DClip::Plain;
    return out;
}

bool IsAddRoutine(LD3DRoutine routine) {
    // Only the four flat Add routines in kPairs count.
    for (const auto& pair : kPairs)
        if (pair[1] == routine) return true;
    return false;
}

LD3DRoutine LightingPartner(LD3DRoutine routine, uint32_t states) {
    // The bit tested depends on which side of a pair the routine is on, so with both bits set a
    // Mod routine gives its Add partner and an Add routine gives its Mod partner.
    for (const auto& pair : kPairs) {
        if (routine == pair[0] && (states & kAddSigned)) return pair[1];
        if (routine == pair[1] && (states & kModulate)) return pair[0];
    }
    return routine;
}

LD3DLighting RoutineLighting(LD3DRoutine routine) {
    switch (routine) {
        case R::FlatGouraudMod: case R::FlatGouraudAdd: case R::FlatGouraudBlendedMod: case R::FlatGouraudBlendedAdd:
        case R::TexGouraud: case R::TexGouraudBlended: case R::EnvGouraud: case R::EnvGouraudBlended:
        case R::TwoLayerGouraud: case R::WireGouraud:
            return LD3DLighting::Gouraud;
        case R::FlatLambertMod: case R::FlatLambertAdd: case R::FlatLambertBlendedMod: case R::FlatLambertBlendedAdd:
        case R::TexLambert: case R::TexLambertBlended: case R::EnvLambert: case R::EnvLambertBlended:
        case R::TwoLayerLambert: case R::WireLambert:
            return LD3DLighting::Lambert;
        // None and every unlit routine come here.
        default:
            return LD3DLighting::Unlit;
    }
}
