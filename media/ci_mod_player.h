#pragma once
// CIMODPlayer: the script class "MODPlayer", tracker modules played by the
// outside player library (media/os_mod_player.h). The library is loaded by
// the first player of the process and freed when the last one goes; each
// object has its own player bound to a hidden window. Every call to the
// library is made only when this object's player exists, and release undoes
// only what construction did, so a player refused with error 106 releases
// cleanly.
#include "runtime/classes/script_class.h"

#include <cstdint>
#include <string>

class CIMODPlayer : public CIBaseClassImpl {
public:
    explicit CIMODPlayer(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // Stops and destroys the player and its window; the last player frees
    // the library.
    void Destroy(int32_t releaseAll) override;
    // New MODPlayer(file name (optional)): runtime error 106 when the library,
    // the player or its window cannot be had.
    void ConstructFromArgs() override;

    // Players counted process-wide, and whether the library is loaded.
    static int32_t PlayerCount();
    static bool IsLibraryLoaded();

private:
    bool HasPlayer() const { return m_player != 0; }
    // Loads name into the player: the library's answer; fileName follows it.
    int32_t LoadNamed(const char* name);
    int32_t Answer(int32_t value);

    int32_t LoadModule();
    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t IsPlaying();
    int32_t IsPaused();
    int32_t GetMaxPosition();
    int32_t GetPosition();
    int32_t GetDuration();

    int32_t m_paused = 0;
    std::string m_fileName;
    intptr_t m_player = 0;
    intptr_t m_window = 0;
    bool m_counted = false;
};
