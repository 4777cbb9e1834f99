#pragma once
// Drives the game input setup dialog from a second thread while the test's
// thread runs it modally: windows are found by caption among the dialog
// thread's windows, commands are posted (a nested dialog would otherwise
// block the sender), and queries are sent.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

class SetupDialogDriver {
public:
    explicit SetupDialogDriver(DWORD dialogThread) : m_thread(dialogThread) {}

    // A visible top-level window of the dialog's thread with that caption
    // (other than `except`), waited for up to five seconds; null when none.
    HWND Wait(const char* caption, HWND except = nullptr) const {
        for (int k = 0; k < 250; ++k) {
            if (HWND found = Find(caption, except)) return found;
            Sleep(20);
        }
        return nullptr;
    }
    static bool WaitGone(HWND window) {
        for (int k = 0; k < 250 && IsWindow(window); ++k) Sleep(20);
        return !IsWindow(window);
    }
    // The visible popup menu window, waited for; null when none opened.
    static HWND WaitMenu() {
        for (int k = 0; k < 150; ++k) {
            HWND menu = FindWindowA("#32768", nullptr);
            if (menu != nullptr && IsWindowVisible(menu)) return menu;
            Sleep(20);
        }
        return nullptr;
    }

    static void Command(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::string Text(HWND window) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // Types into the text dialog's field and confirms; false when OK was
    // enabled before anything was typed or stayed disabled after.
    static bool Answer(HWND textDialog, const char* text) {
        HWND ok = GetDlgItem(textDialog, IDOK);
        const bool offWhenEmpty = !IsWindowEnabled(ok);
        SetDlgItemTextA(textDialog, 28010, text);
        const bool onWithText = IsWindowEnabled(ok) != 0;
        Command(textDialog, IDOK);
        return offWhenEmpty && onWithText && WaitGone(textDialog);
    }

    // ---- the tree ----
    static std::string ItemText(HWND tree, HTREEITEM item) {
        char text[256] = "";
        TVITEMA data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return text;
    }
    static std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent) {
        std::vector<HTREEITEM> items;
        HTREEITEM item = parent == nullptr ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
        for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) items.push_back(item);
        return items;
    }
    static std::vector<std::string> Texts(HWND tree, HTREEITEM parent) {
        std::vector<std::string> texts;
        for (HTREEITEM item : Children(tree, parent)) texts.push_back(ItemText(tree, item));
        return texts;
    }
    // The child of that text, or null.
    static HTREEITEM Child(HWND tree, HTREEITEM parent, const std::string& text) {
        for (HTREEITEM item : Children(tree, parent))
            if (ItemText(tree, item) == text) return item;
        return nullptr;
    }

private:
    struct Search {
        const char* caption;
        HWND except;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND window, LPARAM param) {
        auto* search = reinterpret_cast<Search*>(param);
        if (window == search->except || !IsWindowVisible(window)) return TRUE;
        if (Text(window) != search->caption) return TRUE;
        search->found = window;
        return FALSE;
    }
    HWND Find(const char* caption, HWND except) const {
        Search search = {caption, except, nullptr};
        EnumThreadWindows(m_thread, Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    DWORD m_thread;
};
