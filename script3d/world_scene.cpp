/*
 * Moves scenes and single objects between the engine world and scene files or package elements.
 * ReadSceneOptions turns a script's trailing arguments into a reader or writer mask. Each loader
 * takes a package element of the 3D bank when one has the given name, otherwise a file whose kind
 * IdentifySceneFile reports. It points the texture list's search path at the scene's folder, reads
 * the scene, and then wraps the world's textures as script textures. A packaged load routes
 * texture loading through the package only for the duration of the read. Every failure raises a
 * runtime error.
 */
#include "script3d/world_scene.h"

#include "runtime/classes/script_class.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruv_file.h"
#include "scenefiles/scene_identify.h"
#include "scenefiles/tds_file.h"
#include "script3d/ci_world.h"
#include "script3d/ci_texture.h"
#include "script3d/texture_buffer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The "ONLY" constants and their bits in the readers' and writers' masks.
struct OnlyOption {
    uint32_t constant;
    uint32_t loadBit;
    uint32_t saveBit;
};
// Load and save bits match for every constant except the last, which sets 0x800 when loading and
// 0x1000 when saving.
constexpr OnlyOption kOnlyOptions[] = {
    {0x89AF0004, 0x2, 0x2},    {0x89AF0008, 0x4, 0x4},   {0x89AF0010, 0x8, 0x8},
    {0x89AF0020, 0x10, 0x10},  {0x89AF0040, 0x20, 0x20}, {0x89AF0080, 0x40, 0x40},
    {0x89AF0100, 0x80, 0x80},  {0x89AF0200, 0x800, 0x1000},
};

}  // namespace

// The mask starts at the load or save default. From `first` on, each integer argument must be one
// of the table's constants (otherwise kErrorBadOnlyConstant) and ORs in its bit, so repeating a
// constant changes nothing. A text argument names the texture folder, and the last one wins;
// arguments of any other kind are skipped.
uint32_t ReadSceneOptions(CInterpretor* in, int32_t first, bool forSave, const char** textureFolder) {
    uint32_t mask = forSave ? kWorldSaveDefaultMask : kWorldLoadDefaultMask;
    for (int32_t i = first; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        if (value->GetTag() == CValue::kText) {
            if (textureFolder != nullptr)
                *textureFolder = GetArgString(in, i);
            continue;
        }
        if (value->GetTag() != CValue::kInt)
            continue;
        const uint32_t constant = static_cast<uint32_t>(GetArgInt(in, i));
        const OnlyOption* option = nullptr;
        for (const OnlyOption& o : kOnlyOptions)
            if (o.constant == constant)
                option = &o;
        if (option == nullptr)
            RaiseError(in, kErrorBadOnlyConstant);
        mask |= forSave ? option->saveBit : option->loadBit;
    }
    return mask;
}

namespace {

// The folder part of a path (up to and including its last separator).
std::string FolderOf(const char* path) {
    std::string folder = path;
    const size_t cut = folder.find_last_of("\\/");
    // For example, "scenes/car.ruv" is cut after the slash, giving "scenes/"; a bare "car.ruv"
    // gives an empty folder.
    return cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
}

// While a packaged scene loads, its textures come from the package's
// pictures (or image files) through the script texture loader.
// The texture list hands the element's path with the file's name: the
// package's picture goes by the file's bare name, a loose file by the path.
int32_t PackageTextureLoader(LTexture* texture, const char* path, void* argument) {
    auto* buffer = static_cast<CTextureBuffer*>(argument);
    const char* bare = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') bare = p + 1;
    // The bare name is tried first, so a package picture wins over a loose file of the same name:
    // "maps/wood.bmp" tries "wood.bmp" and then "maps/wood.bmp".
    return LoadTextureImageFile(buffer, texture, bare) || LoadTextureImageFile(buffer, texture, path) ? 1 : 0;
}

// A whole scene from a stream of a known kind: 1 when it was read.
int32_t ReadWholeScene(uint32_t kind, CStream* stream, L3DWorld* engine, uint32_t mask) {
    // The 3DS reader takes no mask, while the RUV and RUK readers do; any other kind reads nothing
    // and gives 0.
    if (kind == kScene3DS) {
        L3dsFile reader;
        return reader.Load(engine, stream, nullptr, nullptr);
    }
    if (kind == kSceneRUV) {
        LRuvFile reader;
        return reader.LoadWorld(stream, engine, mask, nullptr);
    }
    if (kind != kSceneRUK)
        return 0;
    LRukFile reader;
    return reader.LoadWorld(stream, engine, mask, nullptr);
}

// Every texture of the world without a script texture gets one.
void WrapWorldTextures(CIWorld* world) {
    LTextureList& list = world->GetEngineWorld()->GetTextureList();
    for (LDataNode* node = list.GetList().GetHead(); node != nullptr; node = node->next)
        CITexture::WrapTexture(world->m_interpretor, world, static_cast<LTexture*>(node->value));
}

}  // namespace

