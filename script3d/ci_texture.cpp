/*
 * Makes and runs the script Texture class over one engine texture of a script world. Each creation
 * path makes the engine texture, fills it from a surface picture, a new blank surface or an image
 * file, joins the world's texture list and then installs the callbacks. Through those callbacks
 * the engine refills the texture with RefillFromOwner, which goes to ListLoader: the linked source
 * surface's picture, or else the file loaded into m_buffer. m_world, m_texture and m_source are
 * shared by every member and are cleared by Destroy, OnObjectDeleted and EngineObjectDestroyed.
 * After that, Texture() raises instead of reaching the engine.
 */
#include "script3d/ci_texture.h"

#include "engine3d/material.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "graphics2d/color_depths.h"
#include "runtime/package/program_container.h"
#include "script3d/ci_texture_members.h"
#include "script3d/ci_world.h"
#include "script3d/freed_wrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Engine name buffers: names hold at most 255 characters, file names 259.
constexpr int32_t kNameBuffer = 256;
constexpr int32_t kFileNameBuffer = 260;
// The buffer for a package element's full path.
constexpr int32_t kFullPathBuffer = 1024;
// The size of a blank texture when the constructor is given no numbers.
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

// The file name without directory and extension.
std::string BareName(const char* file) {
    // Everything up to the last slash, backslash or colon is cut before the dot is sought. So
    // "maps/wall.tga" gives "wall", "a.b.png" gives "a.b", and "dir.x/name" gives "name".
    std::string name(file);
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Returns 0 so that text getters can end with return AnswerText(...).
int32_t AnswerText(CInterpretor* in, const char* text) {
    Result(in)->SetString(text, 0);
    return 0;
}

}  // namespace

CITexture::CITexture(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassTexture, true) {}

CITexture::~CITexture() = default;

// ---- creation ----

void CITexture::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIWorld* world = nullptr;
    CISurface* surface = nullptr;
    const char* file = nullptr;
    const char* name = nullptr;
    int32_t numbers[2] = {kDefaultWidth, kDefaultHeight};
    int32_t count = 0;
    // Arguments are sorted by kind, not position. Objects are told apart by class id. A text is
    // the file only if it comes before any number, and a text after a number is the name. Up to
    // two numbers set width then height, and further ones are ignored. For example, (world, 256,
    // 128, "sky") makes a blank 256x128 texture named "sky".
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i))
            continue;
        const CValue* value = GetArg(in, i);
        switch (value->GetTag()) {
        case CValue::kObject: {
            CIBaseClassImpl* object = value->GetObject();
            if (object != nullptr && object->m_classId == kClassWorld)
                world = dynamic_cast<CIWorld*>(object);
            else if (object != nullptr && object->m_classId == kClassSurface)
                surface = dynamic_cast<CISurface*>(object);
            else
                RaiseError(in, kErrorBadArgument);
            break;
        }
        case CValue::kText:
            if (count == 0 && file == nullptr)
                file = GetArgString(in, i);
            else if (count > 0)
                name = GetArgString(in, i);
            break;
        default:
            if (count < 2)
                numbers[count++] = GetArgInt(in, i);
            break;
        }
    }
    if (world == nullptr)
        RaiseError(in, kErrorNoWorld);
    // A surface wins over a file and over numbers. A file wins over numbers, and numbers or a name
    // alone make a blank texture.
    if (surface != nullptr)
        CreateNamed(world, surface);
    else if (file == nullptr)
        CreateEmpty(world, numbers[0], numbers[1], name);
    else
        CreateFromImage(world, file);
    // The instance number is assigned only once a creation path has returned.
    AssignInstanceNumber();
}

L3DWorld* CITexture::EngineWorldOf(CIWorld* world) {
    L3DWorld* engine = world != nullptr ? world->GetEngineWorld() : nullptr;
    if (engine == nullptr)
        RaiseError(m_interpretor, kErrorNoEngineWorld);
    return engine;
}

