// An MCI device of our own for the music tests, registered for a test as the
// "sequencer" in the MCI32 registry key. It plays nothing: it logs every
// command it gets (open with the file, play from/notify, pause, stop, close)
// to the file named by TW_TEST_MCI_LOG, and a play with notify posts
// MM_MCINOTIFY successful to the caller's window after TW_TEST_MCI_DELAY ms
// (150 by default), unless a later command got there first; a pause or stop
// posts the aborted notice of the play it cuts short, as devices do.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <cstdio>
#include <cstdlib>

namespace {

MCIDEVICEID g_device = 0;
// The one pending notice: its thread, the event that cancels it, its window,
// and whether it was sent. A command that cuts it short waits for the thread,
// so that no thread of this library outlives the device.
HANDLE g_thread = nullptr;
HANDLE g_cancel = nullptr;
HWND g_pendingWindow = nullptr;
volatile LONG g_sent = 0;

void Log(const char* text) {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("TW_TEST_MCI_LOG", path, sizeof path) == 0) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", text);
        std::fclose(f);
    }
}

DWORD Delay() {
    char value[32];
    if (GetEnvironmentVariableA("TW_TEST_MCI_DELAY", value, sizeof value) == 0) return 150;
    return DWORD(std::strtoul(value, nullptr, 10));
}

DWORD WINAPI NotifyLater(void*) {
    if (WaitForSingleObject(g_cancel, Delay()) == WAIT_TIMEOUT) {
        InterlockedExchange(&g_sent, 1);
        PostMessageA(g_pendingWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, g_device);
    }
    return 0;
}

// Ends the pending notice; a play that had not ended yet gets the aborted
// notice when abort is set.
void CutPending(bool abort) {
    if (g_thread == nullptr) return;
    SetEvent(g_cancel);
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    CloseHandle(g_cancel);
    g_thread = g_cancel = nullptr;
    if (abort && !g_sent) PostMessageA(g_pendingWindow, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, g_device);
}

LRESULT Play(DWORD flags, const MCI_PLAY_PARMS* parms) {
    CutPending(true);
    char line[64];
    std::snprintf(line, sizeof line, "play%s%s", (flags & MCI_FROM) ? " from 0" : "", (flags & MCI_NOTIFY) ? " notify" : "");
    Log(line);
    if ((flags & MCI_NOTIFY) && parms != nullptr) {
        g_pendingWindow = reinterpret_cast<HWND>(parms->dwCallback);
        g_sent = 0;
        g_cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_thread = CreateThread(nullptr, 0, NotifyLater, nullptr, 0, nullptr);
    }
    return 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM p1,
                                                             LPARAM p2) {
    switch (message) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_ENABLE:
    case DRV_DISABLE:
    case DRV_CLOSE:
        return 1;
    case DRV_OPEN: {
        auto* open = reinterpret_cast<MCI_OPEN_DRIVER_PARMS*>(p2);
        if (open == nullptr) return 1;
        open->wCustomCommandTable = MCI_NO_COMMAND_TABLE;
        open->wType = MCI_DEVTYPE_SEQUENCER;
        g_device = open->wDeviceID;
        return open->wDeviceID != 0 ? open->wDeviceID : 1;
    }
    case MCI_OPEN_DRIVER: {
        auto* open = reinterpret_cast<MCI_OPEN_PARMSW*>(p2);
        char line[MAX_PATH + 8] = "open ";
        if (open != nullptr && (p1 & MCI_OPEN_ELEMENT) && open->lpstrElementName != nullptr)
            WideCharToMultiByte(CP_ACP, 0, open->lpstrElementName, -1, line + 5, MAX_PATH, nullptr, nullptr);
        Log(line);
        return 0;
    }
    case MCI_CLOSE_DRIVER:
        CutPending(false);
        Log("close");
        return 0;
    case MCI_PLAY:
        return Play(DWORD(p1), reinterpret_cast<const MCI_PLAY_PARMS*>(p2));
    case MCI_PAUSE:
        CutPending(true);
        Log("pause");
        return 0;
    case MCI_STOP:
        CutPending(true);
        Log("stop");
        return 0;
    default:
        if (message >= DRV_MCI_FIRST && message <= DRV_MCI_LAST) return 0;
        return DefDriverProc(id, driver, message, p1, p2);
    }
}
