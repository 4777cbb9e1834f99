/*
 * Implements the script Zone class over an engine zone. Construction reads a World, an optional
 * place and up to three sizes. It then asks the world's zone list to create the zone with this
 * object as its callback, and binds the zone as both its location and its engine object. Member
 * calls go to the shared element dispatcher first and then to the zone table. Every size a script
 * gives passes through ClampedSize, so it lies in [0, 65535].
 */
#include "script3d/ci_zone.h"

#include "engine3d/world.h"
#include "engine3d/zones.h"
#include "script3d/ci_world.h"
#include "script3d/ci_zone_members.h"
#include "script3d/clamped_numbers.h"


namespace {
// The engine's "keep this length" value.
constexpr int32_t kKeepLength = -99999;
// The number of sizes, in the order width, height, depth; both ConstructFromArgs and SetSize index
// their sizes arrays by it.
constexpr int32_t kSizeCount = 3;
}  // namespace

CIZone::CIZone(CInterpretor* interpretor) : CIWorldElement(interpretor, kClassZone) {}

// m_object holds the engine zone because ConstructFromArgs binds the zone as both location and
// object.
L3DZone* CIZone::Zone() const { return static_cast<L3DZone*>(m_object); }

void CIZone::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIBaseClassImpl* first = ObjectArgumentOrNull(in, 0);
    // The first argument must be a World script object; anything else, including no argument at
    // all, raises the error.
    if (first == nullptr || first->m_classId != kClassWorld)
        RaiseError(in, kErrorObjectWithoutWorld);
    auto* world = static_cast<CIWorld*>(first);
    L3DLocation place(0, 0, 0, 0, 0, 0);
    int32_t sizes[kSizeCount] = {kDefaultSize, kDefaultSize, kDefaultSize};
    if (GetArgCount(in) >= 2) {
        // The place starts at the origin. ReadPositionArgs answers the index after the place: 4
        // for three numbers at 1 to 3, 2 for a place object, and 0 for an object of a class it
        // rejects.
        int32_t next = ReadPositionArgs(in, place, 1);
        if (next == 0)
            RaiseError(in, kErrorBadArgument);
        // The arguments after the place are sizes. For example, New Zone(w, 0, 0, 0, 50) gives
        // next 4 and sizes {50, 100, 100}. An eighth argument (index 7) makes s reach 3 and raises
        // the error.
        for (int32_t s = 0; next < GetArgCount(in); ++next, ++s) {
            if (s == kSizeCount)
                RaiseError(in, kErrorTooManyArguments);
            // A default-marked argument keeps kDefaultSize for its axis.
            if (!IsArgDefault(in, next))
                sizes[s] = ClampedSize(GetArgDouble(in, next));
        }
    }
    L3DWorld* engine = world->GetEngineWorld();
    if (engine == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    // A null zone from the list is reported as out of memory.
    L3DZone* zone = engine->GetZoneList().CreateZone(&place, sizes[0], sizes[1], sizes[2], 1, this);
    if (zone == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    // The world is set before binding. BindEngineObject makes this object the zone's callback and
    // numbers the instance, and LocationChanged then notes the new place.
    SetWorld(world);
    BindEngineObject(zone, zone, nullptr);
    LocationChanged();
}

// Registered by RegisterZoneClass for the engine zone kind, so FromEngineObject can wrap zones
// that scripts did not create.
CILocation* CIZone::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    return WrapElement<CIZone>(interpretor, world, object);
}

// The world's zone list owns the zone, so the zone is deleted through that list.
void CIZone::RemoveFromWorld(L3DWorld* world, L3DObject* element) {
    world->GetZoneList().DeleteZone(static_cast<L3DZone*>(element));
}

// The base Destroy runs while the object is still whole; after delete this, no member may be
// touched.
void CIZone::Destroy(int32_t releaseAll) {
    CIWorldElement::Destroy(releaseAll);
    delete this;
}

// ---- members ----

void CIZone::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIZone> kHandlers[] = {
        TW_MEMBER(Zone, IsIn), TW_MEMBER(Zone, SetSize), TW_MEMBER(Zone, GetWidth), TW_MEMBER(Zone, GetHeight),
        TW_MEMBER(Zone, GetDepth),
    };
    // Shared element members are tried first; only ids they do not take reach the zone table.
    if (!CallElementMember(memberId))
        DispatchMember(this, kHandlers, memberId);
}

int32_t CIZone::IsIn() {
    L3DLocation point(0, 0, 0, 0, 0, 0);
    // Takes three numbers or a place object; an object of another class, a Zone included, raises
    // bad argument.
    if (ReadPositionArgs(m_interpretor, point, 0) == 0)
        RaiseError(m_interpretor, kErrorBadArgument);
    return Answer(Zone()->IsIn(&point));
}

int32_t CIZone::SetSize() {
    CInterpretor* in = m_interpretor;
    // More than three arguments is an error before any of them is read.
    if (GetArgCount(in) > kSizeCount)
        RaiseError(in, kErrorTooManyArguments);
    // Every axis starts at the engine's keep value. So SetSize(, 20) changes only the height, and
    // SetSize() with no arguments keeps all three lengths.
    int32_t sizes[kSizeCount] = {kKeepLength, kKeepLength, kKeepLength};
    for (int32_t i = 0; i < GetArgCount(in); ++i)
        if (!IsArgDefault(in, i))
            sizes[i] = ClampedSize(GetArgDouble(in, i));
    // The marker (the box) keeps whether it is shown.
    Zone()->BuildBox(nullptr, sizes[0], sizes[1], sizes[2], Zone()->IsBoxVisible());
    LocationChanged();
    return 0;
}

// The engine lengths are cast to int32_t, which drops any fraction.
int32_t CIZone::GetWidth() { return Answer(static_cast<int32_t>(Zone()->GetLengthX())); }
int32_t CIZone::GetHeight() { return Answer(static_cast<int32_t>(Zone()->GetLengthY())); }
int32_t CIZone::GetDepth() { return Answer(static_cast<int32_t>(Zone()->GetLengthZ())); }

void RegisterZoneClass() {
    RegisterClassBinding(kClassZone, {&MakeScriptObject<CIZone>, nullptr});
    // Without this factory entry, FromEngineObject would return null for zones of a loaded scene.
    CILocation::RegisterWrapperFactory(L3DZone::kKindZone, &CIZone::Wrap);
}
