// The Disk script class through its member handlers, on trees made in a
// scratch folder: paths, listings, file operations and temporary files.
#include "runtime/classes/class_registry.h"
#include "runtime/interp/values/script_array.h"
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_disk_members.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

#include <string>
#include <vector>

namespace {

class DiskClassTest : public ScriptCallTest {
protected:
    CIDisk* Disk() { return static_cast<CIDisk*>(m_interp.GetGlobalObject(CInterpretor::kGlobalDisk)); }
    // The names of a listing up to (without) its end item, which must be "".
    static std::vector<std::string> Names(CValue* list) {
        std::vector<std::string> names;
        CScriptArray* array = list->GetArray();
        EXPECT_NE(array, nullptr);
        if (!array) return names;
        const uint32_t cells = array->GetCellCount();
        for (uint32_t i = 0; i < cells; ++i) {
            const CValue* cell = array->GetCell(i);
            const std::string text = cell && cell->GetText() ? cell->GetText() : "";
            if (i + 1 == cells) {
                EXPECT_EQ(text, "") << "the end item";
                break;
            }
            names.push_back(text);
        }
        return names;
    }
    std::string Put(const std::string& relative, const std::string& content = "x") {
        const std::string name = m_folder.File(relative);
        EXPECT_TRUE(WriteWholeFile(name, std::vector<uint8_t>(content.begin(), content.end())));
        return name;
    }
    std::string Dir(const std::string& relative) {
        const std::string name = m_folder.File(relative);
        EXPECT_EQ(CreateDirectoryPath(name.c_str()), 0);
        return name;
    }
    std::string P(const std::string& relative) { return m_folder.Path() + "\\" + relative; }

    TestFolder m_folder;
};

TEST_F(DiskClassTest, PathsSplitAndComposeByParts) {
    struct Case { const char* path; const char* drive; const char* dir; const char* name; const char* ext; };
    const Case cases[] = {
        {"C:\\games\\data\\level.map", "C:", "\\games\\data\\", "level", ".map"},
        {"relative\\file", "", "relative\\", "file", ""},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"D:name.", "D:", "", "name", "."},
        {"\\dir.x\\plain", "", "\\dir.x\\", "plain", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Text(Call(Disk(), kDiskGetDrive, {c.path})), c.drive);
        EXPECT_EQ(Text(Call(Disk(), kDiskGetDir, {c.path})), c.dir);
        EXPECT_EQ(Text(Call(Disk(), kDiskGetName, {c.path})), c.name);
        EXPECT_EQ(Text(Call(Disk(), kDiskGetExtension, {c.path})), c.ext);
        EXPECT_EQ(Text(Call(Disk(), kDiskMakePath, {c.drive, c.dir, c.name, c.ext})), c.path);
    }
    const CallArg none = CallArg::Omitted();
    EXPECT_EQ(Text(Call(Disk(), kDiskMakePath, {"E", "top", "f", "txt"})), "E:top\\f.txt");
    EXPECT_EQ(Text(Call(Disk(), kDiskMakePath, {none, none, "f", "txt"})), "f.txt");
    EXPECT_EQ(Text(Call(Disk(), kDiskSetName, {"C:\\a\\b.txt", "c"})), "C:\\a\\c.txt");
    EXPECT_EQ(Text(Call(Disk(), kDiskSetDir, {"C:\\a\\b.txt", "\\x\\y"})), "C:\\x\\y\\b.txt");
    EXPECT_EQ(Text(Call(Disk(), kDiskSetDrive, {"C:\\a\\b.txt", "Z:"})), "Z:\\a\\b.txt");
    EXPECT_EQ(Text(Call(Disk(), kDiskSetExtension, {"C:\\a\\b.txt", "doc"})), "C:\\a\\b.doc");
    EXPECT_EQ(Text(Call(Disk(), kDiskSetExtension, {"C:\\a\\b.txt", ""})), "C:\\a\\b");
    // A path too long to split has no parts.
    EXPECT_EQ(Text(Call(Disk(), kDiskGetName, {std::string(300, 'a').c_str()})), "");
}

