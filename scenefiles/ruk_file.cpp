/*
 * Loads a keyed text scene into an engine world through one LTextSceneReader held for the length
 * of a load. LoadWorld and LoadObject each call Begin, which opens the reader and checks the
 * version word, then run the section loaders in a fixed order, and always finish with End, which
 * frees the reader and clears the per-load state. Each section loader finds its header section and
 * reads a count, then takes the following sections one by one, and every key it reads falls back
 * to a default. LoadMaterials records each material, and any name it had to make unique, for the
 * later polygon lookups. Count fills the caller's statistics.
 */
#include "scenefiles/ruk_file.h"

#include "engine3d/blobs.h"
#include "engine3d/camera.h"
#include "engine3d/lights.h"
#include "engine3d/location.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/polygon.h"
#include "engine3d/sound_objects.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "engine3d/zones.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/ruk_names.h"
#include "scenefiles/text3d.h"

#include <cstring>
#include <new>

namespace {

// Buffer size for names, file names and keyword words read from the scene.
constexpr int32_t kNameSize = 256;
// Buffer size for the object name and parent name of lights, zones and sounds, so those names are
// cut to fit.
constexpr int32_t kShortName = 64;
// Default colour for RGB keys that are missing.
constexpr uint32_t kWhite = 0xFFFFFF;

struct FlagKeyword {
    const char* word;
    uint32_t bit;
};

// Exact comparison, case included, so "nobkgnd" does not match "NoBKGND".
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The version word: SCR_Version of "SCRIPT_INFORMATION", 0 without it.
uint32_t ReadVersion(LTextSceneReader& reader) {
    reader.FindSection("SCRIPT_INFORMATION", TEXT_SEARCH_FIRST);
    // The integer read is compared as an unsigned word, so a negative value such as -1 becomes
    // 0xFFFFFFFF and fails any cap against kMaxVersion.
    return uint32_t(reader.ReadInt("SCR_Version", 0, TEXT_SEARCH_FIRST));
}

}  // namespace

// Opens a reader of its own on the stream and only reads from it, so it never touches an
// LRukFile's state.
int32_t IsRukFile(CStream* stream) {
    if (stream == nullptr) return 0;
    // Rewinds the stream so the check does not depend on where an earlier read left it.
    stream->Seek(0, 0);
    LTextSceneReader reader(stream);
    if (reader.GetStatus() != 0 || !reader.FindSection("SCRIPT_INFORMATION", TEXT_SEARCH_FIRST)) return 0;
    // A file without SCR_Version reads as 0, which is under the cap, so it is accepted.
    return ReadVersion(reader) <= LRukFile::kMaxVersion ? 1 : 0;
}

LRukFile::~LRukFile() { End(); }

// Calls End first, so a reader or records left by an earlier load never carry over. The world is
// stored only after the version is accepted. A reader whose status is bad is kept until the next
// End.
bool LRukFile::Begin(CStream* stream, L3DWorld* world) {
    if (stream == nullptr || world == nullptr) return false;
    End();
    m_reader = new LTextSceneReader(stream);
    if (m_reader->GetStatus() != 0) return false;
    m_version = ReadVersion(*m_reader);
    if (m_version > kMaxVersion) return false;
    m_world = world;
    return true;
}

void LRukFile::End() {
    delete m_reader;
    m_reader = nullptr;
    m_materials.clear();
    m_renamed.clear();
    m_lastMaterial = nullptr;
    m_materialByRequest.clear();
    m_selection.clear();
    m_added.clear();
    m_selecting = false;
    m_recent = nullptr;
    m_materialCount = 0;
}

// Returns 0 when the path is null or the file cannot be opened, without touching the world.
int32_t LRukFile::LoadWorldFromFile(const char* path, L3DWorld* world, uint32_t flags,
                                    LRukStatistics* statistics) {
    CFileStream stream;
    if (path == nullptr || stream.Open(path) != kIoOk) return 0;
    return LoadWorld(&stream, world, flags, statistics);
}

