#pragma once
// CISound: the script class "Sound", one sample of the interpreter's sound
// manager loaded from a sound-bank element (by name or index), a package
// resource or disk file, or a memory block. All volume, pan, frequency, loop
// and position logic lives in the sample (media/sound_sample.h); this class
// reads arguments, applies their defaults and forwards.
//
// Without a sample (the load failed) every member but StopAllSamples does
// nothing and the getters answer GetVolume 1000 and 0 for the rest. Without a
// sound device the sample loads all the same: Play then does nothing and
// IsPlaying stays 0.
//
// The sample reads from the object's stream (and the stream from the
// object's copy of a memory block), so release goes sample, stream, data.
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <memory>

class CSoundSample;
class CStream;

class CISound : public CIBaseClassImpl {
public:
    explicit CISound(CInterpretor* interpretor);
    ~CISound() override;

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // New Sound(name or bank index): runtime error 21 unless exactly one
    // argument, 14 when the sound cannot be opened or loaded (also for an
    // argument of another kind and a package without a sound bank), 33 when
    // the sound bank has no element at that index.
    void ConstructFromArgs() override;

    // Loads the sound from a copy of size bytes at block (a WAVE or AIFF file
    // image) and brings the object alive; runtime error 14 for a null block,
    // a size of 0 or less, or bytes that are no sound this runtime plays.
    void LoadFromMemory(const void* block, int32_t size);

    CSoundSample* Sample() const { return m_sample; }

private:
    CStream* OpenNamed(const char* name);
    CStream* OpenBankIndex(int32_t index);
    // Makes the sample over stream (taken over), or raises 14.
    void LoadSample(CStream* stream);
    void ReleaseSound();
    // Answers what the sample's getter gives, or withoutSample.
    template <class Getter>
    int32_t AnswerFromSample(Getter get, int32_t withoutSample);

    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t GetVolume();
    int32_t GetPan();
    int32_t GetFrequency();
    int32_t SetVolume();
    int32_t SetPan();
    int32_t SetFrequency();
    int32_t SetLoop();
    int32_t IsLooping();
    int32_t IsPlaying();
    int32_t IsPaused();
    int32_t IsCompleted();
    int32_t GetLoopCount();
    int32_t StopAllSamples();
    int32_t GetDuration();
    int32_t SetPos();
    int32_t GetPos();

    std::unique_ptr<CStream> m_stream;
    std::unique_ptr<uint8_t[]> m_data;
    CSoundSample* m_sample = nullptr;
};
