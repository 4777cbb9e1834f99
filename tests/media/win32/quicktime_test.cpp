// The QTime class under Wine, where QuickTime is not installed: refused at
// every construction, then driven through our own media layer and
// "QuickTimeVR.qtx" (tests/media/win32/quicktime/), which log what they are
// asked. The stand-ins are found through the DLL search path (the layer) and
// copied into the system folder (QuickTime VR) only by the tests that want
// them.
#include "../run_script.h"
#include "media/ci_qtime.h"
#include "media/ci_qtime_members.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/win32/dd_surface.h"
#include "media/quicktime_session.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "tests/support/test_files.h"
#include "ui/ci_window.h"
#include "registered_mci_driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string SystemQtx() {
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    return std::string(path) + "\\QuickTimeVR.qtx";
}

// Counts the WM_APP messages CountingWindowProc has seen. The effect-dialog check posts two and
// expects both to be served while the dialog pumps.
int g_appMessages = 0;

// Only counts; every message still goes to DefWindowProcA, so the window behaves as a plain one.
LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) ++g_appMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

class QTimeTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
        ASSERT_TRUE(m_folder.Ok());
        m_log = m_folder.File("qt.log");
        SetEnvironmentVariableA("TW_TEST_QT_LOG", m_log.c_str());
        m_window = New(kClassWindow, {400, 300, "movies"});
        ASSERT_NE(m_window, nullptr);
        // A four-byte file, so that opening by this path finds a file.
        m_movie = m_folder.File("movie.mov");
        ASSERT_TRUE(WriteWholeFile(m_movie, std::vector<uint8_t>{'m', 'o', 'o', 'v'}));
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        EXPECT_EQ(QuickTimeHolders(), 0);
        SetDllDirectoryA(nullptr);
        DeleteFileA(SystemQtx().c_str());
        SetEnvironmentVariableA("TW_TEST_QT_LOG", nullptr);
    }
#ifdef TW_MEDIA_STANDINS
    void UseLayer() { ASSERT_TRUE(SetDllDirectoryA(TW_MEDIA_STANDINS)); }
    void UseVr(const char* folder) {
        // FALSE lets the copy overwrite a file already there.
        ASSERT_TRUE(CopyFileA((std::string(folder) + "\\QuickTimeVR.qtx").c_str(), SystemQtx().c_str(), FALSE));
    }
#endif
    // Gives null when construction is refused, as it is without the layer.
    CIQTime* NewQTime() { return static_cast<CIQTime*>(New(kClassQTime, {m_window})); }
    // Returns the lines logged since the last call, joined by "; ", and empties the log.
    std::string TakeLog() { return mci_test::TakeDriverLog(m_log); }
    bool Run(const std::string& source, std::string* error) {
        return media_test::RunScript(m_interp, "qtime", source, error);
    }

    TestFolder m_folder;
    std::string m_log, m_movie;
    CIBaseClassImpl* m_window = nullptr;
};

// With no layer on the search path, both attempts are refused, and no holder is left behind by
// either.
TEST_F(QTimeTest, WithoutQuickTimeEveryObjectIsRefused) {
    EXPECT_EQ(NewError(kClassQTime, {m_window}), kErrorQuickTimeStart);
    EXPECT_EQ(NewError(kClassQTime, {m_window}), kErrorQuickTimeStart);
    EXPECT_EQ(QuickTimeHolders(), 0);
    EXPECT_EQ(IsQuickTimeInstalled(), 0);
    EXPECT_EQ(IsQuickTimeVrInstalled(), 0);
}

#ifdef TW_MEDIA_STANDINS

TEST_F(QTimeTest, TheFirstObjectStartsTheLayerAndTheLastStopsIt) {
    UseLayer();
    // The check starts the layer and stops it at once, hence all four calls in a single take.
    EXPECT_EQ(IsQuickTimeInstalled(), 1);
    EXPECT_EQ(TakeLog(), "init 0; enter; exit; terminate");
    CIQTime* a = NewQTime();
    ASSERT_NE(a, nullptr);
    CIQTime* b = NewQTime();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(QuickTimeHolders(), 2);
    // The layer is started once for the two objects, and each object asks for its own port.
    EXPECT_EQ(TakeLog(), "init 0; enter; port 1; port 1");
    DeleteScriptObject(&m_interp, a);
    EXPECT_EQ(TakeLog(), "no port");
    DeleteScriptObject(&m_interp, b);
    // Only the last object's deletion stops the layer, and the library is unloaded after it.
    EXPECT_EQ(TakeLog(), "no port; exit; terminate");
    EXPECT_EQ(GetModuleHandleA(TW_QUICKTIME_LIBRARY_NAME), nullptr);
}

