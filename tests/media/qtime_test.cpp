// The QTime class's hold on QuickTime, over a layer the test plays: a start
// that fails raises 107 and is never let go of, so the next object starts
// the layer itself; the last object stops it; QuickTime VR follows the
// layer and its members raise 110 without it.
#include "fake_quicktime.h"
#include "media/ci_qtime.h"
#include "media/ci_qtime_members.h"
#include "media/quicktime_session.h"
#include "tests/graphics2d/loaded_interpreter.h"
#include "ui/ci_window.h"

namespace {

class QTimeSessionTest : public LoadedInterpreterTest {
protected:
    void SetUp() override {
        LoadedInterpreterTest::SetUp();
        ASSERT_EQ(RegisterMainWindowClass(), 1);
        m_window = New(kClassWindow, {400, 300, "movies"});
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        LoadedInterpreterTest::TearDown();
        EXPECT_EQ(QuickTimeHolders(), 0);
    }

    qt_test::FakeQuickTime m_qt;
    CIBaseClassImpl* m_window = nullptr;
};

TEST_F(QTimeSessionTest, AFailedStartIsNeverLetGoOf) {
    m_qt.starts = false;
    EXPECT_EQ(NewError(kClassQTime, {m_window}), kErrorQuickTimeStart);
    EXPECT_EQ(NewError(kClassQTime, {m_window}), kErrorQuickTimeStart);
    EXPECT_EQ(QuickTimeHolders(), 0);
    EXPECT_EQ(m_qt.stops, 0);
    // Not started: the pump's poll does nothing.
    CIQTime::TaskAllMovies(&m_interp);
    EXPECT_EQ(m_qt.handOvers, 0);
    // The next object starts the layer itself instead of riding on a count
    // that went below zero.
    m_qt.starts = true;
    m_qt.starting = 0;
    CIBaseClassImpl* a = New(kClassQTime, {m_window});
    ASSERT_NE(a, nullptr);
    CIBaseClassImpl* b = New(kClassQTime, {m_window});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m_qt.starting, 1);
    EXPECT_EQ(QuickTimeHolders(), 2);
    CIQTime::TaskAllMovies(&m_interp);
    CIQTime::TaskAllMovies(&m_interp);
    EXPECT_EQ(m_qt.handOvers, 1);  // once per start
    DeleteScriptObject(&m_interp, a);
    EXPECT_EQ(m_qt.stops, 0);
    DeleteScriptObject(&m_interp, b);
    EXPECT_EQ(m_qt.stops, 1);
}

TEST_F(QTimeSessionTest, QuickTimeVrFollowsTheLayer) {
    CIBaseClassImpl* q = New(kClassQTime, {m_window});
    ASSERT_NE(q, nullptr);
    // Without QuickTime VR every VR member raises 110, movie or not.
    for (int32_t member : {kQTimeGotToVRNode, kQTimeGetCurrentVRNode, kQTimeVRPointToHotSpotID, kQTimeVREnableHotSpot,
                           kQTimeVRSetMouseOverTracking, kQTimeVRGetMouseOverTracking, kQTimeVRSetMouseDownTracking,
                           kQTimeVRGetMouseDownTracking, kQTimeVRDisableHotSpot, kQTimeVREnableAllHotSpot,
                           kQTimeVRDisableAllHotSpot, kQTimeVRGetVisibleHotSpots, kQTimeVRGetNVisibleHotSpots})
        EXPECT_EQ(ErrorOf(q, member, {1}), kErrorNoQuickTimeVr) << member;
    EXPECT_EQ(Int(q, kQTimeIsVRMovie), 0);
    DeleteScriptObject(&m_interp, q);
    // With it: loaded at the start, members answer 0 without a VR movie,
    // unloaded at the stop.
    m_qt.vrLoads = true;
    q = New(kClassQTime, {m_window});
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(IsQuickTimeVrAvailable());
    EXPECT_EQ(Int(q, kQTimeGetCurrentVRNode), 0);
    EXPECT_EQ(Int(q, kQTimeVRPointToHotSpotID, {1, 2}), 0);
    EXPECT_EQ(ErrorOf(q, kQTimeSetLooping, {2}), kErrorArgumentKind);
    DeleteScriptObject(&m_interp, q);
    EXPECT_EQ(m_qt.vrUnloads, 1);
    EXPECT_FALSE(IsQuickTimeVrAvailable());
}

TEST_F(QTimeSessionTest, TheProbesStartAndLetGoAgain) {
    EXPECT_EQ(IsQuickTimeInstalled(), 1);
    EXPECT_EQ(m_qt.stops, 1);
    EXPECT_EQ(IsQuickTimeVrInstalled(), 0);
    m_qt.vrLoads = true;
    EXPECT_EQ(IsQuickTimeVrInstalled(), 1);
    EXPECT_EQ(m_qt.vrUnloads, 1);
    m_qt.starts = false;
    EXPECT_EQ(IsQuickTimeInstalled(), 0);
    EXPECT_EQ(m_qt.stops, 1);
}

}  // namespace
