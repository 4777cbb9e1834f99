// The sound manager on the real platform: the hidden window, and whichever
// sound mode Wine gives. Without an ALSA device (the usual test run) the
// device cannot be created and everything answers "no sound"; with
// TW_SOUND_DEVICE=1 (a HOME whose ALSA output is a file) the device exists.
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "runtime/io/memory_stream.h"
#include "runtime/win32/display_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool DeviceExpected() {
    const char* v = std::getenv("TW_SOUND_DEVICE");
    return v && std::strcmp(v, "1") == 0;
}

std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint32_t v) { return std::string{char(v), char(v >> 8)}; }

std::string MonoWave16(uint32_t rate, const std::string& data) {
    return "RIFF" + Le32(36 + uint32_t(data.size())) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) + Le32(rate) +
           Le32(rate * 2) + Le16(2) + Le16(16) + "data" + Le32(uint32_t(data.size())) + data;
}

}  // namespace

TEST(SoundWindow, HiddenWindowSitsOffTheDesktopAndGoesWithTheLastManager) {
    HWND hidden = nullptr;
    {
        CSoundManager a(0, nullptr);
        hidden = static_cast<HWND>(SharedSoundWindow());
        ASSERT_TRUE(hidden && IsWindow(hidden));
        char name[64] = {};
        GetClassNameA(hidden, name, sizeof name);
        EXPECT_STREQ(name, "SoundMgr_SoundClass");
        RECT desktop{}, r{};
        GetVirtualScreenRect(&desktop);
        GetWindowRect(hidden, &r);
        EXPECT_EQ(r.left, desktop.left - 50);
        EXPECT_EQ(r.top, desktop.top - 50);
        // Asked for 10 x 10; the system may enforce its minimum for a window
        // of this style (Wine: 112 x 27), which still ends above the desktop.
        EXPECT_GE(r.right - r.left, 10);
        EXPECT_GE(r.bottom - r.top, 10);
        EXPECT_LE(r.bottom, desktop.top);
        EXPECT_TRUE(GetWindowLongA(hidden, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        CSoundManager b(0, nullptr);
        EXPECT_EQ(SharedSoundWindow(), hidden);
    }
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(SharedSoundWindow(), nullptr);

    // A caller's window is used, never destroyed.
    HWND own = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    { CSoundManager c(0, own); EXPECT_EQ(SharedSoundWindow(), own); }
    EXPECT_TRUE(IsWindow(own));
    EXPECT_EQ(SharedSoundWindow(), nullptr);
    DestroyWindow(own);
}

TEST(SoundWindow, ActivationIsHandedToTheNextWindow) {
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    CSoundManager m(0, nullptr);
    HWND hidden = static_cast<HWND>(SharedSoundWindow());
    // Other processes' windows (their own sound windows among them) may share
    // the screen: put ours directly behind the hidden one in Z order.
    SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(other, hidden, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetWindow(hidden, GW_HWNDNEXT), other);
    SetActiveWindow(hidden);
    EXPECT_NE(GetActiveWindow(), hidden);
    DestroyWindow(other);
}

TEST(SoundDevice, OpensInTheModeWineGives) {
    CSoundManager m(1, nullptr);
    const std::string file = MonoWave16(48000, std::string(9600, '\x10'));
    CMemoryStream stream;
    stream.Attach(file.data(), int32_t(file.size()));
    CSoundSample* s = m.CreateSample(&stream, 0);
    ASSERT_NE(s, nullptr);
    if (!DeviceExpected()) {
        EXPECT_EQ(m.Open(nullptr), 0);
        EXPECT_EQ(s->Play(), 0);
        EXPECT_EQ(s->IsPlaying(), 0);
        EXPECT_EQ(m.SetRolloffFactor(1.0f), 0);
        EXPECT_EQ(m.GetRolloffFactor(), 0.0f);
        EXPECT_EQ(m.EnsureDevice(), 0);
        return;
    }
    ASSERT_EQ(m.Open(nullptr), 1);
    CSoundManager second(0, nullptr);
    ASSERT_EQ(second.Open(nullptr), 1);  // shares the device
    if (m.Listener()) {
        EXPECT_EQ(m.SetRolloffFactor(-1.0f), 1);
        EXPECT_EQ(m.GetRolloffFactor(), 0.0f);
        EXPECT_EQ(m.SetRolloffFactor(25.0f), 1);
        EXPECT_EQ(m.GetRolloffFactor(), 10.0f);
        EXPECT_EQ(m.SetDistanceFactor(0.0f), 1);
        EXPECT_EQ(m.GetDistanceFactor(), FLT_MIN);
        ReleaseAllSoundDevices();
        // The device comes back with a new listener, at the platform's default.
        EXPECT_EQ(m.GetRolloffFactor(), 1.0f);
        EXPECT_NE(m.Listener(), nullptr);
    }
    EXPECT_EQ(second.SetRolloffFactor(1.0f), 0);  // no listener asked for
    ASSERT_EQ(s->Play(), 1);
    for (int i = 0; i < 100 && s->IsPlaying(); ++i) Sleep(20);
    EXPECT_EQ(s->IsCompleted(), 1);
}

namespace {

// The sounds the capture check knows (tests/media/sound_capture.py makes the
// same): 16-bit mono at 48 kHz, the rate the capture device runs at.
std::string CaptureSound(uint32_t samples, uint32_t step, uint32_t span) {
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) data += Le16(uint32_t(int32_t((i * step) % span) - int32_t(span / 2)));
    return MonoWave16(48000, data);
}

void PlayToTheEnd(CSoundSample* s) {
    ASSERT_EQ(s->Play(), 1);
    for (int i = 0; i < 500 && s->IsPlaying(); ++i) Sleep(20);
    EXPECT_EQ(s->IsCompleted(), 1);
}

}  // namespace

// Plays what the capture check looks for: a static sound, then a streamed one.
TEST(SoundCapture, StaticThenStreamed) {
    if (!DeviceExpected()) GTEST_SKIP() << "no sound device in this run";
    const std::string shortSound = CaptureSound(24000, 37, 20000);
    const std::string longSound = CaptureSound(144000, 53, 30000);
    CMemoryStream a, b;
    a.Attach(shortSound.data(), int32_t(shortSound.size()));
    b.Attach(longSound.data(), int32_t(longSound.size()));
    CSoundManager m(0, nullptr);
    ASSERT_EQ(m.Open(nullptr), 1);
    CSoundSample* s1 = m.CreateSample(&a, 0);
    CSoundSample* s2 = m.CreateSample(&b, 0);
    ASSERT_TRUE(s1 && s2);
    EXPECT_TRUE(s1->IsStatic());
    EXPECT_FALSE(s2->IsStatic());
    PlayToTheEnd(s1);
    PlayToTheEnd(s2);
}

namespace {

// A sound file of the folder the capture check made (TW_SOUND_CAPTURE_DIR,
// a Windows path), as a stream the sample reads.
struct CaptureFile {
    explicit CaptureFile(const char* name) {
        std::string path = std::string(std::getenv("TW_SOUND_CAPTURE_DIR")) + "\\" + name;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        }
        stream.Attach(bytes.data(), int32_t(bytes.size()));
    }
    std::string bytes;
    CMemoryStream stream;
};

}  // namespace

