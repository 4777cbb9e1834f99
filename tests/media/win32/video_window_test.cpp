// Video objects in window mode over Wine's MCIWnd: a top-level one and a
// child of a script window, the commands the members give the window (seen
// through a recorder in front of the platform layer) and what the window
// answers; a file that is no AVI.
#include "media/ci_video.h"
#include "media/ci_video_members.h"
#include "media/os_video.h"
#include "graphics2d/gdi_utils.h"
#include "runtime/package/package_writer.h"
#include "runtime/package/program_container.h"
#include "runtime/package/shared_palette.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "ui/ci_window.h"
#include "ui/os_window.h"
#include "tests/support/test_files.h"
#include "video_fixtures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef TW_VIDEO_FIXTURES

namespace {

// Passes everything to the platform and keeps the seeks and zooms it was given.
class RecordingVideo : public COsVideo {
public:
    RecordingVideo() { m_previous = SetOsVideo(this); }
    ~RecordingVideo() override { SetOsVideo(m_previous); }
    int32_t InitFiles() override { return PlatformVideo()->InitFiles(); }
    void ExitFiles() override { PlatformVideo()->ExitFiles(); }
    COsVideoStream* OpenStream(const char* path) override { return PlatformVideo()->OpenStream(path); }
    void* CreateMciWindow(void* parent, uint32_t style, const char* file) override {
        styles.push_back(style);
        return PlatformVideo()->CreateMciWindow(parent, style, file);
    }
    int32_t Send(void* window, CMciWindowCommand command, intptr_t argument) override {
        if (command == kMciWndSeek) seeks.push_back(int32_t(argument));
        const int32_t answer = PlatformVideo()->Send(window, command, argument);
        if (command == kMciWndSetPalette) palettes.push_back({reinterpret_cast<void*>(argument), answer});
        return answer;
    }
    struct CPaletteGiven {
        void* palette;
        int32_t answer;
    };
    std::vector<int32_t> seeks;
    std::vector<CPaletteGiven> palettes;
    std::vector<uint32_t> styles;

private:
    COsVideo* m_previous;
};

class VideoWindowTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
    }
    CIVideo* NewVideo(std::initializer_list<CallArg> args) {
        auto* v = static_cast<CIVideo*>(New(kClassVideo, args));
        m_interp.RefreshAll();
        return v;
    }
    // 1 once the mode query answers 1: under Wine the MCI device carries a
    // command out on a thread of its own, so its mode may lag a moment
    // behind the call on a busy machine.
    int32_t Becomes(CIVideo* v, int32_t member) {
        for (int attempt = 0; attempt < 40 && Int(v, member) != 1; ++attempt) Sleep(50);
        return Int(v, member);
    }
    // Wine's MCI device reports "playing" as soon as the command is given,
    // but plays on a thread that starts later; a pause that comes before that
    // thread has shown a frame ends the play (the mode becomes "stopped"), so
    // the test waits for the position to move first.
    bool Advances(CIVideo* v) {
        for (int attempt = 0; attempt < 40 && Int(v, kVideoGetFrame) < 1; ++attempt) Sleep(50);
        return Int(v, kVideoGetFrame) >= 1;
    }
    std::string ClassOf(void* window) {
        char name[64] = "";
        GetClassNameA(static_cast<HWND>(window), name, sizeof name);
        return name;
    }
    RecordingVideo m_video;
};

TEST_F(VideoWindowTest, TopLevelVideoPlaysAndAnswers) {
    const std::string movie = VideoFixture("cinepak-25fps.avi");
    CIVideo* v = NewVideo({movie.c_str(), 0xABCD0000u});  // no option bits: stopped, its own size
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->m_window, nullptr);
    EXPECT_EQ(ClassOf(v->m_window), "MCIWndClass");
    EXPECT_EQ(m_video.styles.back(), 0x00CF4008u);
    EXPECT_EQ(Int(v, kVideoIsError), 0);
    EXPECT_EQ(Int(v, kVideoGetNFrames), 50);
    EXPECT_EQ(Int(v, kVideoGetDuration), 2000);
    EXPECT_EQ(Int(v, kVideoIsStopped), 1);
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(v->m_window)));

    Call(v, kVideoPlay);
    EXPECT_EQ(Becomes(v, kVideoIsPlaying), 1);
    EXPECT_TRUE(Advances(v));
    Call(v, kVideoPause);
    EXPECT_EQ(Becomes(v, kVideoIsPaused), 1);
    Call(v, kVideoStop);
    EXPECT_EQ(Becomes(v, kVideoIsStopped), 1);

    Call(v, kVideoSetTime, {0});  // to 1 ms: MCI positions start there
    Call(v, kVideoSetFrame, {9999});  // past the end: the last frame count
    Call(v, kVideoSetTime, {999999});
    Call(v, kVideoRewind);
    EXPECT_EQ(m_video.seeks, (std::vector<int32_t>{1, 50, 2000, 0}));
    Call(v, kVideoSetFrame, {20});
    EXPECT_EQ(Int(v, kVideoGetFrame), 20);
    EXPECT_NEAR(Int(v, kVideoGetTime), 800, 40);

    EXPECT_EQ(Int(v, kVideoGetZoom), 100);
    Call(v, kVideoSetZoom, {200});
    EXPECT_EQ(Int(v, kVideoGetZoom), 200);
    Call(v, kVideoSetZoom, {0});  // below 1: back to 100
    EXPECT_EQ(Int(v, kVideoGetZoom), 100);
}

