/*
 * Gathers facts about the running Windows system: version, screen, computer and user names, host
 * address, system folders, time, colours and environment. Each fact comes back as a plain value or
 * string, empty or default when the platform call fails. The file also installs a shared file
 * through the version-installation API. OsDefaultSystemActions supplies a table of three actions,
 * for ending the session, opening with the shell and starting a process.
 */
#include "scriptsys/os_system.h"

#include "scriptsys/system_facts.h"

#include <winsock2.h>
#include <windows.h>
#include <lmcons.h>
#include <shellapi.h>
#include <winver.h>

#include <vector>

namespace {

// A text a platform call writes into a buffer of that size and answers the
// length of (0 on failure, more than the size when it did not fit).
template <class F>
std::string BufferText(DWORD size, F call) {
    // The buffer is one byte larger than the size given to the call and is zero-filled, so the
    // text stays terminated.
    std::vector<char> buffer(size + 1, 0);
    const DWORD length = call(buffer.data(), size);
    // A result at or above the size means the text did not fit. For example, size 260 and a
    // 300-character path answer 301, so the result is empty rather than truncated.
    if (length == 0 || length >= size) return "";
    return std::string(buffer.data(), length);
}

void EndSession(OsSessionEnd how) {
    // `how` indexes this table directly, so it must be 0 to 3 in the order shutdown, power-off,
    // reboot, log-off.
    static const UINT kFlags[] = {EWX_SHUTDOWN, EWX_POWEROFF, EWX_REBOOT, EWX_LOGOFF};
    ExitWindowsEx(kFlags[how], 0);
}

uintptr_t ShellOpen(const char* url) {
    // ShellExecuteA returns a value above 32 on success and an error code otherwise; the caller
    // receives it unchanged.
    return reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL));
}

bool StartCommand(const char* commandLine) {
    // CreateProcessA may write into its command line, so a writable copy including the terminator
    // is passed.
    std::vector<char> line(commandLine, commandLine + lstrlenA(commandLine) + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once: the new process is not waited on and keeps running on its
    // own.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

OsVersionRecord OsGetVersionRecord() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL got = GetVersionExA(&info);
#pragma GCC diagnostic pop
    OsVersionRecord record;
    // On failure the default-constructed record is returned unchanged.
    if (!got) return record;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS: record.platform = kOsPlatform9x; break;
    case VER_PLATFORM_WIN32_NT: record.platform = kOsPlatformNt; break;
    case 3: record.platform = kOsPlatformCe; break;  // VER_PLATFORM_WIN32_CE
    default: break;
    }
    record.major = info.dwMajorVersion;
    record.minor = info.dwMinorVersion;
    return record;
}

OsScreenFacts OsGetScreenFacts() {
    OsScreenFacts facts;
    HDC dc = GetDC(nullptr);
    if (!dc) return facts;
    facts.width = GetDeviceCaps(dc, HORZRES);
    facts.height = GetDeviceCaps(dc, VERTRES);
    // Depth is bits per pixel times planes; for example, 32 × 1 gives 32.
    facts.depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    return facts;
}

std::string OsComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    // On success, `size` holds the name length without its terminator.
    return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
}

std::string OsUserName() {
    char name[UNLEN + 1] = {};
    DWORD size = sizeof name;
    // Built from the terminated buffer, because the count GetUserNameA returns includes the
    // terminator.
    return GetUserNameA(name, &size) ? std::string(name) : std::string();
}

std::string OsHostAddress() {
    // The program's own start-up of the sockets is not counted on: the
    // look-up takes its own pair.
    WSADATA data;
    // Asks for sockets version 1.1. Every path after a successful start reaches the WSACleanup
    // below.
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return "";
    std::string address;
    char host[260] = {};
    // Passing one byte less than the buffer keeps the last byte zero, so the host name stays
    // terminated.
    if (gethostname(host, sizeof host - 1) == 0) {
        const hostent* entry = gethostbyname(host);
        // Only an IPv4 entry is used, and only its first address. inet_ntoa's text is stored in
        // `address` before cleanup.
        if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list && entry->h_addr_list[0]) {
            in_addr first;
            memcpy(&first, entry->h_addr_list[0], sizeof first);
            address = inet_ntoa(first);
        }
    }
    WSACleanup();
    return address;
}

