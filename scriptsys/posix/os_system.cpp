#include "scriptsys/os_system.h"

#include <pwd.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// A machine without a screen, a shell or a Windows directory: names, the
// temporary folder, the clock and the environment are the host's.

OsVersionRecord OsGetVersionRecord() { return OsVersionRecord(); }

OsScreenFacts OsGetScreenFacts() { return OsScreenFacts(); }

std::string OsComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return std::string(name).substr(0, 15);
}

std::string OsUserName() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? std::string(entry->pw_name).substr(0, 256) : std::string();
}

std::string OsHostAddress() { return ""; }
std::string OsSystemDirectory() { return ""; }
std::string OsWindowsDirectory() { return ""; }

std::string OsTempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

uint32_t OsElapsedMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

OsLocalTime OsGetLocalTime() {
    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    OsLocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.milliseconds = static_cast<int32_t>(now.tv_usec / 1000);
    t.dayOfWeek = local.tm_wday;
    return t;
}

// The classic default scheme: white windows, black text, grey faces.
uint32_t OsSystemColor(int32_t platformColor) {
    switch (platformColor) {
    case 5: case 14: return 0xFFFFFF;                       // window, highlight text
    case 6: case 7: case 8: case 9: case 18: return 0;      // frame and texts
    case 13: return 0x6A240A;                               // highlight
    default: return 0xC0C0C0;
    }
}

int32_t OsGradientCaptions() { return 0; }

bool OsGetEnvironment(const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (!text) return false;
    *value = text;
    return true;
}

std::string OsExpandEnvironment(const char* text) {
    // As the system does: %NAME% of a set variable is replaced, anything else
    // is kept as written.
    std::string out;
    const char* p = text;
    while (*p) {
        const char* end = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        std::string value;
        if (end && end > p + 1 && OsGetEnvironment(std::string(p + 1, end).c_str(), &value)) {
            out += value;
            p = end + 1;
        } else {
            out += *p++;
        }
    }
    return out;
}

void OsInstallSharedFile(const char* source, const char*) { unlink(source); }

namespace {
void NoSessionEnd(OsSessionEnd) {}
uintptr_t NoShell(const char*) { return 2; }  // "file not found", as a shell without handler answers
bool NoCommand(const char*) { return false; }
}  // namespace

const OsSystemActions& OsDefaultSystemActions() {
    static const OsSystemActions kActions = {&NoSessionEnd, &NoShell, &NoCommand};
    return kActions;
}
