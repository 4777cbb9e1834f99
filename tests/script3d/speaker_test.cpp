// The Speaker class and the camera's listener on a loaded interpreter over
// the fake sound device: which side a speaker is heard on (through the 3D
// values the device is given, and through the engine's pan), the frame step,
// construction, the members, the listener factors, what outlives what, and
// half-built speakers that must release exactly what they took.
#include "engine3d/sound_objects.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "media/sound_sample.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_camera_members.h"
#include "script3d/ci_speaker.h"
#include "script3d/ci_speaker_members.h"
#include "script3d/ci_world.h"
#include "script3d/ci_world_members.h"
#include "script3d/directx_level.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/media/audio_bytes.h"
#include "tests/media/fake_sound.h"
#include "tests/support/test_files.h"

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace audio_test;
using namespace sound_test;

namespace {

constexpr int32_t kSpeakerViewW = 160, kSpeakerViewH = 120;

std::string Pcm(uint32_t bytes) {
    std::string s(bytes, '\0');
    for (uint32_t i = 0; i < bytes; ++i) s[i] = char((i * 7) % 251 + 1);
    return s;
}
std::string Wave(uint32_t channels) { return Riff(RiffChunk("fmt ", PcmFormat(channels, 8000, 16)) + RiffChunk("data", Pcm(8000))); }

uint32_t Level6() { return 0x600; }

// The numbers of the newest device call that starts with what (Fake3D's log).
std::vector<float> Last(const FakeCalls& calls, const std::string& what) {
    for (auto it = calls.log.rbegin(); it != calls.log.rend(); ++it)
        if (it->rfind(what + " ", 0) == 0) {
            std::istringstream in(it->substr(what.size()));
            std::vector<float> v(3);
            in >> v[0] >> v[1] >> v[2];
            return v;
        }
    return {};
}

int Count(const FakeCalls& calls, const std::string& what) {
    int n = 0;
    for (const std::string& s : calls.log) n += s.rfind(what + " ", 0) == 0;
    return n;
}

class SpeakerTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        RegisterDirectXLevelService(&Level6);  // 3D sound in use natively too
        CBankWriter sounds(kBankSounds, "Sounds");
        ASSERT_EQ(sounds.AddData("tone", "", Wave(1).data(), int32_t(Wave(1).size()), false), 0u);
        ASSERT_EQ(sounds.AddData("stereo", "", Wave(2).data(), int32_t(Wave(2).size()), false), 0u);
        CBufferStream bank;
        ASSERT_EQ(sounds.Write(&bank, true), 0u);
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Speakers";
        d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        const std::string path = m_folder.File("speakers.pkg");
        ASSERT_TRUE(WriteWholeFile(path, package));
        m_disk = m_folder.File("disk.wav");
        const std::string disk = Wave(1);
        ASSERT_TRUE(WriteWholeFile(m_disk, std::vector<uint8_t>(disk.begin(), disk.end())));
        Start(path.c_str());
        RegisterCameraClass();
        RegisterSpeakerClass();
        SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
    }
    void TearDown() override {
        SetTickerClock(&m_interp, nullptr, nullptr);
        LoadedInterpreterTest::TearDown();
        RegisterDirectXLevelService();
    }
    // A world and a camera drawing into a surface with a window handle (the listener
    // hears through the window). Sound3D: whether the program asks for it.
    void MakeScene(int32_t sound3D = 1) {
        ProgramState(&m_interp).SetSound3DRequested(sound3D);
        m_surface = NewSurface();
        m_world = dynamic_cast<CIWorld*>(New(kClassWorld, {m_surface}));
        ASSERT_NE(m_world, nullptr);
        m_camera = NewCamera();
        ASSERT_NE(m_camera, nullptr);
    }
    CISurface* NewSurface() {
        auto* surface = dynamic_cast<CISurface*>(New(kClassSurface, {kSpeakerViewW, kSpeakerViewH, 32}));
        surface->SetOwnerWindow(nullptr, &m_windowHandle);
        return surface;
    }
    // A surface that stands for a window's: it has a window handle.
    CICamera* NewCamera() { return dynamic_cast<CICamera*>(New(kClassCamera, {m_world, NewSurface()})); }
    void Advance(uint32_t ms) { m_now += ms; }
    CISpeaker* NewSpeaker(std::initializer_list<CallArg> args) {
        return dynamic_cast<CISpeaker*>(New(kClassSpeaker, args));
    }
    L3DSoundList& Sounds() { return m_world->GetEngineWorld()->GetSoundList(); }
    double Number(CIBaseClassImpl* object, int32_t member, std::initializer_list<CallArg> args = {}) {
        CValue* v = Call(object, member, args);
        EXPECT_EQ(v->GetTag(), uint32_t(CValue::kDouble));
        return v->GetDouble();
    }

    // Which side the device hears the 3D sample on: its position against the
    // listener's right (top x front; the device's y points up where the
    // engine's screen y points down). Negative: left.
    float Side3D() {
        const FakeListener* l = m_sound.listener;
        const std::vector<float> p = Last(m_sound.calls, "pos");
        EXPECT_NE(l, nullptr);
        EXPECT_EQ(p.size(), 3u);
        if (l == nullptr || p.size() != 3) return 0.0f;
        const float t[3] = {l->top[0], l->top[1], l->top[2]}, f[3] = {l->front[0], l->front[1], l->front[2]};
        const float right[3] = {t[1] * f[2] - t[2] * f[1], t[2] * f[0] - t[0] * f[2], t[0] * f[1] - t[1] * f[0]};
        float side = 0.0f;
        for (int i = 0; i < 3; ++i) side += (p[i] - l->position[i]) * right[i];
        return side;
    }

    FakeSound m_sound;
    TestFolder m_folder;
    std::string m_disk;
    int m_windowHandle = 0;
    uint32_t m_now = 1000;
    CISurface* m_surface = nullptr;
    CIWorld* m_world = nullptr;
    CICamera* m_camera = nullptr;
};

