// The Direct3D drawing over the recording stand-in: the pass selectors'
// cache (one bind for the same texture, uploads first, nothing kept bound
// after a failed SetTexture), material batches (additive, Lambert), the
// scene restart of the first sprite, the two-pass depth layering, the
// outline over a filled material and the Mod/Add routines following the
// lighting bits. What is checked is what reached the device: states in
// force at each draw, and the vertices drawn.
#include "direct3d_fake_system.h"
#include "software_scene.h"
#include "windowed_mode.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/object.h"
#include "engine3d/sprite.h"
#include "engine3d/world.h"
#include "render/direct3d/device_states.h"
#include "render/direct3d/direct3d_polygon.h"
#include "render/direct3d/direct3d_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using namespace d3d;

class Direct3DDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset(new L3DWorld());
        renderer = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(nullptr));
        renderer->window = &g_window;
        ASSERT_EQ(renderer->SetMode(kWindowedDepth, 64, 48, 16), 0);
        ASSERT_EQ(ActiveDirect3D(), renderer);
        world->SetRenderTarget(renderer);
        renderer->states = LRenderAPICLBK::kStateModulate;  // z-buffered, modulated lighting
        renderer->BeginFrame();
        fake.events.clear();
        fake.drawn.clear();
    }
    // A 4 x 4 texture of the driver's kind at 16 bits, not uploaded.
    LTexture_Direct3D* Texture() {
        textures.emplace_back(static_cast<LTexture_Direct3D*>(driver.CreateTexture(nullptr, "t", nullptr)));
        LTexture_Direct3D* t = textures.back().get();
        t->BindCamera(nullptr, 4, 4, 16);
        return t;
    }
    LMaterial* Material(LTexture* texture, uint32_t extraFlags = 0) {
        LMaterial* m = world->GetMaterialList().CreateMaterial("m", nullptr, 0x204080, 0, nullptr);
        if (texture) {
            m->SetTexture(0, texture);
            m->SetMappedMode(1);
        } else {
            m->SetFlatMode(1);
        }
        m->flags |= extraFlags;
        return m;
    }
    // A polygon of n vertices on screen in the material, in an object of
    // the world with the lighting flags given.
    LPolygon_Direct3D* Polygon(LMaterial* m, int n, uint32_t lighting = 0) {
        auto* o = new L3DObject("o", world.get(), nullptr);
        LPolygonOwner* owner = o;
        owner->objectFlags |= lighting;
        auto* p = static_cast<LPolygon_Direct3D*>(world->CreatePolygon(o, n, nullptr));
        static const float corners[4][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        for (int i = 0; i < n; ++i) {
            p->AddNewPoint(corners[i][0], corners[i][1], 100, float(i & 1), float(i >> 1));
            L3DPoint* v = p->points[i];
            v->screenX = corners[i][0], v->screenY = corners[i][1];
            v->camera[2] = 100.0f, v->inverseDepth = 0.01f;
            // Lit colours differing per vertex, intensity 64.
            v->Cold().colour[0] = uint8_t(30 * (i + 1)), v->Cold().colour[1] = uint8_t(60 + i),
            v->Cold().colour[2] = 200, v->Cold().colour[3] = 64;
        }
        p->SetMaterial(m);
        o->AddPolygon(p, 1);
        world->AddObject(o);
        // As the frame does for materials a change has emptied.
        if (m->draw.IsEmpty()) p->ChooseDrawRoutines();
        return p;
    }
    static void RunDraw(LPolygon_Direct3D* p) {
        LMaterial* m = p->material;
        ASSERT_NE(m->draw.routine, nullptr);
        m->draw.routine(m->draw.object, p, nullptr);
    }
    int Count(const std::string& event) const { return int(std::count(fake.events.begin(), fake.events.end(), event)); }

    FakeDirect3D fake;
    FakeDirect3DDriver driver{fake};
    std::unique_ptr<L3DWorld> world;
    std::vector<std::unique_ptr<LTexture_Direct3D>> textures;
    LRenderAPI_Direct3D* renderer = nullptr;
    LDefaultCameraView camera;
};

