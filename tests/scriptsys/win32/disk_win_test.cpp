// The Disk class on the Windows layer under Wine: Escape held during a
// listing, and a copy onto its own source.
#include <windows.h>

#include "runtime/interp/values/script_array.h"
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_disk_members.h"
#include "tests/support/escape_key_win.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

#include <string>
#include <vector>

namespace {

// Disk() fetches the global Disk object, and m_folder is where the test files are written.
class DiskWinTest : public ScriptCallTest {
protected:
    CIDisk* Disk() { return static_cast<CIDisk*>(m_interp.GetGlobalObject(CInterpretor::kGlobalDisk)); }
    TestFolder m_folder;
};

TEST_F(DiskWinTest, EscapeHeldDuringAListingGivesAnEmptyList) {
    ASSERT_TRUE(m_folder.Ok());
    ASSERT_TRUE(WriteWholeFile(m_folder.File("a.txt"), {1}));
    FocusWindow focus;
    // Escape is released and awaited before the asserts, so a failed assert cannot return with the
    // key still down. A held Escape gives no names and an array holding only the end item.
    const bool held = HoldEscape();
    CScriptArray* list = Call(Disk(), kDiskListFiles, {m_folder.Path().c_str()})->GetArray();
    const uint32_t cells = list ? list->GetCellCount() : 0;
    const int32_t count = Call(Disk(), kDiskGetNFilenames)->GetInt();
    SendEscape(false);
    ASSERT_TRUE(WaitForEscape(false));
    ASSERT_TRUE(held);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cells, 1u);  // the end item alone

    // Without Escape, the same folder lists its one file.
    Call(Disk(), kDiskListFiles, {m_folder.Path().c_str()});
    EXPECT_EQ(Call(Disk(), kDiskGetNFilenames)->GetInt(), 1);
}

TEST_F(DiskWinTest, ACopyOntoItsOwnSourceFailsAndKeepsTheFile) {
    const std::string name = m_folder.File("self.bin");
    ASSERT_TRUE(WriteWholeFile(name, {1, 2, 3}));
    // Copying a file onto itself fails with ERROR_SHARING_VIOLATION OR'd with 0x80000000, and the
    // file keeps its bytes.
    const int32_t error = ErrorOf(Disk(), kDiskCopyFile, {name.c_str(), name.c_str()});
    EXPECT_EQ(error, static_cast<int32_t>(0x80000000u | ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadWholeFile(name), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
