/*
 * Implements the script Material class on top of an engine material in its world's material list.
 * A script object is made by New Material, by Make with a default name, or by Wrap around an
 * existing engine material. The engine material's callback points back to its wrapper, so each
 * engine material keeps one script object. ForgetWorld detaches the object when its world or
 * engine material goes, and members then answer 0. Destroy deletes the engine material itself, and
 * EngineObjectDestroyed deletes the script object when the engine removes the material first. A UV
 * scroll started by AnimUV advances in Tick through an interpreter animation.
 */
#include "script3d/ci_material.h"

#include "engine3d/material.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"  // SwapRedBlue: script colours 0xRRGGBB, the engine's 0x00BBGGRR
#include "script3d/ci_material_members.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/clamped_numbers.h"
#include "script3d/location.h"  // ToStoredFloat

#include <new>

namespace {

// Size of the buffer passed to the engine's GetName.
constexpr int32_t kNameBuffer = 256;
// The translucency byte that SetSemiTransparency sets when no percentage is given.
constexpr uint8_t kDefaultTranslucency = 127;

bool Given(CInterpretor* in, int32_t i) { return GetArgCount(in) > i && !IsArgDefault(in, i); }

// Script 0x112233 becomes engine 0x332211, and any top byte is dropped.
uint32_t ToEngineColour(int32_t colour) { return SwapRedBlue(static_cast<uint32_t>(colour)) & 0xFFFFFFu; }

// The layer argument at i: 0 when omitted.
int32_t LayerArg(CInterpretor* in, int32_t i) { return Given(in, i) ? GetArgInt(in, i) : 0; }

}  // namespace

CIMaterial::CIMaterial(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassMaterial, true) {}

CILocationWorld* CIMaterial::GetMaterialWorld() { return m_world; }

// ---- creation and wrapping ----

void CIMaterial::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIWorld* world = nullptr;
    CITexture* texture = nullptr;
    const char* name = "Material";
    uint32_t colour = kDefaultEngineColour;
    // Arguments may come in any order and later ones override earlier ones; default placeholders
    // are skipped entirely.
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i))
            continue;
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kObject) {
            CIBaseClassImpl* object = value->GetObject();
            if (object != nullptr && object->m_classId == kClassWorld)
                world = static_cast<CIWorld*>(object);
            else if (object != nullptr && object->m_classId == kClassTexture)
                texture = static_cast<CITexture*>(object);
            else
                RaiseError(in, kErrorBadArgument);
        } else if (value->GetTag() == CValue::kText) {
            name = GetArgString(in, i);
        } else {
            // Any argument that is neither an object nor text is read as a colour.
            colour = ToEngineColour(GetArgInt(in, i));
        }
    }
    if (world == nullptr)
        RaiseError(in, kErrorObjectWithoutWorld);
    L3DWorld* engine = world->GetEngineWorld();
    if (engine == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    LTexture* engineTexture = nullptr;
    if (texture != nullptr) {
        // A texture of another world is refused before anything is created.
        if (texture->GetWorld() != world)
            RaiseError(in, kErrorLayerTextureOtherWorld);
        engineTexture = texture->GetEngineTexture();
        if (engineTexture == nullptr)
            RaiseError(in, kErrorNoEngineTexture);
    }
    Create(world, name, engineTexture, colour);
    AssignInstanceNumber();
}