std::string OsSystemDirectory() {
    return BufferText(MAX_PATH, [](char* b, DWORD n) { return GetSystemDirectoryA(b, n); });
}

std::string OsWindowsDirectory() {
    return BufferText(MAX_PATH, [](char* b, DWORD n) { return GetWindowsDirectoryA(b, n); });
}

std::string OsTempDirectory() {
    // GetTempPathA takes size first and buffer second; the lambda swaps them to fit BufferText.
    return BufferText(MAX_PATH, [](char* b, DWORD n) { return GetTempPathA(n, b); });
}

// The count wraps about every 49.7 days, so differences must be taken as unsigned.
uint32_t OsElapsedMilliseconds() { return timeGetTime(); }

OsLocalTime OsGetLocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    OsLocalTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    t.milliseconds = now.wMilliseconds;
    t.dayOfWeek = now.wDayOfWeek;
    return t;
}

uint32_t OsSystemColor(int32_t platformColor) { return GetSysColor(platformColor); }

int32_t OsGradientCaptions() {
    BOOL on = FALSE;
    // Returns 1 only when the query succeeds and gradient captions are on.
    return SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &on, 0) && on ? 1 : 0;
}

bool OsGetEnvironment(const char* name, std::string* value) {
    // The size here includes the terminator; 0 means the variable does not exist.
    const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return false;
    std::vector<char> buffer(size + 1, 0);
    const DWORD length = GetEnvironmentVariableA(name, buffer.data(), size + 1);
    // If the variable grew between the two calls, the second answer exceeds `size` and the call
    // returns false.
    if (length == 0 || length > size) return false;
    value->assign(buffer.data(), length);
    return true;
}

std::string OsExpandEnvironment(const char* text) {
    const DWORD size = ExpandEnvironmentStringsA(text, nullptr, 0);
    // When expansion fails, the input text is returned unchanged.
    if (size == 0) return text;
    std::vector<char> buffer(size + 1, 0);
    if (ExpandEnvironmentStringsA(text, buffer.data(), size + 1) == 0) return text;
    return buffer.data();
}

// Splits the source path into its folder, keeping the trailing backslash, and its file name.
// VerFindFileA then finds the current copy and destination folder of a shared file, with the
// Windows folder as the default. VerInstallFileA copies the file there.
void OsInstallSharedFile(const char* source, const char* name) {
    char sourceDir[MAX_PATH] = {};
    lstrcpynA(sourceDir, source, MAX_PATH);
    char* slash = strrchr(sourceDir, '\\');
    // A source with no backslash does nothing and is not deleted.
    if (!slash) return;
    std::string sourceName = slash + 1;
    slash[1] = '\0';
    std::string fileName = name;  // the installer's texts are not const
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    char current[MAX_PATH] = {}, destination[MAX_PATH] = {};
    UINT currentSize = MAX_PATH, destinationSize = MAX_PATH;
    VerFindFileA(VFFF_ISSHAREDFILE, &fileName[0], windows, windows, current, &currentSize, destination, &destinationSize);
    char leftover[MAX_PATH] = {};
    UINT leftoverSize = MAX_PATH;
    const DWORD result = VerInstallFileA(0, &sourceName[0], &fileName[0], sourceDir, destination, current, leftover,
                                         &leftoverSize);
    // VIF_TEMPFILE means a temporary copy was left in the destination folder; it is deleted here.
    if ((result & VIF_TEMPFILE) && leftover[0]) {
        const std::string left = std::string(destination) + "\\" + leftover;
        DeleteFileA(left.c_str());
    }
    // The source is deleted whatever the install result.
    DeleteFileA(source);
}

const OsSystemActions& OsDefaultSystemActions() {
    // Function-local static, so the returned reference stays valid for the life of the program.
    static const OsSystemActions kActions = {&EndSession, &ShellOpen, &StartCommand};
    return kActions;
}
