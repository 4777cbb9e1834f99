#pragma once
// CISpeaker: the script class "Speaker", a sound source placed in a 3D
// world. It joins an engine sound object (L3DSound) of the world's sound
// list, which carries the position and is moved by the 51 location members;
// a sample that makes the sound; and the script camera whose listener hears
// it. With a 3D listener the sample is a 3D buffer fed with position,
// velocity and cone; otherwise the engine computes a volume and a pan from
// the camera, which an ordinary sample takes.
//
// A bank sound (by name or index) is a 3D sample on the camera's listener
// manager; a disk file or binary-bank element is an ordinary sample on the
// interpreter's manager. The listener's manager owns the 3D samples, so a
// camera that goes takes them first (CameraGone): the speaker stays, silent.
//
// Release undoes only what construction got to: the listener is released
// only when it was acquired, the camera left only when it was joined, and a
// camera or world that went is not touched again.
#include "script3d/location.h"

#include <cstdint>
#include <memory>

class CICamera;
class CIWorld;
class CSoundSample;
class CStream;
class L3DSound;

class CISpeaker : public CILocation {
public:
    explicit CISpeaker(CInterpretor* interpretor);
    ~CISpeaker() override;

    void CallMember(int32_t memberId) override;
    // New Speaker(sound, camera | world [, object | x, y, z]).
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    void ForgetWorld() override;
    void EngineObjectDestroyed(void* object) override;

    // The camera goes: the speaker lets go of it, its listener, its sample
    // and its engine sound, and stays alive without a sample.
    void CameraGone();

    // The speaker of an engine sound: the one bound to it, else a new one
    // on the world's first camera, loading the sound's sample by its name
    // (runtime errors 80, 77, 14, 33, 15).
    static CISpeaker* FromL3DSound(CInterpretor* interpretor, CIWorld* world, L3DSound* sound);
    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);

    // The camera's frame step at time now (ms): the listener, then every
    // follower whose sample is `only` (all of them for null). No runtime
    // error is raised.
    static void UpdateSpeakers(CICamera* camera, uint32_t now, CSoundSample* only);

    CSoundSample* Sample() const { return m_sample; }
    L3DSound* Sound() const { return m_sound; }
    CICamera* Camera() const { return m_camera; }
    // A 3D sample heard by a 3D listener.
    bool Is3DSample() const;

private:
    // Members from 52 on (ci_speaker_members.cpp).
    int32_t SetDistanceMax(); int32_t GetDistanceMax(); int32_t PlaySound(); int32_t StopSound();
    int32_t PauseSound(); int32_t ResumeSound(); int32_t GetVolume(); int32_t SetLoop(); int32_t IsSoundLooping();
    int32_t IsSoundPlaying(); int32_t IsSoundPaused(); int32_t IsSoundCompleted(); int32_t GetLoopCount();
    int32_t GetFrequency(); int32_t SetFrequency(); int32_t SetSpeakerConeAngle(); int32_t SetConeOutsideVolume();
    int32_t GetDuration(); int32_t SetPos(); int32_t GetPos();
    // PlaySound and ResumeSound: an active camera (runtime error 76), the
    // listener and this sound brought up to now.
    bool UpdateBeforePlaying();
    template <class Getter>
    int32_t AnswerFromSample(Getter get, int32_t withoutSample);

    // Construction steps (ci_speaker.cpp).
    // Acquires the camera's listener (runtime error 77) and follows it.
    void JoinCamera(CICamera* camera);
    // The sample by name or sound-bank index (runtime errors 14 and 33).
    void LoadByName(const char* name);
    void LoadByIndex(int32_t index);
    CStream* OpenByName(const char* name, bool* want3D);
    // Takes the stream over; a 3D sample goes on the listener's manager,
    // an ordinary one on the interpreter's (runtime error 14).
    void MakeSample(CStream* stream, bool want3D);
    void BindSound(CIWorld* world, L3DSound* sound);
    void DropSample();
    // Lets go of the engine sound without deleting it.
    void ForgetSound();

    // The frame step's parts (speaker_updates.cpp).
    static void UpdateListener(CICamera* camera, uint32_t now, bool notify);
    void UpdateSound(uint32_t now, bool notify);
    CIWorld* ScriptWorld() const;

    CSoundSample* m_sample = nullptr;
    std::unique_ptr<CStream> m_stream;
    L3DSound* m_sound = nullptr;
    CICamera* m_camera = nullptr;   // joined: a follower of this camera
    bool m_holdsListener = false;   // acquired the camera's listener
    uint32_t m_lastTime = 0;
    float m_last[3] = {};
};

// The world's sound values every speaker sets: the engine's volume and pan
// ranges, and the maximum distance a speaker with a sound starts with.
constexpr float kSpeakerMaximumVolume = 1000.0f, kSpeakerMinimumVolume = 0.0f;
constexpr float kSpeakerPanRight = 1000.0f, kSpeakerPanLeft = -1000.0f;
constexpr float kSpeakerDistanceMax = 100.0f;

void RegisterSpeakerClass();
