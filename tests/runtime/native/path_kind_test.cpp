// The kinds of names a saver tells apart before it replaces anything.
#include "runtime/io/os_file.h"
#include "tests/support/native_files.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

TEST(PathKind, TellsFilesFromFoldersDevicesAndPipes) {
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("file"), fifo = dir.File("fifo"), link = dir.File("link");
    ASSERT_TRUE(WriteWholeFile(file, ByteVector("x")));
    ASSERT_TRUE(MakeFifo(fifo));
    ASSERT_EQ(::symlink(SystemName(file).c_str(), SystemName(link).c_str()), 0);
    const struct {
        std::string name;
        PathKind kind;
    } cases[] = {
        {file, kPathRegularFile},
        {dir.Path(), kPathFolder},
        {fifo, kPathOther},
        {"/dev/null", kPathOther},
        {link, kPathOther},  // a link is not followed: replacing it would cut it
        {dir.Path() + "\\missing", kPathMissing},
        {file + "\\below", kPathMissing},  // a file where a folder should be
        {"", kPathMissing},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPathKind(c.name.c_str()), c.kind) << c.name;
}
