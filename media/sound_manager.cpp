/*
 * Keeps the process-wide sound state in one CSoundShared object, along with each manager's primary
 * buffer and listener. Constructing a manager counts a reference to the shared window. Open counts
 * a library load, creates or shares the device through CreateSoundDevice, and enters the manager
 * in the open list. The destructor undoes these steps, and the shared device goes when the last
 * open manager closes. Every entry point takes the shared lock, and nested calls such as
 * EnsureDevice take it again while it is held. The service guard separately keeps the timer tick
 * away while sample lists change.
 */
#include "media/sound_manager.h"

#include "media/sound_sample.h"
#include "media/sound_shared.h"

#include <algorithm>
#include <cfloat>

CSoundShared& SoundShared() {
    static CSoundShared* shared = new CSoundShared;  // lives to the process's end: timers may tick late
    return *shared;
}

namespace {

// Under the lock: 1 when the library is loaded afterwards.
int32_t LoadSoundLibrary() {
    CSoundShared& s = SoundShared();
    // The library opens only on the first load. Later loads just count, so each successful load
    // needs one UnloadSoundLibrary.
    if (s.libraryCount != 0) {
        ++s.libraryCount;
        return 1;
    }
    // A failed open leaves the count at 0, and Open answers 0.
    if (!GetOsSound()->OpenLibrary()) return 0;
    s.libraryCount = 1;
    return 1;
}

void UnloadSoundLibrary() {
    CSoundShared& s = SoundShared();
    // The zero check keeps an unmatched unload from wrapping the count.
    if (s.libraryCount != 0 && --s.libraryCount == 0) GetOsSound()->CloseLibrary();
}

// Managers stay open with a null device here; their next EnsureDevice sees the null device and
// creates a new one.
void ReleaseSharedDevice() {
    CSoundShared& s = SoundShared();
    delete s.device;
    s.device = nullptr;
}

// A value not above low becomes low, then one not below high becomes high.
float Clamp(float v, float low, float high) {
    // Written with negations so that NaN fails both tests: Clamp(NaN, 0, 10) gives 0.
    if (!(v > low)) v = low;
    if (!(v < high)) v = high;
    return v;
}

}  // namespace

// Under the lock: the shared device (created with this manager's window when
// missing) and this manager's primary buffer and listener. 0 on success.
int32_t CreateSoundDevice(CSoundManager* m) {
    CSoundShared& s = SoundShared();
    // Cleared first so that the loop below can tell whether any attempt made a primary buffer.
    m->m_primaryBuffer = nullptr;
    if (!s.device) {
        COsSoundDevice* device = nullptr;
        if (GetOsSound()->CreateDevice(&device) == 0 && device) {
            s.device = device;
            // The cooperative level is set only by the manager that creates the device; managers
            // that share it later keep that window.
            s.device->SetCooperativeLevel(m->m_window);
        }
    }
    // Only a missing device is a failure. A missing primary buffer still answers 0 below.
    if (!s.device) return kSoundOutOfMemory;
    // Each attempt drops one flag, from most to fewest, and the first buffer that is made wins.
    static const uint32_t kPrimaryFlags[] = {
        kSoundBufferPrimary | kSoundBufferCtrl3D | kSoundBufferStickyFocus,
        kSoundBufferPrimary | kSoundBufferCtrl3D,
        kSoundBufferPrimary,
    };
    for (uint32_t flags : kPrimaryFlags) {
        COsSoundBuffer* primary = nullptr;
        if (s.device->CreateBuffer(flags, 0, nullptr, &primary) == 0 && primary) {
            m->m_primaryBuffer = primary;
            break;
        }
    }
    // Without a primary buffer no listener can be had, so the wish is dropped and the listener
    // calls answer 0 from then on.
    if (!m->m_primaryBuffer) {
        m->m_listener = nullptr;
        m->m_wantListener = 0;
        return 0;
    }
    if (m->m_wantListener) {
        m->m_listener = m->m_primaryBuffer->QueryListener();
        // A refused listener likewise turns the wish off.
        if (!m->m_listener) m->m_wantListener = 0;
    }
    return 0;
}

