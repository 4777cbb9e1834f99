// The window procedure of every script window (class "3DQMainClass"): it
// finds the script object through the window property, filters input while
// another window is modal, offers the message to the control hooks, and turns
// the rest into the window's events and operations.
//
// Nothing may unwind through user32: every runtime error raised here (a
// tick's error, a full event queue, memory) is caught and kept as the pending
// error, which the operation loop raises again. After a tick run from here a
// handler may have deleted the window: the object is looked up again through
// the property before it is touched.
#include "runtime/base/runtime_errors.h"
#include "runtime/runner/runner.h"
#include "ui/ci_menu.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"

#include <windows.h>

#include <new>
#include <vector>

namespace {

// Each mouse down, up and double-click event carries one of these three codes as its third
// argument, so a handler can tell the buttons apart.
constexpr int32_t kLeftButton = static_cast<int32_t>(0x89AF0001u);
constexpr int32_t kMiddleButton = static_cast<int32_t>(0x89AF0002u);
constexpr int32_t kRightButton = static_cast<int32_t>(0x89AF0003u);

// A handler run by a tick may delete the window. The object counts as alive only while the window
// property still maps this handle to the same pointer.
bool StillThere(HWND hwnd, CIWindow* window) { return ScriptWindowOf(hwnd) == window; }

// Returns true with *result set when a modal window blocks this one and the message is swallowed.
// Paint and timer messages always pass, so a blocked window still draws and ticks. Clicks and
// commands are answered 0. Mouse activation gets MA_NOACTIVATEANDEAT, so the click neither
// activates the window nor reaches it. All other messages go on to normal handling.
bool FilteredWhileModal(HWND hwnd, UINT message, LRESULT* result) {
    if (message == WM_PAINT || message == WM_TIMER || !CIWindow::IsBlockedByModal(hwnd))
        return false;
    switch (message) {
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: *result = 0; return true;
    case WM_MOUSEACTIVATE: *result = MA_NOACTIVATEANDEAT; return true;
    default: return false;
    }
}

// A minimized window is reported as erased without drawing. Returning 1 tells Windows the
// background is done.
LRESULT EraseBackground(CIWindow* window, HWND hwnd, HDC dc) {
    if (IsIconic(hwnd))
        return 1;
    RECT area;
    // When there is no update rectangle, or it is empty, the whole client area is filled instead.
    if (!GetUpdateRect(hwnd, &area, FALSE) || IsRectEmpty(&area))
        GetClientRect(hwnd, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(window->m_brush));
    return 1;
}

// The update rectangle is copied from the window's surface. When the surface has a palette, it is
// selected and realized first, and the earlier palette is put back before EndPaint, because the
// class's CS_OWNDC keeps this DC for the window's lifetime.
LRESULT Paint(CIWindow* window, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HPALETTE old = nullptr;
    if (HPALETTE palette = static_cast<HPALETTE>(window->m_surface->RealizePalette())) {
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    window->m_surface->PaintToWindow(CRect(ps.rcPaint));
    if (old != nullptr)
        SelectPalette(dc, old, FALSE);
    EndPaint(hwnd, &ps);
    return 0;
}

// Nothing is done when the surface has no palette. Nothing is done either when the change came
// from this window's own realization, since answering it would realize again. The palette is
// realized as background only for WM_PALETTECHANGED. When any entries were remapped, the window is
// invalidated so it repaints with them. Returns 1 when the palette was realized.
LRESULT PaletteMessage(CIWindow* window, HWND hwnd, UINT message, WPARAM wParam) {
    HPALETTE palette = window->m_surface != nullptr ? static_cast<HPALETTE>(window->m_surface->RealizePalette()) : nullptr;
    if (palette == nullptr || (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == hwnd))
        return 0;
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, palette, message == WM_PALETTECHANGED);
    if (RealizePalette(dc) != 0)
        InvalidateRect(hwnd, nullptr, TRUE);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    return 1;
}

// A fake child shown or clicked: it shows the active caption in its parent.
void ActivateFakeChild(CIWindow* window, HWND hwnd, bool shown) {
    // Without a parent there is no caption to switch.
    CIWindow* parent = window->m_parent;
    if (parent == nullptr)
        return;
    // On show, the parent's previous active child gets an inactive caption (posted, so it is not
    // drawn during this message). This window then becomes the active fake child with an active
    // caption, and focus goes to the visible child control under the cursor, if any. On hide,
    // whichever child the parent names as active afterwards gets the active caption.
    if (shown) {
        if (parent->m_activeChild != nullptr && parent->m_activeChild != window && parent->m_activeChild->m_window)
            PostMessageA(static_cast<HWND>(parent->m_activeChild->m_window), WM_NCACTIVATE, FALSE, 0);
        window->ActivateAsFakeChild(true);
        SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(hwnd, &cursor);
        if (HWND child = ChildWindowFromPointEx(hwnd, cursor, CWP_SKIPINVISIBLE))
            SetFocus(child);
    } else {
        window->ActivateAsFakeChild(false);
        if (CIWindow* next = parent->m_activeChild)
            if (next->m_window != nullptr)
                SendMessageA(static_cast<HWND>(next->m_window), WM_NCACTIVATE, TRUE, 0);
    }
}

// The Finish guard calls DragFinish on every way out, including an exception thrown while posting,
// so the drop handle is always freed.
LRESULT DropFiles(CIWindow* window, HDROP drop) {
    struct Finish {
        HDROP drop;
        ~Finish() { DragFinish(drop); }
    } finish{drop};
    // Without an OnDropFile handler the files are ignored, but the drop still completes.
    if (!window->HasHandler(CIWindow::kOnDropFile))
        return 1;
    POINT at = {0, 0};
    DragQueryPoint(drop, &at);
    // The index 0xFFFFFFFF asks DragQueryFileA for the file count. Each name is then read into a
    // zero-filled buffer, so a longer name arrives truncated but terminated, and is posted with
    // the drop point in client coordinates.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[261] = {};
        DragQueryFileA(drop, i, name, sizeof name);
        window->PostDropFile(name, at.x, at.y);
    }
    return 1;
}

