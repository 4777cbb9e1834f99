#pragma once
// The gateway to the sound device. Each manager owns its samples; all managers
// share one device, one library load, one hidden window, one lock and one
// 50 ms service timer that keeps streaming samples fed.
//
//   CSoundManager manager(0, nullptr);        // no listener, the hidden window
//   if (manager.Open(nullptr)) {               // 0: no sound; every call then answers 0
//       CSoundSample* s = manager.CreateSample(stream, 0);   // null: not a sound file
//       if (s) s->Play();
//   }                                          // destroying the manager destroys its samples
//
// The stream given to CreateSample must outlive the sample. Every public call
// takes the global sound lock; none throws, failures answer 0 (0.0 for the
// getters). The timer's tick runs on a thread of its own and touches only the
// managers and samples.
#include "runtime/io/stream.h"

#include <cstdint>
#include <vector>

class COsSoundBuffer;
class COsSoundListener;
class CSoundSample;

class CSoundManager {
public:
    // Takes window as the shared window when there is none yet (not owned), or
    // creates the hidden sound window when window is null.
    CSoundManager(int32_t wantListener, void* window);
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Loads the library and creates (or shares) the device, on window or the
    // shared window; 1 when open (also when it already was), else 0.
    int32_t Open(void* window);
    int32_t IsOpen() const { return m_open; }
    // Re-creates the shared device (and this manager's primary buffer and
    // listener) after ReleaseAllSoundDevices; 1 when the device exists. 0 unless open.
    int32_t EnsureDevice();

    // A sample loaded from stream, owned by this manager, or null.
    CSoundSample* CreateSample(CStream* stream, int32_t want3D);
    // Unlinks a sample that is being destroyed (its destructor calls this).
    void RemoveSample(CSoundSample* sample);
    // release 1: stops every sample and releases its buffers, then stops the
    // timer when nothing plays; 0: stops the playing and paused ones.
    void StopAllSamples(int32_t release);
    int32_t HasActiveSample();

    // The listener; each answers 0 without device, without wantListener or
    // without a listener, else 1 when the device accepts.
    int32_t SetListenerVelocity(float x, float y, float z);
    int32_t SetListenerPosition(float x, float y, float z);
    int32_t SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
    int32_t SetRolloffFactor(float value);    // clamped to 0..10
    int32_t SetDopplerFactor(float value);    // clamped to 0..10
    int32_t SetDistanceFactor(float value);   // clamped to the positive normal floats
    float GetRolloffFactor();                 // 0.0 when the device cannot be had
    float GetDopplerFactor();
    float GetDistanceFactor();

    // For the samples.
    COsSoundBuffer* PrimaryBuffer() const { return m_primaryBuffer; }
    COsSoundListener* Listener() const { return m_listener; }
    int32_t WantsListener() const { return m_wantListener; }
    const std::vector<CSoundSample*>& Samples() const { return m_samples; }

private:
    friend void ReleaseAllSoundDevices();
    friend int32_t CreateSoundDevice(CSoundManager* manager);
    void ReleaseDeviceParts();

    int32_t m_open;
    COsSoundBuffer* m_primaryBuffer;
    void* m_window;
    COsSoundListener* m_listener;
    int32_t m_wantListener;
    float m_rolloffFactor;
    float m_distanceFactor;
    float m_dopplerFactor;
    std::vector<CSoundSample*> m_samples;
};

// Stops and releases every sample's buffers, the listeners and primary
// buffers and the shared device, so that another user can take the wave
// output. Managers stay open; their next operation re-creates the device.
void ReleaseAllSoundDevices();
// 1 when any sample of any open manager plays or is paused.
int32_t AnySampleActive();

// The service timer and its guard, for the samples. The guard keeps a tick
// away from a sample whose buffer or list changes; it is not reentrant.
int32_t StartServiceTimer();
void StopServiceTimerIfIdle();
void LockService();
void UnlockService();
// One tick of the timer, as the timer thread runs it.
void RunServiceTick();
// The shared window (tests look at it), or null.
void* SharedSoundWindow();
