// The 51 members that every 3D location class shares (ids 1 to 51; the
// Position's generated names stand for all of them, since the ids are the same
// in every such class).
#include "engine3d/data_link.h"
#include "engine3d/location.h"
#include "engine3d/object.h"
#include "runtime/interp/values/script_value.h"
#include "script3d/ci_position.h"
#include "script3d/ci_position_members.h"
#include "script3d/location.h"
#include "script3d/movements.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {
// Angles are in radians. A quarter turn is the default for the turning members, and a half turn is
// what TurnBack adds.
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kHalfTurn = 3.1415927f;

// The time argument of a timed member: seconds, refused when negative (the
// absent number is negative too).
int32_t TimeArg(CInterpretor* in, int32_t index) {
    // Example: 1.5 seconds passes and goes through SecondsToMs, while -1 raises the bad-argument
    // error.
    const double seconds = GetArgDouble(in, index);
    if (seconds < 0.0)
        RaiseError(in, kErrorBadArgument);
    return SecondsToMs(seconds);
}

// The object argument that a member needs as a place (runtime error 47 for
// anything else).
CILocation* PlaceArg(CInterpretor* in, int32_t index) {
    CILocation* place = CILocation::PlaceOf(ObjectArgumentOrNull(in, index));
    if (place == nullptr)
        RaiseError(in, kErrorWrongClass);
    return place;
}

// Compares two strings letter by letter without regard to case. The cast to unsigned char keeps
// tolower defined for bytes above 127.
bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Both strings must end together. "abc" against "ABCD" stops at the end of the first and
    // returns false, since '\0' differs from 'D'.
    return *a == *b;
}

// Walks the list from its head, counting nodes. An index past the end, or a null list, gives
// nullptr.
L3DObject* ChildAt(LDataLink* children, int32_t index) {
    int32_t i = 0;
    for (LDataNode* n = children != nullptr ? children->GetHead() : nullptr; n != nullptr; n = n->next, ++i)
        if (i == index)
            return static_cast<L3DObject*>(n->value);
    return nullptr;
}

// Direct children first (names compared without regard to case), then
// each child's subtree in order.
L3DObject* FindByName(L3DObject* parent, const char* name) {
    LDataLink* children = parent->GetChildren();
    if (children == nullptr)
        return nullptr;
    // Each child's name is read into this fixed 256-byte buffer before it is compared.
    char buffer[256];
    for (LDataNode* n = children->GetHead(); n != nullptr; n = n->next) {
        static_cast<L3DObject*>(n->value)->GetName(buffer, sizeof buffer);
        if (SameName(buffer, name))
            return static_cast<L3DObject*>(n->value);
    }
    // A direct child always wins over a deeper match. With children A (whose own child is named x)
    // and B named x, the result is B.
    for (LDataNode* n = children->GetHead(); n != nullptr; n = n->next)
        if (L3DObject* found = FindByName(static_cast<L3DObject*>(n->value), name))
            return found;
    return nullptr;
}
}  // namespace

