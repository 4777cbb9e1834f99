// The System script class: its portable facts (the OS table, the colour
// table, URL handling) and its members through the handler convention, with
// the session and shell actions replaced by recorders.
#include "runtime/classes/class_registry.h"
#include "scriptsys/ci_system.h"
#include "scriptsys/ci_system_members.h"
#include "scriptsys/os_registry.h"
#include "scriptsys/os_system.h"
#include "scriptsys/registry_values.h"
#include "scriptsys/system_facts.h"
#include "scriptsys/url_launch.h"
#include "tests/support/script_call_harness.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(SystemFacts, OsConstantsFollowTheVersionRecord) {
    struct Row {
        int32_t platform;
        uint32_t major, minor;
        int32_t os;
    };
    const Row rows[] = {
        {kOsPlatform9x, 4, 0, kOsConst95},   {kOsPlatform9x, 4, 10, kOsConst98}, {kOsPlatform9x, 4, 90, kOsConstMe},
        {kOsPlatform9x, 4, 3, kOsConst9x},   {kOsPlatformNt, 5, 0, kOsConst2000}, {kOsPlatformNt, 5, 1, kOsConst2000},
        {kOsPlatformNt, 4, 0, kOsConstNt},   {kOsPlatformNt, 10, 0, kOsConstNt}, {kOsPlatformCe, 3, 0, kOsConstCe},
        {0, 5, 0, kOsConstUnknown},          {7, 4, 10, kOsConstUnknown},
    };
    for (const Row& r : rows)
        EXPECT_EQ(OsConstantOf(r.platform, r.major, r.minor), r.os) << r.platform << " " << r.major << "." << r.minor;
}

TEST(SystemFacts, ColourConstantsMapOntoPlatformColours) {
    EXPECT_EQ(PlatformColorOf(0xBABC0000u), 21);  // 3D dark shadow
    EXPECT_EQ(PlatformColorOf(0xBABC0019u), 5);   // window
    EXPECT_EQ(PlatformColorOf(0xBABC001Bu), 8);   // window text
    // Outside the table, or without the tag: refused.
    for (uint32_t bad : {0xBABC001Cu, 0xBABC0040u, 0xBABCFFFFu, 5u, 0xBABD0019u, 0x0000BABCu})
        EXPECT_EQ(PlatformColorOf(bad), -1) << std::hex << bad;
    EXPECT_EQ(RgbOfPlatformColor(0x000000FFu), 0xFF0000u);
    EXPECT_EQ(RgbOfPlatformColor(0x00123456u), 0x563412u);
}

TEST(UrlLaunch, NormalisedCopiesSplitIntoTheirParts) {
    EXPECT_EQ(NormaliseUrl("example.org/a b"), "http://example.org/a%20b");
    EXPECT_EQ(NormaliseUrl("mailto:me@example.org"), "mailto:me@example.org");
    EXPECT_EQ(NormaliseUrl("ftp://h/\"q\""), "ftp://h/%22q%22");

    struct Row {
        const char* url;
        bool ok;
        const char* host;
        uint32_t port;
        const char* path;
    };
    const Row rows[] = {
        {"http://example.org", true, "example.org", 80, ""},
        {"https://u:p@example.org:8443/x?y", true, "example.org", 8443, "/x?y"},
        {"ftp://files.example.org/pub", true, "files.example.org", 21, "/pub"},
        {"gopher://g.example.org", true, "g.example.org", 70, ""},
        {"news://n.example.org/group", true, "n.example.org", 119, "/group"},
        {"file:///c:/x.htm", true, "", 0, "/c:/x.htm"},
        {"mailto:me@example.org", true, "", 25, "me@example.org"},
        {"twbrowse://h/p", true, "h", 0, "/p"},
        {"http://", false, "", 0, ""},
        {"http://h:99999/", false, "", 0, ""},
        {"http://h:8x/", false, "", 0, ""},
        {"1http://h/", false, "", 0, ""},
        {"nocolon", false, "", 0, ""},
    };
    for (const Row& r : rows) {
        CUrlParts parts;
        EXPECT_EQ(SplitUrl(r.url, &parts), r.ok) << r.url;
        if (!r.ok) continue;
        EXPECT_EQ(parts.host, r.host) << r.url;
        EXPECT_EQ(parts.port, r.port) << r.url;
        EXPECT_EQ(parts.path, r.path) << r.url;
    }
    CUrlParts login;
    ASSERT_TRUE(SplitUrl("https://u:p@example.org/", &login));
    EXPECT_EQ(login.user, "u");
    EXPECT_EQ(login.password, "p");
}

