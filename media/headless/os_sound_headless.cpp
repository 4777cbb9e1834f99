// The native build has no sound device: the library never loads, so every
// manager stays closed and answers "no sound".
#include "media/os_sound.h"

namespace {

class CNoSound : public COsSound {
public:
    bool OpenLibrary() override { return false; }
    void CloseLibrary() override {}
    int32_t CreateDevice(COsSoundDevice** device) override {
        *device = nullptr;
        return kSoundFailed;
    }
    void* CreateHiddenWindow() override { return nullptr; }
    void DestroyHiddenWindow(void*) override {}
    bool StartTimer(uint32_t, void (*)()) override { return false; }
    void StopTimer() override {}
};

}  // namespace

COsSound* PlatformOsSound() {
    static CNoSound sound;
    return &sound;
}