int32_t LRukFile::LoadWorld(CStream* stream, L3DWorld* world, uint32_t flags, LRukStatistics* statistics) {
    // The statistics are zeroed even when Begin then fails, so the caller always sees counts from
    // this call only.
    if (statistics != nullptr) std::memset(statistics, 0, sizeof *statistics);
    m_stats = statistics;
    m_flags = flags;
    const bool started = Begin(stream, world);
    if (started) {
        try {
            if (flags & kLoadWorld) LoadWorldSection();
            if (flags & kLoadCameras) LoadCameras();
            if (flags & kLoadMaterials) LoadMaterials();
            if (flags & kLoadTextures) LoadTextures();
            // Runs whatever the flags say, after the materials, because polygons are resolved
            // against the records LoadMaterials fills. It runs before lights, zones and sounds, so
            // their OBJ_ObjParent lookups can find objects loaded here.
            LoadObjects();
            if (flags & kLoadLights) LoadLights();
            if (flags & kLoadZones) LoadZones();
            if (flags & kLoadSounds) LoadSounds();
            if (flags & kLoadBlobs) LoadBlobs();
        } catch (const std::bad_alloc&) {
            // What was built stays in the world; the load reports failure.
            End();
            m_stats = nullptr;
            return 0;
        }
        // Naming and material refresh happen only after a load that started and did not run out of
        // memory.
        m_world->NameUnnamedObjects();
        m_world->RefreshMaterials();
    }
    End();
    m_stats = nullptr;
    return started ? 1 : 0;
}

L3DObject* LRukFile::LoadObjectFromFile(const char* path, L3DWorld* world, char* name) {
    CFileStream stream;
    if (path == nullptr || stream.Open(path) != kIoOk) return nullptr;
    return LoadObject(&stream, world, name);
}

// LoadObject shares its object walk with LoadWorld, narrowed here to the static and dynamic object
// kinds, with no statistics and with a selection of names.
L3DObject* LRukFile::LoadObject(CStream* stream, L3DWorld* world, char* name) {
    // End runs even when `name` is null, so no state from an earlier load survives a refused call.
    if (name == nullptr || !Begin(stream, world)) {
        End();
        return nullptr;
    }
    m_flags = kLoadStatic | kLoadDynamic;
    m_stats = nullptr;
    const std::string wanted = name;
    m_selecting = true;
    // An empty name leaves the selection empty, which means every object is taken.
    if (!wanted.empty()) m_selection.push_back(wanted);
    L3DObject* found = nullptr;
    try {
        LoadMaterials();
        LoadObjects();
    } catch (const std::bad_alloc&) {
        End();
        return nullptr;
    }
    // m_added lists the objects merged during this load, in the order they were added. The first
    // whose name matches, ignoring case, is answered. For example, a wanted name of "door" matches
    // an object named "DOOR".
    for (L3DObject* object : m_added) {
        char text[kNameSize];
        object->GetName(text, sizeof text);
        if (wanted.empty() || EqualNoCase(text, wanted.c_str())) {
            found = object;
            break;
        }
    }
    // The caller's buffer is emptied only on this path; the early returns leave it as it was
    // passed.
    name[0] = 0;
    if (found) m_world->RefreshMaterials();
    End();
    return found;
}

// Keeps a count per kind and the first item of each kind. For example, three cameras give a count
// of 3 and the first camera's pointer, because `first` is set only when the count moves from 0 to
// 1. Null items are not counted.
void LRukFile::Count(LRukStatEntry LRukStatistics::*entry, void* item) {
    if (m_stats == nullptr || item == nullptr) return;
    LRukStatEntry& e = m_stats->*entry;
    if (e.count++ == 0) e.first = item;
}

// The word is read into a fixed buffer, then turned into bits by ParseRukFlags.
uint32_t LRukFile::ReadFlagWord(const char* key, const char* def, int32_t mode) {
    char text[kNameSize];
    m_reader->ReadWord(key, text, sizeof text, def, mode);
    return ParseRukFlags(text);
}

// ---- world, cameras ----

