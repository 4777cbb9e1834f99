// Managers on the fake device: opening, the shared device and window, the
// primary buffer's fallbacks, the listener and the no-sound path.
#include "audio_bytes.h"
#include "fake_sound.h"
#include "media/interpreter_sound.h"
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "runtime/interp/interpretor.h"
#include "runtime/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace audio_test;
using namespace sound_test;

// Each row is the set of primary-buffer flag values the fake accepts, and the manager falls back
// through them on Open. The rows show that only the first two sets yield a listener, that the
// third yields a primary buffer without one, and that an empty set still opens with neither.
TEST(SoundManager, PrimaryBufferFallbacksDecideTheListener) {
    const struct { std::set<uint32_t> accepted; bool primary, listener; } rows[] = {
        {{0x4011, 0x11, 0x1}, true, true},
        {{0x11, 0x1}, true, true},
        {{0x1}, true, false},  // a plain primary buffer has no listener
        {{}, false, false},    // no primary buffer: still open, no listener
    };
    for (const auto& r : rows) {
        // A new fake for each row, so no device, listener or count carries over between rows.
        FakeSound sound;
        sound.primaryFlagsAccepted = r.accepted;
        CSoundManager m(1, nullptr);
        ASSERT_EQ(m.Open(nullptr), 1);
        EXPECT_EQ(m.PrimaryBuffer() != nullptr, r.primary);
        EXPECT_EQ(m.Listener() != nullptr, r.listener);
        // The manager asked for a listener with its first argument 1, yet WantsListener answers 0
        // when none was made, so it reports the outcome and not the request.
        EXPECT_EQ(m.WantsListener(), r.listener ? 1 : 0);
        // Listener settings need a listener: without one, SetRolloffFactor answers 0.
        EXPECT_EQ(m.SetRolloffFactor(2.0f), r.listener ? 1 : 0);
    }
}

TEST(SoundManager, SecondManagerSharesDeviceAndWindow) {
    FakeSound sound;
    {
        CSoundManager a(0, nullptr);
        // The hidden window is made in the constructor, before Open.
        EXPECT_EQ(sound.windowsMade, 1);
        EXPECT_EQ(SharedSoundWindow(), &sound.hiddenWindow);
        ASSERT_EQ(a.Open(nullptr), 1);
        EXPECT_EQ(a.Open(nullptr), 1);  // already open: nothing more
        {
            // A caller's window is passed here, but because a manager already exists, neither a
            // second window nor a second cooperative level is set up, and the existing device is
            // reused.
            CSoundManager b(1, reinterpret_cast<void*>(0x1234));
            ASSERT_EQ(b.Open(nullptr), 1);
            EXPECT_EQ(sound.deviceCreates, 1);
            EXPECT_EQ(sound.cooperativeLevels, 1);
            EXPECT_EQ(sound.windowsMade, 1);
        }
        // b's destruction leaves the device and window alone while a still exists.
        EXPECT_NE(sound.device, nullptr);  // a still holds it
        EXPECT_TRUE(sound.destroyed.empty());
    }
    EXPECT_EQ(sound.device, nullptr);
    ASSERT_EQ(sound.destroyed.size(), 1u);  // the owned window, with the last manager
    // The library is loaded once and unloaded once, however many managers share it.
    EXPECT_EQ(sound.loads, 1);  // the second manager only counts the load
    EXPECT_EQ(sound.unloads, 1);
}

TEST(SoundManager, UnownedWindowIsForgottenWithTheLastManager) {
    FakeSound sound;
    int callerWindow = 0;
    { CSoundManager a(0, &callerWindow); }
    EXPECT_TRUE(sound.destroyed.empty());  // the caller's window is the caller's
    CSoundManager b(0, nullptr);
    // The shared window was dropped with the last manager, so the next manager makes its own
    // hidden window again.
    EXPECT_EQ(SharedSoundWindow(), &sound.hiddenWindow);
}

