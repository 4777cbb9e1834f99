/*
 * Implements the Video control, which is either an MCIWnd window driven by window commands or,
 * when a surface target is given, a CVideoSurfacePlayer that draws frames into that surface.
 * ReadArguments first separates option integers from the control base's arguments and picks up the
 * target. ConstructFromArgs then takes one of the two paths. Each member tries m_player first and
 * m_window second. Surface videos are listed in the interpreter's MCI state so UpdateAllPlaying
 * can mark them dirty; Destroy takes them off that list before the object is deleted.
 */
#include "media/ci_video.h"
#include "media/ci_video_members.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/gdi_utils.h"
#include "graphics2d/surface_render.h"
#include "media/interpreter_mci.h"
#include "media/os_video.h"
#include "media/sound_manager.h"
#include "media/surface_target.h"
#include "runtime/package/program_container.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Every argument kind of the control base; the parent is optional.
constexpr uint32_t kCreateMask = 0x0000FFFF;
constexpr uint32_t kPositionMask =
    CIChildWindow::kAcceptX | CIChildWindow::kAcceptY | CIChildWindow::kAcceptWidth | CIChildWindow::kAcceptHeight;
constexpr uint32_t kOptionFamily = 0xABCD0000u;

// MCIWnd window styles: a child without a play bar, a top-level window
// without a menu; never the error dialog.
constexpr uint32_t kMciNoErrorDialog = 0x4000, kMciNoPlayBar = 0x2, kMciNoMenu = 0x8;
constexpr uint32_t kChildStyle = kWsChild | kMciNoErrorDialog | kMciNoPlayBar;
constexpr uint32_t kTopLevelStyle = 0x00CF0000u | kMciNoErrorDialog | kMciNoMenu;
const char kMciWindowClass[] = "MCIWndClass";

// A number whose high half is 0xABCD (a literal above 0x7FFFFFFF reaches
// here as a double); answers its option bits, or -1.
int32_t OptionBits(CInterpretor* in, int32_t i) {
    // Example: 0xABCD0006 answers 6, while 0x12345678 or any text argument answers -1.
    const uint32_t tag = GetArg(in, i)->GetTag();
    if (tag != CValue::kInt && tag != CValue::kDouble) return -1;
    const uint32_t value = static_cast<uint32_t>(GetArgInt(in, i));
    return (value & 0xFFFF0000u) == kOptionFamily ? static_cast<int32_t>(value & 0xFFFF) : -1;
}

// Example: Clamp(0, 1, 50) is 1. When low is above high, low wins.
int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(v, high)); }

}  // namespace

CIVideo::CIVideo(CInterpretor* interpretor) : CIChildWindow(interpretor, kClassVideo) {
    // Position 10,10 is the default, with width and height unset until creation fills them in.
    SetDefaultRect(10, 10, kUnsetCoordinate, kUnsetCoordinate, kWsVisible, 0);
}

CIVideo::~CIVideo() = default;

void CIVideo::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIVideo> kHandlers[] = {
        TW_MEMBER(Video, Play),       TW_MEMBER(Video, Stop),      TW_MEMBER(Video, Pause),
        TW_MEMBER(Video, Reverse),    TW_MEMBER(Video, SetTime),   TW_MEMBER(Video, SetFrame),
        TW_MEMBER(Video, Rewind),     TW_MEMBER(Video, SetZoom),   TW_MEMBER(Video, GetTime),
        TW_MEMBER(Video, GetFrame),   TW_MEMBER(Video, Resume),    TW_MEMBER(Video, GetZoom),
        TW_MEMBER(Video, IsPlaying),  TW_MEMBER(Video, IsPaused),  TW_MEMBER(Video, IsStopped),
        TW_MEMBER(Video, GetNFrames), TW_MEMBER(Video, GetDuration), TW_MEMBER(Video, IsError),
    };
    // Members shared by all controls go to the base class.
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// ---- creation ----

