// The find functions, drives and Escape of the Windows layer, under Wine.
#include <windows.h>

#include "runtime/io/file_finder.h"
#include "runtime/io/file_list.h"
#include "runtime/io/os_directory.h"
#include "tests/runtime/scan_tree.h"
#include "tests/support/escape_key_win.h"
#include "handle_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the absolute form of path, or an empty string when the call fails (0) or the result would
// not fit in MAX_PATH (then n is the size it needs, so n is at least the buffer size).
std::string FullPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string();
}

// Everything Walk read from the entries of one search, each list sorted so tests do not depend on
// the order entries come back in.
struct Seen {
    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<std::string> folders;  // IsDirectory
    std::vector<std::string> dots;     // IsDots
};

// found is what FindFirst returned. Each entry is read only after its FindNext, so the entry read
// after the FindNext that returns false is still taken: a search with one match gives one entry.
Seen Walk(CFileFinder& finder, bool found) {
    Seen seen;
    for (bool more = found; more;) {
        more = finder.FindNext();
        seen.names.push_back(finder.GetFileName());
        seen.paths.push_back(finder.GetFilePath().c_str());
        if (finder.IsDirectory()) seen.folders.push_back(finder.GetFileName());
        if (finder.IsDots()) seen.dots.push_back(finder.GetFileName());
    }
    // Sorts all four lists so they compare equal to the sorted expected lists whatever order the
    // search gave.
    for (auto* v : {&seen.names, &seen.paths, &seen.folders, &seen.dots}) std::sort(v->begin(), v->end());
    return seen;
}

// Runs with the current folder set to folder, and puts the old one back.
class CurrentFolder {
public:
    // Keeps the old folder in m_old for the destructor, which puts it back whether or not the
    // change in m_ok succeeded.
    explicit CurrentFolder(const std::string& folder) {
        GetCurrentDirectoryA(sizeof m_old, m_old);
        m_ok = SetCurrentDirectoryA(folder.c_str()) != 0;
    }
    ~CurrentFolder() { SetCurrentDirectoryA(m_old); }
    bool Ok() const { return m_ok; }

private:
    char m_old[MAX_PATH];
    bool m_ok;
};

TEST(FileFinderWin, PatternsFoldersAndRelativePaths) {
    // Entries ending in a backslash become folders: sub is later seen by IsDirectory.
    ScanTree tree({"a.txt", "b.doc", "sub\\", "sub\\c.txt"});
    ASSERT_TRUE(tree.Ok());
    // Root() ends in a backslash, as every root + name below needs, and FullPath keeps it.
    const std::string root = FullPath(tree.Root());
    // Sorted order: '.' sorts before any letter, so "." and ".." come first.
    const std::vector<std::string> all = {".", "..", "a.txt", "b.doc", "sub"};

    {
        // Scoped so the current folder is put back before the searches that follow.
        CurrentFolder here(tree.Root());
        ASSERT_TRUE(here.Ok());
        CFileFinder none;  // no pattern: "*.*" in the current folder
        Seen seen = Walk(none, none.FindFirst());
        EXPECT_EQ(seen.names, all);
        EXPECT_EQ(seen.folders, (std::vector<std::string>{".", "..", "sub"}));
        EXPECT_EQ(seen.dots, (std::vector<std::string>{".", ".."}));
        // Even with no pattern, GetFilePath gives the full path: root plus name.
        EXPECT_NE(std::find(seen.paths.begin(), seen.paths.end(), root + "a.txt"), seen.paths.end());

        CFileFinder relative;  // made full with GetFullPathNameA
        // The relative pattern is resolved against the current folder set above, so the path comes
        // back under root.
        seen = Walk(relative, relative.FindFirst("sub\\*.txt"));
        EXPECT_EQ(seen.names, std::vector<std::string>{"c.txt"});
        EXPECT_EQ(seen.paths, std::vector<std::string>{root + "sub\\c.txt"});
    }

    CFileFinder bare;  // a folder alone lists everything in it
    // Runs in the old current folder, so the folder given alone must be taken as the place to
    // search.
    Seen seen = Walk(bare, bare.FindFirst(tree.Root().c_str()));
    EXPECT_EQ(seen.names, all);

    CFileFinder finder;
    // Before any search there is no path.
    EXPECT_TRUE(finder.GetFilePath().IsEmpty());
    ASSERT_TRUE(finder.FindFirst((tree.Root() + "*.doc").c_str()));
    // A second FindFirst on an open search fails and leaves the first in place: b.doc is still
    // read below.
    EXPECT_FALSE(finder.FindFirst((tree.Root() + "*.txt").c_str()));  // a search is open
    // False here, yet b.doc is readable after it: false means no entry follows this one.
    EXPECT_FALSE(finder.FindNext());                                  // the one entry, and the end
    EXPECT_STREQ(finder.GetFileName(), "b.doc");
    EXPECT_EQ(std::string(finder.GetFilePath().c_str()), root + "b.doc");
    // Calling again past the end stays false.
    EXPECT_FALSE(finder.FindNext());
    finder.Close();
    // Close clears the path as well as the search.
    EXPECT_TRUE(finder.GetFilePath().IsEmpty());
    // After Close, FindFirst works again on the same object.
    EXPECT_TRUE(finder.FindFirst((tree.Root() + "*.txt").c_str()));
    finder.Close();

    // Failures: a missing folder, a pattern with no match, and a path of over 300 characters, past
    // MAX_PATH.
    EXPECT_FALSE(finder.FindFirst((tree.Root() + "missing\\*.*").c_str()));
    EXPECT_FALSE(finder.FindFirst((tree.Root() + "*.none").c_str()));
    EXPECT_FALSE(finder.FindFirst(("C:\\" + std::string(300, 'x') + "\\*.*").c_str()));
}

