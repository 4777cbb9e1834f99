/*
 * Tests sprites in the world's sprite list: how corners and texture coordinates are computed, how
 * setters clamp their input, and the result codes of deletion. It also covers drawing order with
 * hidden sprites, moving and replacing sprites, and the BSPR save chunk. TestWorld supplies the
 * world, a driver that counts deleted sprites and textures, and a target that records drawn
 * sprites. The texture tests check that a texture deleted from the list while sprites or materials
 * still show it stays alive, and is destroyed only when its last user lets go.
 */
#include "engine_fixture.h"

#include "engine3d/chunk_stream.h"
#include "runtime/base/sys_utils.h"
#include "runtime/io/buffer_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(Sprite, CornersRotationAndTexturePairs) {
    TestWorld w;
    LSprite* s = static_cast<LSprite*>(w.world.GetSpriteList().CreateSprite(&w.world)->value);
    const int32_t pos[2] = {10, 20}, size[2] = {100, 50};
    s->SetExtent(pos, size);
    // The corners are four groups of four floats: x, y, then two texture coordinates.
    const float* c = s->GetCorners();
    const float expected[4][2] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(c[i * 4], expected[i][0]);
        EXPECT_FLOAT_EQ(c[i * 4 + 1], expected[i][1]);
        EXPECT_EQ(c[i * 4 + 2], 0.0f);  // no texture
    }
    // The turn is about the position (10, 20). The offset (100, 0) of (110, 20) turns to (0, 100),
    // giving (10, 120), while the first corner stays at the position.
    s->SetAngle(1.5707964f);
    // A quarter turn about the position: (110, 20) -> (10, 120).
    EXPECT_NEAR(c[4], 10.0f, 1e-4);
    EXPECT_NEAR(c[5], 120.0f, 1e-4);
    EXPECT_NEAR(c[0], 10.0f, 1e-4);
    EXPECT_NEAR(c[1], 20.0f, 1e-4);

    LTexture* t = w.world.CreateTexture("t", nullptr);
    w.world.GetTextureList().AddTexture(t);
    uint8_t* px = nullptr;
    // An 8 by 4 texture at 24 bits per pixel needs 96 bytes.
    AllocRetry(8 * 4 * 3, &px);
    t->SetPixels(px, 24, nullptr, 0, 8, 4, 1, 24, nullptr);
    s->SetAngle(0.0f);
    s->SetTexture(t);
    // The texture coordinates are size times scale: 8 * 0.5 = 4 and 4 * 2 = 8.
    s->SetScale(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(c[2 * 4 + 2], 4.0f);
    EXPECT_FLOAT_EQ(c[2 * 4 + 3], 8.0f);
}

TEST(Sprite, SetterBounds) {
    LSprite s;
    // SetFlags masks its input, so 8 is stored as 4.
    s.SetFlags(8);
    EXPECT_EQ(s.GetFlags(), 4u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float in, out;
    } angles[] = {{7.0f, 6.2831855f}, {-1.0f, 0.0f}, {nan, 0.0f}, {1.5f, 1.5f}};
    for (const auto& a : angles) {
        s.SetAngle(a.in);
        EXPECT_EQ(s.GetAngle(), a.out) << a.in;
    }
    // Negative and NaN scales both become 0.
    s.SetScale(-2.0f, nan);
    EXPECT_EQ(s.GetScaleX(), 0.0f);
    EXPECT_EQ(s.GetScaleY(), 0.0f);
}