CSoundManager::CSoundManager(int32_t wantListener, void* window)
    : m_open(0), m_primaryBuffer(nullptr), m_window(nullptr), m_listener(nullptr), m_wantListener(wantListener),
      m_rolloffFactor(0.0f), m_distanceFactor(1.0f), m_dopplerFactor(0.0f) {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    // Only the first manager fills the shared window; while one exists, later window arguments are
    // ignored.
    if (!s.window) {
        if (window) {
            s.window = window;
            s.windowOwned = false;
        } else {
            s.window = GetOsSound()->CreateHiddenWindow();
            s.windowOwned = s.window != nullptr;
        }
    }
    // Counted even when the hidden window could not be created; the destructor takes one reference
    // back.
    ++s.windowReferences;
}

int32_t CSoundManager::Open(void* window) {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    // A second Open keeps the existing device and the listener factors as they are.
    if (m_open) return 1;
    // These defaults are pushed to the listener once the device exists, below.
    m_rolloffFactor = 0.0f;
    m_distanceFactor = 1.0f;
    m_dopplerFactor = 0.0f;
    if (!LoadSoundLibrary()) return 0;
    m_window = window ? window : s.window;
    // CreateSoundDevice fails only without a device. The library load is undone so that the count
    // stays balanced.
    if (CreateSoundDevice(this) != 0) {
        UnloadSoundLibrary();
        m_primaryBuffer = nullptr;
        m_window = nullptr;
        m_listener = nullptr;
        return 0;
    }
    // The destructor uses this count to release the shared device with the last open manager.
    ++s.openManagerCount;
    m_open = 1;
    if (m_listener) {
        m_listener->SetRolloffFactor(m_rolloffFactor);
        m_listener->SetDistanceFactor(m_distanceFactor);
        m_listener->SetDopplerFactor(m_dopplerFactor);
    }
    // AnySampleActive and ReleaseAllSoundDevices go through this list.
    s.openManagers.push_back(this);
    return 1;
}

CSoundManager::~CSoundManager() {
    CSoundShared& s = SoundShared();
    // A copy, because each sample's destructor calls RemoveSample, which erases from m_samples
    // while the loop runs.
    std::vector<CSoundSample*> samples;
    {
        CSoundLock lock(s.lock);
        if (--s.windowReferences == 0) {
            // An unowned window belongs to its caller; forget it all the same,
            // so that the next manager does not take a destroyed handle.
            if (s.windowOwned) GetOsSound()->DestroyHiddenWindow(s.window);
            s.window = nullptr;
            s.windowOwned = false;
        }
        // Stops and releases every sample before the manager leaves the open list.
        StopAllSamples(1);
        if (m_open) {
            // The service guard keeps the timer tick off the open list while it changes.
            LockService();
            s.openManagers.erase(std::remove(s.openManagers.begin(), s.openManagers.end(), this),
                                 s.openManagers.end());
            UnlockService();
        }
        samples = m_samples;
        for (CSoundSample* sample : samples) delete sample;  // each unlinks itself
        ReleaseDeviceParts();
        if (m_open) {
            // Only managers that opened were counted, so a manager that never opened cannot
            // release the device.
            if (--s.openManagerCount == 0) ReleaseSharedDevice();
            UnloadSoundLibrary();
            m_open = 0;
        }
        m_window = nullptr;
    }
}

void CSoundManager::ReleaseDeviceParts() {
    delete m_listener;
    m_listener = nullptr;
    delete m_primaryBuffer;
    m_primaryBuffer = nullptr;
}

int32_t CSoundManager::EnsureDevice() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    if (!m_open) return 0;
    // The result of CreateSoundDevice is ignored; the device check afterwards decides the answer.
    if (!s.device) CreateSoundDevice(this);
    return s.device ? 1 : 0;
}

CSoundSample* CSoundManager::CreateSample(CStream* stream, int32_t want3D) {
    CSoundLock lock(SoundShared().lock);
    CSoundSample* sample = new CSoundSample(this);
    // A sample that fails to load is deleted before it is listed; the RemoveSample in its
    // destructor then finds nothing to erase.
    if (sample->Load(stream, want3D) != 0) {
        delete sample;
        return nullptr;
    }
    LockService();
    m_samples.push_back(sample);
    UnlockService();
    return sample;
}

void CSoundManager::RemoveSample(CSoundSample* sample) {
    CSoundLock lock(SoundShared().lock);
    LockService();
    m_samples.erase(std::remove(m_samples.begin(), m_samples.end(), sample), m_samples.end());
    UnlockService();
}

