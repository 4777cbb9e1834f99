// A location's gravity step (its tick on the animation list) and the engine's
// collision callback.
#include "engine3d/location.h"
#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "runtime/interp/values/script_value.h"
#include "script3d/location.h"
#include "script3d/ci_object.h"
#include "script3d/object_links.h"

#include <new>

namespace {
constexpr uint8_t kFloorFlag = 0x02;  // the polygon faces up: a floor

// Kinds that fall whether shown or not (lights, sounds, cameras, zones).
bool FallsHidden(uint32_t kind) { return kind == 68 || kind == 516 || kind == 2052 || kind == 8196; }
}  // namespace

// Advances the fall by the time since m_lastTick. The fall velocity drops in proportion to elapsed
// time and gravity, and the location's Y moves by the new velocity; the angles, X and Z are passed
// as kKeep.
void CILocation::Tick(uint32_t now) {
    if (m_location == nullptr)
        return;
    // A hidden object stops falling unless FallsHidden accepts its kind.
    if (m_object != nullptr && !m_object->IsVisible() && !FallsHidden(m_object->GetKind()))
        return;
    const float floor = m_object != nullptr ? m_object->DistanceToFloor() : L3DObject::kNoFloor;
    // Once landed, the fall resumes only when the distance to the floor grows past the smallest
    // distance recorded at a landing, so a resting object stays put.
    if (m_landed && floor <= m_floorDistance)
        return;
    // The subtraction is done in 32 bits, unsigned, so the difference stays right when the tick
    // counter wraps.
    const uint64_t elapsed = static_cast<uint32_t>(now - m_lastTick);
    // Example: 20 elapsed ticks with gravity 1.0 take 20 × 1.0 × 0.05 = 1.0 off the velocity. From
    // rest, the location then drops 1.0 in Y on this tick.
    m_fallVelocity = ToStoredFloat(m_fallVelocity - static_cast<double>(elapsed) * m_gravity * 0.05);
    const float k = L3DLocation::kKeep;
    m_location->SetPositionAndAngles(k, k, k, k, ToStoredFloat(double(m_location->GetPosition()[1]) + m_fallVelocity),
                                     k);
    LocationChanged();
}

int32_t CILocation::CollisionCallback(int32_t mode, L3DObject* a, L3DObject* b, LPolygon* polygon,
                                      const float* contact, uintptr_t context) {
    // context is the CILocation that SetCollision registered with this callback.
    CILocation* self = reinterpret_cast<CILocation*>(context);
    // Without a location there is nothing to report, and the call returns the same 4 as the end of
    // a handled call.
    if (self == nullptr)
        return 4;
    CInterpretor* in = self->m_interpretor;
    // The engine calls inside a frame (possibly while painting): nothing may
    // unwind through it, so an error is kept for the run to raise.
    try {
        CILocationWorld* world = self->m_world;
        // Either side may be an engine object with no script wrapper. In that case its pointer is
        // null and its handler argument stays the integer 0.
        CILocation* first = FromEngineObject(in, world, a);
        CILocation* second = FromEngineObject(in, world, b);
        const uint8_t flags = polygon != nullptr ? polygon->facingMask : 0;
        if (world != nullptr && world->CollideHandler() != nullptr) {
            CValue worldValue(world->WorldObject());
            // Every argument starts as the integer 0, so the handler sees 0 for any part it cannot
            // be given. The last argument carries the hit polygon's facing mask, or 0 without a
            // polygon.
            CValue firstValue(in, 0), secondValue(in, 0), polygonValue(in, 0), vectorValue(in, 0), flagValue(in, flags);
            if (first != nullptr)
                firstValue.SetObject(first, 1);
            if (second != nullptr)
                secondValue.SetObject(second, 1);
            CILocation::VectorMaker maker = GetVectorMaker();
            if (contact != nullptr && maker != nullptr)
                if (CIBaseClassImpl* vector = maker(in, contact[0], contact[1], contact[2]))
                    vectorValue.SetObject(vector, 1);
            // The polygon hit, as a Polygon of its object (first or second).
            CILocation* hitOwner = polygon == nullptr ? nullptr
                                   : polygon->owner == static_cast<LPolygonOwner*>(a) ? first
                                   : polygon->owner == static_cast<LPolygonOwner*>(b) ? second
                                                                                     : nullptr;
            // Only a CIObject owner can give its polygon as a Polygon value. A polygon owned by
            // neither a nor b leaves the argument 0.
            if (auto* owner = dynamic_cast<CIObject*>(hitOwner); owner != nullptr && GetPolygonWrapper() != nullptr)
                if (CIBaseClassImpl* wrapped = GetPolygonWrapper()(in, owner, polygon))
                    polygonValue.SetObject(wrapped, 1);
            const CValue* args[6] = {&worldValue, &firstValue, &secondValue, &polygonValue, &vectorValue, &flagValue};
            // The handler gets, in order: world, first, second, polygon, contact vector and facing
            // flags.
            PostEvent(in, world->CollideHandler(), args, 6);
        }
        // Mode 0 asks how the pair collides. It returns 0 when either side has no collision type
        // or no wrapper, 2 when the first side's type is kCollisionStop, and 4 otherwise.
        if (mode == 0) {
            const uint32_t typeA = first != nullptr ? first->m_collisionType : kCollisionNone;
            const uint32_t typeB = second != nullptr ? second->m_collisionType : kCollisionNone;
            if (typeA == kCollisionNone || typeB == kCollisionNone)
                return 0;
            return typeA == kCollisionStop ? 2 : 4;
        }
        // Mode 2 on a floor polygon lands the first object. Its fall stops, and the smallest floor
        // distance seen is kept as the height that Tick compares against.
        if (mode == 2 && (flags & kFloorFlag) && first != nullptr) {
            first->m_fallVelocity = 0.0f;
            first->m_landed = 1;
            const float floor = a->DistanceToFloor();
            if (floor < first->m_floorDistance)
                first->m_floorDistance = floor;
        }
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        // Running out of memory is kept as the runtime's out-of-memory error, like any other kept
        // error.
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
    // Every path that reaches here returns 4, including one that kept an error.
    return 4;
}
