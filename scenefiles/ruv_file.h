#pragma once
// LRuvFile: the binary scene file. It saves a world (or one object with the
// materials) and loads a world, or merges objects into one.
//
// Layout (chunks as engine3d/chunk_stream.h writes them): the header chunk
// "HRUV" holds the whole file: u32 version (kVersion, the bits of the f32
// 1.4000002), then the top-level chunks in this order, each under its save
// flag (load flag in brackets):
//   "WORL" 0x2 (0x2)      world: u16 culling, u16 auto-delete, u16 object
//                         count, u32 flags, u16 cameras; "BKGD" (file,
//                         name, f32 texture scale x y, f32 screen scale x y,
//                         "BKMT" material name) and "OUSE" (u32) inside
//   "CAME" 0x4 (0x4)      per camera: u8, u16 sort type, f32 focus, u16 fog
//                         state, u32 fog colour, f32 fog start, end,
//                         density, name (from kVersionNamedCameras), "OLOC"
//   "BSOU" 0x20 (0x20)    u16 count; sample, u16, u16, name, "OLOC"
//   "BZON" 0x400 (0x200)  u16 count; u16 x y z lengths, name, "OLOC"
//   "AMLI" 0x40 (0x40)    u16 night, u16 intensity, vec3 diffuse, u32 colour
//   "BLIG" 0x40 (0x40)    u16 dynamic, u16 static; u16 radius, u16
//                         intensity, vec3 centre, u32 colour, name, "OLOC"
//   "BMAT" 0x80 (0x80)    u16 N (the default material included), N - 1
//                         material records (engine3d/material.cpp)
//   "TEXT" 0x1000 (0x800) u32 count, texture records (engine3d/world.cpp)
//   "BBLO" 0x800 (0x400)  u16 count; u16 width, height, u8 opacity, name,
//                         u16 material index, "OLOC", "BLOB" (u8)
//   "BCLU" always (0x8 static, 0x10 dynamic): u16 static count, u16
//                         dynamic count, u32 flags, the "OB3D", "OANI" and
//                         "OCTR" records
//   "BSPR" 0x100 (never loaded)
// "OLOC" is vec3 position, vec3 angles, vec3 hot spot. Save flag 0x200
// exports the texture files into the texture folder.
//
// "OB3D": u32 kind, u32 flags, name, parent name ("3DWORLD" at the top),
// u16 child count, f32 scale x y z, u16 base count, per base u16 points
// (eight f32 each) and u16 polygons (u8 corners 3 or 4, u16 indices, u16
// material index); then sub-chunks "OLOC", "OSHA", "OANM", "OKEY", "OCLO",
// "OUSE"; then the child records ("OB3D", "OANI", "OANM"; below an octree
// node "OCTR"). "OANI" is u16 start, end, frame, count, animation records
// (name, u8 flags, six u16), u32 flags, then the "OB3D" (or "OANI") it
// fills. "OCTR" is vec3 min, vec3 max and the kind-0x20002 "OB3D" node.
// "OSHA": u32 mode (before kVersionShadowMode: no mode word); mode 2: u16
// width, u16 height, texture name, file name, u8 enabled, "TSHA" (u32
// colour, u16 flag, u8 translucency). "OKEY": "KTRA", "KSCA", "KROT",
// "KMAT" (u32 mode, u16 count, per key six f32 and 3, 3, 4 or 12 f32).
//
// Reading never trusts a size: a chunk that claims more than its parent
// holds ends its list, counts only bound loops that also stop at their
// chunk's end, a corner index outside the base's points leaves that corner
// out, and nesting stops at kMaxDepth.
#include "engine3d/mesh_build.h"
#include "scenefiles/folded_names.h"
#include "scenefiles/ruk_file.h"

#include <cstdint>
#include <string>
#include <vector>

class CStream;
class L3DWorld;
class L3DObject;
class LChunkReader;
class LMaterial;
class LPolygon;
class LTexture;
struct LChunkHeader;

// 1 when the stream starts with a RUV header of an accepted version; the
// stream is left after the version word.
int32_t IsRuvFile(CStream* stream);

class LRuvFile {
public:
    enum : uint32_t {
        kSaveWorld = 0x2,
        kSaveCameras = 0x4,
        kSaveStatic = 0x8,
        kSaveDynamic = 0x10,
        kSaveSounds = 0x20,
        kSaveLights = 0x40,
        kSaveMaterials = 0x80,
        kSaveSprites = 0x100,
        kSaveTextureFolder = 0x200,
        kSaveZones = 0x400,
        kSaveBlobs = 0x800,
        kSaveTextures = 0x1000,
        // Every save flag but 0x1 and the sprites.
        kSaveElements = 0x1EFE,
    };
    static constexpr uint32_t kVersionOldest = 0x3FB33333u;
    static constexpr uint32_t kVersionNamedCameras = 0x3FB33334u;
    static constexpr uint32_t kVersion = 0x3FB33335u;
    static constexpr int32_t kMaxDepth = 64;

    LRuvFile() = default;
    ~LRuvFile() = default;
    LRuvFile(const LRuvFile&) = delete;
    LRuvFile& operator=(const LRuvFile&) = delete;

    // 0 when the file was written, else the status of the failed create,
    // write or flush. A null world writes an empty file.
    uint32_t SaveWorld(const char* path, L3DWorld* world, uint32_t saveFlags, const char* textureFolder);
    uint32_t SaveObject(const char* path, L3DWorld* world, L3DObject* object, const char* textureFolder);

