// The write-behind file starts its thread only where the caller may run on
// more than one processor: pinned to one, the thread could only take turns
// with the caller, so the caller writes.
#include "runtime/base/os_processors.h"
#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/write_behind_file.h"
#include "tests/support/native_files.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

namespace {

// Pins the calling thread to its first allowed processor while it lives.
class PinnedToOne {
public:
    PinnedToOne() {
        m_saved = sched_getaffinity(0, sizeof m_old, &m_old) == 0;
        int first = 0;
        while (m_saved && first < CPU_SETSIZE && !CPU_ISSET(first, &m_old)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        m_set = m_saved && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToOne() {
        if (m_saved) sched_setaffinity(0, sizeof m_old, &m_old);
    }
    bool Ok() const { return m_set; }
    int Before() const { return CPU_COUNT(&m_old); }

private:
    cpu_set_t m_old;
    bool m_saved = false, m_set = false;
};

}  // namespace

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
