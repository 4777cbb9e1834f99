// The File and Ini script classes through their member handlers.
#include "runtime/classes/class_registry.h"
#include "scriptsys/ci_file.h"
#include "scriptsys/ci_ini.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

namespace {

// These are the member numbers that Call passes, counted from 1 in this order.
enum FileMember {
    kOpen = 1, kCreate, kClose, kReadLn, kWriteLn, kSetPosition, kGetPosition, kGetLength, kRead, kWrite,
    kGetFilePath, kIsOpened,
};

// Ini member numbers also start at 1.
enum IniMember { kOpenFile = 1, kCloseFile, kSetValue, kGetStrValue, kGetIntValue };

constexpr uint32_t kReadOnly = CIFile::kConstReadOnly;
constexpr uint32_t kWriteOnly = CIFile::kConstWriteOnly;
constexpr uint32_t kReadWrite = CIFile::kConstReadWrite;

class FileClassTest : public ScriptCallTest {
protected:
    // A File object made with no arguments, so nothing is open yet.
    CIFile* File() { return static_cast<CIFile*>(New(kClassFile)); }
    // A file object opened on a new file holding the content.
    CIFile* FileWith(const std::string& content) {
        // m_count produces data0.txt, data1.txt and so on, one name per call.
        std::string name = m_folder.File("data" + std::to_string(m_count++) + ".txt");
        EXPECT_TRUE(WriteWholeFile(name, ByteVector(content)));
        CIFile* f = File();
        // Open gets only the path. Tests that need a particular mode reopen the same path with
        // that mode.
        Call(f, kOpen, {name.c_str()});
        return f;
    }
    // Reads the bytes from disk as they are, with no line handling.
    std::string ReadAll(const std::string& name) {
        std::vector<uint8_t> bytes = ReadWholeFile(name);
        return std::string(bytes.begin(), bytes.end());
    }

