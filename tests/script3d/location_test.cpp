// The shared 3D location members through a Position (a location without an
// engine object) and through a test wrapper of engine objects, with the
// tickers' clock set by the test: placing, turning, moving, the movement
// controllers, gravity and the collision callback.
#include "runtime/classes/game_input_access.h"
#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "engine3d/primitive_builders.h"
#include "engine3d/world.h"
#include "script3d/ci_object.h"
#include "script3d/ci_position.h"
#include "script3d/ci_position_members.h"
#include "script3d/location.h"
#include "script3d/movements.h"
#include "tests/engine3d/engine_fixture.h"
#include "runtime/interp/events/event_queue.h"
#include "tests/support/script_call_harness.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979;

// An engine object's script wrapper as the Object class will be, minus its
// own members; it does nothing with changes of its location.
class QuietObject : public CILocation {
public:
    QuietObject(CInterpretor* in, L3DObject* object) : CILocation(in, kClassObject) {
        BindEngineObject(object, object, nullptr);
    }
    static CILocation* Make(CInterpretor* in, CILocationWorld*, L3DObject* object) {
        return new QuietObject(in, object);
    }
    void CallMember(int32_t memberId) override {
        if (!CallLocationMember(memberId))
            RaiseError(m_interpretor, kErrorUnknownMember);
    }
    void Destroy(int32_t releaseAll) override {
        CILocation::Destroy(releaseAll);
        delete this;
    }
};

// The same, counting the changes it is told of.
class TestObject : public QuietObject {
public:
    using QuietObject::QuietObject;
    static CILocation* Make(CInterpretor* in, CILocationWorld*, L3DObject* object) {
        return new TestObject(in, object);
    }
    void LocationChanged() override { ++changes; }
    int changes = 0;
};

bool g_keys[256] = {};
bool ReadTestKey(int32_t key) { return key >= 0 && key < 256 && g_keys[key]; }

class LocationTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        SetTickerClock(&m_interp, [](void* now) { return *static_cast<uint32_t*>(now); }, &m_now);
        CILocation::RegisterWrapperFactory(L3DObject::kKindObject, &TestObject::Make);
        CTDMDoom::SetKeyReader(&ReadTestKey);
        for (bool& k : g_keys)
            k = false;
    }
    void TearDown() override {
        CIObject::RegisterWrappers();  // the application's wrappers again
        CTDMDoom::SetKeyReader(nullptr);
        SetTickerClock(&m_interp, nullptr, nullptr);
    }

    CIPosition* NewPosition(std::initializer_list<CallArg> args = {}) {
        return static_cast<CIPosition*>(New(kClassPosition, args));
    }
    // One tick of every ticker at ms.
    void TickAt(uint32_t ms) {
        m_now = ms;
        RunTickers(&m_interp, ms);
    }
    static void ExpectAt(CILocation* l, float x, float y, float z) {
        const float* p = l->GetEngineLocation()->GetPosition();
        EXPECT_NEAR(p[0], x, 1e-3);
        EXPECT_NEAR(p[1], y, 1e-3);
        EXPECT_NEAR(p[2], z, 1e-3);
    }
    static float Angle(CILocation* l, int axis) { return l->GetEngineLocation()->GetAngles()[axis]; }

    uint32_t m_now = 1000;
    GeometryDriver m_driver;
    TestTarget m_target{&m_driver};
    L3DWorld m_world{&m_target};
};

// ---- placing and reading ----

TEST_F(LocationTest, NewPositionStartsAtTheOriginNamedPosition) {
    CIPosition* p = NewPosition();
    for (int32_t member : {kPositionGetX, kPositionGetY, kPositionGetZ, kPositionGetXAngle, kPositionGetYAngle,
                           kPositionGetZAngle})
        EXPECT_EQ(Call(p, member)->GetDouble(), 0.0) << member;
    EXPECT_EQ(Text(Call(p, kPositionGetName)), "Position");
    Call(p, kPositionSetName, {"Hero"});
    Call(p, kPositionSetName);  // an omitted name changes nothing
    EXPECT_EQ(Text(Call(p, kPositionGetName)), "Hero");

    CIPosition* q = NewPosition({1.0, 2.0, 3.0, 0.5});
    ExpectAt(q, 1, 2, 3);
    EXPECT_NEAR(Angle(q, 0), 0.5, 1e-6);
}

