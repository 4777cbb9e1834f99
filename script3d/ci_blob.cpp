/*
 * Builds the script Blob around one engine blob of a world's blob list. ConstructFromArgs reads
 * the world, the place, the image and optional name and sizes, then resolves the image to a
 * Material through MaterialOfImage before the list makes the blob. Wrap builds the same pairing
 * around a blob that already exists. HoldMaterial keeps the chosen material referenced in
 * m_materialHold for as long as the blob uses it, and it drops that hold on ForgetWorld, on
 * Destroy and when the material is deleted. Member calls go first to the shared element members
 * and then to this class's table.
 */
#include "script3d/ci_blob.h"

#include "engine3d/blobs.h"
#include "engine3d/material.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_blob_members.h"
#include "script3d/ci_material.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/clamped_numbers.h"

#include <cmath>

namespace {
// The engine's "keep this size" value: its default size when none is given.
constexpr int32_t kKeepSize = -99999;
// The absent-string text, which an unnamed blob carries as its name.
constexpr char kUnnamedBlob[] = "Default string";

// Null when argument i is not an object or is an object of another class.
CIBaseClassImpl* ObjectOfClass(CInterpretor* in, int32_t i, uint32_t classId) {
    CIBaseClassImpl* object = ObjectArgumentOrNull(in, i);
    return object != nullptr && object->m_classId == classId ? object : nullptr;
}

// Argument i as an integer size; runtime error 14 for anything else.
int32_t IntegerSize(CInterpretor* in, int32_t i) {
    // A missing or default argument raises the error before its kind is looked at.
    if (GetArgCount(in) <= i || IsArgDefault(in, i))
        RaiseError(in, kErrorBadArgument);
    const CValue* value = GetArg(in, i);
    if (value->GetTag() == CValue::kInt)
        return ClampedSize(GetArgInt(in, i));
    // A non-number becomes NAN, and because NAN never equals its floor it raises like a fraction
    // does: 3.0 passes as 3, while 2.5 and a text raise.
    const double d = value->GetTag() == CValue::kDouble ? GetArgDouble(in, i) : NAN;
    if (!(d == std::floor(d)))
        RaiseError(in, kErrorBadArgument);
    return ClampedSize(d);
}

// Runs the creation of a new script object; a failed creation frees it.
template <class T, class F>
T* Made(T* object, F create) {
    // If creation throws, the half-made object is destroyed and the error goes on to the caller;
    // only an object that was fully made gets an instance number.
    try {
        create(object);
    } catch (...) {
        object->Destroy(0);
        throw;
    }
    object->AssignInstanceNumber();
    return object;
}
}  // namespace

CIBlob::CIBlob(CInterpretor* interpretor) : CIWorldElement(interpretor, kClassBlob) {}

L3DBlob* CIBlob::Blob() const { return static_cast<L3DBlob*>(m_object); }

// m_materialHold holds a reference to the material so that collection leaves it; null clears both
// the pointer and the hold.
void CIBlob::HoldMaterial(CIMaterial* material) {
    m_material = material;
    if (material != nullptr)
        m_materialHold.SetObject(material, 1);
    else
        m_materialHold.Clear();
}

CIMaterial* CIBlob::NewMaterial(CIWorld* world, CITexture* texture) {
    return CIMaterial::Make(m_interpretor, world, texture->GetEngineTexture());
}

// Kinds are tried in a fixed order: Material, Texture, Surface and then file name. A Material is
// returned as it is, and its world is checked by the caller.
CIMaterial* CIBlob::MaterialOfImage(CIWorld* world, int32_t i) {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) <= i || IsArgDefault(in, i))
        RaiseError(in, kErrorBadArgument);
    if (auto* material = static_cast<CIMaterial*>(ObjectOfClass(in, i, kClassMaterial)))
        return material;
    if (auto* texture = static_cast<CITexture*>(ObjectOfClass(in, i, kClassTexture))) {
        // A texture from another world is refused.
        if (texture->GetWorld() != world)
            RaiseError(in, kErrorTextureOtherWorld);
        return NewMaterial(world, texture);
    }
    if (auto* surface = dynamic_cast<CISurface*>(ObjectOfClass(in, i, kClassSurface))) {
        CITexture* texture = Made(new CITexture(in), [&](CITexture* t) { t->CreateNamed(world, surface); });
        return NewMaterial(world, texture);
    }
    // Anything that is not a non-empty text at this point raises.
    const char* file = GetArg(in, i)->GetTag() == CValue::kText ? ArgTextOrNull(in, i) : nullptr;
    if (file == nullptr || *file == 0)
        RaiseError(in, kErrorBadArgument);
    CITexture* texture = Made(new CITexture(in), [&](CITexture* t) { t->CreateFromImage(world, file); });
    return NewMaterial(world, texture);
}

