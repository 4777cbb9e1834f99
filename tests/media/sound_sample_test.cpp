// Samples on the fake device: layout, filling, the streaming step, loops,
// levels, positions and the WAVE export.
#include "audio_bytes.h"
#include "fake_sound.h"
#include "media/sound_levels.h"
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "runtime/io/memory_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <set>
#include <thread>
#if !defined(_WIN32)
#include <unistd.h>
#endif

using namespace audio_test;
using namespace sound_test;

namespace {

// Sample bytes that differ from their neighbours and from silence.
std::string Pattern(uint32_t bytes, uint32_t seed = 1) {
    std::string s(bytes, '\0');
    // Bytes run from 1 to 251, so none is zero. Each seed shifts the sequence by 13, so samples
    // made with different seeds hold different data.
    for (uint32_t i = 0; i < bytes; ++i) s[i] = char(((i * 7 + seed * 13) % 251) + 1);
    return s;
}

std::string WaveFile(uint32_t channels, uint32_t rate, uint32_t bits, const std::string& data) {
    return Riff(RiffChunk("fmt ", PcmFormat(channels, rate, bits)) + RiffChunk("data", data));
}

// A manager opened on the fake, with samples of the given files. The files
// and their streams outlive the manager, which destroys the samples.
struct Rig {
    explicit Rig(int32_t wantListener = 0) : manager(wantListener, nullptr) { EXPECT_EQ(manager.Open(nullptr), 1); }
    CSoundSample* Load(const std::string& file, int32_t want3D = 0) {
        // The strings and streams are held by unique_ptr, so the data pointer a stream was
        // attached to stays put when the vectors grow.
        files.emplace_back(new std::string(file));
        streams.emplace_back(new CMemoryStream);
        streams.back()->Attach(files.back()->data(), int32_t(files.back()->size()));
        return manager.CreateSample(streams.back().get(), want3D);
    }
    // sound is declared first, so the fake exists before the manager's constructor uses it and is
    // destroyed after the manager.
    FakeSound sound;
    std::vector<std::unique_ptr<std::string>> files;
    std::vector<std::unique_ptr<CMemoryStream>> streams;
    CSoundManager manager;
};

// Plays a streaming sample to its end in steps of step bytes, a tick after
// each: what the device played.
std::vector<uint8_t> PlayOut(FakeSound& sound, CSoundSample* s, uint32_t step, uint32_t maxBytes) {
    std::vector<uint8_t> played;
    FakeBuffer* b = sound.Secondary();
    // Stops when the fake buffer stops playing or after maxBytes, the bound that ends an endless
    // loop. Each Advance plays step bytes, and the tick after it lets the service refill what was
    // played.
    while (b->playing && played.size() < maxBytes) {
        b->Advance(step, &played);
        RunServiceTick();
    }
    return played;
}

}  // namespace

TEST(SoundLevels, VolumePanAndFrequencyTables) {
    // Volume runs from 0 to 1000 and pan from −1000 to 1000, and inputs outside those ranges
    // clamp: 5000 gives the same as 1000, and −2000 gives full left (−10000).
    const struct { int32_t in, volume, pan; } rows[] = {
        {-5, -10000, -2329}, {0, -10000, 0}, {500, -1003, 8996}, {1000, 0, 10000}, {5000, 0, 10000},
        {-10, -10000, -3333}, {-2000, -10000, -10000}, {2000, 0, 10000},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(VolumeToAttenuation(r.in), r.volume) << r.in;
        EXPECT_EQ(PanToDevicePan(r.in), r.pan) << r.in;
    }
    // 0 passes through, and any other rate is held between 100 and 100000.
    EXPECT_EQ(ClampFrequency(0), 0u);
    EXPECT_EQ(ClampFrequency(50), 100u);
    EXPECT_EQ(ClampFrequency(200000), 100000u);
    EXPECT_EQ(ClampFrequency(44100), 44100u);
}

