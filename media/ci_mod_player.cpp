/*
 * Implements the script class MODPlayer over the process-wide module library. Construction loads
 * the library if needed, counts the player, then creates a library player and a hidden window and
 * binds them; Destroy undoes these and frees the library when the count returns to zero. Members
 * act on the library only when the player handle exists, and m_fileName records the last
 * successful load, so Play knows whether there is a song. Pause is the library's Stop with
 * m_paused set, and Resume calls Play without resetting the position.
 */
#include "media/ci_mod_player.h"
#include "media/ci_mod_player_members.h"

#include "media/os_mod_player.h"

namespace {

// Process-wide: the players counted, and whether the library is loaded.
int32_t g_playerCount = 0;
bool g_libraryLoaded = false;

}  // namespace

int32_t CIMODPlayer::PlayerCount() { return g_playerCount; }
bool CIMODPlayer::IsLibraryLoaded() { return g_libraryLoaded; }

CIMODPlayer::CIMODPlayer(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMODPlayer, true) {}

void CIMODPlayer::Destroy(int32_t) {
    COsModLibrary* library = OsModLibrary();
    // The player is stopped before it is destroyed; a construction that raised before CreateEx
    // succeeded leaves m_player 0 and skips this.
    if (HasPlayer()) {
        library->Stop(m_player);
        library->Destroy(m_player);
        m_player = 0;
    }
    m_paused = 0;
    if (m_window != 0) library->DestroyPlayerWindow(m_window);
    m_window = 0;
    // m_counted guards the decrement: with two players, the first Destroy leaves 1 and keeps the
    // library, the second frees it.
    if (m_counted && --g_playerCount == 0 && g_libraryLoaded) {
        library->Free();
        g_libraryLoaded = false;
    }
    m_counted = false;
    UnlinkFromClassList();
    delete this;
}

void CIMODPlayer::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIMODPlayer> kHandlers[] = {
        TW_MEMBER(MODPlayer, LoadModule), TW_MEMBER(MODPlayer, Play),           TW_MEMBER(MODPlayer, Stop),
        TW_MEMBER(MODPlayer, Pause),      TW_MEMBER(MODPlayer, Resume),         TW_MEMBER(MODPlayer, IsPlaying),
        TW_MEMBER(MODPlayer, IsPaused),   TW_MEMBER(MODPlayer, GetMaxPosition), TW_MEMBER(MODPlayer, GetPosition),
        TW_MEMBER(MODPlayer, GetDuration),
    };
    DispatchMember(this, kHandlers, memberId);
}

void CIMODPlayer::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    COsModLibrary* library = OsModLibrary();
    // A library that failed to load for an earlier player is tried again.
    if (!g_libraryLoaded) g_libraryLoaded = library->Load();
    // The count is taken before any RaiseError below, so Destroy after a refused construction
    // still has its matching decrement.
    ++g_playerCount;
    m_counted = true;
    if (!g_libraryLoaded) RaiseError(in, kErrorModuleLibrary);
    // The name is taken now but loaded only once the player is bound to its window.
    const char* name = GetArgCount(in) >= 1 ? ArgTextOrNull(in, 0) : nullptr;
    m_player = library->CreateEx("");
    if (m_player == 0) RaiseError(in, kErrorModuleLibrary);
    m_window = library->CreatePlayerWindow();
    if (m_window == 0) RaiseError(in, kErrorModuleLibrary);
    library->SetWindow(m_player, m_window);
    if (name != nullptr) LoadNamed(name);
    AssignInstanceNumber();
}

int32_t CIMODPlayer::LoadNamed(const char* name) {
    const int32_t loaded = OsModLibrary()->LoadFile(m_player, name);
    // A failed load empties m_fileName, so Play then answers 0 instead of playing an earlier song.
    m_fileName = loaded != 0 ? name : "";
    return loaded;
}

int32_t CIMODPlayer::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// ---- members ----

int32_t CIMODPlayer::LoadModule() {
    if (!HasPlayer()) return Answer(0);
    OsModLibrary()->Stop(m_player);
    m_paused = 0;
    const char* name = GetArgCount(m_interpretor) >= 1 ? ArgTextOrNull(m_interpretor, 0) : nullptr;
    // Without a name the player is only stopped and 0 answered; m_fileName keeps the earlier song,
    // which Play can still play.
    return Answer(name != nullptr ? LoadNamed(name) : 0);
}

// Always from the start: a paused song begins again.
int32_t CIMODPlayer::Play() {
    if (!HasPlayer()) return Answer(0);
    COsModLibrary* library = OsModLibrary();
    library->Stop(m_player);
    m_paused = 0;
    const char* name = GetArgCount(m_interpretor) >= 1 ? ArgTextOrNull(m_interpretor, 0) : nullptr;
    if (name != nullptr) LoadNamed(name);
    if (m_fileName.empty()) return Answer(0);
    // The position goes back to 0 on each Play, which is why Play restarts while Resume continues.
    library->SetCurrentPosition(m_player, 0);
    return Answer(library->Play(m_player));
}

int32_t CIMODPlayer::Stop() {
    if (HasPlayer()) OsModLibrary()->Stop(m_player);
    m_paused = 0;
    return 0;
}

// The library's stop keeps the position, so it serves as pause.
int32_t CIMODPlayer::Pause() {
    if (!HasPlayer()) return 0;
    OsModLibrary()->Stop(m_player);
    m_paused = 1;
    return 0;
}

int32_t CIMODPlayer::Resume() {
    // Resume needs a Pause first: after Stop, LoadModule or Play, m_paused is 0 and nothing plays.
    if (!HasPlayer() || !m_paused) return 0;
    OsModLibrary()->Play(m_player);
    m_paused = 0;
    return 0;
}

int32_t CIMODPlayer::IsPlaying() { return Answer(HasPlayer() ? OsModLibrary()->IsPlaying(m_player) : 0); }
// Answered from the object's own flag, not from the library.
int32_t CIMODPlayer::IsPaused() { return Answer(m_paused); }
int32_t CIMODPlayer::GetMaxPosition() { return Answer(HasPlayer() ? OsModLibrary()->GetMaxPosition(m_player) : 0); }
int32_t CIMODPlayer::GetPosition() { return Answer(HasPlayer() ? OsModLibrary()->GetCurrentPosition(m_player) : 0); }
int32_t CIMODPlayer::GetDuration() { return Answer(HasPlayer() ? OsModLibrary()->GetSongLength(m_player) : 0); }
