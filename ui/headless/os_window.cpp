// The native build's windows: plain records (position, size, styles, text,
// visibility, enabled state, the object property) with a focus and capture
// of their own, so that the window classes run under the native tests. No
// frame: a window's outer size is its client size. The screen is 1024 × 768.
#include "ui/os_window.h"

#include "ui/os_menu.h"

#include <map>
#include <memory>
#include <set>

namespace {

// One record stands for each window, and the handle given out is the record's own address; `rect`
// holds both the outer and the client size, since there is no frame.
struct Record {
    uint32_t style = 0, exStyle = 0;
    std::string text;
    CRect rect;
    bool visible = false, enabled = true;
    // Holds the last command passed to `OsShowWindow` and is only stored, never read back here.
    int32_t showCommand = 0;
    void* parent = nullptr;
    void* object = nullptr;
    void* menu = nullptr;  // a menu bar goes with its window
};

// Holds the live records, built on first use; every lookup goes through `Find`, so a handle that
// was destroyed or never created reads as no window.
std::set<Record*>& Windows() {
    static std::set<Record*> windows;
    return windows;
}

// The cast alone reads nothing; the pointer is used only after the set confirms it is live, so a
// stale handle yields null rather than a freed record.
Record* Find(void* window) {
    auto* r = static_cast<Record*>(window);
    return Windows().count(r) ? r : nullptr;
}

// `OsDestroyWindow` clears whichever of these three names the window being destroyed.
void* g_focus = nullptr;
void* g_capture = nullptr;
void* g_active = nullptr;
// The desktop handle is never put in `Windows()`, so only `OsGetWindowRect` answers for it and
// every other call treats it as no window.
Record g_desktop;
constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;

}  // namespace

const char kMainWindowClass[] = "3DQMainClass";

// An `x` or `y` of `INT32_MIN` puts that edge at 0: `x = INT32_MIN` with width 200 gives left 0
// and right 200; a null text becomes empty and visibility comes from `kWsVisible`.
void* OsCreateWindow(const OsWindowSpec& spec) {
    auto* r = new Record;
    r->style = spec.style;
    r->exStyle = spec.exStyle;
    r->text = spec.text != nullptr ? spec.text : "";
    const int32_t x = spec.x == INT32_MIN ? 0 : spec.x, y = spec.y == INT32_MIN ? 0 : spec.y;
    r->rect = CRect(x, y, x + spec.width, y + spec.height);
    r->visible = (spec.style & kWsVisible) != 0;
    r->parent = spec.parent;
    Windows().insert(r);
    return r;
}

// An unknown handle returns early, so destroying twice does nothing; the menu bar set by
// `OsSetWindowMenu` is destroyed with its window.
void OsDestroyWindow(void* window) {
    Record* r = Find(window);
    if (r == nullptr)
        return;
    Windows().erase(r);
    if (g_focus == window) g_focus = nullptr;
    if (g_capture == window) g_capture = nullptr;
    if (g_active == window) g_active = nullptr;
    if (r->menu != nullptr)
        OsDestroyMenu(r->menu);
    delete r;
}

bool OsIsWindow(void* window) { return Find(window) != nullptr; }

// Every command but `kSwHide` makes the window visible, minimize included; the maximize and
// minimize bits live in `style` so `OsIsZoomed` and `OsIsIconic` read them, and restore or
// show-normal clears both.
void OsShowWindow(void* window, int32_t command) {
    Record* r = Find(window);
    if (r == nullptr)
        return;
    r->showCommand = command;
    r->visible = command != kSwHide;
    if (command == kSwShowMaximized)
        r->style |= kWsMaximize;
    if (command == kSwRestore || command == kSwShowNormal)
        r->style &= ~(kWsMaximize | kWsMinimize);
    if (command == kSwMinimize)
        r->style |= kWsMinimize;
}

// The z-order argument is ignored; a move keeps the size and a resize keeps the top-left, so
// (10,10,110,60) moved to 50,20 and sized 300×200 becomes (50,20,350,220).
void OsSetWindowPos(void* window, intptr_t, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags) {
    Record* r = Find(window);
    if (r == nullptr)
        return;
    if (!(flags & kSwpNoMove))
        r->rect = CRect(x, y, x + r->rect.Width(), y + r->rect.Height());
    if (!(flags & kSwpNoSize))
        r->rect = CRect(r->rect.left, r->rect.top, r->rect.left + width, r->rect.top + height);
}

bool OsIsWindowVisible(void* window) { Record* r = Find(window); return r != nullptr && r->visible; }
bool OsIsWindowEnabled(void* window) { Record* r = Find(window); return r != nullptr && r->enabled; }
void OsEnableWindow(void* window, bool enable) { if (Record* r = Find(window)) r->enabled = enable; }
bool OsIsZoomed(void* window) { Record* r = Find(window); return r != nullptr && (r->style & kWsMaximize); }
bool OsIsIconic(void* window) { Record* r = Find(window); return r != nullptr && (r->style & kWsMinimize); }
void OsSetWindowText(void* window, const char* text) { if (Record* r = Find(window)) r->text = text; }
std::string OsGetWindowText(void* window) { Record* r = Find(window); return r != nullptr ? r->text : std::string(); }