void CSoundManager::StopAllSamples(int32_t release) {
    CSoundLock lock(SoundShared().lock);
    for (CSoundSample* sample : m_samples) {
        // release 1 stops every sample and drops its buffers; release 0 stops only the active ones
        // and keeps their buffers. Each Stop call takes the service guard.
        if (release)
            sample->Stop(1, 1);
        else if (sample->IsPlaying() || sample->IsPaused())
            sample->Stop(0, 1);
    }
    if (release) StopServiceTimerIfIdle();
}

int32_t CSoundManager::HasActiveSample() {
    CSoundLock lock(SoundShared().lock);
    for (CSoundSample* sample : m_samples)
        if (sample->IsPlaying() || sample->IsPaused()) return 1;
    return 0;
}

int32_t AnySampleActive() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    // Only managers that opened are in this list.
    for (CSoundManager* m : s.openManagers)
        if (m->HasActiveSample()) return 1;
    return 0;
}

void ReleaseAllSoundDevices() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    // Managers keep m_open and their place in the list, and the library stays loaded, so
    // EnsureDevice can rebuild later.
    for (CSoundManager* m : s.openManagers) {
        m->StopAllSamples(1);
        m->ReleaseDeviceParts();
    }
    ReleaseSharedDevice();
}

void* SharedSoundWindow() {
    CSoundLock lock(SoundShared().lock);
    return SoundShared().window;
}

// The listener calls: the device first, then the listener if there is one.
#define TW_WITH_LISTENER                                        \
    CSoundLock lock(SoundShared().lock);                        \
    if (!EnsureDevice() || !m_wantListener || !m_listener) return 0

int32_t CSoundManager::SetListenerVelocity(float x, float y, float z) {
    // Expands to the lock and an early return of 0 when the device, the listener wish or the
    // listener is missing.
    TW_WITH_LISTENER;
    return m_listener->SetVelocity(x, y, z) == 0;
}

int32_t CSoundManager::SetListenerPosition(float x, float y, float z) {
    TW_WITH_LISTENER;
    return m_listener->SetPosition(x, y, z) == 0;
}

int32_t CSoundManager::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    TW_WITH_LISTENER;
    // The script's up vector points down the screen's y.
    return m_listener->SetOrientation(fx, fy, fz, tx, -ty, tz) == 0;
}

int32_t CSoundManager::SetRolloffFactor(float value) {
    TW_WITH_LISTENER;
    // The clamped value is kept even when the listener refuses it.
    m_rolloffFactor = Clamp(value, 0.0f, 10.0f);
    return m_listener->SetRolloffFactor(m_rolloffFactor) == 0;
}

int32_t CSoundManager::SetDopplerFactor(float value) {
    TW_WITH_LISTENER;
    m_dopplerFactor = Clamp(value, 0.0f, 10.0f);
    return m_listener->SetDopplerFactor(m_dopplerFactor) == 0;
}

int32_t CSoundManager::SetDistanceFactor(float value) {
    TW_WITH_LISTENER;
    // FLT_MIN is the smallest positive normal float, so 0, negatives and NaN all become FLT_MIN.
    m_distanceFactor = Clamp(value, FLT_MIN, FLT_MAX);
    return m_listener->SetDistanceFactor(m_distanceFactor) == 0;
}
#undef TW_WITH_LISTENER

float CSoundManager::GetRolloffFactor() {
    CSoundLock lock(SoundShared().lock);
    // Unlike the doppler and distance getters, this one first makes sure the device exists, and
    // answers 0.0 otherwise.
    if (!EnsureDevice()) return 0.0f;
    // When a listener exists, its reading goes into the stored factor, and the stored factor is
    // the answer.
    if (m_listener) m_listener->GetRolloffFactor(&m_rolloffFactor);
    return m_rolloffFactor;
}

float CSoundManager::GetDopplerFactor() {
    CSoundLock lock(SoundShared().lock);
    if (m_listener) m_listener->GetDopplerFactor(&m_dopplerFactor);
    return m_dopplerFactor;
}

float CSoundManager::GetDistanceFactor() {
    CSoundLock lock(SoundShared().lock);
    if (m_listener) m_listener->GetDistanceFactor(&m_distanceFactor);
    return m_distanceFactor;
}
