// The OpenGL drawing rules with the loader's entries aimed at a recorder:
// the texture upload, the state cache and its batches, material batches,
// sprites, the background, the passes and shadows. What must be seen is
// the order of calls, not pixels (the frames are compared in tests/golden/
// and under Wine).
#include "opengl_recorder.h"

#include "engine3d/camera_view.h"
#include "engine3d/material.h"
#include "engine3d/material_cache.h"
#include "engine3d/object.h"
#include "engine3d/sprite.h"
#include "engine3d/world.h"
#include "render/driver.h"
#include "render/opengl/gl_features.h"
#include "render/opengl/gl_enums.h"
#include "render/opengl/opengl_polygon.h"
#include "render/opengl/opengl_renderer.h"
#include "render/opengl/opengl_texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace gl_recorder;
using namespace tw_gl;

// Formats one call the way the recorder's log is compared: the function name, then the value in
// upper-case hex in parentheses. For example, C("f", 16) gives "f(0x10)". Find and Count match
// whole strings, so the text must agree exactly with what the recorder wrote.
std::string C(const char* function, unsigned value) {
    char line[64];
    std::snprintf(line, sizeof line, "%s(0x%X)", function, value);
    return line;
}
// Two-value form of C, with the values joined by a comma and no space. For example, C2("f", 1, 16)
// gives "f(0x1,0x10)".
std::string C2(const char* function, unsigned a, unsigned b) {
    char line[64];
    std::snprintf(line, sizeof line, "%s(0x%X,0x%X)", function, a, b);
    return line;
}

// Each test starts from a new recorder scope, driver, world and active renderer. The call log is
// empty at the start, so every Find and Count sees only the test's own calls.
class OpenGLDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // No loader load may be held when the scope is made. A load left over from an earlier test
        // fails here instead of mixing into this test's recording.
        ASSERT_EQ(OpenGLLoadCount(), 0);
        // The recorder scope is made before the driver and the renderer, and it must report itself
        // loaded before anything is created over it.
        recorder.reset(new Scope());
        ASSERT_EQ(recorder->loaded, 1);
        driver.reset(new LAPI_OpenGL());
        world.reset(new L3DWorld());
        // A renderer without a world of its own: Init only makes it the
        // active one (the polygons draw through that).
        renderer = static_cast<LRenderAPI_OpenGL*>(driver->CreateRenderAPI(nullptr));
        renderer->Init();
        ASSERT_EQ(ActiveOpenGL(), renderer);
        // The world draws into this renderer. The fixture's Polygon helper makes its polygons
        // through this world.
        world->SetRenderTarget(renderer);
        // Setup itself records calls (Init among them); they are dropped so each test's indices
        // start at 0.
        Calls().clear();
    }
    // Released in the reverse order of creation, with the recorder last.
    void TearDown() override {
        world.reset();
        driver.reset();
        recorder.reset();
    }
    // A 4 x 4 texture of the driver's kind at 32 bits, in one colour.
    LTexture_OpenGL* Texture(uint32_t bgr = 0x00336699) {
        // The vector owns each texture, so pointers handed to materials stay valid for the whole
        // test.
        textures.emplace_back(static_cast<LTexture_OpenGL*>(driver->CreateTexture(nullptr, "t", nullptr)));
        LTexture_OpenGL* t = textures.back().get();
        t->BindCamera(nullptr, 4, 4, 32);
        // Copies the 4 bytes of bgr into each of the 16 texels. The pixel buffer therefore holds
        // 64 bytes, which is the image size the upload tests expect.
        for (int i = 0; i < 16; ++i) std::memcpy(t->GetPixels() + 4 * i, &bgr, 4);
        return t;
    }
    LMaterial* Material(const char* name, LTexture* texture) {
        // Every material has the colour 0x204080. With a texture it is mapped from slot 0; without
        // one it is flat.
        LMaterial* m = world->GetMaterialList().CreateMaterial(name, nullptr, 0x204080, 0, nullptr);
        if (texture) {
            m->SetTexture(0, texture);
            m->SetMappedMode(1);
        } else {
            m->SetFlatMode(1);
        }
        return m;
    }
    // A polygon of n vertices in the material, on screen, in an object of
    // the world.
    LPolygon_OpenGL* Polygon(LMaterial* m, int n, uint32_t shading = 0) {
        // Each polygon gets an object of its own. The shading bits OR'd into that owner's
        // objectFlags therefore apply to this polygon alone, and two polygons can share a material
        // yet shade differently.
        auto* o = new L3DObject("o", world.get(), nullptr);
        LPolygonOwner* owner = o;
        owner->objectFlags |= shading;
        auto* p = static_cast<LPolygon_OpenGL*>(world->CreatePolygon(o, n, nullptr));
        // The corners of a 20-pixel square from (10,10) to (30,30). A triangle uses the first
        // three.
        static const float corners[4][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        for (int i = 0; i < n; ++i) {
            // The last two arguments are i & 1 and i >> 1, giving (0,0), (1,0), (0,1), (1,1) for
            // the four corners.
            p->AddNewPoint(corners[i][0], corners[i][1], 100, float(i & 1), float(i >> 1));
            L3DPoint* v = p->points[i];
            // Screen position, camera depth 100 and inverse depth 0.01 are set directly, so no
            // projection step is needed. The expected vertex texts below are derived from r =
            // 0.01.
            v->screenX = corners[i][0], v->screenY = corners[i][1];
            v->camera[2] = 100.0f, v->inverseDepth = 0.01f;
        }
        p->SetMaterial(m);
        o->AddPolygon(p, 1);
        world->AddObject(o);
        return p;
    }
    std::unique_ptr<Scope> recorder;
    std::unique_ptr<LAPI_OpenGL> driver;
    std::unique_ptr<L3DWorld> world;
    std::vector<std::unique_ptr<LTexture_OpenGL>> textures;
    LRenderAPI_OpenGL* renderer = nullptr;
    LDefaultCameraView camera;
};

