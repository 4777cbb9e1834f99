/*
 * Implements the script class CDAudio over the OsCdAudio device layer. Most members call
 * OpenDevice first, which opens the drive once and keeps its id until Destroy closes it;
 * GetCurrentTrack, GetLastErrorCode and GetErrorString skip that step. Every device command except
 * the error-text lookup goes through Keep, so m_lastError holds the result of the most recent
 * command, time-format changes included. Members that report or play by time switch to
 * milliseconds first, because PlayTrackNumber leaves the device in TMSF. Pause and resume are
 * emulated: Pause records the millisecond position and Resume plays from it.
 */
#include "media/ci_cd_audio.h"
#include "media/ci_cd_audio_members.h"

#include "media/os_cd_audio.h"

#include <string>

CICDAudio::CICDAudio(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassCDAudio, true) {}

void CICDAudio::Destroy(int32_t) {
    // Only an open device is closed; otherwise m_deviceId was never filled by the device layer.
    if (m_isOpen) Keep(OsCdAudio()->Close(m_deviceId));
    UnlinkFromClassList();
    delete this;
}

void CICDAudio::CallMember(int32_t memberId) {
    static const CDispatchEntry<CICDAudio> kHandlers[] = {
        TW_MEMBER(CDAudio, GetNumberOfTracks),  TW_MEMBER(CDAudio, GetTrackLength), TW_MEMBER(CDAudio, PlayTrack),
        TW_MEMBER(CDAudio, PlayTrackFromTime),  TW_MEMBER(CDAudio, Pause),          TW_MEMBER(CDAudio, Resume),
        TW_MEMBER(CDAudio, Stop),               TW_MEMBER(CDAudio, PreviousTrack),  TW_MEMBER(CDAudio, NextTrack),
        TW_MEMBER(CDAudio, OpenDoor),           TW_MEMBER(CDAudio, CloseDoor),      TW_MEMBER(CDAudio, GetCurrentTrack),
        TW_MEMBER(CDAudio, GetPositionInTrack), TW_MEMBER(CDAudio, GetCDPosition),  TW_MEMBER(CDAudio, GetCDLength),
        TW_MEMBER(CDAudio, GetStatus),          TW_MEMBER(CDAudio, IsAudioTrack),   TW_MEMBER(CDAudio, IsDiscPresent),
        TW_MEMBER(CDAudio, GetLastErrorCode),   TW_MEMBER(CDAudio, GetErrorString),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- the device ----

bool CICDAudio::Keep(uint32_t result) {
    // Every result, success included, overwrites the last error, so a later successful command
    // hides an earlier failure: a failed SetFormat followed by a successful Status leaves 0.
    m_lastError = result;
    return result == 0;
}

bool CICDAudio::OpenDevice() {
    // A failed open leaves m_isOpen false, so the next member tries again, and the open's code
    // stays in m_lastError.
    if (m_isOpen) return true;
    uint32_t device = 0;
    if (!Keep(OsCdAudio()->Open(&device))) return false;
    m_deviceId = device;
    m_isOpen = true;
    return true;
}

bool CICDAudio::SetFormat(uint32_t format) { return Keep(OsCdAudio()->SetTimeFormat(m_deviceId, format)); }

bool CICDAudio::StatusOf(uint32_t item, uint32_t track, uint32_t* value) {
    return Keep(OsCdAudio()->Status(m_deviceId, item, track, value));
}

// Plays from the start of a track: TMSF with minutes, seconds and frames 0.
void CICDAudio::PlayTrackNumber(uint32_t track) {
    // The pause is forgotten before the format change, so even a play that fails makes a later
    // Resume do nothing.
    m_isPaused = false;
    if (!SetFormat(kCdFormatTmsf)) return;
    // Only the low byte of track is sent, which with minutes, seconds and frames 0 is the whole
    // TMSF position; track 258 becomes 2.
    Keep(OsCdAudio()->PlayFrom(m_deviceId, track & 255));
}

int32_t CICDAudio::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// ---- members ----

int32_t CICDAudio::GetNumberOfTracks() {
    uint32_t count = 0;
    // A failed open or query answers 0, the same as a disc with no tracks; the cause stays in
    // m_lastError.
    if (!OpenDevice() || !StatusOf(kCdStatusNumberOfTracks, 0, &count)) return Answer(0);
    return Answer(int32_t(count));
}

int32_t CICDAudio::GetTrackLength() {
    // A missing or default track answers 0 without touching the device or the last error.
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0)) return Answer(0);
    const uint32_t track = uint32_t(GetArgInt(m_interpretor, 0));
    uint32_t length = 0;
    // The length is in milliseconds, so a track of 3 minutes answers 180000.
    if (!OpenDevice() || !SetFormat(kCdFormatMilliseconds) || !StatusOf(kCdStatusLength, track, &length))
        return Answer(0);
    return Answer(int32_t(length));
}

