/*
 * Implements the script class for a QuickTime movie shown either in its own child window or drawn
 * off screen into a Surface or Texture. Construction starts QuickTime and chooses the path: a
 * window with an associated port, or an offscreen world that becomes the port and joins a list
 * shared by all objects. For offscreen movies, TaskAllMovies gives each one a time slice and marks
 * it dirty, and Refresh then copies the world row by row into the target picture. Movie,
 * controller, VR instance, track pointers and temporary file all hang off OpenMovie and are torn
 * down together by CloseMovie. Script members mostly forward to controller actions, converting
 * milliseconds to the movie's time scale.
 */
#include "media/ci_qtime.h"
#include "media/ci_qtime_members.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_render.h"
#include "media/qtime_codes.h"
#include "media/quicktime_session.h"
#include "media/sound_manager.h"
#include "media/surface_target.h"
#include "runtime/io/file_helpers.h"
#include "runtime/interp/os_display.h"
#include "runtime/io/os_file.h"
#include "ui/os_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every argument kind the control base knows; a parent window is required.
constexpr uint32_t kCreateMask = 0x4000FFFF;
constexpr const char* kMovieWindowClass = "class_QUORVEX_QT3";
constexpr int32_t kMaxName = 255;  // a length-prefixed name

// Controller actions, by the layer's numbers.
enum : int32_t {
    kActionPlay = 8,
    kActionGoToTime = 12,
    kActionSetVolume = 14,
    kActionGetVolume = 15,
    kActionStep = 18,
    kActionSetLooping = 21,
    kActionGetLooping = 22,
    kActionControllerSizeChanged = 26,
    kActionSetSelectionBegin = 29,
    kActionSetSelectionDuration = 30,
    kActionEnableKeys = 32,
    kActionSetPlaySelection = 34,
    kActionGetPlaySelection = 35,
    kActionSetFlags = 38,
    kActionGetFlags = 39,
    kActionSwallowed = 45,
    kActionReleasesSound = 47,
};
// Passed to NewController as its flags when AttachController builds a controller.
constexpr int32_t kControllerFlags = 11;    // top-left movie, scaled to fit, with frame
constexpr int32_t kUseWindowPalette = 8;
// Selectors for VrEnableHotSpot: one hot spot named by its id, or every hot spot at once with the
// id ignored.
constexpr int32_t kHotSpotById = 0, kAllHotSpots = 2;
// Milliseconds of work handed to each offscreen movie per call of TaskAllMovies.
constexpr int32_t kTaskSliceMs = 150;

// World pixel formats by the target's depth.
constexpr uint32_t kFormat555 = 0x4C353535;   // "L555"
constexpr uint32_t kFormat565 = 0x4C353635;   // "L565"
constexpr uint32_t kFormat24 = 0x32344247;    // "24BG"
constexpr uint32_t kFormatIndexed = 8;

// The objects shown off screen, for the pump's task slices.
std::vector<CIQTime*>& OffscreenMovies() {
    // One list for every interpreter; TaskAllMovies skips entries that belong to another
    // interpreter.
    static std::vector<CIQTime*> movies;
    return movies;
}

}  // namespace

// Default placement is a 320 by 200 child at 10,10, clipped against its siblings.
CIQTime::CIQTime(CInterpretor* interpretor) : CIChildWindow(interpretor, kClassQTime) {
    SetDefaultRect(10, 10, 320, 200, kWsChild | kWsClipSiblings, 0);
}