// The first name the recorder hands out is 1. The second Upload at 378 must delete name 1 and
// generate name 2, not reuse it.
TEST_F(OpenGLDrawing, UploadConvertsUnderANewNameWithRowsPackedToOneByte) {
    LTexture_OpenGL* t = Texture();
    ASSERT_EQ(t->Upload(), 1);
    ASSERT_TRUE(t->IsUploaded());
    EXPECT_EQ(t->glName, 1u);
    // Row packing is set before GLU reads the rows.
    const long store = Find("glPixelStorei(0xCF5,1)");
    const long build = Find("gluBuild2DMipmaps(3,4,4,0x1907)");
    ASSERT_GE(store, 0);
    EXPECT_GT(build, store);
    EXPECT_EQ(Find("glTexParameteri(0x2801,0x2600)"), -1) << "no filter is set by an upload";
    // Every upload releases first and makes a new name.
    t->Upload();
    EXPECT_EQ(Count("glDeleteTextures(1,1)"), 1);
    EXPECT_EQ(t->glName, 2u);
    // A change of key releases; the next bind uploads again.
    t->SetTransparentColor(1, 0x00996633);  // 0x00BBGGRR of the texture's one colour
    // Changing the key releases the GL texture at once: the name goes back to kNoName.
    EXPECT_FALSE(t->IsUploaded());
    EXPECT_EQ(t->glName, uint32_t(LTexture_OpenGL::kNoName));
    renderer->BindTexture(t);
    EXPECT_TRUE(t->IsUploaded());
    // The re-upload on bind builds a four-component image of 16 texels x 4 bytes. Byte 3, the
    // first texel's alpha, is 0 because every texel matches the key.
    EXPECT_EQ(Count("gluBuild2DMipmaps(4,4,4,0x1908)"), 1);
    ASSERT_EQ(LastImage().size(), 64u);
    EXPECT_EQ(LastImage()[3], 0) << "the key colour is see-through";
}

// An 8-bit texture gets a new name at each bind but never an image, so it never counts as
// uploaded. The second bind generates a second name.
TEST_F(OpenGLDrawing, UnsupportedDepthAndEmptyTexturesUploadNoImage) {
    // 8 bits: a name without an image, uploaded again at each bind.
    textures.emplace_back(static_cast<LTexture_OpenGL*>(driver->CreateTexture(nullptr, "p", nullptr)));
    LTexture_OpenGL* palette = textures.back().get();
    palette->BindCamera(nullptr, 4, 4, 8);
    renderer->BindTexture(palette);
    renderer->BindTexture(palette);
    EXPECT_FALSE(palette->IsUploaded());
    EXPECT_EQ(CountPrefix("glGenTextures"), 2);
    EXPECT_EQ(CountPrefix("gluBuild2DMipmaps"), 0);
    // No pixels at all: nothing is made.
    textures.emplace_back(static_cast<LTexture_OpenGL*>(driver->CreateTexture(nullptr, "e", nullptr)));
    // The log is cleared after the texture is created, so only Upload's own calls are counted.
    Calls().clear();
    textures.back()->Upload();
    EXPECT_EQ(CountPrefix("glGenTextures"), 0);
    EXPECT_EQ(textures.back()->glName, uint32_t(LTexture_OpenGL::kNoName));
}

// Two triangles of one texture share a single glBegin(GL_TRIANGLES): 6 vertices and one bind.
TEST_F(OpenGLDrawing, TrianglesOfOneTextureShareABatchAndAQuadOpensItsOwnFan) {
    LMaterial* m = Material("m", Texture());
    LPolygon_OpenGL* a = Polygon(m, 3);
    LPolygon_OpenGL* b = Polygon(m, 3);
    LPolygon_OpenGL* quad = Polygon(m, 4);
    static_cast<LTexture_OpenGL*>(m->GetTexture(0))->Upload();
    // Starts from a known cache state, so the bind count below comes from these submits alone.
    renderer->ResetStateCache();
    Calls().clear();
    a->Submit(&camera);
    b->Submit(&camera);
    EXPECT_EQ(Count(C("glBegin", GL_TRIANGLES)), 1);
    EXPECT_EQ(CountPrefix("glVertex4f"), 6);
    EXPECT_EQ(CountPrefix("glBindTexture"), 1);
    quad->Submit(&camera);
    // A quad cannot join a triangle batch; it opens a fan of its own. The texture is not bound
    // again.
    EXPECT_EQ(Count(C("glBegin", GL_TRIANGLE_FAN)), 1);
    EXPECT_EQ(CountPrefix("glBindTexture"), 1) << "the same texture stays bound";
    // A triangle after the fan opens a triangle batch again.
    const size_t before = Calls().size();
    a->Submit(&camera);
    EXPECT_EQ(Count(C("glBegin", GL_TRIANGLES), before), 1);
    // a, b, the quad and a again make 4.
    EXPECT_EQ(camera.polygonsDrawn, 4);
}

