// A module player library of our own, named as the outside one
// ("npmod32.dll"), for the MODPlayer tests under Wine. It plays nothing: each
// export logs its call to the file named by TW_TEST_MOD_LOG and keeps a
// position that "play" moves on by 10 and "stop" keeps. Built twice: whole,
// and without "ModPlug_GetVUMeter" (TW_MOD_MISSING_ONE) to test a library
// that lacks an entry point.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct Player {
    LONG position = 0;
    LONG playing = 0;
    LONG loaded = 0;
};

void Log(const char* word, const char* text = "") {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("TW_TEST_MOD_LOG", path, sizeof path) == 0) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s%s\n", word, text);
        std::fclose(f);
    }
}

void LogNumber(const char* word, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    Log(word, text);
}

Player* Of(LONG_PTR player) { return reinterpret_cast<Player*>(player); }

}  // namespace

#define EXPORT extern "C" __declspec(dllexport)

EXPORT LONG_PTR WINAPI ModPlug_Create(LONG_PTR) { return 0; }
EXPORT LONG_PTR WINAPI ModPlug_CreateEx(const char* options) {
    Log("create ", options != nullptr ? (*options ? options : "''") : "(null)");
    return reinterpret_cast<LONG_PTR>(new Player);
}
EXPORT LONG WINAPI ModPlug_Destroy(LONG_PTR p) {
    Log("destroy");
    delete Of(p);
    return 1;
}
EXPORT LONG WINAPI ModPlug_Load(LONG_PTR p, const char* name) {
    const bool ok = name != nullptr && std::strstr(name, ".mod") != nullptr;
    Log("load ", name != nullptr ? name : "(null)");
    Of(p)->loaded = ok;
    Of(p)->position = 0;
    return ok ? 1 : 0;
}
EXPORT LONG WINAPI ModPlug_SetWindow(LONG_PTR, LONG_PTR window) {
    Log(IsWindow(reinterpret_cast<HWND>(window)) ? "window" : "no window");
    return 1;
}
EXPORT LONG WINAPI ModPlug_Play(LONG_PTR p) {
    LogNumber("play at ", Of(p)->position);
    Of(p)->playing = 1;
    Of(p)->position += 10;
    return 1;
}
EXPORT LONG WINAPI ModPlug_Stop(LONG_PTR p) {
    Log("stop");
    Of(p)->playing = 0;
    return 1;
}
EXPORT LONG WINAPI ModPlug_GetVersion(LONG_PTR) { return 0x100; }
EXPORT LONG WINAPI ModPlug_IsReady(LONG_PTR p) { return Of(p)->loaded; }
EXPORT LONG WINAPI ModPlug_IsPlaying(LONG_PTR p) { return Of(p)->playing; }
EXPORT LONG WINAPI ModPlug_GetMaxPosition(LONG_PTR) { return 640; }
EXPORT LONG WINAPI ModPlug_GetCurrentPosition(LONG_PTR p) { return Of(p)->position; }
EXPORT LONG WINAPI ModPlug_SetCurrentPosition(LONG_PTR p, LONG_PTR position) {
    LogNumber("position ", long(position));
    Of(p)->position = LONG(position);
    return 1;
}
EXPORT LONG WINAPI ModPlug_RegisterCallback(LONG_PTR, LONG_PTR) { return 0; }
EXPORT LONG WINAPI ModPlug_GetSongLength(LONG_PTR) { return 183; }
#ifndef TW_MOD_MISSING_ONE
EXPORT LONG WINAPI ModPlug_GetVUMeter(LONG_PTR) { return 0; }
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) Log("attach");
    if (reason == DLL_PROCESS_DETACH) Log("detach");
    return TRUE;
}
