#include "runtime/io/write_behind_file.h"

#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Many more jobs than the writer's ring holds (the caller waits, nothing is
// dropped), over two buffers that go round, each refilled only once
// WaitForBlocks says the writer is done with it. Each block's first bytes
// are changed as soon as it is handed over, and a change straddles the end
// of the block before: the changes land after the bytes they change.
TEST(WriteBehindFile, BlocksAndChangesLandInTheOrderGiven) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("behind.bin");
    std::vector<uint8_t> expected;
    {
        CBufferedFileStream file;
        ASSERT_EQ(file.Create(path.c_str(), 64), kIoOk);
        CWriteBehindFile writer(&file);
        std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(1000), std::vector<uint8_t>(1000)};
        for (int32_t b = 0; b < 300; ++b) {
            if (b >= 2) writer.WaitForBlocks(b - 1);
            std::vector<uint8_t>& buffer = buffers[b % 2];
            const int32_t size = 1000 - b;
            for (int32_t i = 0; i < size; ++i) buffer[size_t(i)] = uint8_t(b * 31 + i);
            const int32_t start = int32_t(expected.size());
            writer.Append(buffer.data(), size);
            expected.insert(expected.end(), buffer.begin(), buffer.begin() + size);
            const uint8_t mark[4] = {0xA5, uint8_t(b), uint8_t(b >> 8), 0x5A};
            const int32_t at = b % 2 ? start : start - 2;  // the even ones straddle the boundary
            if (at < 0) continue;
            writer.Change(at, mark, 4);
            std::memcpy(expected.data() + at, mark, 4);
        }
        EXPECT_EQ(writer.Finish(), kIoOk);
    }
    EXPECT_TRUE(ReadWholeFile(path) == expected) << "file " << ReadWholeFile(path).size() << " bytes, expected "
                                                  << expected.size();
}

// The first failure is kept and answered by Finish: a file that takes no
// writes, and a change past the bytes written.
TEST(WriteBehindFile, FinishAnswersTheFirstFailure) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("readonly.bin");
    ASSERT_TRUE(WriteWholeFile(path, PatternBytes(10)));
    const std::vector<uint8_t> block = PatternBytes(100);
    {
        const FileHandle handle = OpenFileHandle(path.c_str(), 0);
        ASSERT_NE(handle, kNoFileHandle);
        CBufferedFileStream file;
        file.AdoptHandle(handle, 64);
        CWriteBehindFile writer(&file);
        writer.Append(block.data(), int32_t(block.size()));
        writer.Append(block.data(), int32_t(block.size()));
        EXPECT_NE(writer.Finish(), kIoOk);
    }
    EXPECT_EQ(ReadWholeFile(path), PatternBytes(10));

    CBufferedFileStream file;
    ASSERT_EQ(file.Create(folder.File("short.bin").c_str(), 64), kIoOk);
    CWriteBehindFile writer(&file);
    writer.Append(block.data(), 10);
    const uint8_t mark[4] = {1, 2, 3, 4};
    writer.Change(8, mark, 4);
    EXPECT_EQ(writer.Finish(), kIoGeneralFailure);
}
