// Native: the working directory; errno takes the place of the last error.
#include "scriptsys/os_current_directory.h"

#include <cstring>
#include <string>
#include <unistd.h>

size_t OsGetCurrentDirectory(char* buffer, size_t size) {
    if (!getcwd(buffer, size)) return 0;
    return std::strlen(buffer);
}

bool OsSetCurrentDirectory(const char* path) {
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    return chdir(p.c_str()) == 0;
}
