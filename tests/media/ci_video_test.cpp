// The Video script class in surface mode on made-up streams (fake_video.h):
// the members over the player, the option integers among the creation
// arguments, the pump's poll and the redraw pass that step it, a file that is
// no AVI, and the AVI library started and ended by the same object only.
#include "run_script.h"
#include "fake_mci.h"
#include "fake_video.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_render.h"
#include "media/ci_video.h"
#include "media/ci_video_members.h"
#include "tests/graphics2d/loaded_interpreter.h"

using namespace video_test;

namespace {

uint32_t TestClock(void* context) { return *static_cast<uint32_t*>(context); }

// A Texture as the Video class sees one: it mirrors a surface and counts
// the frames it is told to take, keeping the blue of pixel (3, 2).
class StandInTexture : public CIBaseClassImpl, public ISurfaceTexture {
public:
    StandInTexture(CInterpretor* in, CISurface* mirrored)
        : CIBaseClassImpl(in, kClassTexture, false), m_mirrored(mirrored) {}
    void Destroy(int32_t) override {}
    int32_t GetWidth() override { return 16; }
    int32_t GetHeight() override { return 8; }
    int32_t GetDepth() override { return 24; }
    bool CopyInto(CSurface*) override { return false; }
    void RefreshFrom(CSurface* picture) override {
        uint32_t colour = 0;
        picture->PixelAt(3, 2, &colour);
        m_blue = uint8_t(colour >> 16);
        ++m_refreshes;
    }
    CISurface* MirroredSurface() override { return m_mirrored; }
    CISurface* m_mirrored;
    int32_t m_refreshes = 0;
    uint8_t m_blue = 0;
};

class VideoClassTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        SetTickerClock(&m_interp, &TestClock, &m_now);
        m_surface = static_cast<CISurface*>(New(kClassSurface, {16, 8, 24}));
        ASSERT_NE(m_surface, nullptr);
    }
    CIVideo* NewVideo(std::initializer_list<CallArg> args) { return static_cast<CIVideo*>(New(kClassVideo, args)); }
    // The pump's poll, then the redraw pass, at now.
    void Pump(CIVideo* v, uint32_t now) {
        m_now = now;
        v->m_dirty = 0;
        CIVideo::UpdateAllPlaying(&m_interp);
        if (v->m_dirty) v->Refresh();
    }
    uint8_t Blue(int32_t x, int32_t y) {
        uint32_t colour = 0;
        m_surface->GetPicture()->PixelAt(x, y, &colour);
        return uint8_t(colour >> 16);
    }

    FakeVideo m_video;
    mci_test::FakeMci m_mci;
    CISurface* m_surface = nullptr;
    uint32_t m_now = 1000;
};

TEST_F(VideoClassTest, SurfaceModeMembers) {
    CIVideo* v = NewVideo({m_surface, "movie.avi"});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Options(), 6u);
    EXPECT_EQ(Int(v, kVideoGetNFrames), 40);
    EXPECT_EQ(Int(v, kVideoGetDuration), 4000);
    EXPECT_EQ(Int(v, kVideoGetZoom), 100);
    Call(v, kVideoSetZoom, {250});
    EXPECT_EQ(Int(v, kVideoGetZoom), 100);
    EXPECT_EQ(Int(v, kVideoIsError), 0);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 1);  // options 6 play at once
    Call(v, kVideoStop);
    EXPECT_EQ(Int(v, kVideoIsStopped), 1);
    Pump(v, 1000);
    EXPECT_EQ(Blue(3, 2), FramePixel(0, 3, 2));  // a stopped video shows its first frame

    Call(v, kVideoSetFrame, {5});
    Pump(v, 1000);
    EXPECT_EQ(Blue(3, 2), FramePixel(5, 3, 2));
    EXPECT_EQ(Int(v, kVideoGetFrame), 5);
    Call(v, kVideoSetTime, {2050});
    EXPECT_EQ(Int(v, kVideoGetFrame), 20);
    EXPECT_EQ(Int(v, kVideoGetTime), 2000);
    Call(v, kVideoRewind);
    EXPECT_EQ(Int(v, kVideoGetFrame), 0);

    Call(v, kVideoPlay);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 1);
    for (uint32_t t = 1000; t <= 2020; t += 51) Pump(v, t);
    EXPECT_EQ(Int(v, kVideoGetFrame), 10);
    EXPECT_EQ(Blue(3, 2), FramePixel(10, 3, 2));
    Call(v, kVideoPause);
    EXPECT_EQ(Int(v, kVideoIsPaused), 1);
    Pump(v, 9000);
    Call(v, kVideoResume);
    Pump(v, 9000);
    Pump(v, 9500);
    EXPECT_EQ(Int(v, kVideoGetFrame), 15);
    Call(v, kVideoReverse);
    Pump(v, 9500);
    Pump(v, 10500);
    EXPECT_EQ(Int(v, kVideoGetFrame), 5);
    Call(v, kVideoPause);
    Call(v, kVideoResume);  // after Reverse, Resume goes on backwards
    Pump(v, 10500);
    Pump(v, 10800);
    EXPECT_EQ(Int(v, kVideoGetFrame), 2);
    Call(v, kVideoStop);
    EXPECT_EQ(Int(v, kVideoIsStopped), 1);
}