// ---- which side ----

// With a 3D listener the device is given the listener's and the sample's
// places: a speaker left of the camera lies left of the listener; turning
// the camera puts it on the right; moving the speaker across puts it left
// again.
TEST_F(SpeakerTest, TheDeviceHearsA3DSpeakerOnTheSideItStands) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, -50, 0, 10});
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(speaker->Is3DSample());
    Call(speaker, kSpeakerPlaySound);
    EXPECT_EQ(Int(speaker, kSpeakerIsSoundPlaying), 1);
    EXPECT_LT(Side3D(), -40.0f);
    Call(m_camera, kCameraTurnBack);
    Call(m_camera, kCameraRender);  // the frame brings the listener up to date
    EXPECT_GT(Side3D(), 40.0f);
    Call(speaker, kSpeakerSetPosition, {50, 0, 10});
    Advance(40);
    Call(m_camera, kCameraRender);
    EXPECT_LT(Side3D(), -40.0f);
}

// Without 3D sound the engine's pan for the camera reaches the sample:
// left of the camera is a negative pan, and it follows turns and moves.
TEST_F(SpeakerTest, WithoutThreeDSoundTheEnginesPanReachesTheSample) {
    MakeScene(0);
    Call(m_camera, kCameraRender);  // the camera's view width comes with a frame
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, -50, 0, 10});
    ASSERT_NE(speaker, nullptr);
    EXPECT_FALSE(speaker->Is3DSample());
    Call(speaker, kSpeakerPlaySound);
    const int32_t left = speaker->Sample()->GetPan();
    EXPECT_LT(left, -100);
    EXPECT_GT(speaker->Sample()->GetVolume(), 0);
    EXPECT_LT(speaker->Sample()->GetVolume(), 1000);  // 50 units of the 100 that fade it out
    Call(m_camera, kCameraTurnBack);
    Call(m_camera, kCameraRender);
    EXPECT_GT(speaker->Sample()->GetPan(), 100);
    // Facing it again, a speaker further left pans further left.
    Call(m_camera, kCameraTurnBack);
    Call(speaker, kSpeakerSetPosition, {-5, 0, 100});
    Call(m_camera, kCameraRender);
    const int32_t nearer = speaker->Sample()->GetPan();
    EXPECT_LT(nearer, 0);
    Call(speaker, kSpeakerSetPosition, {-15, 0, 100});
    Call(m_camera, kCameraRender);
    EXPECT_LT(speaker->Sample()->GetPan(), nearer);
}