// The engine material is created with this object passed in and a reflection type of 0, the one
// SetNormal sets; on failure it raises before m_world is set.
void CIMaterial::Create(CIWorld* world, const char* name, LTexture* texture, uint32_t colour) {
    m_material = world->GetEngineWorld()->GetMaterialList().CreateMaterial(name, texture, colour, 0, this);
    if (m_material == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    m_world = world;
    m_material->SetReflectionType(0);
}

CIMaterial* CIMaterial::Make(CInterpretor* in, CIWorld* world, LTexture* texture) {
    if (world == nullptr || world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    auto* material = new (std::nothrow) CIMaterial(in);
    if (material == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    // Create may raise; the half-made object is destroyed so it does not leak, and the error is
    // passed on.
    try {
        material->Create(world, "Material", texture, kDefaultEngineColour);
    } catch (...) {
        material->Destroy(0);
        throw;
    }
    material->AssignInstanceNumber();
    return material;
}

CIMaterial* CIMaterial::Wrap(CInterpretor* in, CIWorld* world, LMaterial* material) {
    if (material == nullptr)
        return nullptr;
    // An engine material that already has a script object returns that object, so repeated lookups
    // give the same one.
    if (auto* existing = dynamic_cast<CIMaterial*>(material->GetCallback()))
        return existing;
    if (world == nullptr || world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    auto* wrapper = new (std::nothrow) CIMaterial(in);
    if (wrapper == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    wrapper->m_world = world;
    wrapper->m_material = material;
    // Marks the wrapper as made on demand, which keeps it referenced while its engine material
    // exists (see IsReferenced).
    wrapper->m_madeOnDemand = true;
    material->SetCallback(wrapper);
    wrapper->AssignInstanceNumber();
    return wrapper;
}

void CIMaterial::ReturnWrapped(CInterpretor* in, CIWorld* world, LMaterial* material) {
    CIMaterial* wrapper = Wrap(in, world, material);
    if (wrapper != nullptr)
        Result(in)->SetObject(wrapper, 1);
    else
        Result(in)->SetInt(0);
}

// ---- life ----

int32_t CIMaterial::IsReferenced() {
    // For example, an unreferenced wrapper made on demand still answers 1 until its engine
    // material is forgotten.
    return CIBaseClassImpl::IsReferenced() || (m_madeOnDemand && m_material != nullptr) ? 1 : 0;
}

// Clearing the handle lets AnimUV register a new animation later.
void CIMaterial::StopScroll() {
    if (m_animation != 0)
        RemoveAnimation(m_interpretor, m_animation);
    m_animation = 0;
}

void CIMaterial::ForgetWorld() {
    StopScroll();
    // The callback is cleared only when it still points here, so another object's link is not
    // erased.
    if (m_material != nullptr && m_material->GetCallback() == this)
        m_material->SetCallback(nullptr);
    m_material = nullptr;
    m_world = nullptr;
    m_madeOnDemand = false;
}

void CIMaterial::Destroy(int32_t releaseAll) {
    // Material and world are copied first because ForgetWorld clears both fields.
    LMaterial* material = m_material;
    CIWorld* world = m_world;
    ForgetWorld();
    L3DWorld* engine = world != nullptr ? world->GetEngineWorld() : nullptr;
    if (material != nullptr && engine != nullptr && !releaseAll && !IsReleasingAll(m_interpretor)) {
        // The world's default materials stay; a material that polygons still
        // use stays by the engine's rule, and this object only forgets it.
        if (material != engine->GetDefaultMaterial() && material != engine->GetDefaultShadowMaterial())
            engine->GetMaterialList().DeleteMaterial(material);
        world->RefreshViews();
    }
    CIBaseClassImpl::Destroy(releaseAll);
    // The last step, so no member may be used after it.
    delete this;
}

int32_t CIMaterial::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object != nullptr && object == m_world)
        ForgetWorld();
    return 0;
}

void CIMaterial::EngineObjectDestroyed(void* object) {
    // The engine reports its callback base pointer, so the material is compared as that type.
    if (m_material == nullptr || object != static_cast<LManageCLBKObject*>(m_material))
        return;
    CIWorld* world = m_world;
    // The engine world going takes every material with it: the object
    // stays, empty. The world object itself goes next.
    const bool worldGoing = world == nullptr || world->GetEngineWorld() == nullptr;
    // Cleared before ForgetWorld so that the callback of the destroyed material is not touched.
    m_material = nullptr;
    ForgetWorld();
    // The object is left empty instead of deleted while its world is going, while the interpreter
    // releases everything, or while one of its own calls is still running.
    if (worldGoing || IsReleasingAll(m_interpretor) || m_activeCalls > 0)
        return;
    // Called from the engine's destructor: nothing may unwind through it.
    try {
        DeleteScriptObject(m_interpretor, this);
    } catch (...) {
    }
}

// ---- the UV scroll ----

void CIMaterial::Tick(uint32_t now) {
    // Losing the material or the world ends the scroll.
    if (m_material == nullptr || m_world == nullptr || m_world->GetEngineWorld() == nullptr) {
        StopScroll();
        return;
    }
    if (m_speedU == 0.0f && m_speedV == 0.0f)
        return;
    // The offset is speed times elapsed time times kScrollPerMs, applied as one shift of the
    // texture coordinates.
    const double elapsed = static_cast<double>(now - m_lastTick) * kScrollPerMs;
    m_material->OffsetTextureCoords(static_cast<float>(m_speedU * elapsed), static_cast<float>(m_speedV * elapsed));
    m_world->RefreshViews();
}

// ---- members ----

void CIMaterial::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIMaterial> kHandlers[] = {
        TW_MEMBER(Material, SetColor), TW_MEMBER(Material, GetColor), TW_MEMBER(Material, SetTexture),
        TW_MEMBER(Material, GetTexture), TW_MEMBER(Material, SetNormal), TW_MEMBER(Material, SetMat),
        TW_MEMBER(Material, SetMetal), TW_MEMBER(Material, SetPlastic), TW_MEMBER(Material, SetTransparentColor),
        TW_MEMBER(Material, GetTransparentColor), TW_MEMBER(Material, SetSemiTransparency),
        TW_MEMBER(Material, GetSemiTransparency), TW_MEMBER(Material, Hide), TW_MEMBER(Material, Show),
        TW_MEMBER(Material, IsVisible), TW_MEMBER(Material, SetWireFrame), TW_MEMBER(Material, IsWireFrame),
        TW_MEMBER(Material, SetFlat), TW_MEMBER(Material, IsFlat), TW_MEMBER(Material, SetMapped),
        TW_MEMBER(Material, IsMapped), TW_MEMBER(Material, ShiftUV), TW_MEMBER(Material, AnimUV),
        TW_MEMBER(Material, SetEnvironmentMapping), TW_MEMBER(Material, IsEnvironmentMapping),
        TW_MEMBER(Material, IsCollisionEnabled), TW_MEMBER(Material, EnableCollision),
        TW_MEMBER(Material, IsNormal), TW_MEMBER(Material, IsMat), TW_MEMBER(Material, IsMetal),
        TW_MEMBER(Material, IsPlastic), TW_MEMBER(Material, IsTransparent),
        TW_MEMBER(Material, SetAdditiveBlendingMode), TW_MEMBER(Material, IsAdditiveBlendingMode),
        TW_MEMBER(Material, GetName), TW_MEMBER(Material, SetName),
    };
    // Without an engine material (its world went) the members do nothing
    // and answer 0.
    if (m_material == nullptr || m_world == nullptr) {
        Result(m_interpretor)->SetInt(0);
        return;
    }
    DispatchMember(this, kHandlers, memberId);
}

// Sets the integer answer and returns 0, so members can end with it.
int32_t CIMaterial::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// Every change redraws the world's views and returns 0 for the dispatcher.
int32_t CIMaterial::Changed() {
    m_world->RefreshViews();
    return 0;
}

int32_t CIMaterial::SetColor() {
    // An omitted colour sets black.
    m_material->SetColor(ToEngineColour(Given(m_interpretor, 0) ? GetArgInt(m_interpretor, 0) : 0));
    m_material->Refresh();
    return Changed();
}

// Unlike the transparent colour, the top byte is not masked here.
int32_t CIMaterial::GetColor() { return Answer(static_cast<int32_t>(SwapRedBlue(m_material->GetColor()))); }

int32_t CIMaterial::SetTexture() {
    CInterpretor* in = m_interpretor;
    CITexture* texture = nullptr;
    int32_t layer = 0;
    // The last Texture object wins, and any non-object argument sets the layer; objects of other
    // classes are ignored.
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i))
            continue;
        CIBaseClassImpl* object = GetArg(in, i)->GetTag() == CValue::kObject ? GetArg(in, i)->GetObject() : nullptr;
        if (object != nullptr && object->m_classId == kClassTexture)
            texture = static_cast<CITexture*>(object);
        else if (GetArg(in, i)->GetTag() != CValue::kObject)
            layer = GetArgInt(in, i);
    }
    LTexture* engineTexture = nullptr;
    if (texture != nullptr) {
        if (texture->GetWorld() != m_world)
            RaiseError(in, kErrorLayerTextureOtherWorld);
        engineTexture = texture->GetEngineTexture();
        if (engineTexture == nullptr)
            RaiseError(in, kErrorNoEngineTexture);
    }
    // Without a texture, null is set, which takes the texture off that layer.
    m_material->SetTexture(layer, engineTexture);
    return Changed();
}