TEST_F(VideoClassTest, ATextureTargetTakesEachFrameFromTheSurfaceItMirrors) {
    StandInTexture texture(&m_interp, m_surface);
    CIVideo* v = NewVideo({&texture, "movie.avi"});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 1);
    Call(v, kVideoSetFrame, {5});
    Pump(v, 1000);
    EXPECT_EQ(texture.m_refreshes, 1);
    EXPECT_EQ(Blue(3, 2), FramePixel(5, 3, 2));
    EXPECT_EQ(texture.m_blue, FramePixel(5, 3, 2));
    // The surface itself is not marked: the texture alone takes the frame.
    EXPECT_EQ(m_surface->GetDirtyRects().GetCount(), 0);
    for (uint32_t t = 1000; t <= 2020; t += 51) Pump(v, t);
    EXPECT_EQ(Int(v, kVideoGetFrame), 15);
    EXPECT_EQ(texture.m_blue, FramePixel(15, 3, 2));

    // The texture going stops the player; later polls draw nothing.
    const int32_t refreshes = texture.m_refreshes;
    v->OnObjectDeleted(&texture);
    Pump(v, 3000);
    EXPECT_EQ(texture.m_refreshes, refreshes);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 0);

    // A texture that mirrors no surface names no target.
    StandInTexture bare(&m_interp, nullptr);
    EXPECT_EQ(NewError(kClassVideo, {&bare, "movie.avi"}), 14);
}

TEST_F(VideoClassTest, OptionIntegersAreNotPositions) {
    CIVideo* v = NewVideo({m_surface, "movie.avi", 0xABCD0002u, 0xABCD0010u});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Options(), 0x12u);
    EXPECT_EQ(v->m_x, 10);  // the default place, untouched
    EXPECT_EQ(Int(v, kVideoIsPlaying), 1);
}

TEST_F(VideoClassTest, AFileThatIsNoAviIsAnErrorNotAFailure) {
    CIVideo* v = NewVideo({m_surface, "notes.txt"});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Int(v, kVideoIsError), 1);
    EXPECT_EQ(Int(v, kVideoGetNFrames), 0);
    Call(v, kVideoPlay);
    Pump(v, 5000);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 0);
}

TEST_F(VideoClassTest, OnlyTheObjectThatStartedTheAviLibraryEndsIt) {
    CIVideo* v = NewVideo({m_surface, "movie.avi"});
    EXPECT_EQ(m_video.inits, 1);
    m_interp.DeleteObject(v);
    EXPECT_EQ(m_video.exits, 1);
    // Window mode never starts it: a window that cannot be made (no MCIWnd
    // here) raises 14 and the object goes without ending the library.
    EXPECT_EQ(NewError(kClassVideo, {"movie.avi"}), kErrorBadArgument);
    EXPECT_EQ(m_video.windowStyle, 0x00CF4008u);  // top-level, no menu, no error dialog
    EXPECT_EQ(m_video.inits, 1);
    EXPECT_EQ(m_video.exits, 1);
}

TEST_F(VideoClassTest, BadArgumentsThroughTheErrorHandler) {
    const std::string source = R"(
codes = "";
Function OnFailure(code, text, moduleName, col, lineNo) { codes = codes + " " + code; }
Program.OnError = OnFailure;
s = New Surface(16, 8, 24);
Function Obj() { This.k = 1; }
o = New Obj();
v = New Video(s, "movie.avi", o);
v = New Video(s, s, "movie.avi");
v = New Video(s, "movie.avi", "other.avi");
v = New Video(s, "movie.avi", 0xABCD0002);
Program.OnError = 0;
If (codes != " 14 14 14") FAIL();
If (v.IsPlaying() != 1 || v.GetNFrames() != 40) FAIL();
)";
    std::string error;
    EXPECT_TRUE(media_test::RunScript(m_interp, "video_errors", source, &error)) << error;
    m_interp.ReleaseAll();
    EXPECT_EQ(m_interp.CountInstances(kClassVideo), 0);
    EXPECT_EQ(m_video.inits, m_video.exits);
}

}  // namespace
