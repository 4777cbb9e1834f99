#include "engine3d/chunk_stream.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/memory_stream.h"
#include "scenefiles/chunk_reader.h"
#include "tests/support/test_files.h"
#include "tests/scenefiles/scene_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(CBufferStream& out) { return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize()); }

struct Reading {
    explicit Reading(std::vector<uint8_t> data) : bytes(std::move(data)), reader(Attached()) {}
    CMemoryStream* Attached() {
        stream.Attach(bytes.data(), int32_t(bytes.size()));
        return &stream;
    }
    std::vector<uint8_t> bytes;
    CMemoryStream stream;
    LChunkReader reader;
};

}  // namespace

// The bytes the Python script wrote with struct from the format's rules:
// an outer chunk (a u32, an empty chunk, the empty string, "abc", a chunk
// of one u32), its length counting the sub-chunks' headers.
TEST(ChunkStream, WritesTheBytesOfTheLayout) {
    CBufferStream out;
    LChunkStream chunks(&out);
    const int32_t outer = chunks.BeginChunk(ChunkTag("OUTR"));
    chunks.WriteU32(7);
    chunks.EndChunk(chunks.BeginChunk(ChunkTag("NONE")));
    chunks.WriteString("");
    chunks.WriteString("abc");
    const int32_t one = chunks.BeginChunk(ChunkTag("ONE4"));
    chunks.WriteU32(1);
    chunks.EndChunk(one);
    chunks.EndChunk(outer);
    EXPECT_EQ(chunks.GetStatus(), kIoOk);
    EXPECT_EQ(Bytes(out), ReadWholeFile(RuvGoldenPath("chunks.bin")));
}

TEST(ChunkStream, FileStatusReportsCreateAndFullStream) {
    LChunkStream missing("Z:\\no\\such\\folder\\at\\all\\x.ruv", LChunkStream::kFileBufferSize);
    EXPECT_EQ(missing.GetStatus(), kIoCannotOpen);
    missing.WriteU32(1);
    EXPECT_EQ(missing.Close(), kIoCannotOpen);
    LChunkStream noHandle(kNoFileHandle, LChunkStream::kFileBufferSize);
    EXPECT_EQ(noHandle.GetStatus(), kIoCannotOpen);
    noHandle.WriteU32(1);
    EXPECT_EQ(noHandle.Close(), kIoCannotOpen);

    // A fixed block too small for the chunk: the failed write is kept.
    uint8_t block[6];
    CBufferStream small;
    small.Attach(block, sizeof block);
    LChunkStream chunks(&small);
    chunks.EndChunk(chunks.BeginChunk(ChunkTag("FULL")));
    EXPECT_NE(chunks.GetStatus(), kIoOk);
}

// A file patches each length where it is when the chunk ends: still in the
// 4 KB buffer, already in the file, or across the two. The same chunks
// written to a memory stream (patched by seeking back) give the bytes.
TEST(ChunkStream, FileLengthsPatchedInTheBufferOrTheFile) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    // Answers where the last chunk began.
    const auto write = [](LChunkStream& chunks) {
        const int32_t outer = chunks.BeginChunk(ChunkTag("OUTR"));
        int32_t at = 0;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t small = chunks.BeginChunk(ChunkTag("SMAL"));
            chunks.WriteU32(uint32_t(i));
            chunks.EndChunk(small);
            const int32_t big = chunks.BeginChunk(ChunkTag("BIGG"));
            for (int32_t k = 0; k < 1500 + 700 * i; ++k) chunks.WriteU16(uint32_t(k));
            at = chunks.EndChunk(big);
        }
        // A length word across a buffer boundary: its first two bytes are
        // in the file when the chunk ends, the last two in the buffer.
        const std::string pad(size_t(((4096 - 6 - at) % 4096 + 4096) % 4096), 'p');
        chunks.WriteBytes(pad.data(), int32_t(pad.size()));
        const int32_t across = chunks.BeginChunk(ChunkTag("ACRS"));
        chunks.WriteU32(9);
        chunks.EndChunk(across);
        chunks.EndChunk(outer);
        return across;
    };
    CBufferStream memory;
    LChunkStream inMemory(&memory);
    write(inMemory);
    const std::string path = folder.File("chunks.bin");
    LChunkStream file(path.c_str(), LChunkStream::kFileBufferSize);
    EXPECT_EQ((write(file) + 6) % LChunkStream::kFileBufferSize, 0);
    EXPECT_EQ(file.Close(), kIoOk);
    EXPECT_EQ(ReadWholeFile(path), Bytes(memory));
}

