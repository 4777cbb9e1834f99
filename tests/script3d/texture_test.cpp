// The Texture class on a loaded interpreter with a world on a surface:
// creation arguments, the surface mirror and its refresh, image files, the
// members, the world's lookup with one wrapper per engine texture, and the
// links that go when the world, the surface or the engine texture goes.
#include "engine3d/material.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/color_depths.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_texture_members.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 24-bit BMP of width x height whose pixel (x, y) is (r = x * 40, g = y *
// 40, b = 200), rows stored bottom-up as the format has them.
void WriteGradientBmp(const std::string& path, int32_t width, int32_t height) {
    const int32_t pitch = (width * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    b.push_back('B');
    b.push_back('M');
    put(54 + pitch * height, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(uint32_t(pitch * height), 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            b.push_back(200);
            b.push_back(uint8_t(y * 40));
            b.push_back(uint8_t(x * 40));
        }
        for (int32_t p = width * 3; p < pitch; ++p) b.push_back(0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The pixel (x, y) of a 32-bit texture as 0xRRGGBB.
uint32_t TexturePixel32(const LTexture* t, int32_t x, int32_t y) {
    const uint8_t* p = t->GetPixels() + y * t->GetPitch() + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Writes 0xRRGGBB at (x, y) of a 32-bit picture through its row step.
void PutPixel32(CSurface* picture, int32_t x, int32_t y, uint32_t rgb) {
    uint8_t* top = picture->Lock();
    uint8_t* p = top + y * picture->GetImpl()->rowStep + x * 4;
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
    picture->Unlock();
}

class TextureTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        ASSERT_NE(m_surface, nullptr);
        m_world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        ASSERT_NE(m_world, nullptr);
        // Textures at 32 bits, so that pixels can be read back as written.
        m_world->GetEngineWorld()->SetColourDepth(32);
        m_file = std::string(::testing::TempDir()) + "tw_texture_test.bmp";
        WriteGradientBmp(m_file, 4, 2);
    }
    void TearDown() override {
        std::remove(m_file.c_str());
        LoadedInterpreterTest::TearDown();
    }
    CITexture* NewTexture(std::initializer_list<CallArg> args) {
        auto* t = dynamic_cast<CITexture*>(New(kClassTexture, args));
        EXPECT_NE(t, nullptr);
        return t;
    }
    std::string TextOf(CIBaseClassImpl* o, int32_t member) { return Text(Call(o, member)); }
    double Number(CIBaseClassImpl* o, int32_t member) { return Call(o, member)->GetDouble(); }
    CIBaseClassImpl* ObjectOf(CValue* v) { return v->GetTag() == CValue::kObject ? v->GetObject() : nullptr; }

    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
    std::string m_file;
};

}  // namespace

TEST_F(TextureTest, CreationArgumentsAreScannedInOrder) {
    // Only a world: a new 640 x 480 source surface, named by the counter.
    CITexture* plain = NewTexture({m_world});
    auto* source = dynamic_cast<CISurface*>(ObjectOf(Call(plain, kTextureGetSurface)));
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source, m_surface);
    EXPECT_EQ(source->PictureWidth(), 640);
    EXPECT_EQ(source->PictureHeight(), 480);
    EXPECT_EQ(source->PictureDepth(), 32);  // the world's texture depth
    EXPECT_EQ(source->GetTextureLink(), plain);
    EXPECT_EQ(TextOf(plain, kTextureGetName), "Texture 1");
    EXPECT_EQ(TextOf(plain, kTextureGetFileName), "");
    EXPECT_EQ(GetImageColorDepth(&m_interp), 32);  // the image depth followed the world's

    // A string after the numbers is the name and does not take a number.
    CITexture* named = NewTexture({m_world, 32, 16, "Wall"});
    EXPECT_EQ(TextOf(named, kTextureGetName), "Wall");
    auto* small = dynamic_cast<CISurface*>(ObjectOf(Call(named, kTextureGetSurface)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->PictureWidth(), 32);
    EXPECT_EQ(small->PictureHeight(), 16);

    // A surface: mirrored, linked both ways, named by the counter.
    CITexture* mirror = NewTexture({m_surface, m_world});
    EXPECT_EQ(ObjectOf(Call(mirror, kTextureGetSurface)), m_surface);
    EXPECT_EQ(m_surface->GetTextureLink(), mirror);
    EXPECT_EQ(TextOf(mirror, kTextureGetName), "Texture 2");
    EXPECT_EQ(Int(m_world, kWorldGetNTextures), 3);

    // A string before the numbers is a file name.
    CITexture* file = NewTexture({m_world, m_file.c_str(), 8, 8, "ignored"});
    EXPECT_EQ(TextOf(file, kTextureGetName), "tw_texture_test");
    EXPECT_EQ(TextOf(file, kTextureGetFileName), m_file);
    EXPECT_EQ(Call(file, kTextureGetSurface)->GetInt(), 0);
    EXPECT_EQ(Int(m_world, kWorldGetNTextures), 4);
}

TEST_F(TextureTest, BadCreationArgumentsRaiseTheirErrors) {
    CIWorld bare(&m_interp);  // a World that never made an engine world
    const std::string missing = std::string(::testing::TempDir()) + "no_such_texture.bmp";
    struct Case {
        std::vector<CallArg> args;
        int32_t error;
    };
    const Case cases[] = {
        {{}, 50},
        {{64, 64}, 50},
        {{m_surface}, 50},
        {{m_world, New(kClassPosition)}, 14},
        {{&bare}, 55},
        {{&bare, m_surface}, 55},
        {{m_world, ""}, 58},
        {{&bare, "x.bmp"}, 55},
        {{m_world, missing.c_str()}, 58},
        {{m_world, "dir/.bmp"}, 29},  // no name left once directory and extension go
    };
    for (const Case& c : cases) {
        SetArgs({});
        m_interp.SetArgCount(int32_t(c.args.size()));
        int32_t code = -1;
        try {
            int32_t i = 0;
            for (const CallArg& a : c.args) {
                CValue* cell = m_interp.GetArg(i++);
                if (a.kind == CallArg::kInt)
                    cell->SetInt(a.i);
                else if (a.kind == CallArg::kText)
                    cell->SetString(a.text.c_str(), 0);
                else
                    cell->SetObject(a.object, 1);
            }
            m_interp.CreateObject(kClassTexture);
        } catch (const CIError& e) {
            code = e.code;
        }
        EXPECT_EQ(code, c.error) << c.args.size();
    }
    // Nothing half made stays in the engine's list.
    EXPECT_EQ(Int(m_world, kWorldGetNTextures), 0);
}

TEST_F(TextureTest, AFileTextureLoadsItsPixelsAndLoadReportsItsErrors) {
    CITexture* t = NewTexture({m_world, m_file.c_str()});
    LTexture* engine = t->GetEngineTexture();
    ASSERT_NE(engine->GetPixels(), nullptr);
    EXPECT_EQ(engine->GetSourceWidth(), 4);
    EXPECT_EQ(engine->GetSourceHeight(), 2);
    ASSERT_EQ(engine->GetBitsPerPixel(), 32);
    // Top row first, whatever order the file stores its rows in.
    EXPECT_EQ(TexturePixel32(engine, 0, 0), 0x0000C8u);
    EXPECT_EQ(TexturePixel32(engine, 3, 1), 0x7828C8u);

    EXPECT_EQ(ErrorOf(t, kTextureLoad), 14);
    EXPECT_EQ(ErrorOf(t, kTextureLoad, {CallArg::Omitted()}), 14);
    EXPECT_EQ(ErrorOf(t, kTextureLoad, {""}), 29);
    EXPECT_EQ(ErrorOf(t, kTextureLoad, {New(kClassPosition)}), 14);
    EXPECT_EQ(ErrorOf(t, kTextureLoad, {"no_such_texture.bmp"}), 44);
    EXPECT_EQ(TextOf(t, kTextureGetFileName), m_file);  // a failed load keeps the name

    // A surface takes over: its picture, and no file name.
    PutPixel32(m_surface->GetPicture(), 1, 0, 0x123456);
    Call(t, kTextureLoad, {m_surface});
    EXPECT_EQ(ObjectOf(Call(t, kTextureGetSurface)), m_surface);
    EXPECT_EQ(m_surface->GetTextureLink(), t);
    EXPECT_EQ(TextOf(t, kTextureGetFileName), "");
    EXPECT_EQ(TexturePixel32(engine, 1, 0), 0x123456u);
    // And a file again lets the surface go.
    Call(t, kTextureLoad, {m_file.c_str()});
    EXPECT_EQ(Call(t, kTextureGetSurface)->GetInt(), 0);
    EXPECT_EQ(m_surface->GetTextureLink(), nullptr);
    EXPECT_EQ(TexturePixel32(engine, 0, 0), 0x0000C8u);
}

TEST_F(TextureTest, TheMirrorCopiesTheSurfaceAtEachRefreshTheRightWayUp) {
    CITexture* t = NewTexture({m_world, m_surface});
    LTexture* engine = t->GetEngineTexture();
    ASSERT_EQ(engine->GetBitsPerPixel(), 32);
    EXPECT_EQ(engine->GetWidth(), 64);
    PutPixel32(m_surface->GetPicture(), 0, 0, 0xFF0000);
    PutPixel32(m_surface->GetPicture(), 0, 47, 0x00FF00);
    EXPECT_NE(TexturePixel32(engine, 0, 0), 0xFF0000u);  // not before the refresh
    m_surface->Refresh();
    EXPECT_EQ(TexturePixel32(engine, 0, 0), 0xFF0000u);
    // Stored rows are a power of two high: row 47 of 48 lands on row 63 of 64.
    EXPECT_EQ(engine->GetHeight(), 64);
    EXPECT_EQ(TexturePixel32(engine, 0, 63), 0x00FF00u);

    // At a depth of its own the texture takes a converted copy: 16 bits 5-6-5.
    m_world->GetEngineWorld()->SetColourDepth(16);
    CITexture* t16 = NewTexture({m_world, m_surface});
    ASSERT_EQ(t16->GetEngineTexture()->GetBitsPerPixel(), 16);
    const uint8_t* p = t16->GetEngineTexture()->GetPixels();
    EXPECT_EQ(uint32_t(p[0] | p[1] << 8), 0xF800u);
    EXPECT_EQ(m_surface->GetTextureLink(), t16);  // the latest texture mirrors it
    // Later refreshes convert the new picture, through the kept conversion
    // surface.
    for (const uint32_t rgb : {0x0000FFu, 0x00FF00u}) {
        PutPixel32(m_surface->GetPicture(), 0, 0, rgb);
        m_surface->Refresh();
        p = t16->GetEngineTexture()->GetPixels();
        EXPECT_EQ(uint32_t(p[0] | p[1] << 8), rgb == 0x0000FFu ? 0x001Fu : 0x07E0u);
    }
}

TEST_F(TextureTest, TilingOffsetAndNames) {
    CITexture* t = NewTexture({m_world, 8, 8});
    Call(t, kTextureSetTiling, {2.5});
    EXPECT_EQ(Number(t, kTextureGetTilingX), 2.5);
    EXPECT_EQ(Number(t, kTextureGetTilingY), 1.0);
    Call(t, kTextureSetTiling, {CallArg::Omitted(), 3.0});
    EXPECT_EQ(Number(t, kTextureGetTilingX), 2.5);
    EXPECT_EQ(Number(t, kTextureGetTilingY), 3.0);
    Call(t, kTextureSetOffset, {0.25, 0.5});
    EXPECT_EQ(Number(t, kTextureGetOffsetX), 0.25);
    EXPECT_EQ(Number(t, kTextureGetOffsetY), 0.5);

    Call(t, kTextureSetName, {"Brick"});
    EXPECT_EQ(TextOf(t, kTextureGetName), "Brick");
    Call(t, kTextureSetName, {12});  // not a text: ignored
    Call(t, kTextureSetName);
    EXPECT_EQ(TextOf(t, kTextureGetName), "Brick");
    const std::string longName(400, 'q');
    Call(t, kTextureSetName, {longName.c_str()});
    EXPECT_EQ(TextOf(t, kTextureGetName), std::string(255, 'q'));
}

TEST_F(TextureTest, TheWorldAnswersOneWrapperPerEngineTexture) {
    LTexture* made = m_world->GetEngineWorld()->CreateTexture("scene texture", nullptr);
    ASSERT_NE(made, nullptr);
    made->SetFileName("walls/stone.bmp");
    ASSERT_EQ(m_world->GetEngineWorld()->GetTextureList().AddTexture(made), 0);
    auto* byIndex = dynamic_cast<CITexture*>(ObjectOf(Call(m_world, kWorldGetTexture, {0})));
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(byIndex->GetEngineTexture(), made);
    EXPECT_EQ(TextOf(byIndex, kTextureGetFileName), "walls/stone.bmp");
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetTexture, {"SCENE TEXTURE"})), byIndex);
    EXPECT_EQ(ObjectOf(Call(m_world, kWorldGetTexture, {byIndex})), byIndex);
    EXPECT_EQ(Call(m_world, kWorldGetTexture, {1})->GetInt(), 0);
    EXPECT_EQ(Call(m_world, kWorldGetTexture, {-1})->GetInt(), 0);
    EXPECT_EQ(Call(m_world, kWorldGetTexture, {"none"})->GetInt(), 0);
    EXPECT_EQ(CountInstances(&m_interp, kClassTexture), 1);

    // The engine destroying it deletes the wrapper: a variable that held it reads 0.
    CValue held(byIndex);
    m_world->GetEngineWorld()->GetTextureList().DeleteTexture(made);
    EXPECT_EQ(held.GetTag(), uint32_t(CValue::kInt));
    EXPECT_EQ(CountInstances(&m_interp, kClassTexture), 0);
}