void LoadSceneFile(CIWorld* world, const char* file, uint32_t mask, const char* textureFolder) {
    CInterpretor* in = world->m_interpretor;
    L3DWorld* engine = world->GetEngineWorld();
    if (file == nullptr || *file == 0 || engine == nullptr)
        RaiseError(in, kErrorBadArgument);
    CProgramContainer* package = PackageOf(in);
    // A package element of the 3D bank with this name takes precedence over a file on disk.
    if (package != nullptr)
        if (CElement* element = package->FindElement(file, kBank3D)) {
            LoadScenePackaged(world, element, mask);
            return;
        }
    const uint32_t kind = IdentifySceneFile(file, nullptr, 0);
    if (kind == kSceneLost)
        RaiseError(in, kErrorFileMissing);
    if (kind == kSceneNone)
        RaiseError(in, kErrorUnknownFileKind);
    // Unless a folder is given, textures are looked up beside the scene file.
    engine->GetTextureList().SetSearchPath(textureFolder != nullptr ? textureFolder : FolderOf(file).c_str());
    CFileStream stream;
    if (stream.Open(file) != kIoOk || !ReadWholeScene(kind, &stream, engine, mask))
        RaiseError(in, kErrorInvalidReference);
    WrapWorldTextures(world);
}

void LoadScenePackaged(CIWorld* world, CElement* element, uint32_t mask) {
    CInterpretor* in = world->m_interpretor;
    L3DWorld* engine = world->GetEngineWorld();
    // The stream is owned here and released when the function returns.
    std::unique_ptr<CStream> stream(element->OpenStream(0));
    if (!stream)
        RaiseError(in, kErrorInvalidReference);
    char path[260];
    element->GetFullPath(path, sizeof path);
    std::string folder = path;
    // A separator is appended so the search path names a folder; an empty path becomes "/".
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    engine->GetTextureList().SetSearchPath(folder.c_str());
    CTextureBuffer buffer;
    if (!buffer.Create(in, engine->GetColourDepth()))
        RaiseError(in, kErrorInvalidReference);
    LTextureList& textures = engine->GetTextureList();
    // The world's own texture loader is saved and put back after the read, so the package loader
    // and its local buffer are in use only while this scene is read.
    const LTextureList::UserLoadCallback oldLoader = textures.GetUserLoadCallback();
    void* oldArgument = textures.GetUserLoadArgument();
    engine->SetUserLoadCallback(&PackageTextureLoader, &buffer);
    // The kind is taken from the stream's contents, not from the element's name.
    const uint32_t kind = IdentifySceneStream(stream.get(), nullptr, 0);
    const int32_t read = ReadWholeScene(kind, stream.get(), engine, mask);
    engine->SetUserLoadCallback(oldLoader, oldArgument);
    if (!read)
        RaiseError(in, kErrorOutOfMemory);
    WrapWorldTextures(world);
}

