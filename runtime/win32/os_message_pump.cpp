/*
 * Wraps the calling thread's Win32 message queue for the interpreter. Messages cross as OsMessage
 * and are copied to and from MSG field by field, while the static asserts keep the two layouts
 * matching. Checking, getting, dispatching, waiting and posting all act on the calling thread.
 */
#include "runtime/interp/events/os_message_pump.h"

#include <windows.h>

#include <cstddef>

static_assert(sizeof(HWND) == sizeof(void*) && sizeof(UINT) == sizeof(uint32_t) &&
                  sizeof(WPARAM) == sizeof(uintptr_t) && sizeof(LPARAM) == sizeof(intptr_t),
              "OsMessage mirrors MSG");
static_assert(offsetof(MSG, message) == offsetof(OsMessage, message) &&
                  offsetof(MSG, wParam) == offsetof(OsMessage, wParam) &&
                  offsetof(MSG, lParam) == offsetof(OsMessage, lParam) &&
                  offsetof(MSG, time) == offsetof(OsMessage, time) &&
                  offsetof(MSG, pt) == offsetof(OsMessage, x),
              "OsMessage mirrors MSG");

namespace {

void ToOs(const MSG& in, OsMessage* out) {
    out->window = in.hwnd;
    out->message = in.message;
    out->wParam = in.wParam;
    out->lParam = in.lParam;
    out->time = in.time;
    out->x = in.pt.x;
    out->y = in.pt.y;
}

void ToMsg(const OsMessage& in, MSG* out) {
    // Zeroing first leaves every MSG field that OsMessage does not carry at 0.
    ZeroMemory(out, sizeof(MSG));
    out->hwnd = static_cast<HWND>(in.window);
    out->message = in.message;
    out->wParam = in.wParam;
    out->lParam = in.lParam;
    out->time = in.time;
    out->pt.x = in.x;
    out->pt.y = in.y;
}

}  // namespace

bool OsMessageWaiting() {
    MSG msg;
    // PM_NOREMOVE leaves the message queued for OsGetMessage to take.
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

int OsGetMessage(OsMessage* message) {
    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    // -1 (an invalid call) leaves msg undefined: it reads as an empty message
    // without window, which the caller dispatches harmlessly and goes on.
    if (r == -1)
        ZeroMemory(&msg, sizeof(msg));
    ToOs(msg, message);
    // Answers 0 only for WM_QUIT; a failed call still answers 1.
    return r == 0 ? 0 : 1;
}

void OsDispatchMessage(const OsMessage* message) {
    MSG msg;
    ToMsg(*message, &msg);
    // TranslateMessage posts character messages for key presses before the key message itself is
    // dispatched.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void OsWaitForInput(uint32_t timeoutMs) {
    // Returns when any input arrives or timeoutMs passes; nothing is taken from the queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

bool OsPostThreadMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Posted to the calling thread itself, so a later OsGetMessage there receives it without a
    // window.
    return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam) != FALSE;
}
