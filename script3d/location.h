#pragma once
// CILocation: the common base of every script object that stands somewhere in
// a 3D world (Camera, Object, Light, Position, Zone, Speaker, Blob). It links
// the script object to its engine location (and engine object, when it has
// one), implements the 51 members that all these classes share at member ids
// 1 to 51, attaches at most one movement controller (script3d/movements.h)
// and runs a gravity ticker on the interpreter's animation list.
//
// A derived class:
//   - constructs the base with its class id, then binds its engine data with
//     BindEngineObject(location, object, animationOwner);
//   - answers CallMember by CallLocationMember for ids 1 to 51 (it returns
//     false for other ids) and dispatches its own members from 52 on;
//   - overrides LocationChanged to pass changes on (an Object refreshes its
//     views), and PlayAnimationArgs when it can play animations;
//   - ends its Destroy with CILocation::Destroy, then deletes itself.
//
// Wrappers of engine objects are made on demand by FromEngineObject through
// a table of factories by engine kind that the wrapper classes fill
// (RegisterWrapperFactory); the wrapper is the engine object's callback
// object, so it is found again from the engine object and told when the
// engine object goes away. A wrapper made on demand counts as referenced
// while it is bound to a live engine object, so collection keeps it: scripts
// may find the same object again by name or from a collision.
//
// Angles are radians, durations given to members seconds (whole
// milliseconds, truncated and saturated; NaN counts as 0).
#include "engine3d/manage_clbk.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/events/ticker_lists.h"

#include <cstdint>

class CILocation;
class CTDMovements;
class L3DLocation;
class L3DObject;
class L3DWorld;
class LPolygon;

// What a World script object offers the locations it owns: its "OnCollide"
// handler and the script object to post it with.
class CILocationWorld {
public:
    virtual CIBaseClassImpl* WorldObject() = 0;
    virtual CFunctionRecord* CollideHandler() = 0;
    // A location takes this world or leaves it (SetWorld), so that the world
    // can hand each of its locations over when it goes.
    virtual void LocationJoined(CILocation*) {}
    virtual void LocationLeft(CILocation*) {}

protected:
    ~CILocationWorld() = default;
};

class CILocation : public CIBaseClassImpl, public CITickClient, public LCLBKObject {
public:
    enum : uint32_t { kCollisionNone = 0, kCollisionStop = 1, kCollisionSlide = 2 };
    enum : uint32_t { kMovementNone = 0, kMovementSimple, kMovementFollow, kMovementLookAt, kMovementAround,
                      kMovementWalk };
    // The last of the shared member ids.
    static constexpr int32_t kSharedMemberCount = 51;
    static constexpr float kInitialFloorDistance = 10.0f;

    CILocation(CInterpretor* interpretor, uint32_t classId);
    ~CILocation() override;

    // ---- links ----
    // Stores the engine location, the engine object (null for a Position)
    // and the script object whose animations movements may play (or null),
    // and numbers the instance.
    void BindEngineObject(L3DLocation* location, L3DObject* object, CIBaseClassImpl* animationOwner);
    L3DLocation* GetEngineLocation() const { return m_location; }
    L3DObject* GetEngineObject() const { return m_object; }
    CIBaseClassImpl* GetAnimationOwner() const { return m_animationOwner; }
    CILocationWorld* GetWorld() const { return m_world; }
    // Leaves the old world's list of locations and joins the new one's.
    void SetWorld(CILocationWorld* world);
    // The world goes: the location lets go of its engine data (movements,
    // gravity, the engine object's link) and of the world. A derived class
    // that owns engine data frees it first, while the engine world lives.
    virtual void ForgetWorld();
    // The engine object stops calling this object back (collision, deletion).
    void UnlinkEngineObject();
    // True for the classes whose objects other members accept as a place
    // (Camera, Object, Light, Position, Speaker, Blob; not Zone).
    static bool IsPlaceClass(uint32_t classId);
    // The argument's object when it is a CILocation of a place class with an
    // engine location, else null.
    static CILocation* PlaceOf(CIBaseClassImpl* object);