// Runs one shared member by id with the interpreter's current arguments. An id outside 1 to
// kSharedMemberCount returns false without dispatching.
bool CILocation::CallLocationMember(int32_t memberId) {
    static const CDispatchEntry<CILocation> kHandlers[] = {
        {kPositionSetPosition, &CILocation::SetPosition},   {kPositionGetPosition, &CILocation::GetPosition},
        {kPositionSetAngle, &CILocation::SetAngle},         {kPositionSet, &CILocation::Set},
        {kPositionAddAngle, &CILocation::AddAngle},         {kPositionMove, &CILocation::Move},
        {kPositionGetX, &CILocation::GetX},                 {kPositionGetY, &CILocation::GetY},
        {kPositionGetZ, &CILocation::GetZ},                 {kPositionGetXAngle, &CILocation::GetXAngle},
        {kPositionGetYAngle, &CILocation::GetYAngle},       {kPositionGetZAngle, &CILocation::GetZAngle},
        {kPositionTurnUp, &CILocation::TurnUp},             {kPositionTurnDown, &CILocation::TurnDown},
        {kPositionTurnRight, &CILocation::TurnRight},       {kPositionTurnLeft, &CILocation::TurnLeft},
        {kPositionTurnBack, &CILocation::TurnBack},         {kPositionMoveRight, &CILocation::MoveRight},
        {kPositionMoveLeft, &CILocation::MoveLeft},         {kPositionMoveUp, &CILocation::MoveUp},
        {kPositionMoveDown, &CILocation::MoveDown},         {kPositionMoveBack, &CILocation::MoveBack},
        {kPositionFollow, &CILocation::Follow},             {kPositionLookAt, &CILocation::LookAt},
        {kPositionRollRight, &CILocation::RollRight},       {kPositionRollLeft, &CILocation::RollLeft},
        {kPositionStop, &CILocation::Stop},                 {kPositionPause, &CILocation::Pause},
        {kPositionResume, &CILocation::Resume},             {kPositionMoveAround, &CILocation::MoveAround},
        {kPositionTurnTo, &CILocation::TurnTo},             {kPositionSubAngle, &CILocation::SubAngle},
        {kPositionAddPosition, &CILocation::AddPosition},   {kPositionSubPosition, &CILocation::SubPosition},
        {kPositionWalk, &CILocation::Walk},                 {kPositionSetGravity, &CILocation::SetGravity},
        {kPositionSetCollision, &CILocation::SetCollision}, {kPositionSetCollisionType, &CILocation::SetCollisionType},
        {kPositionFindChild, &CILocation::FindChild},       {kPositionSetParent, &CILocation::SetParent},
        {kPositionGetParent, &CILocation::GetParent},       {kPositionGetChild, &CILocation::GetChild},
        {kPositionShow, &CILocation::Show},                 {kPositionHide, &CILocation::Hide},
        {kPositionIsVisible, &CILocation::IsVisible},       {kPositionGetNChildren, &CILocation::GetNChildren},
        {kPositionGetName, &CILocation::GetName},           {kPositionSetName, &CILocation::SetName},
        {kPositionRecalc, &CILocation::Recalc},             {kPositionOnStopMovement, &CILocation::OnStopMovement},
        {kPositionGetDistance, &CILocation::GetDistance},
    };
    // Keeps the table and the member count in step, so adding a member id without a handler fails
    // to compile.
    static_assert(sizeof kHandlers / sizeof kHandlers[0] == kSharedMemberCount, "one handler per shared member");
    if (memberId < 1 || memberId > kSharedMemberCount)
        return false;
    DispatchMember(this, kHandlers, memberId);
    return true;
}

// ---- placing ----

