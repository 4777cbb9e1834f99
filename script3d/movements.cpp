/*
 * Drives a script location's engine location over time through movement controllers that the
 * interpreter ticks. CTDMovements is the shared base: it registers with the movement ticker,
 * reaches the interpreter and owner through m_owner, handles pause and resume, and on Stop
 * unregisters and tells the owner the movement ended. CTDMSimple spreads timed moves and turns
 * over a duration, CTDMLookAt, CTDMFollow and CTDMMoveAround steer by a target on each tick, and
 * CTDMDoom walks by key state and elapsed time. Changes reach the owner through TellOwner only
 * while the owner reacts to location changes; the target and walk controllers take a
 * CTDCheckPosition snapshot first so that only real changes are reported. A controller ticks only
 * after Register, which its setup or start calls reach.
 */
#include "script3d/movements.h"

#include "engine3d/animated_object.h"
#include "engine3d/location.h"
#include "engine3d/object.h"
#include "runtime/base/angle.h"
#include "runtime/classes/game_input_access.h"
#include "runtime/classes/script_class.h"
#include "script3d/location.h"
#include "script3d/os_keys.h"

#include <cmath>

namespace {
// Marks an argument left out of a Setup or SetArcs call; Given tests for it.
constexpr float kAbsent = -99999.0f;
// Half a turn and a full turn in radians, used by StartTo to take the short way round.
constexpr double kHalfTurn = 3.141592653589;
constexpr double kFullTurn = 6.283185307178;

bool Given(float v) { return v != kAbsent; }
}  // namespace

namespace {
// MoveLocation, inline where a timed move's tick steps.
__attribute__((always_inline)) inline void StepLocation(L3DLocation& l, int32_t mode, float amount) {
    // Modes: 1 forward, 2 up, 3 and 4 sideways, 5 down. Any other mode leaves the location
    // unchanged.
    switch (mode) {
    case 1: l.MoveForward(amount); break;
    case 2: l.RaiseY(amount); break;
    case 3: l.StrafeMinus(amount); break;
    case 4: l.StrafePlus(amount); break;
    case 5: l.LowerY(amount); break;
    default: break;
    }
}
}  // namespace

// The out-of-line form for callers outside this file, with the same modes as StepLocation.
void MoveLocation(L3DLocation& l, int32_t mode, float amount) { StepLocation(l, mode, amount); }

void TurnLocation(L3DLocation& l, int32_t mode, float amount) {
    // Modes 2 to 7 turn around X, Y or Z by amount. Any other mode does nothing.
    switch (mode) {
    case 2: l.SubAngleX(amount); break;
    case 3: l.SubAngleY(amount); break;
    case 4: l.AddAngleY(amount); break;
    case 5: l.AddAngleX(amount); break;
    case 6: l.SubAngleZ(amount); break;
    case 7: l.AddAngleZ(amount); break;
    default: break;
    }
}

// ---- the base ----

CTDMovements::CTDMovements(CILocation* owner, uint32_t type)
    : m_owner(owner), m_type(static_cast<uint8_t>(type)),
      m_ownerReacts(owner->ReactsToLocationChange() ? 1 : 0) {
    // The owner's engine location is taken once, when the controller is built.
    m_subject = owner->GetEngineLocation();
}

CTDMovements::~CTDMovements() {
    // Detaches only if the owner still holds this controller, so deleting a replaced one leaves
    // the owner's current movement alone. The controller then leaves the ticker.
    if (m_owner->GetMovement() == this)
        m_owner->DetachMovement(0);
    Unregister();
}

void CTDMovements::Register() {
    // m_ticker guards against a second registration. Unregister clears it, so Register works again
    // after Stop.
    if (m_ticker == 0)
        m_ticker = AddMovement(Interpretor(), this);
}

void CTDMovements::Unregister() {
    if (m_ticker != 0)
        RemoveMovement(Interpretor(), m_ticker);
    m_ticker = 0;
}

uint32_t CTDMovements::Now() const { return TickerTime(Interpretor()); }

