#pragma once
// CICDAudio: the script class "CDAudio", the audio CD drive through MCI
// (media/os_cd_audio.h). Every member opens the device on first need and it
// stays open until release; every command's result is kept as the last
// error, which scripts read as a number or as the platform's text. No member
// raises an error: a failure shows as 0, "" or nothing.
#include "runtime/classes/script_class.h"

#include <cstdint>

class CICDAudio : public CIBaseClassImpl {
public:
    explicit CICDAudio(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // Closes the device when it is open.
    void Destroy(int32_t releaseAll) override;

    uint32_t LastError() const { return m_lastError; }

private:
    bool OpenDevice();
    // Keeps result as the last error; true when it is a success.
    bool Keep(uint32_t result);
    bool SetFormat(uint32_t format);
    // A status item (of a track when non-zero) into *value; false on failure.
    bool StatusOf(uint32_t item, uint32_t track, uint32_t* value);
    void PlayTrackNumber(uint32_t track);
    int32_t Answer(int32_t value);

    int32_t GetNumberOfTracks();
    int32_t GetTrackLength();
    int32_t PlayTrack();
    int32_t PlayTrackFromTime();
    int32_t Pause();
    int32_t Resume();
    int32_t Stop();
    int32_t PreviousTrack();
    int32_t NextTrack();
    int32_t OpenDoor();
    int32_t CloseDoor();
    int32_t GetCurrentTrack();
    int32_t GetPositionInTrack();
    int32_t GetCDPosition();
    int32_t GetCDLength();
    int32_t GetStatus();
    int32_t IsAudioTrack();
    int32_t IsDiscPresent();
    int32_t GetLastErrorCode();
    int32_t GetErrorString();

    uint32_t m_deviceId = 0;
    uint32_t m_lastError = 0;
    bool m_isOpen = false;
    bool m_isPaused = false;
    uint32_t m_pausePosition = 0;
};