TEST_F(QTimeTest, MoviesOpenPlayAndCloseThroughTheController) {
    UseLayer();
    CIQTime* q = NewQTime();
    ASSERT_NE(q, nullptr);
    // Drops the construction's calls so the next take starts at the open.
    TakeLog();
    EXPECT_EQ(Int(q, kQTimeOpenFile, {"missing.mov"}), 0);
    EXPECT_EQ(Int(q, kQTimeIsControllerAttached), 0);
    // The number in parentheses is the name's length, here 11 for "missing.mov".
    EXPECT_EQ(TakeLog(), "open missing.mov (11) 1");
    EXPECT_EQ(Int(q, kQTimeOpenFile, {m_movie.c_str()}), 1);
    EXPECT_EQ(q->FileName(), m_movie);
    EXPECT_EQ(TakeLog(), "open " + m_movie + " (" + std::to_string(m_movie.size()) +
                             ") 1; movie 1; close file; controller 11; filter; action 32 1");
    Call(q, kQTimePlay);
    Call(q, kQTimePause);
    Call(q, kQTimeResume);
    Call(q, kQTimePlayReverse);
    Call(q, kQTimePlayReverse);  // twice: forward again
    Call(q, kQTimeStop);
    // The logged values run: play goes to 0/600 and sets 65536, pause sets 0, resume 65536, the
    // first reverse -65536, the second 65536, and stop sets 0 and goes back to 0/600.
    EXPECT_EQ(TakeLog(), "action 12 0/600; action 8 65536; action 8 0; action 8 65536; action 8 -65536; "
                         "action 8 65536; action 8 0; action 12 0/600");
    Call(q, kQTimeGotoTime, {2500});
    EXPECT_EQ(Int(q, kQTimeGetTime), 2500);
    EXPECT_EQ(Int(q, kQTimeGetDuration), 10000);
    EXPECT_EQ(Int(q, kQTimeGetMovieNativeWidth), 320);
    EXPECT_EQ(Int(q, kQTimeGetMovieNativeHeight), 240);
    Call(q, kQTimeSetLooping, {1});
    EXPECT_EQ(Int(q, kQTimeIsLooping), 1);
    // Looping takes only a flag, so 2 is refused rather than stored.
    EXPECT_EQ(ErrorOf(q, kQTimeSetLooping, {2}), kErrorArgumentKind);
    // Editing through the controller; the cut and copied pieces go to the
    // scrap and are let go of.
    TakeLog();
    for (int32_t member : {kQTimeCut, kQTimeCopy, kQTimePaste, kQTimeUndo, kQTimeClearSelection}) Call(q, member);
    Call(q, kQTimeSetSelection, {1000});  // no duration: nothing
    // Milliseconds become units of 600 a second: a start of 1000 ms logs 600/600, a length of 500
    // ms logs 300/600.
    Call(q, kQTimeSetSelection, {1000, 500});
    Call(q, kQTimeDeleteMovieSegment, {2000});
    // Likewise 2000 ms and 1000 ms log "delete 1200 600". The one-argument forms above log
    // nothing.
    Call(q, kQTimeDeleteMovieSegment, {2000, 1000});
    Call(q, kQTimeSaveAsFile, {m_folder.File("saved.mov").c_str()});
    Call(q, kQTimeExportMovieToDV, {m_folder.File("movie.dv").c_str()});
    // The bounds in the log are this object's own width and height, so they are read back rather
    // than written out.
    EXPECT_EQ(TakeLog(), "cut; scrap 0; dispose movie; copy; scrap 0; dispose movie; paste scrap; bounds 0 0 " +
                             std::to_string(Int(q, kQTimeGetWidth)) + " " + std::to_string(Int(q, kQTimeGetHeight)) +
                             "; undo; clear; action 29 600/600; action 30 300/600; delete 1200 600; flatten 1 54564F44 -1 80000000; "
                             "dispose movie; convert " + m_folder.File("movie.dv") + " 64766321 51554F52 -2");
    // A segment of another movie: defaults are its rest and this movie's end.
    CIQTime* other = NewQTime();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Int(other, kQTimeOpenFile, {m_movie.c_str()}), 1);
    TakeLog();
    // From 1000 ms (600 units) to the end of the other movie's 10000 ms (6000 units) leaves 5400.
    // That piece is inserted at this movie's end, 6000.
    Call(q, kQTimeInsertMovieSegment, {other, 1000});
    Call(q, kQTimeInsertMovieSegment, {q});  // itself: nothing
    EXPECT_EQ(TakeLog(), "insert 600 5400 at 6000");
    // A window and a plain number are both refused, because only a QTime object is taken.
    EXPECT_EQ(ErrorOf(q, kQTimeInsertMovieSegment, {m_window}), kErrorBadArgument);
    EXPECT_EQ(ErrorOf(q, kQTimeInsertMovieSegment, {5}), kErrorBadArgument);
    // The VR members need QuickTime VR, movie or not.
    EXPECT_EQ(ErrorOf(q, kQTimeGetCurrentVRNode), kErrorNoQuickTimeVr);
    TakeLog();
    Call(q, kQTimeClose);
    // The controller is disposed before the movie.
    EXPECT_EQ(TakeLog(), "dispose controller; dispose movie");
    EXPECT_EQ(Int(q, kQTimeGetDuration), 0);
    Call(q, kQTimePlay);  // no controller: nothing
    // A name longer than the layer takes is cut at 255 characters.
    const std::string longName(600, 'n');
    // A 600-character name is logged as its first 255 characters, with length 255.
    EXPECT_EQ(Int(q, kQTimeOpenFile, {longName.c_str()}), 0);
    EXPECT_EQ(TakeLog(), "open " + longName.substr(0, 255) + " (255) 1");
}