// A disk file is an ordinary sample even beside a 3D listener: the frame
// still runs the engine's volume and pan for it, which would otherwise stay
// as they were when it was made.
TEST_F(SpeakerTest, AnOrdinarySampleBesideA3DListenerFollowsTheEnginesPan) {
    MakeScene();
    Call(m_camera, kCameraRender);
    CISpeaker* file = NewSpeaker({m_disk.c_str(), m_camera, -50, 0, 10});
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Sample()->Wants3D(), 0);
    ASSERT_TRUE(m_camera->HasListener3D());
    Call(m_camera, kCameraRender);
    EXPECT_LT(file->Sample()->GetPan(), -100);
    Call(m_camera, kCameraTurnBack);
    Call(m_camera, kCameraRender);
    EXPECT_GT(file->Sample()->GetPan(), 100);
}

// ---- the frame step ----

TEST_F(SpeakerTest, EachFrameGivesVelocitiesOverTheTimeSinceTheLastUpdate) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, 0, 0, 50});
    Call(speaker, kSpeakerPlaySound);
    Advance(100);
    Call(speaker, kSpeakerSetPosition, {10, 0, 50});
    Call(m_camera, kCameraSetPosition, {0, 0, -5});
    Call(m_camera, kCameraRender);
    EXPECT_EQ(Last(m_sound.calls, "pos"), (std::vector<float>{10, 0, 50}));
    EXPECT_EQ(Last(m_sound.calls, "vel"), (std::vector<float>{100, 0, 0}));  // 10 units in 0.1 s
    EXPECT_EQ(m_sound.listener->velocity[2], -50.0f);
    EXPECT_EQ(Last(m_sound.calls, "cone"), (std::vector<float>{0, -0.0f, 1}));

    // No time passed: the previous velocities stay, nothing infinite is given.
    const int velocities = Count(m_sound.calls, "vel"), listenerVelocities = m_sound.listener->velocities;
    Call(speaker, kSpeakerSetPosition, {20, 0, 50});
    Call(m_camera, kCameraRender);
    EXPECT_EQ(Count(m_sound.calls, "vel"), velocities);
    EXPECT_EQ(m_sound.listener->velocities, listenerVelocities);
    EXPECT_EQ(Last(m_sound.calls, "pos"), (std::vector<float>{20, 0, 50}));

    // A huge move in a millisecond saturates instead of overflowing.
    Advance(1);
    Call(speaker, kSpeakerSetPosition, {3e38, 0, 50});
    Call(m_camera, kCameraRender);
    const std::vector<float> v = Last(m_sound.calls, "vel");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(std::isfinite(v[0]));
}

// ---- construction ----