TEST_F(LocationTest, PlacingReadsOmittedNumbersAsZeroAndObjectsByClass) {
    CIPosition* p = NewPosition({7.0, 7.0, 7.0});
    Call(p, kPositionSetPosition, {5});
    ExpectAt(p, 5, 0, 0);
    EXPECT_EQ(Call(p, kPositionGetX)->GetDouble(), 5.0);  // at once, no frame needed

    // A place object gives its position; an object of another class the origin,
    // and with a time runtime error 47.
    CIPosition* there = NewPosition({1.0, 2.0, 3.0});
    Call(p, kPositionSetPosition, {there});
    ExpectAt(p, 1, 2, 3);
    CIBaseClassImpl* vector = New(kClassVector, {9.0, 9.0, 9.0});
    ASSERT_NE(vector, nullptr);
    Call(p, kPositionSetPosition, {vector});
    ExpectAt(p, 0, 0, 0);
    EXPECT_EQ(ErrorOf(p, kPositionSetPosition, {vector, 1.0}), 47);

    Call(p, kPositionAddPosition, {1.0, 1.0, 1.0});
    Call(p, kPositionSubPosition, {0.5});
    ExpectAt(p, 0.5, 1, 1);
    Call(p, kPositionSet, {1.0, 2.0, 3.0, 0.1, 0.2, 0.3});
    ExpectAt(p, 1, 2, 3);
    EXPECT_NEAR(Angle(p, 2), 0.3, 1e-6);
    Call(p, kPositionAddAngle, {0.0, 7.0});  // reduced into [0, 2 pi)
    EXPECT_NEAR(Angle(p, 1), 0.2 + 7.0 - 2 * kPi, 1e-5);

    // GetPosition: a new Position holding a copy.
    CValue copy(&m_interp);
    copy.Assign(*Call(p, kPositionGetPosition));
    auto* held = dynamic_cast<CIPosition*>(copy.GetObject());
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held, p);
    ExpectAt(held, 1, 2, 3);
    m_interp.Result()->Clear();
    EXPECT_EQ(held->m_refCount, 1);
}

TEST_F(LocationTest, TurnsAndMovesAtOnce) {
    CIPosition* p = NewPosition();
    Call(p, kPositionTurnLeft);
    EXPECT_NEAR(Angle(p, 1), kPi / 2, 1e-6);
    Call(p, kPositionTurnRight, {0.25});
    EXPECT_NEAR(Angle(p, 1), kPi / 2 - 0.25, 1e-6);
    Call(p, kPositionTurnBack);
    EXPECT_NEAR(Angle(p, 1), 3 * kPi / 2 - 0.25, 1e-5);

    CIPosition* q = NewPosition();  // faces -z
    Call(q, kPositionMove, {5});
    ExpectAt(q, 0, 0, -5);
    Call(q, kPositionMoveBack, {2});
    Call(q, kPositionMoveUp, {3});
    ExpectAt(q, 0, 3, -3);
    Call(q, kPositionMoveRight, {4});  // turning left faces +x: right is -x
    ExpectAt(q, -4, 3, -3);
    Call(q, kPositionTurnTo, {-4.0, 3.0, 10.0});  // straight behind: half a turn
    EXPECT_NEAR(Angle(q, 1), kPi, 1e-5);
    EXPECT_NEAR(Call(q, kPositionGetDistance, {-4.0, 7.0, 0.0})->GetDouble(), 5.0, 1e-6);
}

TEST_F(LocationTest, PositionHasNoChildrenVisibilityOrCollision) {
    CIPosition* p = NewPosition();
    EXPECT_EQ(Call(p, kPositionGetNChildren)->GetInt(), 0);
    EXPECT_EQ(ErrorOf(p, kPositionGetChild, {Call(p, kPositionGetNChildren)->GetInt()}), 14);
    EXPECT_EQ(Call(p, kPositionFindChild, {"x"})->GetInt(), 0);
    EXPECT_EQ(Call(p, kPositionGetParent)->GetInt(), 0);
    EXPECT_EQ(Call(p, kPositionIsVisible)->GetInt(), 0);
    for (int32_t member : {kPositionShow, kPositionHide, kPositionRecalc, kPositionSetParent})
        EXPECT_EQ(ErrorOf(p, member), -1) << member;
    EXPECT_EQ(ErrorOf(p, kPositionSetCollision, {1, 2}), -1);
    EXPECT_EQ(p->GetCollisionType(), 2u);
}

// ---- bad input: one table ----

