#pragma once
// CIVideo: the script class "Video". Two modes:
// - window mode: an MCIWnd window ("MCIWndClass") plays the file, as a child
//   of a script window or as a top-level window of its own; members are MCI
//   commands, whose results land in the last error ("IsError");
// - surface mode (a Surface among the creation arguments): no window; the
//   AVI's frames are decoded into the surface by the surface player
//   (media/video_surface_player.h), stepped on the redraw pass that the
//   pump's video poll (UpdateAllPlaying) asks for.
// Option bits come from integer arguments whose high half is 0xABCD: 0x02
// play at once, 0x04 keep the movie's size (ignored when a width and a height
// are given), 0x08 with 0x04 apply the zoom, 0x10 work in frames (else ms),
// 0x20 the package palette. Without any: 7 for a top-level window, else 6.
#include "media/video_surface_player.h"
#include "ui/ci_child_window.h"

#include <cstdint>
#include <memory>
#include <string>

class CISurface;

class CIVideo : public CIChildWindow {
public:
    explicit CIVideo(CInterpretor* interpretor);
    ~CIVideo() override;

    void CallMember(int32_t memberId) override;
    // Runtime error 14 for an argument that is neither a surface nor an
    // option integer and when the MCIWnd window cannot be made; 15 when the
    // player cannot be allocated. A file that does not open is no error:
    // "IsError" then answers 1.
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    // The target surface going: the video goes with it.
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;

    // Surface mode: one step of the player into the target; else the window's.
    void Refresh() override;
    int32_t IsLate() override { return m_window != nullptr; }

    // The pump's video poll: every Video with a surface player is marked for
    // the next redraw pass, which steps it.
    static void UpdateAllPlaying(CInterpretor* interpretor);

    const CVideoSurfacePlayer* Player() const { return m_player.get(); }
    uint32_t Options() const { return m_options; }
    int32_t LastError() const { return m_lastError; }

    static constexpr uint32_t kOptPlayAtOnce = 0x02, kOptKeepSize = 0x04, kOptZoom = 0x08, kOptFrames = 0x10,
                              kOptPalette = 0x20, kOptNone = 0x80000000u;

private:
    void ReadArguments();
    void OpenIntoSurface();
    void CreateMciWindow();
    void SetUpWindow();
    void GivePackagePalette();
    // Sends a command to the window and keeps its result as the last error.
    int32_t Command(int32_t command, intptr_t argument = 0);
    // Seeks in the time format given (frames or ms), switching around it.
    void SeekIn(bool frames, int32_t position);
    // The position in frames or ms; 0 when the format cannot be switched.
    int32_t PositionIn(bool frames);
    int32_t Mode();
    int32_t Answer(int32_t value);

    int32_t Play();
    int32_t Stop();
    int32_t Pause();
    int32_t Reverse();
    int32_t SetTime();
    int32_t SetFrame();
    int32_t Rewind();
    int32_t SetZoom();
    int32_t GetTime();
    int32_t GetFrame();
    int32_t Resume();
    int32_t GetZoom();
    int32_t IsPlaying();
    int32_t IsPaused();
    int32_t IsStopped();
    int32_t GetNFrames();
    int32_t GetDuration();
    int32_t IsError();

    CISurface* m_targetSurface = nullptr;
    // A Texture target: frames go into the surface it mirrors, and the
    // texture takes each new frame from there.
    CIBaseClassImpl* m_targetTexture = nullptr;
    std::unique_ptr<CVideoSurfacePlayer> m_player;
    bool m_filesInitialised = false;
    bool m_listed = false;
    int32_t m_reverse = 0;
    int32_t m_frameCount = 0;
    int32_t m_duration = 0;
    int32_t m_lastError = 0;
    int32_t m_zoom = 100;
    uint32_t m_options = kOptNone;
    std::string m_fileName;
};