int32_t CIMaterial::GetTexture() {
    // Layer 0 when omitted; the engine texture is answered through its script wrapper.
    const int32_t layer = LayerArg(m_interpretor, 0);
    CITexture::ReturnWrapped(m_interpretor, m_world, m_material->GetTexture(layer));
    return 0;
}

int32_t CIMaterial::SetReflection(int32_t type) {
    m_material->SetReflectionType(type);
    return Changed();
}

// Reflection types 0 to 3 are the ones that SetNormal, SetMat, SetMetal and SetPlastic set.
int32_t CIMaterial::IsReflection(int32_t type) { return Answer(m_material->GetReflectionType() == type ? 1 : 0); }

int32_t CIMaterial::SetNormal() { return SetReflection(0); }
int32_t CIMaterial::SetMat() { return SetReflection(1); }
int32_t CIMaterial::SetMetal() { return SetReflection(2); }
int32_t CIMaterial::SetPlastic() { return SetReflection(3); }
int32_t CIMaterial::IsNormal() { return IsReflection(0); }
int32_t CIMaterial::IsMat() { return IsReflection(1); }
int32_t CIMaterial::IsMetal() { return IsReflection(2); }
int32_t CIMaterial::IsPlastic() { return IsReflection(3); }

int32_t CIMaterial::SetTransparentColor() {
    // Always on layer 0; an omitted colour turns the transparent colour off.
    if (Given(m_interpretor, 0))
        m_material->EnableTransparentColor(0, ToEngineColour(GetArgInt(m_interpretor, 0)));
    else
        m_material->DisableTransparentColor(0);
    m_material->Refresh();
    return Changed();
}