TEST_F(LocationTest, BadArgumentsRaiseTheirErrors) {
    CIPosition* p = NewPosition();
    CIPosition* other = NewPosition();
    CIBaseClassImpl* vector = New(kClassVector);
    const CallArg none = CallArg::Omitted();
    struct Case {
        int32_t member;
        std::initializer_list<CallArg> args;
        int32_t error;
    };
    const Case cases[] = {
        {kPositionSetPosition, {1.0, 2.0, 3.0, -1.0}, 14},
        {kPositionSetPosition, {other, -0.5}, 14},
        {kPositionSet, {vector, 1.0}, 47},
        {kPositionMove, {}, 14},
        {kPositionMoveRight, {}, 14},
        {kPositionMove, {5, none}, 14},
        {kPositionTurnLeft, {1.0, -2.0}, 14},
        {kPositionSetCollision, {2}, 14},
        {kPositionSetCollision, {}, 14},
        {kPositionSetCollision, {1, 3}, 14},
        {kPositionSetCollision, {1, -1}, 14},
        {kPositionSetCollisionType, {3}, 14},
        {kPositionWalk, {0}, 14},
        {kPositionGetChild, {0}, 14},
        {kPositionGetChild, {-1}, 14},
        {kPositionFollow, {vector}, 47},
        {kPositionFollow, {5}, 47},
        {kPositionLookAt, {}, 47},
        {kPositionMoveAround, {vector}, 47},
        {kPositionTurnTo, {vector}, 47},
        {kPositionGetDistance, {"x"}, 115},
        {kPositionGetDistance, {vector}, 47},
        {kPositionGetDistance, {1.0, none, 3.0}, 115},
        {kPositionGetDistance, {1.0, 2.0}, 21},
        {kPositionGetDistance, {}, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(p, c.member, c.args), c.error) << "member " << c.member;
    ExpectAt(p, 0, 0, 0);
    EXPECT_EQ(p->GetMovement(), nullptr);
}

TEST_F(LocationTest, HugeAndNonFiniteNumbersNeitherTrapNorHang) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CIPosition* p = NewPosition();
    Call(p, kPositionSetAngle, {1e30, -1e30, nan});
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(Angle(p, axis), 0.0f);
        EXPECT_LT(Angle(p, axis), 6.3f);
    }
    Call(p, kPositionSetPosition, {nan, 1e300, -inf});
    Call(p, kPositionTurnLeft, {1e30});
    Call(p, kPositionMove, {nan});
    Call(p, kPositionMove, {1.0, 1e300});  // a time past every integer saturates
    TickAt(m_now + 50);
    Call(p, kPositionMove, {1.0, nan});  // NaN seconds count as 0
    TickAt(m_now + 50);
    Call(p, kPositionFollow, {NewPosition()});
    Call(p, kPositionFollow, {NewPosition({1e30, 0.0, 0.0}), 1e30, nan});
    TickAt(m_now + 50);
    Call(p, kPositionMoveAround, {NewPosition(), nan, 1e30, -1e30, 1e30, nan, 1e30, inf, nan, 1e30});
    TickAt(m_now + 50);
    EXPECT_EQ(Call(p, kPositionGetDistance, {1e300, 0.0, 0.0})->GetTag(), static_cast<uint32_t>(CValue::kDouble));
}

// ---- timed members ----

TEST_F(LocationTest, TimedMovesFollowTheClockNotTheTicks) {
    CIPosition* p = NewPosition();
    Call(p, kPositionMoveLeft, {10, 1.0});
    const uint32_t start = m_now;
    ASSERT_NE(p->GetMovement(), nullptr);
    TickAt(start);  // the start millisecond changes nothing
    ExpectAt(p, 0, 0, 0);
    TickAt(start + 500);
    ExpectAt(p, 5, 0, 0);
    m_now = start + 500;
    Call(p, kPositionPause);
    TickAt(start + 1500);
    ExpectAt(p, 5, 0, 0);
    m_now = start + 2500;
    Call(p, kPositionResume);
    TickAt(start + 2750);
    ExpectAt(p, 7.5, 0, 0);
    TickAt(start + 2999);
    EXPECT_TRUE(p->GetMovement()->IsTicking());
    TickAt(start + 3400);  // past the end: exactly the amount
    ExpectAt(p, 10, 0, 0);
    EXPECT_FALSE(p->GetMovement()->IsTicking());
    TickAt(start + 4000);
    ExpectAt(p, 10, 0, 0);
}