void CILocation::Place(int kind, int op) {
    // kind picks what is placed: 0 the position, 1 the angles, 2 both. op picks how: 0 sets, 1
    // adds to the current values, -1 subtracts from them.
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    L3DLocation target(0, 0, 0, 0, 0, 0);
    int32_t ms = CTDMSimple::kNoTime;
    // Reads the values that kind needs into target, starting at the given argument index.
    const auto read = [&](int32_t index) {
        if (kind == 0)
            return ReadPositionArgs(in, target, index);
        return kind == 1 ? ReadAngleArgs(in, target, index) : ReadLocationArgs(in, target, index);
    };
    // Two forms take a time: a place object plus seconds (2 arguments), or the numbers plus
    // seconds (4 for one triple, 7 for both). Any other form places at once.
    if (IsObjectArgument(in, 0) && count == 2) {
        // Only checks that the object is a place, raising the wrong-class error otherwise; read(0)
        // takes its values.
        PlaceArg(in, 0);
        read(0);
        ms = TimeArg(in, 1);
    } else if (!IsObjectArgument(in, 0) && count == (kind == 2 ? 7 : 4)) {
        read(0);
        ms = TimeArg(in, count - 1);
    } else {
        read(0);  // an object of another class leaves the origin
    }
    if (m_location == nullptr)
        return;
    // For add or subtract, target becomes the current values plus or minus the read ones. Adding
    // (1, 2, 3) at position (10, 0, 0) gives (11, 2, 3), and a timed call then moves to that
    // absolute result.
    if (op != 0) {
        const float sign = static_cast<float>(op);
        const float* p = m_location->GetPosition();
        const float* a = m_location->GetAngles();
        const float* tp = target.GetPosition();
        const float* ta = target.GetAngles();
        target.SetPositionAndAngles(a[0] + sign * ta[0], a[1] + sign * ta[1],
                                    a[2] + sign * ta[2], p[0] + sign * tp[0], p[1] + sign * tp[1],
                                    p[2] + sign * tp[2]);
    }
    // With no time, the parts that kind does not place are passed as kKeep, so they stay as they
    // are.
    if (ms == CTDMSimple::kNoTime) {
        const float k = L3DLocation::kKeep;
        const float* p = target.GetPosition();
        const float* a = target.GetAngles();
        const bool angles = kind != 0, position = kind != 1;
        m_location->SetPositionAndAngles(angles ? a[0] : k, angles ? a[1] : k, angles ? a[2] : k, position ? p[0] : k,
                                         position ? p[1] : k, position ? p[2] : k);
        LocationChanged();
        return;
    }
    // A time of 0 still takes this path. StartTo then marks the part to finish at once.
    auto* simple = static_cast<CTDMSimple*>(AttachMovement(kMovementSimple));
    if (kind == 0)
        simple->StartMoveTo(target, ms);
    else if (kind == 1)
        simple->StartTurnTo(target, ms);
    else
        simple->StartSetTo(target, ms);
}

// The seven placing members differ only in the kind and op they pass to Place.
int32_t CILocation::SetPosition() { Place(0, 0); return 0; }
int32_t CILocation::SetAngle() { Place(1, 0); return 0; }
int32_t CILocation::Set() { Place(2, 0); return 0; }
int32_t CILocation::AddAngle() { Place(1, 1); return 0; }
int32_t CILocation::SubAngle() { Place(1, -1); return 0; }
int32_t CILocation::AddPosition() { Place(0, 1); return 0; }
int32_t CILocation::SubPosition() { Place(0, -1); return 0; }

int32_t CILocation::GetPosition() {
    if (m_location == nullptr)
        return 0;
    ResultLocation(CIPosition::MakeCopy(m_interpretor, *m_location));
    return 0;
}

// A null location gives the integer 0 as the result instead of an object.
void CILocation::ResultLocation(CILocation* location) {
    if (location != nullptr)
        Result(m_interpretor)->SetObject(location, 1);
    else
        Result(m_interpretor)->SetInt(0);
}

// Each getter gives 0.0 when there is no engine location. Indexes 0, 1 and 2 are X, Y and Z.
int32_t CILocation::GetX() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetPosition()[0] : 0.0); return 0; }
int32_t CILocation::GetY() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetPosition()[1] : 0.0); return 0; }
int32_t CILocation::GetZ() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetPosition()[2] : 0.0); return 0; }
int32_t CILocation::GetXAngle() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetAngles()[0] : 0.0); return 0; }
int32_t CILocation::GetYAngle() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetAngles()[1] : 0.0); return 0; }
int32_t CILocation::GetZAngle() { Result(m_interpretor)->SetDouble(m_location ? m_location->GetAngles()[2] : 0.0); return 0; }

// ---- turning and moving ----