// A file gathers its bytes in blocks of kBlockSize: lengths and counts are
// patched in the blocks still in memory or, once written, in the file; a
// header meets the block's end; a run larger than a block fills the blocks
// in turn.
// The file holds the bytes the same writes give in memory, where every
// patch seeks back.
TEST(ChunkStream, FileBlocksHoldTheBytesOfTheStream) {
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    constexpr int32_t kBlock = LChunkStream::kBlockSize;
    // Answers the positions the writer answered, for both to match.
    const auto write = [](LChunkStream& chunks) {
        std::vector<int32_t> at;
        const int32_t outer = chunks.BeginChunk(ChunkTag("OUTR"));
        const int32_t count = chunks.Tell();
        chunks.WriteU16(0);
        // Points up to a header whose tag fills the first block.
        const int32_t mesh = chunks.BeginChunk(ChunkTag("MESH"));
        const float point[8] = {1.5f, -2, 3, 0.25f, 0.75f, 0, 1, 0};
        while (chunks.Tell() + 32 <= kBlock - 6) chunks.WritePoint(point);
        const std::string pad(size_t(kBlock - 6 - chunks.Tell()), 'p');
        chunks.WriteBytes(pad.data(), int32_t(pad.size()));
        const int32_t across = chunks.BeginChunk(ChunkTag("ACRS"));
        at.push_back(across);
        chunks.WriteU32(9);
        at.push_back(chunks.EndChunk(across));
        at.push_back(chunks.EndChunk(mesh));
        // A run larger than a block, inside a chunk begun in the block.
        const int32_t big = chunks.BeginChunk(ChunkTag("BIGG"));
        std::string run(size_t(kBlock + kBlock / 2), '\0');
        for (size_t i = 0; i < run.size(); ++i) run[i] = char(i * 7 + i / 4096);
        chunks.WriteBytes(run.data(), int32_t(run.size()));
        const int32_t inner = chunks.BeginChunk(ChunkTag("INNR"));
        chunks.WriteString("after the run");
        at.push_back(chunks.EndChunk(inner));
        at.push_back(chunks.EndChunk(big));
        // Runs built where they go, each committed shorter than reserved: one
        // that fits the block, one that needs a fresh block, one larger than
        // a block.
        for (const int32_t size : {100, kBlock - 10, kBlock + 3}) {
            uint8_t* run = chunks.Reserve(size + 5);
            if (!run) return at;
            for (int32_t i = 0; i < size; ++i) run[i] = uint8_t(i * 13 + size);
            chunks.Commit(size);
            at.push_back(chunks.Tell());
        }
        // A length that straddles a block's end, patched two blocks later:
        // its first half is in the file by then, its second still in memory.
        const std::string toEnd(size_t(kBlock - 6 - chunks.Tell() % kBlock), 's');
        chunks.WriteBytes(toEnd.data(), int32_t(toEnd.size()));
        const int32_t straddling = chunks.BeginChunk(ChunkTag("STRD"));
        const std::string filler(size_t(kBlock + 100), 'f');
        chunks.WriteBytes(filler.data(), int32_t(filler.size()));
        at.push_back(chunks.EndChunk(straddling));
        const int32_t late = chunks.Tell();
        chunks.WriteU16(0);
        chunks.WriteU8(0x5A);
        chunks.PatchU16(late, 0xBEEF);
        chunks.PatchU16(count, 0x1234);
        at.push_back(chunks.EndChunk(outer));
        return at;
    };
    CBufferStream memory;
    LChunkStream inMemory(&memory);
    const std::vector<int32_t> expected = write(inMemory);
    ASSERT_EQ(inMemory.GetStatus(), kIoOk);
    EXPECT_EQ(expected[0], kBlock - 6);
    EXPECT_GT(expected.back(), 4 * kBlock);
    // A file the stream creates by name, and one handed over open (the
    // stream then closes it: the name can be deleted afterwards).
    const std::string path = folder.File("blocks.bin"), handed = folder.File("handed.bin");
    LChunkStream file(path.c_str(), LChunkStream::kFileBufferSize);
    EXPECT_EQ(write(file), expected);
    EXPECT_EQ(file.Close(), kIoOk);
    LChunkStream handedFile(CreateNewFileHandle(handed.c_str()), LChunkStream::kFileBufferSize);
    EXPECT_EQ(write(handedFile), expected);
    EXPECT_EQ(handedFile.Close(), kIoOk);
    EXPECT_TRUE(ReadWholeFile(handed) == ReadWholeFile(path));
    EXPECT_EQ(DeletePathFile(handed.c_str()), 0);
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    EXPECT_TRUE(bytes == Bytes(memory)) << "file " << bytes.size() << " bytes, memory " << memory.GetSize();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24, uint32_t(bytes.size() - 8));
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 0x1234);
    // A patch outside what was written is refused and kept as the status.
    LChunkStream bad(&memory);
    bad.PatchU16(memory.GetSize() - 1, 1);
    EXPECT_NE(bad.GetStatus(), kIoOk);
}

