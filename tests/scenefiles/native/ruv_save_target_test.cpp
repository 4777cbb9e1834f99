// Saving a binary scene over what is already there: a save that fails part
// way leaves the old scene byte for byte, a complete one replaces it, and a
// name that is not a file (a pipe, a folder) is refused and left in place.
#include "engine3d/chunk_stream.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/world.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "scenefiles/ruv_file.h"
#include "scenefiles/scene_identify.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/support/native_files.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using SceneSave = std::function<uint32_t(LRuvFile&, GeometryWorld&, const char*)>;

const struct {
    const char* name;
    SceneSave save;
} kSceneSaves[] = {
    {"world",
     [](LRuvFile& w, GeometryWorld& g, const char* path) {
         return w.SaveWorld(path, &g.world, LRuvFile::kSaveElements & ~LRuvFile::kSaveTextureFolder, nullptr);
     }},
    {"object",
     [](LRuvFile& w, GeometryWorld& g, const char* path) {
         return w.SaveObject(path, &g.world, g.world.GetAxisMarker(), nullptr);
     }},
};

// Saves g over an old scene file, first with the file size limited to
// limitBytes, which must fail and leave the old scene and nothing beside it,
// then in full, which must replace it.
void ExpectCutSaveKeepsTheOldScene(const SceneSave& save, GeometryWorld& g, int32_t limitBytes) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string scene = dir.File("scene.ruv");
    const std::vector<uint8_t> old = PatternBytes(300);
    ASSERT_TRUE(WriteWholeFile(scene, old));
    LRuvFile writer;
    {
        FileSizeLimit limit(limitBytes);
        ASSERT_TRUE(limit.Ok());
        EXPECT_NE(save(writer, g, scene.c_str()), kIoOk);
    }
    EXPECT_EQ(ReadWholeFile(scene), old);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.ruv"});

    ASSERT_EQ(save(writer, g, scene.c_str()), kIoOk);
    EXPECT_GT(GetPathFileSize(scene.c_str()), limitBytes);  // so the limit above did cut the save short
    EXPECT_EQ(IdentifySceneFile(scene.c_str(), nullptr, 0), kSceneRUV);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.ruv"});
}

}  // namespace

TEST(RuvSaveTarget, FailedSaveKeepsTheOldSceneAndCompleteOneReplacesIt) {
    for (const auto& s : kSceneSaves) {
        SCOPED_TRACE(s.name);
        GeometryWorld g;
        ExpectCutSaveKeepsTheOldScene(s.save, g, 16);
    }
}

// A scene of several of the writer's blocks whose write fails past the
// first one, so in the writer's thread rather than the saver's: the save
// still reports it and leaves the old scene.
TEST(RuvSaveTarget, WriteFailingBehindTheSaveKeepsTheOldScene) {
    GeometryWorld g;
    L3DObject* sphere = BuildSphere(&g.world, 10, 10, 10, 160, -1);
    ASSERT_NE(sphere, nullptr);
    g.world.AddObject(sphere);
    ExpectCutSaveKeepsTheOldScene(kSceneSaves[0].save, g, static_cast<int32_t>(2 * LChunkStream::kBlockSize + 100));
}

TEST(RuvSaveTarget, PipeOrFolderIsRefusedAndLeftInPlace) {
    for (const auto& s : kSceneSaves) {
        SCOPED_TRACE(s.name);
        TestFolder dir;
        ASSERT_TRUE(dir.Ok());
        const std::string fifo = dir.File("pipe.ruv"), folder = dir.File("folder.ruv");
        ASSERT_TRUE(MakeFifo(fifo));
        ASSERT_EQ(CreateDirectoryPath(folder.c_str()), 0);
        GeometryWorld g;
        LRuvFile writer;
        EXPECT_EQ(s.save(writer, g, fifo.c_str()), kIoCannotOpen);
        EXPECT_EQ(s.save(writer, g, folder.c_str()), kIoCannotOpen);
        EXPECT_TRUE(IsFifo(fifo));
        EXPECT_EQ(GetPathKind(folder.c_str()), kPathFolder);
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder.ruv", "pipe.ruv"}));
    }
}