LRESULT SysCommand(CIWindow* window, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of wParam, so they are masked off before comparing.
    // Minimize and maximize only post their event and then still reach DefWindowProc.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE: window->PostWindowEvent(CIWindow::kOnMinimize, true); break;
    case SC_MAXIMIZE: window->PostWindowEvent(CIWindow::kOnMaximize, true); break;
    // Close is refused outright while the runner's m_refuseClose is set. Otherwise OnClose is
    // posted. Without auto-close, the window stays and the handler decides. With auto-close, the
    // tick runs the handler at once, and the window is destroyed only if it still exists
    // afterwards.
    case SC_CLOSE: {
        CInterpretor* in = window->m_interpretor;
        const CRunner* runner = RunnerOf(in);
        if (runner != nullptr && runner->m_refuseClose)
            return 0;
        window->PostWindowEvent(CIWindow::kOnClose, true);
        if (!window->m_autoClose)
            return 0;
        RunTick(in);
        if (!StillThere(hwnd, window))
            return 0;
        // Capture is released before destruction so that the mouse is not left captured by a
        // window that is gone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        DestroyWindow(hwnd);
        return 0;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

// The window clamps the dragged outer rectangle, and the result is written back so Windows sizes
// to it. The frame is then subtracted to get a client size. Example: an outer 300x200 window with
// a 284x161 client has a 16x39 frame, so a clamped 400x300 drag gives a client of 384x261.
LRESULT Sizing(CIWindow* window, HWND hwnd, WPARAM edge, RECT* dragged) {
    CRect r(*dragged);
    window->ClampTrackSize(static_cast<int32_t>(edge), &r);
    *dragged = RECT{r.left, r.top, r.right, r.bottom};
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    const int32_t width = r.Width() - ((outer.right - outer.left) - client.right);
    const int32_t height = r.Height() - ((outer.bottom - outer.top) - client.bottom);
    // Only a real change takes the new size and posts OnSize. Returning 1 tells Windows the
    // rectangle was processed.
    if (width != window->m_width || height != window->m_height) {
        window->TakeClientSize(width, height);
        window->PostWindowEvent(CIWindow::kOnSize, true, 2, width, height);
        // The handler runs during the drag.
        RunTick(window->m_interpretor);
    }
    return 1;
}

// Client coordinates are taken as the unsigned low and high words of lParam and posted with the
// button code as the event's three arguments.
void MouseEvent(CIWindow* window, CIWindow::Event event, LPARAM lParam, int32_t button) {
    window->PostWindowEvent(event, false, 3, LOWORD(lParam), HIWORD(lParam), button);
}

// The modal filter runs first, then each hook in turn, then the window's own cases. Whatever is
// not answered goes to DefWindowProc.
LRESULT HandleMessage(CIWindow* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (FilteredWhileModal(hwnd, message, &result))
        return result;
    // The hook list is copied, so a hook that adds or removes hooks does not disturb this loop.
    const std::vector<WindowMessageHook> hooks = window->Hooks();
    for (WindowMessageHook hook : hooks) {
        int32_t handled = 0;
        result = hook(&handled, hwnd, message, wParam, lParam);
        if (handled)
            return result;
        // A hook may have destroyed the window. After that only default processing is done, and
        // the object is not touched.
        if (!StillThere(hwnd, window))
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    CInterpretor* in = window->m_interpretor;
    switch (message) {
    case WM_ERASEBKGND: return EraseBackground(window, hwnd, reinterpret_cast<HDC>(wParam));
    // The script object is deleted here, so nothing after this point may use window. The current
    // window then follows whichever window is active.
    case WM_DESTROY:
        window->WindowDestroyed();
        DeleteScriptObject(in, window);
        EndIfNoWindows(in);
        SetCurrentWindow(in, ScriptWindowOf(GetActiveWindow()));
        return 0;
    case WM_MOVE:
        // The words are read as signed 16-bit values, so a window left of or above the primary
        // monitor keeps its negative coordinates.
        window->TakeWindowPosition(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        window->PostWindowEvent(CIWindow::kOnMove, true, 2, window->m_x, window->m_y);
        break;
    case WM_SIZE:
        // Minimizing reports a zero client size, which is neither taken nor posted.
        if (wParam != SIZE_MINIMIZED) {
            window->TakeClientSize(LOWORD(lParam), HIWORD(lParam));
            window->PostWindowEvent(CIWindow::kOnSize, true, 2, LOWORD(lParam), HIWORD(lParam));
        }
        break;
    case WM_ACTIVATE:
        // Deactivation leaves the current window unchanged.
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
            SetCurrentWindow(in, window);
            // The application's game input follows the active window.
            NotifyWindowActivated(in, window, hwnd);
        }
        break;
    case WM_SETFOCUS:
        // Focus makes the window current only when it has a focus handler.
        if (window->HasHandler(CIWindow::kOnSetFocus)) {
            SetCurrentWindow(in, window);
            window->PostWindowEvent(CIWindow::kOnSetFocus, false);
        }
        break;
    case WM_KILLFOCUS: window->PostWindowEvent(CIWindow::kOnKillFocus, false); break;
    case WM_PAINT:
        if (window->m_surface != nullptr)
            return Paint(window, hwnd);
        break;
    // Unlike SC_CLOSE, no OnClose event is posted: the window is destroyed at once.
    case WM_CLOSE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        DestroyWindow(hwnd);
        return 0;
    case WM_COMMAND:
        // Only menu commands, with notification code 0 and no control handle, are offered to the
        // menus. An id that no menu claims, and every control notification, fall through to
        // DefWindowProc.
        if (HIWORD(wParam) == 0 && lParam == 0 && CIMenu::DispatchMenuCommand(in, LOWORD(wParam)))
            return 0;
        break;
    case WM_CHAR: window->InputCharacter(static_cast<uint32_t>(wParam)); break;
    case WM_SYSCOMMAND: return SysCommand(window, hwnd, wParam, lParam);
    case WM_SHOWWINDOW: ActivateFakeChild(window, hwnd, wParam != 0); break;
    case WM_MOUSEACTIVATE: ActivateFakeChild(window, hwnd, true); break;
    case WM_SETCURSOR:
        // A cursor set on the window replaces the class arrow. Returning 1 stops Windows from
        // setting its own cursor.
        if (window->m_cursor != nullptr) {
            SetCursor(static_cast<HCURSOR>(window->m_cursor));
            return 1;
        }
        break;
    case WM_DISPLAYCHANGE:
        // The event carries the new colour depth and the screen width and height.
        window->PostWindowEvent(CIWindow::kOnDisplayChange, true, 3, static_cast<int32_t>(wParam), LOWORD(lParam),
                                HIWORD(lParam));
        break;
    case WM_SIZING: return Sizing(window, hwnd, wParam, reinterpret_cast<RECT*>(lParam));
    case WM_MOUSEMOVE:
        window->PostWindowEvent(CIWindow::kOnMouseMove, false, 2, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN: MouseEvent(window, CIWindow::kOnMouseDown, lParam, kLeftButton); break;
    case WM_MBUTTONDOWN: MouseEvent(window, CIWindow::kOnMouseDown, lParam, kMiddleButton); break;
    case WM_RBUTTONDOWN: MouseEvent(window, CIWindow::kOnMouseDown, lParam, kRightButton); break;
    case WM_LBUTTONUP: MouseEvent(window, CIWindow::kOnMouseUp, lParam, kLeftButton); break;
    case WM_MBUTTONUP: MouseEvent(window, CIWindow::kOnMouseUp, lParam, kMiddleButton); break;
    case WM_RBUTTONUP: MouseEvent(window, CIWindow::kOnMouseUp, lParam, kRightButton); break;
    case WM_LBUTTONDBLCLK: MouseEvent(window, CIWindow::kOnDblClick, lParam, kLeftButton); break;
    case WM_MBUTTONDBLCLK: MouseEvent(window, CIWindow::kOnDblClick, lParam, kMiddleButton); break;
    case WM_RBUTTONDBLCLK: MouseEvent(window, CIWindow::kOnDblClick, lParam, kRightButton); break;
    case WM_DROPFILES: return DropFiles(window, reinterpret_cast<HDROP>(wParam));
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: return PaletteMessage(window, hwnd, message, wParam);
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A handle without a script object, or any message that arrives while the interpreter is releasing
// everything, gets default processing only. Any exception becomes the pending error, and the
// message is answered 0.
LRESULT CALLBACK ScriptWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CIWindow* window = ScriptWindowOf(hwnd);
    if (window == nullptr || IsReleasingAll(window->m_interpretor))
        return DefWindowProcA(hwnd, message, wParam, lParam);
    CInterpretor* in = window->m_interpretor;
    try {
        return HandleMessage(window, hwnd, message, wParam, lParam);
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    } catch (...) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
    return 0;
}

}  // namespace

// Registration happens once per process, and a class that already exists counts as success.
// CS_OWNDC gives each window its own DC for the palette selection in Paint, and CS_DBLCLKS is what
// produces the double-click messages. Icon resource 100 is loaded both at default size and at
// 16x16 for the small icon.
int32_t OsRegisterMainWindowClass() {
    static bool registered = false;
    if (registered)
        return 1;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = ScriptWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(100));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainWindowClass;
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(100), IMAGE_ICON, 16, 16, 0));
    registered = RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered ? 1 : 0;
}