// A timed move's tick takes a short way when the owner's class does nothing
// with changes and the general one when it is told of them: the same move
// from the same place at the same clock lands on the same floats in every
// relative direction, at every tick and at the end.
TEST_F(LocationTest, QuietAndToldOwnersMoveToTheSameFloats) {
    const int32_t moves[] = {kPositionMove,     kPositionMoveBack, kPositionMoveUp,
                             kPositionMoveDown, kPositionMoveLeft, kPositionMoveRight};
    const auto wrapper = [this](CILocation::WrapperFactory factory) {
        auto* engine = new L3DObject("mover", &m_world, nullptr);
        m_world.AddObject(engine);
        engine->SetPositionAndAngles(0.3f, 0.7f, 0.1f, 1.5f, -2.0f, 3.25f);
        CILocation::RegisterWrapperFactory(L3DObject::kKindObject, factory);
        return CILocation::FromEngineObject(&m_interp, nullptr, engine);
    };
    for (int32_t member : moves) {
        SCOPED_TRACE(member);
        CILocation* quiet = wrapper(&QuietObject::Make);
        auto* told = static_cast<TestObject*>(wrapper(&TestObject::Make));
        ASSERT_NE(quiet, nullptr);
        ASSERT_NE(told, nullptr);
        const uint32_t start = m_now;
        Call(quiet, member, {37.3, 0.7});
        Call(told, member, {37.3, 0.7});
        for (uint32_t t : {start, start + 1, start + 33, start + 350, start + 699, start + 700, start + 900}) {
            TickAt(t);
            const float* a = quiet->GetEngineLocation()->GetPosition();
            const float* b = told->GetEngineLocation()->GetPosition();
            EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
                << t - start << ": " << a[0] << " " << a[1] << " " << a[2] << " / " << b[0] << " " << b[1] << " "
                << b[2];
        }
        EXPECT_FALSE(quiet->ReactsToLocationChange());
        EXPECT_EQ(told->changes, 5);  // each tick from start + 1 to the end
        EXPECT_FALSE(quiet->GetMovement()->IsTicking());
        EXPECT_FALSE(told->GetMovement()->IsTicking());
    }
}

TEST_F(LocationTest, TimedTurnsGoTheShortWayAndRelativeTurnsByTheAmount) {
    CIPosition* p = NewPosition();
    Call(p, kPositionSetAngle, {0.1, 6.0, 3.0});
    EXPECT_NEAR(Angle(p, 1), 6.0, 1e-6);
    Call(p, kPositionSetAngle, {6.2, 0.2, 0.0, 1.0});
    TickAt(m_now + 500);
    // x: 0.1 -> 6.2 backwards through 0; y: 6.0 -> 0.2 forwards through 2 pi.
    EXPECT_NEAR(Angle(p, 0), 0.1 - (0.1 + 2 * kPi - 6.2) / 2, 1e-4);
    EXPECT_NEAR(Angle(p, 1), std::fmod(6.0 + (0.2 + 2 * kPi - 6.0) / 2, 2 * kPi), 1e-4);
    EXPECT_NEAR(Angle(p, 2), 1.5, 1e-4);
    TickAt(m_now + 600);
    EXPECT_NEAR(Angle(p, 0), 6.2, 1e-4);
    EXPECT_NEAR(Angle(p, 1), 0.2, 1e-4);

    CIPosition* q = NewPosition();
    Call(q, kPositionTurnLeft, {1.0, 0.5});
    const uint32_t start = m_now;
    TickAt(start + 250);
    EXPECT_NEAR(Angle(q, 1), 0.5, 1e-5);
    TickAt(start + 600);
    EXPECT_NEAR(Angle(q, 1), 1.0, 1e-5);
}

TEST_F(LocationTest, ZeroTimeAbsoluteTargetHoldsAndZeroTimeRelativeMoveEnds) {
    CIPosition* p = NewPosition();
    Call(p, kPositionSetPosition, {1.0, 2.0, 3.0, 0.0});
    TickAt(m_now + 1);
    ExpectAt(p, 1, 2, 3);
    Call(p, kPositionMove, {4});  // moved away at once ...
    ExpectAt(p, 1, 2, -1);
    TickAt(m_now + 50);  // ... and put back by the next tick, every tick
    ExpectAt(p, 1, 2, 3);
    EXPECT_TRUE(p->GetMovement()->IsTicking());

    // The whole amount in one step, then the part ends (no division by the
    // zero duration).
    CIPosition* q = NewPosition();
    Call(q, kPositionMove, {5, 0.0});
    TickAt(m_now + 50);
    ExpectAt(q, 0, 0, -5);
    EXPECT_FALSE(q->GetMovement()->IsTicking());
    Call(q, kPositionTurnLeft, {1.0, 0.0});
    TickAt(m_now + 50);
    EXPECT_NEAR(Angle(q, 1), 1.0, 1e-6);
    EXPECT_FALSE(q->GetMovement()->IsTicking());
}

