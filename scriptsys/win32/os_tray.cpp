#include "scriptsys/os_tray.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace {

// The record in its first, smallest layout (88 bytes on the 32-bit build):
// every system since the first with a notification area takes it.
bool Notify(DWORD action, const OsTrayIcon& icon) {
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = static_cast<HWND>(icon.owner);
    data.uID = icon.id;
    data.uFlags = NIF_MESSAGE;
    data.uCallbackMessage = icon.callbackMessage;
    if (icon.icon) {
        data.uFlags |= NIF_ICON;
        data.hIcon = static_cast<HICON>(icon.icon);
    }
    if (icon.tip) {
        data.uFlags |= NIF_TIP;
        lstrcpynA(data.szTip, icon.tip, 64);
    }
    return Shell_NotifyIconA(action, &data) != FALSE;
}

}  // namespace

bool OsTrayAdd(const OsTrayIcon& icon) { return Notify(NIM_ADD, icon); }

bool OsTrayModify(const OsTrayIcon& icon) { return Notify(NIM_MODIFY, icon); }

bool OsTrayDelete(void* owner, uint32_t id) {
    OsTrayIcon icon;
    icon.owner = owner;
    icon.id = id;
    return Notify(NIM_DELETE, icon);
}

bool OsTrayTip(void*, uint32_t, std::string*) { return false; }
