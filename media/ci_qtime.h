#pragma once
// CIQTime: the script class "QTime", a window control showing a QuickTime
// movie with its standard movie controller, and QuickTime VR panoramas with
// node and hot-spot events. QuickTime is outside the program
// (media/os_quicktime.h) and started per process (media/quicktime_session.h):
// the first object starts it, the last one stops it; an object whose start
// failed (runtime error 107) never lets go of it. Times are milliseconds,
// converted with the movie's time scale; controller actions are the layer's
// action numbers.
#include "media/os_quicktime.h"
#include "ui/ci_child_window.h"

#include <cstdint>
#include <string>

class CISurface;
struct CQtEffect;
class CSurface;
struct CFunctionRecord;

class CIQTime : public CIChildWindow, public CIQTimeVrEvents {
public:
    explicit CIQTime(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // Runtime error 107 when QuickTime cannot be started.
    void ConstructFromArgs() override;
    // Closes the movie, ends the port association, then lets go of QuickTime.
    void Destroy(int32_t releaseAll) override;
    // The target surface or texture going: the object is marked busy.
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    // Off screen: the world's pixels into the target; else the window's.
    void Refresh() override;
    int32_t IsLate() override { return m_window != nullptr; }

    // The pump's QuickTime poll: while QuickTime is started, every movie
    // shown off screen gets a task slice of at most 150 ms and a refresh.
    static void TaskAllMovies(CInterpretor* interpretor);

    // The controller's action filter (the layer calls it; nothing escapes):
    // true swallows the action.
    bool FilterAction(int32_t action);
    // For the window procedure of movie windows.
    void* Controller() const { return m_controller; }
    void* Port() const { return m_port; }
    bool HasMovie() const { return m_movie != nullptr; }
    // The controller's box for the window's client area: 16 taller when the
    // bar is hidden, so that the bar lies outside the window.
    CQtBox ControllerBoxForClient() const;

    // The VR procedures (nothing escapes: errors are kept pending).
    void LeavingNode(int32_t fromNode, int32_t toNode) override;
    void EnteringNode(int32_t node) override;
    void MouseOverHotSpot(int32_t hotSpot, int32_t flag) override;

    const std::string& FileName() const { return m_fileName; }
    const std::string& TempFile() const { return m_tempFile; }
    void* World() const { return m_world; }

    static constexpr int32_t kBarHeight = 16;

private:
    void ReadTarget(const CValue* const* extras);
    void PrepareOffscreen();
    void EndOffscreen();
    void CopyWorldInto(CSurface* picture);
    bool OpenMovie(const char* name);
    void CloseMovie();
    void AttachController();
    void DisposeController();
    int32_t ToMovieTime(int32_t ms) const;
    int32_t ToMs(int32_t movieTime) const;
    bool HasSound() const;
    // Plays at rate (16.16); the action does nothing without a controller.
    void PlayAt(int32_t rate);
    int32_t Act(int32_t action, intptr_t parameter);
    void GoTo(int32_t movieTime);
    int32_t ActAtTime(int32_t action, int32_t movieTime);
    // Every VR member: error 110 without QuickTime VR; false without an instance.
    bool VrReady();
    // Adds the effect of the type over the movie's video track, with the
    // parameters of effect (none when null) read after the quality: true
    // when added; runtime error 14 when its description cannot be made.
    bool ApplyEffect(uint32_t type, const CQtEffect* effect);
    void DisposeChosenEffect();
    // The surface's pixels into a 32-bit world of its size.
    void* WorldOfSurface(CSurface* picture);
    void PostEvent(CFunctionRecord* handler, const CValue* const* args, int count);
    int32_t Answer(int32_t value);
    int32_t ArgOr(int32_t i, int32_t fallback);
    bool Given(int32_t i);

    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t OpenFile();
    int32_t Close();
    int32_t GetTime();
    void EditWith(int32_t operation);
    int32_t ClearSelection();
    int32_t SaveAsFile();
    int32_t Undo();
    int32_t Cut();
    int32_t Copy();
    int32_t Paste();
    int32_t SetSelection();
    int32_t ExportMovieToDV();
    int32_t InsertMovieSegment();
    int32_t DeleteMovieSegment();
    int32_t SelectAll();
    int32_t PlayReverse();
    int32_t GotoBegin();
    int32_t GotoEnd();
    int32_t GotoTime();
    int32_t StepFrame();
    int32_t SetLooping();
    int32_t IsLooping();
    int32_t SetVolume();
    int32_t GetDuration();
    int32_t ShowPlayBar();
    int32_t HidePlayBar();
    int32_t GetMovieNativeWidth();
    int32_t GetMovieNativeHeight();
    int32_t GetMoviesError();
    int32_t GetVolume();
    int32_t AttachMovieController();
    int32_t IsControllerAttached();
    int32_t DetachMovieController();
    int32_t CreateEmptyMovie();
    int32_t BeginVideoEdit();
    int32_t EndVideoEdit();
    int32_t AppendVideoFrame();
    int32_t GetFileNamePreview();
    // The eleven effect members share one handler (the member names the effect).
    int32_t AddEffect();
    int32_t ChooseEffectDialog();
    int32_t EffectFromDialog();
    int32_t GotToVRNode();
    int32_t GetCurrentVRNode();
    int32_t VRPointToHotSpotID();
    int32_t VREnableHotSpot();
    int32_t VRGetVisibleHotSpots();
    int32_t VRGetNVisibleHotSpots();
    int32_t VRSetMouseOverTracking();
    int32_t VRGetMouseOverTracking();
    int32_t VRSetMouseDownTracking();
    int32_t VRGetMouseDownTracking();
    int32_t HasSoundTrack();
    int32_t HasVideoTrack();
    int32_t VRDisableHotSpot();
    int32_t VREnableAllHotSpot();
    int32_t VRDisableAllHotSpot();
    int32_t SetPlaySelection();
    int32_t GetPlaySelection();
    int32_t OnLeavingNode();
    int32_t OnEnteringNode();
    int32_t OnEnteringHotSpot();
    int32_t OnMovingWithinHotSpot();
    int32_t OnLeavingHotSpot();
    int32_t IsVRMovie();

    std::string m_fileName;
    CFunctionRecord* m_onLeavingNode = nullptr;
    CFunctionRecord* m_onEnteringNode = nullptr;
    CFunctionRecord* m_onEnteringHotSpot = nullptr;
    CFunctionRecord* m_onMovingWithinHotSpot = nullptr;
    CFunctionRecord* m_onLeavingHotSpot = nullptr;
    bool m_controllerVisible = false;
    void* m_port = nullptr;
    void* m_controller = nullptr;
    void* m_movie = nullptr;
    void* m_vrInstance = nullptr;
    bool m_isLoaded = false;
    int32_t m_rate = 0x10000;
    std::string m_tempFile;
    bool m_started = false;  // this object holds a QuickTime start
    CISurface* m_targetSurface = nullptr;
    CIBaseClassImpl* m_targetTexture = nullptr;
    void* m_world = nullptr;
    uint32_t m_worldFormat = 0;
    void* m_chosenEffect = nullptr;
    // The track and media "AppendVideoFrame" fills; null outside editing.
    void* m_videoTrack = nullptr;
    void* m_videoMedia = nullptr;
};
