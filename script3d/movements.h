#pragma once
// Movement controllers: what drives a CILocation's engine location over time.
// A controller is attached by CILocation::AttachMovement (at most one per
// location), registers itself in the interpreter's movement list and is ticked
// with the tickers' time in milliseconds:
//   CTDMSimple      timed moves and turns (a position part and an angle part),
//                   the only one that ends by itself
//   CTDMFollow      stays behind a target
//   CTDMLookAt      keeps facing a target (or a point)
//   CTDMMoveAround  circles a target
//   CTDMDoom        a first-person walk steered by the arrow keys
// Timed movement is computed from the start time at each tick, never
// accumulated, so the end position does not depend on the tick rate.
// Deleting a controller detaches it from its owner and unregisters it.
#include "engine3d/location.h"
#include "runtime/interp/events/ticker_lists.h"

#include <cstdint>

class CILocation;
class CInterpretor;
class L3DObject;

// One step of a relative move (position modes 1 forward, 2 up, 3 right,
// 4 left, 5 down) or turn (angle modes 2 up, 3 right, 4 left, 5 down, 6 roll
// left, 7 roll right); other modes do nothing.
void MoveLocation(L3DLocation& location, int32_t mode, float amount);
void TurnLocation(L3DLocation& location, int32_t mode, float amount);

// A tick reads each controller's fields from its first cache line: the
// controllers are aligned to one, and their fields are ordered so that the
// table pointer, the location (the tick client's subject, which the ticker
// fetches ahead), the switches and what a running tick reads come first (an
// owner is read only when it reacts to changes, the interpreter only to
// start, stop or pause).
class alignas(64) CTDMovements : public CITickClient {
public:
    CTDMovements(CILocation* owner, uint32_t type);
    ~CTDMovements() override;

    void Pause();
    void Resume();
    // Unregisters; the owner is told the movement ended ("OnStopMovement").
    // The controller stays attached for the next member of its kind.
    void Stop();
    bool IsPaused() const { return m_paused != 0; }
    bool IsTicking() const { return m_ticker != 0; }
    uint32_t GetType() const { return m_type; }

    // True when the object is this controller's target (it goes away).
    virtual int32_t TargetsObject(const void* object) { return 0; }
    int32_t InvolvesObject(const void* object) override;

protected:
    virtual void OnPause() {}
    virtual void OnResume() {}
    void Register();
    void Unregister();
    uint32_t Now() const;
    CInterpretor* Interpretor() const;
    // After a tick changed the location: the owner's LocationChanged, until
    // it is found to do nothing (CILocation::ReactsToLocationChange).
    void TellOwner();

    // The location it drives.
    L3DLocation* Location() const { return static_cast<L3DLocation*>(m_subject); }

    uint32_t m_ticker = 0;
    CILocation* m_owner;
    uint8_t m_type;
    uint8_t m_paused = 0;
    uint8_t m_ownerReacts;
};

// A snapshot of a location, to tell whether a tick changed it.
struct CTDCheckPosition {
    enum : uint32_t { kPosition = 0, kAngles = 1, kBoth = 2 };
    void Take(const L3DLocation& location, uint32_t mode);
    bool Changed(const L3DLocation& location) const;
    uint32_t mode = kBoth;
    float position[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};
};

class CTDMSimple : public CTDMovements {
public:
    // Position modes: 0 to a target, 1 forward, 2 up, 3 right, 4 left, 5 down.
    // Angle modes: 0 to target angles, 2 up, 3 right, 4 left, 5 down,
    // 6 roll left, 7 roll right.
    enum : int32_t { kModeTo = 0 };
    static constexpr int32_t kNoTime = INT32_MIN;

    explicit CTDMSimple(CILocation* owner);
    // Each start registers the ticker. A time of kNoTime keeps the part's
    // mode, start and duration; 0 for an absolute part applies the target at
    // every tick (until Stop or another movement); 0 for a relative part
    // applies the whole amount at the next tick and ends the part.
    void StartMoveTo(const L3DLocation& target, int32_t ms);
    void StartTurnTo(const L3DLocation& target, int32_t ms);
    void StartSetTo(const L3DLocation& target, int32_t ms);
    void StartMoveBy(int32_t mode, float amount, int32_t ms);
    void StartTurnBy(int32_t mode, float amount, int32_t ms);
    // The owner's animation stops when a movement of this controller ends.
    void SetStopAnimation() { m_stopAnimation = 1; }
    void Tick(uint32_t now) override;

private:
    // What a tick reads of a part. In a relative mode the amount is the
    // whole move or turn and done what the ticks applied so far.
    struct Part {
        enum : uint8_t { kRunning = 0x1, kAtOnce = 0x2 };
        uint8_t state = 0;
        int8_t mode = 0;
        uint32_t start = 0;
        uint32_t duration = 0;
        float amount = 0.0f;
        float done = 0.0f;
    };
    // What only the absolute mode and pausing read: each axis from where to
    // where (delta[0] is also the relative amount, as the part's).
    struct Span {
        float from[3] = {0, 0, 0};
        float delta[3] = {0, 0, 0};
        uint32_t pausedElapsed = 0;
    };
    void StartTo(Part& part, Span& span, const float* from, const float* to, int32_t ms, bool shortWay);
    void StartBy(Part& part, Span& span, int32_t mode, float amount, int32_t ms);
    void OnPause() override;
    void OnResume() override;
    // The fraction of the part done at now; false when nothing is due (the
    // whole tick ends). finished is set when the part ends with this step.
    bool Progress(Part& part, uint32_t now, bool finishAtEnd, float& fraction, bool& finished);
    void ApplyAngles(float fraction);
    void ApplyPosition(float fraction);
    // A tick that is not the next step of a relative move: each part's.
    void TickParts(uint32_t now);