void CIQTime::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIQTime> kHandlers[] = {
        TW_MEMBER(QTime, Play),
        TW_MEMBER(QTime, Stop),
        TW_MEMBER(QTime, Pause),
        TW_MEMBER(QTime, Resume),
        TW_MEMBER(QTime, OpenFile),
        TW_MEMBER(QTime, Close),
        TW_MEMBER(QTime, GetTime),
        TW_MEMBER(QTime, ClearSelection),
        TW_MEMBER(QTime, SaveAsFile),
        TW_MEMBER(QTime, Undo),
        TW_MEMBER(QTime, Cut),
        TW_MEMBER(QTime, Copy),
        TW_MEMBER(QTime, Paste),
        TW_MEMBER(QTime, SelectAll),
        TW_MEMBER(QTime, PlayReverse),
        TW_MEMBER(QTime, GotoBegin),
        TW_MEMBER(QTime, GotoEnd),
        TW_MEMBER(QTime, GotoTime),
        TW_MEMBER(QTime, StepFrame),
        TW_MEMBER(QTime, SetLooping),
        TW_MEMBER(QTime, IsLooping),
        TW_MEMBER(QTime, SetVolume),
        TW_MEMBER(QTime, GetDuration),
        TW_MEMBER(QTime, ShowPlayBar),
        TW_MEMBER(QTime, HidePlayBar),
        TW_MEMBER(QTime, GetMovieNativeWidth),
        TW_MEMBER(QTime, GetMovieNativeHeight),
        TW_MEMBER(QTime, GetMoviesError),
        TW_MEMBER(QTime, GetVolume),
        TW_MEMBER(QTime, AttachMovieController),
        TW_MEMBER(QTime, IsControllerAttached),
        TW_MEMBER(QTime, DetachMovieController),
        TW_MEMBER(QTime, CreateEmptyMovie),
        TW_MEMBER(QTime, BeginVideoEdit),
        TW_MEMBER(QTime, EndVideoEdit),
        TW_MEMBER(QTime, AppendVideoFrame),
        TW_MEMBER(QTime, InsertMovieSegment),
        TW_MEMBER(QTime, DeleteMovieSegment),
        TW_MEMBER(QTime, GetFileNamePreview),
        TW_MEMBER(QTime, GotToVRNode),
        TW_MEMBER(QTime, GetCurrentVRNode),
        TW_MEMBER(QTime, VRPointToHotSpotID),
        TW_MEMBER(QTime, VREnableHotSpot),
        TW_MEMBER(QTime, VRGetVisibleHotSpots),
        TW_MEMBER(QTime, VRGetNVisibleHotSpots),
        TW_MEMBER(QTime, VRSetMouseOverTracking),
        TW_MEMBER(QTime, VRGetMouseOverTracking),
        TW_MEMBER(QTime, VRSetMouseDownTracking),
        TW_MEMBER(QTime, VRGetMouseDownTracking),
        TW_MEMBER(QTime, ChooseEffectDialog),
        {kQTimeImportMovie, &CIQTime::OpenFile},  // ImportMovie opens as OpenFile does
        TW_MEMBER(QTime, ExportMovieToDV),
        TW_MEMBER(QTime, HasSoundTrack),
        TW_MEMBER(QTime, HasVideoTrack),
        TW_MEMBER(QTime, VRDisableHotSpot),
        TW_MEMBER(QTime, VREnableAllHotSpot),
        TW_MEMBER(QTime, VRDisableAllHotSpot),
        {kQTimeBlurEffect, &CIQTime::AddEffect},
        {kQTimeColorStyleEffect, &CIQTime::AddEffect},
        {kQTimeColorTintEffect, &CIQTime::AddEffect},
        {kQTimeEdgeDetectionEffect, &CIQTime::AddEffect},
        {kQTimeEmbossEffect, &CIQTime::AddEffect},
        {kQTimeFilmNoiseEffect, &CIQTime::AddEffect},
        {kQTimeRGBBalanceEffect, &CIQTime::AddEffect},
        {kQTimeRippleEffect, &CIQTime::AddEffect},
        {kQTimeSharpenEffect, &CIQTime::AddEffect},
        {kQTimeCloudEffect, &CIQTime::AddEffect},
        {kQTimeFireEffect, &CIQTime::AddEffect},
        TW_MEMBER(QTime, EffectFromDialog),
        TW_MEMBER(QTime, SetPlaySelection),
        TW_MEMBER(QTime, GetPlaySelection),
        TW_MEMBER(QTime, SetSelection),
        TW_MEMBER(QTime, OnLeavingNode),
        TW_MEMBER(QTime, OnEnteringNode),
        TW_MEMBER(QTime, OnEnteringHotSpot),
        TW_MEMBER(QTime, OnMovingWithinHotSpot),
        TW_MEMBER(QTime, OnLeavingHotSpot),
        TW_MEMBER(QTime, IsVRMovie),
    };
    // Members shared by all controls go to the common handler; everything else is looked up in the
    // table, where ImportMovie reuses OpenFile and every effect entry shares AddEffect.
    if (IsControlMember(memberId))
        CallCommonMember(memberId);
    else
        DispatchMember(this, kHandlers, memberId);
}

// ---- life ----

void CIQTime::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    const CValue* extras[kMaxExtras + 1];
    ParseCreateArguments(kCreateMask, extras, 0, 100);
    ReadTarget(extras);
    // m_started is set only after this succeeds, so a failed start raises here and Destroy later
    // releases nothing.
    if (!QuickTimeAddRef()) RaiseError(in, kErrorQuickTimeStart);
    m_started = true;
    // With a surface target no window is created; the offscreen world serves as the port.
    if (m_targetSurface != nullptr) {
        PrepareOffscreen();
        AssignInstanceNumber();
        return;
    }
    // If the window cannot be created, construction returns with no port and no instance number.
    if (CreateControlWindow(kMovieWindowClass, nullptr, nullptr, 3) == nullptr) return;
    m_port = OsQuickTime()->AssociatePort(m_window);
    AssignInstanceNumber();
}

// The first Surface, or Texture mirroring a surface, names the target; any
// other extra argument is refused.
void CIQTime::ReadTarget(const CValue* const* extras) {
    // Raises on a second target, because m_targetSurface is already set, and on any extra argument
    // ReadSurfaceTarget does not accept.
    for (int32_t i = 0; extras[i] != nullptr; ++i)
        if (m_targetSurface != nullptr || !ReadSurfaceTarget(extras[i], &m_targetSurface, &m_targetTexture))
            RaiseError(m_interpretor, kErrorBadArgument);
}