TEST_F(LocationTest, FollowLookAtAndMoveAroundTrackAMovingTarget) {
    CIPosition* target = NewPosition({0.0, 0.0, -100.0});
    CIPosition* follower = NewPosition();
    CIPosition* watcher = NewPosition({50.0, 0.0, 0.0});
    CIPosition* orbiter = NewPosition({0.0, 0.0, 100.0});
    Call(follower, kPositionFollow, {target});  // keeps the current distance, 100
    Call(watcher, kPositionLookAt, {target});
    Call(orbiter, kPositionMoveAround, {target, 0.1, 0.0, 0.0, 30, 30, 30});
    for (int step = 1; step <= 40; ++step) {
        Call(target, kPositionSetPosition, {step * 10.0, 0.0, -100.0});
        TickAt(m_now + 50);
    }
    const float* t = target->GetEngineLocation()->GetPosition();
    // The follower stands 100 behind the target (which faces -z).
    ExpectAt(follower, t[0], t[1], t[2] + 100);
    // The watcher faces the target: its facing direction points there.
    CIPosition* probe = NewPosition({50.0, 0.0, 0.0});
    Call(probe, kPositionTurnTo, {target});
    EXPECT_NEAR(Angle(watcher, 1), Angle(probe, 1), 1e-4);
    EXPECT_NEAR(Angle(watcher, 0), Angle(probe, 0), 1e-4);
    // The orbiter has closed in on its orbit of radius 30 about the target.
    EXPECT_LT(Call(orbiter, kPositionGetDistance, {target})->GetDouble(), 60.0);
    EXPECT_EQ(orbiter->GetMovementType(), CILocation::kMovementAround);
}