CInterpretor* CTDMovements::Interpretor() const { return m_owner->m_interpretor; }

// m_ownerReacts is read again after each report, so an owner that stops reacting stops getting
// reports from this controller.
void CTDMovements::TellOwner() {
    if (!m_ownerReacts)
        return;
    m_owner->LocationChanged();
    m_ownerReacts = m_owner->ReactsToLocationChange() ? 1 : 0;
}

void CTDMovements::Pause() {
    // Pause and Resume each do nothing when already in that state, so each hook runs once per
    // change.
    if (m_paused)
        return;
    m_paused = 1;
    OnPause();
}

void CTDMovements::Resume() {
    if (!m_paused)
        return;
    OnResume();
    m_paused = 0;
}

// Leaves the ticker and clears the pause before telling the owner that the movement ended.
void CTDMovements::Stop() {
    Unregister();
    m_paused = 0;
    m_owner->MovementEnded();
}

// The base counts only its owner as involved. The controllers that steer by a target also count
// the target.
int32_t CTDMovements::InvolvesObject(const void* object) { return object == m_owner; }

// ---- the snapshot ----

void CTDCheckPosition::Take(const L3DLocation& location, uint32_t m) {
    // Takes all three position and angle values whatever the mode; the mode only decides what
    // Changed compares.
    mode = m;
    for (int i = 0; i < 3; ++i) {
        position[i] = location.GetPosition()[i];
        angles[i] = location.GetAngles()[i];
    }
}

bool CTDCheckPosition::Changed(const L3DLocation& location) const {
    // Tests with < and > instead of !=, so a NaN on either side counts as unchanged.
    const auto differs = [](const float* a, const float* b) {
        for (int i = 0; i < 3; ++i)
            if (a[i] < b[i] || a[i] > b[i])
                return true;
        return false;
    };
    // kPosition skips the angles, kAngles skips the position, and any other mode compares both.
    if (mode != kPosition && differs(angles, location.GetAngles()))
        return true;
    return mode != kAngles && differs(position, location.GetPosition());
}

// ---- timed moves and turns ----

CTDMSimple::CTDMSimple(CILocation* owner) : CTDMovements(owner, CILocation::kMovementSimple) {}

void CTDMSimple::StartTo(Part& part, Span& span, const float* from, const float* to, int32_t ms, bool shortWay) {
    // With no time, only the registration happens and the part keeps its earlier settings.
    if (ms != kNoTime) {
        part.mode = kModeTo;
        part.start = Now();
        part.duration = static_cast<uint32_t>(ms);
        // A time of 0 sets kAtOnce, and Progress then gives the full fraction on the first tick.
        part.state = static_cast<uint8_t>(Part::kRunning | (ms == 0 ? int(Part::kAtOnce) : 0));
        for (int i = 0; i < 3; ++i) {
            span.from[i] = from[i];
            float d = to[i] - from[i];
            if (shortWay) {
                // Each axis the short way: at most half a turn.
                d = NormalizeAngle(d);
                // Example: a difference that NormalizeAngle leaves at 6.1 exceeds half a turn and
                // becomes 6.1 - 6.283 = -0.183. That is a short turn back instead of nearly a full
                // turn forward.
                if (d > kHalfTurn)
                    d = static_cast<float>(d - kFullTurn);
            }
            span.delta[i] = d;
        }
        // A To part is applied from its span; amount only keeps the first axis's delta.
        part.amount = span.delta[0];
    }
    Register();
}

void CTDMSimple::StartBy(Part& part, Span& span, int32_t mode, float amount, int32_t ms) {
    // Without a time, the part's mode, start and duration keep their earlier values. The amount
    // and the progress are reset either way.
    if (ms != kNoTime) {
        part.mode = static_cast<int8_t>(mode);
        part.start = Now();
        part.duration = static_cast<uint32_t>(ms);
    }
    part.amount = amount;
    span.delta[0] = amount;
    // done is the share of amount already applied, so each tick applies only the new difference.
    part.done = 0.0f;
    part.state = Part::kRunning;
    Register();
}