L3DObject* LoadSceneObject(CIWorld* world, const char* file, const char* name) {
    CInterpretor* in = world->m_interpretor;
    L3DWorld* engine = world->GetEngineWorld();
    if (file == nullptr || *file == 0 || engine == nullptr)
        RaiseError(in, kErrorBadArgument);
    CProgramContainer* package = PackageOf(in);
    CElement* element = package != nullptr ? package->FindElement(file, kBank3D) : nullptr;
    std::unique_ptr<CStream> stream;
    // A packaged element is opened directly; otherwise the file's kind is checked on disk first,
    // and the file is opened only after that check.
    if (element != nullptr) {
        stream.reset(element->OpenStream(0));
        if (!stream)
            RaiseError(in, kErrorInvalidReference);
    } else {
        const uint32_t kind = IdentifySceneFile(file, nullptr, 0);
        if (kind == kSceneLost)
            RaiseError(in, kErrorFileMissing);
        if (kind == kSceneNone)
            RaiseError(in, kErrorUnknownFileKind);
        engine->GetTextureList().SetSearchPath(FolderOf(file).c_str());
        auto* fileStream = new CFileStream();
        stream.reset(fileStream);
        if (fileStream->Open(file) != kIoOk)
            RaiseError(in, kErrorFileMissing);
    }
    // Only RUK and RUV scenes can give a single object, so a 3DS scene is refused here.
    const uint32_t kind = IdentifySceneStream(stream.get(), nullptr, 0);
    if (kind != kSceneRUK && kind != kSceneRUV)
        RaiseError(in, kErrorUnknownFileKind);
    char wanted[256];
    // The name is copied into 256 bytes and cut short if it is longer; a null name becomes empty.
    std::snprintf(wanted, sizeof wanted, "%s", name != nullptr ? name : "");
    L3DObject* object = nullptr;
    if (kind == kSceneRUV) {
        LRuvFile reader;
        object = reader.LoadObject(stream.get(), engine, wanted);
    } else {
        LRukFile reader;
        object = reader.LoadObject(stream.get(), engine, wanted);
    }
    if (object == nullptr)
        RaiseError(in, kErrorNoObjectInScene);
    WrapWorldTextures(world);
    return object;
}

namespace {

// The folder "_textures" beside the target file.
std::string TextureFolderFor(const char* file) { return FolderOf(file) + "_textures"; }

}  // namespace

void SaveScene(CIWorld* world, const char* file, uint32_t mask, L3DObject* object) {
    CInterpretor* in = world->m_interpretor;
    L3DWorld* engine = world->GetEngineWorld();
    if (file == nullptr || *file == 0 || engine == nullptr)
        RaiseError(in, kErrorBadArgument);
    // Textures are written to "_textures" beside the target, so "out/car.ruv" gives
    // "out/_textures" and a bare "car.ruv" gives "_textures". The search path is set to that
    // folder as well.
    const std::string folder = TextureFolderFor(file);
    engine->GetTextureList().SetSearchPath(folder.c_str());
    LRuvFile writer;
    // Given an object, only that object is saved and the mask is ignored; otherwise the whole
    // world is saved under the mask. Both cases write RUV.
    const uint32_t status = object != nullptr ? writer.SaveObject(file, engine, object, folder.c_str())
                                              : writer.SaveWorld(file, engine, mask, folder.c_str());
    if (status != kIoOk)
        RaiseError(in, kErrorBadArgument);
}

void LoadSceneElement(CIWorld* world, int32_t index) {
    CInterpretor* in = world->m_interpretor;
    CProgramContainer* package = PackageOf(in);
    // A missing package or a negative index gives no element and raises the no-scene-element
    // error; a found element loads with the default mask.
    CElement* element = package != nullptr && index >= 0 ? package->GetElement(index, kBank3D) : nullptr;
    if (element == nullptr)
        RaiseError(in, kErrorNoSceneElement);
    LoadScenePackaged(world, element, kWorldLoadDefaultMask);
}
