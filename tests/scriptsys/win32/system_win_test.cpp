// The System class on the Windows layer under Wine: the version, names,
// screen and colours the system reports, the environment, and BrowseURL
// reaching a stand-in browser through the shell and through the fallback.
#include <windows.h>

#include "scriptsys/ci_system.h"
#include "scriptsys/ci_system_members.h"
#include "scriptsys/os_registry.h"
#include "scriptsys/os_system.h"
#include "scriptsys/registry_values.h"
#include "scriptsys/system_facts.h"
#include "tests/scriptsys/win32/helper_programs.h"
#include "tests/support/script_call_harness.h"
#include "tests/support/test_files.h"

#include <cstdio>
#include <string>

namespace {

class SystemWinTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // m_system is the interpreter's global System object, used by every call in these tests.
        m_system = m_interp.GetGlobalObject(CInterpretor::kGlobalSystem);
    }
    int32_t Int(int32_t member, std::initializer_list<CallArg> args = {}) { return Call(m_system, member, args)->GetInt(); }
    CIBaseClassImpl* m_system = nullptr;
};

TEST_F(SystemWinTest, VersionNamesAndScreenAreTheSystems) {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(GetVersionExA(&info));
    ASSERT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    // Major version 5 maps to kOsConst2000 and any other NT version to kOsConstNt; the release and
    // sub-release are the major and minor version numbers.
    EXPECT_EQ(Int(kSystemGetOS), info.dwMajorVersion == 5 ? kOsConst2000 : kOsConstNt);
    EXPECT_EQ(Int(kSystemGetOSRelease), static_cast<int32_t>(info.dwMajorVersion));
    EXPECT_EQ(Int(kSystemGetOSSubRelease), static_cast<int32_t>(info.dwMinorVersion));

    char name[MAX_COMPUTERNAME_LENGTH + 1];
    // The size is counted in characters, including the terminating zero.
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(Text(Call(m_system, kSystemGetComputerName)), name);
    EXPECT_EQ(Int(kSystemGetScreenWidth), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Int(kSystemGetScreenHeight), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(Int(kSystemGetScreenDepth), 8);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_EQ(Text(Call(m_system, kSystemGetOSDirectory)), windows);
    const std::string system = Text(Call(m_system, kSystemGetDLLDirectory));
    // A prefix comparison: the DLL directory must start with the Windows directory.
    EXPECT_EQ(system.compare(0, std::string(windows).size(), windows), 0) << system;
    // The address comes from a look-up with its own socket start-up.
    const std::string ip = Text(Call(m_system, kSystemGetComputerIP));
    unsigned a, b, c, d;
    // Only the four-number dotted form is checked, not the range of each number.
    EXPECT_EQ(sscanf(ip.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4) << ip;
}

TEST_F(SystemWinTest, WindowColourFollowsTheSystemSetting) {
    const COLORREF saved = GetSysColor(COLOR_WINDOW);
    const int element = COLOR_WINDOW;
    COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0);
    ASSERT_TRUE(SetSysColors(1, &element, &white));
    // The member answers 0xRRGGBB, while a COLORREF is 0x00BBGGRR. So RGB(255, 0, 0), which is
    // 0x0000FF as a COLORREF, must come back as 0xFF0000; white reads the same both ways.
    EXPECT_EQ(static_cast<uint32_t>(Int(kSystemGetSysColor, {0xBABC0019u})), 0xFFFFFFu);
    ASSERT_TRUE(SetSysColors(1, &element, &red));
    EXPECT_EQ(static_cast<uint32_t>(Int(kSystemGetSysColor, {0xBABC0019u})), 0xFF0000u);
    SetSysColors(1, &element, &saved);
}

TEST_F(SystemWinTest, TempNamedInPercentSignsIsTheTemporaryFolder) {
    std::string temp = Text(Call(m_system, kSystemGetTempDirectory));
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    // The brackets check that only the %TEMP% part is replaced and the text around it is kept.
    const std::string expanded = Text(Call(m_system, kSystemParseEnvironmentString, {"[%TEMP%]"}));
    char variable[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("TEMP", variable, MAX_PATH), 0u);
    EXPECT_EQ(expanded, std::string("[") + variable + "]");
    // The same folder, with or without its trailing separator.
    temp.pop_back();
    // lstrcmpiA ignores case, as Windows paths do.
    EXPECT_EQ(lstrcmpiA(temp.c_str(), variable), 0) << temp << " / " << variable;
}

// A URL scheme whose open command is the stand-in browser.
class BrowseWinTest : public SystemWinTest {
protected:
    void SetUp() override {
        SystemWinTest::SetUp();
        ASSERT_TRUE(m_folder.Ok());
        m_record = m_folder.File("record.txt");
        SetEnvironmentVariableA("TW_URL_RECORD", m_record.c_str());
        // The program path is quoted, and so is "%1", so paths and URLs with blanks stay single
        // arguments.
        const std::string command = "\"" + BesideTestProgram("url_recorder.exe") + "\" \"%1\"";
        SetDefault("twbrowse", "URL:stand-in");
        // An empty "URL Protocol" value marks the key as a URL scheme.
        SetValue("twbrowse", "URL Protocol", "");
        SetDefault("twbrowse\\shell\\open\\command", command.c_str());
    }
    void TearDown() override {
        // Puts the default system actions back and removes the whole scheme key.
        SetSystemActions(nullptr);
        OsRegDeleteTree(OsRegRootKey(kRegRootClasses), "twbrowse");
        SetEnvironmentVariableA("TW_URL_RECORD", nullptr);
    }
    void SetValue(const char* key, const char* name, const char* text) {
        OsRegKey handle = 0;
        ASSERT_TRUE(OsRegCreateKey(OsRegRootKey(kRegRootClasses), key, kRegAccessWrite, &handle));
        // RegistryTextBytes turns the text into the byte form stored as a REG_SZ value.
        const std::vector<uint8_t> bytes = RegistryTextBytes(text);
        EXPECT_TRUE(OsRegSetValue(handle, name, kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size())));
        OsRegCloseKey(handle);
    }
    // A null value name writes the key's default value.
    void SetDefault(const char* key, const char* text) { SetValue(key, nullptr, text); }

    TestFolder m_folder;
    std::string m_record;
};

TEST_F(BrowseWinTest, TheShellOpensTheUrlWithTheSchemesProgram) {
    Call(m_system, kSystemBrowseURL, {"twbrowse://host/page"});
    EXPECT_EQ(WaitForFileText(m_record, 10000), "twbrowse://host/page\n");
}

TEST_F(BrowseWinTest, TheFallbackPassesABlankAndAQuoteAsOneArgument) {
    // These actions keep the default first and third entries but make the second one always answer
    // 2, so BrowseURL takes its fallback path.
    static const OsSystemActions kShellFails = {
        OsDefaultSystemActions().endSession, [](const char*) -> uintptr_t { return 2; },
        OsDefaultSystemActions().startCommand};
    SetSystemActions(&kShellFails);
    Call(m_system, kSystemBrowseURL, {"twbrowse://host/a b\"c"});
    // The blank arrives unchanged and the quote as %22, all within one argument.
    EXPECT_EQ(WaitForFileText(m_record, 10000), "twbrowse://host/a b%22c\n");
}

}  // namespace