void CTDMSimple::StartMoveTo(const L3DLocation& target, int32_t ms) {
    StartTo(m_position, m_positionSpan, Location()->GetPosition(), target.GetPosition(), ms, false);
}

void CTDMSimple::StartTurnTo(const L3DLocation& target, int32_t ms) {
    StartTo(m_angles, m_angleSpan, Location()->GetAngles(), target.GetAngles(), ms, true);
}

// Both parts start with the same start time and duration.
void CTDMSimple::StartSetTo(const L3DLocation& target, int32_t ms) {
    StartTurnTo(target, ms);
    StartMoveTo(target, ms);
}

void CTDMSimple::StartMoveBy(int32_t mode, float amount, int32_t ms) {
    StartBy(m_position, m_positionSpan, mode, amount, ms);
}
void CTDMSimple::StartTurnBy(int32_t mode, float amount, int32_t ms) {
    StartBy(m_angles, m_angleSpan, mode, amount, ms);
}

// Saves how far each part had run, and OnResume moves each start forward by the pause. Example: a
// part started at 1000 and paused at 1300 keeps 300; resumed at 5000, its start becomes 4700.
void CTDMSimple::OnPause() {
    const uint32_t now = Now();
    m_angleSpan.pausedElapsed = now - m_angles.start;
    m_positionSpan.pausedElapsed = now - m_position.start;
}

void CTDMSimple::OnResume() {
    const uint32_t now = Now();
    m_angles.start = now - m_angleSpan.pausedElapsed;
    m_position.start = now - m_positionSpan.pausedElapsed;
}

__attribute__((always_inline)) inline bool CTDMSimple::Progress(Part& part, uint32_t now, bool finishAtEnd,
                                                                float& fraction, bool& finished) {
    finished = false;
    // An at-once part gets the full fraction on every tick without being marked finished here.
    if (part.state & Part::kAtOnce) {
        fraction = 1.0f;
        return true;
    }
    uint32_t elapsed = now - part.start;
    // If no time has passed since the start, TickParts returns before applying either part.
    if (elapsed == 0)
        return false;
    if (part.duration == 0) {
        // A relative part of no duration: the whole amount in one step.
        fraction = 1.0f;
        finished = true;
        return true;
    }
    // finishAtEnd decides whether elapsed equal to the duration already finishes the part.
    // Positions finish then; angles finish only on a later tick.
    if (elapsed > part.duration || (finishAtEnd && elapsed == part.duration)) {
        elapsed = part.duration;
        finished = true;
    }
    // Example: 250 elapsed of a 1000 duration gives 0.25. Any elapsed time past the duration is
    // clamped, giving 1.
    fraction = static_cast<float>(elapsed) / static_cast<float>(part.duration);
    return true;
}

void CTDMSimple::ApplyAngles(float f) {
    Part& a = m_angles;
    // Example with amount 1.0: at fraction 0.25 the step is 0.25, and at 0.6 it is 0.35. The steps
    // add up to the fraction applied so far.
    const float done = f * a.amount;
    const float step = done - a.done;
    a.done = done;
    L3DLocation& l = *Location();
    switch (a.mode) {
    // A To part sets the angles from its start plus the fraction of the delta and leaves the
    // position.
    case kModeTo: {
        const Span& s = m_angleSpan;
        l.SetPositionAndAngles(s.from[0] + f * s.delta[0], s.from[1] + f * s.delta[1], s.from[2] + f * s.delta[2],
                               L3DLocation::kKeep, L3DLocation::kKeep, L3DLocation::kKeep);
        break;
    }
    case 2: case 3: case 4: case 5: case 6: case 7: TurnLocation(l, a.mode, step); break;
    // Any other mode ends the angle part with no change and no report.
    default: a.state = 0; return;
    }
    TellOwner();
}