    // ---- wrappers of engine objects ----
    using WrapperFactory = CILocation* (*)(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);
    // The factory for an engine kind (Object, Light, Speaker ...); null
    // removes it.
    static void RegisterWrapperFactory(uint32_t engineKind, WrapperFactory factory);
    // The script object of an engine object: the bound one when there is
    // one, else a new one by the engine kind (marked as made on demand);
    // null for a null object or a kind without factory.
    static CILocation* FromEngineObject(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);
    // The location that is an engine object's callback, else null (none,
    // or an owner of another kind), told by the callback's tag.
    static CILocation* OfCallback(const LManageCLBKObject& engineObject);
    // The same, written as the call's result (integer 0 for null).
    static void ResultFromEngineObject(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);
    void SetMadeOnDemand(bool on) { m_madeOnDemand = on; }

    // ---- the Vector class, reached through the application ----
    using VectorMaker = CIBaseClassImpl* (*)(CInterpretor* interpretor, float x, float y, float z);
    using VectorReader = bool (*)(CInterpretor* interpretor, int32_t index, float out[3]);
    static void SetVectorBridge(VectorMaker maker, VectorReader reader);
    static VectorMaker GetVectorMaker();
    static VectorReader GetVectorReader();

    // ---- argument readers ----
    // Each fills `scratch` from the arguments at index on and answers the
    // index after what it read, or 0 when the argument there is an object
    // of a class it does not accept. An object of a place class gives its
    // position (angles, location); otherwise numbers, each axis whose number
    // is absent left as it was. Callers pass a scratch at the origin.
    static int32_t ReadPositionArgs(CInterpretor* in, L3DLocation& scratch, int32_t index);
    static int32_t ReadAngleArgs(CInterpretor* in, L3DLocation& scratch, int32_t index);
    static int32_t ReadLocationArgs(CInterpretor* in, L3DLocation& scratch, int32_t index);
    // Only the object form of ReadLocationArgs: 0 when not an object.
    static int32_t ReadLocationObjectArg(CInterpretor* in, L3DLocation& scratch, int32_t index);

    // ---- movement ----
    // The attached controller of the type, made (or replaced) as needed.
    CTDMovements* AttachMovement(uint32_t type);
    // Forgets the controller; deletes it when deleteIt.
    void DetachMovement(int32_t deleteIt);
    CTDMovements* GetMovement() const { return m_movement; }
    uint32_t GetMovementType() const { return m_movementType; }
    // A movement ended: posts "OnStopMovement" coalesced with this object.
    void MovementEnded();
    // After every change of position, angles, visibility or parent. This
    // one does nothing but note that the object's class does nothing with
    // changes (an override does not call it): the movement controllers,
    // which change the location at every tick, then stop calling it.
    virtual void LocationChanged() { m_reactsToChange = false; }
    // False once this class's LocationChanged was found to do nothing.
    bool ReactsToLocationChange() const { return m_reactsToChange; }
    // Plays the animation given by the arguments from index on (3D objects);
    // true when one started, so that the movement stops it at its end.
    virtual bool PlayAnimationArgs(int32_t index) { return false; }
    virtual void StopAnimation() {}

    // ---- gravity and collision ----
    void Tick(uint32_t now) override;  // the gravity step
    // The engine's collision callback; the context is the CILocation.
    static int32_t CollisionCallback(int32_t mode, L3DObject* a, L3DObject* b, LPolygon* polygon,
                                     const float* contact, uintptr_t context);
    float GetGravity() const { return m_gravity; }
    bool IsGravityTicking() const { return m_gravityTicker != 0; }
    bool IsLanded() const { return m_landed != 0; }
    float GetFallVelocity() const { return m_fallVelocity; }
    uint32_t GetCollisionType() const { return m_collisionType; }