LTexture* CITexture::NewEngineTexture(CIWorld* world, const char* name) {
    m_world = world;
    // A null from CreateTexture is reported as kErrorOutOfMemory.
    m_texture = world->GetEngineWorld()->CreateTexture(name, nullptr);
    if (m_texture == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    return m_texture;
}

int32_t CITexture::FollowTextureDepth() {
    // Sets the interpreter's image depth to the world's texture depth, but only when they differ,
    // so surfaces made afterwards match the texture.
    const int32_t depth = m_world->GetEngineWorld()->ResolveColourDepth();
    if (GetImageColorDepth(m_interpretor) != depth)
        SetImageColorDepth(m_interpretor, depth);
    return depth;
}

void CITexture::CreateNamed(CIWorld* world, CISurface* surface) {
    EngineWorldOf(world);
    char name[32];
    // "Texture " plus any int is at most 19 characters, well inside 32.
    std::snprintf(name, sizeof name, "Texture %i", int(world->NextTextureNumber()));
    NewEngineTexture(world, name);
    FollowTextureDepth();
    // The link must come first, because TakeSurfacePicture copies only when both m_source and
    // m_texture are set.
    LinkSource(surface);
    TakeSurfacePicture();
    JoinTextureList();
    InstallCallbacks();
}

void CITexture::CreateEmpty(CIWorld* world, int32_t width, int32_t height, const char* name) {
    EngineWorldOf(world);
    char counted[32];
    if (name == nullptr || *name == 0) {
        std::snprintf(counted, sizeof counted, "Texture %i", int(world->NextTextureNumber()));
        name = counted;
    }
    NewEngineTexture(world, name);
    const int32_t depth = FollowTextureDepth();
    // The surface is made here at the texture's depth and becomes the source. If CreateBuffer
    // throws, the surface is destroyed and the exception passed on.
    auto* surface = new (std::nothrow) CISurface(m_interpretor);
    if (surface == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    try {
        surface->CreateBuffer(width, height, depth, 0);
    } catch (...) {
        surface->Destroy(0);
        throw;
    }
    // A buffer that was made without leaving the surface alive is also treated as out of memory.
    if (!surface->m_alive) {
        surface->Destroy(0);
        RaiseError(m_interpretor, kErrorOutOfMemory);
    }
    LinkSource(surface);
    TakeSurfacePicture();
    JoinTextureList();
    NotifyViews();
    // The new surface is marked dirty and fully invalidated after the texture has taken its
    // picture.
    surface->SetDirty();
    surface->InvalidateAll();
    InstallCallbacks();
}

void CITexture::CreateFromImage(CIWorld* world, const char* file) {
    if (file == nullptr || *file == 0)
        RaiseError(m_interpretor, kErrorEmptyTextureName);
    EngineWorldOf(world);
    CProgramContainer* package = PackageOf(m_interpretor);
    // A package picture of that name gives the full path, which becomes m_name and is what gets
    // loaded, plus its element name for the texture. Otherwise the file is used as given, named by
    // BareName.
    CElement* element = package != nullptr ? package->FindElement(file, kBankPictures) : nullptr;
    std::string name;
    if (element != nullptr) {
        char full[kFullPathBuffer];
        element->GetFullPath(full, sizeof full);
        m_name = full;
        name = element->GetName();
    } else {
        m_name = file;
        name = BareName(file);
    }
    if (name.empty())
        RaiseError(m_interpretor, kErrorEmptyImageName);
    NewEngineTexture(world, name.c_str());
    // m_buffer must exist at the world's depth before the load, because ListLoader loads the file
    // into it.
    if (!m_buffer.Create(m_interpretor, world->GetEngineWorld()->ResolveColourDepth()))
        RaiseError(m_interpretor, kErrorInvalidReference);
    if (!LoadThroughList(m_name.c_str()))
        RaiseError(m_interpretor, kErrorEmptyTextureName);
    // The texture joins the list only after a successful load.
    JoinTextureList();
    InstallCallbacks();
}

CITexture* CITexture::WrapTexture(CInterpretor* in, CIWorld* world, LTexture* texture) {
    if (texture == nullptr)
        return nullptr;
    // The callback object is how one wrapper per engine texture is found again.
    if (auto* existing = dynamic_cast<CITexture*>(texture->GetCallback()))
        return existing;
    auto* wrapper = new (std::nothrow) CITexture(in);
    if (wrapper == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    char file[kFileNameBuffer];
    texture->GetFileName(file, sizeof file);
    // The world's depth is preferred, with the texture's own depth used when there is no engine
    // world.
    const int32_t depth = world != nullptr && world->GetEngineWorld() != nullptr
                              ? world->GetEngineWorld()->GetColourDepth()
                              : texture->CheckColourDepth();
    // At this point m_texture is still null, so Destroy deletes the wrapper without touching the
    // engine texture.
    if (!wrapper->m_buffer.Create(in, depth)) {
        wrapper->Destroy(0);
        RaiseError(in, kErrorInvalidReference);
    }
    wrapper->m_world = world;
    wrapper->m_texture = texture;
    wrapper->m_name = file;
    wrapper->InstallCallbacks();
    wrapper->AssignInstanceNumber();
    return wrapper;
}

void CITexture::ReturnWrapped(CInterpretor* in, CIWorld* world, LTexture* texture) {
    CITexture* wrapper = WrapTexture(in, world, texture);
    if (wrapper != nullptr)
        Result(in)->SetObject(wrapper, 1);
    else
        Result(in)->SetInt(0);
}

// ---- links ----

void CITexture::LinkSource(CISurface* surface) {
    // Any previous source is released first, with its back link and m_conversion. The new surface
    // is held in m_sourceHold and linked both ways.
    UnlinkSource();
    m_source = surface;
    m_sourceHold.SetObject(surface, 1);
    surface->SetTextureLink(this);
}

void CITexture::UnlinkSource() {
    // The held value turns to 0 when the surface is destroyed without telling
    // this object (the interpreter releasing everything).
    if (m_source != nullptr && m_sourceHold.GetTag() == CValue::kObject && m_sourceHold.GetObject() == m_source &&
        m_source->GetTextureLink() == this)
        m_source->SetTextureLink(nullptr);
    m_source = nullptr;
    m_sourceHold.Clear();
    // The conversion surface belongs to the old source's picture, so it goes with it.
    m_conversion.reset();
}

void CITexture::InstallCallbacks() {
    // The callback object lets WrapTexture, RefillFromOwner and EngineObjectDestroyed find this
    // wrapper.
    m_texture->SetCallback(this);
    m_texture->updateCallback = &RefillFromOwner;
}

void CITexture::ClearCallbacks() {
    if (m_texture == nullptr)
        return;
    // The callback is cleared only while it is still this object.
    if (m_texture->GetCallback() == this)
        m_texture->SetCallback(nullptr);
    m_texture->updateCallback = nullptr;
}

void CITexture::JoinTextureList() {
    if (m_world->GetEngineWorld()->GetTextureList().AddTexture(m_texture) != 0)
        RaiseError(m_interpretor, kErrorOutOfMemory);
}

bool CITexture::LoadThroughList(const char* file) {
    L3DWorld* engine = m_world->GetEngineWorld();
    LTextureList& list = engine->GetTextureList();
    list.SetSearchPath("");
    // The list's loader and its argument are saved and put back after the load, so ListLoader
    // serves only this one load, with this object as its argument.
    const LTextureList::UserLoadCallback oldLoader = list.GetUserLoadCallback();
    void* oldArgument = list.GetUserLoadArgument();
    engine->SetUserLoadCallback(&ListLoader, this);
    const int32_t loaded = list.LoadTextureImage(m_texture, file);
    engine->SetUserLoadCallback(oldLoader, oldArgument);
    return loaded != 0;
}

void CITexture::NotifyViews() {
    if (m_world != nullptr)
        m_world->RefreshViews();
}

void CITexture::TakeSurfacePicture() {
    if (m_source != nullptr && m_texture != nullptr)
        TakePicture(m_source->GetPicture());
}

bool CITexture::TakePicture(CSurface* picture) {
    // m_conversion is passed so that a conversion surface can be kept and reused between
    // refreshes.
    if (!CopyPictureToTexture(m_interpretor, picture, m_texture, &m_conversion))
        return false;
    // As after any load: the device image is made again, materials hear of it.
    m_texture->ReleaseDevice();
    if (m_world != nullptr && m_world->GetEngineWorld() != nullptr)
        m_world->GetEngineWorld()->GetMaterialList().TextureChanged(m_texture);
    return true;
}

int32_t CITexture::ListLoader(LTexture* texture, const char* path, void* argument) {
    auto* owner = static_cast<CITexture*>(argument);
    if (owner == nullptr)
        return 0;
    // While a source is linked, the path is ignored and the surface picture is copied. Otherwise
    // the file at path is loaded through m_buffer.
    if (owner->m_source != nullptr)
        return CopyPictureToTexture(owner->m_interpretor, owner->m_source->GetPicture(), texture, &owner->m_conversion)
                   ? 1
                   : 0;
    return LoadTextureImageFile(&owner->m_buffer, texture, path) ? 1 : 0;
}

int32_t CITexture::RefillFromOwner(LTexture* texture) {
    auto* owner = dynamic_cast<CITexture*>(texture->GetCallback());
    if (owner == nullptr)
        return 0;
    // The texture's refill path is m_name, the same name LoadThroughList was given.
    return ListLoader(texture, owner->m_name.c_str(), owner);
}

// ---- life ----

void CITexture::Destroy(int32_t releaseAll) {
    // The texture is kept in a local because callbacks and m_texture are cleared first, so the
    // engine cannot call back into this object while it is taken down.
    LTexture* texture = m_texture;
    ClearCallbacks();
    m_texture = nullptr;
    if (m_world != nullptr && texture != nullptr) {
        if (L3DWorld* engine = m_world->GetEngineWorld()) {
            // A texture that never joined the list is still this object's.
            if (engine->GetTextureList().DeleteTexture(texture) == LTextureList::kAbsent)
                engine->DeleteTexture(texture);
            NotifyViews();
        }
    }
    UnlinkSource();
    m_world = nullptr;
    m_buffer.Release();
    m_name.clear();
    CIBaseClassImpl::Destroy(releaseAll);
    // The object deletes itself, so nothing may use it after Destroy returns.
    delete this;
}

int32_t CITexture::OnObjectDeleted(CIBaseClassImpl* object) {
    // When the world goes, the texture pointer is dropped but not deleted, since the texture
    // belongs to that world's engine. When the source goes, it is unlinked and the texture is
    // dropped as well.
    if (object == m_world && m_world != nullptr) {
        ClearCallbacks();
        m_world = nullptr;
        m_texture = nullptr;
        SetBusyOnce();
    } else if (object == m_source && m_source != nullptr) {
        UnlinkSource();
        ClearCallbacks();
        m_texture = nullptr;
        SetBusyOnce();
    }
    return 0;
}

void CITexture::EngineObjectDestroyed(void* object) {
    // The engine passes its callback object, so the comparison goes through the LManageCLBKObject
    // base of the texture.
    if (m_texture == nullptr || object != static_cast<LManageCLBKObject*>(m_texture))
        return;
    // The engine is freeing it (a world going, a scene replaced): neither the
    // texture nor a world that may be going with it is reached again.
    m_texture = nullptr;
    m_world = nullptr;
    DeleteWrapperOfFreedData(this, m_activeCalls);
}

// ---- the surface side ----

int32_t CITexture::GetWidth() { return m_texture != nullptr ? m_texture->GetWidth() : 0; }
int32_t CITexture::GetHeight() { return m_texture != nullptr ? m_texture->GetHeight() : 0; }
int32_t CITexture::GetDepth() { return m_texture != nullptr ? m_texture->CheckColourDepth() : 0; }

bool CITexture::CopyInto(CSurface* picture) {
    // No conversion is done here: the picture's depth must equal the texture's bits per pixel.
    if (m_texture == nullptr || m_texture->GetPixels() == nullptr || picture == nullptr ||
        picture->GetDepth() != m_texture->GetBitsPerPixel())
        return false;
    uint8_t* top = picture->Lock();
    const CSurfaceImpl* impl = picture->GetImpl();
    if (top == nullptr) {
        picture->Unlock();
        return false;
    }
    // Rows are the smaller of the two heights, and row bytes the smaller of the magnitude of the
    // picture's pitch and the texture's pitch. Destination rows advance by rowStep. For a picture
    // of 100 rows and pitch -256 against a texture of 64 rows and pitch 320, 64 rows of 256 bytes
    // are copied.
    const int32_t rows = std::min(picture->GetHeight(), m_texture->GetHeight());
    const int32_t pitch = impl->pitch < 0 ? -impl->pitch : impl->pitch;
    const size_t row = size_t(std::min(pitch, m_texture->GetPitch()));
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(top + ptrdiff_t(y) * impl->rowStep, m_texture->GetPixels() + size_t(y) * m_texture->GetPitch(),
                    row);
    picture->Unlock();
    return true;
}

void CITexture::RefreshFrom(CSurface* picture) {
    if (m_texture == nullptr || m_world == nullptr || m_world->GetEngineWorld() == nullptr)
        return;
    const int32_t depth = m_world->GetEngineWorld()->GetColourDepth();
    // The depth is brought up to date before copying. Views are refreshed only when the copy
    // succeeds.
    if (GetImageColorDepth(m_interpretor) != depth)
        SetImageColorDepth(m_interpretor, depth);
    if (TakePicture(picture))
        NotifyViews();
}

// ---- members ----

void CITexture::CallMember(int32_t memberId) {
    static const CDispatchEntry<CITexture> kHandlers[] = {
        TW_MEMBER(Texture, Load),       TW_MEMBER(Texture, SetTiling),  TW_MEMBER(Texture, SetOffset),
        TW_MEMBER(Texture, GetTilingX), TW_MEMBER(Texture, GetTilingY), TW_MEMBER(Texture, GetOffsetX),
        TW_MEMBER(Texture, GetOffsetY), TW_MEMBER(Texture, GetName),    TW_MEMBER(Texture, SetName),
        TW_MEMBER(Texture, GetFileName), TW_MEMBER(Texture, GetSurface),
    };
    DispatchMember(this, kHandlers, memberId);
}

LTexture* CITexture::Texture() {
    // Both the texture and the world link are required. Either one cleared raises
    // kErrorOutOfMemory.
    if (m_texture == nullptr || m_world == nullptr)
        RaiseError(m_interpretor, kErrorOutOfMemory);
    return m_texture;
}

int32_t CITexture::Load() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0))
        RaiseError(in, kErrorBadArgument);
    // Called only for its check, before the argument is looked at.
    Texture();
    const CValue* value = GetArg(in, 0);
    if (value->GetTag() == CValue::kObject) {
        CIBaseClassImpl* object = value->GetObject();
        // An object other than a surface is a bad argument.
        auto* surface = object != nullptr && object->m_classId == kClassSurface ? dynamic_cast<CISurface*>(object)
                                                                                : nullptr;
        if (surface == nullptr)
            RaiseError(in, kErrorBadArgument);
        LoadSurface(surface);
        return 0;
    }
    const char* file = ArgTextOrNull(in, 0);
    // A non-text value, a null string or an empty string all raise kErrorEmptyImageName.
    if (value->GetTag() != CValue::kText || file == nullptr || *file == 0)
        RaiseError(in, kErrorEmptyImageName);
    LoadFile(file);
    return 0;
}

