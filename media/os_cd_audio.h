#pragma once
// The CD audio device as the CDAudio class drives it: one MCI command per
// call, each answering the MCI result (0 = success). The Windows build sends
// the commands with mciSendCommand (media/win32/); the native build has no
// drive (media/headless/). Tests install a device of their own with
// SetOsCdAudio.
#include <cstdint>
#include <string>

// Status items and values, with the platform's MCI values.
enum : uint32_t {
    kCdStatusLength = 1,
    kCdStatusPosition = 2,
    kCdStatusNumberOfTracks = 3,
    kCdStatusMode = 4,
    kCdStatusMediaPresent = 5,
    kCdStatusCurrentTrack = 8,
    kCdStatusTrackType = 0x4001,
    kCdTrackAudio = 1088,
    kCdModeStop = 525,
    kCdModePause = 529,
    kCdFormatMilliseconds = 0,
    kCdFormatTmsf = 10,
};

class COsCdAudio {
public:
    virtual ~COsCdAudio() {}
    // Opens the CD audio device by its type id; the device id on success.
    virtual uint32_t Open(uint32_t* deviceId) = 0;
    virtual uint32_t Close(uint32_t deviceId) = 0;
    virtual uint32_t SetTimeFormat(uint32_t deviceId, uint32_t format) = 0;
    // A status item, of one track when track is non-zero.
    virtual uint32_t Status(uint32_t deviceId, uint32_t item, uint32_t track, uint32_t* value) = 0;
    virtual uint32_t PlayFrom(uint32_t deviceId, uint32_t from) = 0;
    virtual uint32_t Pause(uint32_t deviceId) = 0;
    virtual uint32_t Stop(uint32_t deviceId) = 0;
    virtual uint32_t SetDoor(uint32_t deviceId, bool open) = 0;
    // The platform's text of an MCI error.
    virtual std::string ErrorText(uint32_t error) = 0;
};

COsCdAudio* OsCdAudio();
// Installs cd (null: the platform's again); answers the previous one.
COsCdAudio* SetOsCdAudio(COsCdAudio* cd);
COsCdAudio* PlatformCdAudio();