TEST_F(DiskClassTest, ListFilesFiltersSortsAndMarksFolders) {
    ASSERT_TRUE(m_folder.Ok());
    Put("b.txt");
    Put("a.doc");
    Put("old1.txt");
    Put("c.bmp");
    Dir("sub");
    Dir("oldsub");
    Put("sub\\d.txt");
    const std::string root = m_folder.Path();
    const uint32_t sort = CIDisk::kConstSort;
    EXPECT_EQ(Names(Call(Disk(), kDiskListFiles, {root.c_str(), "*.txt,*.doc", "old*", sort})),
              (std::vector<std::string>{P("a.doc"), P("b.txt"), P("sub\\")}));
    EXPECT_EQ(Call(Disk(), kDiskGetNFilenames)->GetInt(), 3);
    // Flags may come anywhere among the texts; a directory ending in "\\" is taken as is.
    EXPECT_EQ(Names(Call(Disk(), kDiskListFiles, {sort, (root + "\\").c_str(), CIDisk::kConstSubdirs, "*.txt", "old*",
                                                  CIDisk::kConstShortNames})),
              (std::vector<std::string>{"b.txt", "d.txt", "sub\\"}));
    EXPECT_EQ(Names(Call(Disk(), kDiskListFiles, {root.c_str(), "*.txt", "old*", sort, CIDisk::kConstNoDirs})),
              (std::vector<std::string>{P("b.txt")}));
    EXPECT_EQ(Names(Call(Disk(), kDiskListFiles, {root.c_str(), CIDisk::kConstNoFiles, CIDisk::kConstNoDirs})),
              std::vector<std::string>{});
    EXPECT_EQ(Call(Disk(), kDiskGetNFilenames)->GetInt(), 0);
    EXPECT_EQ(Names(Call(Disk(), kDiskListFiles, {P("missing").c_str()})), std::vector<std::string>{});
}

TEST_F(DiskClassTest, ListFilesWithoutADirectoryListsTheCurrentOneWithFullPaths) {
    Put("only.txt");
    const std::string before = Text(Call(Disk(), kDiskGetCurrentDirectory));
    Call(Disk(), kDiskSetCurrentDirectory, {m_folder.Path().c_str()});
    const std::string here = Text(Call(Disk(), kDiskGetCurrentDirectory));
    const std::vector<std::string> names = Names(Call(Disk(), kDiskListFiles, {CIDisk::kConstSort}));
    Call(Disk(), kDiskSetCurrentDirectory, {before.c_str()});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Text(Call(Disk(), kDiskGetName, {names[0].c_str()})), "only");
    EXPECT_EQ(names[0].substr(0, here.size()), here);
    const int32_t error = ErrorOf(Disk(), kDiskSetCurrentDirectory, {P("missing").c_str()});
    EXPECT_NE(error & 0x80000000, 0) << error;
}

TEST_F(DiskClassTest, RenameCopyAppendAndDeleteFiles) {
    const std::string a = Put("a.txt", "alpha");
    const std::string b = m_folder.File("b.txt");
    Call(Disk(), kDiskRename, {b.c_str(), a.c_str()});
    EXPECT_EQ(Call(Disk(), kDiskExist, {a.c_str()})->GetInt(), 0);
    EXPECT_EQ(Call(Disk(), kDiskGetFileSize, {b.c_str()})->GetInt(), 5);

    std::string big(100 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 300);
    const std::string source = Put("big.bin", big);
    const std::string copy = m_folder.File("copy.bin");
    Call(Disk(), kDiskCopyFile, {copy.c_str(), source.c_str()});
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(source));

    const std::string missing = P("missing.txt");
    Call(Disk(), kDiskAppendFile, {missing.c_str(), b.c_str()});
    EXPECT_EQ(Call(Disk(), kDiskExist, {missing.c_str()})->GetInt(), 0);
    const std::string tail = Put("tail.txt", "!");
    Call(Disk(), kDiskAppendFile, {tail.c_str(), copy.c_str()});
    EXPECT_EQ(Call(Disk(), kDiskGetFileSize, {tail.c_str()})->GetInt(), 1 + 100 * 1024);

    // A destination that cannot be made is an error, not a silent no-op.
    EXPECT_NE(ErrorOf(Disk(), kDiskCopyFile, {P("no\\such\\dir.bin").c_str(), source.c_str()}) & 0x80000000, 0);
    EXPECT_NE(ErrorOf(Disk(), kDiskCopyFile, {copy.c_str(), missing.c_str()}) & 0x80000000, 0);
    // A copy onto its own source fails and loses nothing.
    EXPECT_NE(ErrorOf(Disk(), kDiskCopyFile, {source.c_str(), source.c_str()}) & 0x80000000, 0);
    EXPECT_EQ(ReadWholeFile(source).size(), big.size());

    const std::string dir = Dir("empty");
    EXPECT_EQ(Call(Disk(), kDiskIsDirectory, {dir.c_str()})->GetInt(), 1);
    EXPECT_EQ(Call(Disk(), kDiskGetFileSize, {dir.c_str()})->GetInt(), 0);
    Call(Disk(), kDiskDelete, {copy.c_str()});
    Call(Disk(), kDiskDelete, {dir.c_str()});
    EXPECT_EQ(Call(Disk(), kDiskExist, {copy.c_str()})->GetInt(), 0);
    EXPECT_EQ(Call(Disk(), kDiskExist, {dir.c_str()})->GetInt(), 0);
    EXPECT_NE(ErrorOf(Disk(), kDiskDelete, {copy.c_str()}) & 0x80000000, 0);
    Call(Disk(), kDiskMakeDirectory, {dir.c_str()});
    EXPECT_EQ(Call(Disk(), kDiskIsDirectory, {dir.c_str()})->GetInt(), 1);
    EXPECT_NE(ErrorOf(Disk(), kDiskMakeDirectory, {dir.c_str()}) & 0x80000000, 0);
}