void LRukFile::LoadWorldSection() {
    LTextSceneReader& r = *m_reader;
    r.FindSection("3DWORLD", TEXT_SEARCH_NEXT);
    char text[kNameSize];
    r.ReadWord("WOR_RenderType", text, sizeof text, "DIRECT3D", TEXT_SEARCH_FIRST);
    r.ReadInt("WOR_NbBitPerPixel", 16, TEXT_SEARCH_FIRST);
    // Of the world flags, only the show-cluster bit is used here.
    const uint32_t worldFlags = ReadFlagWord("WOR_FlagWorld", " ", TEXT_SEARCH_NEXT);
    m_world->SetCollision(0, -1);
    if (worldFlags & kRukShowCluster) m_world->SetShowClusters(1);
    m_world->SetBackFaceCulling(r.ReadInt("WOR_BackFaceCulling", 0, TEXT_SEARCH_FIRST));
    m_world->SetAutoDelete(r.ReadInt("WOR_AutoDelete", 1, TEXT_SEARCH_FIRST));
    m_cameraCount = r.ReadInt("WOR_NbCamera", 0, TEXT_SEARCH_FIRST);
    m_world->SetUserData(uint32_t(r.ReadInt("WOR_UserData", 0, TEXT_SEARCH_FIRST)));

    char file[kNameSize], name[kNameSize];
    r.ReadLine("WOR_BKGNDTexFileName", file, sizeof file, "NoBKGND", TEXT_SEARCH_FIRST);
    r.ReadLine("WOR_BKGNDTexName", name, sizeof name, "NoBKGND", TEXT_SEARCH_FIRST);
    // Without a background file, no further background key is read and the background scale is
    // left as it was.
    if (Is(file, "NoBKGND")) return;
    const float textureX = r.ReadFloat("WOR_ScaleXTexture", 1.0f, TEXT_SEARCH_NEXT);
    const float textureY = r.ReadFloat("WOR_ScaleYTexture", 1.0f, TEXT_SEARCH_NEXT);
    const float screenX = r.ReadFloat("WOR_ScaleWidthScreen", 1.0f, TEXT_SEARCH_NEXT);
    const float screenY = r.ReadFloat("WOR_ScaleHeightScreen", 1.0f, TEXT_SEARCH_NEXT);
    char material[kNameSize];
    r.ReadLine("WOR_BKGNDMatName", material, sizeof material, "NoMaterial", TEXT_SEARCH_FIRST);
    // With no material named, the background texture is loaded and wrapped in a new white material
    // named "MatBKGND". Otherwise an existing material of that name is used, and none is set when
    // it is not found.
    if (Is(material, "NoMaterial")) {
        LTexture* texture = m_world->GetTextureList().LoadTexture(name, file);
        LMaterial* background = m_world->GetMaterialList().CreateMaterial("MatBKGND", texture, kWhite, 0, nullptr);
        if (background) m_world->SetBackground(background);
    } else if (LMaterial* background = m_world->GetMaterialList().FindByName(material)) {
        m_world->SetBackground(background);
    }
    // The scale is applied whenever a background file is given, even when no background material
    // was found.
    m_world->SetBackgroundScale(screenX, screenY, textureX, textureY);
}

template <typename Load>
void LRukFile::WalkList(int32_t count, const char* kindA, const char* kindB, Load load) {
    LTextSceneReader& r = *m_reader;
    char kind[kNameSize];
    for (int32_t loaded = 0; loaded < count && NextObject();) {
        r.ReadLine("OBJ_Objecttype", kind, sizeof kind, "Default", TEXT_SEARCH_FIRST);
        if (!Is(kind, kindA) && !(kindB != nullptr && Is(kind, kindB))) continue;
        load(kind);
        ++loaded;
    }
}

void LRukFile::LoadCameras() {
    LTextSceneReader& r = *m_reader;
    // Cameras are walked from "3DWORLD" on; without the world section the
    // camera count is read from it all the same.
    if (!r.FindSection("3DWORLD", TEXT_SEARCH_FIRST)) return;
    if (!(m_flags & kLoadWorld)) m_cameraCount = r.ReadInt("WOR_NbCamera", 0, TEXT_SEARCH_FIRST);
    WalkList(m_cameraCount, "Camera", nullptr, [&](const char*) {
        L3DCamera* camera = m_world->CreateCamera(nullptr);
        if (camera == nullptr) return;
        char text[kNameSize];
        r.ReadWord("CAM_SortType", text, sizeof text, "PAINT_ALGORITHM", TEXT_SEARCH_FIRST);
        camera->SetFocus(r.ReadFloat("CAM_Focus", 60.0f, TEXT_SEARCH_FIRST));
        // Only the low byte of the fog state is kept, so 257 becomes 1.
        const uint8_t state = uint8_t(r.ReadInt("CAM_FogState", 0, TEXT_SEARCH_FIRST) & 0xFF);
        const uint32_t colour = r.ReadRGB("CAM_FogColor", kWhite, TEXT_SEARCH_FIRST);
        const float start = r.ReadFloat("CAM_FogStart", 0.0f, TEXT_SEARCH_FIRST);
        const float end = r.ReadFloat("CAM_FogEnd", 1.0f, TEXT_SEARCH_FIRST);
        const float density = r.ReadFloat("CAM_FogDensity", 0.1f, TEXT_SEARCH_FIRST);
        camera->SetFog(state, colour, start, end, density);
        // The version words are the bit patterns of positive floats, and for those the unsigned
        // order matches the float order. So CAM_Name is read only for versions above 1.4.
        if (m_version > kVersion14) {
            r.ReadLine("CAM_Name", text, sizeof text, "Camera", TEXT_SEARCH_FIRST);
            camera->SetName(text);
        }
        ReadLocation(camera);
        Count(&LRukStatistics::cameras, camera);
    });
}