// The flag chooses the target: true writes `style`, false writes `exStyle`.
void OsSetWindowStyle(void* window, bool style, uint32_t value) {
    if (Record* r = Find(window))
        (style ? r->style : r->exStyle) = value;
}

uint32_t OsGetWindowStyle(void* window, bool style) {
    Record* r = Find(window);
    return r == nullptr ? 0 : style ? r->style : r->exStyle;
}

void OsInvalidateWindow(void*, bool) {}
void OsSetWindowFont(void*, void*) {}

// The desktop reports the whole 1024 × 768 screen; any other live window reports its stored rect.
bool OsGetWindowRect(void* window, CRect* rect) {
    if (window == &g_desktop) {
        *rect = CRect(0, 0, kScreenWidth, kScreenHeight);
        return true;
    }
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    *rect = r->rect;
    return true;
}

// The client rect is the outer size anchored at 0,0.
bool OsGetWindowClientRect(void* window, CRect* rect) {
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    *rect = CRect(0, 0, r->rect.Width(), r->rect.Height());
    return true;
}

void* OsGetDesktopWindow() { return &g_desktop; }
void* OsGetActiveWindow() { return g_active; }
void OsActivateWindow(void* window) { if (Find(window)) g_active = window; }
void* OsGetFocus() { return g_focus; }
void OsSetFocus(void* window) { if (Find(window)) g_focus = window; }
void OsAdjustWindowRect(CRect*, uint32_t, bool, uint32_t) {}

void OsGetScreenSize(int32_t* width, int32_t* height) {
    *width = kScreenWidth;
    *height = kScreenHeight;
}

// Only the window and 3D-face indices have colors; every other index gives 0.
uint32_t OsGetSysColor(int32_t index) {
    switch (index) {
    case kColorWindow: return 0xFFFFFF;
    case kColor3DFace: return 0xC0C0C0;
    default: return 0;
    }
}

// Each window has one object slot; removing the property sets it back to null.
void OsSetObjectProperty(void* window, void* object) { if (Record* r = Find(window)) r->object = object; }
void* OsGetObjectProperty(void* window) { Record* r = Find(window); return r != nullptr ? r->object : nullptr; }
void OsRemoveObjectProperty(void* window) { if (Record* r = Find(window)) r->object = nullptr; }

void OsGetCursorPos(int32_t* x, int32_t* y) { *x = *y = 0; }

// Windows' conversions wrap around at the 32-bit limits, as these do.
int32_t Wrapped(int32_t a, int32_t b, bool add) {
    return static_cast<int32_t>(add ? static_cast<uint32_t>(a) + static_cast<uint32_t>(b)
                                    : static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The window's own left and top are added, with no parent offset; for an unknown window the point
// is left unchanged.
void OsClientToScreen(void* window, int32_t* x, int32_t* y) {
    if (Record* r = Find(window)) {
        *x = Wrapped(*x, r->rect.left, true);
        *y = Wrapped(*y, r->rect.top, true);
    }
}

void OsScreenToClient(void* window, int32_t* x, int32_t* y) {
    if (Record* r = Find(window)) {
        *x = Wrapped(*x, r->rect.left, false);
        *y = Wrapped(*y, r->rect.top, false);
    }
}

bool OsIsShiftDown() { return false; }
// Capture takes any handle without a `Find` check.
void OsSetCapture(void* window) { g_capture = window; }
void OsReleaseCapture() { g_capture = nullptr; }
void* OsGetCapture() { return g_capture; }
void OsDragAcceptFiles(void*, bool) {}
void OsFlashWindow(void*, bool) {}
void OsEnableCloseBox(void*, bool) {}
void OsSetWindowMenu(void* window, void* menu) { if (Record* r = Find(window)) r->menu = menu; }

// Brushes, cursors and icons are tokens here.
void* OsCreateSolidBrush(uint32_t) { return new int(0); }
void OsDeleteBrush(void* brush) { delete static_cast<int*>(brush); }

// Width is 8 pixels per byte and height is 16, so "hello" measures 40 × 16.
void OsGetTextExtent(void*, void*, const char* text, int32_t* cx, int32_t* cy) {
    *cx = static_cast<int32_t>(std::string(text).size()) * 8;
    *cy = 16;
}

// Shapes 0 through 10 each get a distinct address that stays the same across calls; any other
// shape gives null.
void* OsLoadShapeCursor(int32_t shape) {
    static int shapes[11];
    return shape >= 0 && shape <= 10 ? &shapes[shape] : nullptr;
}
void OsShowCursorNow(void*) {}
void OsDestroyCursor(void*) {}
void* OsSetWindowIcon(void*, bool, void*) { return nullptr; }
void OsDestroyIcon(void*) {}

int32_t OsRegisterMainWindowClass() { return 1; }
