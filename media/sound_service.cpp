// The service timer that keeps streaming samples fed, and the guard that keeps
// its ticks away from a sample that is being changed.
//
// A tick and a change meet through the busy flag: a tick that finds it set is
// skipped; a change waits for it. A change usually holds the global lock while
// it waits, so a tick only try-enters the lock: failing that it lets the flag
// go and skips, and the waiting change goes on.
#include "media/sound_manager.h"

#include "media/sound_sample.h"
#include "media/sound_shared.h"

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kServicePeriodMs = 50;

void AcquireBusyFlag() {
    std::atomic<int32_t>& busy = SoundShared().serviceBusy;
    while (busy.exchange(1) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void TimerTick() {
    // The timer's thread: nothing may escape it.
    try {
        RunServiceTick();
    } catch (...) {
    }
}

void StopServiceTimer() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    if (!s.timerRunning) return;
    AcquireBusyFlag();  // stays set until the next start clears it
    GetOsSound()->StopTimer();
    s.timerRunning = false;
}

}  // namespace

void RunServiceTick() {
    CSoundShared& s = SoundShared();
    if (s.serviceBusy.exchange(1) != 0) return;
    if (!s.lock.try_lock()) {
        s.serviceBusy.store(0);
        return;
    }
    for (CSoundManager* manager : s.openManagers)
        for (CSoundSample* sample : manager->Samples()) sample->Service();
    s.lock.unlock();
    s.serviceBusy.store(0);
}

int32_t StartServiceTimer() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    if (!s.timerRunning) {
        s.serviceBusy.store(0);
        s.timerRunning = GetOsSound()->StartTimer(kServicePeriodMs, TimerTick);
    }
    return s.timerRunning ? 1 : 0;
}

void StopServiceTimerIfIdle() {
    CSoundShared& s = SoundShared();
    CSoundLock lock(s.lock);
    if (s.timerRunning && !AnySampleActive()) StopServiceTimer();
}

void LockService() {
    if (SoundShared().timerRunning) AcquireBusyFlag();
}

void UnlockService() {
    if (SoundShared().timerRunning) SoundShared().serviceBusy.store(0);
}