TEST(SoundSample, ShortSoundsAreStaticLongOnesStreamThroughA1point2SecondRing) {
    Rig rig;
    // Mono 16-bit at 22050 Hz is 44100 bytes a second. One second (44100 bytes) stays static with
    // a buffer of the whole sound, while three seconds (132300 bytes) streams through a ring of
    // 1.2 seconds: 1.2 × 44100 = 52920.
    CSoundSample* one = rig.Load(WaveFile(1, 22050, 16, Pattern(44100)));
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->IsStatic());
    EXPECT_EQ(one->BufferSize(), 44100u);
    CSoundSample* three = rig.Load(WaveFile(1, 22050, 16, Pattern(132300)));
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->IsStatic());
    EXPECT_EQ(three->BufferSize(), 52920u);
    EXPECT_EQ(three->GetDurationMs(), 3000);
    // Not a sound file: no sample.
    const std::string junk = "not a sound at all";
    CMemoryStream s;
    s.Attach(junk.data(), int32_t(junk.size()));
    // Bytes that do not parse as a sound file give no sample.
    EXPECT_EQ(rig.manager.CreateSample(&s, 0), nullptr);
}

TEST(SoundSample, StaticPlayFillsTheWholeSoundAndEndsByPolling) {
    Rig rig;
    const std::string data = Pattern(4000);
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, data));
    ASSERT_EQ(s->Play(), 1);
    FakeBuffer* b = rig.sound.Secondary();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flags, 0x180E0u | kSoundBufferStatic);
    EXPECT_EQ(std::string(b->data.begin(), b->data.end()), data);
    EXPECT_TRUE(b->playing);
    EXPECT_FALSE(b->looping);
    EXPECT_EQ(s->IsPlaying(), 1);
    EXPECT_EQ(s->IsCompleted(), 0);
    // The fake is stopped by hand to stand for the device reaching the end. Completion is then
    // seen by polling the buffer's playing state.
    b->playing = false;  // the device reached the end
    EXPECT_EQ(s->IsPlaying(), 0);
    EXPECT_EQ(s->IsCompleted(), 1);
}

TEST(SoundSample, StreamingPlaysTheDataExactlyThenFinishes) {
    // 8-bit: the silence after the end is 0x80.
    for (uint32_t bits : {8u, 16u}) {
        Rig rig;
        const std::string data = Pattern(3 * 22050 * bits / 8);
        CSoundSample* s = rig.Load(WaveFile(1, 22050, bits, data));
        ASSERT_FALSE(s->IsStatic());
        ASSERT_EQ(s->Play(), 1);
        EXPECT_TRUE(rig.sound.timerRunning);
        // 997-byte steps: refills wrap around the ring's end at odd places.
        const std::vector<uint8_t> played = PlayOut(rig.sound, s, 997, 10 * uint32_t(data.size()));
        ASSERT_GE(played.size(), data.size());
        EXPECT_EQ(std::string(played.begin(), played.begin() + data.size()), data) << bits;
        // After the data comes only silence: 0x80 for 8-bit, 0 for 16-bit.
        for (size_t i = data.size(); i < played.size(); ++i)
            ASSERT_EQ(played[i], bits == 8 ? 0x80 : 0) << bits << " at " << i;
        EXPECT_EQ(s->IsPlaying(), 0);
        EXPECT_EQ(s->IsCompleted(), 1);
        // At the end, the position rests at the data's length.
        EXPECT_EQ(s->GetPosition(), data.size());
        EXPECT_FALSE(rig.sound.Secondary()->playing);
    }
}