TEST_F(QTimeTest, AnOffScreenTargetGetsAWorldOfItsDepthAndASlicePerPump) {
    UseLayer();
    const struct {
        int depth;
        const char* world;
    } kCases[] = {{15, "world L555 64x48"}, {16, "world L565 64x48"}, {24, "world 24BG 64x48"},
                  {32, "world ARGB 64x48"}, {8, "world 8 64x48 table 1:"}};
    for (const auto& c : kCases) {
        auto* surface = static_cast<CISurface*>(New(kClassSurface, {64, 48, c.depth}));
        ASSERT_NE(surface, nullptr);
        CIQTime* q = static_cast<CIQTime*>(New(kClassQTime, {m_window, surface}));
        ASSERT_NE(q, nullptr) << c.depth;
        // A QTime drawing into a surface has no window of its own.
        EXPECT_EQ(q->m_window, nullptr);  // no window off screen
        std::string log = TakeLog();
        EXPECT_NE(log.find(c.world), std::string::npos) << log;
        // For 8 bits, palette entry 1 of the surface must appear after "table 1:" as six hex
        // digits, red then green then blue.
        if (c.depth == 8) {
            PaletteEntry entry{};
            surface->GetPicture()->GetPaletteEntries(&entry, 1, 1);
            char colour[8];
            std::snprintf(colour, sizeof colour, "%02X%02X%02X", entry.red, entry.green, entry.blue);
            EXPECT_NE(log.find(std::string("table 1:") + colour), std::string::npos) << log;
        }
        // Nothing to task before a movie is open.
        CIQTime::TaskAllMovies(&m_interp);
        // No movie has been opened yet, so there is nothing to task.
        EXPECT_EQ(TakeLog().find("task"), std::string::npos);
        ASSERT_EQ(Int(q, kQTimeOpenFile, {m_movie.c_str()}), 1);
        EXPECT_NE(TakeLog().find("movie into world"), std::string::npos);
        CIQTime::TaskAllMovies(&m_interp);
        CIQTime::TaskAllMovies(&m_interp);
        // Each pump tasks the open movie once.
        EXPECT_EQ(TakeLog(), "task 150; task 150");
        m_interp.RefreshAll();
        // The layer drew 0x42 into every byte; the surface shows it.
        CSurface* picture = surface->GetPicture();
        ASSERT_NE(picture->Lock(), nullptr);
        const CSurfaceImpl* impl = picture->GetImpl();
        // Bytes per pixel: 8 bits takes 1, 15 and 16 take 2, 24 takes 3, 32 takes 4. Only 64 ×
        // bytes of each row are compared, and rowStep skips any padding after them.
        const int bytes = c.depth == 8 ? 1 : c.depth <= 16 ? 2 : c.depth / 8;
        int differing = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64 * bytes; ++x)
                differing += impl->rowBase[intptr_t(y) * impl->rowStep + x] != 0x42;
        picture->Unlock();
        EXPECT_EQ(differing, 0) << c.depth;
        // The target going takes the world and the object with it.
        DeleteScriptObject(&m_interp, surface);
        EXPECT_EQ(CountInstances(&m_interp, kClassQTime), 0);
        EXPECT_NE(TakeLog().find("dispose world"), std::string::npos);
    }
}

