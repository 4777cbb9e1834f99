/*
 * Tests that scene identification classifies a stream or a file by its content, returning a format
 * code and a matching sentence. Each stream case also checks that the read position is back where
 * it started. The missing-file and buffer-size checks show how the sentence is cut to the space
 * given.
 */
#include "runtime/io/memory_stream.h"
#include "scenefiles/scene_identify.h"
#include "tests/scenefiles/ruk_scene.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SceneIdentify, StreamsAndFilesByTheirContent) {
    const std::string ruk = FullScene("1068708661");
    // A PNG signature and a little more; a RUK file with a refused version;
    // a text file without the script section.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct Case {
        std::string bytes;
        uint32_t code;
        const char* sentence;
    };
    // Only the first case is a RUK scene; a foreign signature, a refused version, a text file with
    // no script section and an empty input all give kSceneNone.
    const Case cases[] = {
        {ruk, kSceneRUK, "This is a valid <RUK> Tarnwheel Script File."},
        {png, kSceneNone, "This file is not supported by the 3D Engine."},
        {FullScene("1068708662"), kSceneNone, "This file is not supported by the 3D Engine."},
        {RukText({"[3DWORLD]", "WOR_NbCamera = 0"}), kSceneNone, "This file is not supported by the 3D Engine."},
        {std::string(), kSceneNone, "This file is not supported by the 3D Engine."},
    };
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        TextStream text(c.bytes);
        // The position is restored, wherever it stood.
        const int32_t start = c.bytes.size() > 3 ? 3 : 0;
        // Starting at 3 (0 for short input) shows that Tell must match a non-zero offset
        // afterwards, not just a rewind to 0.
        text.stream.Seek(start, 0);
        char message[128] = "untouched";
        EXPECT_EQ(IdentifySceneStream(&text.stream, message, sizeof message), c.code);
        EXPECT_STREQ(message, c.sentence);
        EXPECT_EQ(text.stream.Tell(), start);

        const std::string path = folder.File("scene" + std::to_string(n++) + ".bin");
        ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
        // A null buffer of size 0 asks only for the code, so the written file is judged by its
        // bytes alone.
        EXPECT_EQ(IdentifySceneFile(path.c_str(), nullptr, 0), c.code);
    }
}

TEST(SceneIdentify, MissingFilesAndMessageBuffers) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string missing = folder.Path() + "\\no such scene.ruk";
    EXPECT_EQ(IdentifySceneFile(missing.c_str(), nullptr, 0), kSceneLost);
    // A null buffer with a non-zero size must still be accepted without a write.
    EXPECT_EQ(IdentifySceneFile(missing.c_str(), nullptr, 100), kSceneLost);
    char message[64];
    EXPECT_EQ(IdentifySceneFile(missing.c_str(), message, sizeof message), kSceneLost);
    EXPECT_STREQ(message, "The file cannot be found by the 3D Engine.");

    // One byte: only the terminator; a short buffer: the sentence cut.
    TextStream text(FullScene("1068708661"));
    char one[2] = {'x', 'y'};
    // The same stream serves three calls in a row, which works only because each call restores its
    // position.
    EXPECT_EQ(IdentifySceneStream(&text.stream, one, 1), kSceneRUK);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 'y');
    char cut[8];
    std::memset(cut, 'z', sizeof cut);
    // Size 5 holds "This" plus its terminator at cut[4], so cut[5] keeps its 'z'.
    EXPECT_EQ(IdentifySceneStream(&text.stream, cut, 5), kSceneRUK);
    EXPECT_STREQ(cut, "This");
    EXPECT_EQ(cut[5], 'z');
    char none[4] = "abc";
    EXPECT_EQ(IdentifySceneStream(&text.stream, none, 0), kSceneRUK);
    EXPECT_STREQ(none, "abc");
}