bool LRukFile::NextObject() {
    return m_reader->HasSection() && m_reader->FindSection("OBJECT", TEXT_SEARCH_NEXT);
}

void LRukFile::ReadLocation(L3DObject* object) {
    LTextSceneReader& r = *m_reader;
    float p[3], a[3], h[3];
    r.ReadPos3D("LOC_Position", &p[0], &p[1], &p[2], 0, 0, 0, TEXT_SEARCH_FIRST);
    r.ReadRot3D("LOC_Rotation", &a[0], &a[1], &a[2], 0, 0, 0, TEXT_SEARCH_FIRST);
    r.ReadPos3D("LOC_HotSpot", &h[0], &h[1], &h[2], 0, 0, 0, TEXT_SEARCH_FIRST);
    // The setter takes the angles before the position, the reverse of the order in which they were
    // read. Every key that is missing defaults to zero.
    object->SetPositionAndAngles(a[0], a[1], a[2], p[0], p[1], p[2]);
    object->SetHotSpot(h[0], h[1], h[2]);
}

void LRukFile::ReadListedKeys(L3DObject* object, const char* defaultName) {
    ReadLocation(object);
    char name[kShortName];
    m_reader->ReadWord("OBJ_ObjName", name, sizeof name, defaultName, TEXT_SEARCH_FIRST);
    object->SetName(name);
    char parent[kShortName];
    m_reader->ReadWord("OBJ_ObjParent", parent, sizeof parent, "3DWORLD", TEXT_SEARCH_FIRST);
    // A parent of "3DWORLD" leaves the object at the top level. A parent that is not yet in the
    // world also leaves it unparented, so a parent must come earlier in the file than its child.
    if (Is(parent, "3DWORLD")) return;
    if (L3DObject* under = m_world->FindObject(parent)) object->SetParent(under, 1);
}

// ---- textures and materials ----

LTexture* LRukFile::FindOrLoadTexture(const char* name, const char* file) {
    LTextureList& textures = m_world->GetTextureList();
    // An empty name or "Nothing" skips the lookup by name, so a texture is always loaded for it.
    if (name[0] != 0 && !Is(name, "Nothing"))
        if (LTexture* known = textures.FindByName(name)) return known;
    std::string own = name;
    // An empty name becomes the file name without its directory. For example, "maps\\wall.bmp"
    // gives "wall.bmp", because `base` moves past every '\\' or '/'.
    if (own.empty()) {
        const char* base = file;
        for (const char* p = file; *p; ++p)
            if (*p == '\\' || *p == '/') base = p + 1;
        own = base;
    }
    return textures.LoadTexture(own.c_str(), file);
}