TEST(UrlLaunch, TheFallbackPassesTheUrlAsOneQuotedArgument) {
    const std::string url = "http://h/a b\"c";
    EXPECT_EQ(FallbackCommandLine("\"C:\\b\\browser.exe\" \"%1\"", url), "\"C:\\b\\browser.exe\" \"http://h/a b%22c\"");
    EXPECT_EQ(FallbackCommandLine("browser.exe -nohome %1 -x", url), "browser.exe -nohome \"http://h/a b%22c\"");
    EXPECT_EQ(FallbackCommandLine("browser.exe", url), "browser.exe \"http://h/a b%22c\"");

    CUrlParts parts;
    ASSERT_TRUE(SplitUrl("ftp://h/", &parts));
    EXPECT_EQ(AssociationKey(parts), ".htm");
    ASSERT_TRUE(SplitUrl("mailto:x@y", &parts));
    EXPECT_EQ(AssociationKey(parts), "mailto");
    ASSERT_TRUE(SplitUrl("twbrowse://h/", &parts));
    EXPECT_EQ(AssociationKey(parts), "twbrowse");
}

// ---- the class ----

std::vector<std::string> g_opened, g_started;
std::vector<OsSessionEnd> g_ended;
uintptr_t g_shellAnswer = 42;

const OsSystemActions kRecorders = {
    [](OsSessionEnd how) { g_ended.push_back(how); },
    [](const char* url) -> uintptr_t {
        g_opened.push_back(url);
        return g_shellAnswer;
    },
    [](const char* line) {
        g_started.push_back(line);
        return true;
    },
};

const char* const kScheme = "twbrowse";

class SystemClassTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_opened.clear();
        g_started.clear();
        g_ended.clear();
        g_shellAnswer = 42;
        SetSystemActions(&kRecorders);
        m_system = m_interp.GetGlobalObject(CInterpretor::kGlobalSystem);
        ASSERT_NE(m_system, nullptr);
    }
    void TearDown() override {
        SetSystemActions(nullptr);
        OsRegDeleteTree(OsRegRootKey(kRegRootClasses), kScheme);
    }
    void SetDefault(const std::string& key, const char* text) {
        OsRegKey handle = 0;
        ASSERT_TRUE(OsRegCreateKey(OsRegRootKey(kRegRootClasses), key.c_str(), kRegAccessWrite, &handle));
        const std::vector<uint8_t> bytes = RegistryTextBytes(text);
        EXPECT_TRUE(OsRegSetValue(handle, nullptr, kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size())));
        OsRegCloseKey(handle);
    }
    int32_t Int(int32_t member, std::initializer_list<CallArg> args = {}) { return Call(m_system, member, args)->GetInt(); }

    CIBaseClassImpl* m_system = nullptr;
};

TEST_F(SystemClassTest, ConstantsAndOrderingAnswerFromTheTable) {
    EXPECT_EQ(Int(kSystemGetByteOrdering), 2);
    EXPECT_EQ(Int(kSystemOS_WINDOWS_2000), 8);
    EXPECT_EQ(static_cast<uint32_t>(Int(kSystemSYSCOLOR_WINDOW)), 0xBABC0019u);
    const int32_t os = Int(kSystemGetOS);
    EXPECT_TRUE(os == kOsConstNt || os == kOsConst2000 || os == kOsConstUnknown) << os;
}

// GetSysColor takes the tagged constant as an integer or as a double of the same value, and
// answers the RGB-swapped host colour of index 5. It answers 14 for an untagged value, an index
// past the table, a string, no argument and an extra argument.
TEST_F(SystemClassTest, SysColourChecksTheWholeConstant) {
    EXPECT_EQ(Int(kSystemGetSysColor, {0xBABC0019u}), static_cast<int32_t>(RgbOfPlatformColor(OsSystemColor(5))));
    EXPECT_EQ(Int(kSystemGetSysColor, {static_cast<double>(0xBABC0019u)}),
              static_cast<int32_t>(RgbOfPlatformColor(OsSystemColor(5))));
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor, {5}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor, {0xBABC0040u}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor, {0xBABC001Cu}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor, {"x"}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetSysColor, {0xBABC0019u, 1}), 14);
}

// The value has a space in it, so each check below also shows that the text comes back whole.
// _putenv and setenv are chosen by platform.
TEST_F(SystemClassTest, EnvironmentTextsAreExpandedAndRead) {
#ifdef _WIN32
    _putenv("TW_SYSTEM_TEST=va lue");
#else
    setenv("TW_SYSTEM_TEST", "va lue", 1);
#endif
    EXPECT_EQ(Text(Call(m_system, kSystemGetEnvironmentVariable, {"TW_SYSTEM_TEST"})), "va lue");
    EXPECT_EQ(Text(Call(m_system, kSystemGetEnvironmentVariable, {"TW_SYSTEM_TEST_UNSET"})), "");
    // A variable that is set is replaced by its value. An unset one stays as written, percent
    // signs included, rather than becoming empty.
    EXPECT_EQ(Text(Call(m_system, kSystemParseEnvironmentString, {"<%TW_SYSTEM_TEST%|%TW_SYSTEM_TEST_UNSET%>"})),
              "<va lue|%TW_SYSTEM_TEST_UNSET%>");
    // An omitted argument gives empty text. A number, or an empty or missing variable name, is
    // refused with 14.
    EXPECT_EQ(Text(Call(m_system, kSystemParseEnvironmentString, {CallArg::Omitted()})), "");
    EXPECT_EQ(ErrorOf(m_system, kSystemParseEnvironmentString, {3}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetEnvironmentVariable, {""}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetEnvironmentVariable, {7}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemGetEnvironmentVariable), 14);
}