    int32_t LoadWorldFromFile(const char* path, L3DWorld* world, uint32_t loadFlags, LRukStatistics* statistics);
    // 1 on success; 0 without stream or world, for another magic or a
    // version above kVersion.
    int32_t LoadWorld(CStream* stream, L3DWorld* world, uint32_t loadFlags, LRukStatistics* statistics);
    L3DObject* LoadObjectFromFile(const char* path, L3DWorld* world, const char* name);
    // Merges the materials and the object named `name` (ignoring case; empty:
    // the first) with its descendants; answers it among the added objects.
    L3DObject* LoadObject(CStream* stream, L3DWorld* world, const char* name);

    uint32_t GetVersion() const { return m_version; }

private:
    // The loads over bytes already read, from a stream or a file.
    int32_t LoadWorldFrom(LChunkReader& reader, L3DWorld* world, uint32_t loadFlags, LRukStatistics* statistics);
    L3DObject* LoadObjectFrom(LChunkReader& reader, L3DWorld* world, const char* name);
    bool Begin(L3DWorld* world, LChunkReader& reader);
    void Walk(int64_t end);
    void Finish();
    void Count(LRukStatEntry LRukStatistics::*entry, void* item);

    // ruv_file.cpp: the world and its lists.
    void ReadWorld(const LChunkHeader& chunk);
    void ReadBackground(const LChunkHeader& chunk);
    void ReadCamera(const LChunkHeader& chunk);
    void ReadSounds(const LChunkHeader& chunk);
    void ReadZones(const LChunkHeader& chunk);
    void ReadAmbient();
    void ReadLights(const LChunkHeader& chunk);
    void ReadMaterials(const LChunkHeader& chunk);
    // `names`, when given, indexes the texture list's names for the search.
    LTexture* FindOrLoadTexture(const char* file, const char* name, LFoldedNames* names = nullptr);
    void ReadTextures(const LChunkHeader& chunk);
    void ReadBlobs(const LChunkHeader& chunk);
    // The "OLOC" that must come next (false, nothing read, when it does not).
    bool ReadLocation(L3DObject* object, int64_t end, bool keepPrevious);
    // Null for an index the "BMAT" did not fill. Inline: every polygon
    // record names one.
    LMaterial* MaterialAt(uint32_t index) const { return index < m_materials.size() ? m_materials[index] : nullptr; }

    // ruv_objects.cpp: the object hierarchy.
    void ReadClusters(const LChunkHeader& chunk);
    L3DObject* ReadRecord(const LChunkHeader& chunk, L3DObject* parent, int32_t depth);
    L3DObject* ReadObject(const LChunkHeader& chunk, L3DObject* parent, L3DObject* fill, int32_t depth);
    L3DObject* ReadAnimated(const LChunkHeader& chunk, L3DObject* parent, int32_t depth);
    L3DObject* ReadOctree(const LChunkHeader& chunk, int32_t depth);
    // The frames' vertices and polygons, the first frame current after;
    // false when a frame could not be had (the rest left unread).
    bool ReadBases(L3DObject* object, int32_t bases, int64_t end);
    // A polygon record is decoded into NewFace's room at the end of
    // m_faces, which KeepFace keeps when it has three corners or more and
    // gives back otherwise. Decoded where it stays: a face built elsewhere
    // and copied in was read back while its corner stores were still on
    // their way, which stalled every record.
    LMeshFace& NewFace() {
        m_faces.emplace_back();
        return m_faces.back();
    }
    void KeepFace();
    // Adds a top-level object; `materialsGiven`: every polygon of its current
    // frame has a material already.
    void AddToWorld(L3DObject* object, bool materialsGiven);
    void ReadSubChunks(L3DObject* object, int64_t end, int32_t depth);
    void ReadChildren(L3DObject* object, int32_t count, int64_t end, int32_t depth);
    void ReadMeshAnimation(L3DObject* object, int64_t end);
    void ReadKeys(L3DObject* object, const LChunkHeader& chunk);
    void ReadShadow(L3DObject* object, const LChunkHeader& chunk);
    bool Selected(const char* name, const char* parent);

    uint32_t m_version = 0;
    int64_t m_end = 0;  // the header chunk's length
    L3DWorld* m_world = nullptr;
    LChunkReader* m_reader = nullptr;
    uint32_t m_flags = 0;
    LRukStatistics* m_stats = nullptr;
    std::vector<LMaterial*> m_mirrors;
    // Index -> material of this load's "BMAT"; entry 0 the default material.
    std::vector<LMaterial*> m_materials;
    // The materials this load made: each polygon they hold was made here
    // with its vertices' texture pairs, so the closing refresh has no pairs
    // to copy for them.
    std::vector<const LMaterial*> m_made;
    // The world's texture and material names, for the searches of "TEXT"
    // and "BMAT" (each chunk reads its lists again at its start; nothing
    // but the chunk's own records changes them while it is read).
    LFoldedNames m_textureNames, m_materialNames;
    // LoadObject's selection: the names taken so far.
    bool m_selecting = false;
    std::vector<std::string> m_selection;
    // The top-level records made by this load, in file order.
    std::vector<L3DObject*> m_added;
    bool m_staticRecord = false;
    // The polygon records of the frame being read, decoded.
    std::vector<LMeshFace> m_faces;
    // Set by ReadBases: every face read named a material.
    bool m_everyFaceMaterial = false;
};