TEST(FileFinderWin, CloseAndDestructionReleaseTheSearch) {
    ScanTree tree({"a.txt"});
    ASSERT_TRUE(tree.Ok());
    // The probe value is taken before any finder exists. After the block it must be the same
    // again, which the test takes as both searches given back: second by Close, finder only by its
    // destructor.
    const HANDLE before = NextHandleValue();
    {
        CFileFinder finder;
        ASSERT_TRUE(finder.FindFirst((tree.Root() + "*.*").c_str()));
        EXPECT_NE(NextHandleValue(), before);  // the open search holds a handle
        CFileFinder second;
        ASSERT_TRUE(second.FindFirst((tree.Root() + "*.*").c_str()));
        second.Close();
    }
    EXPECT_EQ(NextHandleValue(), before);
}

TEST(FileFinderWin, LogicalDrives) {
    CRefStringArray roots;
    // An entry already there shows that drives are appended after it.
    roots.AddChars("first");
    // The return equals GetSize, so it counts every entry in the array, not only the drives added.
    const int count = roots.AddLogicalDrives();
    ASSERT_EQ(count, roots.GetSize());
    ASSERT_GE(count, 2);
    std::string list;
    bool sawC = false;
    // Starts at 1 to skip "first".
    for (int k = 1; k < count; ++k) {
        const char* root = roots.GetAt(k)->c_str();
        list += std::string(root) + " ";
        // Each root is a letter, a colon and a backslash, as in "C:\".
        EXPECT_TRUE(std::strlen(root) == 3 && root[1] == ':' && root[2] == '\\') << root;
        sawC = sawC || std::strcmp(root, "C:\\") == 0;
    }
    std::printf("drives: %s\n", list.c_str());
    EXPECT_TRUE(sawC);
    // A second call appends the drives again: with "first" and two drives, count is 3 and the
    // array grows to 3 + 2 = 5.
    EXPECT_EQ(roots.AddLogicalDrives(), 2 * count - 1);
}