TEST_F(SpeakerTest, ConstructionPlacesTheSoundAndSetsTheWorldsSoundValues) {
    MakeScene();
    CIBaseClassImpl* marker = New(kClassPosition, {7, 8, 9});
    struct Case {
        const char* what;
        CallArg source;
        bool fromWorld;
        std::vector<CallArg> place;
        float x, y, z;
        int32_t want3D;
    };
    const Case cases[] = {
        {"bank name on the camera, at the origin", "tone", false, {}, 0, 0, 0, 1},
        {"bank index on the world, at x, y, z", 0, true, {1, 2, 3}, 1, 2, 3, 1},
        {"disk file at an object's place", m_disk.c_str(), false, {marker}, 7, 8, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIBaseClassImpl* host = c.fromWorld ? static_cast<CIBaseClassImpl*>(m_world) : m_camera;
        CISpeaker* s = nullptr;
        switch (c.place.size()) {
        case 0: s = NewSpeaker({c.source, host}); break;
        case 1: s = NewSpeaker({c.source, host, c.place[0]}); break;
        default: s = NewSpeaker({c.source, host, c.place[0], c.place[1], c.place[2]}); break;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Camera(), m_camera);  // the world's first camera
        ASSERT_NE(s->Sample(), nullptr);
        EXPECT_EQ(s->Sample()->Wants3D(), c.want3D);
        EXPECT_EQ(Number(s, kSpeakerGetX), c.x);
        EXPECT_EQ(Number(s, kSpeakerGetY), c.y);
        EXPECT_EQ(Number(s, kSpeakerGetZ), c.z);
        EXPECT_EQ(Sounds().maximumVolume, 1000.0f);
        EXPECT_EQ(Sounds().minimumVolume, 0.0f);
        EXPECT_EQ(Sounds().panRight, 1000.0f);
        EXPECT_EQ(Sounds().panLeft, -1000.0f);
        EXPECT_EQ(Sounds().fadeDistance, 100.0f);
        // A later speaker resets the distance a script changed.
        Call(s, kSpeakerSetDistanceMax, {500.0});
        EXPECT_EQ(Sounds().fadeDistance, 500.0f);
    }
    EXPECT_EQ(Sounds().GetCount(), 3);
    EXPECT_EQ(m_camera->GetFollowers().size(), 3u);
}

// ---- members ----

TEST_F(SpeakerTest, DistanceAndConeMembers) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, 0, 0, 20});
    EXPECT_EQ(Number(speaker, kSpeakerGetDistanceMax), 100.0);
    Call(speaker, kSpeakerSetDistanceMax);
    EXPECT_EQ(Number(speaker, kSpeakerGetDistanceMax), 100.0);
    EXPECT_EQ(Sounds().fadeDistance, 100.0f);
    Call(speaker, kSpeakerSetDistanceMax, {250.0});
    EXPECT_EQ(Number(speaker, kSpeakerGetDistanceMax), 250.0);
    EXPECT_EQ(Sounds().fadeDistance, 250.0f);

    // The cone set before the first play reaches the buffer that play makes.
    Call(speaker, kSpeakerSetSpeakerConeAngle, {300, 90});
    Call(speaker, kSpeakerPlaySound);
    EXPECT_EQ(Last(m_sound.calls, "angles"), (std::vector<float>{90, 300, 0}));
    EXPECT_EQ(Last(m_sound.calls, "max"), (std::vector<float>{250, 0, 0}));
    Call(speaker, kSpeakerSetSpeakerConeAngle, {-5});
    EXPECT_EQ(Last(m_sound.calls, "angles"), (std::vector<float>{360, 360, 0}));
    Call(speaker, kSpeakerSetConeOutsideVolume, {500});
    EXPECT_EQ(Last(m_sound.calls, "outside"), (std::vector<float>{-5000, 0, 0}));

    // An ordinary sample has no cone, and its distance is the world's.
    CISpeaker* file = NewSpeaker({m_disk.c_str(), m_camera});
    const size_t calls = m_sound.calls.log.size();
    Call(file, kSpeakerSetSpeakerConeAngle, {10, 20});
    Call(file, kSpeakerSetDistanceMax, {70.0});
    EXPECT_EQ(Number(file, kSpeakerGetDistanceMax), 70.0);
    EXPECT_EQ(m_sound.calls.log.size(), calls);
}

TEST_F(SpeakerTest, StopWithAndWithoutReleaseAndTheSampleMembers) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera});
    EXPECT_EQ(Int(speaker, kSpeakerGetDuration), 500);
    EXPECT_EQ(Int(speaker, kSpeakerGetFrequency), 8000);
    Call(speaker, kSpeakerPlaySound);
    Call(speaker, kSpeakerStopSound, {0});
    EXPECT_EQ(Int(speaker, kSpeakerIsSoundPlaying), 0);
    EXPECT_TRUE(speaker->Sample()->HasBuffer());
    Call(speaker, kSpeakerPlaySound);
    Call(speaker, kSpeakerStopSound);
    EXPECT_FALSE(speaker->Sample()->HasBuffer());
    Call(speaker, kSpeakerPlaySound);
    Call(speaker, kSpeakerSetPos, {250});
    EXPECT_EQ(Int(speaker, kSpeakerGetPos), 250);
    EXPECT_EQ(ErrorOf(speaker, kSpeakerSetPos), 21);
    Call(speaker, kSpeakerSetLoop, {1, 3});
    EXPECT_EQ(Int(speaker, kSpeakerIsSoundLooping), 1);
    Call(speaker, kSpeakerSetFrequency, {11025});
    EXPECT_EQ(Int(speaker, kSpeakerGetFrequency), 11025);
}