void CILocation::Relative(bool turn, int32_t mode, float amount, bool atOnce) {
    CInterpretor* in = m_interpretor;
    // With atOnce the time argument at index 1 is not read, so the change is made in one step.
    const int32_t ms = atOnce ? CTDMSimple::kNoTime : TimeArg(in, 1);
    if (m_location == nullptr)
        return;
    if (ms == CTDMSimple::kNoTime) {
        if (turn)
            TurnLocation(*m_location, mode, amount);
        else
            MoveLocation(*m_location, mode, amount);
        LocationChanged();
        return;
    }
    // A timed relative move or turn: the movement spreads amount over ms and applies it in steps
    // on its ticks.
    auto* simple = static_cast<CTDMSimple*>(AttachMovement(kMovementSimple));
    if (turn)
        simple->StartTurnBy(mode, amount, ms);
    else
        simple->StartMoveBy(mode, amount, ms);
    // An optional third argument goes to PlayAnimationArgs. Only when that reports true is the
    // movement asked to stop the animation at its end.
    if (GetArgCount(in) >= 3 && PlayAnimationArgs(2))
        simple->SetStopAnimation();
}

void CILocation::Turn(int32_t mode) {
    // An absent angle turns a quarter turn. The angle is stored as a float before use.
    float angle = GetArgFloat(m_interpretor, 0);
    if (angle == kArgDefaultFloat)
        angle = kQuarterTurn;
    // With fewer than two arguments there is no time, so the turn is made at once.
    Relative(true, mode, ToStoredFloat(angle), GetArgCount(m_interpretor) < 2);
}

void CILocation::Shift(int32_t mode, float sign) {
    // Exactly one argument moves at once. The sign makes MoveBack a negative forward move.
    Relative(false, mode, sign * ToStoredFloat(GetArgFloat(m_interpretor, 0)), GetArgCount(m_interpretor) == 1);
}

// Turn modes as TurnLocation reads them: 2 up, 3 right, 4 left, 5 down, 6 roll left, 7 roll right.
int32_t CILocation::TurnUp() { Turn(2); return 0; }
int32_t CILocation::TurnRight() { Turn(3); return 0; }
int32_t CILocation::TurnLeft() { Turn(4); return 0; }
int32_t CILocation::TurnDown() { Turn(5); return 0; }
int32_t CILocation::RollLeft() { Turn(6); return 0; }
int32_t CILocation::RollRight() { Turn(7); return 0; }
// Move modes as MoveLocation reads them: 1 forward (backward when negated), 2 up, 3 right, 4 left,
// 5 down.
int32_t CILocation::Move() { Shift(1, 1.0f); return 0; }
int32_t CILocation::MoveBack() { Shift(1, -1.0f); return 0; }
int32_t CILocation::MoveUp() { Shift(2, 1.0f); return 0; }
int32_t CILocation::MoveRight() { Shift(3, 1.0f); return 0; }
int32_t CILocation::MoveLeft() { Shift(4, 1.0f); return 0; }
int32_t CILocation::MoveDown() { Shift(5, 1.0f); return 0; }

// Always immediate: half a turn around Y, with no time argument read.
int32_t CILocation::TurnBack() {
    if (m_location != nullptr) {
        m_location->AddAngleY(kHalfTurn);
        LocationChanged();
    }
    return 0;
}

int32_t CILocation::TurnTo() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    L3DLocation target(0, 0, 0, 0, 0, 0);
    // Unlike Place, a missing time means 0 here, which turns at once below.
    int32_t ms = 0;
    if (IsObjectArgument(in, 0)) {
        // An object that is not a place reads as 0 and raises the wrong-class error.
        if (ReadPositionArgs(in, target, 0) == 0)
            RaiseError(in, kErrorWrongClass);
        if (count >= 2)
            ms = TimeArg(in, 1);
    } else {
        ReadPositionArgs(in, target, 0);
        if (count >= 4)
            ms = TimeArg(in, 3);
    }
    if (m_location == nullptr)
        return 0;
    // The facing is worked out on a copy, so the location changes only through the set or the
    // timed turn. Its Z angle is zeroed so the turn never rolls.
    L3DLocation facing(*m_location);
    facing.LookAt(&target, 1.0f);
    facing.SetAngleZ(0.0f);
    if (ms == 0) {
        const float* a = facing.GetAngles();
        const float k = L3DLocation::kKeep;
        m_location->SetPositionAndAngles(a[0], a[1], a[2], k, k, k);
        LocationChanged();
        return 0;
    }
    // StartTurnTo turns each axis the short way round to the facing.
    static_cast<CTDMSimple*>(AttachMovement(kMovementSimple))->StartTurnTo(facing, ms);
    return 0;
}