TEST_F(SystemClassTest, ShutdownMembersAskForTheirKindOfEnd) {
    // The four members are called in this order, and the recorder shows one session-end kind for
    // each, in the same order.
    for (int32_t member : {kSystemShutDown, kSystemPowerOff, kSystemRestart, kSystemLogout}) Call(m_system, member);
    EXPECT_EQ(g_ended, (std::vector<OsSessionEnd>{kSessionShutDown, kSessionPowerOff, kSessionRestart, kSessionLogOff}));
}

TEST_F(SystemClassTest, BrowseOpensTheUrlAsGivenOrStartsTheRegisteredProgram) {
    // An omitted URL and one whose port is not numeric are both dropped before the shell is asked,
    // so nothing is opened.
    Call(m_system, kSystemBrowseURL, {CallArg::Omitted()});
    Call(m_system, kSystemBrowseURL, {"http://h:notaport/"});
    EXPECT_TRUE(g_opened.empty());
    Call(m_system, kSystemBrowseURL, {"example.org/x"});
    EXPECT_EQ(g_opened, std::vector<std::string>{"example.org/x"});
    EXPECT_TRUE(g_started.empty());

    // The shell fails: the scheme's own key names its open command.
    g_shellAnswer = 2;
    const std::string url = std::string(kScheme) + "://h/a b\"c";
    Call(m_system, kSystemBrowseURL, {url.c_str()});
    EXPECT_TRUE(g_started.empty());  // nothing registered yet
    // The open command under the scheme's own key gets the URL quoted in place of "%1", with the
    // inner quote turned into %22.
    SetDefault(std::string(kScheme) + "\\shell\\open\\command", "\"C:\\stand-in.exe\" \"%1\"");
    Call(m_system, kSystemBrowseURL, {url.c_str()});
    EXPECT_EQ(g_started, std::vector<std::string>{"\"C:\\stand-in.exe\" \"twbrowse://h/a b%22c\""});
    // A document class named by the key's default value takes precedence.
    SetDefault(kScheme, "twbrowse\\doc");
    SetDefault(std::string(kScheme) + "\\doc\\shell\\open\\command", "viewer.exe %1");
    // The log is cleared so that only the launch from the document class is compared.
    g_started.clear();
    Call(m_system, kSystemBrowseURL, {url.c_str()});
    EXPECT_EQ(g_started, std::vector<std::string>{"viewer.exe \"twbrowse://h/a b%22c\""});
}

TEST_F(SystemClassTest, InstallWithoutTheElementIsRefused) {
    // InstallDLLFromBank refuses with 14 a bank element that is absent, a numeric name, no
    // argument and two arguments.
    EXPECT_EQ(ErrorOf(m_system, kSystemInstallDLLFromBank, {"missing"}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemInstallDLLFromBank, {3}), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemInstallDLLFromBank), 14);
    EXPECT_EQ(ErrorOf(m_system, kSystemInstallDLLFromBank, {"a", "b"}), 14);
}

// Only the shape of host facts is checked: a computer name of at most 15 characters and a temp
// directory ending in a separator. The month must be 1 to 12, the weekday 0 to 6, and the year at
// least 2024.
TEST_F(SystemClassTest, NamesDirectoriesAndClockAreTheHosts) {
    EXPECT_EQ(Text(Call(m_system, kSystemGetComputerName)), OsComputerName());
    EXPECT_LE(OsComputerName().size(), 15u);
    EXPECT_EQ(Text(Call(m_system, kSystemGetUserName)), OsUserName());
    const std::string temp = Text(Call(m_system, kSystemGetTempDirectory));
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(temp.back() == '\\' || temp.back() == '/');
    EXPECT_FALSE(Text(Call(m_system, kSystemGetComputerIP)).empty());
    const int32_t month = Int(kSystemGetCurrentMonth), day = Int(kSystemGetDayOfWeek);
    EXPECT_TRUE(month >= 1 && month <= 12);
    EXPECT_TRUE(day >= 0 && day <= 6);
    EXPECT_GE(Int(kSystemGetCurrentYear), 2024);
    const uint32_t before = static_cast<uint32_t>(Int(kSystemGetElapsedTime));
    // The subtraction is unsigned, so two readings taken across a wrap of the counter still give a
    // small difference.
    EXPECT_LT(static_cast<uint32_t>(Int(kSystemGetElapsedTime)) - before, 1000u);
}

}  // namespace
