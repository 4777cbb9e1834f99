/*
 * Answers the members of the global System object. CallMember first checks whether the member id
 * is a class constant, and otherwise dispatches through a table. In that table several ids share
 * one handler (ScreenFact, EndSession, Directory and TimeField), which reads the current member id
 * again to pick its case. Each handler gets its fact from an Os* platform function and writes it
 * into the interpreter's result value, an integer through SetInt or a text through AnswerText. Bad
 * arguments go to RaiseError with kErrorBadArgument.
 */
#include "scriptsys/ci_system.h"
#include "scriptsys/ci_system_members.h"

#include "runtime/package/bank.h"
#include "scriptsys/bank_library_file.h"
#include "scriptsys/os_system.h"
#include "scriptsys/system_facts.h"
#include "scriptsys/url_launch.h"

#include <string>

CISystem::CISystem(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSystem, true) {}

void CISystem::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CISystem::CallMember(int32_t memberId) {
    // Ids that share a handler must each be listed; a handler that serves several ids falls to its
    // default case for any id it does not test, so a new id routed there answers that default.
    static const CDispatchEntry<CISystem> kHandlers[] = {
        TW_MEMBER(System, GetByteOrdering),   TW_MEMBER(System, GetOS),
        TW_MEMBER(System, GetOSRelease),      TW_MEMBER(System, GetOSSubRelease),
        {kSystemGetScreenWidth, &CISystem::ScreenFact},  {kSystemGetScreenHeight, &CISystem::ScreenFact},
        {kSystemGetScreenDepth, &CISystem::ScreenFact},  TW_MEMBER(System, GetComputerName),
        TW_MEMBER(System, GetComputerIP),     {kSystemShutDown, &CISystem::EndSession},
        {kSystemPowerOff, &CISystem::EndSession},        {kSystemRestart, &CISystem::EndSession},
        {kSystemLogout, &CISystem::EndSession},          {kSystemGetDLLDirectory, &CISystem::Directory},
        TW_MEMBER(System, GetUserName),       {kSystemGetOSDirectory, &CISystem::Directory},
        TW_MEMBER(System, GetElapsedTime),    {kSystemGetCurrentMonth, &CISystem::TimeField},
        {kSystemGetCurrentDay, &CISystem::TimeField},    {kSystemGetCurrentYear, &CISystem::TimeField},
        {kSystemGetCurrentHour, &CISystem::TimeField},   {kSystemGetCurrentMinute, &CISystem::TimeField},
        {kSystemGetCurrentSecond, &CISystem::TimeField}, {kSystemGetDayOfWeek, &CISystem::TimeField},
        {kSystemGetCurrentMilliseconds, &CISystem::TimeField}, TW_MEMBER(System, BrowseURL),
        TW_MEMBER(System, InstallDLLFromBank), {kSystemGetTempDirectory, &CISystem::Directory},
        TW_MEMBER(System, GetSysColor),       TW_MEMBER(System, IsGradientCaptionEnabled),
        TW_MEMBER(System, ParseEnvironmentString), TW_MEMBER(System, GetEnvironmentVariable),
    };
    // The global object also answers its constants.
    if (FindClassConstant(kClassSystem, memberId)) {
        Constant();
        return;
    }
    DispatchMember(this, kHandlers, memberId);
}

// Static and given only the interpreter, so it answers whichever constant the current member id
// names, with or without a System object at hand.
void CISystem::AnswerConstant(CInterpretor* in) {
    const CConstantValue* constant = FindClassConstant(kClassSystem, GetCurrentMemberId(in));
    if (!constant) RaiseError(in, kErrorUnknownMember);
    Result(in)->SetInt(constant->value);
}

int32_t CISystem::Constant() { AnswerConstant(m_interpretor); return 0; }

void CISystem::AnswerText(const std::string& text) { Result(m_interpretor)->SetString(text.c_str(), 0); }

int32_t CISystem::GetByteOrdering() {
    Result(m_interpretor)->SetInt(2);  // LITTLE_ENDIAN: every host this runs on
    return 0;
}

