// The devices' control panel through DirectInput: called once, and the
// window it opens is closed again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "input/input_device_table.h"
#include "input/win32/windows_input_source.h"
#include "tests/input/win32/input_wine_support.h"

namespace {

struct NewWindows {
    DWORD ownProcess;
    HWND found[16];
    int count;
};

BOOL CALLBACK CollectForeignWindow(HWND window, LPARAM context) {
    NewWindows* windows = reinterpret_cast<NewWindows*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[128] = "";
    GetWindowTextA(window, title, sizeof title);
    if (process != windows->ownProcess && IsWindowVisible(window) && title[0] && windows->count < 16) {
        windows->found[windows->count++] = window;
    }
    return TRUE;
}

NewWindows VisibleForeignWindows() {
    NewWindows windows = {GetCurrentProcessId(), {}, 0};
    EnumWindows(CollectForeignWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

TEST(InputControlPanel, OpensThroughDirectInputOnly) {
    HMODULE library = LoadLibraryA("DInput.DLL");
    if (!library) GTEST_SKIP() << "DirectInput is disabled in this run";
    FreeLibrary(library);
    FocusWindow window;
    WindowsInputSource source(1);
    InputDeviceTable table(source);
    EXPECT_EQ(table.RunControlPanel(window.Get()), 0);  // not enumerated yet
    ASSERT_EQ(table.Enumerate(nullptr), 1);
    const NewWindows before = VisibleForeignWindows();
    EXPECT_EQ(table.RunControlPanel(window.Get()), 1);
    // The panel runs in a process of its own: its window is closed.
    NewWindows after = {};
    WaitFor([&] {
        after = VisibleForeignWindows();
        return after.count > before.count;
    });
    for (int k = 0; k < after.count; ++k) {
        bool seen = false;
        for (int j = 0; j < before.count; ++j) seen = seen || before.found[j] == after.found[k];
        if (seen) continue;
        char title[128] = "";
        GetWindowTextA(after.found[k], title, sizeof title);
        std::printf("control panel window \"%s\" closed\n", title);
        // The panel's process ends with it, or Wine waits for it after the test.
        DWORD process = 0;
        GetWindowThreadProcessId(after.found[k], &process);
        HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process);
        PostMessageA(after.found[k], WM_CLOSE, 0, 0);
        if (handle) {
            if (WaitForSingleObject(handle, 2000) != WAIT_OBJECT_0) TerminateProcess(handle, 0);
            CloseHandle(handle);
        }
    }
    table.Release();
}
