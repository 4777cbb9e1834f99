#pragma once
// The process's current directory, as the disk script class reads and sets it.
#include <cstddef>

// The current directory into buffer (terminated); its length, 0 on failure or
// when it does not fit.
size_t OsGetCurrentDirectory(char* buffer, size_t size);
// False on failure; the thread's last error (OsLastFileError) then says why.
bool OsSetCurrentDirectory(const char* path);