// A world of the target's size in the format of its depth; 8 bits or less
// take an indexed world coloured by the surface's palette.
void CIQTime::PrepareOffscreen() {
    // A target without a picture cannot size the world, so this raises the same error as a failed
    // NewWorld.
    CSurface* picture = m_targetSurface->GetPicture();
    if (picture == nullptr) RaiseError(m_interpretor, kErrorOffscreenWorld);
    const int32_t depth = picture->GetDepth();
    uint32_t colours[256] = {};
    const uint32_t* table = nullptr;
    if (depth <= 8) {
        m_worldFormat = kFormatIndexed;
        PaletteEntry entries[256] = {};
        picture->GetPaletteEntries(entries, 0, 256);
        for (int i = 0; i < 256; ++i)
            colours[i] = uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 | entries[i].blue;
        table = colours;
    } else {
        // 15 bits map to 555, 16 to 565, 24 to packed 24-bit, and any other depth above 8 to the
        // 32-bit ARGB world.
        m_worldFormat = depth == 15 ? kFormat555 : depth == 16 ? kFormat565 : depth == 24 ? kFormat24 : kQtFormatArgb;
    }
    COsQuickTime* qt = OsQuickTime();
    m_world = qt->NewWorld(m_worldFormat, picture->GetWidth(), picture->GetHeight(), table);
    if (m_world == nullptr) RaiseError(m_interpretor, kErrorOffscreenWorld);
    // The world becomes the port; a movie that is already open is redirected to it, and an
    // existing controller is rebuilt so its box takes the picture's size.
    m_port = m_world;
    if (m_movie != nullptr) qt->SetMovieWorld(m_movie, m_world);
    if (m_controller != nullptr) AttachController();
    // Joining the list is the last step, so a world that failed with an error is never tasked.
    OffscreenMovies().push_back(this);
}

void CIQTime::EndOffscreen() {
    auto& list = OffscreenMovies();
    // Leaves the list first so the pump no longer tasks this movie while its world is torn down.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_world != nullptr) {
        // The movie is moved off the world before the world is disposed.
        if (m_movie != nullptr) OsQuickTime()->SetMovieWorld(m_movie, nullptr);
        OsQuickTime()->DisposeWorld(m_world);
        // The port is cleared only when it was the world, and the target pointers are dropped
        // whether or not a world existed.
        if (m_port == m_world) m_port = nullptr;
    }
    m_world = nullptr;
    m_targetSurface = nullptr;
    m_targetTexture = nullptr;
}

int32_t CIQTime::OnObjectDeleted(CIBaseClassImpl* object) {
    // Deleting the target surface or texture ends offscreen drawing for this object and reports
    // the deletion as handled; any other object goes to the window base.
    if (object != nullptr && (object == m_targetSurface || object == m_targetTexture)) {
        EndOffscreen();
        SetBusyOnce();
        return 1;
    }
    return CIChildWindow::OnObjectDeleted(object);
}

void CIQTime::TaskAllMovies(CInterpretor* interpretor) {
    // Does nothing while no object holds QuickTime; the first call after a start also makes the
    // HandDirectDraw call.
    if (QuickTimeHolders() == 0) return;
    if (IsFirstTaskSinceStart()) OsQuickTime()->HandDirectDraw();
    // Copied: a refresh request never changes the list, but a task slice
    // calls into the layer, which may call back.
    const std::vector<CIQTime*> movies = OffscreenMovies();
    for (CIQTime* movie : movies) {
        // Only this interpreter's movies that have both a movie and a world are tasked.
        if (movie->m_interpretor != interpretor || movie->m_movie == nullptr || movie->m_world == nullptr) continue;
        OsQuickTime()->Task(movie->m_movie, kTaskSliceMs);
        // Marking the object dirty leads to a Refresh, which copies the newly drawn frame into the
        // target.
        movie->SetDirty();
    }
}

void CIQTime::Refresh() {
    // A windowed movie draws itself, so the base refresh is used.
    if (m_world == nullptr) {
        CIChildWindow::Refresh();
        return;
    }
    // The dirty flag is cleared before the copy, so a later SetDirty during the copy is kept.
    m_dirty = 0;
    // The redraw pass may run inside a window procedure: nothing may escape.
    try {
        CSurface* picture = m_targetSurface != nullptr ? m_targetSurface->GetPicture() : nullptr;
        if (picture == nullptr) return;
        CopyWorldInto(picture);
        // A texture target is refreshed from the picture; a plain surface is invalidated as a
        // whole instead.
        if (auto* texture = dynamic_cast<ISurfaceTexture*>(m_targetTexture))
            texture->RefreshFrom(picture);
        else
            m_targetSurface->InvalidateAll();
    } catch (const CIError& error) {
        // A script error is stored and reported later rather than thrown out of the redraw.
        KeepPendingError(m_interpretor, error);
    }
}

// Row by row; the world has the surface's size and depth, and only the
// 32-bit world's byte order (A, R, G, B) differs from the surface's.
void CIQTime::CopyWorldInto(CSurface* picture) {
    COsQuickTime* qt = OsQuickTime();
    int32_t rowBytes = 0;
    const uint8_t* from = qt->LockWorld(m_world, &rowBytes);
    // If the world cannot be locked, nothing is copied and there is nothing to unlock.
    if (from == nullptr) return;
    if (picture->Lock() != nullptr) {
        const CSurfaceImpl* to = picture->GetImpl();
        const int32_t depth = picture->GetDepth();
        // Bytes per pixel from the surface depth: 1 for 8 bits or less, 2 up to 16, 3 for 24,
        // otherwise 4.
        const int32_t bytes = depth <= 8 ? 1 : depth <= 16 ? 2 : depth == 24 ? 3 : 4;
        // Copies no more than a world row holds; a 320-pixel 32-bit picture needs 1280 bytes, and
        // a shorter world row limits the copy.
        const int32_t used = std::min(rowBytes, picture->GetWidth() * bytes);
        for (int32_t y = 0; y < picture->GetHeight(); ++y) {
            const uint8_t* source = from + intptr_t(y) * rowBytes;
            uint8_t* target = to->rowBase + intptr_t(y) * to->rowStep;
            // Every world format except 32-bit ARGB already has the surface's byte layout, so its
            // rows are copied as they are.
            if (m_worldFormat != kQtFormatArgb) {
                std::memcpy(target, source, size_t(used));
                continue;
            }
            // Reverses each 4-byte pixel, so world bytes A,R,G,B land as B,G,R,A; a trailing
            // partial pixel is skipped.
            for (int32_t x = 0; x + 4 <= used; x += 4) {
                target[x] = source[x + 3];
                target[x + 1] = source[x + 2];
                target[x + 2] = source[x + 1];
                target[x + 3] = source[x];
            }
        }
        picture->Unlock();
    }
    qt->UnlockWorld(m_world);
}