// Argument 0 is the world. The position starts at argument 1, and ReadPositionArgs returns the
// index of the image argument, with 0 meaning the position could not be read. With a single
// argument the place stays at the origin and the image index 1 is missing, so MaterialOfImage
// raises.
void CIBlob::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    auto* world = static_cast<CIWorld*>(ObjectOfClass(in, 0, kClassWorld));
    L3DLocation place(0, 0, 0, 0, 0, 0);
    int32_t next = 1;
    if (GetArgCount(in) > 1) {
        next = ReadPositionArgs(in, place, 1);
        if (next == 0)
            RaiseError(in, kErrorBadArgument);
    }
    // The arguments after the image: a name, then at most two integer sizes.
    const char* name = nullptr;
    int32_t sizes[2] = {kKeepSize, kKeepSize};
    int32_t sizeCount = 0;
    // Past the image, defaults are skipped and the order is free: one text becomes the name and up
    // to two numbers fill width and then height. For example, (w, p, "a.bmp", 32, "tag", 16) gives
    // the name "tag" with width 32 and height 16.
    for (int32_t i = next + 1; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i))
            continue;
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kText) {
            if (name != nullptr)
                RaiseError(in, kErrorBadArgument);
            name = GetArgString(in, i);
        } else if (value->GetTag() == CValue::kInt || value->GetTag() == CValue::kDouble) {
            if (sizeCount == 2)
                RaiseError(in, kErrorBadArgument);
            sizes[sizeCount++] = IntegerSize(in, i);
        } else {
            RaiseError(in, kErrorBadArgument);
        }
    }
    // The world is checked only after the argument scan, so argument errors are reported first.
    if (world == nullptr)
        RaiseError(in, kErrorObjectWithoutWorld);
    L3DWorld* engine = world->GetEngineWorld();
    if (engine == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    CIMaterial* material = MaterialOfImage(world, next);
    // This also catches a Material argument that belongs to a different world.
    if (material->GetWorld() != world || material->GetEngineMaterial() == nullptr)
        RaiseError(in, kErrorMaterialOtherWorld);
    HoldMaterial(material);
    // An unnamed blob carries the absent-string text as its engine name.
    L3DBlob* blob = engine->GetBlobList().AddBlob(&place, name != nullptr ? name : kUnnamedBlob,
                                                  sizes[0], sizes[1], material->GetEngineMaterial(), this);
    // A null blob from the list is reported as out of memory.
    if (blob == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    // The world is set and the location refreshed before the engine blob is bound to this object.
    SetWorld(world);
    LocationChanged();
    BindEngineObject(blob, blob, nullptr);
}

// Used for blobs of a loaded scene. An engine blob without a material raises, and its material is
// wrapped before the blob so that the new wrapper can hold it.
CILocation* CIBlob::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    auto* scriptWorld = dynamic_cast<CIWorld*>(world);
    LMaterial* engineMaterial = static_cast<L3DBlob*>(object)->GetMaterial();
    if (engineMaterial == nullptr)
        RaiseError(interpretor, kErrorBlobWithoutMaterial);
    CIMaterial* material = CIMaterial::Wrap(interpretor, scriptWorld, engineMaterial);
    CIBlob* wrapper = WrapElement<CIBlob>(interpretor, world, object);
    if (wrapper != nullptr)
        wrapper->HoldMaterial(material);
    return wrapper;
}

// The material hold is let go before the base class forgets the world.
void CIBlob::ForgetWorld() {
    HoldMaterial(nullptr);
    CILocation::ForgetWorld();
}

// The material's deletion detaches this object from the engine blob it held; any other deletion
// goes to the base class.
int32_t CIBlob::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object != nullptr && object == m_material) {
        // The quad keeps its polygons; this object lets go of both.
        HoldMaterial(nullptr);
        UnlinkEngineObject();
        EngineObjectDestroyed(static_cast<LManageCLBKObject*>(m_object));
        return 0;
    }
    return CILocation::OnObjectDeleted(object);
}

void CIBlob::RemoveFromWorld(L3DWorld* world, L3DObject* element) {
    world->GetBlobList().DeleteBlob(static_cast<L3DBlob*>(element));
}

// The material hold is released first and the object deletes itself last, so it must not be
// touched after this call.
void CIBlob::Destroy(int32_t releaseAll) {
    HoldMaterial(nullptr);
    CIWorldElement::Destroy(releaseAll);
    delete this;
}

// ---- members ----

void CIBlob::CallMember(int32_t memberId) {
    // Handlers for the members that CallElementMember leaves to this class.
    static const CDispatchEntry<CIBlob> kHandlers[] = {
        TW_MEMBER(Blob, SetWidth),       TW_MEMBER(Blob, SetHeight),      TW_MEMBER(Blob, SetImage),
        TW_MEMBER(Blob, GetMaterial),    TW_MEMBER(Blob, GetTexture),     TW_MEMBER(Blob, IsAxisMovingX),
        TW_MEMBER(Blob, IsAxisMovingY),  TW_MEMBER(Blob, IsAxisMovingZ),  TW_MEMBER(Blob, SetAxisMovingX),
        TW_MEMBER(Blob, SetAxisMovingY), TW_MEMBER(Blob, SetAxisMovingZ),
    };
    if (!CallElementMember(memberId))
        DispatchMember(this, kHandlers, memberId);
}