void LRukFile::LoadTextures() {
    LTextSceneReader& r = *m_reader;
    if (!r.FindSection("BASETEXTURE", TEXT_SEARCH_FIRST)) return;
    const int32_t count = r.ReadInt("BMA_NbTexture", 0, TEXT_SEARCH_FIRST);
    for (int32_t i = 0; i < count && r.FindSection("TEXTURE", TEXT_SEARCH_NEXT); ++i) {
        char file[kNameSize], name[kNameSize];
        r.ReadLine("TEX_TextureFileName", file, sizeof file, "Nothing", TEXT_SEARCH_FIRST);
        r.ReadLine("TEX_TextureName", name, sizeof name, "Nothing", TEXT_SEARCH_FIRST);
        const float ox = r.ReadFloat("TEX_TextureOffsetX", 0.0f, TEXT_SEARCH_FIRST);
        const float oy = r.ReadFloat("TEX_TextureOffsetY", 0.0f, TEXT_SEARCH_FIRST);
        const float tx = r.ReadFloat("TEX_TextureTilingX", 1.0f, TEXT_SEARCH_FIRST);
        const float ty = r.ReadFloat("TEX_TextureTilingY", 1.0f, TEXT_SEARCH_FIRST);
        const int32_t ratio = r.ReadInt("TEX_SemiTransparencyRatio", 255, TEXT_SEARCH_FIRST);
        // A section without a file is skipped after its common keys have been read, so the keys
        // specific to a file are read only when a file is given.
        if (Is(file, "Nothing")) continue;
        const int32_t transparent = r.ReadInt("TEX_TextureTransparency", 0, TEXT_SEARCH_FIRST);
        const int32_t envMapped = r.ReadInt("TEX_TextureEnvMapped", 0, TEXT_SEARCH_FIRST);
        const int32_t autoDelete = r.ReadInt("TEX_TextureAutoDelete", 0, TEXT_SEARCH_FIRST);
        // The transparent colour key exists only from version kMaxVersion on; older files get 0.
        const uint32_t key = m_version >= kMaxVersion ? r.ReadRGB("TEX_TranspColor", 0, TEXT_SEARCH_FIRST) : 0;
        r.ReadInt("TEX_TextureBpp", 0, TEXT_SEARCH_FIRST);
        LTexture* texture = FindOrLoadTexture(name, file);
        if (texture == nullptr) continue;
        texture->SetAutoDelete(uint8_t(autoDelete));
        texture->SetOffset(ox, oy);
        texture->SetTiling(tx, ty);
        texture->SetTransparentColor(transparent, key);
        texture->SetModeFlag(envMapped);
        texture->SetTranslucency(uint8_t(ratio));
    }
}

namespace {

// Settings for one texture layer, kept until it is known whether a new material is created. A
// reused material does not receive them.
struct LayerKeys {
    int32_t transparent = 0, envMapped = 0;
    uint32_t key = 0;
};

}  // namespace

