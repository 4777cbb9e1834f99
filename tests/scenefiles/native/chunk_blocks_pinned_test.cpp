// A file's chunk stream on one processor: its writer writes in the caller's
// thread, and the stream holds a full block back while the next one fills,
// so that lengths are patched in memory. Every length lands where a
// stream keeps bytes (the block being filled, the block held back, the file)
// or across the edges between them; the file must hold the bytes the same
// writes give in memory, pinned or not.
#include "engine3d/chunk_stream.h"
#include "runtime/base/os_processors.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/io_status.h"
#include "tests/support/pinned_thread.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBlock = LChunkStream::kBlockSize;

void Fill(LChunkStream& out, int32_t count, char seed) {
    std::string bytes(size_t(count), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(seed + i * 31 + i / 977);
    out.WriteBytes(bytes.data(), count);
}

void WriteChunks(LChunkStream& out) {
    const int32_t outer = out.BeginChunk(ChunkTag("OUTR"));
    const int32_t count = out.Tell();
    out.WriteU16(0);
    // Length words split by a block's end, patched when the chunk's end is
    // in the next block (word in the held block and the one being filled),
    // two blocks on (in the file and the held block) and three (the file).
    char seed = 'a';
    for (const int32_t span : {100, kBlock + 100, 2 * kBlock + 100}) {
        Fill(out, kBlock - 6 - out.Tell() % kBlock, seed++);
        const int32_t split = out.BeginChunk(ChunkTag("SPLT"));
        Fill(out, span, seed++);
        out.EndChunk(split);
        // One begun mid-block and ended in the next one.
        const int32_t next = out.BeginChunk(ChunkTag("NEXT"));
        Fill(out, kBlock / 2 + 7, seed++);
        out.EndChunk(next);
    }
    out.PatchU16(count, 0xC0DE);
    out.EndChunk(outer);
}

std::vector<uint8_t> InMemory() {
    CBufferStream memory;
    LChunkStream out(&memory);
    WriteChunks(out);
    EXPECT_EQ(out.GetStatus(), kIoOk);
    return std::vector<uint8_t>(memory.GetData(), memory.GetData() + memory.GetSize());
}

}  // namespace

TEST(ChunkStream, FileOnOneProcessorHoldsTheBytesOfTheStream) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::vector<uint8_t> expected = InMemory();
    ASSERT_GT(expected.size(), size_t(6 * kBlock));
    for (const bool pinned : {true, false}) {
        SCOPED_TRACE(pinned ? "one processor" : "as the process may run");
        const std::string path = folder.File(pinned ? "pinned.bin" : "free.bin");
        {
            std::unique_ptr<PinnedToOne> one(pinned ? new PinnedToOne : nullptr);
            if (one) {
                ASSERT_TRUE(one->Ok());
                ASSERT_EQ(OsUsableProcessorCount(), 1);
            }
            LChunkStream out(path.c_str(), LChunkStream::kFileBufferSize);
            WriteChunks(out);
            EXPECT_EQ(out.Close(), kIoOk);
        }
        EXPECT_TRUE(ReadWholeFile(path) == expected);
    }
}
