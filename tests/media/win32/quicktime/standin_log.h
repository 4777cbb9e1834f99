#pragma once
// The QuickTime stand-ins log each call they get, one a line, to the file
// named by TW_TEST_QT_LOG.
#include <windows.h>

#include <cstdio>
#include <string>

inline void Log(const std::string& text) {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("TW_TEST_QT_LOG", path, sizeof path) == 0) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", text.c_str());
        std::fclose(f);
    }
}