    // ---- the object's life ----
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    int32_t IsReferenced() override;
    void EngineObjectDestroyed(void* object) override;

    // Dispatches ids 1 to 51; false for any other id.
    bool CallLocationMember(int32_t memberId);

protected:
    // The shared members (ids 1 to 51, script3d/location_members.cpp).
    int32_t SetPosition();
    int32_t GetPosition();
    int32_t SetAngle();
    int32_t Set();
    int32_t AddAngle();
    int32_t Move();
    int32_t GetX();
    int32_t GetY();
    int32_t GetZ();
    int32_t GetXAngle();
    int32_t GetYAngle();
    int32_t GetZAngle();
    int32_t TurnUp();
    int32_t TurnDown();
    int32_t TurnRight();
    int32_t TurnLeft();
    int32_t TurnBack();
    int32_t MoveRight();
    int32_t MoveLeft();
    int32_t MoveUp();
    int32_t MoveDown();
    int32_t MoveBack();
    int32_t Follow();
    int32_t LookAt();
    int32_t RollRight();
    int32_t RollLeft();
    int32_t Stop();
    int32_t Pause();
    int32_t Resume();
    int32_t MoveAround();
    int32_t TurnTo();
    int32_t SubAngle();
    int32_t AddPosition();
    int32_t SubPosition();
    int32_t Walk();
    int32_t SetGravity();
    int32_t SetCollision();
    int32_t SetCollisionType();
    int32_t FindChild();
    int32_t SetParent();
    int32_t GetParent();
    int32_t GetChild();
    int32_t Show();
    int32_t Hide();
    int32_t IsVisible();
    int32_t GetNChildren();
    int32_t GetName();
    int32_t SetName();
    int32_t Recalc();
    int32_t OnStopMovement();
    int32_t GetDistance();

    // A placing member's common path: read the target (kind: 0 position,
    // 1 angles, 2 both) and its time, then apply at once or start the timed
    // part. op combines the target with the current location (0 set,
    // 1 add, -1 subtract).
    void Place(int kind, int op);
    // A member of the turn family (angle mode of CTDMSimple) or of the move
    // family (position mode; sign -1 for MoveBack).
    void Turn(int32_t mode);
    void Shift(int32_t mode, float sign);
    // Their common path: at once, or a timed relative part from argument 1.
    void Relative(bool turn, int32_t mode, float amount, bool atOnce);
    // The name shown by GetName and changed by SetName: the engine object's
    // (a Position keeps its own).
    virtual void ReadName(char* buffer, int32_t size);
    virtual void WriteName(const char* name);
    void ResultLocation(CILocation* location);

    CILocationWorld* m_world = nullptr;
    uint32_t m_collisionType = kCollisionNone;
    uint32_t m_landed = 0;
    float m_fallVelocity = 0.0f;
    float m_floorDistance = kInitialFloorDistance;
    float m_gravity = 0.0f;
    uint32_t m_gravityTicker = 0;
    CFunctionRecord* m_onStopMovement = nullptr;
    CTDMovements* m_movement = nullptr;
    L3DLocation* m_location = nullptr;
    L3DObject* m_object = nullptr;
    CIBaseClassImpl* m_animationOwner = nullptr;
    uint32_t m_movementType = kMovementNone;
    bool m_madeOnDemand = false;
    bool m_reactsToChange = true;
};

// Script numbers as the 3D classes store them: a float saturated at the
// float range (NaN gives 0), and seconds as whole milliseconds (truncated,
// saturated to [0, INT32_MAX]; NaN gives 0).
float ToStoredFloat(double value);
int32_t SecondsToMs(double seconds);
int32_t SaturatedInt(double value);
// The argument's object when it is an object reference (null otherwise,
// never an error), and whether it is one.
CIBaseClassImpl* ObjectArgumentOrNull(CInterpretor* in, int32_t index);
bool IsObjectArgument(CInterpretor* in, int32_t index);