void CTDMSimple::ApplyPosition(float f) {
    Part& p = m_position;
    const float done = f * p.amount;
    const float step = done - p.done;
    p.done = done;
    L3DLocation& l = *Location();
    switch (p.mode) {
    case kModeTo: {
        const Span& s = m_positionSpan;
        l.SetPositionAndAngles(L3DLocation::kKeep, L3DLocation::kKeep, L3DLocation::kKeep, s.from[0] + f * s.delta[0],
                               s.from[1] + f * s.delta[1], s.from[2] + f * s.delta[2]);
        break;
    }
    // Relative modes step by the new portion. StepLocation ignores an unknown mode, but the part
    // keeps running until Progress finishes it.
    default: StepLocation(l, p.mode, step); break;
    }
    TellOwner();
}

void CTDMSimple::Tick(uint32_t now) {
    if (m_paused)
        return;
    // Most ticks fall within a relative move (no turn) of an owner that does
    // nothing with changes: the next step, as Progress and ApplyPosition
    // take it, with nothing to finish or tell.
    Part& p = m_position;
    // The shortcut is skipped when an angle part runs, when the position part is a To part or has
    // any state other than plain kRunning, or when the owner reacts. Ticks at elapsed 0 or at or
    // past the duration also go to TickParts, where finishing and Stop happen.
    if (m_angles.state == 0 && p.state == Part::kRunning && p.mode != kModeTo && !m_ownerReacts) {
        const uint32_t elapsed = now - p.start;
        if (elapsed != 0 && elapsed < p.duration) {
            const float f = static_cast<float>(elapsed) / static_cast<float>(p.duration);
            const float done = f * p.amount;
            const float step = done - p.done;
            p.done = done;
            StepLocation(*Location(), p.mode, step);
            return;
        }
    }
    TickParts(now);
}

// Angles are handled before the position. A Progress that returns false ends the whole tick, so
// the part after it does not advance either.
__attribute__((noinline)) void CTDMSimple::TickParts(uint32_t now) {
    float f = 0.0f;
    bool finished = false;
    if (m_angles.state != 0) {
        if (!Progress(m_angles, now, false, f, finished))
            return;
        ApplyAngles(f);
        if (finished)
            m_angles.state = 0;
    }
    if (m_position.state != 0) {
        if (!Progress(m_position, now, true, f, finished))
            return;
        ApplyPosition(f);
        if (finished)
            m_position.state = 0;
    }
    // Once both parts are idle the movement stops, and only then is the owner's animation stopped,
    // if that was asked for.
    if (m_angles.state == 0 && m_position.state == 0) {
        Stop();
        if (m_stopAnimation)
            m_owner->StopAnimation();
    }
}

// ---- looking at a target ----

CTDMLookAt::CTDMLookAt(CILocation* owner) : CTDMovements(owner, CILocation::kMovementLookAt) {}

void CTDMLookAt::Setup(CILocation* target, float dx, float dy, float dz) {
    // Registers at once. The offsets are stored as given, without any test for absence.
    m_target = target;
    m_offset[0] = dx;
    m_offset[1] = dy;
    m_offset[2] = dz;
    Register();
}

int32_t CTDMLookAt::InvolvesObject(const void* object) { return object == m_target || object == m_owner; }

void CTDMLookAt::Tick(uint32_t) {
    if (m_paused)
        return;
    // The snapshot only serves to tell an owner that reacts.
    const bool reacts = m_ownerReacts != 0;
    CTDCheckPosition check;
    if (reacts)
        check.Take(*Location(), CTDCheckPosition::kAngles);
    // The offset from the target, or the offset as a point without one. A
    // sum that comes out as the setter's "keep" value leaves the offset.
    float aim[3] = {m_offset[0], m_offset[1], m_offset[2]};
    // Without a target or its engine location, the offset alone is the point looked at.
    if (m_target != nullptr && m_target->GetEngineLocation() != nullptr) {
        const float* p = m_target->GetEngineLocation()->GetPosition();
        for (int i = 0; i < 3; ++i) {
            const float sum = p[i] + m_offset[i];
            if (sum != L3DLocation::kKeep)
                aim[i] = sum;
        }
    }
    if (aim[0] != L3DLocation::kKeep && aim[1] != L3DLocation::kKeep && aim[2] != L3DLocation::kKeep) {
        m_point.SetPositionAndAngles(L3DLocation::kKeep, L3DLocation::kKeep, L3DLocation::kKeep, aim[0], aim[1],
                                     aim[2]);
        Location()->LookAt(&m_point, 1.0f);
    } else {
        // An offset of the "keep" value itself, which the setter cannot
        // place: a point built there.
        const L3DLocation point(0, 0, 0, aim[0], aim[1], aim[2]);
        Location()->LookAt(&point, 1.0f);
    }
    // The Z angle is zeroed after each look, so the location never rolls.
    Location()->SetAngleZ(0.0f);
    if (reacts && check.Changed(*Location()))
        TellOwner();
}