int32_t CISystem::GetOS() {
    const OsVersionRecord v = OsGetVersionRecord();
    // The platform, major and minor numbers are mapped together into one script constant, unlike
    // GetOSRelease and GetOSSubRelease, which answer major and minor raw.
    Result(m_interpretor)->SetInt(OsConstantOf(v.platform, v.major, v.minor));
    return 0;
}

int32_t CISystem::GetOSRelease() {
    Result(m_interpretor)->SetInt(static_cast<int32_t>(OsGetVersionRecord().major));
    return 0;
}

int32_t CISystem::GetOSSubRelease() {
    Result(m_interpretor)->SetInt(static_cast<int32_t>(OsGetVersionRecord().minor));
    return 0;
}

// All three facts come from one OsGetScreenFacts call; width and height are tested by id, and
// every other id routed here answers the depth.
int32_t CISystem::ScreenFact() {
    const OsScreenFacts screen = OsGetScreenFacts();
    const uint16_t member = GetCurrentMemberId(m_interpretor);
    Result(m_interpretor)->SetInt(member == kSystemGetScreenWidth    ? screen.width
                                  : member == kSystemGetScreenHeight ? screen.height
                                                                     : screen.depth);
    return 0;
}

int32_t CISystem::GetComputerName() { AnswerText(OsComputerName()); return 0; }

int32_t CISystem::GetComputerIP() {
    const std::string address = OsHostAddress();
    // An empty host address is answered as the loopback address, so the script always gets a
    // dotted address text.
    AnswerText(address.empty() ? "127.0.0.1" : address);
    return 0;
}

int32_t CISystem::EndSession() {
    // The logout id reaches the default case, so it and any other id sent here end the session
    // with kSessionLogOff.
    switch (GetCurrentMemberId(m_interpretor)) {
    case kSystemShutDown: SystemActions().endSession(kSessionShutDown); break;
    case kSystemPowerOff: SystemActions().endSession(kSessionPowerOff); break;
    case kSystemRestart: SystemActions().endSession(kSessionRestart); break;
    default: SystemActions().endSession(kSessionLogOff); break;
    }
    return 0;
}

int32_t CISystem::Directory() {
    // The temp-directory id takes the default case.
    switch (GetCurrentMemberId(m_interpretor)) {
    case kSystemGetDLLDirectory: AnswerText(OsSystemDirectory()); break;
    case kSystemGetOSDirectory: AnswerText(OsWindowsDirectory()); break;
    default: AnswerText(OsTempDirectory()); break;
    }
    return 0;
}

int32_t CISystem::GetUserName() { AnswerText(OsUserName()); return 0; }

int32_t CISystem::GetElapsedTime() {
    Result(m_interpretor)->SetInt(static_cast<int32_t>(OsElapsedMilliseconds()));
    return 0;
}