void CIVideo::ReadArguments() {
    CInterpretor* in = m_interpretor;
    // At most 100 arguments are examined.
    const int32_t count = std::min(GetArgCount(in), 100);
    // Option integers are taken out first: the control base would read them
    // as positions. The runs between them go to the control base, positions
    // only in the first run.
    std::vector<const CValue*> extras;
    int32_t start = 0;
    bool firstRun = true;
    // Hands arguments [start, end) to the control base. Whatever it does not take comes back in a
    // null-terminated list and is kept as extras.
    auto parseRun = [&](int32_t end) {
        if (end > start) {
            const CValue* found[kMaxExtras + 1];
            uint32_t mask = firstRun ? kCreateMask : kCreateMask & ~kPositionMask;
            // Once an earlier run has set the text, a second text is not accepted and lands among
            // the extras instead.
            if (m_text != nullptr) mask &= ~kAcceptText;
            ParseCreateArguments(mask, found, start, end - start);
            for (int32_t k = 0; found[k] != nullptr; ++k) extras.push_back(found[k]);
        }
        // This is cleared even for an empty run. If the very first argument is an option,
        // parseRun(0) still clears it, and no later run accepts positions.
        firstRun = false;
    };
    for (int32_t i = 0; i < count; ++i) {
        // Default arguments are skipped but stay inside the current run, because start does not
        // move.
        if (IsArgDefault(in, i)) continue;
        const uint32_t tag = GetArg(in, i)->GetTag();
        if (tag != CValue::kInt && tag != CValue::kDouble && tag != CValue::kText && tag != CValue::kObject)
            RaiseError(in, kErrorBadArgument);  // arrays and functions name nothing here
        const int32_t bits = OptionBits(in, i);
        if (bits < 0) continue;
        parseRun(i);
        start = i + 1;
        // The first option replaces kOptNone with 0 before the bits are ORed in, so several
        // options combine. Example: 0xABCD0002 followed by 0xABCD0004 gives 6.
        m_options = (m_options == kOptNone ? 0 : m_options) | static_cast<uint32_t>(bits);
    }
    parseRun(count);
    // Every extra must be a surface target. A second one raises error 14 because m_targetSurface
    // is already set.
    for (const CValue* extra : extras)
        if (m_targetSurface != nullptr || !ReadSurfaceTarget(extra, &m_targetSurface, &m_targetTexture))
            RaiseError(in, kErrorBadArgument);
    if (m_text != nullptr) m_fileName = m_text;
}

void CIVideo::ConstructFromArgs() {
    ReadArguments();
    if (m_targetSurface != nullptr)
        OpenIntoSurface();
    else
        CreateMciWindow();
    AssignInstanceNumber();
}

void CIVideo::OpenIntoSurface() {
    m_player.reset(new (std::nothrow) CVideoSurfacePlayer);
    if (!m_player) RaiseError(m_interpretor, kErrorOutOfMemory);
    // Only a return of 0 counts as started, and Destroy calls ExitFiles only for objects that
    // counted it.
    m_filesInitialised = OsVideo()->InitFiles() == 0;
    if (m_options == kOptNone) m_options = 6;
    // Listing the object lets UpdateAllPlaying reach it on every pump pass.
    if (CInterpreterMci* mci = MciStateOf(m_interpretor)) {
        mci->surfaceVideos.push_back(this);
        m_listed = true;
    }
    // With no file name the player exists but has nothing open.
    if (m_fileName.empty()) return;
    ReleaseAllSoundDevices();
    if (!m_player->Open(m_fileName.c_str())) {
        m_player->Close();
        // A failed open still leaves a valid object; IsError then answers 1.
        m_lastError = -1;
        return;
    }
    m_frameCount = m_player->FrameCount();
    m_duration = m_player->DurationMs();
    if (m_options & kOptPlayAtOnce) m_player->Play();
    SetDirty();
}

