// "npmod32.dll" loaded at run time: its exports take the player first and
// 32-bit integers, in the standard calling convention.
#include "media/os_mod_player.h"

#include <windows.h>

namespace {

using PlayerCall = LONG(WINAPI*)(LONG_PTR player);
using PlayerSet = LONG(WINAPI*)(LONG_PTR player, LONG_PTR value);
using PlayerText = LONG(WINAPI*)(LONG_PTR player, const char* text);
using CreateCall = LONG_PTR(WINAPI*)(const char* options);

// Every name is resolved, in this order; a missing one refuses the library.
const char* const kEntryNames[] = {
    "ModPlug_Create",          "ModPlug_CreateEx",          "ModPlug_Destroy",
    "ModPlug_Load",            "ModPlug_SetWindow",         "ModPlug_Play",
    "ModPlug_Stop",            "ModPlug_GetVersion",        "ModPlug_IsReady",
    "ModPlug_IsPlaying",       "ModPlug_GetMaxPosition",    "ModPlug_GetCurrentPosition",
    "ModPlug_SetCurrentPosition", "ModPlug_RegisterCallback", "ModPlug_GetSongLength",
    "ModPlug_GetVUMeter",
};
// Indexes into kEntryNames and m_entries. Its order must follow the names; the static_assert below
// checks only that the counts match.
enum Entry {
    kCreate, kCreateEx, kDestroy, kLoad, kSetWindow, kPlay, kStop, kGetVersion, kIsReady, kIsPlaying,
    kGetMaxPosition, kGetCurrentPosition, kSetCurrentPosition, kRegisterCallback, kGetSongLength, kGetVUMeter,
    kEntryCount
};
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == kEntryCount, "one name per entry");

// Class of the hidden player windows that CreatePlayerWindow makes.
const char kWindowClass[] = "class_QUOR_ModPlug";

class CWin32ModLibrary : public COsModLibrary {
public:
    // Resolves each entry by name. On the first missing name, Free unloads the library and also
    // nulls the entries found before it, so the table is either full or empty.
    bool Load() override {
        m_module = LoadLibraryA("npmod32.dll");
        if (m_module == nullptr) return false;
        for (int i = 0; i < kEntryCount; ++i) {
            m_entries[i] = GetProcAddress(m_module, kEntryNames[i]);
            if (m_entries[i] == nullptr) {
                Free();
                return false;
            }
        }
        return true;
    }
    void Free() override {
        // Free may be called with no module held; it then only clears the table.
        for (FARPROC& entry : m_entries) entry = nullptr;
        if (m_module != nullptr) FreeLibrary(m_module);
        m_module = nullptr;
    }
    // Each call goes through its pointer cast to the export's signature. These need a Load that
    // answered true, because the table holds nulls otherwise.
    intptr_t CreateEx(const char* options) override {
        return reinterpret_cast<CreateCall>(m_entries[kCreateEx])(options);
    }
    // The results of Destroy, Stop and SetWindow are dropped.
    void Destroy(intptr_t player) override { Call(kDestroy, player); }
    int32_t LoadFile(intptr_t player, const char* name) override {
        return reinterpret_cast<PlayerText>(m_entries[kLoad])(player, name);
    }
    void SetWindow(intptr_t player, intptr_t window) override { Set(kSetWindow, player, window); }
    int32_t Play(intptr_t player) override { return Call(kPlay, player); }
    void Stop(intptr_t player) override { Call(kStop, player); }
    int32_t IsPlaying(intptr_t player) override { return Call(kIsPlaying, player); }
    int32_t GetMaxPosition(intptr_t player) override { return Call(kGetMaxPosition, player); }
    int32_t GetCurrentPosition(intptr_t player) override { return Call(kGetCurrentPosition, player); }
    // The position is widened to the pointer-sized value argument that Set passes on.
    void SetCurrentPosition(intptr_t player, int32_t position) override { Set(kSetCurrentPosition, player, position); }
    int32_t GetSongLength(intptr_t player) override { return Call(kGetSongLength, player); }

    // Makes a style-0, 100 by 100 window at 0,0 with no parent and answers its handle as an
    // integer. The answer is 0 when the class cannot be registered or the window cannot be
    // created.
    intptr_t CreatePlayerWindow() override {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        if (!RegisterWindowClass(instance)) return 0;
        return reinterpret_cast<intptr_t>(
            CreateWindowA(kWindowClass, "", 0, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr));
    }
    void DestroyPlayerWindow(intptr_t window) override { DestroyWindow(reinterpret_cast<HWND>(window)); }

private:
    // The exports' LONG results are narrowed to int32.
    int32_t Call(Entry entry, intptr_t player) { return reinterpret_cast<PlayerCall>(m_entries[entry])(player); }
    int32_t Set(Entry entry, intptr_t player, intptr_t value) {
        return reinterpret_cast<PlayerSet>(m_entries[entry])(player, value);
    }
    // With DefWindowProcA as its procedure, the window has no handling of its own.
    // ERROR_CLASS_ALREADY_EXISTS counts as registered, and the static flag skips later calls.
    static bool RegisterWindowClass(HINSTANCE instance) {
        static bool registered = false;
        if (registered) return true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kWindowClass;
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        return registered;
    }

    HMODULE m_module = nullptr;
    FARPROC m_entries[kEntryCount] = {};
};

}  // namespace

COsModLibrary* PlatformModLibrary() {
    // One instance, built on the first call and shared by every caller.
    static CWin32ModLibrary library;
    return &library;
}