TEST_F(OpenGLDrawing, UntiledPolygonsReadTexelsClampedTiledOnesWrapped) {
    // The engine clamps texels at the texture's edges unless it tiles:
    // wrapping would show the opposite edge's texels in the last half texel.
    LTexture_OpenGL* t = Texture();
    t->Upload();
    LMaterial* m = Material("m", t);
    LPolygon_OpenGL* p = Polygon(m, 4);
    // The first submit sets GL_CLAMP on both S and T.
    Calls().clear();
    p->Submit(&camera);
    EXPECT_EQ(Count(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_CLAMP)), 1);
    EXPECT_EQ(Count(C2("glTexParameteri", GL_TEXTURE_WRAP_T, GL_CLAMP)), 1);
    // Set once: the next polygon of the texture keeps it.
    const size_t again = Calls().size();
    p->Submit(&camera);
    EXPECT_EQ(CountPrefix("glTexParameteri", again), 0);
    // Tiling changes the choice of draw routine, so ChooseDrawRoutines must run again before the
    // wrap mode changes.
    t->SetTiling(3.0f, 3.0f);
    p->ChooseDrawRoutines();
    const size_t tiled = Calls().size();
    p->Submit(&camera);
    EXPECT_EQ(Count(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_REPEAT), tiled), 1);
    const long reopened = Find(C("glBegin", GL_TRIANGLE_FAN), tiled);
    // The wrap change comes before the fan's glBegin. GL accepts no glTexParameteri between
    // glBegin and glEnd.
    EXPECT_GT(reopened, Find(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_REPEAT), tiled));
}

TEST_F(OpenGLDrawing, EachPolygonOfASharedMaterialIsDrawnInItsOwnObjectsShading) {
    LTexture_OpenGL* t = Texture();
    t->Upload();
    LMaterial* m = Material("m", t);
    LPolygon_OpenGL* plain = Polygon(m, 3);
    LPolygon_OpenGL* gouraud = Polygon(m, 3, LRenderAPI_OpenGL::kShadeGouraud);
    gouraud->ChooseDrawRoutines();  // the Gouraud polygon chose last
    // Only the plain polygon's vertices get colours (10,20,30,255). That colour then must not
    // appear at all, which shows the unlit draw ignores vertex colours.
    for (L3DPoint* p : plain->points)
        if (p) p->Cold().colour[0] = 10, p->Cold().colour[1] = 20, p->Cold().colour[2] = 30, p->Cold().colour[3] = 255;
    Calls().clear();
    plain->Submit(&camera);
    EXPECT_EQ(Count("glColor4ub(10,20,30,255)"), 0) << "an unlit polygon takes no vertex colours";
    EXPECT_EQ(Count(C("glShadeModel", GL_FLAT)), 1);
    Calls().clear();
    gouraud->Submit(&camera);
    // White colour calls are subtracted, which leaves exactly one call per vertex for the 3
    // vertices.
    EXPECT_EQ(CountPrefix("glColor4ub") - Count("glColor4ub(255,255,255,255)"), 3) << "one colour per vertex";
}