void LRukFile::LoadMaterials() {
    LTextSceneReader& r = *m_reader;
    LBaseMaterial& list = m_world->GetMaterialList();
    const int32_t count = r.FindSection("BASEMATERIAL", TEXT_SEARCH_FIRST) ? r.ReadInt("BMA_NbMaterial", 0, 0) : 0;
    for (int32_t i = 0; i < count && r.FindSection("MATERIAL", TEXT_SEARCH_NEXT); ++i) {
        char name[kNameSize], text[kNameSize];
        r.ReadLine("MAT_MatName", name, sizeof name, "Default Material", TEXT_SEARCH_FIRST);
        r.ReadWord("MAT_ReflectionType", text, sizeof text, "REFLECT_NORMAL", TEXT_SEARCH_FIRST);
        const int32_t reflection = RukReflectionType(text);
        const uint32_t flags = ReadFlagWord("MAT_Flag", "FLAT", TEXT_SEARCH_FIRST);
        // Only a value of exactly 2 reads a second layer; any other value reads just the first.
        const int32_t layers = r.ReadInt("MAT_NbTexture", 1, TEXT_SEARCH_FIRST);

        char file[kNameSize], textureName[kNameSize];
        r.ReadLine("MAT_TextureFileName", file, sizeof file, "Nothing", TEXT_SEARCH_FIRST);
        r.ReadLine("MAT_TextureName", textureName, sizeof textureName, "Nothing", TEXT_SEARCH_FIRST);
        const float ox = r.ReadFloat("MAT_TextureOffsetX", 0.0f, TEXT_SEARCH_FIRST);
        const float oy = r.ReadFloat("MAT_TextureOffsetY", 0.0f, TEXT_SEARCH_FIRST);
        const float tx = r.ReadFloat("MAT_TextureTilingX", 1.0f, TEXT_SEARCH_FIRST);
        const float ty = r.ReadFloat("MAT_TextureTilingY", 1.0f, TEXT_SEARCH_FIRST);
        r.ReadInt("MAT_Mirror", 0, TEXT_SEARCH_FIRST);
        const int32_t ratio = r.ReadInt("MAT_SemiTransparencyRatio", 255, TEXT_SEARCH_FIRST);
        LTexture* first = nullptr;
        LayerKeys firstKeys;
        if (!Is(file, "Nothing")) {
            firstKeys.transparent = r.ReadInt("MAT_TextureTransparency", 0, TEXT_SEARCH_FIRST);
            firstKeys.envMapped = r.ReadInt("MAT_TextureEnvMapped", 0, TEXT_SEARCH_FIRST);
            const int32_t autoDelete = r.ReadInt("MAT_TextureAutoDelete", 0, TEXT_SEARCH_FIRST);
            firstKeys.key = m_version >= kMaxVersion ? r.ReadRGB("TEX_TranspColor", 0, TEXT_SEARCH_FIRST) : 0;
            r.ReadInt("MAT_TextureBpp", 0, TEXT_SEARCH_FIRST);
            first = FindOrLoadTexture(textureName, file);
            if (first != nullptr) {
                first->SetAutoDelete(uint8_t(autoDelete));
                first->SetOffset(ox, oy);
                first->SetTiling(tx, ty);
            }
        }
        LTexture* second = nullptr;
        LayerKeys secondKeys;
        if (layers == 2) {
            // The second occurrences of the file and name keys.
            r.ReadLine("MAT_TextureFileName", file, sizeof file, "Nothing", TEXT_SEARCH_FIRST);
            r.ReadLine("MAT_TextureFileName", file, sizeof file, "Nothing", TEXT_SEARCH_NEXT);
            r.ReadLine("MAT_TextureName", textureName, sizeof textureName, "Nothing", TEXT_SEARCH_FIRST);
            r.ReadLine("MAT_TextureName", textureName, sizeof textureName, "Nothing", TEXT_SEARCH_NEXT);
            if (!Is(file, "Nothing")) {
                secondKeys.transparent =
                    m_version >= kMaxVersion ? r.ReadInt("MAT_TextureTransparency", 0, TEXT_SEARCH_FIRST) : 0;
                r.ReadInt("MAT_TextureEnvMapped", 0, TEXT_SEARCH_FIRST);
                secondKeys.envMapped = r.ReadInt("MAT_TextureEnvMapped", 0, TEXT_SEARCH_NEXT);
                r.ReadInt("MAT_TextureAutoDelete", 0, TEXT_SEARCH_FIRST);
                r.ReadInt("MAT_TextureAutoDelete", 0, TEXT_SEARCH_NEXT);
                secondKeys.key = m_version >= kMaxVersion ? r.ReadRGB("TEX_TranspColor", 0, TEXT_SEARCH_FIRST) : 0;
                second = FindOrLoadTexture(textureName, file);
            }
        }
        const uint32_t colour = r.ReadRGB("MAT_ColorMat", kWhite, TEXT_SEARCH_FIRST);

        // Reuse a world material of that name when it is the same material.
        LMaterial* material = nullptr;
        // Looks through the world's materials of the same name and stops at the first one that
        // matches. With a first texture, a match must hold that same texture in layer 0. Without
        // one, it must have no texture and the same colour, the same 0xE flag bits, the same
        // reflection and the same transparency.
        for (LMaterial* m = list.FindByName(name); m != nullptr && material == nullptr;
             m = list.FindNextByName(m, name)) {
            // A name that starts with this 11-character prefix reuses the first material of that
            // name without any further comparison.
            if (std::strncmp(name, "$Ruk3D Mat$", 11) == 0)
                material = m;
            else if (first != nullptr)
                material = m->GetTexture(0) == first ? m : nullptr;
            else if (m->GetTexture(0) == nullptr && m->GetColor() == colour &&
                     (m->flags & 0xE) == (flags & 0xE) && m->GetReflectionType() == reflection &&
                     m->transparency == uint8_t(ratio))
                material = m;
        }
        if (material == nullptr) {
            char unique[kNameSize];
            list.MakeUniqueName(unique, name, sizeof unique);
            // When the name had to be made unique, the pair is kept so that polygons asking for
            // the file's name can still find this material.
            if (std::strcmp(unique, name) != 0) m_renamed.emplace_back(name, unique);
            material = list.CreateMaterial(unique, first, colour, 0, nullptr);
            // A material that could not be created gets no record and is not counted, and the next
            // MATERIAL section follows.
            if (material == nullptr) continue;
            material->SetReflectionType(reflection);
            if (firstKeys.transparent == 1) material->EnableTransparentColor(0, firstKeys.key);
            if (firstKeys.envMapped == 1) material->SetTextureMode(0, 1);
            if (second != nullptr) {
                material->SetTexture(1, second);
                if (secondKeys.transparent == 1) material->EnableTransparentColor(1, secondKeys.key);
                if (secondKeys.envMapped == 1) material->SetTextureMode(1, 1);
            }
            material->SetSemiTransparency(uint8_t(ratio));
            // The world's default material keeps its own display modes. Only its reflection,
            // textures and semi-transparency may have been set above.
            if (material != m_world->GetDefaultMaterial()) {
                if (flags & LMaterial::kHidden)
                    material->Hide();
                else
                    material->Show();
                material->SetWireFrameMode((flags & LMaterial::kWireFrame) ? 1 : 0);
                material->SetFlatMode((flags & LMaterial::kFlat) ? 1 : 0);
                material->SetMappedMode((flags & LMaterial::kMapped) ? 1 : 0);
            }
        }
        char given[kNameSize];
        material->GetName(given, sizeof given);
        // The record keeps the name the material actually has, which can differ from MAT_MatName
        // after reuse or renaming.
        m_materials.push_back(MaterialRecord{material, given});
        // Counts only the materials taken from MATERIAL sections; the default material added below
        // is not counted.
        ++m_materialCount;
        Count(&LRukStatistics::materials, material);
    }
    // The default material is always added last, so polygons can resolve to it as well.
    if (LMaterial* standard = m_world->GetDefaultMaterial()) {
        char given[kNameSize];
        standard->GetName(given, sizeof given);
        m_materials.push_back(MaterialRecord{standard, given});
    }
    m_lastMaterial = nullptr;  // the records may have moved
    // Resolutions cached by name point into m_materials, so they are dropped along with the last
    // answer.
    m_materialByRequest.clear();
}