TEST_F(DiskClassTest, OmittedPathsAndBadExtensionsAreRefused) {
    const CallArg none = CallArg::Omitted();
    const std::string f = Put("f.txt");
    EXPECT_EQ(ErrorOf(Disk(), kDiskDelete), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskMakeDirectory), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskRename, {f.c_str()}), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskRename, {none, f.c_str()}), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskCopyFile, {f.c_str()}), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskAppendFile, {none, f.c_str()}), 29);
    EXPECT_EQ(ErrorOf(Disk(), kDiskCreateTemporaryFile, {5}), 14);
    EXPECT_EQ(Call(Disk(), kDiskExist)->GetInt(), 0);
}

TEST_F(DiskClassTest, TemporaryFilesAreNumberedKeptAndListed) {
    const std::string first = Text(Call(Disk(), kDiskCreateTemporaryFile));
    const std::string second = Text(Call(Disk(), kDiskCreateTemporaryFile, {".dat"}));
    const std::string firstName = Text(Call(Disk(), kDiskGetName, {first.c_str()}));
    ASSERT_EQ(firstName.substr(0, 2), "qv");
    const int n = std::stoi(firstName.substr(2));
    EXPECT_GE(n, 1);
    EXPECT_EQ(Text(Call(Disk(), kDiskGetExtension, {first.c_str()})), ".tmp");
    EXPECT_EQ(Text(Call(Disk(), kDiskGetName, {second.c_str()})).substr(0, 2), "qv");
    EXPECT_EQ(Text(Call(Disk(), kDiskGetExtension, {second.c_str()})), ".dat");
    EXPECT_EQ(Call(Disk(), kDiskExist, {first.c_str()})->GetInt(), 1);
    EXPECT_EQ(Call(Disk(), kDiskGetFileSize, {first.c_str()})->GetInt(), 0);
    EXPECT_EQ(ProgramState(&m_interp).temporaryFiles, (std::vector<std::string>{first, second}));
    DeletePathFile(first.c_str());
    DeletePathFile(second.c_str());
}

TEST_F(DiskClassTest, DiskIsGlobalAndAnswersItsConstants) {
    ASSERT_NE(Disk(), nullptr);
    EXPECT_EQ(NewError(kClassDisk), 65);
    m_interp.m_currentMemberId = kDiskSORT;
    CIDisk::AnswerConstant(&m_interp);
    EXPECT_EQ(static_cast<uint32_t>(m_interp.Result()->GetInt()), CIDisk::kConstSort);
    EXPECT_EQ(Text(Call(Disk(), kDiskDIRECTORY_SEPARATOR)), "\\");
    EXPECT_EQ(static_cast<uint32_t>(Call(Disk(), kDiskRAMDISK)->GetInt()), CIDisk::kConstRamDisk);
}

}  // namespace
