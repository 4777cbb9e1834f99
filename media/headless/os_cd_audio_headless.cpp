// The native build has no CD drive: every command fails as on a system
// without the device.
#include "media/os_cd_audio.h"

namespace {

// MCIERR_DEVICE_NOT_INSTALLED.
constexpr uint32_t kNoDevice = 306;

class CNoCdAudio : public COsCdAudio {
public:
    uint32_t Open(uint32_t*) override { return kNoDevice; }
    uint32_t Close(uint32_t) override { return kNoDevice; }
    uint32_t SetTimeFormat(uint32_t, uint32_t) override { return kNoDevice; }
    uint32_t Status(uint32_t, uint32_t, uint32_t, uint32_t*) override { return kNoDevice; }
    uint32_t PlayFrom(uint32_t, uint32_t) override { return kNoDevice; }
    uint32_t Pause(uint32_t) override { return kNoDevice; }
    uint32_t Stop(uint32_t) override { return kNoDevice; }
    uint32_t SetDoor(uint32_t, bool) override { return kNoDevice; }
    std::string ErrorText(uint32_t) override { return "The specified device is not installed."; }
};

}  // namespace

COsCdAudio* PlatformCdAudio() {
    static CNoCdAudio none;
    return &none;
}