// ---- lights, zones, sounds, blobs ----

void LRukFile::LoadLights() {
    LTextSceneReader& r = *m_reader;
    // The ambient light is set whenever its section exists, even when BASELIGHT is missing.
    if (r.FindSection("AMBIANTLIGHT", TEXT_SEARCH_FIRST)) {
        L3DLightAmbiant& ambient = m_world->GetAmbientLight();
        ambient.SetColor(r.ReadRGB("LIA_COLOR", kWhite, TEXT_SEARCH_FIRST));
        const int32_t intensity = r.ReadInt("LIA_AMBIANTINT", 32, TEXT_SEARCH_FIRST);
        const int32_t night = r.ReadInt("LIA_NightValue", 0, TEXT_SEARCH_FIRST);
        static const float kDefaultDiffuse[3] = {0.0f, 0.0f, 1.0f};
        float diffuse[3];
        r.ReadVec3DArray("LIA_DIFFUSEVECTOR", diffuse, kDefaultDiffuse, TEXT_SEARCH_FIRST);
        ambient.SetParameters(diffuse, intensity, night);
    }
    if (!r.FindSection("BASELIGHT", TEXT_SEARCH_FIRST)) return;
    const int32_t dynamicCount = r.ReadInt("BLI_NbDynamicLight", 0, TEXT_SEARCH_FIRST);
    const int32_t staticCount = r.ReadInt("BLI_NbStaticLight", 0, TEXT_SEARCH_FIRST);
    // Summed in 64 bits and capped, so two counts of 2,000,000,000 give INT32_MAX and never
    // overflow into a negative count.
    const int64_t total = int64_t(dynamicCount) + int64_t(staticCount);
    WalkList(total > INT32_MAX ? INT32_MAX : int32_t(total), "Light", "Light Ambiant",
             [&](const char*) {
                 const int32_t radius = r.ReadInt("LIG_Rayon", 50, TEXT_SEARCH_FIRST);
                 const int32_t intensity = r.ReadInt("LIG_Intesity", 0, TEXT_SEARCH_FIRST);
                 float c[3];
                 r.ReadPos3D("LIG_CenterPos", &c[0], &c[1], &c[2], 0, 0, 0, TEXT_SEARCH_FIRST);
                 const uint32_t colour = r.ReadRGB("LIT_ColorUp", kWhite, TEXT_SEARCH_FIRST);
                 // A light is static only when OBJ_FlagObject holds the static bit; without the
                 // key it defaults to "OBJ_DYNAMIC".
                 const bool isStatic = (ReadFlagWord("OBJ_FlagObject", "OBJ_DYNAMIC", TEXT_SEARCH_FIRST) &
                                        kRukStatic) != 0;
                 // The light is first placed at LIG_CenterPos with zero angles, then
                 // ReadListedKeys sets its location again from the LOC_ keys.
                 const L3DLocation at(0, 0, 0, c[0], c[1], c[2]);
                 L3DLight* light =
                     m_world->GetLightList().AddLight(isStatic ? 4 : 2, &at, radius, intensity, colour, nullptr);
                 if (light == nullptr) return;
                 ReadListedKeys(light, "Light");
                 if (isStatic)
                     Count(&LRukStatistics::staticLights, light);
                 else
                     Count(&LRukStatistics::dynamicLights, light);
             });
}

