/*
 * Stands in for the platform sound layer, installed with SetOsSound for the life of a FakeSound
 * and cleared when it goes. FakeSound makes a FakeDevice, and the device makes FakeBuffers. Each
 * buffer adds itself to its owner's `buffers` list when made and takes itself out when destroyed,
 * so that list holds exactly the live buffers. Buffers with the 3D control flag hand out Fake3D
 * objects, which write to the owner's shared FakeCalls log, and FakeListeners, which keep the last
 * values they are given. The public flags on FakeSound decide which steps refuse.
 */
#pragma once
// A sound device the tests drive: buffers are memory, the play cursor moves
// only when a test says so (taking the bytes it passes as "played"), and each
// step of the device can be made to fail.
#include "media/os_sound.h"
#include "media/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace sound_test {

struct FakeCalls {
    std::vector<std::string> log;  // 3D and listener calls, in order
    void Add(const std::string& s) { log.push_back(s); }
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

class Fake3D : public COsSound3DBuffer {
public:
    explicit Fake3D(FakeCalls* c) : m_c(c) {}
    int32_t SetPosition(float x, float y, float z) override { return Log("pos", x, y, z); }
    int32_t SetVelocity(float x, float y, float z) override { return Log("vel", x, y, z); }
    int32_t SetConeOrientation(float x, float y, float z) override { return Log("cone", x, y, z); }
    int32_t SetMinDistance(float d) override { return Log("min", d, 0, 0); }
    int32_t SetMaxDistance(float d) override { return Log("max", d, 0, 0); }
    int32_t SetConeOutsideVolume(int32_t v) override { return Log("outside", float(v), 0, 0); }
    int32_t SetConeAngles(uint32_t a, uint32_t b) override { return Log("angles", float(a), float(b), 0); }

private:
    // Setters that take one or two values log zeros in the unused slots. Every setter reports
    // success.
    int32_t Log(const char* what, float a, float b, float c) {
        m_c->Add(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        return 0;
    }
    FakeCalls* m_c;
};

// Each setter keeps the values it is given, and each getter returns the factor last set. Distance
// starts at 1, while rolloff and doppler start at 0.
class FakeListener : public COsSoundListener {
public:
    int32_t SetPosition(float x, float y, float z) override { return Keep(position, x, y, z); }
    // The comma expression counts the call and then returns Keep's 0.
    int32_t SetVelocity(float x, float y, float z) override { return ++velocities, Keep(velocity, x, y, z); }
    int32_t SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override {
        lastTopY = ty;
        Keep(front, fx, fy, fz);
        return Keep(top, tx, ty, tz);
    }
    int32_t SetRolloffFactor(float v) override { return rolloff = v, 0; }
    int32_t SetDopplerFactor(float v) override { return doppler = v, 0; }
    int32_t SetDistanceFactor(float v) override { return distance = v, 0; }
    int32_t GetRolloffFactor(float* v) override { return *v = rolloff, 0; }
    int32_t GetDopplerFactor(float* v) override { return *v = doppler, 0; }
    int32_t GetDistanceFactor(float* v) override { return *v = distance, 0; }
    float rolloff = 0, doppler = 0, distance = 1, lastTopY = 0;
    // The last place, velocity and orientation given, and how many velocities.
    float position[3] = {}, velocity[3] = {}, front[3] = {}, top[3] = {};
    int velocities = 0;

private:
    static int32_t Keep(float* v, float x, float y, float z) { return v[0] = x, v[1] = y, v[2] = z, 0; }
};

class FakeSound;

class FakeBuffer : public COsSoundBuffer {
public:
    FakeBuffer(FakeSound* owner, uint32_t flags, uint32_t bytes, const CAudioFormat* f);
    ~FakeBuffer() override;
    int32_t GetStatus(uint32_t* status) override {
        *status = (playing ? uint32_t(kSoundStatusPlaying) : 0u) | (lost ? uint32_t(kSoundStatusLost) : 0u);
        return 0;
    }
    int32_t GetPlayCursor(uint32_t* c) override { return *c = cursor, 0; }
    int32_t SetCurrentPosition(uint32_t o) override { return cursor = o, 0; }
    int32_t Play(bool loop) override { return playing = true, looping = loop, ++plays, 0; }
    int32_t Stop() override { return playing = false, 0; }
    int32_t Restore() override { return lost = false, ++restores, 0; }
    // Gives a locked range that wraps at the end of the buffer. With 100 bytes, offset 90 and 30
    // bytes asked, the first part is data[90..99] (10 bytes) and the second part is data[0..19].
    // Empty buffers, offsets past the end and requests larger than the buffer fail before anything
    // is logged.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2) override {
        if (data.empty() || offset >= data.size() || bytes > data.size()) return kSoundFailed;
        *p1 = &data[offset];
        *n1 = std::min<uint32_t>(bytes, uint32_t(data.size()) - offset);
        *n2 = bytes - *n1;
        *p2 = *n2 ? &data[0] : nullptr;
        locks.push_back({offset, bytes});
        return 0;
    }
    int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return 0; }
    int32_t SetVolume(int32_t v) override { return volume = v, 0; }
    int32_t SetPan(int32_t p) override { return pan = p, 0; }
    int32_t SetFrequency(uint32_t hz) override { return frequency = hz, 0; }
    int32_t GetFormat(CAudioFormat* f) override { return *f = format, 0; }
    int32_t SetFormat(const CAudioFormat& f) override { return format = f, ++formatSets, 0; }
    COsSound3DBuffer* Query3D() override;
    COsSoundListener* QueryListener() override;

