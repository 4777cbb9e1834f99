// The Disk and Binary classes on the native layer: Escape during a listing
// (the stand-in presses it after a number of checks) and writes that fail on
// a full device.
#include "runtime/posix/escape_key_stand_in.h"
#include "runtime/io/file_list.h"
#include "runtime/interp/values/script_array.h"
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_binary_members.h"
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_disk_members.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

#include <unistd.h>

#include <string>

namespace {

class DiskBinaryNativeTest : public ScriptCallTest {
protected:
    CIDisk* Disk() { return static_cast<CIDisk*>(m_interp.GetGlobalObject(CInterpretor::kGlobalDisk)); }
    TestFolder m_folder;
};

TEST_F(DiskBinaryNativeTest, EscapeDuringAListingDropsWhatTheScanHadFound) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) ASSERT_TRUE(WriteWholeFile(m_folder.File(name), {1}));
    const std::string folder = m_folder.Path() + "\\";
    // The scan itself keeps what it found before Escape went down ...
    tw::testing::SetEscapeKeyDownAfter(3);
    CFileList scan;
    scan.AddIncludePatterns("*.*");
    EXPECT_EQ(scan.ScanDirectoryRecursive(folder.c_str(), CFileList::kAddFiles), 0);
    EXPECT_GT(scan.GetCount(), 0);
    // ... the listing gives none of it.
    tw::testing::SetEscapeKeyDownAfter(3);
    CValue* list = Call(Disk(), kDiskListFiles, {folder.c_str()});
    tw::testing::SetEscapeKeyDownAfter(-1);
    ASSERT_NE(list->GetArray(), nullptr);
    EXPECT_EQ(list->GetArray()->GetCellCount(), 1u);
    EXPECT_EQ(Call(Disk(), kDiskGetNFilenames)->GetInt(), 0);
}

TEST_F(DiskBinaryNativeTest, AListingThroughALoopingFolderLinkEnds) {
    ASSERT_TRUE(WriteWholeFile(m_folder.File("a.txt"), {1}));
    const std::string link = m_folder.File("loop");
    std::string native = link;
    for (char& c : native)
        if (c == '\\') c = '/';
    ASSERT_EQ(symlink(".", native.c_str()), 0);
    CValue* list = Call(Disk(), kDiskListFiles, {m_folder.Path().c_str(), CIDisk::kConstSubdirs});
    const int32_t count = Call(Disk(), kDiskGetNFilenames)->GetInt();
    ASSERT_NE(list, nullptr);
    // Every level of the loop adds "loop\\" and "a.txt" until the paths would
    // reach 260 characters; those are skipped and the listing ends.
    const size_t levels = (259 - (m_folder.Path().size() + 1)) / 5;
    EXPECT_GE(count, static_cast<int32_t>(levels));
    EXPECT_LE(count, static_cast<int32_t>(2 * levels + 2));
}

TEST_F(DiskBinaryNativeTest, WritesThatFailAreReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    auto* b = static_cast<CIBinary*>(New(kClassBinary));
    Call(b, kBinaryAllocateData, {64});
    EXPECT_EQ(Call(b, kBinarySaveData, {"/dev/full", 1})->GetInt(), 0);
    const std::string source = m_folder.File("src.bin");
    ASSERT_TRUE(WriteWholeFile(source, std::vector<uint8_t>(1000, 7)));
    EXPECT_NE(ErrorOf(Disk(), kDiskCopyFile, {"/dev/full", source.c_str()}) & 0x80000000, 0);
}

}  // namespace