int32_t CISystem::TimeField() {
    // The local time is read once before the switch, so every field answered comes from the same
    // moment.
    const OsLocalTime t = OsGetLocalTime();
    int32_t value = 0;
    switch (GetCurrentMemberId(m_interpretor)) {
    case kSystemGetCurrentMonth: value = t.month; break;
    case kSystemGetCurrentDay: value = t.day; break;
    case kSystemGetCurrentYear: value = t.year; break;
    case kSystemGetCurrentHour: value = t.hour; break;
    case kSystemGetCurrentMinute: value = t.minute; break;
    case kSystemGetCurrentSecond: value = t.second; break;
    case kSystemGetDayOfWeek: value = t.dayOfWeek; break;
    // The milliseconds id takes the default case.
    default: value = t.milliseconds; break;
    }
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CISystem::BrowseURL() {
    // A missing argument or a null text ends the member quietly, with no error and no result set.
    const char* url = GetArgCount(m_interpretor) > 0 ? ArgTextOrNull(m_interpretor, 0) : nullptr;
    if (!url) return 0;
    const OsSystemActions& actions = SystemActions();
    BrowseUrl(url, CUrlLauncher{actions.shellOpen, actions.startCommand});
    return 0;
}

int32_t CISystem::InstallDLLFromBank() {
    CInterpretor* in = m_interpretor;
    // Exactly one text argument is required; anything else is refused before the bank is searched.
    if (GetArgCount(in) != 1 || GetArg(in, 0)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
    CElement* element = FindBinaryElement(in, *GetArg(in, 0));
    if (!element) RaiseError(in, kErrorBadArgument);
    // The installed file is named after the element, as a library.
    std::string name = element->GetName();
    // Only a dot after the last separator counts as an extension. For example, "setup.bin" becomes
    // "setup.DLL", "lib" becomes "lib.DLL", and "a.b\c" becomes "a.b\c.DLL" because its last match
    // is the backslash.
    const size_t dot = name.find_last_of(".\\/:");
    if (dot == std::string::npos || name[dot] != '.')
        name += ".DLL";
    else
        name = name.substr(0, dot) + ".DLL";
    // WriteLibraryFile answers the path of a copy; an empty path skips the install, yet the member
    // still answers 0.
    const std::string copy = WriteLibraryFile(element);
    if (!copy.empty()) OsInstallSharedFile(copy.c_str(), name.c_str());
    Result(in)->SetInt(0);
    return 0;
}

namespace {
// Whether a double converts to a 64-bit integer at all (NaN and values past
// the range would be undefined).
bool InInt64Range(double value) { return value > -9223372036854775808.0 && value < 9223372036854775808.0; }
}  // namespace

int32_t CISystem::GetSysColor() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorBadArgument);
    const CValue* arg = GetArg(in, 0);
    uint32_t constant = 0;
    // An integer is taken as is. A double is truncated toward zero, so 7.9 names constant 7, and
    // it is cast only after InInt64Range has passed.
    if (arg->GetTag() == CValue::kInt)
        constant = static_cast<uint32_t>(arg->GetInt());
    else if (arg->GetTag() == CValue::kDouble && InInt64Range(arg->GetDouble()))
        constant = static_cast<uint32_t>(static_cast<int64_t>(arg->GetDouble()));
    else
        RaiseError(in, kErrorBadArgument);  // (also a double past any integer: it names no colour)
    // The whole constant is checked: an index past the table is refused too.
    const int32_t platformColor = PlatformColorOf(constant);
    if (platformColor < 0) RaiseError(in, kErrorBadArgument);
    // The platform colour is converted to the script's RGB integer before it is answered.
    Result(in)->SetInt(static_cast<int32_t>(RgbOfPlatformColor(OsSystemColor(platformColor))));
    return 0;
}

int32_t CISystem::IsGradientCaptionEnabled() {
    Result(m_interpretor)->SetInt(OsGradientCaptions());
    return 0;
}

int32_t CISystem::ParseEnvironmentString() {
    CInterpretor* in = m_interpretor;
    std::string text;
    // An omitted or default argument leaves the text empty, so the empty text is expanded; a null
    // text is also read as empty.
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        if (GetArg(in, 0)->GetTag() != CValue::kText) RaiseError(in, kErrorBadArgument);
        text = GetArg(in, 0)->GetText() ? GetArg(in, 0)->GetText() : "";
    }
    AnswerText(OsExpandEnvironment(text.c_str()));
    return 0;
}

int32_t CISystem::GetEnvironmentVariable() {
    CInterpretor* in = m_interpretor;
    const CValue* arg = GetArgCount(in) > 0 ? GetArg(in, 0) : nullptr;
    // The null check on arg comes first because GetTag is called on it next. The name must be a
    // non-empty, non-null text.
    if (!arg || arg->GetTag() != CValue::kText || !arg->GetText() || !*arg->GetText() || IsArgDefault(in, 0))
        RaiseError(in, kErrorBadArgument);
    std::string value;
    OsGetEnvironment(arg->GetText(), &value);
    AnswerText(value);
    return 0;
}