// Only the chosen dimension changes: width gives Build(size, kKeepSize, nullptr), and height keeps
// the width.
int32_t CIBlob::SetSize(int32_t which) {
    const int32_t size = IntegerSize(m_interpretor, 0);
    Blob()->Build(which == 0 ? size : kKeepSize, which == 1 ? size : kKeepSize, nullptr);
    LocationChanged();
    return 0;
}

int32_t CIBlob::SetWidth() { return SetSize(0); }
int32_t CIBlob::SetHeight() { return SetSize(1); }

int32_t CIBlob::SetImage() {
    CInterpretor* in = m_interpretor;
    auto* world = static_cast<CIWorld*>(m_world);
    // A Material replaces the quad's material and becomes the held one.
    if (auto* material = static_cast<CIMaterial*>(ObjectOfClass(in, 0, kClassMaterial))) {
        if (material->GetWorld() != world || material->GetEngineMaterial() == nullptr)
            RaiseError(in, kErrorMaterialOtherWorld);
        Blob()->Build(kKeepSize, kKeepSize, material->GetEngineMaterial());
        HoldMaterial(material);
    } else if (auto* texture = static_cast<CITexture*>(ObjectOfClass(in, 0, kClassTexture))) {
        // A Texture is put into slot 0 of the current material rather than into a new one, so
        // every user of that material sees the change.
        if (texture->GetWorld() != world)
            RaiseError(in, kErrorTextureOtherWorld);
        if (m_material != nullptr && m_material->GetEngineMaterial() != nullptr)
            m_material->GetEngineMaterial()->SetTexture(0, texture->GetEngineTexture());
    } else if (auto* surface = dynamic_cast<CISurface*>(ObjectOfClass(in, 0, kClassSurface))) {
        // A Surface with no current material returns without refreshing the location.
        LMaterial* engineMaterial = m_material != nullptr ? m_material->GetEngineMaterial() : nullptr;
        if (engineMaterial == nullptr)
            return 0;
        // An existing texture in slot 0 is reloaded from the surface; otherwise a new texture is
        // made from it and placed in slot 0.
        if (CITexture* texture = CITexture::WrapTexture(in, world, engineMaterial->GetTexture(0))) {
            texture->LoadSurface(surface);
        } else {
            texture = Made(new CITexture(in), [&](CITexture* t) { t->CreateNamed(world, surface); });
            engineMaterial->SetTexture(0, texture->GetEngineTexture());
        }
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    LocationChanged();
    return 0;
}

// Answers the held Material or 0.
int32_t CIBlob::GetMaterial() {
    if (m_material != nullptr)
        Result(m_interpretor)->SetObject(m_material, 1);
    else
        Result(m_interpretor)->SetInt(0);
    return 0;
}

int32_t CIBlob::GetTexture() {
    LMaterial* engineMaterial = m_material != nullptr ? m_material->GetEngineMaterial() : nullptr;
    CITexture::ReturnWrapped(m_interpretor, static_cast<CIWorld*>(m_world),
                             engineMaterial != nullptr ? engineMaterial->GetTexture(0) : nullptr);
    return 0;
}

int32_t CIBlob::IsAxis(uint8_t flag) { return Answer(Blob()->GetAxisFlags() & flag ? 1 : 0); }

int32_t CIBlob::SetAxis(uint8_t flag) {
    CInterpretor* in = m_interpretor;
    // With no argument or a default one the flag is set; only 0 and 1 are accepted.
    const int32_t on = GetArgCount(in) > 0 && !IsArgDefault(in, 0) ? GetArgInt(in, 0) : 1;
    if (on != 0 && on != 1)
        RaiseError(in, kErrorBadArgument);
    const uint8_t flags = Blob()->GetAxisFlags();
    // Only the given flag bit changes, and the other axis flags are kept.
    Blob()->SetAxisFlags(static_cast<uint8_t>(on ? flags | flag : flags & ~flag));
    LocationChanged();
    return 0;
}

int32_t CIBlob::IsAxisMovingX() { return IsAxis(L3DBlob::kAxisX); }
int32_t CIBlob::IsAxisMovingY() { return IsAxis(L3DBlob::kAxisY); }
int32_t CIBlob::IsAxisMovingZ() { return IsAxis(L3DBlob::kAxisZ); }
int32_t CIBlob::SetAxisMovingX() { return SetAxis(L3DBlob::kAxisX); }
int32_t CIBlob::SetAxisMovingY() { return SetAxis(L3DBlob::kAxisY); }
int32_t CIBlob::SetAxisMovingZ() { return SetAxis(L3DBlob::kAxisZ); }

// Binds the class id to its factory and registers Wrap for the blob kind, so blobs of loaded
// scenes can get wrappers.
void RegisterBlobClass() {
    RegisterClassBinding(kClassBlob, {&MakeScriptObject<CIBlob>, nullptr});
    CILocation::RegisterWrapperFactory(L3DBlob::kKindBlob, &CIBlob::Wrap);
}
