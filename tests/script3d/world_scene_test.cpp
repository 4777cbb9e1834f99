// Scene loading and saving of the World class: "Load" and "LoadObject" of
// text and binary scene files, "Save" of worlds and objects, and their
// errors.
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_object.h"
#include "script3d/ci_object_members.h"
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
        // Registered on each set-up because other tests put their own wrappers in; without this,
        // LoadObject answers might not cast to CIObject.
        CIObject::RegisterWrappers();
        // A small surface made through the interpreter; every world in these tests is built on it,
        // so a failed cast stops the test here.
        m_surface = dynamic_cast<CISurface*>(New(kClassSurface, {64, 48, 32}));
        ASSERT_NE(m_surface, nullptr);
        // The temporary folder must exist before the scene file is written into it.
        ASSERT_TRUE(m_folder.Ok());
        m_scene = m_folder.File("scene.ruk");
        // The argument is passed to FullScene as it stands; each test reads the same text scene
        // from disk.
        const std::string text = FullScene("1068708661");
        ASSERT_TRUE(WriteWholeFile(m_scene, std::vector<uint8_t>(text.begin(), text.end())));
    }
    // A world on the fixture's surface with no scene argument, so it starts with no objects;
    // callers assert on a null result.
    CIWorld* NewWorld() { return dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface})); }

    CISurface* m_surface = nullptr;
    TestFolder m_folder;
    // Full path of the written scene, reused by every test as the Load and LoadObject argument.
    std::string m_scene;
};

}  // namespace

TEST_F(WorldSceneTest, LoadReadsATextSceneAndAnswersTheCountBefore) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    // Load answers the count before it, so the first load into an empty world answers 0.
    EXPECT_EQ(Int(world, kWorldLoad, {m_scene.c_str()}), 0);
    const int32_t objects = Int(world, kWorldGetNObjects);
    EXPECT_GT(objects, 0);
    // The text scene brings exactly one camera into the engine world.
    EXPECT_EQ(world->GetEngineWorld()->GetCameraList().GetCount(), 1);
    CValue* robot = Call(world, kWorldGetObject, {"Robot"});
    ASSERT_EQ(robot->GetTag(), CValue::kObject);
    EXPECT_NE(robot->GetObject(), nullptr);
    // A second load answers the count before it.
    EXPECT_EQ(Int(world, kWorldLoad, {m_scene.c_str()}), objects);

    // A world made with the scene as its argument.
    auto* made = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface, m_scene.c_str()}));
    // A scene given at construction is loaded then, so the new world counts what the explicit load
    // counted.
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
    // Merging one named object leaves the world counting 1, not the whole scene's count.
    EXPECT_EQ(Int(world, kWorldGetNObjects), 1);
    // A name absent from the file raises 51, and the earlier merge stays.
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {m_scene.c_str(), "Nobody"}), 51);
}

TEST_F(WorldSceneTest, MissingAndUnknownFilesRaiseTheirErrors) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    // Built by hand and never written, so this path names no file.
    const std::string missing = m_folder.Path() + "\\missing.ruk";
    const std::string picture = m_folder.File("picture.png");
    // A file that starts with a PNG signature: it exists but is not a scene, so its error differs
    // from the missing one.
    ASSERT_TRUE(WriteWholeFile(picture, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0}));
    EXPECT_EQ(ErrorOf(world, kWorldLoad, {missing.c_str()}), 17);
    EXPECT_EQ(ErrorOf(world, kWorldLoad, {picture.c_str()}), 62);
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {missing.c_str(), "Robot"}), 17);
    EXPECT_EQ(ErrorOf(world, kWorldLoadObject, {picture.c_str(), "Robot"}), 62);
    EXPECT_EQ(NewError(kClassWorld, {m_surface, missing.c_str()}), 17);
    // Each failed load left the world empty.
    EXPECT_EQ(Int(world, kWorldGetNObjects), 0);
}

TEST_F(WorldSceneTest, SavedWorldAndObjectLoadBack) {
    CIWorld* world = NewWorld();
    ASSERT_NE(world, nullptr);
    Int(world, kWorldLoad, {m_scene.c_str()});
    const int32_t objects = Int(world, kWorldGetNObjects);
    const std::string saved = m_folder.File("saved.ruv");
    // ErrorOf answers -1 when nothing was raised, so -1 means the save succeeded.
    ASSERT_EQ(ErrorOf(world, kWorldSave, {saved.c_str()}), -1);
    // Saving a world also writes a "_textures" folder beside the saved file.
    EXPECT_TRUE(IsDirectoryPath((m_folder.Path() + "\\_textures").c_str()));
    m_folder.File("_textures");

    CIWorld* back = NewWorld();
    // The saved file loads back into a fresh world with the same count and its one camera.
    ASSERT_EQ(ErrorOf(back, kWorldLoad, {saved.c_str()}), -1);
    EXPECT_EQ(Int(back, kWorldGetNObjects), objects);
    EXPECT_EQ(back->GetEngineWorld()->GetCameraList().GetCount(), 1);

    // The object with its children, saved alone and merged by name (taken
    // through LoadObject: by its name the world answers its clone first).
    CIWorld* source = NewWorld();
    CValue* robot = Call(source, kWorldLoadObject, {m_scene.c_str(), "Robot"});
    ASSERT_EQ(robot->GetTag(), CValue::kObject);
    auto* object = dynamic_cast<CIObject*>(robot->GetObject());
    ASSERT_NE(object, nullptr);
    const std::string alone = m_folder.File("robot.ruv");
    ASSERT_EQ(ErrorOf(object, kObjectSave, {alone.c_str()}), -1);
    CIWorld* merged = NewWorld();
    // Asked in capitals: the merge finds "Robot" with case ignored.
    CValue* found = Call(merged, kWorldLoadObject, {alone.c_str(), "ROBOT"});
    ASSERT_EQ(found->GetTag(), CValue::kObject);
    auto* loaded = dynamic_cast<CIObject*>(found->GetObject());
    ASSERT_NE(loaded, nullptr);
    // The object was saved with its children, and both come back under it.
    EXPECT_EQ(Int(loaded, kObjectGetNChildren), 2);
    EXPECT_EQ(ErrorOf(merged, kWorldLoadObject, {alone.c_str(), "Nobody"}), 51);

    // A file that cannot be made.
    const std::string nowhere = m_folder.Path() + "\\no-such-folder\\x.ruv";
    // The folder in this path does not exist, so world and object saves alike raise 14 and leave
    // no file behind.
    EXPECT_EQ(ErrorOf(world, kWorldSave, {nowhere.c_str()}), 14);
    EXPECT_EQ(ErrorOf(object, kObjectSave, {nowhere.c_str()}), 14);
    EXPECT_FALSE(PathExists(nowhere.c_str()));
}
