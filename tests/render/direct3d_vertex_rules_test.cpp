// The pure rules of the Direct3D drawing, a table each: device texture
// pairs (tiling, offset, the v sign), their move to the engine's sample
// point and the clamped reading, the two lighting mixes, the Lambert
// mean, the background's fog factor, the routines a material takes and the
// Mod/Add partners.
#include "render/direct3d/vertex_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Direct3DVertexRules, PairsFollowTilingOffsetAndFlipV) {
    struct Case {
        bool textured;
        float tx, ty, ox, oy, u, v, wantU, wantV;
    } cases[] = {
        {false, 1, 1, 0, 0, 0.25f, 0.75f, 0.25f, -0.75f},  // no texture: (u, -v)
        {true, 1, 1, 0, 0, 0.0f, 0.0f, -1.0f, 1.0f},       // untiled: c = 1
        {true, 1, 1, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f},
        {true, 3, 3, 0, 0, 0.5f, 0.5f, 0.5f, -0.5f},       // odd tiling: c = 1
        {true, 2, 2, 0, 0, 1.0f, 0.0f, 0.5f, 1.5f},        // even tiling: c = 1.5
        {true, 1, 1, 0.25f, 0.5f, 0.5f, 0.5f, -0.75f, 1.0f},  // offset
        {true, -2, 1, 0, 0, 1.0f, 0.0f, -2.5f, 1.0f},      // negative tiling: trunc toward zero, c = 0.5
    };
    for (const Case& c : cases) {
        const LD3DPairMap map = c.textured ? LD3DPairMap(c.tx, c.ty, c.ox, c.oy) : LD3DPairMap();
        float u = 0, v = 0;
        map.Apply(c.u, c.v, &u, &v);
        EXPECT_FLOAT_EQ(u, c.wantU) << c.tx << " " << c.u;
        EXPECT_FLOAT_EQ(v, c.wantV) << c.ty << " " << c.v;
    }
}

// What the device reads at screen point (x, y) inside triangle v: tu rhw,
// tv rhw and rhw interpolated over the screen, divided by rhw (layer 0 and 1).
void DeviceReads(const LD3DVertex* v, float x, float y, float out[4]) {
    const float det = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    const float b1 = ((x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (y - v[0].y)) / det;
    const float b2 = ((v[1].x - v[0].x) * (y - v[0].y) - (x - v[0].x) * (v[1].y - v[0].y)) / det;
    const float b[3] = {1.0f - b1 - b2, b1, b2};
    float r = 0.0f, f[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        r += b[i] * v[i].rhw;
        const float pairs[4] = {v[i].tu1, v[i].tv1, v[i].tu2, v[i].tv2};
        for (int c = 0; c < 4; ++c) f[c] += b[i] * v[i].rhw * pairs[c];
    }
    for (int c = 0; c < 4; ++c) out[c] = f[c] / r;
}

// A perspective triangle: after the move, the device reads at each point
// what it read half a pixel up and left before (a screen quad: 0.52 across),
// for both layers. Triangles without area, and moves that would take a
// vertex behind the eye, leave the vertices as they are.
TEST(Direct3DVertexRules, AlignedPairsReadWhatTheEngineReadsAtThePixelCorner) {
    const LD3DVertex original[3] = {{10, 20, 0.5f, 0.010f, 0, 0, 0.0f, 0.0f, 0.2f, 0.9f},
                                    {300, 40, 0.5f, 0.004f, 0, 0, 1.0f, 0.1f, 0.7f, 0.3f},
                                    {60, 250, 0.5f, 0.007f, 0, 0, 0.3f, 1.0f, 0.1f, 0.1f}};
    for (const LSampleLag lag : {kEnginePixelLag, kScreenQuadLag}) {
        LD3DVertex moved[3] = {original[0], original[1], original[2]};
        AlignPairsWithEngine(moved, 3, lag);
        const float points[3][2] = {{50, 60}, {120, 90}, {80, 180}};
        for (const float* at : points) {
            float now[4], before[4];
            DeviceReads(moved, at[0], at[1], now);
            DeviceReads(original, at[0] - lag.x, at[1] - lag.y, before);
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(now[c], before[c], 1e-4f) << lag.x << " at " << at[0] << "," << at[1];
        }
    }
    LD3DVertex line[3] = {original[0], original[0], original[0]};
    line[1].x += 10, line[2].x += 20, line[1].tu1 = 0.5f, line[2].tu1 = 1.0f;
    LD3DVertex kept[3] = {line[0], line[1], line[2]};
    AlignPairsWithEngine(kept, 3, kEnginePixelLag);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kept[i].tu1, line[i].tu1);
    // rhw falls by 0.004 a pixel across: half a pixel back from a vertex at
    // 0.001 would pass the eye.
    LD3DVertex steep[3] = {{0, 0, 0, 0.001f, 0, 0, 0, 0, 0, 0},
                           {1, 0, 0, 0.005f, 0, 0, 1, 0, 0, 0},
                           {0, 1, 0, 0.001f, 0, 0, 0, 1, 0, 0}};
    LD3DVertex steepKept[3] = {steep[0], steep[1], steep[2]};
    AlignPairsWithEngine(steepKept, 3, kEnginePixelLag);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(steepKept[i].rhw, steep[i].rhw);
}