void CITexture::LoadSurface(CISurface* surface) {
    LTexture* texture = Texture();
    FollowTextureDepth();
    LinkSource(surface);
    TakeSurfacePicture();
    // A surface source has no file, so both names are emptied.
    m_name.clear();
    texture->SetFileName("");
    NotifyViews();
}

void CITexture::LoadFile(const char* file) {
    CInterpretor* in = m_interpretor;
    LTexture* texture = Texture();
    // The buffer is made again at the world's current depth for each load.
    if (!m_buffer.Create(in, m_world->GetEngineWorld()->ResolveColourDepth()))
        RaiseError(in, kErrorInvalidReference);
    // A failed load leaves the names and the source as they were. While a
    // source is linked the loader copies it: it is set aside for the load.
    const std::string previous = m_name;
    char previousFile[kFileNameBuffer];
    texture->GetFileName(previousFile, sizeof previousFile);
    m_name = file;
    CISurface* source = m_source;
    // With m_source cleared, ListLoader loads the file instead of copying the surface. The source
    // is put back, and it is unlinked only when the load succeeds.
    m_source = nullptr;
    const bool loaded = LoadThroughList(file);
    m_source = source;
    if (!loaded) {
        m_name = previous;
        texture->SetFileName(previousFile);
        RaiseError(in, kErrorInvalidReference);
    }
    UnlinkSource();
    NotifyViews();
}

