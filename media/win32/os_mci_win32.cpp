// The MCI sequencer through mciSendCommand, and the hidden window that
// receives its MM_MCINOTIFY notices.
#include "media/os_mci.h"

#include <windows.h>
#include <mmsystem.h>

#include <new>

namespace {

// Window class of the notify windows, registered once per process by RegisterNotifyClass.
const char kNotifyClass[] = "QuorMciCallback";

// What a notify window owns through GWLP_USERDATA: the sink and the context handed back to it.
struct CNotifyTarget {
    CMciNotifySink sink;
    void* context;
};

LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null target, whether never set or not allocated, makes notices do nothing. MM_MCINOTIFY
    // carries the device id in lParam and the notify flags in wParam, and the sink receives them
    // in that order after the context.
    auto* target = reinterpret_cast<CNotifyTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // WM_NCDESTROY is a window's last message, so the target is unlinked from the window before it
    // is deleted. DestroyNotifyWindow unlinks it earlier, and then there is nothing left to delete
    // here.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete target;
    } else if (message == MM_MCINOTIFY && target != nullptr) {
        // The sink catches its own errors; nothing unwinds through here.
        target->sink(target->context, static_cast<uint32_t>(lParam), static_cast<uint32_t>(wParam));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterNotifyClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = NotifyWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kNotifyClass;
    // A class already registered in the process counts as success, and the static flag skips
    // registration on later calls.
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

class CWin32Mci : public COsMci {
public:
    uint32_t OpenSequencer(const char* path, uint32_t* deviceId) override {
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = "sequencer";
        open.lpstrElementName = path;
        const MCIERROR error =
            mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
        *deviceId = error == 0 ? open.wDeviceID : kNoMciDevice;
        return error;
    }

    uint32_t Play(uint32_t deviceId, void* window, bool fromStart) override {
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
        // Completion is reported only when a window is given. MCI_FROM with the block's zeroed
        // dwFrom plays from the start; without it, play resumes where the device stands.
        DWORD flags = window != nullptr ? MCI_NOTIFY : 0;
        if (fromStart) flags |= MCI_FROM;
        return mciSendCommandA(deviceId, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
    }

    uint32_t Pause(uint32_t deviceId) override { return mciSendCommandA(deviceId, MCI_PAUSE, 0, 0); }

    uint32_t Close(uint32_t deviceId) override { return mciSendCommandA(deviceId, MCI_CLOSE, 0, 0); }

    void* CreateNotifyWindow(CMciNotifySink sink, void* context) override {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        if (!RegisterNotifyClass(instance)) return nullptr;
        HWND window = CreateWindowA(kNotifyClass, "Quor MCI callback", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
        if (window == nullptr) return nullptr;
        // new (std::nothrow) may answer null; the window still exists in that case, but its
        // notices do nothing.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new (std::nothrow) CNotifyTarget{sink, context}));
        return window;
    }

    void DestroyNotifyWindow(void* window) override {
        // The slot is cleared before DestroyWindow, so WM_NCDESTROY does not delete the target a
        // second time.
        auto* target = reinterpret_cast<CNotifyTarget*>(GetWindowLongPtrA(static_cast<HWND>(window), GWLP_USERDATA));
        SetWindowLongPtrA(static_cast<HWND>(window), GWLP_USERDATA, 0);
        delete target;
        DestroyWindow(static_cast<HWND>(window));
    }
};

}  // namespace

COsMci* PlatformMci() {
    // One instance, built on the first call and shared by every caller.
    static CWin32Mci mci;
    return &mci;
}
