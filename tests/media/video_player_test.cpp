// The surface video player's arithmetic and steps on made-up streams
// (fake_video.h): times and frames at any rate and scale, the frame reached
// after two seconds of polls at the pump's pace, the frames that reach the
// surface (straight and through the intermediate surface), seeking, the
// directions, and streams that cannot be timed or read to the end.
#include "fake_video.h"
#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_registry.h"
#include "media/video_surface_player.h"
#include "media/video_timing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace video_test;

namespace {

TEST(VideoTiming, FramesAndTimesAtAnyRate) {
    const struct { uint32_t rate, scale; int64_t ms, frameAt; int64_t frames, duration; } cases[] = {
        {10, 1, 2000, 20, 40, 4000},
        {25, 1, 999, 24, 25, 1000},
        {30000, 1001, 2000, 59, 300, 10010},
        {1, 2, 5000, 2, 3, 6000},           // half a frame per second: integer fps would be 0
        {2000, 1, 1, 2, 4001, 2000},        // above 1000 fps: 1000 / fps would be 0
        {0xFFFFFFFFu, 1, INT32_MAX, INT64_C(0x7FFFFFFF) * 0xFFFFFFFF / 1000, 1, 0},
        {1, 0xFFFFFFFFu, INT32_MAX, 0, INT32_MAX, INT64_MAX},  // saturates, no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.scale));
        const CVideoRate r{c.rate, c.scale};
        EXPECT_EQ(VideoFrameAtMs(r, c.ms), c.frameAt);
        EXPECT_EQ(VideoMsOfFrame(r, c.frames), c.duration);
    }
    EXPECT_EQ(VideoFrameAtMs(CVideoRate{0, 1}, 1000), 0);
    EXPECT_EQ(VideoMsOfFrame(CVideoRate{10, 0}, 10), 0);
    EXPECT_EQ(LimitVideoFrame(40, 40), 39);
    EXPECT_EQ(LimitVideoFrame(-3, 40), 0);
    EXPECT_EQ(LimitVideoFrame(5, 0), 0);
}

TEST(VideoTiming, TheClockKeepsThePartOfAFrameLeftOver) {
    // 10 fps polled every 51 ms: an integer step of 51 × 10 / 1000 never moves.
    CVideoFrameClock clock;
    clock.Restart(UINT32_MAX - 100);  // across the wrap of the millisecond counter
    int64_t frames = 0;
    uint32_t now = UINT32_MAX - 100;
    for (int i = 0; i < 40; ++i) frames += clock.Advance(CVideoRate{10, 1}, now += 51);
    EXPECT_EQ(frames, 20);  // 2040 ms
    clock.Restart(0);
    EXPECT_EQ(clock.Advance(CVideoRate{30000, 1001}, 1000), 29);
    EXPECT_EQ(clock.Advance(CVideoRate{30000, 1001}, 2000), 30);  // 59.94 after 2 s
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSurfaceClient(); }
    void TearDown() override { UnregisterSurfaceClient(); }

    CSurface* Target(int32_t depth, int32_t width = 16, int32_t height = 8) {
        const CSurface* prototype = PrototypeLike(nullptr, depth);
        EXPECT_NE(prototype, nullptr);
        EXPECT_TRUE(m_target.Create(width, height, prototype));
        return &m_target;
    }
    // Steps every 51 ms (the pump's pace) from start for ms; answers the last now.
    uint32_t PlayFor(CVideoSurfacePlayer& p, uint32_t start, uint32_t ms) {
        uint32_t now = start;
        p.Step(now, &m_target);
        while (now - start < ms) p.Step(now += 51, &m_target);
        return now;
    }

    FakeVideo m_video;
    CSurface m_target;
};

TEST_F(VideoPlayerTest, TheFrameAfterTwoSecondsIsWithinOneOfTheRate) {
    const struct { uint32_t rate, scale; } rates[] = {{10, 1}, {25, 1}, {30000, 1001}};
    for (const auto& r : rates) {
        SCOPED_TRACE(std::to_string(r.rate) + "/" + std::to_string(r.scale));
        m_video.info = {r.rate, r.scale, 200, 16, 8, 24};
        CVideoSurfacePlayer p;
        ASSERT_TRUE(p.Open("movie.avi"));
        Target(24);
        p.Play();
        PlayFor(p, 5000, 2000);  // polls at 0, 51, ... 2040 ms
        const double expected = 2.04 * r.rate / r.scale;
        EXPECT_LE(std::abs(p.DisplayedFrame() - expected), 1.0) << p.DisplayedFrame();
        EXPECT_EQ(p.GetState(), CVideoSurfacePlayer::kPlaying);
    }
}