TEST_F(LocationTest, LookAtTurnsToTheTargetPlusTheOffsetAtEveryTick) {
    // At every tick the watcher's angles are, bit for bit, those the engine's
    // LookAt gives toward the target's position plus the offset, with angle z
    // cleared; a sum that comes out as the setter's "keep" value leaves that
    // coordinate at the offset.
    const float keep = L3DLocation::kKeep;
    struct Case {
        const char* name;
        float offset[3];
        float start[3];  // the target's first position, then it moves
    } cases[] = {
        {"no offset", {0, 0, 0}, {10, 20, -30}},
        {"an offset", {3, -2, 5}, {-40, 7, 12}},
        {"a sum at the keep value", {1, 4, -6}, {keep - 1, 0, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIPosition* target = NewPosition({c.start[0], c.start[1], c.start[2]});
        CIPosition* watcher = NewPosition({5.0, 1.0, -2.0});
        Call(watcher, kPositionLookAt, {target, c.offset[0], c.offset[1], c.offset[2]});
        for (int step = 0; step < 6; ++step) {
            // Moved off the keep sum after the first tick: the next aims
            // must follow the target again.
            Call(target, kPositionSetPosition,
                 {c.start[0] + step * 7.0, c.start[1] - step * 3.0, c.start[2] + step * 1.0});
            const float* p = target->GetEngineLocation()->GetPosition();
            float aim[3];
            for (int i = 0; i < 3; ++i)
                aim[i] = p[i] + c.offset[i] == keep ? c.offset[i] : p[i] + c.offset[i];
            L3DLocation expected(*watcher->GetEngineLocation());
            const L3DLocation point(0, 0, 0, aim[0], aim[1], aim[2]);
            expected.LookAt(&point, 1.0f);
            expected.SetAngleZ(0.0f);
            TickAt(m_now + 50);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(Angle(watcher, axis), expected.GetAngles()[axis]) << "step " << step << " axis " << axis;
        }
    }
}

TEST_F(LocationTest, ArcsWidenTheOrbitRangeAboutZeroWithoutCollapsingIt) {
    CIPosition* target = NewPosition();
    CIPosition* orbiter = NewPosition({0.0, 0.0, 50.0});
    const CallArg none = CallArg::Omitted();
    Call(orbiter, kPositionMoveAround, {target, 0.2, none, none, 50, 50, 50, 0.5});
    auto* around = static_cast<CTDMMoveAround*>(orbiter->GetMovement());
    ASSERT_NE(around, nullptr);
    EXPECT_NEAR(around->GetAxis(0).lower, 2 * kPi - 0.5, 1e-5);
    EXPECT_NEAR(around->GetAxis(0).upper, 0.5, 1e-5);
    EXPECT_NEAR(around->GetAxis(1).upper, 2 * kPi, 1e-5);  // no arc: the whole turn
    for (int i = 0; i < 30; ++i) {
        TickAt(m_now + 50);
        const float a = around->GetAxis(0).angle;
        EXPECT_TRUE(a >= 2 * kPi - 0.5 - 0.2 - 1e-4 || a <= 0.5 + 0.2 + 1e-4) << a;
    }
}

TEST_F(LocationTest, DeletingATargetDeletesTheControllersThatNeedIt) {
    CIPosition* target = NewPosition();
    CIPosition* follower = NewPosition({0.0, 0.0, 10.0});
    CIPosition* watcher = NewPosition();
    Call(follower, kPositionFollow, {target});
    Call(watcher, kPositionMove, {1.0, 5.0});
    ASSERT_NE(follower->GetMovement(), nullptr);
    m_interp.DeleteObject(target);
    EXPECT_EQ(follower->GetMovement(), nullptr);
    EXPECT_NE(watcher->GetMovement(), nullptr);
    TickAt(m_now + 100);  // no controller is left pointing at the target
    m_interp.DeleteObject(watcher);
    TickAt(m_now + 100);
}

TEST_F(LocationTest, WalkMovesByTheTimeHeldAndRunTriplesIt) {
    CIPosition* p = NewPosition();
    Call(p, kPositionWalk);
    TickAt(m_now + 100);
    ExpectAt(p, 0, 0, 0);  // no key down
    g_keys[38] = true;     // Up
    TickAt(m_now + 100);   // 250 units a second
    ExpectAt(p, 0, 0, -25);
    g_keys[16] = true;  // Run
    TickAt(m_now + 100);
    ExpectAt(p, 0, 0, -100);
    g_keys[16] = g_keys[38] = false;
    g_keys[37] = true;  // Left turns by pi/4 a second
    TickAt(m_now + 1000);
    EXPECT_NEAR(Angle(p, 1), kPi / 4, 1e-5);
    g_keys[18] = true;  // with Alt: strafe instead
    TickAt(m_now + 100);
    EXPECT_NEAR(Angle(p, 1), kPi / 4, 1e-5);
    EXPECT_NEAR(Call(p, kPositionGetDistance, {0.0, 0.0, -100.0})->GetDouble(), 25.0, 1e-3);
}

// The application's game input, when started, answers the walk's keys by
// action name for the player; stopped, the keys are read again.
class FakeGameInput : public CIBaseClassImpl, public CGameInputAccess {
public:
    explicit FakeGameInput(CInterpretor* in) : CIBaseClassImpl(in, 0, false) {}
    int32_t IsInputStarted() override { return started; }
    int32_t GetInputActionValue(int32_t player, const char* action) override {
        asked = player;
        return held == action ? 65535 : 0;
    }
    int32_t started = 1, asked = -1;
    std::string held;
};

TEST_F(LocationTest, WalkReadsAStartedGameInputByActionName) {
    FakeGameInput input(&m_interp);
    ProgramState(&m_interp).gameInput = &input;
    CIPosition* p = NewPosition();
    Call(p, kPositionWalk, {2});
    g_keys[38] = true;  // ignored while the game input runs
    TickAt(m_now + 100);
    ExpectAt(p, 0, 0, 0);
    input.held = "Down";
    TickAt(m_now + 100);
    ExpectAt(p, 0, 0, 25);
    EXPECT_EQ(input.asked, 1);  // player 2 is index 1
    input.started = 0;
    TickAt(m_now + 100);
    ExpectAt(p, 0, 0, 0);
    ProgramState(&m_interp).gameInput = nullptr;
}

// ---- wrappers of engine objects ----

// Controllers stop calling an owner's LocationChanged once it was found to
// do nothing; an owner whose class overrides it hears of every tick that
// changes its location, whatever the controller, even after a Position's
// controllers stopped calling theirs.
TEST_F(LocationTest, MovementsTellAnOwnerThatReactsOfEveryChange) {
    CIPosition* target = NewPosition({0.0, 0.0, -100.0});
    CIPosition* quiet = NewPosition();
    Call(quiet, kPositionMove, {100, 10.0});
    TickAt(m_now + 50);
    TickAt(m_now + 50);
    EXPECT_FALSE(quiet->ReactsToLocationChange());
    struct Case {
        const char* name;
        int32_t member;
        std::vector<CallArg> args;
        bool movesTarget;
    };
    const Case cases[] = {
        {"timed move", kPositionMove, {100, 1.0}, false},
        {"timed turn", kPositionTurnLeft, {1.0, 1.0}, false},
        {"timed placing", kPositionSetPosition, {10.0, 20.0, 30.0, 1.0}, false},
        {"follow", kPositionFollow, {target}, true},
        {"look at", kPositionLookAt, {target}, true},
        {"move around", kPositionMoveAround, {target, 0.1, 0.0, 0.0, 30, 30, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* engine = new L3DObject(c.name, &m_world, nullptr);
        m_world.AddObject(engine);
        engine->SetPositionAndAngles(0, 0, 0, 5, 0, 0);
        auto* owner = static_cast<TestObject*>(CILocation::FromEngineObject(&m_interp, nullptr, engine));
        ASSERT_NE(owner, nullptr);
        Call(owner, c.member, c.args);
        owner->changes = 0;
        for (int tick = 1; tick <= 4; ++tick) {
            if (c.movesTarget)
                Call(target, kPositionSetPosition, {tick * 10.0, tick * 5.0, -100.0});
            TickAt(m_now + 100);
            Call(quiet, kPositionMove, {1});  // at once: a member's call
            EXPECT_EQ(owner->changes, tick);
        }
        EXPECT_TRUE(owner->ReactsToLocationChange());
        Call(owner, kPositionStop);
    }
}

TEST_F(LocationTest, FindChildPrefersADirectChildAndWrappersAreKept) {
    auto* root = new L3DObject("root", &m_world, nullptr);
    m_world.AddObject(root);
    auto* first = new L3DObject("first", &m_world, nullptr);
    auto* grandchild = new L3DObject("Target", &m_world, nullptr);
    auto* second = new L3DObject("tarGET", &m_world, nullptr);
    root->LinkChild(first);
    first->LinkChild(grandchild);
    root->LinkChild(second);
    CILocation* wrapper = CILocation::FromEngineObject(&m_interp, nullptr, root);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CILocation::FromEngineObject(&m_interp, nullptr, root), wrapper);  // found again

    CValue found(&m_interp);
    found.Assign(*Call(wrapper, kPositionFindChild, {"TARGET"}));
    auto* child = dynamic_cast<CILocation*>(found.GetObject());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetEngineObject(), second);
    EXPECT_EQ(Call(wrapper, kPositionGetNChildren)->GetInt(), 2);
    EXPECT_EQ(ErrorOf(wrapper, kPositionGetChild, {2}), 14);
    found.Assign(*Call(wrapper, kPositionGetChild, {0}));
    EXPECT_EQ(static_cast<CILocation*>(found.GetObject())->GetEngineObject(), first);

    // Collection keeps a wrapper made on demand while its engine object lives.
    found.Clear();
    m_interp.CollectGarbage();
    EXPECT_EQ(CILocation::FromEngineObject(&m_interp, nullptr, second), child);
    EXPECT_EQ(CountInstances(&m_interp, kClassObject), 3);
    // Deleting the engine object lets the wrapper go.
    second->LeaveParent();
    delete second;
    EXPECT_EQ(child->GetEngineObject(), nullptr);
    EXPECT_EQ(child->IsReferenced(), 0);
    EXPECT_EQ(ErrorOf(child, kPositionMove, {5}), -1);  // nothing to move: nothing happens
    m_interp.CollectGarbage();
    EXPECT_EQ(CountInstances(&m_interp, kClassObject), 2);
}

// ---- gravity and collision ----

class GravityTest : public LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        L3DObject* floor = BuildBrick(&m_world, 1000, 10, 1000);  // top at y = 5
        m_world.AddObject(floor);
        floor->MakeStatic(0);
        m_world.UpdateClusters();
        m_ball = new L3DObject("ball", &m_world, nullptr);
        m_world.AddObject(m_ball);
        m_ball->SetPositionAndAngles(0, 0, 0, 0, 105, 0);
        m_wrapper = static_cast<TestObject*>(CILocation::FromEngineObject(&m_interp, nullptr, m_ball));
    }
    float Y() const { return m_ball->GetPosition()[1]; }

    L3DObject* m_ball = nullptr;
    TestObject* m_wrapper = nullptr;
};

