// CILocation's links, the wrapper table, the argument readers and the
// object's life; the members are in location_members.cpp, gravity and
// collision in location_gravity.cpp.
#include "script3d/location.h"

#include "engine3d/location.h"
#include "engine3d/object.h"
#include "runtime/interp/values/script_value.h"
#include "script3d/movements.h"

#include <cfloat>
#include <climits>
#include <cmath>

// ---- numbers ----

float ToStoredFloat(double value) {
    // NaN is tested first because it fails both range tests and would otherwise be stored as a NaN
    // float.
    if (std::isnan(value))
        return 0.0f;
    // A cast from a double outside the float range is undefined, so 1e300 gives FLT_MAX instead.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

int32_t SaturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    // A cast from a double outside the int32_t range is undefined, so 3e9 gives INT32_MAX and -3e9
    // gives INT32_MIN.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t SecondsToMs(double seconds) {
    // For example, 1.5 s gives 1500, 0.0019 s gives 1 after truncation, and -2 s gives -2000,
    // which is raised to 0.
    const int32_t ms = SaturatedInt(seconds * 1000.0);
    return ms < 0 ? 0 : ms;
}

// ---- links ----

namespace {
// The owner tag of every location: its address is the kind.
const char g_locationTag = 0;
}  // namespace

// The tag's address is passed to LCLBKObject, so OfCallback can tell a location from other owners
// of an engine callback.
CILocation::CILocation(CInterpretor* interpretor, uint32_t classId)
    : CIBaseClassImpl(interpretor, classId, true),
      LCLBKObject(&g_locationTag) {}

CILocation* CILocation::OfCallback(const LManageCLBKObject& engineObject) {
    // The static_cast is only reached after the tag matches.
    return engineObject.GetCallbackTag() == &g_locationTag ? static_cast<CILocation*>(engineObject.GetCallback())
                                                            : nullptr;
}

CILocation::~CILocation() = default;

void CILocation::BindEngineObject(L3DLocation* location, L3DObject* object, CIBaseClassImpl* animationOwner) {
    m_location = location;
    m_object = object;
    m_animationOwner = animationOwner;
    // Making this object the engine object's callback lets FromEngineObject find it again and lets
    // the engine report its deletion.
    if (object != nullptr)
        object->SetCallback(this);
    AssignInstanceNumber();
}

bool CILocation::IsPlaceClass(uint32_t classId) {
    switch (classId) {
    case kClassCamera:
    case kClassObject:
    case kClassLight:
    case kClassPosition:
    case kClassSpeaker:
    // Zone is not listed, so a zone is never accepted where a place is read.
    case kClassBlob: return true;
    default: return false;
    }
}

CILocation* CILocation::PlaceOf(CIBaseClassImpl* object) {
    if (object == nullptr || !IsPlaceClass(object->m_classId))
        return nullptr;
    // dynamic_cast guards against an object whose class id matches but which is not a CILocation.
    // An object whose engine location is gone is rejected too.
    CILocation* location = dynamic_cast<CILocation*>(object);
    return location != nullptr && location->m_location != nullptr ? location : nullptr;
}

// ---- wrappers of engine objects ----

namespace {
struct WrapperEntry {
    uint32_t kind;
    CILocation::WrapperFactory factory;
};
constexpr int kWrapperSlots = 16;
// A fixed table of 16 entries, in which a null factory marks a free slot.
WrapperEntry g_wrappers[kWrapperSlots] = {};

CILocation::VectorMaker g_vectorMaker = nullptr;
CILocation::VectorReader g_vectorReader = nullptr;
}  // namespace

void CILocation::RegisterWrapperFactory(uint32_t engineKind, WrapperFactory factory) {
    WrapperEntry* free = nullptr;
    for (WrapperEntry& entry : g_wrappers) {
        // A registered kind is replaced in place, and a null factory frees the slot.
        if (entry.factory != nullptr && entry.kind == engineKind) {
            entry.factory = factory;
            return;
        }
        if (entry.factory == nullptr && free == nullptr)
            free = &entry;
    }
    // A new kind takes the first free slot. When the table is full, or the factory is null,
    // nothing is stored.
    if (free != nullptr && factory != nullptr)
        *free = {engineKind, factory};
}

CILocation* CILocation::FromEngineObject(CInterpretor* in, CILocationWorld* world, L3DObject* object) {
    if (object == nullptr)
        return nullptr;
    // The bound wrapper is preferred, so one engine object keeps a single script object.
    if (CILocation* bound = OfCallback(*object))
        return bound;
    for (const WrapperEntry& entry : g_wrappers)
        if (entry.factory != nullptr && entry.kind == object->GetKind()) {
            CILocation* made = entry.factory(in, world, object);
            if (made != nullptr) {
                made->SetWorld(world);
                // The flag makes IsReferenced keep the new wrapper alive while its engine object
                // lives.
                made->m_madeOnDemand = true;
            }
            return made;
        }
    return nullptr;
}