    TestFolder m_folder;
    int m_count = 0;
};

TEST_F(FileClassTest, LinesEndAtCrLfAndOneFollowingLineEnd) {
    CIFile* f = FileWith("a\r\nb");
    EXPECT_EQ(Text(Call(f, kReadLn)), "a");
    EXPECT_EQ(Text(Call(f, kReadLn)), "b");
    // At the end of the file, ReadLn answers the empty string.
    EXPECT_EQ(Text(Call(f, kReadLn)), "");
    f = FileWith("a\n\nb");
    EXPECT_EQ(Text(Call(f, kReadLn)), "a");
    // The second LF belongs to the first line end, so b follows a directly.
    EXPECT_EQ(Text(Call(f, kReadLn)), "b");
}

TEST_F(FileClassTest, ReadTakesSeparatorsAndFlagsInAnyOrder) {
    CIFile* f = FileWith("x,y\r\n  \"p;q\" ; r \n");
    EXPECT_EQ(Text(Call(f, kRead, {","})), "x");
    EXPECT_EQ(Text(Call(f, kRead, {","})), "y");
    // The quotes flag, the separator and the skip-spaces flag come in an unusual order here. The
    // quoted run keeps its ";" inside the field.
    EXPECT_EQ(Text(Call(f, kRead, {CIFile::kConstHandleQuotes, ";", CIFile::kConstSkipSpaces})), "p;q");
    // The quoted run ends the field: the separator behind it gives an empty one.
    EXPECT_EQ(Text(Call(f, kRead, {";", CIFile::kConstSkipSpaces})), "");
    // The spaces around r are dropped, and the LF ends the field.
    EXPECT_EQ(Text(Call(f, kRead, {";", CIFile::kConstSkipSpaces})), "r");
    EXPECT_EQ(Text(Call(f, kRead)), "");  // end of the file
    // A bare number given in place of a separator string fails with 14.
    EXPECT_EQ(ErrorOf(f, kRead, {5}), 14);
}

TEST_F(FileClassTest, PositionStaysWithinTheKnownLength) {
    CIFile* f = FileWith("0123456789");
    Call(f, kSetPosition, {1000});
    // Setting the position to 1000 leaves it at the length, 10.
    EXPECT_EQ(Call(f, kGetPosition)->GetInt(), 10);
    Call(f, kSetPosition, {4});
    // ReadLn from position 4 gives the rest of the only line.
    EXPECT_EQ(Text(Call(f, kReadLn)), "456789");
    // A negative position and a missing one both fail with 14, and the length stays 10.
    EXPECT_EQ(ErrorOf(f, kSetPosition, {-1}), 14);
    EXPECT_EQ(ErrorOf(f, kSetPosition), 14);
    EXPECT_EQ(Call(f, kGetLength)->GetInt(), 10);
}

TEST_F(FileClassTest, BadPathsModesAndClosedFilesRaiseTheirErrors) {
    CIFile* f = File();
    EXPECT_EQ(ErrorOf(f, kOpen, {""}), 29);
    EXPECT_EQ(ErrorOf(f, kOpen), 29);
    // A mode of 5 fails with 14.
    EXPECT_EQ(ErrorOf(f, kOpen, {"x.txt", 5}), 14);
    for (int member : {kReadLn, kWriteLn, kWrite, kRead, kGetPosition, kSetPosition})
        EXPECT_EQ(ErrorOf(f, member, {"a"}), 48) << member;
    EXPECT_EQ(Call(f, kIsOpened)->GetInt(), 0);
    EXPECT_EQ(Call(f, kGetLength)->GetInt(), 0);  // no check needed
}

TEST_F(FileClassTest, OpeningAMissingFileRaisesThePlatformErrorAndKeepsThePath) {
    std::string name = m_folder.File("missing.txt");
    CIFile* f = File();
    const int32_t code = ErrorOf(f, kOpen, {name.c_str()});
    EXPECT_NE(code, -1);
    // The platform error codes checked here have the top bit set, while -1 stands for no error.
    EXPECT_NE(static_cast<uint32_t>(code) & 0x80000000u, 0u);  // a platform error code
    EXPECT_EQ(Call(f, kIsOpened)->GetInt(), 0);
    EXPECT_EQ(Text(Call(f, kGetFilePath)), name);
}

TEST_F(FileClassTest, CreatingInAMissingFolderRaisesThePlatformError) {
    // The folder part of this path does not exist, so creating the file fails.
    const std::string name = m_folder.Path() + "\\no such folder\\x.txt";
    CIFile* f = File();
    const int32_t code = ErrorOf(f, kCreate, {name.c_str()});
    EXPECT_NE(code, -1);
    EXPECT_NE(static_cast<uint32_t>(code) & 0x80000000u, 0u);
    EXPECT_EQ(Call(f, kIsOpened)->GetInt(), 0);
    // Constructing a File with that path fails too.
    EXPECT_NE(NewError(kClassFile, {name.c_str()}), -1);
}

TEST_F(FileClassTest, NewFileCreatesAMissingFileAndOpensAnExistingOne) {
    std::string name = m_folder.File("new.txt");
    // The path does not exist yet, so New creates the file and leaves it open.
    CIFile* f = static_cast<CIFile*>(New(kClassFile, {name.c_str()}));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Call(f, kIsOpened)->GetInt(), 1);
    EXPECT_EQ(Call(f, kGetLength)->GetInt(), 0);
    // The arguments are joined and a CR LF is added: "ab" + "" + "12" + CR LF makes 6 bytes, and
    // "c" brings the total to 7.
    Call(f, kWriteLn, {"ab", "", 12});
    Call(f, kWrite, {"c"});
    EXPECT_EQ(Call(f, kGetPosition)->GetInt(), 7);
    Call(f, kClose);
    EXPECT_EQ(ReadAll(name), "ab12\r\nc");

