// The native build has no AVI library and no MCIWnd: every open fails.
#include "media/os_video.h"

namespace {

class CNoVideo : public COsVideo {
public:
    int32_t InitFiles() override { return 0; }
    void ExitFiles() override {}
    COsVideoStream* OpenStream(const char*) override { return nullptr; }
    void* CreateMciWindow(void*, uint32_t, const char*) override { return nullptr; }
    int32_t Send(void*, CMciWindowCommand, intptr_t) override { return -1; }
};

}  // namespace

COsVideo* PlatformVideo() {
    static CNoVideo none;
    return &none;
}