TEST_F(GravityTest, AnObjectFallsLandsOnAFloorAndStays) {
    ASSERT_NEAR(m_ball->DistanceToFloor(), 100.0f, 1e-3);
    Call(m_wrapper, kPositionSetCollision, {1});
    Call(m_wrapper, kPositionSetGravity, {1.0});
    ASSERT_TRUE(m_wrapper->IsGravityTicking());
    TickAt(m_now + 50);  // velocity -2.5 per tick of 50 ms
    EXPECT_NEAR(Y(), 102.5f, 1e-3);
    TickAt(m_now + 50);
    EXPECT_NEAR(Y(), 97.5f, 1e-3);
    EXPECT_GT(m_wrapper->changes, 0);
    while (m_ball->DistanceToFloor() > 10.0f)
        TickAt(m_now + 50);
    // The engine meets the floor polygon: the callback it was given lands it.
    LPolygon floor(nullptr, 3, nullptr);
    floor.facingMask = 2;
    const float contact[3] = {0, 5, 0};
    ASSERT_EQ(m_ball->GetCollisionCallback(), &CILocation::CollisionCallback);
    EXPECT_EQ(m_ball->GetCollisionCallback()(2, m_ball, nullptr, &floor, contact, m_ball->GetCollisionContext()), 4);
    EXPECT_TRUE(m_wrapper->IsLanded());
    EXPECT_EQ(m_wrapper->GetFallVelocity(), 0.0f);
    const float landed = Y();
    for (int i = 0; i < 5; ++i)
        TickAt(m_now + 50);
    EXPECT_EQ(Y(), landed);
    // Lifted above the recorded floor distance, it falls again.
    Call(m_wrapper, kPositionMoveUp, {50});
    TickAt(m_now + 50);
    EXPECT_LT(Y(), landed + 50);

    // Gravity 0 keeps the ticker; no argument removes it.
    Call(m_wrapper, kPositionSetGravity, {0});
    EXPECT_TRUE(m_wrapper->IsGravityTicking());
    Call(m_wrapper, kPositionSetGravity);
    EXPECT_FALSE(m_wrapper->IsGravityTicking());
}