// Plays, one after another, what tests/media/sound_capture.py measures in the
// capture: volume 500, pan -10, twice the file's rate, a pause and resume, a
// position set while playing, a streamed sound looped twice, and 22.05 and
// 44.1 kHz sounds the device resamples to its 48 kHz.
TEST(SoundCapture, LevelsPitchPauseAndPositions) {
    if (!DeviceExpected() || !std::getenv("TW_SOUND_CAPTURE_DIR")) GTEST_SKIP() << "not measured in this run";
    CaptureFile level("level.wav"), pitch("pitch.wav"), longer("long.wav"), r22("r22.wav"), r44("r44.wav");
    CSoundManager m(0, nullptr);
    ASSERT_EQ(m.Open(nullptr), 1);
    auto sample = [&](CaptureFile& f) {
        f.stream.Seek(0, 0);
        CSoundSample* s = m.CreateSample(&f.stream, 0);
        EXPECT_NE(s, nullptr);
        return s;
    };
    CSoundSample* s = sample(level);
    ASSERT_TRUE(s);
    s->SetVolume(500);
    PlayToTheEnd(s);
    delete s;
    s = sample(level);
    s->SetPan(-10);
    PlayToTheEnd(s);
    delete s;
    s = sample(pitch);
    s->SetFrequency(96000);
    PlayToTheEnd(s);
    delete s;

    s = sample(longer);
    ASSERT_FALSE(s->IsStatic());
    ASSERT_EQ(s->Play(), 1);
    Sleep(200);
    EXPECT_EQ(s->Pause(), 1);
    Sleep(300);
    s->Resume();
    for (int i = 0; i < 500 && s->IsPlaying(); ++i) Sleep(20);
    EXPECT_EQ(s->IsCompleted(), 1);
    delete s;

    s = sample(longer);
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(s->SetPositionMs(1000), 1);
    for (int i = 0; i < 500 && s->IsPlaying(); ++i) Sleep(20);
    EXPECT_EQ(s->IsCompleted(), 1);
    delete s;

    s = sample(longer);
    s->SetLoop(1, 2);
    PlayToTheEnd(s);
    delete s;

    for (CaptureFile* f : {&r22, &r44}) {
        s = sample(*f);
        PlayToTheEnd(s);
        delete s;
    }
    // A sound counts as played once the buffer's play position passed its
    // end; the device still holds its last periods then. Keep the device
    // while they reach the capture, or the last sound's tail is lost when the
    // process ends.
    Sleep(500);
}