// ---- controllers ----

int32_t CILocation::Follow() {
    CInterpretor* in = m_interpretor;
    // With no arguments, Follow ticks the current movement once at the ticker's time instead of
    // starting a new one.
    if (GetArgCount(in) == 0) {
        if (m_movement != nullptr)
            m_movement->Tick(TickerTime(in));
        return 0;
    }
    CILocation* target = PlaceArg(in, 0);
    if (m_location == nullptr)
        return 0;
    auto* follow = static_cast<CTDMFollow*>(AttachMovement(kMovementFollow));
    // Arguments 1 to 5 go to Setup as read, and Setup fills in defaults for the ones it finds
    // missing.
    follow->Setup(target, GetArgFloat(in, 1), GetArgFloat(in, 2), GetArgFloat(in, 3), GetArgFloat(in, 4),
                  GetArgFloat(in, 5));
    follow->Start();
    return 0;
}

int32_t CILocation::LookAt() {
    CInterpretor* in = m_interpretor;
    CILocation* target = PlaceArg(in, 0);
    if (m_location == nullptr)
        return 0;
    float offset[3];
    for (int i = 0; i < 3; ++i) {
        const float v = GetArgFloat(in, 1 + i);
        // An absent offset counts as 0.
        offset[i] = v == kArgDefaultFloat ? 0.0f : ToStoredFloat(v);
    }
    static_cast<CTDMLookAt*>(AttachMovement(kMovementLookAt))->Setup(target, offset[0], offset[1], offset[2]);
    return 0;
}

int32_t CILocation::MoveAround() {
    CInterpretor* in = m_interpretor;
    CILocation* target = PlaceArg(in, 0);
    if (m_location == nullptr)
        return 0;
    // After the target come three steps, three radii and three arcs. Setup must run before
    // SetArcs, because SetArcs registers the movement.
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = GetArgFloat(in, 1 + i);
    auto* around = static_cast<CTDMMoveAround*>(AttachMovement(kMovementAround));
    around->Setup(target, v[0], v[1], v[2], v[3], v[4], v[5]);
    around->SetArcs(v[6], v[7], v[8]);
    return 0;
}

int32_t CILocation::Walk() {
    CInterpretor* in = m_interpretor;
    // Player numbers start at 1, which is also the default; Setup turns them into a 0-based index.
    int32_t player = GetArgInt(in, 0);
    if (player == kArgDefaultInt)
        player = 1;
    if (player < 1)
        RaiseError(in, kErrorBadArgument);
    if (m_location == nullptr)
        return 0;
    static_cast<CTDMDoom*>(AttachMovement(kMovementWalk))
        ->Setup(player, GetArgFloat(in, 1), GetArgFloat(in, 2), GetArgFloat(in, 3), GetArgFloat(in, 4));
    return 0;
}

int32_t CILocation::Stop() {
    // Stop, Pause and Resume each do nothing when no movement is attached.
    if (m_movement != nullptr)
        m_movement->Stop();
    return 0;
}

int32_t CILocation::Pause() {
    if (m_movement != nullptr)
        m_movement->Pause();
    return 0;
}

int32_t CILocation::Resume() {
    if (m_movement != nullptr)
        m_movement->Resume();
    return 0;
}

