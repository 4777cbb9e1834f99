#pragma once
// The surface player of a Video without a window: one AVI video stream
// decoded frame by frame into a 2D surface, timed on the stream's own rate
// and scale (media/video_timing.h).
//
// A step runs on each refresh of the Video: playing (or backwards) it moves
// by the whole frames that have passed since the previous step, keeping the
// rest of a frame for the next; playing past the last frame (or backwards
// below 0) stops on the last (first) frame. A stopped or paused player still
// shows the frame it was set to. A frame that cannot be read or decoded
// (a truncated file) stops the player.
#include "graphics2d/surface.h"
#include "media/os_video.h"
#include "media/video_timing.h"

#include <cstdint>
#include <memory>

class CVideoSurfacePlayer {
public:
    enum State : int32_t { kClosed = 0, kStopped = 1, kPlaying = 2, kBackwards = 3, kPaused = 4 };

    CVideoSurfacePlayer();
    ~CVideoSurfacePlayer();
    CVideoSurfacePlayer(const CVideoSurfacePlayer&) = delete;
    CVideoSurfacePlayer& operator=(const CVideoSurfacePlayer&) = delete;

    // Opens the file's video stream (closing what was open): false, closed,
    // when it cannot be opened or decoded, has a rate or scale of 0, or
    // frames too large to hold.
    bool Open(const char* path);
    void Close();

    // One step at now (ms, a wrapping clock) into target: true when a new
    // frame was drawn.
    bool Step(uint32_t now, CSurface* target);

    void Play();
    void Reverse();
    void Pause();
    // Backwards when reverse, from any state; else a paused player plays.
    void Resume(bool reverse);
    void Stop();
    // Shows frame (limited to the frames there are) next, and plays on from it.
    void SetFrame(int64_t frame);
    void SetTimeMs(int64_t ms) { SetFrame(VideoFrameAtMs(m_rate, ms)); }

    State GetState() const { return m_state; }
    bool IsOpen() const { return m_state != kClosed; }
    int32_t DisplayedFrame() const { return m_displayed; }
    int32_t FrameCount() const { return m_frameCount; }
    int32_t DurationMs() const;
    int32_t TimeMs() const;
    CVideoRate Rate() const { return m_rate; }
    const CVideoStreamInfo* Info() const { return m_stream ? &m_stream->Info() : nullptr; }
    // The surface between the decoder and a target of another layout.
    const CSurface& Intermediate() const { return m_intermediate; }

private:
    // Decodes frame into the target; false stops the player.
    bool Show(int32_t frame, CSurface* target);
    // Asks the stream once for each target depth for frames of that depth.
    void MatchOutputTo(const CSurface* target);
    void Restart() { m_current = -1; }

    std::unique_ptr<COsVideoStream> m_stream;
    std::unique_ptr<uint8_t[]> m_rows;
    int32_t m_rowsSize = 0;
    CSurface m_intermediate;
    CVideoRate m_rate;
    CVideoFrameClock m_clock;
    State m_state = kClosed;
    int64_t m_current = -1;  // -1: start anew from the displayed frame at the next step
    int32_t m_displayed = 0;
    int32_t m_decoded = -1;  // the frame in the target; -1 none
    int32_t m_frameCount = 0;
    int32_t m_outputAskedFor = 0;  // the target depth the frames were last matched to
    int32_t m_streamBits = 0;      // the frames' bit count as the stream opened
};
