/*
 * Implements the script Light class as a wrapper around one engine light in its world's light
 * list. Construction takes the world and an optional place as object arguments, and colour,
 * radius, intensity and type, in that order, as the other arguments. The engine light is then
 * created, bound and announced through LocationChanged. Lights of a loaded scene get a wrapper on
 * demand through Wrap, which marks them static. Each setter passes kKeep for the engine values it
 * leaves alone and calls LocationChanged afterwards.
 */
#include "script3d/ci_light.h"

#include "engine3d/lights.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"  // SwapRedBlue: script colours 0xRRGGBB, the engine's 0x00BBGGRR
#include "script3d/ci_light_members.h"
#include "script3d/ci_world.h"
#include "script3d/clamped_numbers.h"


namespace {
// The engine's "keep it" value for a radius, an intensity or a colour.
constexpr int32_t kKeep = -99999;
}  // namespace

CILight::CILight(CInterpretor* interpretor) : CIWorldElement(interpretor, kClassLight) {}

L3DLight* CILight::Light() const { return static_cast<L3DLight*>(m_object); }

void CILight::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIWorld* world = nullptr;
    L3DLocation place(0, 0, 0, 0, 0, 0);
    uint32_t colour = kDefaultColour;
    int32_t radius = kDefaultRadius;
    int32_t intensity = kDefaultIntensity;
    int32_t values = 0;
    // Object arguments may appear anywhere: a World object sets the world, and any other object
    // must read as a place or the call raises kErrorBadArgument.
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kObject) {
            CIBaseClassImpl* object = value->GetObject();
            if (object != nullptr && object->m_classId == kClassWorld)
                world = static_cast<CIWorld*>(object);
            else if (ReadLocationObjectArg(in, place, i) == 0)
                RaiseError(in, kErrorBadArgument);
            continue;
        }
        // Default placeholders still use up a slot, so New Light(w, , 50) keeps the default colour
        // and sets the radius to 50.
        const int32_t slot = values++;
        if (value->IsDefault())
            continue;
        switch (slot) {
        // The script colour 0xRRGGBB is swapped to engine order and cut to 24 bits.
        case 0: colour = SwapRedBlue(static_cast<uint32_t>(GetArgInt(in, i))) & 0xFFFFFFu; break;
        case 1: radius = SaturatedInt(GetArgDouble(in, i)); break;
        case 2: intensity = ClampedByte(GetArgDouble(in, i)); break;
        // Only the static constant gives a fixed light; any other value gives a movable one.
        case 3: m_type = IsArgConstant(in, i, kConstantStatic) ? kTypeStatic : kTypeDynamic; break;
        // Values after the fourth are ignored.
        default: break;
        }
    }
    // A place alone is not enough: a world is required.
    if (world == nullptr)
        RaiseError(in, kErrorNoWorld);
    L3DWorld* engine = world->GetEngineWorld();
    if (engine == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    // The light is created with its settings in the world's light list, and the object itself is
    // passed in as well.
    L3DLight* light = engine->GetLightList().AddLight(static_cast<int32_t>(m_type), &place, radius, intensity,
                                                      colour, this);
    if (light == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    SetWorld(world);
    BindEngineObject(light, light, nullptr);
    LocationChanged();
}

// A wrapper made for a scene's light is always typed static.
CILocation* CILight::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    CILight* wrapper = WrapElement<CILight>(interpretor, world, object);
    if (wrapper != nullptr)
        wrapper->m_type = kTypeStatic;
    return wrapper;
}

void CILight::RemoveFromWorld(L3DWorld* world, L3DObject* element) {
    // Called when the element leaves its world; the world's light list deletes the engine light.
    world->GetLightList().DeleteLight(static_cast<L3DLight*>(element));
}

void CILight::Destroy(int32_t releaseAll) {
    CIWorldElement::Destroy(releaseAll);
    // Nothing may touch members after this line.
    delete this;
}

// ---- members ----

void CILight::CallMember(int32_t memberId) {
    static const CDispatchEntry<CILight> kHandlers[] = {
        TW_MEMBER(Light, SetIntensity), TW_MEMBER(Light, SetRadius), TW_MEMBER(Light, GetColor),
        TW_MEMBER(Light, GetIntensity), TW_MEMBER(Light, GetRadius),
        TW_MEMBER(Light, SetColor),     TW_MEMBER(Light, HideBox),   TW_MEMBER(Light, ShowBox),
        TW_MEMBER(Light, IsBoxVisible),
    };
    // Shared element members are tried first; the Light table is searched only for the rest.
    if (!CallElementMember(memberId))
        DispatchMember(this, kHandlers, memberId);
}

int32_t CILight::SetIntensity() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0))
        return 0;
    // Radius is kKeep and visibility is passed through unchanged, so only the intensity changes.
    Light()->SetParameters(kKeep, ClampedByte(GetArgDouble(in, 0)), Light()->IsVisible());
    LocationChanged();
    return 0;
}

int32_t CILight::SetRadius() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0))
        return 0;
    // Intensity is kKeep, so only the radius changes.
    Light()->SetParameters(SaturatedInt(GetArgDouble(in, 0)), kKeep, Light()->IsVisible());
    LocationChanged();
    return 0;
}

// Converted back to script order 0xRRGGBB, with the top byte dropped.
int32_t CILight::GetColor() { return Answer(static_cast<int32_t>(SwapRedBlue(Light()->GetColor()) & 0xFFFFFFu)); }
int32_t CILight::GetIntensity() { return Answer(Light()->GetIntensity()); }
int32_t CILight::GetRadius() { return Answer(Light()->GetRadius()); }

int32_t CILight::SetColor() {
    CInterpretor* in = m_interpretor;
    const bool given = GetArgCount(in) > 0 && !IsArgDefault(in, 0);
    // Without a colour, kKeep is passed, and the engine keeps the current colour.
    Light()->SetColor(given ? SwapRedBlue(static_cast<uint32_t>(GetArgInt(in, 0))) & 0xFFFFFFu
                            : static_cast<uint32_t>(kKeep));
    LocationChanged();
    return 0;
}

int32_t CILight::HideBox() {
    Light()->ShowBox(0, 0);
    LocationChanged();
    return 0;
}

int32_t CILight::ShowBox() {
    Light()->ShowBox(1, 0);
    LocationChanged();
    return 0;
}

int32_t CILight::IsBoxVisible() { return Answer(Light()->IsBoxVisible()); }

void RegisterLightClass() {
    RegisterClassBinding(kClassLight, {&MakeScriptObject<CILight>, nullptr});
    // Lights of both engine kinds are wrapped through CILight::Wrap.
    for (uint32_t kind : {uint32_t(L3DLight::kKindLight), CILight::kEngineKindLightAlso})
        CILocation::RegisterWrapperFactory(kind, &CILight::Wrap);
}