int32_t CILocation::OnStopMovement() {
    // Replaces any handler stored by an earlier assignment.
    m_onStopMovement = ReadAssignedFunction(m_interpretor);
    return 0;
}

// ---- gravity and collision switches ----

int32_t CILocation::SetGravity() {
    CInterpretor* in = m_interpretor;
    // No argument, or a default one, turns gravity off. The animation ticker is removed and its id
    // cleared, so a later SetGravity registers again.
    if (GetArgCount(in) == 0 || IsArgDefault(in, 0)) {
        if (m_gravityTicker != 0)
            RemoveAnimation(in, m_gravityTicker);
        m_gravityTicker = 0;
        m_gravity = 0.0f;
        return 0;
    }
    // A nonzero value registers Tick once (the stored ticker id prevents a second registration)
    // and restarts the fall with landed cleared and velocity 0. An explicit 0 stores zero gravity
    // but leaves the ticker and the fall state as they were.
    m_gravity = ToStoredFloat(GetArgDouble(in, 0));
    if (m_gravity != 0.0f) {
        if (m_gravityTicker == 0)
            m_gravityTicker = AddAnimation(in, this);
        m_landed = 0;
        m_fallVelocity = 0.0f;
    }
    return 0;
}

int32_t CILocation::SetCollision() {
    CInterpretor* in = m_interpretor;
    // enable must be 0 or 1. The type defaults to 1 and must lie between 0 and kCollisionSlide.
    const int32_t enable = GetArgInt(in, 0);
    if (enable != 0 && enable != 1)
        RaiseError(in, kErrorBadArgument);
    const int32_t type = IsArgDefault(in, 1) ? 1 : GetArgInt(in, 1);
    // The unsigned cast also refuses negatives: -1 becomes 4294967295, which is above
    // kCollisionSlide.
    if (static_cast<uint32_t>(type) > kCollisionSlide)
        RaiseError(in, kErrorBadArgument);
    // The type is stored even without an engine object. CollisionCallback reads it from each
    // side's wrapper in mode 0.
    m_collisionType = static_cast<uint32_t>(type);
    if (m_object == nullptr)
        return 0;
    // Enabling hands the engine this object as the callback's context, which CollisionCallback
    // casts back to a CILocation. Disabling clears both the callback and the context.
    if (enable)
        m_object->SetCollisionCallback(&CollisionCallback, reinterpret_cast<uintptr_t>(this), 1);
    else
        m_object->SetCollisionCallback(nullptr, 0, 1);
    m_object->SetCollision(enable);
    return 0;
}

int32_t CILocation::SetCollisionType() {
    CInterpretor* in = m_interpretor;
    const int32_t type = IsArgDefault(in, 0) ? 1 : GetArgInt(in, 0);
    if (static_cast<uint32_t>(type) > kCollisionSlide)
        RaiseError(in, kErrorBadArgument);
    m_collisionType = static_cast<uint32_t>(type);
    return 0;
}

// ---- hierarchy, visibility, names ----

int32_t CILocation::FindChild() {
    const char* name = ArgTextOrNull(m_interpretor, 0);
    // A missing name, or no engine object, gives the integer 0.
    if (name == nullptr || m_object == nullptr) {
        Result(m_interpretor)->SetInt(0);
        return 0;
    }
    // Searches the whole subtree below this object, not only its direct children.
    ResultFromEngineObject(m_interpretor, m_world, FindByName(m_object, name));
    return 0;
}

int32_t CILocation::SetParent() {
    if (m_object == nullptr)
        return 0;
    // An argument that is not a location passes a null parent to the engine.
    CILocation* other = dynamic_cast<CILocation*>(ObjectArgumentOrNull(m_interpretor, 0));
    m_object->SetParent(other != nullptr ? other->m_object : nullptr, 1);
    LocationChanged();
    return 0;
}