TEST(SoundSample, CountedLoopStreamsTheDataTwiceThenCompletes) {
    Rig rig;
    const std::string data = Pattern(10000);
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, data));
    ASSERT_TRUE(s->IsStatic());
    // A counted loop turns a static-sized sound into a streaming one at Play, using the same
    // 52920-byte ring as a long sound.
    s->SetLoop(1, 2);
    EXPECT_EQ(s->GetLoopCount(), 2);
    ASSERT_EQ(s->Play(), 1);
    EXPECT_FALSE(s->IsStatic());
    EXPECT_EQ(s->BufferSize(), 52920u);
    const std::vector<uint8_t> played = PlayOut(rig.sound, s, 1500, 400000);
    ASSERT_GE(played.size(), 2 * data.size());
    EXPECT_EQ(std::string(played.begin(), played.begin() + 2 * data.size()), data + data);
    for (size_t i = 2 * data.size(); i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
    EXPECT_EQ(s->IsCompleted(), 1);

    // The loop count can be changed after completion and is read back as set.
    s->SetLoop(1, 3);
    EXPECT_EQ(s->GetLoopCount(), 3);
    // An endless loop keeps going: far more than the data, all of it data.
    s->SetLoop(1, 0);
    ASSERT_EQ(s->Play(), 1);
    const std::vector<uint8_t> endless = PlayOut(rig.sound, s, 1500, 200000);
    for (size_t i = 0; i < endless.size(); ++i) ASSERT_EQ(endless[i], uint8_t(data[i % data.size()])) << i;
    EXPECT_EQ(s->IsPlaying(), 1);
}

TEST(SoundSample, LostBufferIsRestoredAndRefilledFromAThird) {
    Rig rig;
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, Pattern(132300)));
    ASSERT_EQ(s->Play(), 1);
    FakeBuffer* b = rig.sound.Secondary();
    std::vector<uint8_t> played;
    b->Advance(3000, &played);
    RunServiceTick();
    // Stands for a lost buffer: stopped, cursor at 0, and the lock log cleared, so only the next
    // tick's locks are counted.
    b->lost = true;
    b->playing = false;
    b->cursor = 0;
    b->locks.clear();
    RunServiceTick();
    EXPECT_EQ(b->restores, 1);
    ASSERT_EQ(b->locks.size(), 1u);
    // After the restore, a single lock refills from offset 0 for 2 × 52920 / 6 = 17640 bytes, a
    // third of the ring.
    EXPECT_EQ(b->locks[0], std::make_pair(0u, 2u * 52920u / 6u));
    EXPECT_TRUE(b->playing);
}

TEST(SoundSample, PrimaryFormatIsRaisedToTheFirstSoundsFormat) {
    Rig rig;
    // The primary buffer starts at mono 8-bit 22050 Hz. Playing a stereo 16-bit 44100 Hz sound
    // raises it to that format: blockAlign 2 × 2 = 4, and avgBytesPerSec 44100 × 4 = 176400.
    rig.sound.Primary()->format = CAudioFormat{1, 1, 22050, 22050, 1, 8, 0};
    CSoundSample* s = rig.Load(WaveFile(2, 44100, 16, Pattern(4000)));
    ASSERT_EQ(s->Play(), 1);
    const CAudioFormat& f = rig.sound.Primary()->format;
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, 44100u);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.avgBytesPerSec, 176400u);
}

TEST(SoundSample, SettingsAreClampedStoredAndAppliedAtPlay) {
    Rig rig;
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, Pattern(4000)));
    EXPECT_EQ(s->SetVolume(5000), 1);
    EXPECT_EQ(s->GetVolume(), 1000);
    EXPECT_EQ(s->SetVolume(-5), 1);
    EXPECT_EQ(s->GetVolume(), 0);
    EXPECT_EQ(s->SetPan(-2000), 1);
    EXPECT_EQ(s->GetPan(), -1000);
    // 50 rises to the 100 floor, but 0 gives back the sample's own rate of 22050.
    EXPECT_EQ(s->SetFrequency(50), 1);
    EXPECT_EQ(s->GetFrequency(), 100u);
    EXPECT_EQ(s->SetFrequency(0), 1);
    EXPECT_EQ(s->GetFrequency(), 22050u);
    s->SetVolume(500);
    s->SetPan(-10);
    s->SetFrequency(200000);
    // The stored values reach the device only at Play: 500 becomes −1003, −10 becomes −3333, and
    // 200000 becomes 100000. Once a buffer exists, SetVolume applies at once.
    ASSERT_EQ(s->Play(), 1);
    FakeBuffer* b = rig.sound.Secondary();
    EXPECT_EQ(b->volume, -1003);
    EXPECT_EQ(b->pan, -3333);
    EXPECT_EQ(b->frequency, 100000u);
    EXPECT_EQ(s->SetVolume(1000), 1);
    EXPECT_EQ(b->volume, 0);
}

