#pragma once
// The machine and session facts and services of the System script class.
// Texts are empty when the platform cannot give them. The Windows build asks
// the system; the native build answers from POSIX where it can (names,
// directories, clock, environment) and as a machine without a screen or a
// shell otherwise.
#include <cstdint>
#include <string>

struct OsVersionRecord {
    int32_t platform = 0;  // OsPlatformKind (scriptsys/system_facts.h); 0 unknown
    uint32_t major = 0, minor = 0;
};
OsVersionRecord OsGetVersionRecord();

// Screen width, height and bits per pixel times planes; all 0 without a
// screen context.
struct OsScreenFacts {
    int32_t width = 0, height = 0, depth = 0;
};
OsScreenFacts OsGetScreenFacts();

std::string OsComputerName();  // at most 15 characters
std::string OsUserName();      // at most 256 characters
// The dotted IPv4 address of the host name's first address; empty when the
// name cannot be resolved.
std::string OsHostAddress();
std::string OsSystemDirectory();
std::string OsWindowsDirectory();
std::string OsTempDirectory();  // with its trailing separator

// Milliseconds since the system started (the multimedia clock).
uint32_t OsElapsedMilliseconds();
struct OsLocalTime {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    int32_t dayOfWeek = 0;  // 0 Sunday
};
OsLocalTime OsGetLocalTime();

// The platform colour (red low byte) of a platform colour number.
uint32_t OsSystemColor(int32_t platformColor);
// 1 when captions are drawn with gradients, 0 when not or unknown.
int32_t OsGradientCaptions();

// False when the variable is not set.
bool OsGetEnvironment(const char* name, std::string* value);
// The text with every %NAME% of a set variable replaced by its value.
std::string OsExpandEnvironment(const char* text);

// Installs a shared file written to `source` under `name` where the
// system's version-checking installer places shared files; the source and any
// temporary file the installer leaves are deleted.
void OsInstallSharedFile(const char* source, const char* name);

// The actions that leave the program's reach: the ending of the session and
// the starting of other programs. Tests replace them (SetSystemActions).
enum OsSessionEnd : int32_t { kSessionShutDown, kSessionPowerOff, kSessionRestart, kSessionLogOff };
struct OsSystemActions {
    void (*endSession)(OsSessionEnd how);
    uintptr_t (*shellOpen)(const char* url);  // above 32 when the shell opened it
    bool (*startCommand)(const char* commandLine);
};
// The platform's own actions.
const OsSystemActions& OsDefaultSystemActions();
// The actions in use.
const OsSystemActions& SystemActions();
// Null restores the system's own.
void SetSystemActions(const OsSystemActions* actions);
