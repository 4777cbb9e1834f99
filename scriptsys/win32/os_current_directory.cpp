/*
 * Thin wrappers over the Windows current-directory calls; an error, or a directory that does not
 * fit within size, gives 0.
 */
#include "scriptsys/os_current_directory.h"

#include <windows.h>

size_t OsGetCurrentDirectory(char* buffer, size_t size) {
    const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(size), buffer);
    return n == 0 || n >= size ? 0 : n;
}

bool OsSetCurrentDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }
