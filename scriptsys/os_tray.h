#pragma once
// Icons in the taskbar's notification area: each is known by its owner
// window and an id; mouse activity on it reaches the owner as the callback
// message with the id in the first and the mouse message in the second
// parameter. The native build has no taskbar: its stand-in keeps the icons in
// a list that OsTrayTip reads, so the class's rules run natively.
#include <cstdint>
#include <string>

struct OsTrayIcon {
    void* owner = nullptr;
    uint32_t id = 0;
    uint32_t callbackMessage = 0;
    void* icon = nullptr;    // null: none
    const char* tip = nullptr;  // null: none; at most 63 characters are shown
};
// Each answers false when the notification area refused.
bool OsTrayAdd(const OsTrayIcon& icon);
bool OsTrayModify(const OsTrayIcon& icon);
bool OsTrayDelete(void* owner, uint32_t id);
// The stand-in's tip of a shown icon (false when not shown); the Windows
// build cannot read the area back and answers false.
bool OsTrayTip(void* owner, uint32_t id, std::string* tip);
