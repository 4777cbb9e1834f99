// The native build has no speech engine: none can be made.
#include "media/os_speech.h"

#include <chrono>
#include <thread>

namespace {

class CNoSpeech : public COsSpeech {
public:
    bool Initialize() override { return false; }
    void Uninitialize() override {}
    CVoiceEngine* NewEngine() override { return nullptr; }
    void Pause(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

COsSpeech* PlatformSpeech() {
    static CNoSpeech none;
    return &none;
}