TEST_F(Direct3DDrawing, SameTextureTwiceBindsOnceAfterUploadingIt) {
    LTexture_Direct3D* t = Texture();
    LMaterial* m = Material(t);
    LPolygon_Direct3D* a = Polygon(m, 4);
    LPolygon_Direct3D* b = Polygon(m, 3);
    ASSERT_EQ(t->d3dTexture, nullptr);
    RunDraw(a);
    // Uploaded at its first use, and that device texture bound.
    ASSERT_NE(t->d3dTexture, nullptr);
    EXPECT_GT(fake.locks, 0);
    RunDraw(b);
    EXPECT_EQ(Count("texture 0 set"), 1);
    ASSERT_EQ(fake.drawn.size(), 2u);
    for (const auto& d : fake.drawn) {
        EXPECT_EQ(d.type, kPrimitiveTriangleFan);
        EXPECT_EQ(d.flags, 0x1Cu);
        EXPECT_EQ(d.texture0, t->d3dTexture);
        // Unlit: the texture as it is.
        EXPECT_EQ(d.stage0.at(kColorOp), kTexOpSelectArg1);
        EXPECT_EQ(d.states.at(kAlphaBlendEnable), 0u);
    }
    EXPECT_EQ(fake.drawn[0].vertices.size(), 4u);
    EXPECT_EQ(fake.drawn[1].vertices.size(), 3u);
    // Pairs (u, -v) shifted by the untiled texture's centring, (0,0)->(-1,1)
    // and (1,1)->(0,0), plus half a texel of the 4 x 4 texture; u a whole
    // texture on, into [0, 1] for the clamped reading; v moved back half a
    // pixel along the screen (it falls by 1/20 a row: +0.025).
    EXPECT_FLOAT_EQ(fake.drawn[0].vertices[0].tu1, 0.125f);
    EXPECT_FLOAT_EQ(fake.drawn[0].vertices[0].tv1, 1.15f);
    EXPECT_FLOAT_EQ(fake.drawn[0].vertices[3].tu1, 1.125f);
    EXPECT_FLOAT_EQ(fake.drawn[0].vertices[3].tv1, 0.15f);
}

// The device interpolates z linearly over the screen, as the inverse depth
// of a flat polygon is: z is affine in the inverse depth, 0 on the near
// plane (20) and 1 at the camera's far distance, with rhw the inverse depth.
TEST_F(Direct3DDrawing, VerticesCarryADepthAffineInInverseDepthFromNearToFar) {
    camera.farDistance = 1020.0f;
    world->SetCurrentCamera(&camera);
    LPolygon_Direct3D* p = Polygon(Material(nullptr), 4);
    const struct {
        float depth, z;
    } corners[] = {{20.0f, 0.0f}, {1020.0f, 1.0f}, {40.0f, 0.51f}, {510.0f, 0.98f}};
    for (int i = 0; i < 4; ++i) p->points[i]->inverseDepth = 1.0f / corners[i].depth;
    RunDraw(p);
    ASSERT_EQ(fake.drawn.size(), 1u);
    ASSERT_EQ(fake.drawn[0].vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(fake.drawn[0].vertices[size_t(i)].z, corners[i].z, 1e-6f) << "depth " << corners[i].depth;
        EXPECT_FLOAT_EQ(fake.drawn[0].vertices[size_t(i)].rhw, 1.0f / corners[i].depth);
    }
}

TEST_F(Direct3DDrawing, UntiledPolygonsReadTexelsClampedTiledOnesWrapped) {
    // The engine clamps texels at the texture's edges unless it tiles:
    // wrapping would show the opposite edge's texels in the last half texel.
    LTexture_Direct3D* t = Texture();
    LPolygon_Direct3D* p = Polygon(Material(t), 4);
    RunDraw(p);
    RunDraw(p);
    t->SetTiling(3.0f, 3.0f);
    RunDraw(p);
    ASSERT_EQ(fake.drawn.size(), 3u);
    EXPECT_EQ(fake.drawn[0].stage0.at(kAddress), kAddressClamp);
    EXPECT_EQ(fake.drawn[1].stage0.at(kAddress), kAddressClamp);
    EXPECT_EQ(fake.drawn[2].stage0.at(kAddress), kAddressWrap);
}

