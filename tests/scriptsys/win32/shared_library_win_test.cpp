// The SharedLibrary and System classes with the test library
// (tw_test_library.dll, built beside the tests): loaded from its file and
// from a package's binary element, its exports called through the call
// routine of this build's architecture, and the library installed from the
// package. The exports log what arrived to TW_TEST_LIBRARY_LOG.
#include <windows.h>

#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "scriptsys/ci_shared_library.h"
#include "scriptsys/ci_shared_library_members.h"
#include "scriptsys/ci_system_members.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/scriptsys/win32/helper_programs.h"
#include "tests/support/test_files.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads a whole file as bytes; it gives an empty string when the file cannot be opened.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SharedLibraryWinTest : public LoadedInterpreterTest {
protected:
    // The log variable is set before any Start or load, because DllMain already logs "attach" when
    // the library loads.
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        m_log = m_folder.File("log.txt");
        SetEnvironmentVariableA("TW_TEST_LIBRARY_LOG", m_log.c_str());
        m_libraryPath = BesideTestProgram("tw_test_library.dll");
    }
    void TearDown() override {
        // The base tear-down runs first so the interpreter and any library still loaded go away
        // while the log variable is still set.
        LoadedInterpreterTest::TearDown();
        SetEnvironmentVariableA("TW_TEST_LIBRARY_LOG", nullptr);
    }
    // The interpreter with a package whose binary bank holds the library as
    // the element "twlib".
    void StartWithPackagedLibrary() {
        const std::string bytes = ReadText(m_libraryPath);
        ASSERT_FALSE(bytes.empty());
        CBankWriter binaries(kBankBinary, "Binary");
        // AddData and Write both answer 0 on success.
        ASSERT_EQ(binaries.AddData("twlib", "", bytes.data(), static_cast<int32_t>(bytes.size()), false), 0u);
        CBufferStream bank;
        ASSERT_EQ(binaries.Write(&bank, true), 0u);
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Library";
        // The bank's bytes are copied into the package's only program.
        d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        const std::string path = m_folder.File("package.bin");
        ASSERT_TRUE(WriteWholeFile(path, package));
        Start(path.c_str());
    }
    int32_t CallExport(CIBaseClassImpl* lib, std::initializer_list<CallArg> args) {
        return Call(lib, kSharedLibraryCallFunction, args)->GetInt();
    }

    TestFolder m_folder;
    std::string m_log, m_libraryPath;
};

TEST_F(SharedLibraryWinTest, ExportsGetTheirArgumentsByTheSignature) {
    Start(nullptr);
    CIBaseClassImpl* lib = New(kClassSharedLibrary, {m_libraryPath.c_str()});
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 1);
    // A 4-byte 3, then an 8-byte 2.5.
    EXPECT_EQ(CallExport(lib, {"EchoID", "ID", 3, 2.5}), 325);
    // The signature letters are accepted in lower case too.
    EXPECT_EQ(CallExport(lib, {"EchoID", "id", 3, 2.5}), 325);
    // "I" with two arguments passes one.
    EXPECT_EQ(CallExport(lib, {"Take1", "I", 3, 4}), 3);
    EXPECT_EQ(CallExport(lib, {"Length", "S", "four"}), 4);
    // 1.75 arrives as a float; 1.75 * 2 = 3.5 truncates to 3.
    EXPECT_EQ(CallExport(lib, {"Twice", "F", 1.75}), 3);
    EXPECT_EQ(CallExport(lib, {"Sum4", "IIII", 1, 2, 3, 4}), 10);
    // A C-convention export leaves its arguments to the caller, a
    // standard-call export given too few removes more than it got: the call
    // returns and the next one works.
    EXPECT_EQ(CallExport(lib, {"CdeclSum", "II", 20, 22}), 42);
    // Sum3 and Sum4 write no log line, so neither appears in the expected log below.
    CallExport(lib, {"Sum3", "I", 1});
    EXPECT_EQ(CallExport(lib, {"Take1", "I", 9}), 9);
    // An export that does not exist answers 0 and logs nothing.
    EXPECT_EQ(CallExport(lib, {"NoSuchExport", "I", 1}), 0);
    // A function name or signature that is not a string is error 14.
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryCallFunction, {5, "I", 1}), 14);
    EXPECT_EQ(ErrorOf(lib, kSharedLibraryCallFunction, {"Take1", 5, 1}), 14);
    Call(lib, kSharedLibraryUnload);
    EXPECT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 0);
    // "detach" comes from the Unload call, after the last export's line.
    EXPECT_EQ(ReadText(m_log),
              "attach\nEchoID 3 2.5\nEchoID 3 2.5\nTake1 3\nLength four\nTwice 1.75\nCdeclSum 20 22\nTake1 9\n"
              "detach\n");
}