// ---- following ----

CTDMFollow::CTDMFollow(CILocation* owner) : CTDMovements(owner, CILocation::kMovementFollow) {}

void CTDMFollow::Setup(CILocation* target, float distance, float lag, float p3, float p4, float p5) {
    m_target = target;
    // A missing distance becomes the current distance to the target, or 0 with no target; either
    // way it is kept as a saturated integer.
    if (Given(distance))
        m_distance = SaturatedInt(distance);
    else if (target != nullptr && target->GetEngineLocation() != nullptr)
        m_distance = SaturatedInt(Location()->DistanceTo(*target->GetEngineLocation()));
    else
        m_distance = 0;
    // Missing lag and extra values become 0. Setup does not register; the caller starts the
    // controller.
    m_lag = Given(lag) ? lag : 0.0f;
    m_extra[0] = Given(p3) ? p3 : 0.0f;
    m_extra[1] = Given(p4) ? p4 : 0.0f;
    m_extra[2] = Given(p5) ? p5 : 0.0f;
}

int32_t CTDMFollow::InvolvesObject(const void* object) { return object == m_target || object == m_owner; }

void CTDMFollow::Tick(uint32_t) {
    // Nothing happens while paused or while the target has no engine location.
    if (m_paused || m_target == nullptr || m_target->GetEngineLocation() == nullptr)
        return;
    // The snapshot only serves to tell an owner that reacts.
    const bool reacts = m_ownerReacts != 0;
    CTDCheckPosition check;
    if (reacts)
        check.Take(*Location(), CTDCheckPosition::kBoth);
    // The engine aims at where the target stood at the last frame; ticks
    // come between frames (and a Position has none): aim at where it is.
    LFollowRecord record{m_target->GetEngineLocation(), m_distance, m_lag};
    record.present = true;
    Location()->Follow(&record);
    if (reacts && check.Changed(*Location()))
        TellOwner();
}

// ---- circling ----

CTDMMoveAround::CTDMMoveAround(CILocation* owner) : CTDMovements(owner, CILocation::kMovementAround) {
    // Starts with no target and default axes; the member's Setup and SetArcs calls fill them.
    Setup(nullptr, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent);
}

void CTDMMoveAround::Setup(CILocation* target, float sx, float sy, float sz, float rx, float ry, float rz) {
    m_target = target;
    // Each Setup resets every axis before applying the given values.
    for (Axis& axis : m_axes)
        axis = Axis();
    const float steps[3] = {sx, sy, sz};
    const float radii[3] = {rx, ry, rz};
    const L3DLocation* other = target != nullptr ? target->GetEngineLocation() : nullptr;
    // With a target and no radius given, every axis gets the same radius. It is the largest
    // absolute whole-number difference between the two positions on any axis; differences (3, -10,
    // 4) give 10 for all three.
    if (other != nullptr && !Given(rx) && !Given(ry) && !Given(rz)) {
        int32_t largest = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t d = SaturatedInt(other->GetPosition()[i] - Location()->GetPosition()[i]);
            // Negating INT32_MIN would overflow, so its magnitude is taken as INT32_MAX.
            const int32_t magnitude = d == INT32_MIN ? INT32_MAX : (d < 0 ? -d : d);
            if (magnitude > largest)
                largest = magnitude;
        }
        for (Axis& axis : m_axes)
            axis.radius = largest;
    } else {
        for (int i = 0; i < 3; ++i)
            if (Given(radii[i]))
                m_axes[i].radius = SaturatedInt(radii[i]);
    }
    // A step that is not given keeps the value from the reset.
    for (int i = 0; i < 3; ++i)
        if (Given(steps[i]))
            m_axes[i].step = ToStoredFloat(steps[i]);
}