void CIVideo::CreateMciWindow() {
    m_zoom = 100;
    // The video is a child only when the parent has a window of its own.
    const bool child = m_parent != nullptr && m_parent->m_window != nullptr;
    if (m_options == kOptNone) m_options = child ? 6 : 7;
    // When both width and height were given, the keep-size option is cleared, so SetUpWindow sizes
    // the window to them.
    if (m_width != kUnsetCoordinate && m_height != kUnsetCoordinate) m_options &= ~kOptKeepSize;
    m_style = child ? kChildStyle : kTopLevelStyle;
    void* window = OsVideo()->CreateMciWindow(child ? m_parent->m_window : nullptr, m_style,
                                              m_fileName.empty() ? nullptr : m_fileName.c_str());
    if (window == nullptr) RaiseError(m_interpretor, kErrorBadArgument);
    CreateControlWindow(kMciWindowClass, nullptr, window, child ? 3 : 2);
    CRect rect;
    if (OsGetWindowRect(window, &rect)) {
        if (m_x == kUnsetCoordinate) m_x = rect.left;
        if (m_y == kUnsetCoordinate) m_y = rect.top;
        // The size counts both edges. Example: left 10 and right 109 give a width of 110.
        if (m_width == kUnsetCoordinate) m_width = rect.right - rect.left + 1;
        if (m_height == kUnsetCoordinate) m_height = rect.bottom - rect.top + 1;
    }
    SetUpWindow();
}

void CIVideo::SetUpWindow() {
    OsSetWindowStyle(m_window, true, OsGetWindowStyle(m_window, true) & ~kWsBorder);
    m_reverse = 0;
    // Each format switch stops the setup at the first failing command and leaves its result in
    // m_lastError. The palette, positioning and autoplay steps are then skipped.
    if (Command(kMciWndUseFrames) != 0) return;
    // The length plus the start position. Example: start 1 and length 99 give 100.
    m_frameCount = OsVideo()->Send(m_window, kMciWndGetLength, 0) + OsVideo()->Send(m_window, kMciWndGetStart, 0);
    if (Command(kMciWndUseMs) != 0) return;
    m_duration = OsVideo()->Send(m_window, kMciWndGetLength, 0) + OsVideo()->Send(m_window, kMciWndGetStart, 0);
    if (m_options & kOptPalette) GivePackagePalette();
    // Leaves the window in the time format the options ask for.
    Command((m_options & kOptFrames) ? kMciWndUseFrames : kMciWndUseMs);
    // Keep-size only moves the window, applies the zoom if asked, and reads the resulting size
    // back.
    if (m_options & kOptKeepSize) {
        OsSetWindowPos(m_window, 0, m_x, m_y, 0, 0, kSwpNoSize | kSwpNoZOrder);
        if (m_options & kOptZoom) OsVideo()->Send(m_window, kMciWndSetZoom, m_zoom);
        CRect rect;
        if (OsGetWindowRect(m_window, &rect)) {
            m_width = rect.right - rect.left + 1;
            m_height = rect.bottom - rect.top + 1;
        }
    } else {
        OsSetWindowPos(m_window, 0, m_x, m_y, m_width, m_height, kSwpNoZOrder);
    }
    if (m_options & kOptPlayAtOnce) {
        ReleaseAllSoundDevices();
        Command(kMciWndPlay);
    } else {
        Command(kMciWndStop);
    }
}

// The window shows the movie through the package's colours. Its answer is
// not kept: a device without palettes still plays.
void CIVideo::GivePackagePalette() {
    CProgramContainer* package = PackageOf(m_interpretor);
    void* palette = package != nullptr ? GetHPalette(package->GetPalette()) : nullptr;
    if (palette != nullptr) OsVideo()->Send(m_window, kMciWndSetPalette, reinterpret_cast<intptr_t>(palette));
}

// ---- life ----