TEST_F(Direct3DDrawing, ATextureThatCannotUploadDrawsUntextured) {
    LTexture_Direct3D* t = Texture();
    fake.failing = {"createSurface"};
    RunDraw(Polygon(Material(t), 3));
    ASSERT_EQ(fake.drawn.size(), 1u);
    EXPECT_EQ(t->d3dTexture, nullptr);
    EXPECT_EQ(fake.drawn[0].texture0, nullptr);
}

TEST_F(Direct3DDrawing, GouraudTexturedVerticesCarryTheirLitColours) {
    LPolygon_Direct3D* p = Polygon(Material(Texture()), 3, LPolygon_Direct3D::kOwnerGouraud);
    RunDraw(p);
    ASSERT_EQ(fake.drawn.size(), 1u);
    const auto& d = fake.drawn[0];
    for (int i = 0; i < 3; ++i) {
        const uint8_t* c = p->points[i]->Cold().colour;
        EXPECT_EQ(d.vertices[size_t(i)].diffuse, D3DArgb(c[3], c[0], c[1], c[2])) << i;
    }
    EXPECT_EQ(d.states.at(kShadeMode), uint32_t(d3d::kShadeGouraud));
    EXPECT_EQ(d.stage0.at(kColorOp), renderer->stageColorOp);
}

TEST_F(Direct3DDrawing, WireFrameOverAFilledKindDrawsTheFanThenAWhiteOutline) {
    for (LTexture* texture : {static_cast<LTexture*>(nullptr), static_cast<LTexture*>(Texture())}) {
        fake.drawn.clear();
        RunDraw(Polygon(Material(texture, LMaterial::kWireFrame), 4));
        ASSERT_EQ(fake.drawn.size(), 2u);
        EXPECT_EQ(fake.drawn[0].type, kPrimitiveTriangleFan);
        EXPECT_EQ(fake.drawn[1].type, kPrimitiveLineList);
        EXPECT_EQ(fake.drawn[1].states.at(kFillMode), uint32_t(kFillWireframe));
        ASSERT_EQ(fake.drawn[1].vertices.size(), 8u);  // four edges, the last closing on the first vertex
        EXPECT_FLOAT_EQ(fake.drawn[1].vertices[7].x, fake.drawn[1].vertices[0].x);
        for (const LD3DVertex& v : fake.drawn[1].vertices) EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    }
    // A wire frame alone is outlined in the material's colour.
    fake.drawn.clear();
    LMaterial* wire = Material(nullptr);
    wire->flags = LMaterial::kWireFrame;
    LPolygon_Direct3D* p = Polygon(wire, 3);
    p->ChooseDrawRoutines();
    RunDraw(p);
    ASSERT_EQ(fake.drawn.size(), 1u);
    EXPECT_EQ(fake.drawn[0].vertices[0].diffuse, 0xFF804020u);
}

TEST_F(Direct3DDrawing, ModRoutineFollowsTheSignedAdditionBitAndBack) {
    LMaterial* m = Material(nullptr);
    LPolygon_Direct3D* p = Polygon(m, 3, LPolygon_Direct3D::kOwnerGouraud);
    const auto chosen = m->draw.routine;  // the modulating routine
    const uint32_t colour = 0x00804020;   // the material's, as 0x00RRGGBB
    const auto lit = [&](int i) {
        const uint8_t* c = p->points[i]->Cold().colour;
        return D3DArgb(c[3], c[0], c[1], c[2]);
    };
    renderer->states = LRenderAPICLBK::kStateModulate;
    RunDraw(p);
    EXPECT_EQ(m->draw.routine, chosen);
    renderer->states = LRenderAPICLBK::kStateExclusive;  // signed addition
    RunDraw(p);
    const auto added = m->draw.routine;
    EXPECT_NE(added, chosen) << "the Add partner took the material's slot";
    renderer->states = LRenderAPICLBK::kStateModulate;
    RunDraw(p);
    EXPECT_EQ(m->draw.routine, chosen);
    ASSERT_EQ(fake.drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fake.drawn[0].vertices[size_t(i)].diffuse, ModulatedDiffuse(lit(i), colour)) << i;
        EXPECT_EQ(fake.drawn[1].vertices[size_t(i)].diffuse, AddedDiffuse(lit(i), colour)) << i;
        EXPECT_EQ(fake.drawn[2].vertices[size_t(i)].diffuse, ModulatedDiffuse(lit(i), colour)) << i;
    }
}