int32_t CICDAudio::PlayTrack() {
    // Without a track nothing happens and no result is set.
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0)) return 0;
    if (OpenDevice()) PlayTrackNumber(uint32_t(GetArgInt(m_interpretor, 0)));
    return 0;
}

int32_t CICDAudio::PlayTrackFromTime() {
    // An omitted start plays from millisecond 0.
    const bool given = GetArgCount(m_interpretor) >= 1 && !IsArgDefault(m_interpretor, 0);
    const uint32_t from = given ? uint32_t(GetArgInt(m_interpretor, 0)) : 0;
    if (!OpenDevice()) return 0;
    m_isPaused = false;
    // The position is in milliseconds on the whole disc, unlike PlayTrack's track number sent in
    // TMSF.
    if (SetFormat(kCdFormatMilliseconds)) Keep(OsCdAudio()->PlayFrom(m_deviceId, from));
    return 0;
}

int32_t CICDAudio::Pause() {
    // A second Pause while paused is ignored, so the saved position is not overwritten by the
    // position of the stopped drive.
    if (m_isPaused || !OpenDevice() || !SetFormat(kCdFormatMilliseconds)) return 0;
    // The position is read in milliseconds before pausing, the same format Resume plays it in.
    if (!StatusOf(kCdStatusPosition, 0, &m_pausePosition)) return 0;
    // m_isPaused is set only when the device accepted the pause.
    if (Keep(OsCdAudio()->Pause(m_deviceId))) m_isPaused = true;
    return 0;
}

int32_t CICDAudio::Resume() {
    if (!m_isPaused || !OpenDevice()) return 0;
    // The flag drops before the play, so a failed restart still ends the pause; m_pausePosition
    // keeps its value.
    m_isPaused = false;
    if (SetFormat(kCdFormatMilliseconds)) Keep(OsCdAudio()->PlayFrom(m_deviceId, m_pausePosition));
    return 0;
}

int32_t CICDAudio::Stop() {
    if (!OpenDevice()) return 0;
    // The pause is cleared even when Stop fails, so a later Resume does nothing.
    Keep(OsCdAudio()->Stop(m_deviceId));
    m_isPaused = false;
    return 0;
}

int32_t CICDAudio::PreviousTrack() {
    uint32_t track = 0;
    // Track 1 or a failed query does nothing: there is no track 0 to go back to.
    if (!OpenDevice() || !StatusOf(kCdStatusCurrentTrack, 0, &track) || track < 2) return 0;
    PlayTrackNumber(track - 1);
    return 0;
}

// No upper check: past the last track the device's error stays in the last error.
int32_t CICDAudio::NextTrack() {
    uint32_t track = 0;
    if (!OpenDevice() || !StatusOf(kCdStatusCurrentTrack, 0, &track)) return 0;
    PlayTrackNumber(track + 1);
    return 0;
}

