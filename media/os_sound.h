#pragma once
// The sound device as the sound manager needs it: a library that may be
// missing, one device, its buffers with their 3D and listener interfaces, a
// hidden window and a periodic timer. Every call answers 0 on success and a
// non-zero code on failure (the platform's own code where it has one).
//
// The Windows build implements it over DSOUND.DLL loaded at run time and the
// multimedia timer (media/win32/); the native build has no device
// (media/headless/). Tests install a fake of their own with SetOsSound.
#include "media/audio_reader.h"

#include <cstdint>

// Buffer flags, with the platform's own values.
enum : uint32_t {
    kSoundBufferPrimary = 0x1,
    kSoundBufferStatic = 0x2,
    kSoundBufferCtrl3D = 0x10,
    kSoundBufferCtrlFrequency = 0x20,
    kSoundBufferCtrlPan = 0x40,
    kSoundBufferCtrlVolume = 0x80,
    kSoundBufferStickyFocus = 0x4000,
    kSoundBufferGlobalFocus = 0x8000,
    kSoundBufferCursor2 = 0x10000,
};

// Buffer status bits.
enum : uint32_t {
    kSoundStatusPlaying = 0x1,
    kSoundStatusLost = 0x2,
};

// Failure codes with the platform's values: no memory for a device, any other failure.
constexpr int32_t kSoundOutOfMemory = static_cast<int32_t>(0x8007000E);
constexpr int32_t kSoundFailed = static_cast<int32_t>(0x80004005);

class COsSound3DBuffer {
public:
    virtual ~COsSound3DBuffer() {}  // releases the interface
    virtual int32_t SetPosition(float x, float y, float z) = 0;
    virtual int32_t SetVelocity(float x, float y, float z) = 0;
    virtual int32_t SetConeOrientation(float x, float y, float z) = 0;
    virtual int32_t SetMinDistance(float d) = 0;
    virtual int32_t SetMaxDistance(float d) = 0;
    virtual int32_t SetConeOutsideVolume(int32_t hundredthsDb) = 0;
    virtual int32_t SetConeAngles(uint32_t inside, uint32_t outside) = 0;
};

class COsSoundListener {
public:
    virtual ~COsSoundListener() {}  // releases the interface
    virtual int32_t SetPosition(float x, float y, float z) = 0;
    virtual int32_t SetVelocity(float x, float y, float z) = 0;
    virtual int32_t SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) = 0;
    virtual int32_t SetRolloffFactor(float v) = 0;
    virtual int32_t SetDopplerFactor(float v) = 0;
    virtual int32_t SetDistanceFactor(float v) = 0;
    virtual int32_t GetRolloffFactor(float* v) = 0;
    virtual int32_t GetDopplerFactor(float* v) = 0;
    virtual int32_t GetDistanceFactor(float* v) = 0;
};

// A primary or secondary buffer; deleting it releases it.
class COsSoundBuffer {
public:
    virtual ~COsSoundBuffer() {}
    virtual int32_t GetStatus(uint32_t* status) = 0;
    virtual int32_t GetPlayCursor(uint32_t* cursor) = 0;
    virtual int32_t SetCurrentPosition(uint32_t offset) = 0;
    virtual int32_t Play(bool looping) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t Restore() = 0;
    // The platform's lock: up to two parts when the range wraps.
    virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                         uint32_t* size2) = 0;
    virtual int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) = 0;
    virtual int32_t SetVolume(int32_t hundredthsDb) = 0;
    virtual int32_t SetPan(int32_t pan) = 0;
    virtual int32_t SetFrequency(uint32_t hz) = 0;
    // The primary buffer's format.
    virtual int32_t GetFormat(CAudioFormat* format) = 0;
    virtual int32_t SetFormat(const CAudioFormat& format) = 0;
    // New interfaces owned by the caller, or null when the buffer has none.
    virtual COsSound3DBuffer* Query3D() = 0;
    virtual COsSoundListener* QueryListener() = 0;
};

class COsSoundDevice {
public:
    virtual ~COsSoundDevice() {}  // releases the device
    virtual int32_t SetCooperativeLevel(void* window) = 0;
    // format is null for the primary buffer (bytes 0).
    virtual int32_t CreateBuffer(uint32_t flags, uint32_t bytes, const CAudioFormat* format,
                                 COsSoundBuffer** buffer) = 0;
};

class COsSound {
public:
    virtual ~COsSound() {}
    // Loads the library and probes for a device; true when usable.
    virtual bool OpenLibrary() = 0;
    virtual void CloseLibrary() = 0;
    virtual int32_t CreateDevice(COsSoundDevice** device) = 0;
    // The hidden sound window (registering its class when needed), or null.
    virtual void* CreateHiddenWindow() = 0;
    virtual void DestroyHiddenWindow(void* window) = 0;
    // A periodic timer of periodMs calling tick on a thread of its own; true
    // when it runs. Only one at a time.
    virtual bool StartTimer(uint32_t periodMs, void (*tick)()) = 0;
    virtual void StopTimer() = 0;
};

// The platform's sound; the one installed by SetOsSound when there is one.
COsSound* GetOsSound();
// Installs a stand-in (null: the platform's again). Only while no manager lives.
void SetOsSound(COsSound* sound);
// The platform layer's own.
COsSound* PlatformOsSound();