int32_t CIMaterial::GetTransparentColor() {
    return Answer(static_cast<int32_t>(SwapRedBlue(m_material->GetTransparentColor(0)) & 0xFFFFFFu));
}

int32_t CIMaterial::IsTransparent() { return Answer(m_material->IsTransparent(0)); }

// The percentage is clamped before it is converted, so that huge numbers
// and NaN give a defined byte.
int32_t CIMaterial::SetSemiTransparency() {
    uint8_t byte = kDefaultTranslucency;
    if (Given(m_interpretor, 0))
        byte = static_cast<uint8_t>(ClampedByte(GetArgDouble(m_interpretor, 0) * 255.0 * 0.01));
    m_material->SetSemiTransparency(byte);
    return Changed();
}

int32_t CIMaterial::GetSemiTransparency() {
    // For example, 127 gives 49 + 1 = 50, 0 gives 1, and 255 gives 101, which is answered as 100.
    const int32_t percent = m_material->transparency * 100 / 255 + 1;
    return Answer(percent > 100 ? 100 : percent);
}

int32_t CIMaterial::Hide() {
    m_material->Hide();
    m_material->Refresh();
    return Changed();
}

int32_t CIMaterial::Show() {
    m_material->Show();
    m_material->Refresh();
    return Changed();
}

int32_t CIMaterial::IsVisible() { return Answer(m_material->flags & LMaterial::kHidden ? 0 : 1); }

int32_t CIMaterial::SetModeBit(uint32_t bit) {
    // On only when a non-zero value is given; an omitted argument turns the mode off.
    const int32_t on = Given(m_interpretor, 0) && GetArgInt(m_interpretor, 0) != 0 ? 1 : 0;
    switch (bit) {
    case LMaterial::kWireFrame: m_material->SetWireFrameMode(on); break;
    case LMaterial::kFlat: m_material->SetFlatMode(on); break;
    case LMaterial::kMapped: m_material->SetMappedMode(on); break;
    // Bits without an engine setter, such as additive blending, are flipped in flags directly and
    // then refreshed.
    default:
        if (on)
            m_material->flags |= bit;
        else
            m_material->flags &= ~bit;
        m_material->Refresh();
        break;
    }
    return Changed();
}