    // A mode given after the path opens the existing file read-only, keeping its 7 bytes.
    CIFile* g = static_cast<CIFile*>(New(kClassFile, {name.c_str(), kReadOnly}));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Call(g, kGetLength)->GetInt(), 7);
    EXPECT_EQ(Text(Call(g, kReadLn)), "ab12");
    // A mode of 3 fails with 14.
    EXPECT_EQ(NewError(kClassFile, {name.c_str(), 3}), 14);
}

TEST_F(FileClassTest, AWriteThatFailsRaisesAndMovesNothing) {
    CIFile* f = FileWith("abc");
    const std::string name = f->Access().GetPath();
    // Open on an object that is already open opens it again, this time read-only.
    Call(f, kOpen, {name.c_str(), kReadOnly});
    const int32_t code = ErrorOf(f, kWriteLn, {"xyz"});
    EXPECT_NE(code, -1);
    EXPECT_NE(static_cast<uint32_t>(code) & 0x80000000u, 0u);
    // The failed write leaves the position, the length and the file's content unchanged.
    EXPECT_EQ(Call(f, kGetPosition)->GetInt(), 0);
    EXPECT_EQ(Call(f, kGetLength)->GetInt(), 3);
    Call(f, kClose);
    EXPECT_EQ(ReadAll(name), "abc");
}

TEST_F(FileClassTest, ReadingAWriteOnlyFileRaises) {
    CIFile* f = FileWith("abc");
    const std::string name = f->Access().GetPath();
    Call(f, kOpen, {name.c_str(), kWriteOnly});
    EXPECT_NE(ErrorOf(f, kReadLn), -1);
    // Reopening the file read/write lets the same object read the line.
    Call(f, kOpen, {name.c_str(), kReadWrite});
    EXPECT_EQ(Text(Call(f, kReadLn)), "abc");
}

class IniClassTest : public ScriptCallTest {
protected:
    TestFolder m_folder;
};

TEST_F(IniClassTest, DefaultsAnswerWhenNothingIsNamedOrFound) {
    CIBaseClassImpl* ini = New(kClassIni);
    // With no file opened, GetStrValue answers its default and GetIntValue answers 0.
    EXPECT_EQ(Text(Call(ini, kGetStrValue, {"s", "k", "dflt"})), "dflt");
    EXPECT_EQ(Call(ini, kGetIntValue, {"s", "k"})->GetInt(), 0);
    std::string name = m_folder.File("a.ini");
    // a.ini was never written, so the lookups that follow find nothing.
    Call(ini, kOpenFile, {name.c_str()});
    EXPECT_EQ(Call(ini, kGetIntValue, {"s", "missing"})->GetInt(), 0);
    // The default here is a string, which is read as the number 42.
    EXPECT_EQ(Call(ini, kGetIntValue, {"s", "missing", "42"})->GetInt(), 42);
    Call(ini, kSetValue, {"s", "", "v"});  // empty key: nothing written
    Call(ini, kSetValue, {"s", "n", " -17x"});
    Call(ini, kSetValue, {"s", "t", "hello"});
    // " -17x" reads back as -17: the leading space is skipped, the trailing x is ignored, and
    // section and key match in either case.
    EXPECT_EQ(Call(ini, kGetIntValue, {"S", "N"})->GetInt(), -17);
    EXPECT_EQ(Text(Call(ini, kGetStrValue, {"s", "t"})), "hello");
    // An empty key gives an empty string.
    EXPECT_EQ(Text(Call(ini, kGetStrValue, {"s", ""})), "");

    // A second object opened on the same path sees the value, so SetValue reached the file.
    CIBaseClassImpl* again = New(kClassIni, {name.c_str()});
    EXPECT_EQ(Text(Call(again, kGetStrValue, {"s", "t"})), "hello");
    Call(again, kCloseFile);
    // After CloseFile, lookups answer the default again.
    EXPECT_EQ(Text(Call(again, kGetStrValue, {"s", "t", "gone"})), "gone");
}

}  // namespace