int32_t CITexture::SetPair(void (LTexture::*set)(float, float), void (LTexture::*get)(float*, float*) const) {
    CInterpretor* in = m_interpretor;
    LTexture* texture = Texture();
    float pair[2];
    (texture->*get)(&pair[0], &pair[1]);
    for (int32_t i = 0; i < 2 && i < GetArgCount(in); ++i)
        if (!IsArgDefault(in, i))
            pair[i] = GetArgFloat(in, i);
    (texture->*set)(pair[0], pair[1]);
    NotifyViews();
    // The source surface is marked dirty and invalidated after the change.
    if (m_source != nullptr) {
        m_source->SetDirty();
        m_source->InvalidateAll();
    }
    return 0;
}

int32_t CITexture::AnswerPair(void (LTexture::*get)(float*, float*) const, int32_t which) {
    float pair[2];
    (Texture()->*get)(&pair[0], &pair[1]);
    // which 0 is the x value and 1 is the y value.
    Result(m_interpretor)->SetDouble(pair[which]);
    return 0;
}

int32_t CITexture::SetTiling() { return SetPair(&LTexture::SetTiling, &LTexture::GetTiling); }
int32_t CITexture::SetOffset() { return SetPair(&LTexture::SetOffset, &LTexture::GetOffset); }
int32_t CITexture::GetTilingX() { return AnswerPair(&LTexture::GetTiling, 0); }
int32_t CITexture::GetTilingY() { return AnswerPair(&LTexture::GetTiling, 1); }
int32_t CITexture::GetOffsetX() { return AnswerPair(&LTexture::GetOffset, 0); }
int32_t CITexture::GetOffsetY() { return AnswerPair(&LTexture::GetOffset, 1); }

int32_t CITexture::GetName() {
    char name[kNameBuffer];
    Texture()->GetName(name, sizeof name);
    return AnswerText(m_interpretor, name);
}

int32_t CITexture::SetName() {
    CInterpretor* in = m_interpretor;
    LTexture* texture = Texture();
    // A missing or non-text argument leaves the name unchanged, without raising an error.
    if (GetArgCount(in) > 0 && GetArg(in, 0)->GetTag() == CValue::kText)
        if (const char* name = ArgTextOrNull(in, 0))
            texture->SetName(name);
    return 0;
}

int32_t CITexture::GetFileName() {
    char file[kNameBuffer];
    Texture()->GetFileName(file, sizeof file);
    return AnswerText(m_interpretor, file);
}

int32_t CITexture::GetSurface() {
    if (m_source != nullptr)
        Result(m_interpretor)->SetObject(m_source, 1);
    else
        Result(m_interpretor)->SetInt(0);
    return 0;
}

// The class is registered with MakeScriptObject<CITexture> as its factory and a null second entry.
void RegisterTextureClass() { RegisterClassBinding(kClassTexture, {&MakeScriptObject<CITexture>, nullptr}); }