void CTDMMoveAround::SetArcs(float ax, float ay, float az) {
    const float arcs[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i) {
        if (!Given(arcs[i]))
            continue;
        // Each given arc widens the axis range by that angle on both sides, then normalizes the
        // bounds, so a range may wrap through 0.
        m_axes[i].lower = NormalizeAngle(m_axes[i].lower - arcs[i]);
        m_axes[i].upper = NormalizeAngle(m_axes[i].upper + arcs[i]);
    }
    // This is the only registration for this controller, so SetArcs must follow Setup.
    Register();
}

int32_t CTDMMoveAround::InvolvesObject(const void* object) { return object == m_target || object == m_owner; }

void CTDMMoveAround::Tick(uint32_t) {
    if (m_paused || m_target == nullptr || m_target->GetEngineLocation() == nullptr)
        return;
    // The snapshot only serves to tell an owner that reacts.
    const bool reacts = m_ownerReacts != 0;
    CTDCheckPosition check;
    if (reacts)
        check.Take(*Location(), CTDCheckPosition::kBoth);
    LOrbitRecord record;
    record.target = m_target->GetEngineLocation();
    record.present = true;  // where it is now, as Follow
    for (int i = 0; i < 3; ++i) {
        Axis& a = m_axes[i];
        // A range whose upper bound lies below the lower one wraps through 0:
        // an angle is inside when it is above the lower or below the upper.
        const bool wraps = a.upper < a.lower;
        const bool inside = wraps ? (a.angle >= a.lower || a.angle <= a.upper)
                                  : (a.angle >= a.lower && a.angle <= a.upper);
        // An angle outside the range restarts at the end it moves away from: the lower bound for a
        // zero or positive step, the upper bound for a negative one. Example: the range 5.9 to 0.4
        // wraps, so 6.0 is inside and 1.0 restarts at 5.9.
        if (!inside)
            a.angle = a.step >= 0.0f ? a.lower : a.upper;
        a.angle = NormalizeAngle(a.angle + a.step);
        // The engine's orbit step then finds the angle inside its range.
        record.axes[i] = {a.radius, a.angle, 0.0f, -1.0f, 7.0f};
    }
    // The orbit point lies along the location's axes turned to the three
    // angles; the engine's step then approaches it and faces the target.
    Location()->SetPositionAndAngles(m_axes[0].angle, m_axes[1].angle, m_axes[2].angle, L3DLocation::kKeep,
                                     L3DLocation::kKeep, L3DLocation::kKeep);
    Location()->MoveAround(&record);
    if (reacts && check.Changed(*Location()))
        TellOwner();
}

// ---- the first-person walk ----

const int32_t CTDMDoom::kVirtualKeys[kKeyCount] = {38, 40, 37, 39, 34, 33, 16, 18};
// The action names line up with kVirtualKeys by index, so key k and action k are the same control.
const char* const CTDMDoom::kActionNames[kKeyCount] = {"Up", "Down", "Left", "Right", "Bend", "Raise", "Run", "Strafe"};

namespace {
// Defaults to the platform key reader; SetKeyReader with null restores it.
CTDMDoom::KeyReader g_keyReader = &OsIsKeyDown;
}

void CTDMDoom::SetKeyReader(KeyReader reader) { g_keyReader = reader != nullptr ? reader : &OsIsKeyDown; }

CTDMDoom::CTDMDoom(CILocation* owner) : CTDMovements(owner, CILocation::kMovementWalk) {}