TEST_F(TextureTest, LinksGoWithTheWorldAndTheSurfaceAndMembersThenRaise15) {
    auto* other = dynamic_cast<CISurface*>(New(kClassSurface, {16, 16, 32}));
    CITexture* mirror = NewTexture({m_world, other});
    CITexture* plain = NewTexture({m_world, 8, 8});
    CValue holdMirror(mirror), holdPlain(plain);

    DeleteScriptObject(&m_interp, other);
    EXPECT_EQ(mirror->GetSourceSurface(), nullptr);
    EXPECT_EQ(mirror->GetEngineTexture(), nullptr);
    EXPECT_EQ(Call(mirror, kTextureGetSurface)->GetInt(), 0);

    DeleteScriptObject(&m_interp, m_world);
    EXPECT_EQ(plain->GetWorld(), nullptr);
    EXPECT_EQ(plain->GetEngineTexture(), nullptr);
    for (CITexture* t : {mirror, plain}) {
        for (int32_t member : {kTextureGetName, kTextureGetFileName, kTextureGetTilingX, kTextureSetTiling})
            EXPECT_EQ(ErrorOf(t, member, {1.0}), 15) << member;
        EXPECT_EQ(ErrorOf(t, kTextureLoad, {m_file.c_str()}), 15);
    }
    // Both wrappers stay until deleted, and go without reaching freed data.
    EXPECT_EQ(holdMirror.GetObject(), mirror);
    DeleteScriptObject(&m_interp, mirror);
    DeleteScriptObject(&m_interp, plain);
    EXPECT_EQ(holdPlain.GetTag(), uint32_t(CValue::kInt));
}