// The frame in the target against the pattern of frame n; through 5-bit
// channels each may be off by up to 8.
void ExpectFrame(CSurface* s, int32_t n, bool fiveBits) {
    for (int32_t y = 0; y < s->GetHeight(); y += 3) {
        for (int32_t x = 0; x < s->GetWidth(); x += 5) {
            const uint8_t v = FramePixel(n, x, y);
            uint32_t colour = 0;
            ASSERT_TRUE(s->PixelAt(x, y, &colour));
            if (fiveBits) {
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(int((colour >> (8 * c)) & 0xFF), v, 8) << x << "," << y;
            } else {
                EXPECT_EQ(colour, v | v << 8 | uint32_t(v) << 16) << x << "," << y;
            }
        }
    }
}

TEST_F(VideoPlayerTest, FramesReachTheSurfaceStraightOrThroughTheIntermediate) {
    // Converted row by row (no intermediate) or through the intermediate.
    // 16-bit frames are 5-5-5 unless green6.
    const struct { int32_t bits, depth; bool direct, green6; } cases[] = {
        {24, 24, true, false},  {24, 32, true, false}, {24, 16, true, false}, {24, 15, false, false},
        {32, 32, true, false},  {32, 24, false, false}, {16, 15, true, false}, {16, 32, true, false},
        {16, 16, true, false},  {16, 24, false, false}, {16, 16, true, true},  {16, 32, true, true},
        {16, 15, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.green6 ? " bits (5-6-5) into " : " bits into ") + std::to_string(c.depth));
        m_video.info = {25, 1, 10, 16, 8, c.bits, c.green6};
        CVideoSurfacePlayer p;
        ASSERT_TRUE(p.Open("movie.avi"));
        CSurface* s = Target(c.depth);
        EXPECT_TRUE(p.Step(0, s));  // a stopped player shows its first frame
        const bool fiveBits = c.bits == 16 || c.depth < 24;
        ExpectFrame(s, 0, fiveBits);
        p.SetFrame(7);
        EXPECT_TRUE(p.Step(0, s));
        ExpectFrame(s, 7, fiveBits);
        EXPECT_EQ(p.Intermediate().IsValid(), !c.direct);
    }
}

TEST_F(VideoPlayerTest, FramesComeInTheTargetsOwnLayoutWhenTheDecompressorGivesIt) {
    // The depths asked for, in order; the frames' layout then. A decompressor
    // without 5-6-5 gives a 5-6-5 surface 5-5-5 frames, widened row by row.
    // None goes through the intermediate.
    const struct { int32_t bits, depth; bool has565; std::vector<int32_t> asked; int32_t layout; } cases[] = {
        {24, 32, true, {32}, 32},     {24, 15, true, {15}, 15},  {24, 16, true, {16}, 16},
        {24, 16, false, {16, 15}, 15}, {16, 24, true, {}, 15},   {32, 32, true, {}, 32},
        {24, 24, true, {}, 24},
    };
    m_video.givesAnyOutput = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits into " + std::to_string(c.depth) + (c.has565 ? "" : " without 5-6-5"));
        m_video.info = {25, 1, 10, 16, 8, c.bits};
        m_video.gives565 = c.has565;
        m_video.outputsAsked.clear();
        CVideoSurfacePlayer p;
        ASSERT_TRUE(p.Open("movie.avi"));
        CSurface* s = Target(c.depth);
        for (int32_t n : {0, 7, 3}) {
            p.SetFrame(n);
            ASSERT_TRUE(p.Step(0, s));
            ExpectFrame(s, n, c.depth < 24 || c.bits == 16);
        }
        // Asked once for the depth, not at every frame.
        EXPECT_EQ(m_video.outputsAsked, c.asked);
        EXPECT_EQ(COsVideoStream::FrameDepth(*p.Info()), c.layout);
        EXPECT_EQ(p.Intermediate().IsValid(), c.bits == 16 && c.depth == 24);
    }
    // Another target depth asks again; the frame is decoded anew in its layout.
    m_video.info = {25, 1, 10, 16, 8, 24};
    m_video.gives565 = true;
    m_video.outputsAsked.clear();
    CVideoSurfacePlayer p;
    ASSERT_TRUE(p.Open("movie.avi"));
    ASSERT_TRUE(p.Step(0, Target(32)));
    p.SetFrame(5);
    ASSERT_TRUE(p.Step(0, Target(15)));
    ExpectFrame(&m_target, 5, true);
    EXPECT_EQ(m_video.outputsAsked, (std::vector<int32_t>{32, 15}));
}

