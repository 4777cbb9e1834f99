// The native build has no module player library: it never loads.
#include "media/os_mod_player.h"

namespace {

// Each member answers the empty or failed value: 0 for handles, results and positions, and nothing
// done for the rest.
class CNoModLibrary : public COsModLibrary {
public:
    // A false Load reports the library as absent; the other members answer 0 or do nothing if they
    // are called anyway.
    bool Load() override { return false; }
    void Free() override {}
    intptr_t CreateEx(const char*) override { return 0; }
    void Destroy(intptr_t) override {}
    int32_t LoadFile(intptr_t, const char*) override { return 0; }
    void SetWindow(intptr_t, intptr_t) override {}
    int32_t Play(intptr_t) override { return 0; }
    void Stop(intptr_t) override {}
    int32_t IsPlaying(intptr_t) override { return 0; }
    int32_t GetMaxPosition(intptr_t) override { return 0; }
    int32_t GetCurrentPosition(intptr_t) override { return 0; }
    void SetCurrentPosition(intptr_t, int32_t) override {}
    int32_t GetSongLength(intptr_t) override { return 0; }
    intptr_t CreatePlayerWindow() override { return 0; }
    void DestroyPlayerWindow(intptr_t) override {}
};

}  // namespace

// A single function-local instance, made on the first call and shared by every caller.
COsModLibrary* PlatformModLibrary() {
    static CNoModLibrary none;
    return &none;
}