TEST_F(Direct3DDrawing, EachPolygonOfASharedMaterialDrawsInItsOwnObjectsLighting) {
    LMaterial* m = Material(nullptr);
    LPolygon_Direct3D* lit = Polygon(m, 3, LPolygon_Direct3D::kOwnerGouraud);
    LPolygon_Direct3D* unlit = Polygon(m, 3);
    lit->ChooseDrawRoutines();  // the Gouraud polygon chose last
    RunDraw(unlit);
    RunDraw(lit);
    ASSERT_EQ(fake.drawn.size(), 2u);
    EXPECT_EQ(fake.drawn[0].vertices[1].diffuse, 0xFF804020u) << "the unlit one in the material colour";
    EXPECT_EQ(fake.drawn[0].states.at(kShadeMode), uint32_t(kShadeFlat));
    const uint8_t* c = lit->points[1]->Cold().colour;
    EXPECT_EQ(fake.drawn[1].vertices[1].diffuse, ModulatedDiffuse(D3DArgb(c[3], c[0], c[1], c[2]), 0x00804020));
    EXPECT_EQ(fake.drawn[1].states.at(kShadeMode), uint32_t(d3d::kShadeGouraud));
}

TEST_F(Direct3DDrawing, HiddenMaterialDrawsNothing) {
    LMaterial* m = Material(Texture());
    m->Hide();
    LPolygon_Direct3D* p = Polygon(m, 4);
    p->ChooseDrawRoutines();
    RunDraw(p);
    EXPECT_TRUE(fake.drawn.empty());
}

TEST_F(Direct3DDrawing, DrawShadeIsADarkFanOnePixelUp) {
    LPolygon_Direct3D* p = Polygon(Material(nullptr), 4);
    p->DrawShade(p->points, 4, 128);
    ASSERT_EQ(fake.drawn.size(), 1u);
    const auto& d = fake.drawn[0];
    EXPECT_EQ(d.type, kPrimitiveTriangleFan);
    ASSERT_EQ(d.vertices.size(), 4u);
    // One pixel up, and half a pixel to the device's sampling corner.
    EXPECT_FLOAT_EQ(d.vertices[0].y, 10.0f - 1.0f - 0.5f);
    EXPECT_EQ(d.vertices[0].diffuse, 0x80000000u);
}

// Material batches: two triangles of one material in one indexed draw.
class Direct3DBatches : public Direct3DDrawing {
protected:
    LCacheMaterial* Batch(LMaterial* m, uint32_t lighting = 0) {
        LPolygon_Direct3D* a = Polygon(m, 3, lighting);
        LPolygon_Direct3D* b = Polygon(m, 3, lighting);
        cache.reset(new LCacheMaterial(m));
        cache->AddTriangle(a);
        cache->AddTriangle(b);
        owner = a->GetOwner();
        cache->Rebuild(&camera, owner);
        cache->BuildIndices(&camera, owner, 0);
        return cache.get();
    }
    std::unique_ptr<LCacheMaterial> cache;
    LPolygonOwner* owner = nullptr;
};

TEST_F(Direct3DBatches, AdditiveBatchDrawsWithoutDepthTestAndDepthTestingReturns) {
    LCacheMaterial* batch = Batch(Material(Texture(), LMaterial::kAdditive));
    renderer->DrawScene(batch, &camera, owner);
    ASSERT_EQ(fake.drawn.size(), 1u);
    const auto& d = fake.drawn[0];
    EXPECT_EQ(d.type, kPrimitiveTriangleList);
    EXPECT_EQ(d.flags, 0x14u);
    EXPECT_EQ(d.indices.size(), 6u);
    EXPECT_EQ(d.states.at(kZEnable), 0u);
    EXPECT_EQ(d.states.at(kAlphaBlendEnable), 1u);
    EXPECT_EQ(d.states.at(kSrcBlend), uint32_t(kBlendSrcAlpha));
    EXPECT_EQ(d.states.at(kDestBlend), uint32_t(kBlendOne));
    // Afterwards: blending off and the depth test back.
    EXPECT_EQ(fake.renderStates.at(kAlphaBlendEnable), 0u);
    EXPECT_EQ(fake.renderStates.at(kZEnable), 1u);
    EXPECT_EQ(fake.renderStates.at(kZFunc), uint32_t(kCmpLess));
    EXPECT_EQ(camera.polygonsDrawn, 2);
}