void CTDMDoom::Setup(int32_t player, float walk, float strafe, float turn, float run) {
    // Player numbers from 1 become a 0-based index, and 1 or less gives 0.
    m_player = player > 1 ? player - 1 : 0;
    // The first tick measures its time from this call.
    m_last = Now();
    // Defaults: walk and strafe 250, turn 0.7853982, run factor 3. Tick scales each rate by the
    // elapsed time and by 0.001.
    m_walk = Given(walk) ? ToStoredFloat(walk) : 250.0f;
    m_strafe = Given(strafe) ? ToStoredFloat(strafe) : 250.0f;
    m_turn = Given(turn) ? ToStoredFloat(turn) : 0.7853982f;
    m_run = Given(run) ? ToStoredFloat(run) : 3.0f;
    Register();
}

void CTDMDoom::Tick(uint32_t now) {
    if (m_paused)
        return;
    float dt = static_cast<float>(now - m_last);
    // If no time has passed, the tick does nothing and m_last stays, so the next tick sees the
    // whole interval.
    if (dt == 0.0f)
        return;
    m_last = now;
    bool down[kKeyCount] = {};
    // A started game input answers the keys by action name for the player;
    // without one, the keys themselves while the program's window is active.
    // The application's object is asked for at each tick, so a deleted one
    // is never read.
    CGameInputAccess* input = GameInputAccessOf(Interpretor());
    // Keys that are not read (no started input and the program's window not active) stay up, so
    // nothing moves.
    if (input != nullptr && input->IsInputStarted()) {
        for (int k = 0; k < kKeyCount; ++k)
            down[k] = input->GetInputActionValue(m_player, kActionNames[k]) != 0;
    } else if (IsOwnWindowActive(Interpretor())) {
        for (int k = 0; k < kKeyCount; ++k)
            down[k] = g_keyReader(kVirtualKeys[k]);
    }
    // The snapshot only serves to tell an owner that reacts.
    const bool reacts = m_ownerReacts != 0;
    CTDCheckPosition check;
    if (reacts)
        check.Take(*Location(), CTDCheckPosition::kBoth);
    // Run multiplies the elapsed time, so every rate below grows with it. Example: dt 20 and walk
    // 250 give 20 × 250 × 0.001 = 5, or 15 with the default run factor 3.
    if (down[kRun])
        dt *= m_run;
    const float walk = dt * m_walk * 0.001f;
    const float strafe = dt * m_strafe * 0.001f;
    const float turn = dt * m_turn * 0.001f;
    L3DLocation& l = *Location();
    // With Strafe held, Left and Right slide sideways instead of turning.
    if (down[kLeft]) {
        if (down[kStrafe])
            l.StrafePlus(strafe);
        else
            l.AddAngleY(turn);
    }
    if (down[kRight]) {
        if (down[kStrafe])
            l.StrafeMinus(strafe);
        else
            l.SubAngleY(turn);
    }
    if (down[kRaise])
        l.SubAngleX(turn);
    if (down[kBend])
        l.AddAngleX(turn);
    // A step forward or back also steps an animated object's frame, so its
    // walk animation goes with the walk (and backwards when it backs).
    bool stepped = false;
    // With Strafe held, Up and Down raise and lower the location instead of walking.
    if (down[kUp]) {
        if (down[kStrafe]) {
            l.RaiseY(strafe);
        } else {
            l.MoveForward(walk);
            stepped |= StepFrame(true);
        }
    }
    if (down[kDown]) {
        if (down[kStrafe]) {
            l.LowerY(strafe);
        } else {
            l.MoveForward(-walk);
            stepped |= StepFrame(false);
        }
    }
    // A stepped animation frame is reported even when the snapshot shows no change, though
    // TellOwner still drops the report for an owner that does not react.
    if (stepped || (reacts && check.Changed(l)))
        TellOwner();
}

bool CTDMDoom::StepFrame(bool forward) {
    // An object without an animation table walks without stepping frames, and false tells Tick
    // that nothing was stepped.
    LAnimationIK* table = AnimationTableOf(m_animated);
    if (table == nullptr)
        return false;
    if (forward)
        table->NextFrame();
    else
        table->PrevFrame();
    return true;
}
