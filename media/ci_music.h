#pragma once
// CIMusic: the script class "Music", a MIDI song played by the MCI sequencer.
// The object holds the song's file (a temporary ".mid" copy, deleted on
// release, when the song comes from the package) and its loop settings; the
// device is opened at "Play" and closed when the song stops or ends. One song
// plays at a time per interpreter (media/interpreter_mci.h): playing another
// closes the current one. Device failures never raise errors: the song is
// simply left stopped.
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <string>

class CStream;

class CIMusic : public CIBaseClassImpl {
public:
    explicit CIMusic(CInterpretor* interpretor);
    ~CIMusic() override;

    void CallMember(int32_t memberId) override;
    // Stops the song when it is current, deletes a temporary copy.
    void Destroy(int32_t releaseAll) override;
    // New Music(name or music-bank index): runtime error 21 unless exactly one
    // argument; 14 for a file that is no song or cannot be opened, a package
    // without a music bank, an element that cannot be copied, or another kind
    // of argument; 33 when the music bank has no element at the index.
    void ConstructFromArgs() override;

    // A notice of the sequencer for this (current) song.
    void OnNotify(uint32_t code);
    // The interpreter closed the device under the song.
    void ForgetDevice();

    const std::string& FileName() const { return m_fileName; }
    bool IsTemporary() const { return m_temporary; }

private:
    bool IsCurrent() const;
    // The song stops: flags cleared, no longer current, device closed.
    void StopSong();
    void CopyToTemporaryFile(CStream* stream);
    void OpenDiskFile(const char* name);

    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t SetLoop();
    int32_t IsPlaying();
    int32_t IsPaused();
    int32_t IsCompleted();
    int32_t IsLooping();
    int32_t GetLoopCount();
    int32_t Answer(int32_t value);

    std::string m_fileName;
    bool m_temporary = false;
    int32_t m_playing = 0;
    int32_t m_paused = 0;
    int32_t m_completed = 0;
    int32_t m_loop = 0;
    int32_t m_loopCount = 0;
    int32_t m_loopSet = 0;
    int32_t m_loopCountSet = 0;
};