TEST(SoundSample, PositionsAreLimitedAndMoveTheStream) {
    Rig rig;
    const std::string data = Pattern(132300);
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, data));
    // −1 ms clamps to 0, and 999999 clamps to the 132300 data bytes.
    EXPECT_EQ(s->SetPositionMs(-1), 1);
    EXPECT_EQ(s->GetPosition(), 0u);
    EXPECT_EQ(s->SetPosition(999999), 1);
    EXPECT_EQ(s->GetPosition(), data.size());
    ASSERT_EQ(s->Play(), 1);
    // A playing stream given a place goes on from there.
    EXPECT_EQ(s->SetPositionMs(2000), 1);
    // 2000 ms × 44100 bytes a second / 1000 = 88200, and the played output below is the data from
    // that byte on.
    EXPECT_EQ(s->GetPosition(), 88200u);
    EXPECT_EQ(s->IsPlaying(), 1);
    const std::vector<uint8_t> played = PlayOut(rig.sound, s, 997, 400000);
    ASSERT_GE(played.size(), data.size() - 88200);
    EXPECT_EQ(std::string(played.begin(), played.begin() + (data.size() - 88200)), data.substr(88200));
    EXPECT_EQ(s->IsCompleted(), 1);
    // Odd milliseconds land on a whole frame.
    EXPECT_EQ(s->SetPositionMs(1), 1);
    // 1 ms is 44.1 bytes, which rounds down to 44, a whole 2-byte frame.
    EXPECT_EQ(s->GetPosition(), 44u);
}

TEST(SoundSample, ThreeDSettingsWaitForTheBufferAndStereoFallsBackToPlain) {
    Rig rig(1);
    CSoundSample* mono = rig.Load(WaveFile(1, 22050, 16, Pattern(4000)), 1);
    EXPECT_EQ(mono->SetConeAngles(30, 90), 1);
    // The distances clamp to 1 through 1e9, and cone angles set before Play are held and sent when
    // the buffer is made.
    EXPECT_EQ(mono->SetDistances(0.5f, 2e9f), 1);
    float lo = 0, hi = 0;
    EXPECT_EQ(mono->GetDistances(&lo, &hi), 1);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 1.0e9f);
    ASSERT_EQ(mono->Play(), 1);
    EXPECT_EQ(rig.sound.Secondary()->flags, 0x180B0u | kSoundBufferStatic);
    EXPECT_TRUE(rig.sound.calls.Has("angles 30.000000 90.000000 0.000000"));
    EXPECT_EQ(mono->Set3DPosition(1, 2, 3), 1);
    EXPECT_TRUE(rig.sound.calls.Has("pos 1.000000 2.000000 3.000000"));

    CSoundSample* stereo = rig.Load(WaveFile(2, 22050, 16, Pattern(4000)), 1);
    ASSERT_EQ(stereo->Play(), 1);
    // A stereo sound asked for 3D gets a plain buffer, stops wanting 3D, and answers 0 to 3D
    // calls.
    EXPECT_EQ(rig.sound.Secondary()->flags, 0x180E0u | kSoundBufferStatic);
    EXPECT_EQ(stereo->Wants3D(), 0);
    EXPECT_EQ(stereo->Set3DPosition(1, 2, 3), 0);

}