    // Plays bytes: what the cursor passes is appended to played.
    void Advance(uint32_t bytes, std::vector<uint8_t>* played) {
        // The cursor wraps to the start of the buffer. With 8 bytes and the cursor at 6,
        // Advance(4) appends bytes 6, 7, 0 and 1 and leaves the cursor at 2.
        for (uint32_t i = 0; i < bytes; ++i) {
            played->push_back(data[cursor]);
            cursor = (cursor + 1) % uint32_t(data.size());
        }
    }

    // The owner's `buffers` list and FakeCalls log are reached through this pointer.
    FakeSound* owner;
    uint32_t flags;
    CAudioFormat format{};
    std::vector<uint8_t> data;
    uint32_t cursor = 0;
    bool playing = false, looping = false, lost = false;
    int plays = 0, restores = 0, formatSets = 0;
    int32_t volume = 0, pan = 0;
    uint32_t frequency = 0;
    std::vector<std::pair<uint32_t, uint32_t>> locks;
};

class FakeDevice : public COsSoundDevice {
public:
    explicit FakeDevice(FakeSound* o) : owner(o) {}
    ~FakeDevice() override;
    int32_t SetCooperativeLevel(void* w) override;
    int32_t CreateBuffer(uint32_t flags, uint32_t bytes, const CAudioFormat* f, COsSoundBuffer** out) override;
    FakeSound* owner;
};

class FakeSound : public COsSound {
public:
    FakeSound() { SetOsSound(this); }
    ~FakeSound() override { SetOsSound(nullptr); }

    // The load is counted even when the library is marked absent.
    bool OpenLibrary() override { return ++loads, libraryPresent; }
    void CloseLibrary() override { ++unloads; }
    int32_t CreateDevice(COsSoundDevice** d) override {
        ++deviceCreates;
        // When no device is available, the out pointer is set to null as well as the call failing.
        if (!deviceAvailable) return *d = nullptr, kSoundFailed;
        *d = device = new FakeDevice(this);
        return 0;
    }
    void* CreateHiddenWindow() override { return ++windowsMade, &hiddenWindow; }
    void DestroyHiddenWindow(void* w) override { destroyed.push_back(w); }
    // The callback is never called, so `timerRunning` only shows whether starting the timer
    // succeeded.
    bool StartTimer(uint32_t, void (*)()) override { return timerRunning = timerWorks; }
    void StopTimer() override { timerRunning = false; }