TEST_F(QTimeTest, TheFirstTaskAfterAStartHandsOverDirectDraw) {
    UseLayer();
    // A DirectDraw surface makes the 2D library's shared object and primary.
    std::unique_ptr<CSurfaceImpl> prototype(MakeDirectDrawPrototype(true));
    // Making one surface creates the 2D library's DirectDraw object. If none exists, the test is
    // skipped.
    std::unique_ptr<CSurfaceImpl> surface(prototype ? prototype->MakeInstance(16, 16) : nullptr);
    if (GetDirectDrawObject() == nullptr) GTEST_SKIP() << "no DirectDraw here";
    // The primary surface is handed over only when the library has one.
    const std::string expected =
        GetDirectDrawPrimary() != nullptr ? "direct draw; primary surface" : "direct draw";
    CIQTime* q = NewQTime();
    ASSERT_NE(q, nullptr);
    TakeLog();
    CIQTime::TaskAllMovies(&m_interp);
    CIQTime::TaskAllMovies(&m_interp);
    // Two pumps give one handover, so only the first task after a start hands it over.
    EXPECT_EQ(TakeLog(), expected);
    // Stopped and started again: handed over again.
    DeleteScriptObject(&m_interp, q);
    q = NewQTime();
    ASSERT_NE(q, nullptr);
    TakeLog();
    CIQTime::TaskAllMovies(&m_interp);
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(QTimeTest, AnEmptyMovieFileAndItsCompanionGoWithTheMovie) {
    UseLayer();
    CIQTime* q = NewQTime();
    ASSERT_NE(q, nullptr);
    TakeLog();
    Call(q, kQTimeCreateEmptyMovie);
    const std::string file = q->FileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(q->TempFile(), file);
    EXPECT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // The empty movie gets a temporary file and a ".#res" companion beside it.
    EXPECT_NE(GetFileAttributesA((file + ".#res").c_str()), INVALID_FILE_ATTRIBUTES);
    // rfind at position 0 checks that the log starts with these calls.
    EXPECT_EQ(TakeLog().rfind("new movie 1; flatten 1 54564F44 -1 80000000; dispose", 0), 0u);
    Call(q, kQTimeClose);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((file + ".#res").c_str()), INVALID_FILE_ATTRIBUTES);
    // Closing deletes both files and forgets the temporary name.
    EXPECT_TRUE(q->TempFile().empty());
}