// Untiled, unoffset textures are read clamped when the pairs (less half a
// texel) fit in one whole-number step of [0, 1]; tiled, offset or reaching
// past, wrapped, with no shift.
TEST(Direct3DVertexRules, ClampedReadingOfUntiledPolygons) {
    struct Case {
        float tx, ox;
        float pairs[3][2];
        bool clamped;
        float shiftU, shiftV;
    } cases[] = {
        {1, 0, {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}}, true, 1, 0},     // the untiled map's range
        {1, 0, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}}, true, 0, 0},   // inside already
        {1, 0, {{-1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}}, false, 0, 0},  // reaches past: wrapped
        {3, 0, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}}, false, 0, 0},  // tiled
        {1, 0.5f, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}}, false, 0, 0},  // offset
    };
    for (const Case& c : cases) {
        LD3DPairMap map(c.tx, 1, c.ox, 0);
        map.NearestTexel(8, 8);
        float pairs[3][2], shift[2] = {9, 9};
        for (int i = 0; i < 3; ++i)  // as Apply gives them: half a texel on
            pairs[i][0] = c.pairs[i][0] + map.halfU, pairs[i][1] = c.pairs[i][1] + map.halfV;
        EXPECT_EQ(map.Clamped(pairs, 3, shift), c.clamped) << c.pairs[0][0] << " tiling " << c.tx;
        EXPECT_EQ(shift[0], c.shiftU) << c.pairs[0][0];
        EXPECT_EQ(shift[1], c.shiftV) << c.pairs[0][0];
    }
    float none[1][2] = {{0.0f, 0.0f}}, shift[2];
    EXPECT_FALSE(LD3DPairMap().Clamped(none, 1, shift)) << "no texture";
}

TEST(Direct3DVertexRules, LightingMixes) {
    const uint32_t m = 0x00804020;
    struct Case {
        uint32_t lit, modulated, added;
    } cases[] = {
        // intensity 128: w = 128, the material colour alone
        {0x80FF8040, 0xFF7F2008, 0xFF804020},
        // intensity 0: w = 0, the lit colour alone
        {0x00FF8040, 0xFF7F2008, 0xFFFF8040},
        // intensity 255: w = 1
        {0xFFFF8040, 0xFF7F2008, 0xFFFE7F3F},
        // intensity 64: w = 64, the halfway mix
        {0x40FF8040, 0xFF7F2008, 0xFFBF6030},
        // black light
        {0x00000000, 0xFF000000, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModulatedDiffuse(c.lit, m), c.modulated) << std::hex << c.lit;
        EXPECT_EQ(AddedDiffuse(c.lit, m), c.added) << std::hex << c.lit;
    }
}

TEST(Direct3DVertexRules, LambertMeanIsTheIntegerMeanOpaque) {
    EXPECT_EQ(LambertMean(0x10FF0000, 0x2000FF00, 0x300000FF), 0xFF555555u);
    EXPECT_EQ(LambertMean(0x00010203, 0x00010203, 0x00020304), 0xFF010203u);
    EXPECT_EQ(LambertMean(0x00FFFFFF, 0x00FFFFFF, 0x00FEFEFE), 0xFFFEFEFEu);  // 764 / 3 truncated
}

