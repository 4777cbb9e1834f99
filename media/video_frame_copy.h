#pragma once
// Puts a decoded video frame (bottom-up DIB rows, see media/os_video.h) into
// a 2D surface: straight, row by row, when the surface has the frame's size
// and pixel format; converted row by row for 16- and 24-bit frames into 32-
// and 16-bit (5-6-5) surfaces of the frame's size, the common case of
// playing, which the decoder alone must not outweigh; else through an
// intermediate surface of the frame's size and depth, made on first use,
// which the surface library's blit converts (and stretches) into the target.
// 8-bit frames bring their palette.
#include <cstdint>

class CSurface;
struct CVideoStreamInfo;

// Bytes per DIB row, or 0 when the width or bit count is out of range.
int32_t FrameRowBytes(int32_t width, int32_t bitCount);

// Copies the frame into target; false when a surface cannot be locked or
// made. The intermediate is kept for the next frame.
bool CopyVideoFrame(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette, CSurface* target,
                    CSurface* intermediate);