TEST_F(QTimeTest, EffectsFramesAndDialogsGoThroughTheLayer) {
    UseLayer();
    const std::string video = m_folder.File("video.mov");
    ASSERT_TRUE(WriteWholeFile(video, std::vector<uint8_t>{'m', 'o', 'o', 'v'}));
    CIQTime* q = NewQTime();
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(Int(q, kQTimeOpenFile, {video.c_str()}), 1);
    auto* surface = static_cast<CISurface*>(New(kClassSurface, {4, 2, 32}));
    ASSERT_NE(surface, nullptr);
    // Red fills all 4×2 pixels, and the last pixel, (3,1), is made blue.
    surface->GetPicture()->FillRect(0, 0, 4, 2, 0x0000FF);  // red (red in the low byte)
    surface->GetPicture()->FillRect(3, 1, 1, 1, 0xFF0000);  // blue
    TakeLog();
    // With the controller attached, effects and frames are not made.
    EXPECT_EQ(Int(q, kQTimeBlurEffect, {768}), 0);
    Call(q, kQTimeAppendVideoFrame, {surface, 1000});
    EXPECT_EQ(TakeLog(), "");
    Call(q, kQTimeDetachMovieController);
    TakeLog();
    // The effect's description is one sample over the source track's length,
    // in a track and media made beside it.
    EXPECT_EQ(Int(q, kQTimeBlurEffect, {768, 9, 1}), 1);
    EXPECT_EQ(TakeLog(), "new track 320x240 volume 256; new media vide 2997; begin edits; "
                         "sample 48 for 6000; appl 768/768 320x240 72 dpi 1 frame; 0 1 0 "
                         "what=626C7572 src =73726341 ksiz=00000007 ksum=00000001; end edits; "
                         "insert media at 0 from 0 for 6000 rate 65536; dispose atoms");
    // A frame: the surface's pixels in a 32-bit world (A, R, G, B),
    // compressed and added; the edit ends with the media in the track.
    Call(q, kQTimeAppendVideoFrame, {surface, 1000, 0x63766964u /* "cvid" */, 256});
    // The world holds A, R, G, B, so the red first pixel logs FFFF0000 and the blue last pixel
    // FF0000FF. The 1000 ms frame becomes 600 units.
    EXPECT_EQ(TakeLog(), "new media vide 600; begin edits; world ARGB 4x2; largest cvid 256 4x2 depth 0; "
                         "compress cvid 256 first FFFF0000 last FF0000FF; sample 32 for 600; cvid 0/0 4x2 0 dpi 0 "
                         "frame; 0 1 0; dispose world");
    Call(q, kQTimeEndVideoEdit);
    // Ending the edit inserts the media for the frame's 600 units.
    EXPECT_EQ(TakeLog(), "end edits; insert media at 0 from 0 for 600 rate 65536");
    auto* wide = New(kClassSurface, {4097, 1, 32});
    ASSERT_NE(wide, nullptr);
    // A surface 4097 pixels wide gets no world.
    EXPECT_EQ(ErrorOf(q, kQTimeAppendVideoFrame, {wide, 10}), kErrorOffscreenWorld);
    // The effect dialog, pumped until it ends: confirmed it gives the
    // effect's type to EffectFromDialog, which gives the choice back.
    // The messages of other windows are served while it runs.
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "tw_qt_dialog_bystander";
    RegisterClassA(&wc);
    HWND bystander = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(bystander, nullptr);
    g_appMessages = 0;
    // Both messages are posted before the dialog starts, so only its pump can deliver them.
    PostMessageA(bystander, WM_APP, 0, 0);
    PostMessageA(bystander, WM_APP, 0, 0);
    SetEnvironmentVariableA("TW_TEST_QT_DIALOG", "confirm");
    TakeLog();
    EXPECT_EQ(Int(q, kQTimeChooseEffectDialog), 1);
    EXPECT_EQ(g_appMessages, 2);
    DestroyWindow(bystander);
    EXPECT_EQ(TakeLog(), "effects -1 -1; dialog; dismiss 7; dispose atoms");
    EXPECT_EQ(Int(q, kQTimeEffectFromDialog, {512}), 1);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("appl 512/512 320x240 72 dpi 1 frame; 0 1 0 what=66697265 src =73726341; end edits"),
              std::string::npos) << log;
    // The log must end with two disposals.
    EXPECT_EQ(log.substr(log.size() - std::strlen("dispose atoms; dispose atoms")), "dispose atoms; dispose atoms");
    const struct {
        const char* outcome;
        const char* log;
    } kEndings[] = {{"cancel", "effects -1 -1; dialog; dismiss 7; dispose atoms"},
                    {"error", "dispose atoms; effects -1 -1; dialog; dismiss 7; dispose atoms"},
                    {"nolist", "dispose atoms"}};
    for (const auto& ending : kEndings) {
        SetEnvironmentVariableA("TW_TEST_QT_DIALOG", ending.outcome);
        EXPECT_EQ(Int(q, kQTimeChooseEffectDialog), 0) << ending.outcome;
        EXPECT_EQ(TakeLog(), ending.log) << ending.outcome;
    }
    SetEnvironmentVariableA("TW_TEST_QT_DIALOG", nullptr);
    // The open-file dialog with preview, every file type.
    SetEnvironmentVariableA("TW_TEST_QT_CHOSEN", video.c_str());
    EXPECT_EQ(Text(Call(q, kQTimeGetFileNamePreview)), video);
    SetEnvironmentVariableA("TW_TEST_QT_CHOSEN", nullptr);
    EXPECT_EQ(Text(Call(q, kQTimeGetFileNamePreview)), "");
    EXPECT_EQ(TakeLog(), "open dialog -1; open dialog -1");
}