TEST(Direct3DVertexRules, BackgroundFogFactor) {
    struct Case {
        float d, s, e;
        int want;
    } cases[] = {
        {50, 100, 300, 255}, {400, 100, 300, 0}, {200, 100, 300, 127}, {100, 100, 300, 255}, {300, 100, 300, 0},
        // no range: before the start clear, else fully fogged (never 0 / 0)
        {50, 100, 100, 255}, {100, 100, 100, 0}, {150, 100, 100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BackgroundFogFactor(c.d, c.s, c.e), c.want) << c.d << " " << c.s << " " << c.e;
}

TEST(Direct3DVertexRules, RoutinesByMaterialAndLighting) {
    using R = LD3DRoutine;
    using C = LD3DClip;
    using L = LD3DLighting;
    struct Case {
        uint32_t flags;
        bool transparent;
        int layers;
        bool env;
        L lighting;
        R draw;
        C clip;
    } cases[] = {
        {2, false, 0, false, L::Unlit, R::WireUnlit, C::Plain},
        {2, false, 0, false, L::Gouraud, R::WireGouraud, C::Shaded},
        {2, false, 0, false, L::Lambert, R::WireLambert, C::Plain},
        {2 | 4, false, 0, false, L::Unlit, R::FlatUnlit, C::Plain},  // the fill, outlined by the routine
        {0x200 | 4, false, 0, false, L::Unlit, R::None, C::Shaded},  // clipped, never drawn
        {0x200 | 2, false, 0, false, L::Gouraud, R::None, C::Shaded},
        {4, false, 0, false, L::Unlit, R::FlatUnlit, C::Plain},
        {4, true, 0, false, L::Unlit, R::FlatUnlitBlended, C::Plain},
        {4, false, 0, false, L::Gouraud, R::FlatGouraudMod, C::Shaded},
        {4, true, 0, false, L::Gouraud, R::FlatGouraudBlendedMod, C::Shaded},
        {4, false, 0, false, L::Lambert, R::FlatLambertMod, C::Plain},
        {4, true, 0, false, L::Lambert, R::FlatLambertBlendedMod, C::Plain},
        {8, false, 1, false, L::Unlit, R::TexUnlit, C::Plain},
        {8 | 4, false, 1, false, L::Unlit, R::TexUnlit, C::Plain},
        {8, true, 1, false, L::Gouraud, R::TexGouraudBlended, C::Shaded},
        {8, false, 1, false, L::Lambert, R::TexLambert, C::Plain},
        {8, true, 1, true, L::Unlit, R::EnvUnlitBlended, C::Plain},
        {8, false, 1, true, L::Lambert, R::EnvLambert, C::Plain},
        {8, false, 2, true, L::Gouraud, R::TwoLayerGouraud, C::Shaded},
        {8, true, 2, false, L::Unlit, R::TwoLayerUnlit, C::Plain},
        {0, false, 0, false, L::Gouraud, R::None, C::Plain},  // nothing to draw
    };
    for (const Case& c : cases) {
        LD3DMaterialFacts facts;
        facts.flags = c.flags, facts.transparent = c.transparent, facts.layers = c.layers, facts.environment = c.env;
        const LD3DRoutines got = ChooseD3DRoutines(facts, c.lighting);
        EXPECT_EQ(int(got.draw), int(c.draw)) << std::hex << c.flags << " lighting " << int(c.lighting);
        EXPECT_EQ(int(got.clip), int(c.clip)) << std::hex << c.flags << " lighting " << int(c.lighting);
    }
}

TEST(Direct3DVertexRules, ModAndAddPartnersFollowTheLightingBits) {
    using R = LD3DRoutine;
    struct Case {
        R routine;
        uint32_t states;
        R want;
    } cases[] = {
        {R::FlatGouraudMod, 0x10, R::FlatGouraudAdd},   {R::FlatGouraudAdd, 8, R::FlatGouraudMod},
        {R::FlatGouraudMod, 8, R::FlatGouraudMod},      {R::FlatGouraudAdd, 0x10, R::FlatGouraudAdd},
        {R::FlatLambertBlendedMod, 0x10, R::FlatLambertBlendedAdd},
        {R::FlatLambertBlendedAdd, 8, R::FlatLambertBlendedMod},
        {R::FlatGouraudBlendedMod, 0x10, R::FlatGouraudBlendedAdd},
        {R::FlatLambertAdd, 8, R::FlatLambertMod},
        {R::TexGouraud, 0x10, R::TexGouraud},           {R::FlatUnlit, 0x18, R::FlatUnlit},
    };
    for (const Case& c : cases) EXPECT_EQ(int(LightingPartner(c.routine, c.states)), int(c.want)) << int(c.routine);
}

}  // namespace
