/*
 * Windows implementations of the script's common dialogs and font list. Each dialog fills the
 * platform structure from the caller's values and runs it modally. Results are written back only
 * on confirmation, except the colour dialog's custom colours, which are copied back in every case.
 * OsFontFamilies enumerates all character sets on the screen DC and collects face names through
 * AddFamily.
 */
#include "scriptsys/os_dialogs.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

bool OsRunFileDialog(const OsFileDialog& dialog) {
    OPENFILENAMEA file = {};
    file.lStructSize = sizeof file;
    file.hwndOwner = static_cast<HWND>(dialog.owner);
    file.lpstrFilter = dialog.filter ? dialog.filter->c_str() : nullptr;
    file.nFilterIndex = static_cast<DWORD>(dialog.filterIndex);
    // The dialog writes the chosen path into the caller's buffer, bounded by bufferSize.
    file.lpstrFile = dialog.buffer;
    file.nMaxFile = static_cast<DWORD>(dialog.bufferSize);
    file.lpstrInitialDir = dialog.initialDirectory;
    file.lpstrTitle = dialog.title;
    file.lpstrDefExt = dialog.defaultExtension;
    // OFN_EXPLORER is always set, whatever flags the caller passes.
    file.Flags = OFN_EXPLORER | dialog.flags;
    return (dialog.save ? GetSaveFileNameA(&file) : GetOpenFileNameA(&file)) != FALSE;
}

bool OsRunColorDialog(void* owner, uint32_t* colour, uint32_t custom[16]) {
    COLORREF colours[16];
    // Copied into a local COLORREF array for the dialog to edit; the caller's array is updated
    // afterwards.
    for (int i = 0; i < 16; ++i) colours[i] = custom[i];
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = static_cast<HWND>(owner);
    choose.rgbResult = *colour;
    choose.lpCustColors = colours;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    const bool confirmed = ChooseColorA(&choose) != FALSE;
    // Custom colours the user edited are kept even when the dialog is cancelled.
    for (int i = 0; i < 16; ++i) custom[i] = colours[i];
    if (confirmed) *colour = choose.rgbResult;
    return confirmed;
}

bool OsRunFontDialog(void* owner, LogFontA* font, uint32_t* colour) {
    // The memcpy copies in and out rely on this equal size.
    static_assert(sizeof(LOGFONTA) == sizeof(LogFontA), "the same layout");
    LOGFONTA described;
    std::memcpy(&described, font, sizeof described);
    CHOOSEFONTA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = static_cast<HWND>(owner);
    choose.lpLogFont = &described;
    choose.rgbColors = *colour;
    // The dialog starts from the caller's font and colour.
    choose.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
    if (!ChooseFontA(&choose)) return false;
    std::memcpy(font, &described, sizeof described);
    *colour = choose.rgbColors;
    return true;
}

namespace {

// The browser starts in the folder given as its data.
int CALLBACK StartIn(HWND window, UINT message, LPARAM, LPARAM data) {
    // data is the start folder's path pointer, set as lParam below; TRUE marks it as a path rather
    // than an item list.
    if (message == BFFM_INITIALIZED && data) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

// Each family once, though the enumeration names it once per character set.
int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    auto* names = reinterpret_cast<std::vector<std::string>*>(data);
    try {
        // A linear search through the names so far; a family appears once per character set in the
        // enumeration.
        for (const std::string& name : *names)
            if (name == font->lfFaceName) return 1;
        names->push_back(font->lfFaceName);
    } catch (...) {
        // Returning 0 stops the enumeration.
        return 0;  // out of memory: the list so far
    }
    return 1;
}

}  // namespace

bool OsRunFolderDialog(void* owner, const char* start, const char* title, std::string* chosen) {
    BROWSEINFOA browse = {};
    char display[MAX_PATH] = {};
    browse.hwndOwner = static_cast<HWND>(owner);
    browse.pszDisplayName = display;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = &StartIn;
    browse.lParam = reinterpret_cast<LPARAM>(start);
    LPITEMIDLIST item = SHBrowseForFolderA(&browse);
    if (!item) return false;
    char path[MAX_PATH] = {};
    const bool found = SHGetPathFromIDListA(item, path) != FALSE;
    // The item list is freed with the task allocator whether or not a path was found.
    CoTaskMemFree(item);
    if (found) *chosen = path;
    return found;
}

std::vector<std::string> OsFontFamilies() {
    std::vector<std::string> names;
    HDC screen = GetDC(nullptr);
    LOGFONTA any = {};
    // DEFAULT_CHARSET with an empty face name enumerates every family in every character set.
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &any, reinterpret_cast<FONTENUMPROCA>(&AddFamily), reinterpret_cast<LPARAM>(&names), 0);
    ReleaseDC(nullptr, screen);
    return names;
}