TEST(SoundSample, ThreeDWithoutAListenerDegradesToPlain) {
    Rig plain(0);
    CSoundSample* s = plain.Load(WaveFile(1, 22050, 16, Pattern(4000)), 1);
    ASSERT_EQ(s->Play(), 1);
    // With no listener in the manager, a mono 3D request gets a plain buffer as well.
    EXPECT_EQ(s->Wants3D(), 0);
    EXPECT_EQ(plain.sound.Secondary()->flags, 0x180E0u | kSoundBufferStatic);
}

TEST(SoundSample, EmptySoundDoesNotPlay) {
    Rig rig;
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, ""));
    ASSERT_NE(s, nullptr);
    // An empty sound does not play, but a loop over it streams silence and completes.
    EXPECT_EQ(s->Play(), 0);
    EXPECT_EQ(s->IsPlaying(), 0);
    s->SetLoop(1, 2);
    EXPECT_EQ(s->Play(), 1);  // a loop over nothing streams silence and ends
    PlayOut(rig.sound, s, 5000, 200000);
    EXPECT_EQ(s->IsCompleted(), 1);
}

TEST(SoundSample, CallsAfterReleaseAllSoundDevicesRecreateTheDevice) {
    Rig rig;
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, Pattern(132300)));
    ASSERT_EQ(s->Play(), 1);
    ReleaseAllSoundDevices();
    EXPECT_EQ(rig.sound.device, nullptr);
    // Releasing the devices drops the sample's buffer and stops the timer. A setter still answers
    // 1 and stores its value, and Play makes a new device and applies the stored volume.
    EXPECT_FALSE(s->HasBuffer());
    EXPECT_EQ(s->IsPlaying(), 0);
    EXPECT_FALSE(rig.sound.timerRunning);
    EXPECT_EQ(s->SetVolume(300), 1);
    ASSERT_EQ(s->Play(), 1);
    EXPECT_NE(rig.sound.device, nullptr);
    EXPECT_EQ(rig.sound.Secondary()->volume, VolumeToAttenuation(300));
}

namespace {

class CaptureStream : public COutStream {
public:
    uint32_t Write(const void* b, int32_t n) override {
        // A nonzero return marks a failed write, given once the total would pass failAt. Seek does
        // not move anything.
        if (failAt >= 0 && int64_t(bytes.size()) + n > failAt) return 1;
        bytes.append(static_cast<const char*>(b), size_t(n));
        return 0;
    }
    uint32_t Flush() override { return 0; }
    int32_t GetSize() override { return int32_t(bytes.size()); }
    int32_t Tell() override { return int32_t(bytes.size()); }
    int32_t Seek(int32_t, int) override { return int32_t(bytes.size()); }
    std::string bytes;
    int64_t failAt = -1;
};

}  // namespace

TEST(SoundSample, WaveExportIsTheHeaderAndTheData) {
    Rig rig;
    const std::string data = Pattern(1000);
    CSoundSample* s = rig.Load(WaveFile(1, 22050, 16, data));
    // 1000 data bytes plus the 44-byte header make 1044, and the RIFF size of 1036 is the file
    // less its first 8 bytes.
    EXPECT_EQ(s->GetWaveFileSize(), 1044u);
    CaptureStream out;
    EXPECT_EQ(s->SaveAsWave(&out), 1);
    ASSERT_EQ(out.bytes.size(), 1044u);
    EXPECT_EQ(out.bytes, "RIFF" + Le32(1036) + "WAVEfmt " + Le32(16) + PcmFormat(1, 22050, 16) + "data" + Le32(1000) + data);
    // A second export after playing starts from the start again.
    s->Play();
    CaptureStream again;
    s->SaveAsWave(&again);
    EXPECT_EQ(again.bytes, out.bytes);
    CaptureStream failing;
    failing.failAt = 600;
    // A write failure during the export surfaces as a thrown int32_t and not as a return value.
    EXPECT_THROW(s->SaveAsWave(&failing), int32_t);
}