TEST_F(TextureTest, DeletingATextureTakesItOutOfTheWorldAndUnlinksItsSurface) {
    CITexture* t = NewTexture({m_world, m_surface});
    EXPECT_EQ(Int(m_world, kWorldGetNTextures), 1);
    DeleteScriptObject(&m_interp, t);
    EXPECT_EQ(Int(m_world, kWorldGetNTextures), 0);
    EXPECT_EQ(m_surface->GetTextureLink(), nullptr);
    m_surface->Refresh();  // reaches no texture
}

TEST_F(TextureTest, SetBackgroundOfAnImageMakesOneTextureAndThenReusesIt) {
    EXPECT_EQ(Int(m_world, kWorldSetBackground, {m_file.c_str()}), 1);
    L3DWorld* engine = m_world->GetEngineWorld();
    LMaterial* material = engine->GetBackgroundMaterial();
    ASSERT_NE(material, nullptr);
    char name[64];
    material->GetName(name, sizeof name);
    EXPECT_STREQ(name, "Background Material");
    LTexture* texture = material->GetTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TexturePixel32(texture, 0, 0), 0x0000C8u);
    EXPECT_EQ(CountInstances(&m_interp, kClassTexture), 1);

    // A surface next: the same texture takes it.
    PutPixel32(m_surface->GetPicture(), 0, 0, 0xABCDEF);
    EXPECT_EQ(Int(m_world, kWorldSetBackground, {m_surface}), 1);
    EXPECT_EQ(engine->GetBackgroundMaterial(), material);
    EXPECT_EQ(material->GetTexture(0), texture);
    EXPECT_EQ(TexturePixel32(texture, 0, 0), 0xABCDEFu);
    EXPECT_EQ(CountInstances(&m_interp, kClassTexture), 1);

    EXPECT_EQ(ErrorOf(m_world, kWorldSetBackground, {New(kClassPosition)}), 14);
    EXPECT_EQ(ErrorOf(m_world, kWorldSetBackground, {"no_such_background.bmp"}), 44);
}

TEST_F(TextureTest, TheEngineRefillsATextureThroughItsOwner) {
    CITexture* file = NewTexture({m_world, m_file.c_str()});
    CITexture* mirror = NewTexture({m_world, m_surface});
    LTexture* fromFile = file->GetEngineTexture();
    LTexture* fromSurface = mirror->GetEngineTexture();
    fromFile->GetPixels()[0] ^= 0xFF;
    PutPixel32(m_surface->GetPicture(), 2, 2, 0x00FF00);
    fromFile->Reload();
    fromSurface->Reload();
    EXPECT_EQ(TexturePixel32(fromFile, 0, 0), 0x0000C8u);     // the file again
    EXPECT_EQ(TexturePixel32(fromSurface, 2, 2), 0x00FF00u);  // the surface as it is now
}
