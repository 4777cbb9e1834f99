#pragma once
// The helper programs built beside the test executables (url_recorder.exe,
// tw_test_library.dll) and waiting for a file another process writes.
#include <windows.h>

#include <string>

inline std::string BesideTestProgram(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

// The whole text of a file once it exists and has stopped growing; empty
// after the time-out.
inline std::string WaitForFileText(const std::string& path, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[4096];
            DWORD got = 0;
            ReadFile(file, buffer, sizeof buffer, &got, nullptr);
            CloseHandle(file);
            if (got > 0) return std::string(buffer, got);
        }
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return "";
}
