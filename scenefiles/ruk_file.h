#pragma once
// LRukFile: reads a RUK text scene (the keyed 3D text format of
// scenefiles/text3d.h) into an engine world.
//
// Sections, each found by name: "SCRIPT_INFORMATION" (SCR_Version),
// "3DWORLD" (world settings, background, WOR_NbCamera), "BASEMATERIAL"
// (BMA_NbMaterial) with "MATERIAL" sections, "BASETEXTURE" (BMA_NbTexture)
// with "TEXTURE" sections, "BASECLUSTER" (BCL_NbStaticObj,
// BCL_NbDynamicObj, BCL_FlagClusters), "AMBIANTLIGHT", "BASELIGHT"
// (BLI_NbDynamicLight + BLI_NbStaticLight), "BASE3DZONE" (B3Z_Nb3DZone),
// "BASESOUND" (BSO_NbSound), "BASEBLOB3D" (B3B_NbBlob3D) and repeated
// "OBJECT" sections whose OBJ_Objecttype names their kind ("Camera",
// "Light", "Light Ambiant", "3DZone", "Sound", "Blob3D", "Octree",
// "Default", "Dummy", "AnimKinematix", "LightWave", "Object Clone",
// "Object Anim Clone"). A list is its header's count followed by the next
// sections of its kind in file order; a list that runs out of sections
// ends early. Missing keys take their defaults; nothing is ever rejected
// except a version word above kMaxVersion.
//
// An object section is followed by its clone sections (OBJ_NbClone), then
// its child sections (OBJ_NbChildren), each nested the same way. Points
// store their texture pair negated; a point's normal is the normalised mean
// of the normals of the polygons that use it.
//
// Counts never drive allocation: loops over repeated keys (points,
// polygons, animations, track keys) end when the key runs out, and
// OBJ_NbBase is capped at kMaxBases.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CStream;
class L3DWorld;
class L3DObject;
class LMaterial;
class LPolygon;
class LTexture;
class LTextSceneReader;

// The count loaded and the first one loaded, per kind.
struct LRukStatEntry {
    int32_t count;
    void* first;
};
struct LRukStatistics {
    LRukStatEntry cameras, staticLights, dynamicLights, staticObjects, dynamicObjects, materials, sounds, zones,
        blobs;
};

// 1 when the stream holds a RUK file (it has "SCRIPT_INFORMATION" and an
// accepted version); the stream is rewound first and left anywhere.
int32_t IsRukFile(CStream* stream);

class LRukFile {
public:
    enum : uint32_t {
        kLoadWorld = 0x2,
        kLoadCameras = 0x4,
        kLoadStatic = 0x8,
        kLoadDynamic = 0x10,
        kLoadSounds = 0x20,
        kLoadLights = 0x40,
        kLoadMaterials = 0x80,
        kLoadZones = 0x200,
        kLoadBlobs = 0x400,
        kLoadTextures = 0x800,
    };
    // 0x3FB33333 is the bit pattern of the single-precision 1.4.
    static constexpr uint32_t kVersion14 = 0x3FB33333u;
    static constexpr uint32_t kMaxVersion = 0x3FB33335u;
    static constexpr int32_t kMaxBases = 65535;

    LRukFile() = default;
    ~LRukFile();
    LRukFile(const LRukFile&) = delete;
    LRukFile& operator=(const LRukFile&) = delete;

    int32_t LoadWorldFromFile(const char* path, L3DWorld* world, uint32_t flags, LRukStatistics* statistics);
    // 1 on success; 0 without a stream or world, or for a refused version.
    int32_t LoadWorld(CStream* stream, L3DWorld* world, uint32_t flags, LRukStatistics* statistics);
    L3DObject* LoadObjectFromFile(const char* path, L3DWorld* world, char* name);
    // Merges the object named `name` (ignoring case; an empty name: the
    // first object) and its descendants (objects whose OBJ_ObjParent names
    // one already taken) into the world, with the materials; answers the
    // merged object, 0 when none. `name` is left empty.
    L3DObject* LoadObject(CStream* stream, L3DWorld* world, char* name);

    uint32_t GetVersion() const { return m_version; }

private:
    struct MaterialRecord {
        LMaterial* material;
        std::string name;
    };

    bool Begin(CStream* stream, L3DWorld* world);
    void End();
    // ruk_file.cpp: the world, its lists and the materials.
    void LoadWorldSection();
    void LoadCameras();
    void LoadTextures();
    void LoadMaterials();
    LTexture* FindOrLoadTexture(const char* name, const char* file);
    void LoadLights();
    void LoadZones();
    void LoadSounds();
    void LoadBlobs();
    // Calls `load` for each of the next "OBJECT" sections of one of the
    // kinds, until `count` were loaded or none is left.
    template <typename Load>
    void WalkList(int32_t count, const char* kindA, const char* kindB, Load load);
    // The next "OBJECT" section after the current one. Never from the top
    // again once a search has failed: every walk only goes forward, so a
    // section is loaded at most once and no count can make a walk loop.
    bool NextObject();
    void ReadLocation(L3DObject* object);
    // The location, the short name and the parent of a light, zone or sound.
    void ReadListedKeys(L3DObject* object, const char* defaultName);
    uint32_t ReadFlagWord(const char* key, const char* def, int32_t mode);
    void Count(LRukStatEntry LRukStatistics::*entry, void* item);

    // ruk_objects.cpp: the object walk.
    void LoadObjects();
    bool Selected(const char* name, const char* parent);
    void LoadOctree();
    L3DObject* LoadStaticObject();
    L3DObject* LoadDynamicObject(L3DObject* parent);
    L3DObject* LoadClone(L3DObject* source);
    L3DObject* CreateByKind(const std::string& kind, const char* name);
    void LoadPoints(L3DObject* object);
    void LoadPolygons(L3DObject* object);
    // This load's material of a polygon's material name (after renaming),
    // null when none; the last answer is kept for the next polygon.
    LMaterial* MaterialNamed(const char* requested);
    void LoadMeshAnimation(L3DObject* object, const char* prefix);
    void LoadKinematicAnimation(L3DObject* object);
    void LoadKeyTracks(L3DObject* object);
    void LoadShadow(L3DObject* object);
    void LoadChildren(L3DObject* object);
    void ApplyObjectFlags(L3DObject* object, uint32_t flags, bool all);
    void AddToWorld(L3DObject* object, L3DObject* parent, int32_t refresh);
    void ReadScales(float* scale);
    int32_t ReadBaseCount();

    uint32_t m_version = 0;
    L3DWorld* m_world = nullptr;
    LTextSceneReader* m_reader = nullptr;
    int32_t m_cameraCount = 0;
    uint32_t m_flags = 0;
    L3DObject* m_recent = nullptr;
    LRukStatistics* m_stats = nullptr;
    std::vector<MaterialRecord> m_materials;
    const MaterialRecord* m_lastMaterial = nullptr;
    std::string m_lastRequested;
    // The record each material name a polygon asked for resolved to (null:
    // none), so a name is resolved once per load.
    std::unordered_map<std::string, const MaterialRecord*> m_materialByRequest;
    std::vector<std::pair<std::string, std::string>> m_renamed;  // requested, given
    int32_t m_materialCount = 0;
    // LoadObject's selection: the names taken so far (none: take all).
    bool m_selecting = false;
    std::vector<std::string> m_selection;
    std::vector<L3DObject*> m_added;
};
