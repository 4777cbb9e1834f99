// Replacing a file with a finished temporary: the temporary's place, the old
// file kept until the new one is in, and targets that must not be replaced.
#include "runtime/io/file_replace.h"

#include "runtime/io/os_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

TEST(FileReplace, TemporaryBesideTheTargetTakesItsPlace) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string target = dir.File("scene.dat");
    dir.File("part1.tmp");
    dir.File("old1.tmp");
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an existing file" : "no file yet");
        if (existed) {
            ASSERT_TRUE(WriteWholeFile(target, ByteVector("old contents")));
        }
        char temporary[kReplacementNameSize];
        ASSERT_EQ(MakeReplacementFile(target.c_str(), "part", temporary, sizeof temporary), 0);
        EXPECT_EQ(std::string(temporary), dir.Path() + "\\part1.tmp");
        EXPECT_EQ(GetPathKind(temporary), kPathRegularFile);  // kept, so no other save takes the name
        ASSERT_TRUE(WriteWholeFile(temporary, ByteVector("new")));
        // Nothing happens to the target before the replacement.
        EXPECT_EQ(ReadWholeFile(target), existed ? ByteVector("old contents") : std::vector<uint8_t>{});
        ASSERT_EQ(ReplaceWithFile(target.c_str(), temporary), 0);
        EXPECT_EQ(ReadWholeFile(target), ByteVector("new"));
        EXPECT_FALSE(PathExists(temporary));
        EXPECT_FALSE(PathExists((dir.Path() + "\\old1.tmp").c_str()));
    }
}

// Names the old target could be moved aside to that are taken, by a file or
// a folder, are passed over and stay as they were: the old contents go under
// the next free name and from there, and nothing else in the folder moves.
TEST(FileReplace, TakenNamesForTheOldFileArePassedOver) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string target = dir.File("scene.dat"), taken = dir.File("old1.tmp"), folder = dir.File("old2.tmp");
    const std::string next = dir.File("old3.tmp");
    ASSERT_TRUE(WriteWholeFile(taken, ByteVector("someone else's")));
    ASSERT_EQ(CreateDirectoryPath(folder.c_str()), 0);
    for (const char* contents : {"first", "second"}) {
        SCOPED_TRACE(contents);
        ASSERT_TRUE(WriteWholeFile(target, ByteVector("old contents")));
        const std::string temporary = dir.File("part1.tmp");
        ASSERT_TRUE(WriteWholeFile(temporary, ByteVector(contents)));
        ASSERT_EQ(ReplaceWithFile(target.c_str(), temporary.c_str()), 0);
        EXPECT_EQ(ReadWholeFile(target), ByteVector(contents));
        EXPECT_EQ(ReadWholeFile(taken), ByteVector("someone else's"));
        EXPECT_EQ(GetPathKind(folder.c_str()), kPathFolder);
        EXPECT_FALSE(PathExists(next.c_str()));
        EXPECT_FALSE(PathExists(temporary.c_str()));
    }
}

// The temporary kept open: what is written through its handle is the named
// file's, from its start, and the handle's close lets the file take the
// target's place (on Windows an open file could not be moved).
TEST(FileReplace, TemporaryWrittenThroughTheHandleThatMadeIt) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string target = dir.File("scene.dat");
    dir.File("part1.tmp");
    dir.File("old1.tmp");
    ASSERT_TRUE(WriteWholeFile(target, ByteVector("old contents")));
    char temporary[kReplacementNameSize];
    const FileHandle file = CreateReplacementFile(target.c_str(), "part", temporary, sizeof temporary);
    ASSERT_NE(file, kNoFileHandle);
    EXPECT_EQ(std::string(temporary), dir.Path() + "\\part1.tmp");
    EXPECT_EQ(GetFileHandleSize(file), 0);
    ASSERT_EQ(WriteFileChecked(file, "new", 3), 0u);
    CloseFileHandle(file);
    EXPECT_EQ(ReadWholeFile(temporary), ByteVector("new"));
    ASSERT_EQ(ReplaceWithFile(target.c_str(), temporary), 0);
    EXPECT_EQ(ReadWholeFile(target), ByteVector("new"));
    EXPECT_FALSE(PathExists(temporary));

    // No temporary, no handle: a folder as the target, or no folder to hold it.
    const std::string folder = dir.File("taken");
    ASSERT_EQ(CreateDirectoryPath(folder.c_str()), 0);
    for (const std::string& refused : {folder, dir.Path() + "\\missing\\scene.dat"}) {
        std::strcpy(temporary, "x");
        EXPECT_EQ(CreateReplacementFile(refused.c_str(), "part", temporary, sizeof temporary), kNoFileHandle) << refused;
        EXPECT_EQ(temporary[0], 0);
    }
    EXPECT_FALSE(PathExists((dir.Path() + "\\part1.tmp").c_str()));
}

TEST(FileReplace, AFolderIsNeitherReplacedNorRemoved) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string folder = dir.File("taken");
    const std::string temp1 = dir.File("part1.tmp");
    ASSERT_EQ(CreateDirectoryPath(folder.c_str()), 0);
    char temporary[kReplacementNameSize] = "x";
    EXPECT_EQ(MakeReplacementFile(folder.c_str(), "part", temporary, sizeof temporary), -1);
    EXPECT_EQ(temporary[0], 0);
    EXPECT_FALSE(PathExists(temp1.c_str()));

    // A folder that took the name after the temporary was made stays too,
    // and the temporary goes.
    ASSERT_TRUE(WriteWholeFile(temp1, ByteVector("new")));
    EXPECT_EQ(ReplaceWithFile(folder.c_str(), temp1.c_str()), -1);
    EXPECT_EQ(GetPathKind(folder.c_str()), kPathFolder);
    EXPECT_FALSE(PathExists(temp1.c_str()));
}

TEST(FileReplace, NoTemporaryWithoutAFolderToHoldIt) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    char temporary[kReplacementNameSize] = "x";
    EXPECT_EQ(MakeReplacementFile((dir.Path() + "\\missing\\scene.dat").c_str(), "part", temporary, sizeof temporary),
              -1);
    EXPECT_EQ(temporary[0], 0);
    EXPECT_EQ(MakeReplacementFile("", "part", temporary, sizeof temporary), -1);
}