TEST_F(VideoWindowTest, ChildVideoTakesItsSizeUnlessOnlyOneIsGiven) {
    auto* window = static_cast<CIWindow*>(New(kClassWindow, {400, 300, "videos"}));
    ASSERT_NE(window, nullptr);
    const std::string movie = VideoFixture("video1-10fps.avi");
    // Both width and height: bit 0x04 is dropped and the size given applies.
    CIVideo* sized = NewVideo({window, 20, 30, 200, 150, movie.c_str()});
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Options(), 0x02u);
    EXPECT_EQ(m_video.styles.back(), 0x40004002u);
    EXPECT_EQ(GetParent(static_cast<HWND>(sized->m_window)), static_cast<HWND>(window->m_window));
    EXPECT_EQ(Int(sized, kVideoGetWidth), 200);
    EXPECT_EQ(Int(sized, kVideoGetNFrames), 20);
    EXPECT_EQ(Int(sized, kVideoIsPlaying), 1);  // options 6: plays at once
    // Without a size the movie keeps its own (0x04).
    CIVideo* own = NewVideo({window, 20, 30, movie.c_str(), 0xABCD0004u});
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Options(), 0x04u);
    EXPECT_GE(Int(own, kVideoGetWidth), 160);
    EXPECT_EQ(Int(own, kVideoIsStopped), 1);
}

TEST_F(VideoWindowTest, AFileThatIsNoAviIsAnError) {
    CIVideo* v = NewVideo({VideoFixture("notes.avi").c_str(), 0xABCD0000u});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Int(v, kVideoIsError), 1);
    EXPECT_EQ(Int(v, kVideoIsPlaying), 0);
}

// A package with a palette of its own (blue 17 throughout): bit 0x20 hands
// it to the window.
class VideoPaletteTest : public VideoWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        PackageDescription d;
        d.programs.emplace_back();
        d.programs.back().title = "Palette";
        for (int i = 0; i < 256; ++i) {
            uint8_t* entry = d.programs.back().palette + 4 * i;
            entry[0] = uint8_t(i), entry[1] = uint8_t(255 - i), entry[2] = 17;
        }
        std::vector<uint8_t> package;
        ASSERT_EQ(WritePackage(d, &package), 0u);
        ASSERT_TRUE(WriteWholeFile(m_folder.File("palette.pkg"), package));
        Start(m_folder.File("palette.pkg").c_str());
        ASSERT_EQ(RegisterMainWindowClass(), 1);
    }
    TestFolder m_folder;
};

TEST_F(VideoPaletteTest, BitTwentyGivesTheWindowThePackagePalette) {
    const std::string movie = VideoFixture("cinepak-25fps.avi");
    CIVideo* plain = NewVideo({movie.c_str(), 0xABCD0000u});
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(m_video.palettes.empty());

    CIVideo* v = NewVideo({movie.c_str(), 0xABCD0020u});
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(m_video.palettes.size(), 1u);
    CProgramContainer* package = PackageOf(&m_interp);
    ASSERT_NE(package, nullptr);
    HPALETTE given = static_cast<HPALETTE>(m_video.palettes[0].palette);
    EXPECT_EQ(given, GetHPalette(package->GetPalette()));
    // The handle holds the package's colours (the static ones put in place).
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(GetPaletteEntries(given, 0, 256, entries), 256u);
    const PaletteEntry* own = package->GetPalette()->entries;
    int blue17 = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, own[i].red) << i;
        EXPECT_EQ(entries[i].peGreen, own[i].green) << i;
        EXPECT_EQ(entries[i].peBlue, own[i].blue) << i;
        blue17 += entries[i].peBlue == 17;
    }
    EXPECT_GT(blue17, 200);
    // Whatever the device answers, the movie opened and stays usable.
    EXPECT_EQ(Int(v, kVideoIsError), 0);
    EXPECT_EQ(Int(v, kVideoGetNFrames), 50);
    // Wine's MCIWnd takes it (and answers no palette when asked back).
    EXPECT_EQ(m_video.palettes[0].answer, 0);
}

}  // namespace

#endif