// The camera's factors reach the listener while it exists; without one they
// answer 0 and a bad value is not even looked at.
TEST_F(SpeakerTest, TheCamerasListenerFactors) {
    MakeScene();
    const int32_t sets[] = {kCameraSetSpeakerRollOffFactor, kCameraSetSpeakerDopplerFactor,
                            kCameraSetSpeakerDistanceFactor};
    const int32_t gets[] = {kCameraGetSpeakerRollOffFactor, kCameraGetSpeakerDopplerFactor,
                            kCameraGetSpeakerDistanceFactor};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ErrorOf(m_camera, sets[i], {"x"}), -1);
        EXPECT_EQ(Number(m_camera, gets[i]), 0.0);
    }
    CISpeaker* speaker = NewSpeaker({"tone", m_camera});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Call(m_camera, sets[i], {2.5});
        EXPECT_EQ(Number(m_camera, gets[i]), 2.5);
        Call(m_camera, sets[i]);
        EXPECT_EQ(Number(m_camera, gets[i]), i == 2 ? double(FLT_MIN) : 0.0);  // distance stays positive
        EXPECT_EQ(ErrorOf(m_camera, sets[i], {"x"}), 115);
    }
    EXPECT_EQ(m_sound.listener->rolloff, 0.0f);
    DeleteScriptObject(&m_interp, speaker);
    EXPECT_EQ(m_camera->GetListener(), nullptr);
    EXPECT_EQ(Number(m_camera, gets[0]), 0.0);
}

// ---- what outlives what ----

TEST_F(SpeakerTest, ACameraOrWorldThatGoesLeavesASilentSpeaker) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, -10, 0, 0});
    Call(speaker, kSpeakerPlaySound);
    CValue held(speaker);  // the script's variable
    DeleteScriptObject(&m_interp, m_camera);
    ASSERT_EQ(held.GetTag(), uint32_t(CValue::kObject));
    EXPECT_EQ(speaker->Sample(), nullptr);
    EXPECT_EQ(speaker->Camera(), nullptr);
    EXPECT_EQ(Int(speaker, kSpeakerGetVolume), 1000);
    EXPECT_EQ(Int(speaker, kSpeakerIsSoundPlaying), 0);
    EXPECT_EQ(Int(speaker, kSpeakerGetDuration), 0);
    EXPECT_EQ(Int(speaker, kSpeakerGetFrequency), 0);
    EXPECT_EQ(ErrorOf(speaker, kSpeakerPlaySound), -1);
    EXPECT_EQ(Sounds().GetCount(), 1);  // the engine sound stays, forgotten

    // A second speaker on a new camera, whose world then goes.
    CICamera* camera = NewCamera();
    CISpeaker* second = NewSpeaker({"tone", camera, 5, 0, 0});
    CValue heldToo(second);
    DeleteScriptObject(&m_interp, m_world);
    ASSERT_EQ(heldToo.GetTag(), uint32_t(CValue::kObject));
    EXPECT_EQ(second->Sound(), nullptr);
    EXPECT_EQ(Int(second, kSpeakerGetX), 0);
    Call(second, kSpeakerSetDistanceMax, {5.0});
    Call(camera, kCameraRender);
    DeleteScriptObject(&m_interp, second);
    EXPECT_EQ(camera->GetListener(), nullptr);
}

TEST_F(SpeakerTest, TheEngineSoundAndTheWorldsLookupsLeadToTheSameObject) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera, 0, 0, 100});
    CValue held(speaker);
    EXPECT_EQ(Call(m_world, kWorldGetSpeaker, {0})->GetObject(), speaker);
    Call(m_camera, kCameraRender);  // picking works on the drawn frame
    EXPECT_EQ(Call(m_camera, kCameraFindObjectAt, {kSpeakerViewW / 2, kSpeakerViewH / 2, 32})->GetObject(), speaker);
    EXPECT_EQ(Call(m_world, kWorldGetSpeaker, {"tone"})->GetObject(), speaker);

    // An engine sound without a speaker gets one, loading its sample by name.
    L3DSound* bare = Sounds().CreateSound("tone", nullptr);
    const int32_t at = Sounds().GetAt(0) == bare ? 0 : 1;
    auto* made = dynamic_cast<CISpeaker*>(Call(m_world, kWorldGetSpeaker, {at})->GetObject());
    CValue found(made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Sound(), bare);
    EXPECT_EQ(made->Camera(), m_camera);
    EXPECT_NE(made->Sample(), nullptr);
    EXPECT_EQ(Call(m_world, kWorldGetSpeaker, {at})->GetObject(), made);
    EXPECT_EQ(Call(m_world, kWorldGetSpeaker, {1 - at})->GetObject(), speaker);

    // The engine deletes a sound: its script object goes with it.
    const int32_t speakers = CountInstances(&m_interp, kClassSpeaker);
    Sounds().DeleteSound(speaker->Sound());
    EXPECT_EQ(CountInstances(&m_interp, kClassSpeaker), speakers - 1);
    EXPECT_EQ(held.GetTag(), uint32_t(CValue::kInt));
}

