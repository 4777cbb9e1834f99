#pragma once
// The interpreter's MCI state: the current song and its open device, the
// hidden notification window (made at the first play), and the Video objects
// that play into surfaces. It lives in the interpreter's sound service: made
// when the interpreter loads, gone when it unloads.
#include "media/os_mci.h"

#include <cstdint>
#include <vector>

class CInterpretor;
class CIMusic;
class CIVideo;

class CInterpreterMci {
public:
    explicit CInterpreterMci(CInterpretor* interpretor) : m_interpretor(interpretor) {}
    // Closing: no notice is passed on from here; the device is closed and the
    // window destroyed.
    ~CInterpreterMci();
    CInterpreterMci(const CInterpreterMci&) = delete;
    CInterpreterMci& operator=(const CInterpreterMci&) = delete;

    // The notification window, made on first use (null when it cannot be).
    void* NotifyWindow();
    // A notice of the window: passed to the current song when it is for the
    // current device and the interpreter is not closing.
    void OnNotify(uint32_t deviceId, uint32_t code);

    CIMusic* currentSong = nullptr;
    uint32_t deviceId = kNoMciDevice;
    std::vector<CIVideo*> surfaceVideos;

private:
    CInterpretor* m_interpretor;
    void* m_window = nullptr;
    bool m_windowTried = false;
    bool m_closing = false;
};

// The interpreter's MCI state; null while the interpreter is not loaded.
CInterpreterMci* MciStateOf(CInterpretor* interpretor);