    // The newest secondary buffer.
    FakeBuffer* Secondary() {
        // Buffers are appended as they are made, so scanning from the back finds the most recent
        // secondary buffer.
        for (auto it = buffers.rbegin(); it != buffers.rend(); ++it)
            if (!((*it)->flags & kSoundBufferPrimary)) return *it;
        return nullptr;
    }
    // Returns the first primary buffer still alive.
    FakeBuffer* Primary() {
        for (FakeBuffer* b : buffers)
            if (b->flags & kSoundBufferPrimary) return b;
        return nullptr;
    }

    bool libraryPresent = true, deviceAvailable = true, listenerAvailable = true, timerWorks = true;
    bool refuse3DStereo = true;
    // Primary flags must equal one of these sets exactly, and any other combination is refused.
    std::set<uint32_t> primaryFlagsAccepted{0x4011, 0x11, 0x1};
    // This format is given to buffers created without one, which includes primary buffers made
    // with a null format.
    CAudioFormat primaryFormat{1, 2, 22050, 88200, 4, 16, 0};
    int loads = 0, unloads = 0, deviceCreates = 0, windowsMade = 0, cooperativeLevels = 0;
    bool timerRunning = false;
    int hiddenWindow = 0;
    std::vector<void*> destroyed;
    FakeDevice* device = nullptr;
    std::vector<FakeBuffer*> buffers;  // alive ones
    std::vector<uint32_t> refusedFlags;
    FakeCalls calls;
    FakeListener* listener = nullptr;
};

// Filling the data with 0xEE marks the bytes the code under test never wrote.
inline FakeBuffer::FakeBuffer(FakeSound* o, uint32_t f, uint32_t bytes, const CAudioFormat* fmt)
    : owner(o), flags(f), data(bytes, 0xEE) {
    if (fmt) format = *fmt;
    else format = o->primaryFormat;
    o->buffers.push_back(this);
}

// Removes this buffer from the owner's list, so Secondary and Primary never return a destroyed
// buffer.
inline FakeBuffer::~FakeBuffer() { owner->buffers.erase(std::remove(owner->buffers.begin(), owner->buffers.end(), this), owner->buffers.end()); }

// Each call makes a new Fake3D, and all of them log to the owner's shared FakeCalls.
inline COsSound3DBuffer* FakeBuffer::Query3D() { return (flags & kSoundBufferCtrl3D) ? new Fake3D(&owner->calls) : nullptr; }

// Each successful call replaces `owner->listener`, so the owner always points at the newest
// listener.
inline COsSoundListener* FakeBuffer::QueryListener() {
    if (!owner->listenerAvailable || !(flags & kSoundBufferCtrl3D)) return nullptr;
    return owner->listener = new FakeListener;
}

inline FakeDevice::~FakeDevice() {
    // The pointer is cleared only while it still names this device, so destroying an older device
    // leaves a newer one's pointer in place.
    if (owner->device == this) owner->device = nullptr;
}

inline int32_t FakeDevice::SetCooperativeLevel(void*) { return ++owner->cooperativeLevels, 0; }

// The out pointer is nulled first, so a refusal leaves it null. Each refused flag set is recorded
// in `refusedFlags`.
inline int32_t FakeDevice::CreateBuffer(uint32_t flags, uint32_t bytes, const CAudioFormat* f, COsSoundBuffer** out) {
    *out = nullptr;
    const bool primary = flags & kSoundBufferPrimary;
    // The platform refuses primary flags it lacks, tiny buffers and 3D stereo.
    if ((primary && !owner->primaryFlagsAccepted.count(flags)) || (!primary && (bytes < 4 || !f)) ||
        (!primary && owner->refuse3DStereo && (flags & kSoundBufferCtrl3D) && f->channels == 2)) {
        owner->refusedFlags.push_back(flags);
        return kSoundFailed;
    }
    *out = new FakeBuffer(owner, flags, bytes, f);
    return 0;
}

}  // namespace sound_test