void CIVideo::Destroy(int32_t releaseAll) {
    // Removed before deletion so UpdateAllPlaying never reaches a freed object.
    if (m_listed) {
        if (CInterpreterMci* mci = MciStateOf(m_interpretor)) {
            auto& list = mci->surfaceVideos;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        m_listed = false;
    }
    m_player.reset();
    // Only an object that started the AVI library ends it.
    if (m_filesInitialised) OsVideo()->ExitFiles();
    m_filesInitialised = false;
    m_targetSurface = nullptr;
    m_targetTexture = nullptr;
    CIChildWindow::Destroy(releaseAll);
    delete this;
}

int32_t CIVideo::OnObjectDeleted(CIBaseClassImpl* object) {
    // The player is closed and both target pointers are cleared. Answering 1 marks the deletion as
    // handled here, and later refreshes find no picture and draw nothing.
    if (object != nullptr && (object == m_targetSurface || object == m_targetTexture)) {
        m_targetSurface = nullptr;
        m_targetTexture = nullptr;
        if (m_player) m_player->Close();
        SetBusyOnce();
        return 1;
    }
    return CIChildWindow::OnObjectDeleted(object);
}

void CIVideo::UpdateAllPlaying(CInterpretor* interpretor) {
    CInterpreterMci* mci = MciStateOf(interpretor);
    if (mci == nullptr) return;
    for (CIVideo* video : mci->surfaceVideos)
        if (video->m_player) video->SetDirty();
}

void CIVideo::Refresh() {
    if (m_window != nullptr) {
        CIChildWindow::Refresh();
        return;
    }
    // Cleared before the try, so a raised error does not leave the video marked dirty.
    m_dirty = 0;
    // The redraw pass may run inside a window procedure: nothing may escape.
    try {
        CSurface* picture = m_targetSurface != nullptr ? m_targetSurface->GetPicture() : nullptr;
        // When Step answers true, a texture target is refreshed from the surface; any other target
        // has its whole surface invalidated.
        if (m_player && picture != nullptr && m_player->Step(TickerTime(m_interpretor), picture)) {
            if (auto* texture = dynamic_cast<ISurfaceTexture*>(m_targetTexture))
                texture->RefreshFrom(picture);
            else
                m_targetSurface->InvalidateAll();
        }
    } catch (const CIError& error) {
        KeepPendingError(m_interpretor, error);
    }
}

// ---- window commands ----

int32_t CIVideo::Command(int32_t command, intptr_t argument) {
    // Without a window no command is sent, and the last error is answered unchanged. This is what
    // Rewind reaches for a surface player with no window.
    if (m_window == nullptr) return m_lastError;
    // Keeping every command's result makes IsError reflect the latest command.
    m_lastError = OsVideo()->Send(m_window, static_cast<CMciWindowCommand>(command), argument);
    return m_lastError;
}

void CIVideo::SeekIn(bool frames, int32_t position) {
    const bool workingInFrames = (m_options & kOptFrames) != 0;
    if (frames != workingInFrames) Command(frames ? kMciWndUseFrames : kMciWndUseMs);
    Command(kMciWndSeek, position);
    // The format is restored through Send rather than Command, so m_lastError keeps the seek's
    // result.
    if (frames != workingInFrames) OsVideo()->Send(m_window, workingInFrames ? kMciWndUseFrames : kMciWndUseMs, 0);
}

int32_t CIVideo::PositionIn(bool frames) {
    if (m_window == nullptr) return 0;
    const bool workingInFrames = (m_options & kOptFrames) != 0;
    COsVideo* os = OsVideo();
    // A failed format switch answers 0, which looks the same as position 0. Send leaves
    // m_lastError untouched.
    if (frames != workingInFrames && os->Send(m_window, frames ? kMciWndUseFrames : kMciWndUseMs, 0) != 0) return 0;
    const int32_t position = os->Send(m_window, kMciWndGetPosition, 0);
    if (frames != workingInFrames && os->Send(m_window, workingInFrames ? kMciWndUseFrames : kMciWndUseMs, 0) != 0)
        return 0;
    return position;
}

int32_t CIVideo::Mode() { return m_window != nullptr ? OsVideo()->Send(m_window, kMciWndGetMode, 0) : 0; }

int32_t CIVideo::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// ---- members ----

int32_t CIVideo::Play() {
    if (m_player) {
        m_player->Play();
        m_reverse = 0;
        SetDirty();
    } else if (m_window != nullptr) {
        ReleaseAllSoundDevices();
        // The reverse flag is cleared only when play succeeds; Resume reads it to choose a
        // direction.
        if (Command(kMciWndPlay) == 0) m_reverse = 0;
    }
    return 0;
}

int32_t CIVideo::Stop() {
    if (m_player)
        m_player->Stop();
    else
        Command(kMciWndStop);
    return 0;
}

int32_t CIVideo::Pause() {
    if (m_player)
        m_player->Pause();
    else
        Command(kMciWndPause);
    return 0;
}

int32_t CIVideo::Reverse() {
    if (m_player) {
        m_player->Reverse();
        m_reverse = 1;
        SetDirty();
    } else if (m_window != nullptr) {
        ReleaseAllSoundDevices();
        if (Command(kMciWndPlayReverse) == 0) m_reverse = 1;
    }
    return 0;
}

int32_t CIVideo::SetTime() {
    const int32_t ms = GetArgInt(m_interpretor, 0);
    if (m_player) {
        m_player->SetTimeMs(ms);
        SetDirty();
    } else if (m_window != nullptr) {
        // Example: 0 ms becomes 1, and 5000 with a duration of 3000 becomes 3000. A duration of 0
        // makes the upper bound 1.
        SeekIn(false, Clamp(ms, 1, std::max(m_duration, 1)));
    }
    return 0;
}

int32_t CIVideo::SetFrame() {
    const int32_t frame = GetArgInt(m_interpretor, 0);
    if (m_player) {
        m_player->SetFrame(frame);
        SetDirty();
    } else if (m_window != nullptr) {
        SeekIn(true, Clamp(frame, 1, std::max(m_frameCount, 1)));
    }
    return 0;
}

int32_t CIVideo::Rewind() {
    if (m_player) {
        m_player->SetFrame(0);
        SetDirty();
    } else {
        // The window seek goes to 0 without the clamp that SetTime and SetFrame apply.
        Command(kMciWndSeek, 0);
    }
    return 0;
}

int32_t CIVideo::SetZoom() {
    const int32_t percent = GetArgInt(m_interpretor, 0);
    if (m_player || m_window == nullptr) return 0;
    // A percentage below 1 falls back to 100.
    m_zoom = percent < 1 ? 100 : percent;
    OsVideo()->Send(m_window, kMciWndSetZoom, m_zoom);
    return 0;
}

int32_t CIVideo::GetTime() { return Answer(m_player ? m_player->TimeMs() : PositionIn(false)); }

int32_t CIVideo::GetFrame() { return Answer(m_player ? m_player->DisplayedFrame() : PositionIn(true)); }

int32_t CIVideo::Resume() {
    if (m_player) {
        m_player->Resume(m_reverse != 0);
        SetDirty();
    } else if (m_window != nullptr) {
        ReleaseAllSoundDevices();
        Command(m_reverse ? kMciWndPlayReverse : kMciWndResume);
    }
    return 0;
}

int32_t CIVideo::GetZoom() {
    if (m_player || m_window == nullptr) return Answer(100);
    return Answer(OsVideo()->Send(m_window, kMciWndGetZoom, 0));
}

int32_t CIVideo::IsPlaying() {
    if (m_player) {
        const auto state = m_player->GetState();
        // Playing backwards also counts as playing.
        return Answer(state == CVideoSurfacePlayer::kPlaying || state == CVideoSurfacePlayer::kBackwards);
    }
    return Answer(Mode() == kMciModePlay);
}

int32_t CIVideo::IsPaused() {
    if (m_player) return Answer(m_player->GetState() == CVideoSurfacePlayer::kPaused);
    return Answer(Mode() == kMciModePause);
}

int32_t CIVideo::IsStopped() {
    if (m_player) return Answer(m_player->GetState() == CVideoSurfacePlayer::kStopped);
    return Answer(Mode() == kMciModeStop);
}

int32_t CIVideo::GetNFrames() { return Answer(m_frameCount); }
int32_t CIVideo::GetDuration() { return Answer(m_duration); }
// Answers 1 for a nonzero result from the last command, or for the -1 left by a failed open.
int32_t CIVideo::IsError() { return Answer(m_lastError != 0); }
