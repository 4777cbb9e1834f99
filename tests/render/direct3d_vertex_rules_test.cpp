// The pure rules of the Direct3D drawing, a table each: device texture
// pairs (tiling, offset, the v sign), the two lighting mixes, the Lambert
// mean, the background's fog factor, the routines a material takes and the
// Mod/Add partners.
#include "render/direct3d/vertex_rules.h"

#include <gtest/gtest.h>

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
