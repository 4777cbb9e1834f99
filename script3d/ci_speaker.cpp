// CISpeaker's construction, the speakers of engine sounds, and the object's
// life; the members are in ci_speaker_members.cpp, the frame step in
// speaker_updates.cpp.
#include "script3d/ci_speaker.h"

#include "engine3d/camera.h"
#include "engine3d/location.h"
#include "engine3d/sound_objects.h"
#include "engine3d/world.h"
#include "media/interpreter_sound.h"
#include "media/sound_manager.h"
#include "media/sound_sample.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_world.h"

#include <new>
#include <string>

namespace {

// Streams over package elements get a file handle of their own: the sound
// service timer reads them on its thread while the script may read the
// package.
constexpr int kOwnHandle = 1;
// The buffer for a sample name read back from an engine sound in FromL3DSound.
constexpr int32_t kSoundNameSize = 260;

// The script camera of the world's first engine camera, made on demand;
// runtime error 80 without one.
CICamera* FirstCamera(CInterpretor* in, CIWorld* world) {
    // A missing world, a missing engine world or an empty camera list leaves first null. Any
    // result of FromEngineObject that is not a CICamera raises the error.
    L3DWorld* engine = world != nullptr ? world->GetEngineWorld() : nullptr;
    L3DCamera* first = engine != nullptr && engine->GetCameraList().GetCount() > 0 ? engine->GetCameraList().GetAt(0)
                                                                                     : nullptr;
    auto* camera = dynamic_cast<CICamera*>(CILocation::FromEngineObject(in, world, first));
    if (camera == nullptr)
        RaiseError(in, kErrorWorldWithoutCamera);
    return camera;
}

// The engine's volume and pan ranges that speakers work with.
void SetWorldSoundValues(L3DSoundList& list) {
    // These are set on the world's sound list before a speaker creates or binds an engine sound.
    list.maximumVolume = kSpeakerMaximumVolume;
    list.minimumVolume = kSpeakerMinimumVolume;
    list.panRight = kSpeakerPanRight;
    list.panLeft = kSpeakerPanLeft;
}

}  // namespace

CISpeaker::CISpeaker(CInterpretor* interpretor) : CILocation(interpretor, kClassSpeaker) {}

CISpeaker::~CISpeaker() = default;

CIWorld* CISpeaker::ScriptWorld() const { return dynamic_cast<CIWorld*>(m_world); }

bool CISpeaker::Is3DSample() const {
    // All three must hold: there is a sample, it asked for 3D, and the joined camera has a 3D
    // listener.
    return m_sample != nullptr && m_sample->Wants3D() && m_camera != nullptr && m_camera->HasListener3D();
}

// ---- construction ----