void CIQTime::Destroy(int32_t releaseAll) {
    // Teardown follows the reverse of setup: offscreen world, movie, chosen effect, then port, all
    // before the window base goes away.
    if (m_started) {
        EndOffscreen();
        CloseMovie();
        DisposeChosenEffect();
        if (m_port != nullptr) OsQuickTime()->DissociatePort(m_port);
        m_port = nullptr;
    }
    CIChildWindow::Destroy(releaseAll);
    // Only a start that succeeded is let go of.
    if (m_started) QuickTimeRelease();
    m_started = false;
    // The object frees itself, so no member may be used after this line.
    delete this;
}

// ---- movies ----

bool CIQTime::OpenMovie(const char* name) {
    // Any current movie, along with its temporary file, is closed before opening a new one.
    CloseMovie();
    // The layer takes a length-prefixed name: longer names are cut.
    const std::string path(name, strnlen(name, kMaxName));
    COsQuickTime* qt = OsQuickTime();
    m_movie = qt->OpenMovie(path.c_str(), m_port);
    if (m_movie == nullptr) return false;
    // The movie is pointed at the offscreen world before its controller is made.
    if (m_world != nullptr) qt->SetMovieWorld(m_movie, m_world);
    AttachController();
    // A VR instance is created only when VR is available and a controller exists; otherwise
    // IsVRMovie reports 0.
    if (IsQuickTimeVrAvailable() && m_controller != nullptr)
        m_vrInstance = qt->VrInstance(m_movie, m_controller, this);
    // The preferred rate becomes the rate Play and Resume use, and PlayReverse flips it.
    m_rate = qt->PreferredRate(m_movie);
    m_isLoaded = true;
    // The stored name is the truncated path actually opened.
    m_fileName = path;
    return true;
}

void CIQTime::CloseMovie() {
    // The name is cleared even when nothing is loaded, and the rest of the teardown runs only when
    // a movie is loaded.
    m_fileName.clear();
    if (!m_isLoaded) return;
    COsQuickTime* qt = OsQuickTime();
    // The effect and controller are disposed before the movie they refer to.
    DisposeChosenEffect();
    DisposeController();
    if (m_movie != nullptr) qt->DisposeMovie(m_movie);
    m_movie = nullptr;
    // The movie owned the track and media being edited.
    m_videoTrack = nullptr;
    m_videoMedia = nullptr;
    m_isLoaded = false;
    m_vrInstance = nullptr;
    if (!m_tempFile.empty()) {
        DeletePathFile(m_tempFile.c_str());
        DeletePathFile((m_tempFile + ".#res").c_str());
        m_tempFile.clear();
    }
}

CQtBox CIQTime::ControllerBoxForClient() const {
    CRect client{};
    CQtBox box;
    if (m_window != nullptr && OsGetWindowClientRect(m_window, &client)) {
        box.left = client.left;
        box.top = client.top;
        box.right = client.right;
        box.bottom = client.bottom;
    }
    // With the bar hidden, the box reaches kBarHeight below the client area, so the bar lies
    // outside the visible window.
    if (!m_controllerVisible) box.bottom += kBarHeight;
    return box;
}

void CIQTime::AttachController() {
    // Any existing controller is replaced, so calling this again rebuilds the controller for the
    // current window or picture size.
    DisposeController();
    COsQuickTime* qt = OsQuickTime();
    CQtBox box;
    CRect client{};
    // A window uses its client rectangle; an offscreen movie uses the target picture's full size.
    if (m_window != nullptr && OsGetWindowClientRect(m_window, &client))
        box = {client.left, client.top, client.right, client.bottom};
    else if (CSurface* picture = m_world != nullptr ? m_targetSurface->GetPicture() : nullptr)
        box = {0, 0, picture->GetWidth(), picture->GetHeight()};
    m_controller = qt->NewController(m_movie, box, kControllerFlags, this);
    if (m_controller == nullptr) return;
    m_controllerVisible = qt->IsControllerVisible(m_controller);
    // On palette screens of 8 bits or less, the window-palette flag is added to the controller's
    // current flags rather than replacing them.
    if (GetScreenBitsPerPixel() <= 8) {
        int32_t flags = 0;
        qt->Action(m_controller, kActionGetFlags, reinterpret_cast<intptr_t>(&flags));
        qt->Action(m_controller, kActionSetFlags, flags | kUseWindowPalette);
    }
    qt->Action(m_controller, kActionEnableKeys, 1);
}

