/*
 * Passes profile reads and writes straight to the Win32 private-profile functions, which do the
 * parsing, trimming and rewriting themselves; a null default text is read as empty.
 */
#include "runtime/io/os_profile.h"

#include <windows.h>

int32_t OsReadProfileString(const char* file, const char* section, const char* key,
                            const char* defaultText, char* buffer, int32_t size) {
    if (!buffer || size < 1) return 0;
    // Answers the count of characters copied, without the terminator.
    return static_cast<int32_t>(GetPrivateProfileStringA(section, key, defaultText ? defaultText : "",
                                                         buffer, static_cast<DWORD>(size), file));
}

bool OsWriteProfileString(const char* file, const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, file) != 0;
}

int32_t OsReadProfileInt(const char* file, const char* section, const char* key, int32_t defaultValue) {
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file));
}