TEST_F(Direct3DBatches, LambertBatchTakesOneMeanColourPerTriangle) {
    for (LTexture* texture : {static_cast<LTexture*>(Texture()), static_cast<LTexture*>(nullptr)}) {
        fake.drawn.clear();
        renderer->states = LRenderAPICLBK::kStateModulate;
        LCacheMaterial* batch = Batch(Material(texture), LPolygon_Direct3D::kOwnerLambert);
        renderer->DrawScene(batch, &camera, owner);
        ASSERT_EQ(fake.drawn.size(), 1u);
        const auto& d = fake.drawn[0];
        ASSERT_EQ(d.indices.size(), 6u);
        // Every triangle of the batch has the same three lit colours here.
        // Colours 30/60/90, 60/61/62, 200 (intensity 64): the mean is 60, 61, 200.
        const uint32_t mean = D3DArgb(255, 60, 61, 200);
        const uint32_t want = texture ? mean : ModulatedDiffuse(mean, 0x00804020);
        for (uint16_t index : d.indices) EXPECT_EQ(d.vertices[index].diffuse, want);
        EXPECT_EQ(d.states.at(kShadeMode), uint32_t(kShadeFlat));
    }
}

TEST_F(Direct3DDrawing, FirstSpriteOfAFrameRestartsTheSceneTheSecondDoesNot) {
    LSprite sprite(nullptr);
    sprite.SetFlags(LSprite::kUntextured);
    const int32_t position[2] = {5, 5}, size[2] = {8, 8};
    sprite.SetExtent(position, size);
    renderer->DrawSprite(nullptr, &sprite);
    renderer->DrawSprite(nullptr, &sprite);
    const std::vector<std::string> scenes = [&] {
        std::vector<std::string> v;
        for (const std::string& e : fake.events)
            if (e == "begin" || e == "end" || e == "draw") v.push_back(e);
        return v;
    }();
    EXPECT_EQ(scenes, (std::vector<std::string>{"end", "begin", "draw", "draw"}));
    ASSERT_EQ(fake.drawn.size(), 2u);
    EXPECT_EQ(fake.drawn[0].states.at(kZEnable), 0u);
    EXPECT_EQ(fake.drawn[0].flags, 0x18u);
    // Depth testing comes back after each sprite.
    EXPECT_EQ(fake.renderStates.at(kZEnable), 1u);
}

TEST_F(Direct3DDrawing, FailedSetTextureLeavesNothingRecordedAsBound) {
    LTexture_Direct3D* t = Texture();
    LSprite sprite(nullptr);
    sprite.SetTexture(t);
    sprite.SetFlags(LSprite::kTextured);
    const int32_t position[2] = {5, 5}, size[2] = {8, 8};
    sprite.SetExtent(position, size);
    fake.failing = {"setTexture"};
    renderer->DrawSprite(nullptr, &sprite);
    EXPECT_EQ(renderer->currentTexture, nullptr);
    fake.failing.clear();
    const int before = fake.textureSets;
    renderer->DrawSprite(nullptr, &sprite);
    EXPECT_EQ(fake.textureSets, before + 1) << "the bind is tried again";
    EXPECT_EQ(renderer->currentTexture, t);
    EXPECT_EQ(fake.drawn.back().texture0, t->d3dTexture);
}

