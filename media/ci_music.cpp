/*
 * Implements the script class Music, which plays a MIDI song through the MCI sequencer.
 * Construction turns the argument into a file on disk: a package music element, found by name or
 * by number, is copied to a temporary .mid file, and any other name must be a disk file that
 * passes IsMidiSong. Only one song per interpreter plays at a time: the shared CInterpreterMci
 * record holds the current song and its device, and Play stops whichever song held it. OnNotify
 * receives the end-of-play notifications, counts loops and replays the song or marks it completed.
 */
#include "media/ci_music.h"
#include "media/ci_music_members.h"

#include "media/interpreter_mci.h"
#include "media/midi_file_check.h"
#include "media/sound_manager.h"
#include "runtime/io/file_helpers.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int32_t kCopyChunk = 8192;
constexpr int32_t kPathSize = 1024;

// Argument i, or fallback when fewer were given or it was omitted.
int32_t IntOr(CInterpretor* in, int32_t i, int32_t fallback) {
    // An index past the arguments and a default argument both give fallback; SetLoop with no
    // arguments gets 1 and 0.
    return i < GetArgCount(in) && !IsArgDefault(in, i) ? GetArgInt(in, i) : fallback;
}

// Copies the whole stream into the open file; false on any read or write failure.
bool CopyStream(CStream* stream, FileHandle file) {
    // Copies from the current position to the end; a stream already at its end writes nothing and
    // succeeds.
    int32_t left = stream->GetSize() - stream->Tell();
    uint8_t chunk[kCopyChunk];
    while (left > 0) {
        const int32_t count = left < kCopyChunk ? left : kCopyChunk;
        if (stream->Read(chunk, count) != kIoOk || WriteFileChecked(file, chunk, count) != kIoOk) return false;
        left -= count;
    }
    // A position past the size gives a negative remainder, which answers false.
    return left == 0;
}

}  // namespace

CIMusic::CIMusic(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMusic, true) {}

CIMusic::~CIMusic() {
    if (IsCurrent()) StopSong();
    // Only a copy made by CopyToTemporaryFile is deleted; a disk file named by the script is left
    // alone.
    if (m_temporary && !m_fileName.empty()) DeletePathFile(m_fileName.c_str());
}

