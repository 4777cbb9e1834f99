/* The library the SharedLibrary class's tests call: standard-call exports
   under their plain names (test_library.def) and one C-convention export.
   DllMain and every export append a line to the file named by
   TW_TEST_LIBRARY_LOG when it is set, so the test sees what arrived. */
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static void Log(const char* format, ...) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("TW_TEST_LIBRARY_LOG", path, sizeof path)) return;
    FILE* out = fopen(path, "ab");
    if (!out) return;
    va_list args;
    va_start(args, format);
    vfprintf(out, format, args);
    va_end(args);
    fputc('\n', out);
    fclose(out);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) Log("attach");
    if (reason == DLL_PROCESS_DETACH) Log("detach");
    return TRUE;
}

int WINAPI EchoID(int i, double d) {
    Log("EchoID %d %.17g", i, d);
    return i * 100 + (int)(d * 10);
}

int WINAPI Take1(int i) {
    Log("Take1 %d", i);
    return i;
}

int WINAPI Length(const char* text) {
    Log("Length %s", text);
    return (int)strlen(text);
}

int WINAPI Twice(float f) {
    Log("Twice %g", (double)f);
    return (int)(f * 2);
}

int WINAPI Sum3(int a, int b, int c) { return a + b + c; }

int WINAPI Sum4(int a, int b, int c, int d) { return a + b + c + d; }

int __cdecl CdeclSum(int a, int b) {
    Log("CdeclSum %d %d", a, b);
    return a + b;
}