void CIQTime::DisposeController() {
    if (m_controller != nullptr) OsQuickTime()->DisposeController(m_controller);
    m_controller = nullptr;
}

// Returns true only for the swallowed action; for everything else the layer continues with its own
// handling.
bool CIQTime::FilterAction(int32_t action) {
    try {
        if (action == kActionSwallowed) return true;
        // Sound devices are released before a movie that has sound starts playing or asks for its
        // sound device.
        if ((action == kActionPlay || action == kActionReleasesSound) && HasSound()) ReleaseAllSoundDevices();
        // A change in controller size marks the object for redraw.
        if (action == kActionControllerSizeChanged) SetDirty();
    } catch (...) {
        // The layer called us: nothing may unwind into it.
    }
    return false;
}

int32_t CIQTime::ToMovieTime(int32_t ms) const {
    const int32_t scale = m_movie != nullptr ? OsQuickTime()->TimeScale(m_movie) : 0;
    // The int64 product avoids overflow; 1500 ms at scale 600 gives 900, and with no movie the
    // scale is 0, so the result is 0.
    return int32_t(int64_t(ms) * scale / 1000);
}

int32_t CIQTime::ToMs(int32_t movieTime) const {
    const int32_t scale = m_movie != nullptr ? OsQuickTime()->TimeScale(m_movie) : 0;
    // The inverse of ToMovieTime: 900 at scale 600 gives 1500 ms, while a scale of 0 or less
    // yields 0 instead of dividing.
    return scale > 0 ? int32_t(int64_t(movieTime) * 1000 / scale) : 0;
}

bool CIQTime::HasSound() const {
    return m_movie != nullptr && OsQuickTime()->FindTrack(m_movie, kQtSoundMedia, kQtByMediaType) != nullptr;
}

int32_t CIQTime::Act(int32_t action, intptr_t parameter) {
    // Without a controller every action is skipped and reports 0.
    return m_controller != nullptr ? OsQuickTime()->Action(m_controller, action, parameter) : 0;
}

void CIQTime::PlayAt(int32_t rate) { Act(kActionPlay, rate); }
void CIQTime::GoTo(int32_t movieTime) { ActAtTime(kActionGoToTime, movieTime); }

int32_t CIQTime::ActAtTime(int32_t action, int32_t movieTime) {
    if (m_controller == nullptr) return 0;
    COsQuickTime* qt = OsQuickTime();
    // Passes the movie's own time scale along with the time, so the time is read in movie units.
    return qt->ActionAtTime(m_controller, action, movieTime, qt->TimeScale(m_movie));
}

// ---- helpers ----

