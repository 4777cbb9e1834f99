// An MCI device of our own for the music and CD audio tests, registered for a
// test as the "sequencer" or the "cdaudio" device in the MCI registry keys.
// It plays nothing: it logs every command it gets (open with the file, play
// from/notify, pause, stop, close, and for the CD set and status)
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
    char from[24] = "";
    if ((flags & MCI_FROM) && parms != nullptr) std::snprintf(from, sizeof from, " from %lu", (unsigned long)parms->dwFrom);
    std::snprintf(line, sizeof line, "play%s%s", from, (flags & MCI_NOTIFY) ? " notify" : "");
    Log(line);
    if ((flags & MCI_NOTIFY) && parms != nullptr) {
        g_pendingWindow = reinterpret_cast<HWND>(parms->dwCallback);
        g_sent = 0;
        g_cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_thread = CreateThread(nullptr, 0, NotifyLater, nullptr, 0, nullptr);
    }
    return 0;
}

// A number from the environment, or fallback.
DWORD EnvNumber(const char* name, DWORD fallback) {
    char value[32];
    if (GetEnvironmentVariableA(name, value, sizeof value) == 0) return fallback;
    return DWORD(std::strtoul(value, nullptr, 10));
}

LRESULT Set(DWORD flags, const MCI_SET_PARMS* parms) {
    char line[64];
    if ((flags & MCI_SET_TIME_FORMAT) && parms != nullptr)
        std::snprintf(line, sizeof line, "format %lu", (unsigned long)parms->dwTimeFormat);
    else
        std::snprintf(line, sizeof line, "%s", (flags & MCI_SET_DOOR_OPEN) ? "door open" : (flags & MCI_SET_DOOR_CLOSED) ? "door closed" : "set");
    Log(line);
    return 0;
}

// The disc as a CD drive answers: mode TW_TEST_MCI_MODE (stopped by
// default), current track TW_TEST_MCI_TRACK (1), 5 tracks of 1000 s each.
LRESULT Status(DWORD flags, MCI_STATUS_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    const bool track = (flags & MCI_TRACK) != 0;
    char line[64];
    std::snprintf(line, sizeof line, track ? "status %lu track %lu" : "status %lu", (unsigned long)parms->dwItem,
                  (unsigned long)parms->dwTrack);
    Log(line);
    switch (parms->dwItem) {
    case MCI_STATUS_MODE: parms->dwReturn = EnvNumber("TW_TEST_MCI_MODE", MCI_MODE_STOP); return 0;
    case MCI_STATUS_CURRENT_TRACK: parms->dwReturn = EnvNumber("TW_TEST_MCI_TRACK", 1); return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS: parms->dwReturn = 5; return 0;
    case MCI_STATUS_LENGTH: parms->dwReturn = track ? 1000000 : 5000000; return 0;
    case MCI_STATUS_POSITION: parms->dwReturn = track ? (parms->dwTrack - 1) * 1000000 : 1234567; return 0;
    case MCI_STATUS_MEDIA_PRESENT: parms->dwReturn = TRUE; return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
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
        open->wType = EnvNumber("TW_TEST_MCI_CD", 0) ? MCI_DEVTYPE_CD_AUDIO : MCI_DEVTYPE_SEQUENCER;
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
    case MCI_SET:
        return Set(DWORD(p1), reinterpret_cast<const MCI_SET_PARMS*>(p2));
    case MCI_STATUS:
        return Status(DWORD(p1), reinterpret_cast<MCI_STATUS_PARMS*>(p2));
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
