#pragma once
// What all sound managers share, guarded by the global sound lock (recursive):
// the device, the library count, the window, the open managers and the timer.
#include "media/os_sound.h"

#include <atomic>
#include <mutex>
#include <vector>

class CSoundManager;

struct CSoundShared {
    std::recursive_mutex lock;
    std::vector<CSoundManager*> openManagers;
    int32_t libraryCount = 0;
    COsSoundDevice* device = nullptr;
    int32_t openManagerCount = 0;
    void* window = nullptr;
    bool windowOwned = false;
    int32_t windowReferences = 0;
    bool timerRunning = false;
    // Set by a tick while it runs and by the service guard while it is held.
    std::atomic<int32_t> serviceBusy{0};
};

CSoundShared& SoundShared();

using CSoundLock = std::lock_guard<std::recursive_mutex>;
