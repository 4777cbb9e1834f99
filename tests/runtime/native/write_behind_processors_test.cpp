// The write-behind file starts its thread only where the caller may run on
// more than one processor: pinned to one, the thread could only take turns
// with the caller, so the caller writes.
#include "runtime/base/os_processors.h"
#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/write_behind_file.h"
#include "tests/support/native_files.h"
#include "tests/support/pinned_thread.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(WriteBehindFile, PinnedToOneProcessorTheCallerWrites) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::vector<uint8_t> block = PatternBytes(1000);
    PinnedToOne pinned;
    ASSERT_TRUE(pinned.Ok());
    EXPECT_EQ(OsUsableProcessorCount(), 1);
    const size_t threads = FolderEntries("/proc/self/task").size();
    const std::string path = folder.File("pinned.bin");
    {
        CBufferedFileStream file;
        ASSERT_EQ(file.Create(path.c_str(), 64), kIoOk);
        CWriteBehindFile writer(&file);
        for (int b = 0; b < 3; ++b) writer.Append(block.data(), int32_t(block.size()));
        EXPECT_EQ(FolderEntries("/proc/self/task").size(), threads);
        EXPECT_EQ(writer.Finish(), kIoOk);
    }
    EXPECT_EQ(ReadWholeFile(path).size(), 3 * block.size());
}
