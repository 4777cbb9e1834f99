// Camera frames with 32 speakers that follow the camera, beside the same
// scene without them, in one run: the frame time of each and the cost of
// one speaker in one frame. The speakers play a disk file (an ordinary
// sample, so each frame runs the engine's volume and pan for every sound
// and hands them to the samples); then once more with the speakers' markers
// hidden, which leaves the sound step alone. Without a sound device (the native build)
// the samples take their settings without a device behind them.
// Not a timed test: the figures are printed.
#include "bench_timing.h"
#include "bench_world.h"
#include "graphics2d/ci_surface.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_camera_members.h"
#include "script3d/ci_speaker_members.h"
#include "script3d/ci_world_members.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kFrames = 2000;
constexpr int kSpeakers = 32;

// 0.1 s of silence, mono, 16 bits at 8000 Hz.
bool WriteWave(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const uint32_t data = 1600;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f); };
    auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f); };
    std::fputs("RIFF", f), u32(36 + data), std::fputs("WAVEfmt ", f), u32(16), u16(1), u16(1), u32(8000),
        u32(16000), u16(2), u16(16), std::fputs("data", f), u32(data);
    for (uint32_t i = 0; i < data; ++i) std::fputc(0, f);
    return std::fclose(f) == 0;
}

void Member(CInterpretor& in, CIBaseClassImpl* object, int32_t member) {
    in.SetArgCount(0);
    in.Result()->Clear();
    in.m_currentMemberId = uint16_t(member);
    object->CallMember(member);
}

double MsPerFrame(CInterpretor& in, CIBaseClassImpl* camera) {
    return bench::Best([&] {
        for (int i = 0; i < kFrames; ++i) Member(in, camera, kCameraRender);
    }) * 1e3 / kFrames;
}

}  // namespace

int main() {
    bench::RegisterModules();
    CInterpretor in;
    CIWorld* world = bench::LoadWorld(in);
    const std::string wave = "speaker_bench.wav";
    if (world == nullptr || !WriteWave(wave))
        return 1;
    // The camera draws into a surface that has a window handle, as a
    // window's has: the listener hears through it.
    static int windowHandle = 0;
    in.SetArgCount(3);
    in.GetArg(0)->SetInt(320);
    in.GetArg(1)->SetInt(240);
    in.GetArg(2)->SetInt(32);
    auto* surface = static_cast<CISurface*>(in.CreateObject(kClassSurface));
    surface->SetOwnerWindow(nullptr, &windowHandle);
    in.SetArgCount(2);
    in.GetArg(0)->SetObject(world, 1);
    in.GetArg(1)->SetObject(surface, 1);
    CIBaseClassImpl* camera = in.CreateObject(kClassCamera);
    // A brick and a sphere in the world.
    in.SetArgCount(3);
    for (int i = 0; i < 3; ++i) in.GetArg(i)->SetInt(60);
    in.m_currentMemberId = kWorldCreateBrick;
    world->CallMember(kWorldCreateBrick);
    in.SetArgCount(5);
    for (int i = 0; i < 5; ++i) in.GetArg(i)->SetInt(i < 3 ? 40 : 12);
    in.m_currentMemberId = kWorldCreateSphere;
    world->CallMember(kWorldCreateSphere);

    const double without = MsPerFrame(in, camera);
    for (int i = 0; i < kSpeakers; ++i) {
        in.SetArgCount(5);
        in.GetArg(0)->SetString(wave.c_str(), 0);
        in.GetArg(1)->SetObject(camera, 1);
        in.GetArg(2)->SetInt(i * 10 - 160);
        in.GetArg(3)->SetInt(0);
        in.GetArg(4)->SetInt(50);
        CIBaseClassImpl* speaker = in.CreateObject(kClassSpeaker);
        Member(in, speaker, kSpeakerSetLoop);
        Member(in, speaker, kSpeakerPlaySound);
    }
    const double with = MsPerFrame(in, camera);
    // The same with the speakers' markers hidden: the sound step alone.
    Member(in, world, kWorldHideSpeakers);
    const double hidden = MsPerFrame(in, camera);
    std::printf("camera frame at 320 x 240: %.4f ms without speakers, %.4f ms with %d (markers shown), "
                "%.4f ms with their markers hidden\n", without, with, kSpeakers, hidden);
    std::printf("per speaker per frame: %.3f us (markers shown), %.3f us (sound step alone)\n",
                (with - without) * 1e3 / kSpeakers, (hidden - without) * 1e3 / kSpeakers);
    in.Unload();
    std::remove(wave.c_str());
    return 0;
}