TEST(SpriteList, DeletionCodesHiddenSpritesAndReferences) {
    TestWorld w;
    LBaseSprite& list = w.world.GetSpriteList();
    // On an empty list, a null sprite and index 0 both return 12.
    EXPECT_EQ(list.DeleteSprite(nullptr), 12);
    EXPECT_EQ(list.DeleteSpriteAt(0), 12);
    LSprite* a = static_cast<LSprite*>(list.CreateSprite(&w.world)->value);
    LSprite* b = static_cast<LSprite*>(list.CreateSprite(&w.world)->value);
    LSprite* c = static_cast<LSprite*>(list.CreateSprite(&w.world)->value);
    EXPECT_EQ(list.CreateSprite(nullptr), nullptr);
    // b is hidden, so DrawSprites draws only a and c, in list order.
    b->SetFlags(LSprite::kUntextured | LSprite::kHidden);
    w.target.drawn.clear();
    list.DrawSprites(&w.target, nullptr);
    EXPECT_EQ(w.target.drawn, (std::vector<LSprite*>{a, c}));

    // A texture shown by a sprite survives one DeleteTexture.
    LTexture* t = w.world.CreateTexture("t", nullptr);
    w.world.GetTextureList().AddTexture(t);
    a->SetTexture(t);
    // The delete returns 0 but the texture stays listed and findable while a shows it.
    EXPECT_EQ(w.world.GetTextureList().DeleteTexture(t), 0);
    EXPECT_EQ(w.world.GetTextureList().GetCount(), 1);
    EXPECT_EQ(w.world.GetTextureList().FindByName("T"), t);
    // A texture outside the list changes no count.
    LTexture loose(nullptr, "loose", nullptr);
    c->SetTexture(&loose);
    c->SetTexture(nullptr);
    EXPECT_EQ(c->GetFlags() & LSprite::kUntextured, 4u);

    // Moves, then deletions (the index of the moved list must stay sound).
    list.MoveSprite(c, a);
    list.MoveSprite(a, nullptr);
    EXPECT_EQ(list.GetValueAt(0), c);
    EXPECT_EQ(list.GetValueAt(2), a);
    EXPECT_EQ(list.DeleteSpriteAt(1), 0);
    EXPECT_EQ(list.DeleteSprite(c), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(w.driver.spritesDeleted, 2);
    a->SetTexture(nullptr);
}

TEST(SpriteList, ReplaceTakesThePlaceAndSaveWritesOneChunkPerSprite) {
    TestWorld w;
    LBaseSprite& list = w.world.GetSpriteList();
    LSprite* a = static_cast<LSprite*>(list.CreateSprite(&w.world)->value);
    LSprite* b = static_cast<LSprite*>(list.CreateSprite(&w.world)->value);
    // The new sprite takes a's place at index 0, and a leaves the list.
    LDataNode* fresh = list.ReplaceSprite(&w.world, a);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(list.GetValueAt(0), fresh->value);
    EXPECT_EQ(list.GetValueAt(1), b);
    EXPECT_EQ(list.GetCount(), 2);
    // a is no longer listed, so this delete returns 0 and removes nothing.
    EXPECT_EQ(list.DeleteSprite(a), 0);  // only released
    EXPECT_EQ(list.GetCount(), 2);
    // With the driver failing, ReplaceSprite returns null.
    w.driver.failSprites = true;
    EXPECT_EQ(list.ReplaceSprite(&w.world, b), nullptr);

    CBufferStream out;
    LChunkStream chunks(&out);
    list.Save(chunks);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // The tag BSPR, a 32-bit little-endian length of 18, a 16-bit count of 2, then two empty SPRI
    // chunks of 8 bytes each: 2 + 16 = 18.
    const std::vector<uint8_t> expected = {'B', 'S', 'P', 'R', 18, 0, 0, 0, 2, 0,  'S', 'P', 'R', 'I',
                                           0,   0,   0,   0,   'S', 'P', 'R', 'I', 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

// However often a texture is deleted, the sprites and materials showing it
// keep a live texture; the last of them to let go destroys it.
TEST(SpriteList, DeletedTextureLivesUntilItsLastUserLetsGo) {
    TestWorld w;
    LTextureList& textures = w.world.GetTextureList();
    LTexture* t = w.world.CreateTexture("t", nullptr);
    textures.AddTexture(t);
    uint8_t* px = nullptr;
    ASSERT_TRUE(AllocRetry(8 * 4 * 3, &px));
    t->SetPixels(px, 24, nullptr, 0, 8, 4, 1, 24, nullptr);
    LSprite* a = static_cast<LSprite*>(w.world.GetSpriteList().CreateSprite(&w.world)->value);
    LSprite* b = static_cast<LSprite*>(w.world.GetSpriteList().CreateSprite(&w.world)->value);
    LMaterial* m = w.world.GetMaterialList().CreateMaterial("m", t, 0, 0, nullptr);
    a->SetTexture(t);
    b->SetTexture(t);

    // Deleting again, by the texture or by position, takes nothing more off.
    EXPECT_EQ(textures.DeleteTexture(t), 0);
    EXPECT_EQ(textures.DeleteTexture(t), 0);
    EXPECT_EQ(textures.DeleteTextureAt(-1), 0);
    EXPECT_EQ(textures.DeleteTexture(t), 0);
    EXPECT_EQ(w.driver.texturesDeleted, 0);
    EXPECT_EQ(textures.GetCount(), 1);
    // SetTransparency reads the texture, which therefore must still be alive.
    a->SetTransparency(100);  // reaches into the texture
    EXPECT_EQ(a->GetTexture()->GetWidth(), 8);

    a->SetTexture(nullptr);
    EXPECT_EQ(w.world.GetSpriteList().DeleteSprite(b), 0);
    EXPECT_EQ(w.driver.texturesDeleted, 0);  // the material still shows it
    EXPECT_EQ(m->GetTexture(0)->GetHeight(), 4);
    // The material was the last user, so the texture is destroyed and leaves the list.
    m->SetTexture(0, nullptr);
    EXPECT_EQ(w.driver.texturesDeleted, 1);
    EXPECT_EQ(textures.GetCount(), 0);
    EXPECT_EQ(textures.FindByName("t"), nullptr);

    // A texture the list still holds stays when its users let go.
    LTexture* kept = w.world.CreateTexture("kept", nullptr);
    textures.AddTexture(kept);
    a->SetTexture(kept);
    a->SetTexture(nullptr);
    EXPECT_EQ(textures.FindByName("kept"), kept);
    EXPECT_EQ(textures.FindNode(kept)->referenceCount, 1);
    EXPECT_EQ(textures.DeleteTexture(kept), 0);
    EXPECT_EQ(w.driver.texturesDeleted, 2);
}

// More users than a byte counts: the texture lives until the last of them.
TEST(SpriteList, ADeletedTextureOutlivesHundredsOfUsers) {
    TestWorld w;
    LTextureList& textures = w.world.GetTextureList();
    LTexture* t = w.world.CreateTexture("t", nullptr);
    textures.AddTexture(t);
    // 300 users exceed what a byte counts, so the use count must not wrap.
    constexpr int kUsers = 300;
    std::vector<LSprite*> sprites;
    for (int i = 0; i < kUsers; ++i) {
        sprites.push_back(static_cast<LSprite*>(w.world.GetSpriteList().CreateSprite(&w.world)->value));
        sprites.back()->SetTexture(t);
    }
    EXPECT_EQ(textures.DeleteTexture(t), 0);
    for (int i = 0; i < kUsers - 1; ++i) {
        sprites[size_t(i)]->SetTexture(nullptr);
        ASSERT_EQ(w.driver.texturesDeleted, 0) << "after " << i + 1 << " users let go";
    }
    EXPECT_EQ(sprites.back()->GetTexture(), t);
    EXPECT_EQ(textures.FindByName("t"), t);
    sprites.back()->SetTexture(nullptr);
    EXPECT_EQ(w.driver.texturesDeleted, 1);
    EXPECT_EQ(textures.GetCount(), 0);
}
