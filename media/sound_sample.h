#pragma once
// One playable sound of a CSoundManager: an audio reader delivering PCM bytes
// and a device buffer playing them. A sound shorter than 2.4 s is loaded whole
// into a static buffer; a longer one, or one that loops a counted number of
// times or endlessly, streams through a 1.2 s ring the manager's timer refills.
// The sample keeps its settings and re-creates its buffer at every Play and
// after ReleaseAllSoundDevices.
//
// Made only by CSoundManager::CreateSample; deleting it unlinks it from its
// manager, stops it and releases its buffers. Settings answer 1 when accepted
// (also before any buffer exists), 0 when the device cannot be had or refuses.
// Levels: volume 0..1000, pan -1000 (left)..1000 (right), frequency 0 (the
// file's own rate) or 100..100000 Hz. Positions are PCM bytes or milliseconds.
#include "media/audio_reader.h"

#include <cstdint>

class COsSound3DBuffer;
class COsSoundBuffer;
class CSoundManager;

class CSoundSample {
public:
    explicit CSoundSample(CSoundManager* manager);
    ~CSoundSample();
    CSoundSample(const CSoundSample&) = delete;
    CSoundSample& operator=(const CSoundSample&) = delete;

    // Opens the reader over stream and chooses the layout: 0, or 2 when the
    // stream is no sound file this runtime reads.
    int32_t Load(CStream* stream, int32_t want3D);

    int32_t Play();  // 1 when playback started
    // release 1 also releases the buffers; guard 1 takes the service guard and
    // stops the timer afterwards when nothing plays.
    void Stop(int32_t release, int32_t guard);
    int32_t Pause();   // 1 when a playing buffer paused
    int32_t Resume();  // always 0
    int32_t IsPlaying();
    int32_t IsPaused() const { return m_paused; }
    int32_t IsCompleted();
    int32_t IsLooping();
    int32_t GetLoopCount();
    // count: plays of a looping sound, 0 endless. An endless loop turns a
    // static sample streaming; so does Play with a counted loop.
    void SetLoop(int32_t loop, uint32_t count);

    int32_t SetVolume(int32_t volume);
    int32_t SetPan(int32_t pan);
    int32_t SetFrequency(uint32_t hz);
    uint32_t GetFrequency();
    int32_t GetVolume() const { return m_volume; }
    int32_t GetPan() const { return m_pan; }

    int32_t SetPositionMs(int32_t ms);
    int32_t GetPositionMs();
    int32_t GetDurationMs();
    int32_t SetPosition(uint32_t bytes);
    uint32_t GetPosition();

    // 3D: 0 unless 3D was asked for and the manager has a listener.
    int32_t Set3DPosition(float x, float y, float z);
    int32_t Set3DVelocity(float x, float y, float z);
    int32_t SetConeOrientation(float x, float y, float z);
    int32_t SetDistances(float minDistance, float maxDistance);  // each 1..1e9
    int32_t SetConeOutsideVolume(int32_t volume);                // 0..1000
    int32_t SetConeAngles(uint32_t inside, uint32_t outside);    // degrees
    int32_t GetDistances(float* minDistance, float* maxDistance);

    // The timer's step for a streaming sample (called under the global lock).
    void Service();

    int32_t Rewind();  // the reader to its start; 0 without a reader
    // The sound as a PCM WAVE file: 44 header bytes and the data. SaveAsWave
    // rewinds the reader itself, writes exactly GetWaveFileSize bytes (silence
    // past an early end of data) and answers 1; a failed write or read throws
    // the integer -1.
    uint32_t GetWaveFileSize();
    int32_t SaveAsWave(COutStream* stream);

    // The layout, for tests and the script class.
    int32_t IsStatic() const { return m_isStatic; }
    uint32_t BufferSize() const { return m_bufferSize; }
    uint32_t DataLength();
    int32_t Wants3D() const { return m_want3D; }
    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    int32_t ChooseLayout();
    int32_t CreateBuffer();
    void ApplySettings();
    void RaisePrimaryFormat();
    int32_t FillBuffer();
    uint32_t Feed(uint8_t* dest, uint32_t bytes);
    void FillSilence(void* dest, uint32_t bytes);
    void ReleaseBuffers();
    uint32_t BytesPerSecond();
    int32_t Apply3D(int32_t (*call)(COsSound3DBuffer*, const CSoundSample*));

    CSoundManager* m_manager;
    CAudioReaderSlot m_reader;
    uint32_t m_position;
    int32_t m_volume;
    int32_t m_pan;
    uint32_t m_frequency;
    uint8_t m_loop;
    uint8_t m_loopActive;
    uint32_t m_loopCount;
    uint32_t m_loopsLeft;
    int32_t m_playing;
    int32_t m_paused;
    int32_t m_isStatic;
    uint32_t m_bufferSize;
    uint32_t m_lastCursor;
    uint32_t m_bytesToEnd;
    int32_t m_finished;
    int32_t m_endReached;
    COsSoundBuffer* m_buffer;
    COsSound3DBuffer* m_buffer3D;
    int32_t m_want3D;
    float m_minDistance;
    float m_maxDistance;
    int32_t m_coneOutsideVolume;
    uint32_t m_coneInside;
    uint32_t m_coneOutside;
    bool m_coneAnglesSet;
    float m_position3D[3];
    float m_coneOrientation[3];
    float m_velocity[3];
};