int32_t CIQTime::Answer(int32_t value) {
    // Every member returns 0 to the dispatcher; the script sees only the result value set here.
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// An argument counts as given only when present and not left at its default, so ArgOr falls back
// in both cases.
bool CIQTime::Given(int32_t i) { return i < GetArgCount(m_interpretor) && !IsArgDefault(m_interpretor, i); }
int32_t CIQTime::ArgOr(int32_t i, int32_t fallback) { return Given(i) ? GetArgInt(m_interpretor, i) : fallback; }

// ---- members: playing ----

int32_t CIQTime::Play() {
    if (HasSound()) ReleaseAllSoundDevices();
    // Play always rewinds before starting at the stored rate, whereas Resume continues from the
    // current time.
    GoTo(0);
    PlayAt(m_rate);
    return 0;
}

int32_t CIQTime::Stop() {
    // Stop halts first and then rewinds; Pause only sets the rate to 0 and keeps the position.
    PlayAt(0);
    GoTo(0);
    return 0;
}

int32_t CIQTime::Pause() {
    PlayAt(0);
    return 0;
}

int32_t CIQTime::Resume() {
    if (HasSound()) ReleaseAllSoundDevices();
    PlayAt(m_rate);
    return 0;
}

int32_t CIQTime::PlayReverse() {
    if (HasSound()) ReleaseAllSoundDevices();
    // The negated rate is stored, so later Play and Resume also run backwards until PlayReverse is
    // called again.
    m_rate = -m_rate;
    PlayAt(m_rate);
    return 0;
}

int32_t CIQTime::OpenFile() {
    const char* name = Given(0) ? GetArgString(m_interpretor, 0) : nullptr;
    // Without a name, no result is set.
    if (name == nullptr) return 0;
    return Answer(OpenMovie(name) ? 1 : 0);
}

int32_t CIQTime::Close() {
    CloseMovie();
    return 0;
}

int32_t CIQTime::GetTime() {
    if (m_movie == nullptr) return Answer(0);
    COsQuickTime* qt = OsQuickTime();
    const int32_t time = qt->CurrentTime(m_movie);
    // A layer error while reading the time is reported as 0 ms.
    return Answer(qt->LastError() == 0 ? ToMs(time) : 0);
}

int32_t CIQTime::GetDuration() {
    // The duration is given only while a controller exists, even though it is read from the movie.
    if (m_controller == nullptr) return Answer(0);
    return Answer(ToMs(OsQuickTime()->Duration(m_movie)));
}

int32_t CIQTime::SelectAll() {
    if (m_movie == nullptr) return 0;
    ActAtTime(kActionSetSelectionBegin, 0);
    // Selects from 0 through the full duration, both given in movie units.
    ActAtTime(kActionSetSelectionDuration, OsQuickTime()->Duration(m_movie));
    return 0;
}

int32_t CIQTime::GotoBegin() {
    GoTo(0);
    return 0;
}

int32_t CIQTime::GotoEnd() {
    if (m_movie != nullptr) GoTo(OsQuickTime()->Duration(m_movie));
    return 0;
}

int32_t CIQTime::GotoTime() {
    // A missing time means the start; the argument is in milliseconds.
    GoTo(ToMovieTime(ArgOr(0, 0)));
    return 0;
}

int32_t CIQTime::StepFrame() {
    // Steps one frame when no count is given.
    Act(kActionStep, ArgOr(0, 1));
    return 0;
}

int32_t CIQTime::SetLooping() {
    // A missing argument becomes -1, which fails the 0-or-1 check and raises.
    const int32_t looping = ArgOr(0, -1);
    if (looping != 0 && looping != 1) RaiseError(m_interpretor, kErrorArgumentKind);
    Act(kActionSetLooping, looping);
    return 0;
}

int32_t CIQTime::IsLooping() {
    int32_t looping = 0;
    Act(kActionGetLooping, reinterpret_cast<intptr_t>(&looping));
    return Answer(looping != 0 ? 1 : 0);
}

int32_t CIQTime::SetVolume() {
    if (Given(0)) Act(kActionSetVolume, GetArgInt(m_interpretor, 0));
    return 0;
}

int32_t CIQTime::GetVolume() {
    int32_t volume = 0;
    Act(kActionGetVolume, reinterpret_cast<intptr_t>(&volume));
    // Only the low 16 bits of the reported volume are returned, as a signed value.
    return Answer(int16_t(volume));
}

int32_t CIQTime::ShowPlayBar() {
    if (m_controller == nullptr || m_controllerVisible) return 0;
    // The flag is set before the box is computed, so ControllerBoxForClient returns the plain
    // client area without the hidden-bar extension.
    m_controllerVisible = true;
    OsQuickTime()->SetControllerVisible(m_controller, true);
    OsQuickTime()->SetControllerBox(m_controller, ControllerBoxForClient());
    return 0;
}

int32_t CIQTime::HidePlayBar() {
    if (m_controller == nullptr || !m_controllerVisible) return 0;
    // Cleared first, so the new box reaches kBarHeight past the client bottom.
    m_controllerVisible = false;
    OsQuickTime()->SetControllerVisible(m_controller, false);
    OsQuickTime()->SetControllerBox(m_controller, ControllerBoxForClient());
    return 0;
}

int32_t CIQTime::GetMovieNativeWidth() {
    if (m_movie == nullptr) return Answer(0);
    const CQtBox box = OsQuickTime()->MovieBox(m_movie);
    // The native size is the width and height of the movie's box.
    return Answer(box.right - box.left);
}

int32_t CIQTime::GetMovieNativeHeight() {
    if (m_movie == nullptr) return Answer(0);
    const CQtBox box = OsQuickTime()->MovieBox(m_movie);
    return Answer(box.bottom - box.top);
}

// The layer's last error is returned as a signed 16-bit value.
int32_t CIQTime::GetMoviesError() { return Answer(int16_t(OsQuickTime()->LastError())); }

int32_t CIQTime::AttachMovieController() {
    // Only a loaded movie can get a controller; any existing controller is replaced.
    if (m_movie != nullptr) AttachController();
    return 0;
}

// Reports 1 only when both a movie and a controller are present.
int32_t CIQTime::IsControllerAttached() { return Answer(m_movie != nullptr && m_controller != nullptr ? 1 : 0); }

int32_t CIQTime::DetachMovieController() {
    DisposeController();
    return 0;
}

int32_t CIQTime::CreateEmptyMovie() {
    CloseMovie();
    char path[1024];
    // Gives up silently, setting no result, if no temporary name can be made or the empty file
    // cannot be created.
    if (MakeTempFileName(nullptr, "mov", path, sizeof path, "mov", 0, 0) < 0) return 0;
    if (!OsQuickTime()->CreateEmptyMovieFile(path)) return 0;
    // The file is this object's: closing the movie deletes it and its
    // resource companion.
    OpenMovie(path);
    // The temporary path is recorded only after the open, so the next CloseMovie of a loaded movie
    // deletes it.
    m_tempFile = path;
    return 0;
}

// ---- members: editing ----

void CIQTime::EditWith(int32_t operation) {
    // Editing operations need a controller; without one they do nothing.
    if (m_controller != nullptr) OsQuickTime()->Edit(m_controller, COsQuickTime::EditOperation(operation));
}

int32_t CIQTime::ClearSelection() {
    EditWith(COsQuickTime::kEditClear);
    return 0;
}
int32_t CIQTime::Undo() {
    EditWith(COsQuickTime::kEditUndo);
    return 0;
}
int32_t CIQTime::Cut() {
    EditWith(COsQuickTime::kEditCut);
    return 0;
}
int32_t CIQTime::Copy() {
    EditWith(COsQuickTime::kEditCopy);
    return 0;
}

int32_t CIQTime::Paste() {
    if (m_controller == nullptr) return 0;
    EditWith(COsQuickTime::kEditPaste);
    // After the paste, the controller box is reset to the window's client area, taking the bar's
    // visibility into account.
    OsQuickTime()->SetControllerBox(m_controller, ControllerBoxForClient());
    return 0;
}

int32_t CIQTime::SaveAsFile() {
    const char* name = Given(0) ? GetArgString(m_interpretor, 0) : nullptr;
    // Saving needs both a loaded movie and a name.
    if (m_movie != nullptr && name != nullptr) OsQuickTime()->SaveMovie(m_movie, name);
    return 0;
}

int32_t CIQTime::ExportMovieToDV() {
    const char* name = Given(0) ? GetArgString(m_interpretor, 0) : nullptr;
    if (m_movie != nullptr && name != nullptr)
        OsQuickTime()->ExportMovie(m_movie, name, 0x64766321 /* "dvc!" */, 0x51554F52 /* "QUOR" */, -2);
    return 0;
}

int32_t CIQTime::SetSelection() {
    // Nothing is selected unless a duration is given; the start defaults to 0, and both values are
    // milliseconds.
    if (!Given(1)) return 0;
    ActAtTime(kActionSetSelectionBegin, ToMovieTime(ArgOr(0, 0)));
    ActAtTime(kActionSetSelectionDuration, ToMovieTime(GetArgInt(m_interpretor, 1)));
    return 0;
}

int32_t CIQTime::DeleteMovieSegment() {
    // Start and duration are milliseconds converted to movie units; without a duration or a movie
    // nothing is deleted.
    if (!Given(1) || m_movie == nullptr) return 0;
    OsQuickTime()->DeleteSegment(m_movie, ToMovieTime(ArgOr(0, 0)), ToMovieTime(GetArgInt(m_interpretor, 1)));
    return 0;
}

// Times default to the source's start, the rest of the source and the end
// of this movie; each is converted by its own movie's scale.
int32_t CIQTime::InsertMovieSegment() {
    // The first argument must be another QTime object, or this raises.
    if (GetArgCount(m_interpretor) < 1 || !GetArg(m_interpretor, 0)->IsObjectOfClass(kClassQTime))
        RaiseError(m_interpretor, kErrorBadArgument);
    auto* source = static_cast<CIQTime*>(static_cast<CIChildWindow*>(GetArg(m_interpretor, 0)->GetObject()));
    // Inserting a movie into itself, or working with either movie missing, is silently skipped.
    if (source == this || source->m_movie == nullptr || m_movie == nullptr) return 0;
    COsQuickTime* qt = OsQuickTime();
    const int32_t start = source->ToMovieTime(ArgOr(1, 0));
    // With source scale 600 and a start of 1000 ms, start is 600; without a duration, the
    // remaining source duration minus 600 is taken.
    const int32_t duration = Given(2) ? source->ToMovieTime(GetArgInt(m_interpretor, 2)) : qt->Duration(source->m_movie) - start;
    const int32_t at = Given(3) ? ToMovieTime(GetArgInt(m_interpretor, 3)) : qt->Duration(m_movie);
    qt->InsertSegment(source->m_movie, m_movie, start, duration, at);
    return 0;
}

// Editing begins with the first frame added; nothing to do here.
int32_t CIQTime::BeginVideoEdit() { return 0; }

int32_t CIQTime::HasSoundTrack() { return Answer(HasSound() ? 1 : 0); }

int32_t CIQTime::HasVideoTrack() {
    // A video track is any track with the visual characteristic.
    const bool has = m_movie != nullptr && OsQuickTime()->FindTrack(m_movie, kQtVisualCharacteristic, kQtByCharacteristic);
    return Answer(has ? 1 : 0);
}

int32_t CIQTime::SetPlaySelection() {
    // A missing argument turns play-selection mode off.
    Act(kActionSetPlaySelection, ArgOr(0, 0));
    return 0;
}

int32_t CIQTime::GetPlaySelection() {
    int32_t on = 0;
    Act(kActionGetPlaySelection, reinterpret_cast<intptr_t>(&on));
    // Only the low byte of the reported flag is returned.
    return Answer(on & 0xFF);
}

// ---- QuickTime VR ----

bool CIQTime::VrReady() {
    // Raises when VR is unavailable at all; returns false when this movie simply has no VR
    // instance.
    if (!IsQuickTimeVrAvailable()) RaiseError(m_interpretor, kErrorNoQuickTimeVr);
    return m_vrInstance != nullptr;
}

int32_t CIQTime::GotToVRNode() {
    // The node id defaults to 0 when not given.
    if (VrReady()) OsQuickTime()->VrGoToNode(m_vrInstance, ArgOr(0, 0));
    return 0;
}

int32_t CIQTime::GetCurrentVRNode() { return Answer(VrReady() ? OsQuickTime()->VrCurrentNode(m_vrInstance) : 0); }

int32_t CIQTime::VRPointToHotSpotID() {
    // Both point coordinates default to 0.
    return Answer(VrReady() ? OsQuickTime()->VrHotSpotAt(m_vrInstance, ArgOr(0, 0), ArgOr(1, 0)) : 0);
}

int32_t CIQTime::VREnableHotSpot() {
    if (VrReady()) OsQuickTime()->VrEnableHotSpot(m_vrInstance, kHotSpotById, ArgOr(0, 0), 1);
    return 0;
}

int32_t CIQTime::VRGetVisibleHotSpots() {
    if (!VrReady()) return Answer(0);
    const std::vector<int32_t> ids = OsQuickTime()->VrVisibleHotSpots(m_vrInstance);
    CValue* result = Result(m_interpretor);
    // The result is an array indexed from 0 in the order the layer lists the hot spots.
    result->MakeArray();
    CValue id(m_interpretor);
    for (size_t i = 0; i < ids.size(); ++i) {
        id.SetInt(ids[i]);
        result->SetArrayItem(int32_t(i), id);
    }
    return 0;
}

int32_t CIQTime::VRGetNVisibleHotSpots() {
    // Counts the same list that VRGetVisibleHotSpots returns.
    return Answer(VrReady() ? int32_t(OsQuickTime()->VrVisibleHotSpots(m_vrInstance).size()) : 0);
}

int32_t CIQTime::VRDisableHotSpot() {
    if (VrReady()) OsQuickTime()->VrEnableHotSpot(m_vrInstance, kHotSpotById, ArgOr(0, 0), 0);
    return 0;
}

int32_t CIQTime::VREnableAllHotSpot() {
    if (VrReady()) OsQuickTime()->VrEnableHotSpot(m_vrInstance, kAllHotSpots, 0, 1);
    return 0;
}

int32_t CIQTime::VRDisableAllHotSpot() {
    if (VrReady()) OsQuickTime()->VrEnableHotSpot(m_vrInstance, kAllHotSpots, 0, 0);
    return 0;
}

int32_t CIQTime::VRSetMouseOverTracking() {
    const int32_t on = ArgOr(0, -1);
    // Values other than 0 and 1, including a missing argument, are ignored, but VrReady still
    // raises when VR is unavailable.
    if (VrReady() && (on == 0 || on == 1)) OsQuickTime()->VrSetMouseOverTracking(m_vrInstance, on);
    return 0;
}

int32_t CIQTime::VRGetMouseOverTracking() {
    // The tracking state is returned as its low byte.
    return Answer(VrReady() ? OsQuickTime()->VrMouseOverTracking(m_vrInstance) & 0xFF : 0);
}

int32_t CIQTime::VRSetMouseDownTracking() {
    const int32_t on = ArgOr(0, -1);
    if (VrReady() && (on == 0 || on == 1)) OsQuickTime()->VrSetMouseDownTracking(m_vrInstance, on);
    return 0;
}

int32_t CIQTime::VRGetMouseDownTracking() {
    return Answer(VrReady() ? OsQuickTime()->VrMouseDownTracking(m_vrInstance) & 0xFF : 0);
}

int32_t CIQTime::IsVRMovie() { return Answer(m_vrInstance != nullptr ? 1 : 0); }

// ---- VR events ----

int32_t CIQTime::OnLeavingNode() {
    // Each VR event member stores the function assigned to it; that function is later posted by
    // the matching event method below.
    m_onLeavingNode = ReadAssignedFunction(m_interpretor);
    return 0;
}
int32_t CIQTime::OnEnteringNode() {
    m_onEnteringNode = ReadAssignedFunction(m_interpretor);
    return 0;
}
int32_t CIQTime::OnEnteringHotSpot() {
    m_onEnteringHotSpot = ReadAssignedFunction(m_interpretor);
    return 0;
}
int32_t CIQTime::OnMovingWithinHotSpot() {
    m_onMovingWithinHotSpot = ReadAssignedFunction(m_interpretor);
    return 0;
}
int32_t CIQTime::OnLeavingHotSpot() {
    m_onLeavingHotSpot = ReadAssignedFunction(m_interpretor);
    return 0;
}

void CIQTime::PostEvent(CFunctionRecord* handler, const CValue* const* args, int count) {
    // An event without an assigned handler is dropped.
    if (handler == nullptr) return;
    try {
        PostEventCoalesced(m_interpretor, handler, this, args, count);
    } catch (const CIError& error) {
        // A script error raised while posting is kept pending rather than thrown back into the
        // caller.
        KeepPendingError(m_interpretor, error);
    }
}

// The move to another node is never cancelled.
void CIQTime::LeavingNode(int32_t fromNode, int32_t toNode) {
    CValue self(this);
    CValue from(m_interpretor), to(m_interpretor);
    from.SetInt(fromNode);
    to.SetInt(toNode);
    // The handler receives the object, the node being left and the node being entered.
    const CValue* args[3] = {&self, &from, &to};
    PostEvent(m_onLeavingNode, args, 3);
}

void CIQTime::EnteringNode(int32_t node) {
    CValue self(this);
    CValue id(m_interpretor);
    id.SetInt(node);
    const CValue* args[2] = {&self, &id};
    PostEvent(m_onEnteringNode, args, 2);
}

void CIQTime::MouseOverHotSpot(int32_t hotSpot, int32_t flag) {
    // Flag 0 is entering, 1 is moving within and 2 is leaving a hot spot; any other flag finds no
    // handler, so nothing is posted.
    CFunctionRecord* handler = flag == 0 ? m_onEnteringHotSpot : flag == 1 ? m_onMovingWithinHotSpot
                             : flag == 2 ? m_onLeavingHotSpot : nullptr;
    CValue self(this);
    CValue id(m_interpretor);
    id.SetInt(hotSpot);
    const CValue* args[2] = {&self, &id};
    PostEvent(handler, args, 2);
}