TEST_F(VideoPlayerTest, EightBitFramesBringTheirPalette) {
    m_video.info = {25, 1, 4, 16, 8, 8};
    CVideoSurfacePlayer p;
    ASSERT_TRUE(p.Open("movie.avi"));
    CSurface* s = Target(8);
    ASSERT_TRUE(p.Step(0, s));
    uint8_t index = 0;
    ASSERT_TRUE(s->PixelIndexAt(3, 2, &index));
    EXPECT_EQ(index, FramePixel(0, 3, 2));
    EXPECT_EQ(s->GetPaletteColor(200), 200u | 55u << 8 | 100u << 16);
    s = Target(32);
    p.SetFrame(2);
    ASSERT_TRUE(p.Step(0, s));
    const uint32_t v = FramePixel(2, 5, 1);
    uint32_t colour = 0;
    ASSERT_TRUE(s->PixelAt(5, 1, &colour));
    EXPECT_EQ(colour, v | (255 - v) << 8 | (v / 2) << 16);
}

TEST_F(VideoPlayerTest, SeekingDirectionsAndPause) {
    m_video.info = {10, 1, 40, 16, 8, 24};
    CVideoSurfacePlayer p;
    ASSERT_TRUE(p.Open("movie.avi"));
    Target(24);
    EXPECT_EQ(p.FrameCount(), 40);
    EXPECT_EQ(p.DurationMs(), 4000);
    p.SetFrame(1000);
    EXPECT_EQ(p.DisplayedFrame(), 39);  // the last frame there is
    p.SetTimeMs(1250);
    EXPECT_EQ(p.DisplayedFrame(), 12);
    EXPECT_EQ(p.TimeMs(), 1200);
    p.SetTimeMs(-5);
    EXPECT_EQ(p.DisplayedFrame(), 0);

    // Play from frame 10: one second later frame 20; paused time does not count.
    p.SetFrame(10);
    p.Play();
    uint32_t now = PlayFor(p, 0, 1000);
    EXPECT_EQ(p.DisplayedFrame(), 20);
    p.Pause();
    p.Step(now += 5000, &m_target);
    EXPECT_EQ(p.DisplayedFrame(), 20);
    p.Resume(false);
    now = PlayFor(p, now, 500);
    EXPECT_EQ(p.DisplayedFrame(), 25);
    // Backwards from where it stands, then below 0 it stops on frame 0.
    p.Reverse();
    now = PlayFor(p, now, 1000);
    EXPECT_EQ(p.DisplayedFrame(), 15);
    PlayFor(p, now, 3000);
    EXPECT_EQ(p.DisplayedFrame(), 0);
    EXPECT_EQ(p.GetState(), CVideoSurfacePlayer::kStopped);
    // Backwards from the first frame starts at the last; forwards past the end stops there.
    p.Reverse();
    p.Step(0, &m_target);
    EXPECT_EQ(p.DisplayedFrame(), 39);
    p.Play();
    PlayFor(p, 100, 500);
    EXPECT_EQ(p.DisplayedFrame(), 39);
    EXPECT_EQ(p.GetState(), CVideoSurfacePlayer::kStopped);
    EXPECT_EQ(m_video.decoded.back(), 39);
}

TEST_F(VideoPlayerTest, StreamsThatCannotBeTimedOrReadToTheEnd) {
    Target(24);
    const struct { const char* what; CVideoStreamInfo info; bool opens; } cases[] = {
        {"rate 0", {0, 1, 10, 16, 8, 24}, false},
        {"scale 0", {10, 0, 10, 16, 8, 24}, false},
        {"no width", {10, 1, 10, 0, 8, 24}, false},
        {"4-bit frames", {10, 1, 10, 16, 8, 4}, false},
        {"too large to hold", {10, 1, 10, 16384, 16384, 32}, false},
        {"no frames", {10, 1, 0, 16, 8, 24}, true},
        {"rate below scale", {1, 3, 5, 16, 8, 24}, true},
        {"2000 fps", {2000, 1, 5000, 16, 8, 24}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_video.info = c.info;
        CVideoSurfacePlayer p;
        EXPECT_EQ(p.Open("movie.avi"), c.opens);
        p.Play();
        PlayFor(p, 0, 3000);
        EXPECT_EQ(p.GetState(), c.opens ? (c.info.length > 0 && c.info.rate < c.info.scale
                                                ? CVideoSurfacePlayer::kPlaying
                                                : CVideoSurfacePlayer::kStopped)
                                        : CVideoSurfacePlayer::kClosed);
    }
    EXPECT_FALSE(CVideoSurfacePlayer().Open("not a movie.txt"));

    // A file cut short: the first frame it cannot read stops the player there.
    m_video.info = {10, 1, 40, 16, 8, 24};
    m_video.readable = 12;
    CVideoSurfacePlayer p;
    ASSERT_TRUE(p.Open("movie.avi"));
    p.Play();
    PlayFor(p, 0, 3000);
    EXPECT_EQ(p.GetState(), CVideoSurfacePlayer::kStopped);
    EXPECT_LE(p.DisplayedFrame(), 13);
    EXPECT_EQ(m_video.decoded.back(), 11);
}

}  // namespace