TEST(SoundManager, ListenerClampsAndOrientation) {
    FakeSound sound;
    CSoundManager m(1, nullptr);
    ASSERT_EQ(m.Open(nullptr), 1);
    // The setters clamp: rolloff to 0 through 10 (−1 gives 0, 25 gives 10), doppler to at most 10,
    // and a distance factor of 0 becomes FLT_MIN.
    EXPECT_EQ(m.SetRolloffFactor(-1.0f), 1);
    EXPECT_EQ(m.GetRolloffFactor(), 0.0f);
    EXPECT_EQ(m.SetRolloffFactor(25.0f), 1);
    EXPECT_EQ(m.GetRolloffFactor(), 10.0f);
    EXPECT_EQ(m.SetDopplerFactor(11.0f), 1);
    EXPECT_EQ(m.GetDopplerFactor(), 10.0f);
    EXPECT_EQ(m.SetDistanceFactor(0.0f), 1);
    EXPECT_EQ(m.GetDistanceFactor(), FLT_MIN);
    EXPECT_EQ(m.SetListenerOrientation(0, 0, 1, 0, 1, 0), 1);
    // With front (0,0,1) and top (0,1,0), the device receives a top Y of −1, the sign flipped.
    EXPECT_EQ(sound.listener->lastTopY, -1.0f);
    // After the device was let go the getter brings it back.
    ReleaseAllSoundDevices();
    // Listener() only reads and does not recreate the device, while GetRolloffFactor below does.
    EXPECT_EQ(m.Listener(), nullptr);
    EXPECT_EQ(m.GetRolloffFactor(), 0.0f);  // a new listener's own value
    EXPECT_NE(m.Listener(), nullptr);
    EXPECT_EQ(sound.deviceCreates, 2);

    CSoundManager plain(0, nullptr);
    ASSERT_EQ(plain.Open(nullptr), 1);
    EXPECT_EQ(plain.SetListenerPosition(1, 2, 3), 0);
    // A manager made without a listener answers 0 to every listener setter.
    EXPECT_EQ(plain.SetRolloffFactor(1.0f), 0);
}

TEST(SoundManager, NoSoundMeansOpenFailsAndEverythingAnswersZero) {
    // Both with and without the library, a missing device makes Open fail, and EnsureDevice never
    // tries a second create.
    for (bool libraryPresent : {false, true}) {
        FakeSound sound;
        CMemoryStream stream;
        sound.libraryPresent = libraryPresent;
        sound.deviceAvailable = false;
        CSoundManager m(1, nullptr);
        EXPECT_EQ(m.Open(nullptr), 0);
        EXPECT_EQ(m.IsOpen(), 0);
        const int creates = sound.deviceCreates;
        EXPECT_EQ(m.EnsureDevice(), 0);
        EXPECT_EQ(sound.deviceCreates, creates);  // never through a library that is not there
        EXPECT_EQ(m.SetListenerPosition(1, 2, 3), 0);
        EXPECT_EQ(m.GetRolloffFactor(), 0.0f);
        // One channel at 22050 Hz, 16 bits, with 400 data bytes: a sample can still be parsed from
        // the stream with no device, but every call on it answers 0 and no buffer is made.
        const std::string file = Riff(RiffChunk("fmt ", PcmFormat(1, 22050, 16)) + RiffChunk("data", std::string(400, 'x')));
        stream.Attach(file.data(), int32_t(file.size()));
        CSoundSample* s = m.CreateSample(&stream, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Play(), 0);
        EXPECT_EQ(s->IsPlaying(), 0);
        EXPECT_EQ(s->Pause(), 0);
        EXPECT_EQ(s->Set3DPosition(1, 2, 3), 0);
        EXPECT_EQ(sound.buffers.size(), 0u);
    }
}

TEST(SoundManager, TimerThatCannotStartStopsStreaming) {
    FakeSound sound;
    sound.timerWorks = false;
    // Mono 8-bit at 8000 Hz is 8000 bytes a second, so 40000 bytes is five seconds, long enough to
    // stream. Streaming needs the service timer, so when the timer fails Play answers 0 and keeps
    // no buffer.
    const std::string file = Riff(RiffChunk("fmt ", PcmFormat(1, 8000, 8)) + RiffChunk("data", std::string(40000, 'x')));
    CMemoryStream stream;
    CSoundManager m(0, nullptr);
    ASSERT_EQ(m.Open(nullptr), 1);
    stream.Attach(file.data(), int32_t(file.size()));
    CSoundSample* s = m.CreateSample(&stream, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Play(), 0);
    EXPECT_FALSE(s->HasBuffer());
}

TEST(SoundManager, EachInterpreterHasOneOpenedAtItsFirstUse) {
    FakeSound sound;
    CInterpretor in;
    // Before Load, the interpreter has no manager to give.
    EXPECT_EQ(SoundManagerOf(&in), nullptr);  // not loaded
    ASSERT_EQ(in.Load(), 1);
    EXPECT_EQ(sound.windowsMade, 1);
    // Load makes the window but opens no sound. The first SoundManagerOf opens it, without a
    // listener, and later calls return the same manager.
    EXPECT_EQ(sound.loads, 0);  // loading a program opens no sound
    CSoundManager* m = SoundManagerOf(&in);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IsOpen(), 1);
    EXPECT_EQ(m->WantsListener(), 0);
    EXPECT_EQ(SoundManagerOf(&in), m);
    EXPECT_EQ(sound.loads, 1);
    in.Unload();
    // Unload destroys the window and lets go of the device.
    EXPECT_EQ(sound.destroyed.size(), 1u);
    EXPECT_EQ(sound.device, nullptr);
}