// A see-through material passes its ratio to its texture: the texels carry
// alpha 160, and the unlit polygon's colour stays opaque white, so the blend
// sees 160 once (not 160 x 160 / 255 from a vertex alpha modulating it).
TEST_F(OpenGLDrawing, ASeeThroughUnlitTextureBlendsOnceAtItsRatio) {
    LMaterial* m = Material("m", Texture());
    m->SetSemiTransparency(160);
    LPolygon_OpenGL* p = Polygon(m, 3);
    Calls().clear();
    p->Submit(&camera);
    // The ratio makes the texture upload a four-component image. Every fourth byte (3, 7, ... 63)
    // must be 160.
    const long upload = Find("gluBuild2DMipmaps(4,4,4,0x1908)");
    ASSERT_GE(upload, 0) << "the texture takes the ratio as its alpha";
    ASSERT_EQ(LastImage().size(), 64u);
    for (size_t i = 3; i < LastImage().size(); i += 4) ASSERT_EQ(LastImage()[i], 160) << "texel " << i / 4;
    const long blend = Find(C2("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    ASSERT_GE(blend, 0);
    EXPECT_EQ(Count(C("glEnable", GL_BLEND)), 1);
    // Every colour sent is opaque white.
    const long first = Find("glTexCoord4f");
    // The blend function is set before the first texture coordinate. Exactly 3 vertices follow
    // from there, one triangle.
    ASSERT_GT(first, blend);
    EXPECT_EQ(CountPrefix("glVertex4f", size_t(first)), 3);
    EXPECT_EQ(CountPrefix("glColor4ub"), Count("glColor4ub(255,255,255,255)"));
    EXPECT_GE(Count("glColor4ub(255,255,255,255)"), 1);
}

// Lit, the same holds: the colours sent keep their own alpha while the
// texels carry the ratio; they carry it only when the texels do not (a
// texture whose translucency was changed after the material's).
TEST_F(OpenGLDrawing, ASeeThroughLitTextureBlendsOnceAtItsRatio) {
    // Two shadings times two cases give four runs. Each run builds a new texture, material and
    // polygon in the same world.
    for (const int32_t shading : {int32_t(LRenderAPI_OpenGL::kShadeGouraud), int32_t(LRenderAPI_OpenGL::kShadeLambert)}) {
        for (const bool texelsCarryIt : {true, false}) {
            SCOPED_TRACE(testing::Message() << "shading " << shading << (texelsCarryIt ? ", texels" : ", vertices"));
            LTexture_OpenGL* t = Texture();
            LMaterial* m = Material("m", t);
            m->SetSemiTransparency(160);
            // Setting translucency 255 after the material's 160 leaves the texels opaque. The
            // vertex colours must then carry the ratio themselves.
            if (!texelsCarryIt) t->SetTranslucency(255);
            LPolygon_OpenGL* p = Polygon(m, 3, uint32_t(shading));
            p->ChooseDrawRoutines();
            for (L3DPoint* v : p->points)
                if (v)
                    v->Cold().colour[0] = 10, v->Cold().colour[1] = 20, v->Cold().colour[2] = 30,
                    v->Cold().colour[3] = 255;
            p->litColour[0] = 10, p->litColour[1] = 20, p->litColour[2] = 30, p->litColour[3] = 255;
            // Resets the cache so each run issues glEnable(GL_BLEND) again, and the count at 524
            // can see it.
            renderer->ResetStateCache();
            Calls().clear();
            p->Submit(&camera);
            // Counts colours that keep their own alpha 255, and colours that carry the 160 ratio.
            const int kept = Count("glColor4ub(10,20,30,255)");
            const int ratio = Count("glColor4ub(10,20,30,160)");
            EXPECT_EQ(texelsCarryIt ? ratio : kept, 0);
            EXPECT_GE(texelsCarryIt ? kept : ratio, 1);
            EXPECT_GE(Count(C("glEnable", GL_BLEND)), 1);
        }
    }
}

// A hidden material still counts its polygon as drawn, but records not a single GL call.
TEST_F(OpenGLDrawing, AHiddenMaterialDrawsNothingButIsCounted) {
    LMaterial* m = Material("m", Texture());
    m->Hide();
    LPolygon_OpenGL* p = Polygon(m, 3);
    p->ChooseDrawRoutines();
    Calls().clear();
    p->Submit(&camera);
    EXPECT_EQ(camera.polygonsDrawn, 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(OpenGLDrawing, KeyedTexturesDrawWithTheAlphaTest) {
    LTexture_OpenGL* t = Texture();
    t->SetTransparentColor(1, 0x00FF00FF);
    LPolygon_OpenGL* p = Polygon(Material("m", t), 3);
    Calls().clear();
    p->Submit(&camera);
    // The alpha function must come after the alpha test is enabled.
    const long test = Find(C("glEnable", GL_ALPHA_TEST));
    ASSERT_GE(test, 0);
    EXPECT_GE(Find("glAlphaFunc(0x205,0)", size_t(test)), 0);
}

// The z the polygons' vertices are sent with: inverse depth r = 0.01 under a
// default camera's view (near plane 20, far distance 65536) gives the
// device depth (1 - 20 r) / (1 - 20 / 65536) = 0.800244, sent multiplied by
// w = 1 - r = 0.99; the second layer's is 0.00004 nearer before that.
constexpr const char* kVertexZ = "0.792242";
// (0.800244 - 0.00004) x 0.99 = 0.800204 x 0.99 = 0.792202.
constexpr const char* kSecondLayerZ = "0.792202";
// Builds the expected glVertex4f text with w = 0.99. The x and y are screen positions times w, so
// the corner (10,10) is sent as 9.9,9.9.
std::string Vertex(const char* xy, const char* z) { return std::string("glVertex4f(") + xy + "," + z + ",0.99)"; }

// The material's second layer draws the triangle again (3 more vertices) with additive blending,
// nearer by the layer's depth offset.
TEST_F(OpenGLDrawing, TheSecondLayerIsAddedAndTheNextPolygonOpensItsOwnBatch) {
    LTexture_OpenGL* base = Texture();
    LTexture_OpenGL* light = Texture(0x00101010);
    LMaterial* m = Material("m", base);
    m->SetTexture(1, light);
    LPolygon_OpenGL* a = Polygon(m, 3);
    // b's only texture is the layer's texture, so after a it would find that texture already
    // bound.
    LPolygon_OpenGL* b = Polygon(Material("n", light), 3);
    Calls().clear();
    a->Submit(&camera);
    EXPECT_EQ(CountPrefix("glVertex4f"), 6) << "the polygon, then its second layer";
    EXPECT_GE(Find(C2("glBlendFunc", GL_SRC_ALPHA, GL_ONE)), 0);
    // The layer's vertices lie a little nearer.
    EXPECT_EQ(Count(Vertex("9.9,9.9", kSecondLayerZ)), 1);
    // The second layer left its batch closed: a polygon of the same texture
    // must open one, or its vertices fall outside any batch.
    const size_t before = Calls().size();
    b->Submit(&camera);
    const long begin = Find(C("glBegin", GL_TRIANGLES), before);
    const long vertex = Find(Vertex("9.9,9.9", kVertexZ), before);
    ASSERT_GE(begin, 0);
    EXPECT_LT(begin, vertex);
    // b's batch must stay open: no glEnd after its glBegin.
    EXPECT_EQ(Find("glEnd()", size_t(begin)), -1);
}

TEST_F(OpenGLDrawing, AShadowOfOpacity128IsBlendedBlack3PixelsHigher) {
    LPolygon_OpenGL* p = Polygon(Material("m", nullptr), 3);
    Calls().clear();
    // Opacity 128 becomes the alpha of a black colour.
    p->DrawShadow(p->points, 3, 128);
    EXPECT_GE(Find(C("glEnable", GL_BLEND)), 0);
    EXPECT_GE(Find(C2("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)), 0);
    EXPECT_GE(Find("glColor4ub(0,0,0,128)"), 0);
    // The shadow sits 3 pixels higher: y 10 - 3 = 7, sent as 7 x 0.99 = 6.93.
    EXPECT_EQ(Count(Vertex("9.9,6.93", kVertexZ)), 1);

    // The engine's shadow hook fans a quad into two triangles (0 1 2, 0 2 3).
    LPolygon_OpenGL* q = Polygon(Material("q", nullptr), 4);
    Calls().clear();
    // Each of the two triangles sends one colour. Corners 0 (9.9,6.93) and 2 (29.7,26.73) belong
    // to both triangles, so each appears twice. Corners 1 and 3 appear once.
    q->DrawShadowPoints(q->points, 4, 128);
    EXPECT_EQ(Count("glColor4ub(0,0,0,128)"), 2);
    EXPECT_EQ(Count(Vertex("9.9,6.93", kVertexZ)), 2);
    EXPECT_EQ(Count(Vertex("29.7,6.93", kVertexZ)), 1);
    EXPECT_EQ(Count(Vertex("29.7,26.73", kVertexZ)), 2);
    EXPECT_EQ(Count(Vertex("9.9,26.73", kVertexZ)), 1);
}

// A material batch of two triangles over the polygons' vertices.
class OpenGLBatches : public OpenGLDrawing {
protected:
    // Two triangles, each in its own object, go into one material batch. The first one's owner is
    // used for Rebuild and BuildIndices, which must run before DrawScene. That gives 6 indices.
    LCacheMaterial* Batch(LMaterial* m) {
        LPolygon_OpenGL* a = Polygon(m, 3);
        LPolygon_OpenGL* b = Polygon(m, 3);
        cache.reset(new LCacheMaterial(m));
        cache->AddTriangle(a);
        cache->AddTriangle(b);
        owner = a->GetOwner();
        // Kept so tests can edit the second triangle's vertices after the batch is built.
        second = b;
        cache->Rebuild(&camera, owner);
        cache->BuildIndices(&camera, owner, 0);
        return cache.get();
    }
    std::unique_ptr<LCacheMaterial> cache;
    LPolygonOwner* owner = nullptr;
    LPolygon_OpenGL* second = nullptr;
};

TEST_F(OpenGLBatches, AnAdditiveBatchDrawsWithoutDepthTestAndRestoresBlendOffDepthOn) {
    LMaterial* m = Material("glow", Texture());
    m->flags |= LMaterial::kAdditive;
    LCacheMaterial* batch = Batch(m);
    ASSERT_EQ(batch->GetIndexCount(), 6);
    Calls().clear();
    renderer->DrawScene(batch, &camera, owner);
    // Depth testing is switched off before the first vertex of the additive batch is sent.
    const long noDepth = Find(C("glDisable", GL_DEPTH_TEST));
    const long first = Find("glTexCoord4f");
    ASSERT_GE(noDepth, 0);
    EXPECT_LT(noDepth, first);
    EXPECT_GE(Find(C2("glBlendFunc", GL_SRC_ALPHA, GL_ONE)), 0);
    const size_t n = Calls().size();
    ASSERT_GE(n, 2u);
    // The draw ends by turning blending off and then depth testing back on, in that order.
    EXPECT_EQ(Calls()[n - 2], C("glDisable", GL_BLEND));
    EXPECT_EQ(Calls()[n - 1], C("glEnable", GL_DEPTH_TEST));
    EXPECT_EQ(CountPrefix("glVertex4f"), 6);
    EXPECT_EQ(camera.polygonsDrawn, 2);
    // One more glEnd than glBegin of that text was recorded.
    EXPECT_EQ(Count("glBegin(0x4)") - Count("glEnd()"), -1) << "the frame's batch is closed, none left open";
}

TEST_F(OpenGLBatches, ASecondLayerEqualToTheFirstSwitchesBlendingOffAndDrawsNothingMore) {
    LTexture_OpenGL* t = Texture();
    LMaterial* m = Material("m", t);
    m->SetTexture(1, t);
    LCacheMaterial* batch = Batch(m);
    Calls().clear();
    renderer->DrawScene(batch, &camera, owner);
    // The second layer is the same texture as the first, so no second set of vertices is sent:
    // still 6, not 12.
    EXPECT_EQ(CountPrefix("glVertex4f"), 6);
    const size_t n = Calls().size();
    EXPECT_EQ(Calls()[n - 2], C("glDisable", GL_BLEND));
    EXPECT_EQ(Calls()[n - 1], C("glEnable", GL_DEPTH_TEST));
}

TEST_F(OpenGLBatches, UntiledTrianglesReadClampedThenTheOnesReachingPastWrapped) {
    LTexture_OpenGL* t = Texture();
    t->Upload();
    LMaterial* m = Material("m", t);
    LCacheMaterial* batch = Batch(m);
    // The second triangle reaches two textures across: the engine wraps it.
    for (int i = 0; i < 3; ++i) second->points[i]->Cold().u *= 2.0f;
    // A linear filter would blend GL_CLAMP's border colour in: all wrapped,
    // unless the context clamps at the edge texels.
    renderer->EnableState(0x2000);  // bilinear
    Calls().clear();
    renderer->DrawScene(batch, &camera, owner);
    EXPECT_EQ(Find(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_CLAMP)), -1);
    EXPECT_EQ(CountPrefix("glVertex4f"), 6);
    const struct {
        uint32_t filter;
        bool edgeClamp;
        unsigned wrap;
    } cases[] = {{0x8000, false, GL_CLAMP}, {0x2000, true, GL_CLAMP_TO_EDGE}, {0x8000, true, GL_CLAMP_TO_EDGE}};
    for (const auto& c : cases) {
        renderer->edgeClamp = c.edgeClamp;
        renderer->EnableState(c.filter);
        Calls().clear();
        renderer->DrawScene(batch, &camera, owner);
        const long clamp = Find(C2("glTexParameteri", GL_TEXTURE_WRAP_S, c.wrap));
        const long repeat = Find(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_REPEAT));
        ASSERT_GE(clamp, 0) << c.filter << " " << c.edgeClamp;
        // The clamped triangle is drawn first, then the wrap changes to GL_REPEAT for the one
        // reaching past.
        ASSERT_GT(repeat, clamp);
        // CountPrefix counts from an index onward. The difference is the 3 vertices between the
        // clamp and the repeat; 3 more follow the repeat.
        EXPECT_EQ(CountPrefix("glVertex4f", size_t(clamp)) - CountPrefix("glVertex4f", size_t(repeat)), 3);
        EXPECT_EQ(CountPrefix("glVertex4f", size_t(repeat)), 3);
    }
}

// Edge clamp is offered for version 1.2 or higher, read from the start of the version string, or
// for an exact extension name in the list. A name inside the version string, a longer name, a
// prefixed token, an empty or null string, or a non-numeric version all give false.
TEST(OpenGLEdgeClamp, OfferedFromVersionOneTwoOrAnExtension) {
    const struct {
        const char *version, *extensions;
        bool offered;
    } cases[] = {
        {"1.1.0", "GL_EXT_bgra", false},
        {"1.2", nullptr, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, true},
        {"1.1 GL_EXT_texture_edge_clamp", nullptr, false},  // the version string names no extension
        {"1.1", "GL_EXT_bgra GL_SGIS_texture_edge_clamp", true},
        {"1.1", "GL_EXT_texture_edge_clamp", true},
        {"1.1", "GL_EXT_texture_edge_clamp_more GL_X_GL_EXT_texture_edge_clamp", false},
        {"", "", false},
        {nullptr, nullptr, false},
        {"x.2", nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffersEdgeClamp(c.version, c.extensions), c.offered)
            << (c.version ? c.version : "null") << " / " << (c.extensions ? c.extensions : "null");
}

// Version 1.4 or higher uses the core entry. Below that, an exact GL_EXT_fog_coord token gives the
// EXT-suffixed entry; otherwise the result is null.
TEST(OpenGLFogCoordinates, CoreFromVersionOneFourElseTheExtensionsOwnName) {
    const struct {
        const char *version, *extensions, *entry;
    } cases[] = {
        {"1.4", nullptr, "glFogCoordf"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "GL_EXT_fog_coord", "glFogCoordf"},
        {"1.3", "GL_ARB_multitexture GL_EXT_fog_coord", "glFogCoordfEXT"},
        {"1.3", "GL_EXT_fog_coordinates GL_X_GL_EXT_fog_coord", nullptr},
        {"1.1", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* entry = FogCoordinateEntry(c.version, c.extensions);
        // EXPECT_STREQ accepts two null pointers as equal, so the null cases compare correctly.
        EXPECT_STREQ(entry, c.entry) << (c.version ? c.version : "null") << " / "
                                     << (c.extensions ? c.extensions : "null");
    }
}

TEST_F(OpenGLBatches, LambertBatchesColourEachTriangleOnceGouraudEachVertex) {
    for (uint32_t shading : {uint32_t(LRenderAPI_OpenGL::kShadeLambert), uint32_t(LRenderAPI_OpenGL::kShadeGouraud)}) {
        // A new world per shading drops the previous run's objects and materials. It must be
        // pointed at the renderer again.
        world.reset(new L3DWorld());
        world->SetRenderTarget(renderer);
        LMaterial* m = Material("m", nullptr);  // colour 0x204080: red 0x80, green 0x40, blue 0x20
        LPolygon_OpenGL* a = Polygon(m, 3, shading);
        LPolygon_OpenGL* b = Polygon(m, 3, shading);
        for (L3DPoint* p : {a->points[0], a->points[1], a->points[2], b->points[0], b->points[1], b->points[2]})
            p->Cold().colour[0] = 255, p->Cold().colour[1] = 128, p->Cold().colour[2] = 0;
        LCacheMaterial batch(m);
        batch.AddTriangle(a);
        batch.AddTriangle(b);
        batch.Rebuild(&camera, a->GetOwner());
        batch.BuildIndices(&camera, a->GetOwner(), 0);
        Calls().clear();
        renderer->DrawScene(&batch, &camera, a->GetOwner());
        // 255 x 0x80 >> 8 = 127, 128 x 0x40 >> 8 = 32, 0.
        const int colours = Count("glColor4ub(127,32,0,255)");
        // Lambert sends one colour per triangle, 2 in all. Gouraud sends one per vertex, 6 in all.
        EXPECT_EQ(colours, shading == LRenderAPI_OpenGL::kShadeLambert ? 2 : 6) << shading;
        batch.SetVertexArray(nullptr);
    }
}

TEST_F(OpenGLDrawing, PassesSetTheDepthFunctionsAndClears) {
    // Pass 1 clears depth to 0, clears the depth buffer, then sets GL_ALWAYS, in that order.
    renderer->BeginPass1();
    EXPECT_EQ(renderer->inPasses, 1);
    const long zero = Find("glClearDepth(0)");
    const long clear = Find("glClear(0x100)");
    const long always = Find(C("glDepthFunc", GL_ALWAYS));
    ASSERT_GE(zero, 0);
    EXPECT_LT(zero, clear);
    EXPECT_LT(clear, always);
    size_t mark = Calls().size();
    // Pass 2 switches to GL_LESS without clearing again.
    renderer->BeginPass2();
    EXPECT_GE(Find(C("glDepthFunc", GL_LESS), mark), 0);
    EXPECT_EQ(Find("glClear(0x100)", mark), -1);
    mark = Calls().size();
    // Ending the passes restores a depth clear of 1, clears, sets GL_LESS, and records
    // glBegin(GL_TRIANGLES) as its last call.
    renderer->EndPasses();
    EXPECT_EQ(renderer->inPasses, 0);
    const long one = Find("glClearDepth(1)", mark);
    ASSERT_GE(one, 0);
    EXPECT_GE(Find("glClear(0x100)", size_t(one)), 0);
    EXPECT_GE(Find(C("glDepthFunc", GL_LESS), mark), 0);
    EXPECT_EQ(Calls().back(), C("glBegin", GL_TRIANGLES));
}

// ---- sprites ------------------------------------------------------------------------

class OpenGLSprites : public OpenGLDrawing {
protected:
    // An 8 x 8 sprite at (5,5) in colour 0x00102030. Its low byte 0x30 is red, so its outline
    // colour is sent as 48,32,16.
    LSprite* Sprite(uint32_t flags, LTexture* texture) {
        sprite.reset(new LSprite(nullptr));
        if (texture) sprite->SetTexture(texture);
        sprite->SetFlags(flags);
        const uint32_t colour = 0x00102030;
        sprite->SetColor(&colour);
        const int32_t position[2] = {5, 5}, size[2] = {8, 8};
        sprite->SetExtent(position, size);
        return sprite.get();
    }
    std::unique_ptr<LSprite> sprite;
};

TEST_F(OpenGLSprites, AKeyedTextureSpriteDrawsWithTheAlphaTest) {
    LTexture_OpenGL* t = Texture();
    t->SetTransparentColor(1, 0x00FF00FF);
    renderer->DrawSprite(nullptr, Sprite(LSprite::kTextured, t));
    const long test = Find(C("glEnable", GL_ALPHA_TEST));
    ASSERT_GE(test, 0);
    EXPECT_GE(Find("glAlphaFunc(0x205,0)", size_t(test)), 0);
    // One texture coordinate for each of the sprite's 4 corners.
    EXPECT_EQ(CountPrefix("glTexCoord4f"), 4);
    EXPECT_EQ(Calls().back(), C("glBegin", GL_TRIANGLE_FAN));
    sprite.reset();
}

TEST_F(OpenGLSprites, ASpriteAfterAClampedPolygonOfItsTextureReadsItWrapped) {
    // A sprite scaled past its texture repeats it, as the engine's blits do.
    LTexture_OpenGL* t = Texture();
    t->Upload();
    Polygon(Material("m", t), 4)->Submit(&camera);
    // The polygon's submit left the texture marked clamped. The sprite must wrap it again and
    // clear that mark.
    ASSERT_TRUE(t->clamped);
    Calls().clear();
    renderer->DrawSprite(nullptr, Sprite(LSprite::kTextured, t));
    const long wrap = Find(C2("glTexParameteri", GL_TEXTURE_WRAP_S, GL_REPEAT));
    ASSERT_GE(wrap, 0);
    long corner = -1;
    for (size_t i = 0; i < Calls().size() && corner < 0; ++i)
        if (Calls()[i].rfind("glTexCoord4f", 0) == 0) corner = long(i);
    EXPECT_LT(wrap, corner) << "wrapped before the corners are sent";
    EXPECT_FALSE(t->clamped);
    sprite.reset();
}

TEST_F(OpenGLSprites, FlagsFourAndTwoFillThenOutlineInTheColour) {
    renderer->DrawSprite(nullptr, Sprite(LSprite::kUntextured | LSprite::kExtra, nullptr));
    const long fill = Find(C("glPolygonMode", GL_FILL));
    const long line = Find(C("glPolygonMode", GL_LINE));
    ASSERT_GE(fill, 0);
    ASSERT_GT(line, fill);
    // 4 vertices from the filled quad plus 4 from the outline make 8 from the fill onward; 4
    // remain from the line mode onward.
    EXPECT_EQ(CountPrefix("glVertex4f", size_t(fill)), 8);
    EXPECT_EQ(CountPrefix("glVertex4f", size_t(line)), 4);
    EXPECT_GE(Find("glColor4ub(48,32,16,255)", size_t(line)), 0);
}

TEST_F(OpenGLSprites, FilterSwitchZeroSetsNearestOnTheSpritesOwnTextureAndGivesBothBack) {
    LTexture_OpenGL* other = Texture();
    LTexture_OpenGL* own = Texture();
    renderer->EnableState(0x2000);  // bilinear
    renderer->BindTexture(other);
    Calls().clear();
    LSprite* s = Sprite(LSprite::kTextured, own);
    // antiAliased 0 switches the sprite's texture to nearest filtering for this draw.
    s->antiAliased = 0;
    renderer->DrawSprite(nullptr, s);
    char bind[32];
    // The expected bind text uses the sprite texture's own name, so the checks can tell it apart
    // from the texture bound before.
    std::snprintf(bind, sizeof bind, "glBindTexture(%u)", own->glName);
    const long bound = Find(bind);
    const long nearest = Find(C2("glTexParameteri", GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    ASSERT_GE(bound, 0);
    ASSERT_GE(nearest, 0);
    EXPECT_LT(bound, nearest) << "the filter reaches the sprite's texture, not the one bound before";
    EXPECT_GE(Find(C2("glTexParameteri", GL_TEXTURE_MAG_FILTER, GL_NEAREST), size_t(bound)), 0);
    // Both filters go back to the renderer's bilinear state, on the same texture.
    const long back = Find(bind, size_t(nearest));
    ASSERT_GE(back, 0);
    EXPECT_GE(Find(C2("glTexParameteri", GL_TEXTURE_MIN_FILTER, GL_LINEAR), size_t(back)), 0);
    EXPECT_GE(Find(C2("glTexParameteri", GL_TEXTURE_MAG_FILTER, GL_LINEAR), size_t(back)), 0);
    // After the filters go back to linear, the texture is bound once and never switched back to
    // the one bound before.
    EXPECT_EQ(CountPrefix("glBindTexture", size_t(back)), 1);
}

TEST_F(OpenGLDrawing, FilterStatesReachEachTextureWhenItIsBound) {
    LTexture_OpenGL* a = Texture();
    LTexture_OpenGL* b = Texture();
    a->Upload();
    b->Upload();
    Calls().clear();
    // With no texture bound, the new filter only takes effect later, at each texture's next bind.
    renderer->EnableState(0x8000);  // point filtering: no texture is bound yet
    EXPECT_EQ(CountPrefix("glTexParameteri"), 0);
    // The first binds of a and of b each set min and mag, 2 calls. The second bind of a already
    // has them and sets none.
    const int expected[3] = {2, 2, 0};  // a, b, then a again: it has them already
    LTexture_OpenGL* order[3] = {a, b, a};
    for (int i = 0; i < 3; ++i) {
        Calls().clear();
        renderer->BindTexture(order[i]);
        EXPECT_EQ(Count(C2("glTexParameteri", GL_TEXTURE_MIN_FILTER, GL_NEAREST)) +
                      Count(C2("glTexParameteri", GL_TEXTURE_MAG_FILTER, GL_NEAREST)),
                  expected[i])
            << i;
    }
    // A new filter state reaches a texture at its next bind.
    renderer->EnableState(0x2000);
    Calls().clear();
    // The filter state changed since a was last given its filters, so the next bind sets the
    // linear min filter.
    renderer->BindTexture(a);
    EXPECT_EQ(Count(C2("glTexParameteri", GL_TEXTURE_MIN_FILTER, GL_LINEAR)), 1);
}

}  // namespace