    uint8_t m_stopAnimation = 0;
    Part m_position;
    Part m_angles;
    Span m_positionSpan;
    Span m_angleSpan;
};

class CTDMLookAt : public CTDMovements {
public:
    explicit CTDMLookAt(CILocation* owner);
    void Setup(CILocation* target, float dx, float dy, float dz);
    void Tick(uint32_t now) override;
    int32_t TargetsObject(const void* object) override { return object == m_target; }
    int32_t InvolvesObject(const void* object) override;

private:
    float m_offset[3] = {0, 0, 0};
    CILocation* m_target = nullptr;
    // What the location turns to: only its position counts. Kept from tick
    // to tick, so a tick moves it rather than building a location (its sines,
    // cosines and rotation) anew.
    L3DLocation m_point{0, 0, 0, 0, 0, 0};
};

class CTDMFollow : public CTDMovements {
public:
    explicit CTDMFollow(CILocation* owner);
    // Float parameters arrive as -99999.0 when absent: the distance is then
    // the current distance, the others 0.
    void Setup(CILocation* target, float distance, float lag, float p3, float p4, float p5);
    void Start() { Register(); }
    void Tick(uint32_t now) override;
    int32_t TargetsObject(const void* object) override { return object == m_target; }
    int32_t InvolvesObject(const void* object) override;

private:
    int32_t m_distance = 0;
    float m_lag = 0.0f;
    float m_extra[3] = {0, 0, 0};
    CILocation* m_target = nullptr;
};

class CTDMMoveAround : public CTDMovements {
public:
    explicit CTDMMoveAround(CILocation* owner);
    // Steps and radii as -99999.0 when absent (0.01 and 1000; with a target
    // and no radius given, the largest axis difference to the target).
    void Setup(CILocation* target, float sx, float sy, float sz, float rx, float ry, float rz);
    // Widens each axis's range by the arc about 0 (an upper bound below the
    // lower one is a range that wraps through 0); registers the ticker.
    void SetArcs(float ax, float ay, float az);
    void Tick(uint32_t now) override;
    int32_t TargetsObject(const void* object) override { return object == m_target; }
    int32_t InvolvesObject(const void* object) override;

    struct Axis {
        int32_t radius = 1000;
        float angle = 0.0f;
        float step = 0.01f;
        float lower = 0.0f;
        float upper = 6.2831855f;
    };
    const Axis& GetAxis(int i) const { return m_axes[i]; }

private:
    Axis m_axes[3];
    CILocation* m_target = nullptr;
};

class CTDMDoom : public CTDMovements {
public:
    enum Key { kUp, kDown, kLeft, kRight, kBend, kRaise, kRun, kStrafe, kKeyCount };
    // The Windows virtual key of each, in Key order, and the action name a
    // started game input answers it by.
    static const int32_t kVirtualKeys[kKeyCount];
    static const char* const kActionNames[kKeyCount];
    // Reads one key's state: non-zero while down (the platform's key state
    // while the program's window is active; tests install their own).
    using KeyReader = bool (*)(int32_t virtualKey);
    static void SetKeyReader(KeyReader reader);

    explicit CTDMDoom(CILocation* owner);
    // The animated object whose frame a step moves on (null: none).
    void SetAnimatedObject(L3DObject* object) { m_animated = object; }
    // player from 1; speeds as -99999.0 when absent (walk and strafe 250
    // units a second, turn pi/4 radians a second, run factor 3).
    void Setup(int32_t player, float walk, float strafe, float turn, float run);
    void Tick(uint32_t now) override;

private:
    // The animated object's kinematic frame one on or back; false without
    // an animated object.
    bool StepFrame(bool forward);

    float m_walk = 250.0f;
    float m_strafe = 250.0f;
    float m_turn = 0.7853982f;
    uint32_t m_last = 0;
    int32_t m_player = 0;
    float m_run = 3.0f;
    L3DObject* m_animated = nullptr;
};