TEST(ChunkReader, ReadsWhatTheWriterWrote) {
    Reading r(ReadWholeFile(RuvGoldenPath("chunks.bin")));
    const LChunkHeader outer = r.reader.ReadChunkHeader();
    EXPECT_EQ(outer.tag, ChunkTag("OUTR"));
    EXPECT_EQ(outer.End(), int64_t(r.bytes.size()));
    EXPECT_EQ(r.reader.ReadU32(), 7u);
    LChunkHeader none;
    ASSERT_TRUE(r.reader.NextChunkIs(ChunkTag("NONE"), outer.End(), &none));
    EXPECT_EQ(none.length, 0u);
    char text[8] = "x";
    r.reader.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "");
    r.reader.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "abc");
    // Another tag is not taken, and the position stays.
    LChunkHeader other;
    const int32_t at = r.reader.Tell();
    EXPECT_FALSE(r.reader.NextChunkIs(ChunkTag("NONE"), outer.End(), &other));
    EXPECT_EQ(r.reader.Tell(), at);
    // At the end of the data: tag 0, value 0.
    r.reader.SkipChunk(outer);
    EXPECT_EQ(r.reader.ReadChunkHeader().tag, 0u);
    EXPECT_EQ(r.reader.ReadU16(), 0u);
}

TEST(ChunkReader, LongStringKeepsWhatFitsAndSkipsTheRest) {
    std::vector<uint8_t> bytes = {44, 1};  // 300
    for (int i = 0; i < 300; ++i) bytes.push_back(uint8_t('a' + i % 26));
    bytes.push_back(0x5A);
    Reading r(bytes);
    char buffer[256];
    r.reader.ReadString(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer).size(), 255u);
    EXPECT_EQ(buffer[254], char('a' + 254 % 26));
    EXPECT_EQ(r.reader.Tell(), 302);
    EXPECT_EQ(r.reader.ReadU8(), 0x5A);
}

TEST(ChunkReader, LengthsPastTheDataNeverMoveBackOrBeyond) {
    // A header whose length reaches past 4 GB from near the end.
    std::vector<uint8_t> bytes = {'B', 'I', 'G', '!', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    Reading r(bytes);
    const LChunkHeader big = r.reader.ReadChunkHeader();
    EXPECT_EQ(big.End(), 8 + int64_t(0xFFFFFFFFu));
    r.reader.SkipChunk(big);
    EXPECT_EQ(r.reader.Tell(), int32_t(bytes.size()));
    EXPECT_EQ(r.reader.Left(big.End()), 0);
    // A string longer than the data stops at its end.
    Reading s({0xFF, 0xFF, 'a', 'b'});
    char text[16];
    s.reader.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(s.reader.Tell(), 4);
}

TEST(PathHelpers, SplitAndTitle) {
    struct Case {
        const char* path;
        const char* split;
        int splitCount;
        const char* title;
        int titleCount;
    };
    const Case cases[] = {
        {"dir\\ab", "ab", 3, "ab", 3},
        {"c:/scenes/brick.png", "brick.png", 10, "brick", 10},
        {"brick.png", "", 0, "brick", 9},
        {"brick", "", 0, "brick", 5},
        {"dir\\", "", 1, "", 1},
        {"dir/x.y.bmp", "x.y.bmp", 8, "x.y", 8},
        {"a\\.png", ".png", 5, "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char out[64];
        EXPECT_EQ(SplitPathAtLastSeparator(c.path, out, sizeof out), c.splitCount);
        EXPECT_STREQ(out, c.split);
        EXPECT_EQ(FileTitleFromPath(c.path, out, sizeof out), c.titleCount);
        EXPECT_STREQ(out, c.title);
    }
}
