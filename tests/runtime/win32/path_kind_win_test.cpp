// The kinds of names a saver tells apart, in the Windows layer: a device
// such as NUL may answer with plain file attributes, yet is no file.
#include "runtime/io/os_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <string>

TEST(PathKindWin, TellsFilesFromFoldersAndDevices) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("file");
    ASSERT_TRUE(WriteWholeFile(file, ByteVector("x")));
    const struct {
        std::string name;
        PathKind kind;
    } cases[] = {
        {file, kPathRegularFile},
        {dir.Path(), kPathFolder},
        {"NUL", kPathOther},
        {"\\\\.\\NUL", kPathOther},
        {dir.Path() + "\\missing", kPathMissing},
        {dir.Path() + "\\missing\\below", kPathMissing},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPathKind(c.name.c_str()), c.kind) << c.name;
}