TEST_F(QTimeTest, VrMembersReachQuickTimeVrAndItsProceduresPostEvents) {
    UseLayer();
    UseVr(TW_MEDIA_STANDINS);
    EXPECT_EQ(IsQuickTimeVrInstalled(), 1);
    const std::string source = R"(
Var w = New Window(320, 240, "panorama");
Var q = New QTime(w);
Var entered = 0;
Var enteredCalls = 0;
Var fromSeen = 0;
Var toSeen = 0;
Var leftCalls = 0;
Var spot = 0;
Function NodeEntered(o, node) {
    entered = node;
    enteredCalls = enteredCalls + 1;
}
Function NodeLeft(o, fromNode, toNode) {
    fromSeen = fromNode;
    toSeen = toNode;
    leftCalls = leftCalls + 1;
}
Function SpotEntered(o, id) { spot = id; }
If (q.IsVRMovie() != 0) FAIL();
If (q.GetCurrentVRNode() != 0) FAIL();
q.OnEnteringNode = NodeEntered;
q.OnLeavingNode = NodeLeft;
q.OnEnteringHotSpot = SpotEntered;
If (q.OpenFile(")" + m_movie + R"(") != 1) FAIL();
If (q.IsVRMovie() != 1) FAIL();
// One event is delivered between two statements: the first move's leaving
// event runs alone, its entering event waits and takes the second move's node.
q.GotToVRNode(5);
q.GotToVRNode(7);
If (q.GetCurrentVRNode() != 7) FAIL();
If (q.VRPointToHotSpotID(3, 2) != 2003) FAIL();
q.VRSetMouseDownTracking(1);
q.VRSetMouseDownTracking(5);
If (q.VRGetMouseDownTracking() != 1) FAIL();
q.VRDisableAllHotSpot();
If (q.VRGetNVisibleHotSpots() != 3) FAIL();
Var spots = q.VRGetVisibleHotSpots();
If (spots[0] != 11) FAIL();
If (spots[2] != 13) FAIL();
Var x = 0;
If (entered != 7) FAIL();
If (enteredCalls != 1) FAIL();
If (leftCalls != 2) FAIL();
If (fromSeen != 5) FAIL();
If (toSeen != 7) FAIL();
If (spot != 2003) FAIL();
)";
    std::string error;
    EXPECT_TRUE(Run(source, &error)) << error;
    // VRDisableAllHotSpot appears as a single call, with the values 2, 0 and 0 as logged.
    EXPECT_NE(TakeLog().find("vr instance; go to node 5; go to node 7; hot spot 2 0 0"), std::string::npos);
}

TEST_F(QTimeTest, AQuickTimeVrMissingOneNameIsNotAvailable) {
    UseLayer();
    UseVr(TW_MEDIA_STANDINS_MISSING);
    EXPECT_EQ(IsQuickTimeVrInstalled(), 0);
    // The nine VR calls give 110 each: eight before the open and one after it. The refused New
    // gives 14, SetLooping(2) gives 115, and each bad AppendVideoFrame gives 14. OpenFile and
    // DetachMovieController add no code.
    const std::string source = R"(
Var codes = "";
Function OnFailure(code, text, moduleName, col, lineNo) { codes = codes + " " + code; }
Var w = New Window(320, 240, "panorama");
Var q = New QTime(w);
Program.OnError = OnFailure;
q.GotToVRNode(1);
q.GetCurrentVRNode();
q.VRPointToHotSpotID(1, 1);
q.VREnableHotSpot(1);
q.VRGetVisibleHotSpots();
q.VRSetMouseOverTracking(1);
q.VRGetMouseDownTracking();
q.VRDisableAllHotSpot();
q.OpenFile(")" + m_movie + R"(");
q.GotToVRNode(1);
Var b = New Button(w, "b");
Var bad = New QTime(w, b);
q.SetLooping(2);
q.DetachMovieController();
q.AppendVideoFrame(b);
q.AppendVideoFrame(5);
Program.OnError = 0;
If (codes != " 110 110 110 110 110 110 110 110 110 14 115 14 14") FAIL();
If (q.IsVRMovie() != 0) FAIL();
)";
    std::string error;
    EXPECT_TRUE(Run(source, &error)) << error;
    // A member of the 0 a refused New gave ends the run with the
    // interpreter's error for a member of a plain value, not a crash.
    const std::string refused = R"(
Function OnFailure(code, text, moduleName, col, lineNo) { }
Program.OnError = OnFailure;
Var w = New Window(320, 240, "panorama");
Var b = New Button(w, "b");
Var bad = New QTime(w, b);
If (bad != 0) FAIL();
bad.Play();
)";
    EXPECT_FALSE(Run(refused, &error));
    EXPECT_NE(error.find("#35 at line 8."), std::string::npos) << error;
}

#endif

}  // namespace