void CISpeaker::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    // Argument 0 is the sound and argument 1 the host. A Camera host gives its world, and a World
    // host gives its first camera; any other host raises.
    CIBaseClassImpl* host = GetArgCount(in) > 1 ? ObjectArgumentOrNull(in, 1) : nullptr;
    CICamera* camera = nullptr;
    CIWorld* world = nullptr;
    if (host != nullptr && host->m_classId == kClassCamera) {
        camera = dynamic_cast<CICamera*>(host);
        world = camera != nullptr ? camera->ScriptWorld() : nullptr;
    } else if (host != nullptr && host->m_classId == kClassWorld) {
        world = dynamic_cast<CIWorld*>(host);
        camera = FirstCamera(in, world);
    }
    if (camera == nullptr)
        RaiseError(in, kErrorNotCameraOrWorld);
    // Without a third argument the sound is placed at the origin with zero angles.
    L3DLocation place(0, 0, 0, 0, 0, 0);
    if (GetArgCount(in) > 2)
        ReadPositionArgs(in, place, 2);
    // The camera is joined before the sample is loaded, because MakeSample takes a 3D sample's
    // manager from m_camera.
    JoinCamera(camera);
    const CValue* source = GetArg(in, 0);
    std::string name;
    // A text argument loads by name. An integer loads by sound-bank index, and its decimal form (3
    // gives "3") becomes the engine sound's name.
    if (source->GetTag() == CValue::kText) {
        name = source->GetText() != nullptr ? source->GetText() : "";
        LoadByName(name.c_str());
    } else if (source->GetTag() == CValue::kInt) {
        name = std::to_string(source->GetInt());
        LoadByIndex(source->GetInt());
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    L3DWorld* engine = world != nullptr ? world->GetEngineWorld() : nullptr;
    if (engine == nullptr)
        RaiseError(in, kErrorOutOfMemory);  // no world to make the engine sound in
    L3DSoundList& list = engine->GetSoundList();
    SetWorldSoundValues(list);
    // This speaker is passed as the sound's callback; FromL3DSound later finds it again through
    // GetCallback.
    L3DSound* sound = list.CreateSound(name.c_str(), this);
    if (sound == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    sound->CopyPosition(place);
    BindSound(world, sound);
    world->RefreshViews();
    // The 3D sample keeps its minimum distance and takes kSpeakerDistanceMax as its maximum, but
    // only when GetDistances succeeds.
    list.fadeDistance = kSpeakerDistanceMax;
    float minimum = 0.0f, maximum = 0.0f;
    if (Is3DSample() && m_sample->GetDistances(&minimum, &maximum))
        m_sample->SetDistances(minimum, kSpeakerDistanceMax);
}

void CISpeaker::JoinCamera(CICamera* camera) {
    // m_holdsListener is set only after AcquireListener succeeds, so Destroy and CameraGone
    // release only a listener that was acquired.
    if (!camera->AcquireListener())
        RaiseError(m_interpretor, kErrorNoSoundListener);
    m_holdsListener = true;
    m_camera = camera;
    // As a follower, the speaker is reached by the camera's frame step and its CameraGone calls.
    camera->AddFollower(this);
}

CStream* CISpeaker::OpenByName(const char* name, bool* want3D) {
    CProgramContainer* package = PackageOf(m_interpretor);
    // A sound-bank element plays in 3D; anything else is an ordinary sound.
    if (package != nullptr) {
        if (CElement* element = package->FindElement(name, kBankSounds)) {
            *want3D = true;
            return element->OpenStream(kOwnHandle);
        }
        *want3D = false;
        return package->OpenResource(name, kBankBinary, kOwnHandle);
    }
    *want3D = false;
    // An empty name, a failed open or a failed allocation returns null, which MakeSample turns
    // into an error; the unique_ptr deletes the unopened file.
    std::unique_ptr<CFileStream> file(new (std::nothrow) CFileStream);
    if (file == nullptr || name[0] == '\0' || file->Open(name) != kIoOk)
        return nullptr;
    return file.release();
}

void CISpeaker::LoadByName(const char* name) {
    bool want3D = false;
    CStream* stream = OpenByName(name, &want3D);
    MakeSample(stream, want3D);
}

void CISpeaker::LoadByIndex(int32_t index) {
    CProgramContainer* package = PackageOf(m_interpretor);
    if (package == nullptr || package->FindBankById(kBankSounds) == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    CElement* element = package->GetElement(index, kBankSounds);
    if (element == nullptr)
        RaiseError(m_interpretor, kErrorNoSceneElement);
    MakeSample(element->OpenStream(kOwnHandle), true);
}

void CISpeaker::MakeSample(CStream* stream, bool want3D) {
    // Owning the stream at once deletes it on every raising path. m_stream takes it only after the
    // sample exists, so the stream lives as long as the sample made over it.
    std::unique_ptr<CStream> owned(stream);
    CSoundManager* manager = want3D ? m_camera->GetListener() : SoundManagerOf(m_interpretor);
    if (owned == nullptr || manager == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    m_sample = manager->CreateSample(owned.get(), want3D ? 1 : 0);
    if (m_sample == nullptr)
        RaiseError(m_interpretor, kErrorBadArgument);
    m_stream = std::move(owned);
}

void CISpeaker::BindSound(CIWorld* world, L3DSound* sound) {
    SetWorld(world);
    BindEngineObject(sound, sound, nullptr);
    m_sound = sound;
    // The bind time and the sound's position are recorded as the speaker's last known time and
    // position.
    m_lastTime = TickerTime(m_interpretor);
    for (int i = 0; i < 3; ++i)
        m_last[i] = sound->GetPosition()[i];
}

// ---- the speakers of engine sounds ----

CISpeaker* CISpeaker::FromL3DSound(CInterpretor* in, CIWorld* world, L3DSound* sound) {
    if (sound == nullptr)
        return nullptr;
    // A sound already bound to a speaker returns that speaker, so one engine sound has one
    // speaker.
    if (auto* bound = dynamic_cast<CISpeaker*>(sound->GetCallback()))
        return bound;
    char name[kSoundNameSize] = "";
    sound->GetSampleName(name, sizeof name);
    CICamera* camera = FirstCamera(in, world);
    // The camera is joined and the sample loaded before binding. Because m_sound is still null,
    // the Destroy below cannot delete the engine sound.
    auto* speaker = new (std::nothrow) CISpeaker(in);
    if (speaker == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    try {
        speaker->JoinCamera(camera);
        speaker->LoadByName(name);
    } catch (...) {
        speaker->Destroy(0);  // nothing of the engine's is touched yet
        throw;
    }
    SetWorldSoundValues(world->GetEngineWorld()->GetSoundList());
    speaker->BindSound(world, sound);
    return speaker;
}

CILocation* CISpeaker::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    // A world or object of the wrong type becomes null; for a null sound, FromL3DSound returns
    // null.
    return FromL3DSound(interpretor, dynamic_cast<CIWorld*>(world), dynamic_cast<L3DSound*>(object));
}

// ---- life ----

void CISpeaker::DropSample() {
    delete m_sample;  // unlinks itself from its manager
    m_sample = nullptr;
    // The stream is freed after the sample that was made over it.
    m_stream.reset();
}

void CISpeaker::ForgetSound() {
    if (m_sound == nullptr)
        return;
    L3DSound* sound = m_sound;
    // m_sound is cleared first, and the base handler is called directly instead of this class's
    // override, so the speaker is not deleted here.
    m_sound = nullptr;
    UnlinkEngineObject();
    CILocation::EngineObjectDestroyed(static_cast<LManageCLBKObject*>(sound));
}

void CISpeaker::CameraGone() {
    CICamera* camera = m_camera;
    if (camera == nullptr)
        return;
    // The camera is left first. The sample is dropped before the listener is released because the
    // listener's manager owns a 3D sample, and the listener is released only if this speaker
    // acquired it.
    camera->RemoveFollower(this);
    ForgetSound();
    DropSample();  // a 3D sample belongs to the camera's listener
    m_camera = nullptr;
    if (m_holdsListener)
        camera->ReleaseListener();
    m_holdsListener = false;
    SetBusyOnce();
}

void CISpeaker::ForgetWorld() {
    ForgetSound();  // the world deletes it
    CILocation::ForgetWorld();
    SetBusyOnce();
}

int32_t CISpeaker::OnObjectDeleted(CIBaseClassImpl* object) {
    // The camera going takes the sample and sound but keeps the speaker. The world going only
    // forgets the sound; other objects go to the base handler.
    if (object != nullptr && object == m_camera) {
        CameraGone();
        return 0;
    }
    if (object != nullptr && object == ScriptWorld()) {
        ForgetWorld();
        return 0;
    }
    return CILocation::OnObjectDeleted(object);
}

void CISpeaker::EngineObjectDestroyed(void* object) {
    // The base handler gets any object that is not this speaker's sound.
    if (m_sound == nullptr || object != static_cast<LManageCLBKObject*>(m_sound)) {
        CILocation::EngineObjectDestroyed(object);
        return;
    }
    m_sound = nullptr;
    CILocation::EngineObjectDestroyed(object);
    // During a release of everything, or while a member of this object is running, the speaker
    // stays alive without its sound.
    if (IsReleasingAll(m_interpretor) || m_activeCalls > 0)
        return;  // a running member keeps the object; its sound is gone
    // Called from the engine's destructor: nothing may unwind through it.
    try {
        DeleteScriptObject(m_interpretor, this);
    } catch (...) {
    }
}

void CISpeaker::Destroy(int32_t releaseAll) {
    // The world and the sound are saved first, because m_sound is cleared below and the base
    // Destroy runs before the sound is deleted.
    CIWorld* world = ScriptWorld();
    L3DSound* sound = m_sound;
    m_sound = nullptr;
    UnlinkEngineObject();
    if (m_camera != nullptr)
        m_camera->RemoveFollower(this);
    DropSample();
    if (m_camera != nullptr && m_holdsListener)
        m_camera->ReleaseListener();
    m_camera = nullptr;
    m_holdsListener = false;
    CILocation::Destroy(releaseAll);
    // Release of everything only forgets the sound: its world deletes it.
    if (sound != nullptr && releaseAll == 0 && world != nullptr && world->GetEngineWorld() != nullptr) {
        world->GetEngineWorld()->GetSoundList().DeleteSound(sound);
        world->RefreshViews();
    }
    delete this;
}

void RegisterSpeakerClass() {
    // The wrapper factory makes Wrap, and so FromL3DSound, the way engine sounds get their script
    // objects.
    RegisterClassBinding(kClassSpeaker, {&MakeScriptObject<CISpeaker>, nullptr});
    CILocation::RegisterWrapperFactory(L3DSound::kKindSound, &CISpeaker::Wrap);
}