void CILocation::ResultFromEngineObject(CInterpretor* in, CILocationWorld* world, L3DObject* object) {
    CILocation* location = FromEngineObject(in, world, object);
    if (location != nullptr)
        Result(in)->SetObject(location, 1);
    else
        Result(in)->SetInt(0);
}

void CILocation::SetVectorBridge(VectorMaker maker, VectorReader reader) {
    g_vectorMaker = maker;
    g_vectorReader = reader;
}
CILocation::VectorMaker CILocation::GetVectorMaker() { return g_vectorMaker; }
CILocation::VectorReader CILocation::GetVectorReader() { return g_vectorReader; }

// ---- argument readers ----

CIBaseClassImpl* ObjectArgumentOrNull(CInterpretor* in, int32_t index) {
    // An index past the arguments gives null rather than an error.
    if (index >= GetArgCount(in))
        return nullptr;
    const CValue* value = GetArg(in, index);
    return value->GetTag() == CValue::kObject ? value->GetObject() : nullptr;
}

bool IsObjectArgument(CInterpretor* in, int32_t index) {
    return index < GetArgCount(in) && GetArg(in, index)->GetTag() == CValue::kObject;
}

namespace {
// Bit flags: kReadBoth is kReadPosition | kReadAngles.
enum ReadKind { kReadPosition = 1, kReadAngles = 2, kReadBoth = 3 };

int32_t ReadFromObject(CInterpretor* in, L3DLocation& scratch, int32_t index, int kinds) {
    const CILocation* place = CILocation::PlaceOf(ObjectArgumentOrNull(in, index));
    if (place == nullptr)
        return 0;
    const L3DLocation& from = *place->GetEngineLocation();
    const float* p = from.GetPosition();
    const float* a = from.GetAngles();
    const float k = L3DLocation::kKeep;
    // SetPositionAndAngles takes the angles first and the position after. Axes that were not asked
    // for get kKeep, so the target keeps them.
    scratch.SetPositionAndAngles(kinds & kReadAngles ? a[0] : k, kinds & kReadAngles ? a[1] : k,
                                 kinds & kReadAngles ? a[2] : k, kinds & kReadPosition ? p[0] : k,
                                 kinds & kReadPosition ? p[1] : k, kinds & kReadPosition ? p[2] : k);
    // An object fills only one argument slot.
    return index + 1;
}

// Three numbers from index; an absent one leaves its axis.
void ReadTriple(CInterpretor* in, int32_t index, float out[3]) {
    for (int i = 0; i < 3; ++i) {
        const double v = GetArgDouble(in, index + i);
        out[i] = v == kArgDefaultDouble ? L3DLocation::kKeep : ToStoredFloat(v);
        // A number that happens to equal the engine's keep mark still counts.
        if (v != kArgDefaultDouble && out[i] == L3DLocation::kKeep)
            out[i] = std::nextafter(L3DLocation::kKeep, 0.0f);
    }
}

int32_t Read(CInterpretor* in, L3DLocation& scratch, int32_t index, int kinds) {
    if (IsObjectArgument(in, index))
        return ReadFromObject(in, scratch, index, kinds);
    const float k = L3DLocation::kKeep;
    float first[3], second[3];
    ReadTriple(in, index, first);
    if (kinds == kReadBoth) {
        // In the both form, the first three numbers are the position and the next three are the
        // angles. Read from index 1, it answers 7.
        ReadTriple(in, index + 3, second);
        scratch.SetPositionAndAngles(second[0], second[1], second[2], first[0], first[1], first[2]);
        return index + 6;
    }
    if (kinds == kReadPosition)
        scratch.SetPositionAndAngles(k, k, k, first[0], first[1], first[2]);
    else
        scratch.SetPositionAndAngles(first[0], first[1], first[2], k, k, k);
    return index + 3;
}
}  // namespace

int32_t CILocation::ReadPositionArgs(CInterpretor* in, L3DLocation& scratch, int32_t index) {
    return Read(in, scratch, index, kReadPosition);
}
int32_t CILocation::ReadAngleArgs(CInterpretor* in, L3DLocation& scratch, int32_t index) {
    return Read(in, scratch, index, kReadAngles);
}
int32_t CILocation::ReadLocationArgs(CInterpretor* in, L3DLocation& scratch, int32_t index) {
    return Read(in, scratch, index, kReadBoth);
}
int32_t CILocation::ReadLocationObjectArg(CInterpretor* in, L3DLocation& scratch, int32_t index) {
    return IsObjectArgument(in, index) ? ReadFromObject(in, scratch, index, kReadBoth) : 0;
}

// ---- movement ----