// Reads the bit from flags for every mode, including the three that have engine setters.
int32_t CIMaterial::IsModeBit(uint32_t bit) { return Answer(m_material->flags & bit ? 1 : 0); }

int32_t CIMaterial::SetWireFrame() { return SetModeBit(LMaterial::kWireFrame); }
int32_t CIMaterial::IsWireFrame() { return IsModeBit(LMaterial::kWireFrame); }
int32_t CIMaterial::SetFlat() { return SetModeBit(LMaterial::kFlat); }
int32_t CIMaterial::IsFlat() { return IsModeBit(LMaterial::kFlat); }
int32_t CIMaterial::SetMapped() { return SetModeBit(LMaterial::kMapped); }
int32_t CIMaterial::IsMapped() { return IsModeBit(LMaterial::kMapped); }
int32_t CIMaterial::SetAdditiveBlendingMode() { return SetModeBit(LMaterial::kAdditive); }
int32_t CIMaterial::IsAdditiveBlendingMode() { return IsModeBit(LMaterial::kAdditive); }

// A one-off shift of the texture coordinates; an omitted axis shifts by 0.
int32_t CIMaterial::ShiftUV() {
    CInterpretor* in = m_interpretor;
    const float du = Given(in, 0) ? ToStoredFloat(GetArgDouble(in, 0)) : 0.0f;
    const float dv = Given(in, 1) ? ToStoredFloat(GetArgDouble(in, 1)) : 0.0f;
    m_material->OffsetTextureCoords(du, dv);
    return Changed();
}

int32_t CIMaterial::AnimUV() {
    CInterpretor* in = m_interpretor;
    // With both speeds omitted, the scroll stops, but the stored speeds stay.
    if (!Given(in, 0) && !Given(in, 1)) {
        StopScroll();
        return 0;
    }
    // Each given speed replaces the old one, and an omitted speed keeps the last value.
    if (Given(in, 0))
        m_speedU = ToStoredFloat(GetArgDouble(in, 0));
    if (Given(in, 1))
        m_speedV = ToStoredFloat(GetArgDouble(in, 1));
    // One animation per material: a repeat call only changes the speeds.
    if (m_animation == 0) {
        m_animation = AddAnimation(in, this);
        if (m_animation == 0)
            RaiseError(in, kErrorOutOfMemory);
    }
    return 0;
}

int32_t CIMaterial::SetEnvironmentMapping() {
    CInterpretor* in = m_interpretor;
    // The mode is argument 0 and the layer is argument 1, while IsEnvironmentMapping reads its
    // layer from argument 0.
    m_material->SetTextureMode(LayerArg(in, 1), Given(in, 0) ? GetArgInt(in, 0) : 0);
    return Changed();
}

int32_t CIMaterial::IsEnvironmentMapping() { return Answer(m_material->IsEnvMapped(LayerArg(m_interpretor, 0))); }

int32_t CIMaterial::IsCollisionEnabled() { return Answer(m_material->IsCollisionEnabled()); }

int32_t CIMaterial::EnableCollision() {
    // An omitted argument enables collision; values other than 0 and 1 raise kErrorBadArgument.
    const int32_t on = Given(m_interpretor, 0) ? GetArgInt(m_interpretor, 0) : 1;
    if (on != 0 && on != 1)
        RaiseError(m_interpretor, kErrorBadArgument);
    if (on)
        m_material->EnableCollision();
    else
        m_material->DisableCollision();
    return Changed();
}

int32_t CIMaterial::GetName() {
    char name[kNameBuffer];
    m_material->GetName(name, sizeof name);
    Result(m_interpretor)->SetString(name, 0);
    return 0;
}

int32_t CIMaterial::SetName() {
    CInterpretor* in = m_interpretor;
    // Only a text argument renames; otherwise nothing changes and no redraw happens.
    if (Given(in, 0) && GetArg(in, 0)->GetTag() == CValue::kText)
        if (const char* name = ArgTextOrNull(in, 0)) {
            m_material->SetName(name);
            return Changed();
        }
    return 0;
}

void RegisterMaterialClass() { RegisterClassBinding(kClassMaterial, {&MakeScriptObject<CIMaterial>, nullptr}); }
