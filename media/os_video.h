#pragma once
// Video files as the Video class needs them: the first video stream of an AVI
// file decoded frame by frame (AVIFile and the installed decompressors), and
// the MCIWnd window that plays a movie by itself. The Windows build
// implements it in media/win32/; the native build has neither (every open and
// every window fails, media/headless/). Tests install their own with SetOsVideo.
#include <cstdint>

// What an opened stream gives: its timing and the decoded frames' layout.
// Frames are bottom-up rows of width × bitCount bits, each padded to a
// multiple of 4 bytes; 16 bits are 5-5-5 (5-6-5 when green6), 8 bits index
// Palette().
struct CVideoStreamInfo {
    uint32_t rate = 0;
    uint32_t scale = 0;
    int32_t length = 0;  // frames
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;  // 8, 16, 24 or 32
    bool green6 = false;   // 16-bit frames with six bits of green
};

class COsVideoStream {
public:
    virtual ~COsVideoStream() {}
    virtual const CVideoStreamInfo& Info() const = 0;
    // Reads and decodes one frame into rows (size bytes): 0, or non-zero when
    // the frame cannot be read (past the end, truncated) or decoded.
    virtual int32_t DecodeFrame(int32_t frame, uint8_t* rows, int32_t size) = 0;
    // The 256 colours of 8-bit frames, 0x00RRGGBB.
    virtual const uint32_t* Palette() const = 0;
    // Asks for frames in the layout of a surface of this depth (15: 5-5-5,
    // 16: 5-6-5, 24 or 32) from now on, so that they land there without a
    // conversion; false (the frames stay as they were) when the decompressor
    // cannot give them.
    virtual bool SelectOutput(int32_t depth) { return depth == FrameDepth(Info()); }
    // The surface depth whose pixels are laid out as the frames are.
    static int32_t FrameDepth(const CVideoStreamInfo& info) {
        return info.bitCount == 16 ? (info.green6 ? 16 : 15) : info.bitCount;
    }
};

// The commands the Video class gives its MCIWnd window.
enum CMciWindowCommand : int32_t {
    kMciWndPlay,
    kMciWndStop,
    kMciWndPause,
    kMciWndResume,
    kMciWndPlayReverse,
    kMciWndSeek,            // argument: the position in the working time format
    kMciWndUseFrames,       // working time format "frames"
    kMciWndUseMs,           // working time format "ms"
    kMciWndGetLength,
    kMciWndGetStart,
    kMciWndGetPosition,
    kMciWndGetMode,
    kMciWndSetZoom,         // argument: percent
    kMciWndGetZoom,
    kMciWndSetPalette,      // argument: a palette handle
};

// Modes that kMciWndGetMode answers, with the platform's values.
enum : int32_t { kMciModeStop = 525, kMciModePlay = 526, kMciModePause = 529 };

class COsVideo {
public:
    virtual ~COsVideo() {}
    // The AVI file library: each successful Init is undone by one Exit.
    virtual int32_t InitFiles() = 0;
    virtual void ExitFiles() = 0;
    // The first video stream of the AVI file with a decompressor to the
    // stream's own depth; null when either cannot be had.
    virtual COsVideoStream* OpenStream(const char* path) = 0;
    // An MCIWnd window on the file (null: none) with the window style given.
    virtual void* CreateMciWindow(void* parent, uint32_t style, const char* file) = 0;
    // Sends a command: commands answer the MCI error (0: done), queries their value.
    virtual int32_t Send(void* window, CMciWindowCommand command, intptr_t argument) = 0;
};

COsVideo* OsVideo();
// Installs video (null: the platform's again); answers the previous one.
COsVideo* SetOsVideo(COsVideo* video);
COsVideo* PlatformVideo();