CTDMovements* CILocation::AttachMovement(uint32_t type) {
    // Asking again for the current type keeps the running controller and its state; any other type
    // deletes the old controller first.
    if (m_movement != nullptr && m_movementType == type)
        return m_movement;
    DetachMovement(1);
    // A location without engine data gets no controller. An unknown type leaves none attached and
    // answers null.
    if (m_location == nullptr)
        return nullptr;
    switch (type) {
    case kMovementSimple: m_movement = new CTDMSimple(this); break;
    case kMovementFollow: m_movement = new CTDMFollow(this); break;
    case kMovementLookAt: m_movement = new CTDMLookAt(this); break;
    case kMovementAround: m_movement = new CTDMMoveAround(this); break;
    case kMovementWalk: m_movement = new CTDMDoom(this); break;
    default: return nullptr;
    }
    m_movementType = type;
    // A walk steps an animated object's frame with its steps.
    if (type == kMovementWalk && m_object != nullptr &&
        (m_object->GetKind() == L3DObject::kKindAnimated || m_object->GetKind() == L3DObject::kKindAnimationClone))
        static_cast<CTDMDoom*>(m_movement)->SetAnimatedObject(m_object);
    return m_movement;
}

void CILocation::DetachMovement(int32_t deleteIt) {
    CTDMovements* movement = m_movement;
    // The fields are cleared even when deleteIt is 0; the caller then keeps the controller.
    m_movement = nullptr;
    m_movementType = kMovementNone;
    if (deleteIt)
        delete movement;
}

void CILocation::MovementEnded() {
    // Without an OnStopMovement handler, nothing is posted.
    if (m_onStopMovement == nullptr)
        return;
    CValue self(this);
    const CValue* args[1] = {&self};
    PostEventCoalesced(m_interpretor, m_onStopMovement, this, args, 1);
}

// ---- the object's life ----

void CILocation::Destroy(int32_t releaseAll) {
    // Gravity and movements stop before the engine link is cut and the pointers are cleared. The
    // world is left before the base Destroy runs.
    if (m_gravityTicker != 0)
        RemoveAnimation(m_interpretor, m_gravityTicker);
    m_gravityTicker = 0;
    DetachMovement(1);
    RemoveMovementsOf(m_interpretor, this);
    UnlinkEngineObject();
    m_object = nullptr;
    m_location = nullptr;
    SetWorld(nullptr);
    CIBaseClassImpl::Destroy(releaseAll);
}

int32_t CILocation::OnObjectDeleted(CIBaseClassImpl* object) {
    // A controller that targets the deleted object is deleted, so it never reads a dead target.
    if (m_movement != nullptr && m_movement->TargetsObject(object))
        DetachMovement(1);
    return 0;
}

int32_t CILocation::IsReferenced() {
    return CIBaseClassImpl::IsReferenced() || (m_madeOnDemand && m_object != nullptr) ? 1 : 0;
}

void CILocation::SetWorld(CILocationWorld* world) {
    // The same world again is a no-op, so the world sees no leave and rejoin.
    if (world == m_world)
        return;
    if (m_world != nullptr)
        m_world->LocationLeft(this);
    m_world = world;
    if (world != nullptr)
        world->LocationJoined(this);
}

void CILocation::UnlinkEngineObject() {
    if (m_object == nullptr)
        return;
    // The collision callback is cleared only when it is this location's own, with this object as
    // context, so another owner's callback is left alone.
    if (m_object->GetCollisionCallback() == &CollisionCallback &&
        m_object->GetCollisionContext() == reinterpret_cast<uintptr_t>(this))
        m_object->SetCollisionCallback(nullptr, 0, 1);
    if (m_object->GetCallback() == this)
        m_object->SetCallback(nullptr);
}

void CILocation::ForgetWorld() {
    if (m_object != nullptr) {
        UnlinkEngineObject();
        // Runs the same cleanup as an engine deletion notice before the pointers are cleared.
        EngineObjectDestroyed(static_cast<LManageCLBKObject*>(m_object));
    }
    m_object = nullptr;
    m_location = nullptr;
    // Clearing the flag lets collection drop a wrapper made on demand once its world is gone.
    m_madeOnDemand = false;
    SetWorld(nullptr);
}

void CILocation::EngineObjectDestroyed(void* object) {
    // A notice for another object, or one that comes after the pointers were cleared, does
    // nothing.
    if (m_object == nullptr || object != static_cast<LManageCLBKObject*>(m_object))
        return;
    // Nothing may drive or read the engine data any more.
    DetachMovement(1);
    RemoveMovementsOf(m_interpretor, this);
    if (m_gravityTicker != 0)
        RemoveAnimation(m_interpretor, m_gravityTicker);
    m_gravityTicker = 0;
    m_object = nullptr;
    m_location = nullptr;
    m_madeOnDemand = false;
}
