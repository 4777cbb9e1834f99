// Scene loading of the World class: "Load" and "LoadObject" of text scene
// files, and their errors.
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_object.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/support/test_files.h"

#include <string>

namespace {

class WorldSceneTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        CIObject::RegisterWrappers();
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        ASSERT_NE(m_surface, nullptr);
        ASSERT_TRUE(m_folder.Ok());
        m_scene = m_folder.File("scene.ruk");
        const std::string text = FullScene("1068708661");
        ASSERT_TRUE(WriteWholeFile(m_scene, std::vector<uint8_t>(text.begin(), text.end())));
    }
    CIWorld* NewWorld() { return dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface})); }

    CISurface* m_surface = nullptr;
    TestFolder m_folder;
    std::string m_scene;
};

}  // namespace

TEST_F(WorldSceneTest, LoadReadsATextSceneAndAnswersTheCountBefore) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Int(world, kWorldLoad, {m_scene.c_str()}), 0);
    const int32_t objects = Int(world, kWorldGetNObjects);
    EXPECT_GT(objects, 0);
    EXPECT_EQ(world->GetEngineWorld()->GetCameraList().GetCount(), 1);
    CValue* robot = Call(world, kWorldGetObject, {"Robot"});
    ASSERT_EQ(robot->GetTag(), CValue::kObject);
    EXPECT_NE(robot->GetObject(), nullptr);
    // A second load answers the count before it.
    EXPECT_EQ(Int(world, kWorldLoad, {m_scene.c_str()}), objects);

    // A world made with the scene as its argument.
    auto* made = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface, m_scene.c_str()}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Int(made, kWorldGetNObjects), objects);
}

TEST_F(WorldSceneTest, LoadObjectAnswersTheMergedObject) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    CValue* arm = Call(world, kWorldLoadObject, {m_scene.c_str(), "arm"});
    ASSERT_EQ(arm->GetTag(), CValue::kObject);
    auto* object = dynamic_cast<CIObject*>(arm->GetObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Int(world, kWorldGetNObjects), 1);
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {m_scene.c_str(), "Nobody"}), 51);
}

TEST_F(WorldSceneTest, MissingAndUnknownFilesRaiseTheirErrors) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    const std::string missing = m_folder.Path() + "\\missing.ruk";
    const std::string picture = m_folder.File("picture.png");
    ASSERT_TRUE(WriteWholeFile(picture, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0}));
    EXPECT_EQ(ErrorOf(world, kWorldLoad, {missing.c_str()}), 17);
    EXPECT_EQ(ErrorOf(world, kWorldLoad, {picture.c_str()}), 62);
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {missing.c_str(), "Robot"}), 17);
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {picture.c_str(), "Robot"}), 62);
    EXPECT_EQ(NewError(kClassWorld, {m_surface, missing.c_str()}), 17);
    EXPECT_EQ(Int(world, kWorldGetNObjects), 0);
}