void LRukFile::LoadZones() {
    LTextSceneReader& r = *m_reader;
    if (!r.FindSection("BASE3DZONE", TEXT_SEARCH_FIRST)) return;
    WalkList(r.ReadInt("B3Z_Nb3DZone", 0, TEXT_SEARCH_FIRST), "3DZone", nullptr, [&](const char*) {
        const int32_t x = r.ReadInt("3DZ_LengthX", 50, TEXT_SEARCH_FIRST);
        const int32_t y = r.ReadInt("3DZ_LengthY", 50, TEXT_SEARCH_FIRST);
        const int32_t z = r.ReadInt("3DZ_LengthZ", 50, TEXT_SEARCH_FIRST);
        // The zone's lengths come from the section, each defaulting to 50. Its location, name and
        // parent come from ReadListedKeys.
        L3DZone* zone = m_world->GetZoneList().CreateZone(nullptr, x, y, z, 0, nullptr);
        if (zone == nullptr) return;
        ReadListedKeys(zone, "3DZone");
        Count(&LRukStatistics::zones, zone);
    });
}

void LRukFile::LoadSounds() {
    LTextSceneReader& r = *m_reader;
    if (!r.FindSection("BASESOUND", TEXT_SEARCH_FIRST)) return;
    WalkList(r.ReadInt("BSO_NbSound", 0, TEXT_SEARCH_FIRST), "Sound", nullptr, [&](const char*) {
        char sample[kNameSize];
        r.ReadLine("SND_SoundName", sample, sizeof sample, "NoNameSound", TEXT_SEARCH_FIRST);
        r.ReadInt("SND_Pan", 50, TEXT_SEARCH_FIRST);
        r.ReadInt("SND_Volume", 50, TEXT_SEARCH_FIRST);
        // The sample name is the only sound key applied when the sound is created.
        L3DSound* sound = m_world->GetSoundList().CreateSound(sample, nullptr);
        if (sound == nullptr) return;
        ReadListedKeys(sound, "Sound");
        Count(&LRukStatistics::sounds, sound);
    });
}

void LRukFile::LoadBlobs() {
    LTextSceneReader& r = *m_reader;
    if (!r.FindSection("BASEBLOB3D", TEXT_SEARCH_FIRST)) return;
    WalkList(r.ReadInt("B3B_NbBlob3D", 0, TEXT_SEARCH_FIRST), "Blob3D", nullptr, [&](const char*) {
        const int32_t width = r.ReadInt("3DB_Width", 10, TEXT_SEARCH_FIRST);
        const int32_t height = r.ReadInt("3DB_Height", 10, TEXT_SEARCH_FIRST);
        const int32_t opacity = r.ReadInt("3DB_Opacity", 255, TEXT_SEARCH_FIRST);
        char materialName[kNameSize], name[kNameSize];
        r.ReadLine("3DB_MatName", materialName, sizeof materialName, "Default Material", TEXT_SEARCH_FIRST);
        r.ReadLine("OBJ_ObjName", name, sizeof name, "NoName", TEXT_SEARCH_FIRST);
        LMaterial* material = m_world->GetMaterialList().FindByName(materialName);
        // A material name that is not found falls back to the world's default material.
        if (material == nullptr) material = m_world->GetDefaultMaterial();
        const L3DLocation at(0, 0, 0, 0, 0, 0);
        L3DBlob* blob = m_world->GetBlobList().AddBlob(&at, name, width, height, material, nullptr);
        if (blob == nullptr) return;
        ReadLocation(blob);
        // The opacity is written to the shared material, so every user of that material sees it,
        // and the last blob loaded with it decides the value.
        if (material != nullptr) material->transparency = uint8_t(opacity);
        Count(&LRukStatistics::blobs, blob);
    });
}