TEST(FileFinderWin, HoldingEscapeAbortsAScan) {
    ScanTree tree({"a.txt", "sub\\", "sub\\b.txt"});
    ASSERT_TRUE(tree.Ok());
    FocusWindow focus;
    // Returns whether the injected key was seen as down; the assert waits until after the printout
    // so the log tells why it failed.
    const bool seenDown = HoldEscape();
    CFileList held;
    held.AddIncludePatterns("*.*");
    // 0x1B is VK_ESCAPE, the key the scan checks; while it is held the scan gives 0 and lists
    // nothing.
    const int heldResult = held.ScanDirectoryRecursive(tree.Root().c_str(), 0x1B);
    SendEscape(false);
    // Waits until Escape is seen as up, else the second scan would stop too.
    ASSERT_TRUE(WaitForEscape(false));
    std::printf("Escape injected with SendInput %s seen by GetAsyncKeyState\n", seenDown ? "is" : "is not");
    ASSERT_TRUE(seenDown);
    EXPECT_EQ(heldResult, 0);
    EXPECT_EQ(held.GetCount(), 0);

    CFileList released;
    released.AddIncludePatterns("*.*");
    EXPECT_EQ(released.ScanDirectoryRecursive(tree.Root().c_str(), 0x1B), 1);
    // Three entries: a.txt, sub and sub\b.txt, so folders are listed as well as files.
    EXPECT_EQ(released.GetCount(), 3);
}

// Runs a Linux command on the Linux name of a Windows path, as a Linux user
// would, through Wine; false where that cannot be done. It runs beside Wine's
// processes: done() tells when it has had its effect.
template <class Done>
bool RunOnLinuxName(const char* program, const std::string& arguments, const std::string& path, Done done) {
    // wine_get_unix_file_name is a Wine export of kernel32; outside Wine the lookup gives null and
    // the function returns false.
    typedef char*(CDECL * UnixNameFn)(LPCWSTR);
    UnixNameFn unixName =
        reinterpret_cast<UnixNameFn>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!unixName) return false;
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, FullPath(path).c_str(), -1, wide, MAX_PATH)) return false;
    // The Linux name comes back on the process heap and is freed there once copied into command.
    char* native = unixName(wide);
    if (!native) return false;
    std::string command = std::string("/bin/") + program + " " + arguments + " \"" + native + "\"";
    HeapFree(GetProcessHeap(), 0, native);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // Starts the Linux program through Wine's Z: drive, which this code takes to map the Linux
    // root; command gives it /bin/program as its first argument.
    if (!CreateProcessA(("Z:\\bin\\" + std::string(program)).c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return false;
    // Both handles are closed at once: the process is not waited on, only its effect, through
    // done().
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Polls done() up to 300 times, 10 ms apart, about three seconds in all.
    for (int k = 0; k < 300; ++k) {
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A Linux link "up" -> ".." in sub, removed again by rm (Windows calls cannot).
class LinkBackUp {
public:
    // sub ends in a backslash, so the link lies inside sub. It counts as made once up\sub is a
    // folder, that is once up leads back to the parent.
    explicit LinkBackUp(const std::string& sub) : m_link(sub + "up") {
        m_made = RunOnLinuxName("ln", "-s ..", m_link, [&] { return IsFolder(m_link + "\\sub"); });
    }
    ~LinkBackUp() {
        // Runs rm only when the link is still there, and waits until it has gone.
        if (GetFileAttributesA(m_link.c_str()) != INVALID_FILE_ATTRIBUTES)
            RunOnLinuxName("rm", "-f", m_link, [&] { return GetFileAttributesA(m_link.c_str()) == INVALID_FILE_ATTRIBUTES; });
    }
    bool Made() const { return m_made; }

private:
    std::string m_link;
    bool m_made;
};

TEST(FileFinderWin, LinkBackUpEndsAtThePathLimit) {
    ScanTree tree({"sub\\", "sub\\a.txt"});
    ASSERT_TRUE(tree.Ok());
    LinkBackUp link(tree.Root() + "sub\\");
    if (!link.Made()) GTEST_SKIP() << "no Linux link can be made here";

    CFileList list;
    list.AddIncludePatterns("*.*");
    // 1 means the scan ends on its own instead of following the chain forever.
    ASSERT_EQ(list.ScanDirectoryRecursive(tree.Root().c_str(), 0x1B), 1);
    int longest = 0;
    for (int k = 0; k < list.GetCount(); ++k) longest = std::max(longest, list.GetPath(k)->GetLength());
    std::printf("link scan: %d paths, the longest %d characters\n", list.GetCount(), longest);
    // More than four paths means the scan went through the link at least once.
    EXPECT_GT(list.GetCount(), 4);
    // 260 is MAX_PATH: every path kept stays within it.
    EXPECT_LT(longest, 260);
}

}  // namespace