int32_t CILocation::GetParent() {
    ResultFromEngineObject(m_interpretor, m_world, m_object != nullptr ? m_object->GetParent() : nullptr);
    return 0;
}

int32_t CILocation::GetChild() {
    CInterpretor* in = m_interpretor;
    // An absent index means the first child. A negative index, one past the last child, or a child
    // with no script wrapper raises the bad-argument error.
    const int32_t index = IsArgDefault(in, 0) ? 0 : GetArgInt(in, 0);
    L3DObject* child = m_object != nullptr && index >= 0 ? ChildAt(m_object->GetChildren(), index) : nullptr;
    CILocation* wrapper = FromEngineObject(in, m_world, child);
    if (wrapper == nullptr)
        RaiseError(in, kErrorBadArgument);
    ResultLocation(wrapper);
    return 0;
}

int32_t CILocation::GetNChildren() {
    LDataLink* children = m_object != nullptr ? m_object->GetChildren() : nullptr;
    Result(m_interpretor)->SetInt(children != nullptr ? children->GetCount() : 0);
    return 0;
}

int32_t CILocation::Show() {
    if (m_object != nullptr) {
        m_object->Show();
        LocationChanged();
    }
    return 0;
}

int32_t CILocation::Hide() {
    if (m_object != nullptr) {
        m_object->Hide(1);
        LocationChanged();
    }
    return 0;
}

int32_t CILocation::IsVisible() {
    Result(m_interpretor)->SetInt(m_object != nullptr ? m_object->IsVisible() : 0);
    return 0;
}

// With no engine object the buffer gets an empty string, provided it has room for one.
void CILocation::ReadName(char* buffer, int32_t size) {
    if (m_object != nullptr)
        m_object->GetName(buffer, size);
    else if (size > 0)
        buffer[0] = '\0';
}

void CILocation::WriteName(const char* name) {
    if (m_object != nullptr)
        m_object->SetName(name);
}

int32_t CILocation::GetName() {
    // Names are returned through a 256-byte buffer.
    char buffer[256];
    ReadName(buffer, sizeof buffer);
    Result(m_interpretor)->SetString(buffer, 0);
    return 0;
}

int32_t CILocation::SetName() {
    // A missing name argument leaves the name unchanged.
    if (const char* name = ArgTextOrNull(m_interpretor, 0))
        WriteName(name);
    return 0;
}

int32_t CILocation::Recalc() {
    if (m_location != nullptr) {
        m_location->ComputeSinCos();
        m_location->BuildMatrix(1);
    }
    return 0;
}

int32_t CILocation::GetDistance() {
    CInterpretor* in = m_interpretor;
    // Accepts one place object or three numbers. Any other count raises the argument-count error,
    // and a single non-object or an absent number raises the argument-kind error.
    const int32_t count = GetArgCount(in);
    float to[3] = {0, 0, 0};
    if (count == 1) {
        if (!IsObjectArgument(in, 0))
            RaiseError(in, kErrorArgumentKind);
        const float* p = PlaceArg(in, 0)->GetEngineLocation()->GetPosition();
        for (int i = 0; i < 3; ++i)
            to[i] = p[i];
    } else if (count == 3) {
        for (int i = 0; i < 3; ++i) {
            if (IsArgDefault(in, i))
                RaiseError(in, kErrorArgumentKind);
            to[i] = ToStoredFloat(GetArgDouble(in, i));
        }
    } else {
        RaiseError(in, kErrorArgumentCount);
    }
    // Computed in double from the float coordinates, and 0 when this location has no engine
    // location. Example: from (0, 0, 0) to (3, 4, 0) the result is sqrt(9 + 16) = 5.
    double distance = 0.0;
    if (m_location != nullptr) {
        const float* p = m_location->GetPosition();
        const double dx = double(to[0]) - p[0], dy = double(to[1]) - p[1], dz = double(to[2]) - p[2];
        distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    Result(m_interpretor)->SetDouble(distance);
    return 0;
}