int32_t CICDAudio::OpenDoor() {
    if (!OpenDevice()) return 0;
    // Moving the door discards any saved pause.
    Keep(OsCdAudio()->SetDoor(m_deviceId, true));
    m_isPaused = false;
    return 0;
}

int32_t CICDAudio::CloseDoor() {
    if (!OpenDevice()) return 0;
    Keep(OsCdAudio()->SetDoor(m_deviceId, false));
    m_isPaused = false;
    return 0;
}

// Asks the device as it stands: before any other member it is not open, the
// command goes to no device and the answer is 0.
int32_t CICDAudio::GetCurrentTrack() {
    uint32_t track = 0;
    return Answer(StatusOf(kCdStatusCurrentTrack, 0, &track) ? int32_t(track) : 0);
}

int32_t CICDAudio::GetPositionInTrack() {
    uint32_t track = 0;
    uint32_t start = 0;
    uint32_t position = 0;
    // The current track is read first, then in milliseconds the track's start and the disc
    // position; a start of 240000 and a position of 255500 answer 15500.
    if (!OpenDevice() || !StatusOf(kCdStatusCurrentTrack, 0, &track) || !SetFormat(kCdFormatMilliseconds) ||
        !StatusOf(kCdStatusPosition, track, &start) || !StatusOf(kCdStatusPosition, 0, &position))
        return Answer(0);
    return Answer(int32_t(position - start));
}

int32_t CICDAudio::GetCDPosition() {
    uint32_t position = 0;
    if (!OpenDevice() || !SetFormat(kCdFormatMilliseconds) || !StatusOf(kCdStatusPosition, 0, &position))
        return Answer(0);
    return Answer(int32_t(position));
}

int32_t CICDAudio::GetCDLength() {
    uint32_t length = 0;
    if (!OpenDevice() || !SetFormat(kCdFormatMilliseconds) || !StatusOf(kCdStatusLength, 0, &length))
        return Answer(0);
    return Answer(int32_t(length));
}

// A paused drive may report itself stopped; the pause this object made wins.
int32_t CICDAudio::GetStatus() {
    uint32_t mode = 0;
    if (!OpenDevice() || !StatusOf(kCdStatusMode, 0, &mode)) return Answer(0);
    return Answer(int32_t(mode == kCdModeStop && m_isPaused ? kCdModePause : mode));
}

int32_t CICDAudio::IsAudioTrack() {
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0)) return Answer(0);
    uint32_t type = 0;
    // The argument is sent as the status track; any type other than kCdTrackAudio, or a failed
    // query, answers 0.
    if (!OpenDevice() || !StatusOf(kCdStatusTrackType, uint32_t(GetArgInt(m_interpretor, 0)), &type)) return Answer(0);
    return Answer(type == kCdTrackAudio ? 1 : 0);
}

int32_t CICDAudio::IsDiscPresent() {
    uint32_t present = 0;
    if (!OpenDevice() || !StatusOf(kCdStatusMediaPresent, 0, &present)) return Answer(0);
    // Any non-zero report counts as present; a failed query answers 0, like an empty drive.
    return Answer(present != 0 ? 1 : 0);
}

// Reads the kept code without touching the device, so it reports the last command of an earlier
// member.
int32_t CICDAudio::GetLastErrorCode() { return Answer(int32_t(m_lastError)); }

int32_t CICDAudio::GetErrorString() {
    // The text is fetched only for a non-zero first argument, otherwise the result is empty text;
    // the device is never opened here.
    const bool wanted = GetArgCount(m_interpretor) >= 1 && !IsArgDefault(m_interpretor, 0) &&
                        GetArgInt(m_interpretor, 0) != 0;
    const std::string text = wanted ? OsCdAudio()->ErrorText(m_lastError) : std::string();
    // The length is passed along with the data, so the text is set by its size.
    Result(m_interpretor)->SetTextOfLength(text.data(), text.size());
    return 0;
}