// ---- half-built speakers ----

// Each failed construction releases what it took and no more: after all of
// them, the one good speaker still holds the listener, and deleting it
// deletes the listener.
TEST_F(SpeakerTest, AFailedConstructionReleasesOnlyWhatItTook) {
    MakeScene();
    CISpeaker* good = NewSpeaker({"tone", m_camera});
    ASSERT_NE(good, nullptr);
    CISurface* bare = NewSurface();
    bare->SetOwnerWindow(nullptr, nullptr);
    CIBaseClassImpl* windowless = New(kClassCamera, {m_world, bare});
    CIBaseClassImpl* emptyWorld = New(kClassWorld, {NewSurface()});
    struct Case {
        const char* what;
        std::vector<CallArg> args;
        int32_t code;
    };
    const Case cases[] = {
        {"a surface as the host", {"tone", m_surface}, 75},
        {"no host", {"tone"}, 75},
        {"a world without a camera", {"tone", emptyWorld}, 80},
        {"a camera without a window", {"tone", windowless}, 77},
        {"a double as the source", {1.5, m_camera}, 14},
        {"no such sound", {"nothing", m_camera}, 14},
        {"an index past the bank", {7, m_camera}, 33},
        {"a stereo sound is still a sound", {"stereo", m_camera}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CallArg>& a = c.args;
        const int32_t code = a.size() == 1 ? NewError(kClassSpeaker, {a[0]}) : NewError(kClassSpeaker, {a[0], a[1]});
        EXPECT_EQ(code, c.code);
        EXPECT_NE(m_camera->GetListener(), nullptr);
    }
    EXPECT_EQ(m_camera->GetFollowers().size(), 2u);  // the good one and the stereo one
    EXPECT_EQ(Sounds().GetCount(), 2);
    for (int32_t n = CountInstances(&m_interp, kClassSpeaker); n > 0; --n) {
        EXPECT_NE(m_camera->GetListener(), nullptr);
        DeleteScriptObject(&m_interp, m_camera->GetFollowers().back());
    }
    EXPECT_EQ(m_camera->GetListener(), nullptr);
    EXPECT_EQ(Sounds().GetCount(), 0);
}

// An inactive camera refuses to play; a machine without sound plays
// nothing and answers 0 from the listener, and the script goes on.
TEST_F(SpeakerTest, AnInactiveCameraRefusesAndNoSoundGoesOn) {
    MakeScene();
    CISpeaker* speaker = NewSpeaker({"tone", m_camera});
    CICamera* other = NewCamera();
    ASSERT_TRUE(other->IsActive());
    EXPECT_EQ(ErrorOf(speaker, kSpeakerPlaySound), 76);
    EXPECT_EQ(ErrorOf(speaker, kSpeakerResumeSound), 76);
    Call(m_camera, kCameraActivateRender);
    EXPECT_EQ(ErrorOf(speaker, kSpeakerPlaySound), -1);

    m_sound.deviceAvailable = false;
    ReleaseAllSoundDevices();
    CICamera* silent = NewCamera();
    CISpeaker* quiet = NewSpeaker({"tone", silent, 1, 2, 3});
    ASSERT_NE(quiet, nullptr);
    Call(quiet, kSpeakerPlaySound);
    Call(silent, kCameraRender);
    EXPECT_EQ(Int(quiet, kSpeakerIsSoundPlaying), 0);
    Call(silent, kCameraSetSpeakerRollOffFactor, {3.0});
    EXPECT_EQ(Number(silent, kCameraGetSpeakerRollOffFactor), 0.0);
}

}  // namespace
