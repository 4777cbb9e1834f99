#pragma once
// The tracker-module player library ("npmod32.dll") as the MODPlayer class
// drives it, and the hidden window each player is bound to. The Windows
// build loads the library at run time and calls its exports (media/win32/);
// the native build has no library (media/headless/). Tests install one of
// their own with SetOsModLibrary.
#include <cstdint>

class COsModLibrary {
public:
    virtual ~COsModLibrary() {}
    // Loads the library and resolves every entry point: true when all are
    // there; else nothing stays loaded.
    virtual bool Load() = 0;
    virtual void Free() = 0;
    // The calls below are only made while the library is loaded.
    virtual intptr_t CreateEx(const char* options) = 0;
    virtual void Destroy(intptr_t player) = 0;
    virtual int32_t LoadFile(intptr_t player, const char* name) = 0;
    virtual void SetWindow(intptr_t player, intptr_t window) = 0;
    virtual int32_t Play(intptr_t player) = 0;
    virtual void Stop(intptr_t player) = 0;
    virtual int32_t IsPlaying(intptr_t player) = 0;
    virtual int32_t GetMaxPosition(intptr_t player) = 0;
    virtual int32_t GetCurrentPosition(intptr_t player) = 0;
    virtual void SetCurrentPosition(intptr_t player, int32_t position) = 0;
    virtual int32_t GetSongLength(intptr_t player) = 0;
    // The hidden window "class_QUOR_ModPlug" (0 when it cannot be made).
    virtual intptr_t CreatePlayerWindow() = 0;
    virtual void DestroyPlayerWindow(intptr_t window) = 0;
};

COsModLibrary* OsModLibrary();
// Installs library (null: the platform's again); answers the previous one.
COsModLibrary* SetOsModLibrary(COsModLibrary* library);
COsModLibrary* PlatformModLibrary();