TEST_F(Direct3DDrawing, BeginPass1ClearsDepthToZeroAndDrawsEverythingOver) {
    LPolygon_Direct3D* p = Polygon(Material(nullptr), 3);
    renderer->BeginPass1();
    ASSERT_FALSE(fake.clearDepths.empty());
    EXPECT_EQ(fake.clears.back(), uint32_t(kClearZBuffer));
    EXPECT_EQ(fake.clearDepths.back(), 0.0f);
    RunDraw(p);
    ASSERT_EQ(fake.drawn.size(), 1u);
    EXPECT_EQ(fake.drawn[0].states.at(kZFunc), uint32_t(kCmpAlways));
    EXPECT_EQ(fake.drawn[0].states.at(kCullMode), uint32_t(kCullNone));
    renderer->BeginPass2();
    RunDraw(p);
    EXPECT_EQ(fake.drawn.back().states.at(kZFunc), uint32_t(kCmpLess));
    renderer->EndPasses();
    EXPECT_EQ(renderer->depthOverride, 0u);
    EXPECT_EQ(fake.clearDepths.back(), 1.0f);
    // Every pass switch ends the scene and begins the next.
    EXPECT_EQ(Count("end"), 3);
    EXPECT_EQ(Count("begin"), 3);
}

}  // namespace

namespace {

// The state changes (render states, stage states, textures) of one frame of
// the textured fixture scene; with `forget`, the renderer forgets the state
// it set after every draw, as a renderer without the cache would.
int StateChangesPerFrame(bool forget) {
    FakeDirect3D fake;
    FakeDirect3DDriver driver{fake};
    static LRenderAPI_Direct3D* drawing = nullptr;
    SoftwareScene scene;
    scene.Open(nullptr);
    drawing = static_cast<LRenderAPI_Direct3D*>(driver.CreateRenderAPI(scene.world.get()));
    drawing->window = &g_window;
    scene.world->SetRenderTarget(drawing);
    if (drawing->SetMode(kWindowedDepth, 320, 240, 16) != 0) return -1;
    drawing->EnableState(0x8000);
    drawing->states |= LRenderAPICLBK::kStateModulate;
    scene.world->SetColourDepth(drawing->depth);
    drawing->SetCamera(scene.MakeCamera());
    scene.Build(SceneShading::Textured);
    static LDirect3DSystem recorded;
    recorded = LRenderAPI_Direct3D::system;
    if (forget) {
        // Everything the selectors compare against, made to match nothing.
        static const auto Forget = [] {
            drawing->currentPass = LRenderAPI_Direct3D::kPassNone;
            drawing->currentTexture = nullptr;
            drawing->currentShading = LRenderAPI_Direct3D::kShadeReapply;
            drawing->blendOn = 1;
            ++drawing->blendKey;
            drawing->colorKeyOn = 2;
            drawing->stage0Clamped = 2;
        };
        LRenderAPI_Direct3D::system.drawPrimitive = [](void* d, uint32_t t, const void* v, int32_t n, uint32_t f) {
            const int32_t r = recorded.drawPrimitive(d, t, v, n, f);
            Forget();
            return r;
        };
        LRenderAPI_Direct3D::system.drawIndexedPrimitive = [](void* d, uint32_t t, const void* v, int32_t n,
                                                              const uint16_t* i, int32_t k, uint32_t f) {
            const int32_t r = recorded.drawIndexedPrimitive(d, t, v, n, i, k, f);
            Forget();
            return r;
        };
    }
    drawing->RenderFrame();  // the first frame lights the scene
    fake.stateSets = fake.textureSets = fake.draws = 0;
    drawing->RenderFrame();
    const int changes = fake.draws > 0 ? fake.stateSets + fake.textureSets : -1;
    std::printf("%s: %d draws, %d state changes\n", forget ? "state forgotten after each draw" : "with the cache",
                fake.draws, changes);
    for (auto& t : scene.textures) t->ReleaseDevice();
    drawing->DetachCamera();
    driver.DetachAll();
    scene.Close();
    return changes;
}

// The figure asked of the state cache: how many state changes a frame of
// the textured fixture scene makes with it, and without it.
TEST(Direct3DStateCache, SavesStateChangesOnTheTexturedScene) {
    const int cached = StateChangesPerFrame(false);
    const int uncached = StateChangesPerFrame(true);
    ASSERT_GT(cached, 0);
    std::printf("the cache saved %d of %d state changes a frame\n", uncached - cached, uncached);
    EXPECT_LT(cached, uncached);
}

}  // namespace