TEST_F(SharedLibraryWinTest, AFailedLoadLeavesNoLibrary) {
    Start(nullptr);
    CIBaseClassImpl* lib = New(kClassSharedLibrary, {m_libraryPath.c_str()});
    ASSERT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 1);
    // A failed Load still unloads the library that was loaded ("detach" in the log) and leaves
    // none loaded.
    EXPECT_EQ(Call(lib, kSharedLibraryLoad, {"Z:\\tw\\no-such.dll"})->GetInt(), 0);
    EXPECT_EQ(Call(lib, kSharedLibraryIsLoaded)->GetInt(), 0);
    EXPECT_EQ(ReadText(m_log), "attach\ndetach\n");
}

TEST_F(SharedLibraryWinTest, APackagedLibraryLivesInATemporaryFileWhileLoaded) {
    StartWithPackagedLibrary();
    auto* lib = static_cast<CISharedLibrary*>(New(kClassSharedLibrary));
    // Loading the element "twlib" by name puts a copy of its bytes into a temporary file named
    // DLL*.DLL.
    ASSERT_EQ(Call(lib, kSharedLibraryLoad, {"twlib"})->GetInt(), 1);
    const std::string copy = lib->TemporaryPath();
    const size_t slash = copy.find_last_of('\\');
    ASSERT_NE(slash, std::string::npos);
    const std::string name = copy.substr(slash + 1);
    EXPECT_EQ(name.substr(0, 3), "DLL") << copy;
    EXPECT_EQ(name.substr(name.size() - 4), ".DLL") << copy;
    EXPECT_NE(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CallExport(lib, {"Take1", "I", 5}), 5);
    Call(lib, kSharedLibraryUnload);
    // Unload deletes the temporary copy.
    EXPECT_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
    // By index too.
    EXPECT_EQ(Call(lib, kSharedLibraryLoad, {0})->GetInt(), 1);
    DeleteScriptObject(&m_interp, lib);
}

TEST_F(SharedLibraryWinTest, InstallingFromThePackageLeavesNoTemporaryCopy) {
    StartWithPackagedLibrary();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Counts the DLL*.DLL files in the temporary folder; 0 when none match.
    auto countCopies = [&] {
        WIN32_FIND_DATAA found;
        int n = 0;
        HANDLE h = FindFirstFileA((std::string(temp) + "DLL*.DLL").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    };
    const int before = countCopies();
    CIBaseClassImpl* system = m_interp.GetGlobalObject(CInterpretor::kGlobalSystem);
    // A result of 0 means the install succeeded; the unchanged count shows no temporary copy was
    // left behind.
    EXPECT_EQ(Call(system, kSystemInstallDLLFromBank, {"twlib"})->GetInt(), 0);
    EXPECT_EQ(countCopies(), before);
    // Installed as a shared file under the element's name.
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    char found[MAX_PATH] = {};
    char* part = nullptr;
    // With a null path, SearchPathA looks through the standard folders, the system folders among
    // them. The found file must hold the library's exact bytes, and it is deleted so later runs
    // start without it.
    ASSERT_GT(SearchPathA(nullptr, "twlib.DLL", nullptr, MAX_PATH, found, &part), 0u);
    EXPECT_EQ(ReadText(found), ReadText(m_libraryPath));
    DeleteFileA(found);
    // An element the bank does not hold is error 14.
    EXPECT_EQ(ErrorOf(system, kSystemInstallDLLFromBank, {"missing"}), 14);
}

}  // namespace