TEST(SoundSample, ServiceAgainstChangesOnAnotherThreadNeitherDeadlocksNorRaces) {
    // A watchdog: a deadlock ends the run instead of hanging it.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        // 1200 waits of 50 ms put a limit of about a minute on the run, teardown included.
        for (int i = 0; i < 1200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            fprintf(stderr, "sound stress: deadlock\n");
            std::abort();
        }
    });
    {
        Rig rig;
        std::vector<CSoundSample*> samples;
        for (int i = 0; i < 3; ++i) samples.push_back(rig.Load(WaveFile(1, 22050, 16, Pattern(132300, i))));
        std::atomic<bool> stop{false};
        // The ticker runs the service about every millisecond while the main thread plays, loops,
        // seeks, stops and releases devices.
        std::thread ticker([&] {
            while (!stop) {
                RunServiceTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int round = 0; round < 40; ++round) {
            CSoundSample* s = samples[round % samples.size()];
            s->Play();
            // round % 3 cycles through the counts 0 (endless), 1 and 2. Positions reach 39 × 977 =
            // 38103, and devices are released in rounds 0, 13, 26 and 39.
            s->SetLoop(1, round % 3);
            s->SetPosition(uint32_t(round * 977));
            s->IsPlaying();
            s->GetPosition();
            if (round % 5 == 0) s->Stop(1, 1);
            if (round % 13 == 0) ReleaseAllSoundDevices();
        }
        stop = true;
        // The ticker is joined before the Rig's scope ends, so no tick runs against a destroyed
        // manager.
        ticker.join();
    }
    // done is set only after the Rig is destroyed, so the watchdog also covers its teardown.
    done = true;
    watchdog.join();
}

#if defined(TW_AUDIO_FIXTURES) && defined(TW_SOX_PATH) && defined(TW_FFMPEG_PATH)
// The export of a fixture sound of each layout (channels and sample size)
// read back by sox and by ffmpeg: both take its header as written and give
// back exactly its data.
TEST(SoundSample, ExportsReadBackBySoxAndFfmpeg) {
    const std::string folder = TW_AUDIO_FIXTURES;
    std::istringstream manifest(Slurp(folder + "/manifest.txt"));
    char dir[] = "/tmp/tw-export-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/export.wav", raw = std::string(dir) + "/back.raw";
    std::string line;
    std::set<std::pair<uint32_t, uint32_t>> layouts;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string name, kind;
        uint32_t channels = 0, rate = 0, bits = 0;
        fields >> name >> kind >> channels >> rate >> bits;
        // Each manifest line is name, kind, channels, rate and bits. Lines that are empty, marked
        // refuse, or repeat a channels-and-bits layout already tested are skipped.
        if (name.empty() || kind == "refuse" || !layouts.insert({channels, bits}).second) continue;
        SCOPED_TRACE(name);
        Rig rig;
        CSoundSample* s = rig.Load(Slurp(folder + "/" + name));
        ASSERT_NE(s, nullptr);
        CaptureStream out;
        ASSERT_EQ(s->SaveAsWave(&out), 1);
        ASSERT_GT(out.bytes.size(), 44u);
        // What follows the 44-byte header is the data that each reader must give back.
        const std::string data = out.bytes.substr(44);
        {
            std::ofstream f(wav, std::ios::binary);
            f.write(out.bytes.data(), std::streamsize(out.bytes.size()));
        }
        const std::string readers[] = {
            std::string(TW_SOX_PATH) + " -q " + wav + " -t raw " + raw,
            std::string(TW_FFMPEG_PATH) + " -v error -y -i " + wav + " -map 0:a -c copy -f data " + raw,
        };
        for (const std::string& command : readers) {
            // The old output is removed first, so a reader that writes nothing cannot pass on the
            // previous reader's file.
            std::remove(raw.c_str());
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            EXPECT_TRUE(Slurp(raw) == data) << command;
        }
    }
    std::remove(wav.c_str());
    std::remove(raw.c_str());
    rmdir(dir);
    // At least four distinct layouts must have been found in the manifest and tested.
    EXPECT_GE(layouts.size(), 4u);
}
#endif
