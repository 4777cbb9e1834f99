// The native build has no MCI: the sequencer never opens and no window is made.
#include "media/os_mci.h"

namespace {

// MCIERR_DEVICE_NOT_INSTALLED, as a system without the device answers.
constexpr uint32_t kNoDevice = 306;

class CNoMci : public COsMci {
public:
    uint32_t OpenSequencer(const char*, uint32_t* deviceId) override {
        *deviceId = kNoMciDevice;
        return kNoDevice;
    }
    uint32_t Play(uint32_t, void*, bool) override { return kNoDevice; }
    uint32_t Pause(uint32_t) override { return kNoDevice; }
    uint32_t Close(uint32_t) override { return kNoDevice; }
    void* CreateNotifyWindow(CMciNotifySink, void*) override { return nullptr; }
    void DestroyNotifyWindow(void*) override {}
};

}  // namespace

COsMci* PlatformMci() {
    static CNoMci none;
    return &none;
}
