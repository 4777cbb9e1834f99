// The CD audio device through mciSendCommand.
#include "media/os_cd_audio.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

// Hands the parameter block's address to MCI and answers the MCI error code, which is 0 on
// success.
uint32_t Send(uint32_t deviceId, UINT message, DWORD flags, void* parms) {
    return mciSendCommandA(deviceId, message, flags, reinterpret_cast<DWORD_PTR>(parms));
}

class CWin32CdAudio : public COsCdAudio {
public:
    uint32_t Open(uint32_t* deviceId) override {
        MCI_OPEN_PARMSA open{};
        // MCI_OPEN_TYPE_ID makes the device type an id rather than a name, so the id travels in
        // the name pointer. deviceId is written only on success.
        open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(MCI_DEVTYPE_CD_AUDIO));
        const uint32_t error = Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, &open);
        if (error == 0) *deviceId = open.wDeviceID;
        return error;
    }
    uint32_t Close(uint32_t deviceId) override {
        MCI_GENERIC_PARMS none{};
        return Send(deviceId, MCI_CLOSE, 0, &none);
    }
    uint32_t SetTimeFormat(uint32_t deviceId, uint32_t format) override {
        MCI_SET_PARMS set{};
        set.dwTimeFormat = format;
        return Send(deviceId, MCI_SET, MCI_SET_TIME_FORMAT, &set);
    }
    uint32_t Status(uint32_t deviceId, uint32_t item, uint32_t track, uint32_t* value) override {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        status.dwTrack = track;
        // MCI_TRACK is added only for a nonzero track, so track 0 asks for the item without a
        // track. value is 0 whenever the command fails.
        const uint32_t error = Send(deviceId, MCI_STATUS, MCI_STATUS_ITEM | (track != 0 ? MCI_TRACK : 0), &status);
        *value = error == 0 ? static_cast<uint32_t>(status.dwReturn) : 0;
        return error;
    }
    uint32_t PlayFrom(uint32_t deviceId, uint32_t from) override {
        MCI_PLAY_PARMS play{};
        // MCI reads dwFrom in the time format last set on the device, which SetTimeFormat sets.
        play.dwFrom = from;
        return Send(deviceId, MCI_PLAY, MCI_FROM, &play);
    }
    // Some drivers refuse a command without a parameter block, so each gets one.
    uint32_t Pause(uint32_t deviceId) override {
        MCI_GENERIC_PARMS none{};
        return Send(deviceId, MCI_PAUSE, 0, &none);
    }
    uint32_t Stop(uint32_t deviceId) override {
        MCI_GENERIC_PARMS none{};
        return Send(deviceId, MCI_STOP, 0, &none);
    }
    uint32_t SetDoor(uint32_t deviceId, bool open) override {
        MCI_SET_PARMS set{};
        // The door's direction rests on the flag alone; the set block stays empty.
        return Send(deviceId, MCI_SET, open ? MCI_SET_DOOR_OPEN : MCI_SET_DOOR_CLOSED, &set);
    }
    std::string ErrorText(uint32_t error) override {
        char text[512] = "";
        // When no error text can be had, the answer is an empty string.
        if (!mciGetErrorStringA(error, text, sizeof text)) text[0] = '\0';
        return text;
    }
};

}  // namespace

COsCdAudio* PlatformCdAudio() {
    // One instance, built on the first call and shared by every caller.
    static CWin32CdAudio cd;
    return &cd;
}
