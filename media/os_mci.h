#pragma once
// The MCI sequencer and its notices as the Music class needs them. The
// Windows build sends MCI commands (mciSendCommand) and makes the hidden
// notification window (media/win32/); the native build has no device: every
// open fails and no window is made (media/headless/). Tests install a device
// of their own with SetOsMci.
#include <cstdint>

// A device id that is never open.
constexpr uint32_t kNoMciDevice = 0xFFFFFFFFu;

// Notice codes (the wParam of MM_MCINOTIFY), with the platform's values.
enum : uint32_t {
    kMciNotifySuccessful = 1,
    kMciNotifySuperseded = 2,
    kMciNotifyAborted = 4,
    kMciNotifyFailure = 8,
};

// Receives every MM_MCINOTIFY of the notification window: the device id and
// the notice code. It runs inside a window procedure and must not throw.
using CMciNotifySink = void (*)(void* context, uint32_t deviceId, uint32_t code);

class COsMci {
public:
    virtual ~COsMci() {}
    // Opens the "sequencer" device on a MIDI file: 0 and the device id, or
    // the MCI error code.
    virtual uint32_t OpenSequencer(const char* path, uint32_t* deviceId) = 0;
    // Plays with a notice to window when the play ends; from 0 when fromStart,
    // else from where the device stands. 0 or the MCI error.
    virtual uint32_t Play(uint32_t deviceId, void* window, bool fromStart) = 0;
    virtual uint32_t Pause(uint32_t deviceId) = 0;
    virtual uint32_t Close(uint32_t deviceId) = 0;
    // The hidden window "QuorMciCallback" (never shown) whose MM_MCINOTIFY
    // messages go to sink; null when it cannot be made.
    virtual void* CreateNotifyWindow(CMciNotifySink sink, void* context) = 0;
    // Destroys it; the sink is not called afterwards.
    virtual void DestroyNotifyWindow(void* window) = 0;
};

// The device in use: the platform's, or the one a test installed.
COsMci* OsMci();
// Installs mci (null: the platform's again); answers the previous one.
COsMci* SetOsMci(COsMci* mci);
// The platform's own device.
COsMci* PlatformMci();
