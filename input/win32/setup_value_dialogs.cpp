/*
 * Runs three modal dialogs for the input setup: free text, a control picked from a combo box of
 * one device type's ControlNameTable rows, and a keyboard control taken from the next key press.
 * Each dialog procedure keeps its request in DWLP_USER. It stores it at WM_INITDIALOG from the
 * pointer the Ask function passes, and that pointer lives on the caller's stack until
 * DialogBoxParamA returns. The keyboard dialog installs a thread message-filter hook that posts
 * kSetupKeyMessage back to it. That hook is removed on that message, on Cancel and on WM_DESTROY.
 * Every procedure runs inside Guarded, so an exception ends its dialog as cancelled.
 */
#include "input/win32/setup_value_dialogs.h"

#include "input/control_names.h"
#include "input/win32/game_setup_ids.h"
#include "input/win32/keyboard_device.h"

namespace {

struct TextRequest {
    const char* title;
    const char* label;
    std::string text;
};

INT_PTR TextDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find DWLP_USER still zero, so request is only used
    // in the cases after it has been stored.
    auto* request = reinterpret_cast<TextRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<TextRequest*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, request->title);
        SetDlgItemTextA(dialog, IDC_TEXT_LABEL, request->label);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_TEXT_EDIT && HIWORD(wParam) == EN_CHANGE) {
            // Keeping OK disabled for an empty field backs up the length check at IDOK.
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_TEXT_EDIT)) > 0);
        } else if (LOWORD(wParam) == IDOK) {
            const int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_TEXT_EDIT));
            if (length <= 0) return TRUE;  // OK stays off while the field is empty
            // GetDlgItemTextA writes its terminator within the count it is given, so the buffer
            // gets one extra byte and resize drops it. For example, a length of 5 gives a 6-byte
            // buffer that is trimmed back to 5.
            std::string text(static_cast<size_t>(length) + 1, '\0');
            GetDlgItemTextA(dialog, IDC_TEXT_EDIT, &text[0], length + 1);
            text.resize(static_cast<size_t>(length));
            request->text = text;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        // Returning TRUE marks every WM_COMMAND as handled, so default dialog handling never acts
        // on it.
        return TRUE;
    }
    return FALSE;
}

// The joystick and mouse dialogs: every row of the device type, in table order.
struct ListRequest {
    uint32_t deviceType;
    int combo;
    // Starts at -1 so that an empty selection reads as no row.
    int32_t row = -1;
};

INT_PTR ListDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<ListRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        request = reinterpret_cast<ListRequest*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND combo = GetDlgItem(dialog, request->combo);
        for (int32_t row = 0; row < kControlNameCount; ++row) {
            if (ControlNameTable[row].deviceType != request->deviceType) continue;
            const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ControlNameTable[row].name));
            // The item data holds the table row, so whatever order the combo shows maps back to
            // the row. A failed add returns a negative index and gets no data.
            if (item >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), row);
        }
        // Selecting the first entry gives OK a choice whenever the list is not empty.
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND combo = GetDlgItem(dialog, request->combo);
            const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            // With no selection CB_GETCURSEL returns a negative value, and row stays -1.
            if (item >= 0) request->row = static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    return FALSE;
}

// The keyboard dialog: a message-filter hook on this thread turns each key
// press into kSetupKeyMessage and swallows it, so that no control acts on it.
HWND g_keyDialog = nullptr;
// These are file-wide because the hook procedure receives no context of its own, so they serve one
// keyboard dialog at a time.
HHOOK g_keyHook = nullptr;

// Shift is told apart as the left or the right key (the guarded read also
// serves Windows 9x, where the BIOS shift flags tell them apart).
WPARAM CapturedKey(WPARAM key) {
    if (key != VK_SHIFT) return key;
    // Shift is reported as right only when right reads down and left does not. With both or
    // neither down, left is chosen.
    return ReadKeyboardKey(VK_RSHIFT) && !ReadKeyboardKey(VK_LSHIFT) ? VK_RSHIFT : VK_LSHIFT;
}

LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // A negative code must be passed on untouched, as the hook contract requires.
    if (code >= 0 && g_keyDialog != nullptr && msg != nullptr &&
        (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
        PostMessageA(g_keyDialog, kSetupKeyMessage, CapturedKey(msg->wParam), 0);
        // Returning nonzero keeps the press from the dialog, so Enter or Escape are captured as
        // keys rather than acting as OK or Cancel.
        return 1;
    }
    return CallNextHookEx(g_keyHook, code, wParam, lParam);
}

void RemoveKeyFilter() {
    // Clearing both globals stops KeyFilter posting to a closed dialog and lets a later dialog
    // install its own hook. A second call does nothing.
    if (g_keyHook != nullptr) UnhookWindowsHookEx(g_keyHook);
    g_keyHook = nullptr;
    g_keyDialog = nullptr;
}

int32_t KeyboardRow(WPARAM key) {
    for (int32_t row = 0; row < kControlNameCount; ++row) {
        const ControlRecord& r = ControlNameTable[row];
        // The first keyboard button row whose index equals the virtual-key code wins. No match
        // gives -1.
        if (r.deviceType == kGameDeviceKeyboard && r.kind == kControlButton && r.index == key) return row;
    }
    return -1;
}

INT_PTR KeyboardDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* row = reinterpret_cast<int32_t*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        g_keyDialog = dialog;
        g_keyHook = SetWindowsHookExA(WH_MSGFILTER, KeyFilter, nullptr, GetCurrentThreadId());
        return TRUE;
    case kSetupKeyMessage:
        // The hook is removed first so that the message box below does not have its own key
        // presses captured.
        RemoveKeyFilter();
        *row = KeyboardRow(wParam);
        if (*row < 0) {
            char text[64] = "";
            // If LoadStringA fails, the initialiser leaves the text empty.
            LoadStringA(GetModuleHandleA(nullptr), IDS_UNSUPPORTED_KEY, text, sizeof text);
            MessageBoxA(dialog, text, nullptr, MB_OK | MB_ICONHAND);
            EndDialog(dialog, IDCANCEL);
        } else {
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            RemoveKeyFilter();
            *row = -1;
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_DESTROY:
        // This catches any close that skips the paths above, so the hook never outlives the
        // dialog. FALSE lets default handling continue.
        RemoveKeyFilter();
        return FALSE;
    }
    return FALSE;
}

// Nothing may leave a dialog procedure: an error cancels the dialog.
template <INT_PTR (*Handle)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK Guarded(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Handle(dialog, message, wParam, lParam);
    } catch (...) {
        // The callers see IDCANCEL, except the keyboard case, which returns its row as it stands.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}

}  // namespace

bool AskSetupText(HWND parent, const char* title, const char* label, std::string* text) {
    TextRequest request{title, label, std::string()};
    // Any result other than IDOK counts as cancelled, including -1 when the dialog cannot be
    // created.
    if (DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TEXT_VALUE), parent, Guarded<TextDialogMessage>,
                        reinterpret_cast<LPARAM>(&request)) != IDOK)
        return false;
    *text = request.text;
    return true;
}

int32_t AskSetupControl(HWND parent, uint32_t deviceType) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (deviceType == kGameDeviceKeyboard) {
        int32_t row = -1;
        // The dialog's result is ignored. row starts at -1 and only the dialog changes it, so a
        // dialog that fails to open also gives -1.
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_KEYBOARD_VALUE), parent, Guarded<KeyboardDialogMessage>,
                        reinterpret_cast<LPARAM>(&row));
        return row;
    }
    ListRequest request;
    request.deviceType = deviceType;
    request.combo = deviceType == kGameDeviceJoystick ? IDC_JOYSTICK_COMBO : IDC_MOUSE_COMBO;
    const int dialogId = deviceType == kGameDeviceJoystick ? IDD_JOYSTICK_VALUE : IDD_MOUSE_VALUE;
    // Other device types get -1 and no dialog.
    if (deviceType != kGameDeviceJoystick && deviceType != kGameDeviceMouse) return -1;
    if (DialogBoxParamA(instance, MAKEINTRESOURCEA(dialogId), parent, Guarded<ListDialogMessage>,
                        reinterpret_cast<LPARAM>(&request)) != IDOK)
        return -1;
    return request.row;
}