void CIMusic::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIMusic::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIMusic> kHandlers[] = {
        TW_MEMBER(Music, Play),      TW_MEMBER(Music, Stop),        TW_MEMBER(Music, Pause),
        TW_MEMBER(Music, Resume),    TW_MEMBER(Music, SetLoop),     TW_MEMBER(Music, IsPlaying),
        TW_MEMBER(Music, IsPaused),  TW_MEMBER(Music, IsCompleted), TW_MEMBER(Music, IsLooping),
        TW_MEMBER(Music, GetLoopCount),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- construction ----

void CIMusic::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    const CValue* source = GetArg(in, 0);
    CProgramContainer* package = PackageOf(in);
    // Text is first looked up as a music element of the package; only when none is found is it
    // taken as a disk path.
    if (source->GetTag() == CValue::kText) {
        const char* name = source->GetText() != nullptr ? source->GetText() : "";
        CElement* element = package != nullptr ? package->FindElement(name, kBankMusic) : nullptr;
        if (element != nullptr) {
            // The element's stream serves only for the copy; the song always plays from the copied
            // file.
            std::unique_ptr<CStream> stream(element->OpenStream(0));
            CopyToTemporaryFile(stream.get());
        } else {
            OpenDiskFile(name);
        }
    } else if (source->GetTag() == CValue::kInt) {
        // A number needs a package with a music bank, else it is a bad argument; a number missing
        // from the bank raises the no-element error.
        if (package == nullptr || package->FindBankById(kBankMusic) == nullptr) RaiseError(in, kErrorBadArgument);
        CElement* element = package->GetElement(source->GetInt(), kBankMusic);
        if (element == nullptr) RaiseError(in, kErrorNoSceneElement);
        std::unique_ptr<CStream> stream(element->OpenStream(0));
        CopyToTemporaryFile(stream.get());
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    AssignInstanceNumber();
}

void CIMusic::OpenDiskFile(const char* name) {
    char path[kPathSize];
    // With a package the name is made into a full path through it; otherwise it is used as given,
    // cut to the buffer.
    if (CProgramContainer* package = PackageOf(m_interpretor))
        package->MakeFullPath(path, kPathSize, name);
    else
        std::snprintf(path, sizeof path, "%s", name);
    CFileStream file;
    // The file is opened only to check that it holds a MIDI song; only the path is kept, and Play
    // opens the song by that name.
    if (!path[0] || file.Open(path) != kIoOk || !IsMidiSong(&file)) RaiseError(m_interpretor, kErrorBadArgument);
    m_fileName = path;
    m_temporary = false;
}

void CIMusic::CopyToTemporaryFile(CStream* stream) {
    if (stream == nullptr) RaiseError(m_interpretor, kErrorBadArgument);
    char path[kPathSize];
    if (MakeTempFileName(nullptr, "mid", path, sizeof path, "mid", 1, 0) < 0) RaiseError(m_interpretor, kErrorBadArgument);
    const FileHandle file = OpenFileHandle(path, 1);
    const bool copied = file != kNoFileHandle && CopyStream(stream, file);
    if (file != kNoFileHandle) CloseFileHandle(file);
    // A failed or partial copy deletes the temporary file before raising, so no half-written file
    // stays.
    if (!copied) {
        DeletePathFile(path);
        RaiseError(m_interpretor, kErrorBadArgument);
    }
    m_fileName = path;
    m_temporary = true;
}

// ---- the song ----

bool CIMusic::IsCurrent() const {
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    return mci != nullptr && mci->currentSong == this;
}

void CIMusic::StopSong() {
    // The flags are cleared even for a song that is not current; only the current song touches the
    // record and closes the device.
    m_playing = m_paused = m_completed = 0;
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    if (mci == nullptr || mci->currentSong != this) return;
    const uint32_t device = mci->deviceId;
    // The record is cleared before Close, so it never names a closed device.
    mci->currentSong = nullptr;
    mci->deviceId = kNoMciDevice;
    if (device != kNoMciDevice) OsMci()->Close(device);
}

void CIMusic::ForgetDevice() { m_playing = m_paused = 0; }

void CIMusic::OnNotify(uint32_t code) {
    // A song that is not playing, a paused one included, ignores notifications.
    if (!m_playing) return;
    if (code == kMciNotifyAborted) return;  // a Pause or Stop caused it
    if (code != kMciNotifySuccessful) {
        StopSong();
        return;
    }
    // A count of 0 loops without end. With SetLoop(1, 3) the count goes 3 to 2 after the first
    // pass, 2 to 1 after the second; the third clears m_loop and the song completes.
    if (m_loop && m_loopCount != 0) {
        if (m_loopCount == 1) m_loop = 0;
        --m_loopCount;
    }
    if (!m_loop) {
        StopSong();
        m_completed = 1;
        return;
    }
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    if (OsMci()->Play(mci->deviceId, mci->NotifyWindow(), true) != 0) {
        // A restart that fails ends the song as Stop does.
        StopSong();
        return;
    }
    m_playing = 1;
    m_paused = m_completed = 0;
}

// ---- members ----

int32_t CIMusic::Play() {
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    if (mci == nullptr) return 0;
    // The previous song, this one included, is stopped before a new device opens.
    if (mci->currentSong != nullptr) mci->currentSong->StopSong();
    // The values saved by SetLoop are restored on each Play, because OnNotify uses up m_loop and
    // m_loopCount.
    m_loop = m_loopSet;
    m_loopCount = m_loopCountSet;
    ReleaseAllSoundDevices();
    void* window = mci->NotifyWindow();
    COsMci* os = OsMci();
    uint32_t device = kNoMciDevice;
    // A failed open leaves no current song, the earlier one having already been stopped.
    if (os->OpenSequencer(m_fileName.c_str(), &device) != 0 || device == kNoMciDevice) return 0;
    if (os->Play(device, window, false) != 0) {
        os->Close(device);
        return 0;
    }
    m_playing = 1;
    m_paused = m_completed = 0;
    mci->currentSong = this;
    mci->deviceId = device;
    return 0;
}

int32_t CIMusic::Stop() {
    if (IsCurrent()) StopSong();
    return 0;
}

int32_t CIMusic::Pause() {
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    // Only the current song, playing and not paused, can pause; the flags are set first and put
    // back if the device refuses.
    if (!IsCurrent() || !m_playing || m_paused || mci->deviceId == kNoMciDevice) return 0;
    m_paused = 1;
    m_playing = 0;
    if (OsMci()->Pause(mci->deviceId) != 0) {
        m_paused = 0;
        m_playing = 1;
    }
    return 0;
}

int32_t CIMusic::Resume() {
    CInterpreterMci* mci = MciStateOf(m_interpretor);
    if (!IsCurrent() || !m_paused || mci->deviceId == kNoMciDevice) return 0;
    m_paused = 0;
    m_playing = 1;
    // A failed resume stops the song rather than leaving it paused.
    if (OsMci()->Play(mci->deviceId, mci->NotifyWindow(), false) != 0) StopSong();
    return 0;
}

int32_t CIMusic::SetLoop() {
    // Both the live values and those Play restores are set; the defaults are looping on with count
    // 0, which OnNotify treats as endless.
    m_loop = m_loopSet = IntOr(m_interpretor, 0, 1);
    m_loopCount = m_loopCountSet = IntOr(m_interpretor, 1, 0);
    return 0;
}

int32_t CIMusic::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CIMusic::IsPlaying() { return Answer(m_playing); }
int32_t CIMusic::IsPaused() { return Answer(m_paused); }
int32_t CIMusic::IsCompleted() { return Answer(m_completed); }
// On the last pass, count 1, the song already reports not looping, as OnNotify clears m_loop when
// that pass ends.
int32_t CIMusic::IsLooping() { return Answer(m_loopCount == 1 ? 0 : m_loop); }

int32_t CIMusic::GetLoopCount() {
    const bool running = m_playing || m_paused;
    // While the song runs, the pass in progress is not counted: a count of 3 answers 2; stopped,
    // the stored count is answered as it is.
    return Answer(running && m_loopCount != 0 ? m_loopCount - 1 : m_loopCount);
}
