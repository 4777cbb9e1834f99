#include "media/video_surface_player.h"

#include "media/video_frame_copy.h"

#include <climits>
#include <new>

namespace {

// Decoded frames larger than this are refused before anything is allocated.
constexpr int64_t kMaxFrameBytes = 64 << 20;

}  // namespace

CVideoSurfacePlayer::CVideoSurfacePlayer() = default;

CVideoSurfacePlayer::~CVideoSurfacePlayer() { Close(); }

bool CVideoSurfacePlayer::Open(const char* path) {
    Close();
    std::unique_ptr<COsVideoStream> stream(OsVideo()->OpenStream(path));
    if (!stream) return false;
    const CVideoStreamInfo& info = stream->Info();
    const int64_t pitch = FrameRowBytes(info.width, info.bitCount);
    const int64_t size = pitch * info.height;
    CVideoRate rate{info.rate, info.scale};
    if (!rate.IsValid() || pitch == 0 || info.height <= 0 || size > kMaxFrameBytes || info.length < 0) return false;
    m_rows.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!m_rows) return false;
    m_rowsSize = static_cast<int32_t>(size);
    m_stream = std::move(stream);
    m_rate = rate;
    m_frameCount = info.length;
    m_displayed = 0;
    m_decoded = -1;
    m_current = -1;
    m_state = kStopped;
    m_outputAskedFor = 0;
    m_streamBits = info.bitCount;
    return true;
}

void CVideoSurfacePlayer::Close() {
    m_stream.reset();
    m_rows.reset();
    m_rowsSize = 0;
    m_intermediate.Release();
    m_state = kClosed;
    m_frameCount = 0;
    m_displayed = 0;
    m_decoded = -1;
}

int32_t CVideoSurfacePlayer::DurationMs() const {
    const int64_t ms = VideoMsOfFrame(m_rate, m_frameCount);
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

int32_t CVideoSurfacePlayer::TimeMs() const {
    const int64_t ms = VideoMsOfFrame(m_rate, m_displayed);
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

void CVideoSurfacePlayer::Play() {
    if (m_state == kClosed) return;
    if (m_state != kPlaying) Restart();
    m_state = kPlaying;
}

void CVideoSurfacePlayer::Reverse() {
    if (m_state == kClosed) return;
    if (m_state != kBackwards) Restart();
    m_state = kBackwards;
}

void CVideoSurfacePlayer::Pause() {
    if (m_state == kPlaying || m_state == kBackwards) m_state = kPaused;
}

void CVideoSurfacePlayer::Resume(bool reverse) {
    if (reverse)
        Reverse();
    else if (m_state == kPaused)
        Play();
}

void CVideoSurfacePlayer::Stop() {
    if (m_state != kClosed) m_state = kStopped;
}

void CVideoSurfacePlayer::SetFrame(int64_t frame) {
    if (m_state == kClosed) return;
    m_displayed = LimitVideoFrame(frame, m_frameCount);
    Restart();
}

bool CVideoSurfacePlayer::Step(uint32_t now, CSurface* target) {
    if (m_state != kPlaying && m_state != kBackwards) {
        // Stopped or paused: only a frame that was set and not yet shown.
        return m_state != kClosed && m_frameCount > 0 && m_displayed != m_decoded && Show(m_displayed, target);
    }
    const bool forward = m_state == kPlaying;
    int64_t next;
    if (m_current < 0) {
        // A backwards start from the first frame runs from the last one.
        next = forward || m_displayed > 0 ? m_displayed : int64_t(m_frameCount) - 1;
        m_clock.Restart(now);
    } else {
        const int64_t frames = m_clock.Advance(m_rate, now);
        next = forward ? m_current + frames : m_current - frames;
    }
    if (forward ? next >= m_frameCount : next < 0) m_state = kStopped;
    const int32_t frame = LimitVideoFrame(next, m_frameCount);
    m_current = frame;
    m_displayed = frame;
    if (m_frameCount == 0 || frame == m_decoded) return false;
    return Show(frame, target);
}

void CVideoSurfacePlayer::MatchOutputTo(const CSurface* target) {
    const int32_t depth = target->GetDepth();
    if (depth == m_outputAskedFor) return;
    m_outputAskedFor = depth;
    const int32_t bits = depth == 15 ? 16 : depth;
    const CVideoStreamInfo& info = m_stream->Info();
    // Only streams that open with 24-bit frames change: a decompressor that
    // gives 24 bits (cinepak's) gives 32 and 16 as well, while others
    // (msvideo1's) accept a layout in the query and then fill it wrongly.
    if (m_streamBits != 24 || depth == COsVideoStream::FrameDepth(info) ||
        (bits != 16 && bits != 24 && bits != 32))
        return;
    const int64_t size = int64_t(FrameRowBytes(info.width, bits)) * info.height;
    if (size <= 0 || size > kMaxFrameBytes) return;
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    // A 5-6-5 surface takes 5-5-5 frames, widened row by row, from a
    // decompressor that has no 5-6-5 output: still half the bytes of 24 bits.
    if (!rows || !(m_stream->SelectOutput(depth) || (depth == 16 && m_stream->SelectOutput(15)))) return;
    m_rows = std::move(rows);
    m_rowsSize = static_cast<int32_t>(size);
    m_intermediate.Release();
}

bool CVideoSurfacePlayer::Show(int32_t frame, CSurface* target) {
    MatchOutputTo(target);
    if (m_stream->DecodeFrame(frame, m_rows.get(), m_rowsSize) != 0 ||
        !CopyVideoFrame(m_rows.get(), m_stream->Info(), m_stream->Palette(), target, &m_intermediate)) {
        m_state = kStopped;
        m_decoded = frame;  // not tried again until another frame is asked for
        return false;
    }
    m_decoded = frame;
    return true;
}