TEST_F(GravityTest, ObjectAgainstObjectVerdictsFollowTheCollisionTypes) {
    auto* other = new L3DObject("other", &m_world, nullptr);
    m_world.AddObject(other);
    CILocation* b = CILocation::FromEngineObject(&m_interp, nullptr, other);
    Call(m_wrapper, kPositionSetCollision, {1, 1});
    const auto verdict = [&] {
        return CILocation::CollisionCallback(0, m_ball, other, nullptr, nullptr, m_ball->GetCollisionContext());
    };
    const struct {
        int32_t a, b, verdict;
    } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 2}, {1, 2, 2}, {2, 1, 4}, {2, 2, 4}};
    for (const auto& c : cases) {
        Call(m_wrapper, kPositionSetCollisionType, {c.a});
        Call(b, kPositionSetCollisionType, {c.b});
        EXPECT_EQ(verdict(), c.verdict) << c.a << " " << c.b;
    }
    EXPECT_EQ(CILocation::CollisionCallback(7, m_ball, nullptr, nullptr, nullptr, m_ball->GetCollisionContext()), 4);
    Call(m_wrapper, kPositionSetCollision, {0});
    EXPECT_EQ(m_ball->GetCollisionCallback(), nullptr);
    EXPECT_EQ(m_ball->IsCollision(), 0);
}

// A world that hands its locations an "OnCollide" handler.
struct CollideHandlerWorld : CILocationWorld {
    CollideHandlerWorld(CIBaseClassImpl* o, CFunctionRecord* h) : object(o), handler(h) {}
    CIBaseClassImpl* WorldObject() override { return object; }
    CFunctionRecord* CollideHandler() override { return handler; }
    CIBaseClassImpl* object;
    CFunctionRecord* handler;
};

TEST_F(GravityTest, OnCollideReachesTheWorldAndAFullQueueIsKeptForTheRun) {
    CFunctionRecord handler{};
    CollideHandlerWorld world(NewPosition(), &handler);  // any object stands for the World object
    m_wrapper->SetWorld(&world);
    Call(m_wrapper, kPositionSetCollision, {1});
    LPolygon floor(nullptr, 3, nullptr);
    floor.facingMask = 2;
    const float contact[3] = {1, 2, 3};
    const auto collide = [&] {
        return m_ball->GetCollisionCallback()(2, m_ball, nullptr, &floor, contact, m_ball->GetCollisionContext());
    };
    EXPECT_EQ(collide(), 4);
    ASSERT_EQ(m_interp.CountEvents(), 1);
    const CEventRecord* event = m_interp.m_events.GetPending();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->argCount, 6u);
    EXPECT_EQ(event->args[0].GetObject(), world.object);
    EXPECT_EQ(event->args[1].GetObject(), m_wrapper);
    EXPECT_EQ(event->args[2].GetInt(), 0);
    EXPECT_EQ(event->args[3].GetInt(), 0);  // a polygon of no object has no Polygon
    const CIBaseClassImpl* vector = event->args[4].GetObject();
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->m_classId, static_cast<uint32_t>(kClassVector));
    EXPECT_EQ(event->args[5].GetInt(), 2);  // the floor flag
    EXPECT_TRUE(m_wrapper->IsLanded());

    // The queue overflows inside the engine's frame: the error must not
    // unwind through the engine; the run raises it at its next check.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(collide(), 4);
    EXPECT_EQ(static_cast<int32_t>(m_interp.m_pendingError), 61);
    m_wrapper->SetWorld(nullptr);
}

}  // namespace
