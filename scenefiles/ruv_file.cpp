// The world half of the binary scene reader: the header, the walk over the
// top-level chunks, and the world settings, cameras, lights, sounds, zones,
// blobs, materials and textures.
#include "scenefiles/ruv_file.h"

#include "engine3d/blobs.h"
#include "engine3d/camera.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/lights.h"
#include "engine3d/location.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/sound_objects.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "engine3d/zones.h"
#include "runtime/io/io_status.h"
#include "runtime/io/stream.h"
#include "scenefiles/chunk_reader.h"
#include "scenefiles/ruk_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <new>

namespace {

// This is the buffer size for the strings read from the chunks.
constexpr int32_t kNameSize = 260;
constexpr uint32_t kHeaderTag = ChunkTag("HRUV");
// The kinds passed to AddLight for the static and dynamic parts of a light chunk.
constexpr uint32_t kStaticLight = 4;
constexpr uint32_t kDynamicLight = 2;
// The material flag bit set on mirror materials, which are reordered in Finish.
constexpr uint32_t kMirror = 0x80000;
// The axis value given to a blob whose BLOB sub-chunk is missing or empty.
constexpr uint8_t kBlobByteMissing = 4;

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The engine's own materials: "$Ruk3D Mat$" begins their names (any case).
bool IsEngineMaterialName(const char* name) {
    static const char kPrefix[] = "$Ruk3D Mat$";
    for (size_t i = 0; i + 1 < sizeof kPrefix; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kPrefix[i])))
            return false;
    return true;
}

// The load flag of a top-level chunk (0: never loaded).
uint32_t LoadFlagOf(uint32_t tag) {
    struct Entry {
        uint32_t tag, flag;
    };
    static constexpr Entry kEntries[] = {
        {ChunkTag("WORL"), 0x2},  {ChunkTag("CAME"), 0x4},   {ChunkTag("BSOU"), 0x20},
        {ChunkTag("BZON"), 0x200}, {ChunkTag("AMLI"), 0x40}, {ChunkTag("BLIG"), 0x40},
        {ChunkTag("BMAT"), 0x80}, {ChunkTag("TEXT"), 0x800}, {ChunkTag("BBLO"), 0x400},
        {ChunkTag("BCLU"), 0x8 | 0x10},
    };
    for (const Entry& e : kEntries)
        if (e.tag == tag) return e.flag;
    return 0;
}

}  // namespace

// Only the header is read, so a large file is identified as cheaply as a
// small one.
int32_t IsRuvFile(CStream* stream) {
    if (stream == nullptr || stream->Seek(0, 0) != 0) return 0;
    uint8_t head[12];
    int32_t got = 0;
    stream->ReadCounted(head, sizeof head, &got);
    LChunkReader reader(head, got);
    if (reader.ReadChunkHeader().tag != kHeaderTag) return 0;
    const uint32_t version = reader.ReadU32();
    return reader.GetStatus() == kIoOk && version <= LRuvFile::kVersion ? 1 : 0;
}

// Clears the lists from any previous load, then accepts the data only if the header tag matches
// and the version is at most kVersion.
bool LRuvFile::Begin(L3DWorld* world, LChunkReader& reader) {
    if (world == nullptr) return false;
    m_reader = &reader;
    m_world = world;
    m_mirrors.clear();
    m_materials.clear();
    m_made.clear();
    m_selection.clear();
    m_added.clear();
    const LChunkHeader header = reader.ReadChunkHeader();
    if (header.tag != kHeaderTag) return false;
    // m_end is the header chunk's length, which is the bound Walk uses.
    m_end = header.length;
    m_version = reader.ReadU32();
    return reader.GetStatus() == kIoOk && m_version <= kVersion;
}

// The top-level chunks up to `end` (the header's length, which counts from
// offset 8 while the walk counts from 0: a last chunk with nothing in it is
// never read).
void LRuvFile::Walk(int64_t end) {
    LChunkReader& r = *m_reader;
    // The walk starts at 12, past the header and the version.
    int64_t p = 12;
    for (;;) {
        const LChunkHeader chunk = r.ReadChunkHeader();
        // A zero tag ends the walk.
        if (chunk.tag == 0) break;
        if (LoadFlagOf(chunk.tag) & m_flags) {
            switch (chunk.tag) {
            case ChunkTag("WORL"): ReadWorld(chunk); break;
            case ChunkTag("CAME"): ReadCamera(chunk); break;
            case ChunkTag("BSOU"): ReadSounds(chunk); break;
            case ChunkTag("BZON"): ReadZones(chunk); break;
            case ChunkTag("AMLI"): ReadAmbient(); break;
            case ChunkTag("BLIG"): ReadLights(chunk); break;
            case ChunkTag("BMAT"): ReadMaterials(chunk); break;
            case ChunkTag("TEXT"): ReadTextures(chunk); break;
            case ChunkTag("BBLO"): ReadBlobs(chunk); break;
            case ChunkTag("BCLU"): ReadClusters(chunk); break;
            default: break;
            }
        }
        // For example, with end 100: a 40-byte chunk takes p from 12 to 60, and the next chunk is
        // read. A later chunk that takes p to 100 or more is the last one read.
        p += int64_t(chunk.length) + 8;
        if (p >= end) break;
        // Skipping to the chunk's end puts the reader on the next header, however much the chunk's
        // reader consumed.
        r.SkipChunk(chunk);
    }
}

void LRuvFile::Finish() {
    // The materials made in this load are sorted by address before the world refreshes them.
    std::sort(m_made.begin(), m_made.end(), std::less<const LMaterial*>());
    m_world->RefreshMaterials(m_made.data(), m_made.size());
    // Mirror materials are reordered only after the refresh.
    for (LMaterial* mirror : m_mirrors) m_world->GetMaterialList().ReorderMaterial(mirror, 1);
    m_mirrors.clear();
    m_materials.clear();
    m_made.clear();
    // The reader is a local of the caller, so the pointer is dropped here. Finish runs on both
    // success and allocation failure.
    m_reader = nullptr;
    m_stats = nullptr;
}

int32_t LRuvFile::LoadWorldFromFile(const char* path, L3DWorld* world, uint32_t loadFlags,
                                    LRukStatistics* statistics) {
    if (path == nullptr) return 0;
    LChunkReader reader(path);
    return LoadWorldFrom(reader, world, loadFlags, statistics);
}

int32_t LRuvFile::LoadWorld(CStream* stream, L3DWorld* world, uint32_t loadFlags, LRukStatistics* statistics) {
    if (stream == nullptr) {
        // The statistics are zeroed even when no stream is given.
        if (statistics != nullptr) std::memset(statistics, 0, sizeof *statistics);
        return 0;
    }
    LChunkReader reader(stream);
    return LoadWorldFrom(reader, world, loadFlags, statistics);
}

int32_t LRuvFile::LoadWorldFrom(LChunkReader& reader, L3DWorld* world, uint32_t loadFlags,
                                LRukStatistics* statistics) {
    if (statistics != nullptr) std::memset(statistics, 0, sizeof *statistics);
    if (!Begin(world, reader)) {
        m_reader = nullptr;
        return 0;
    }
    m_flags = loadFlags;
    m_stats = statistics;
    m_selecting = false;
    // Every texture is located against the same folders.
    LTextureList::RememberedSearch remembered(world->GetTextureList());
    try {
        Walk(m_end);
    } catch (const std::bad_alloc&) {
        // What was built stays in the world; the load reports failure.
        Finish();
        return 0;
    }
    // Unnamed objects get names only after a complete walk.
    m_world->NameUnnamedObjects();
    Finish();
    return 1;
}

L3DObject* LRuvFile::LoadObjectFromFile(const char* path, L3DWorld* world, const char* name) {
    if (path == nullptr) return nullptr;
    LChunkReader reader(path);
    return LoadObjectFrom(reader, world, name);
}

L3DObject* LRuvFile::LoadObject(CStream* stream, L3DWorld* world, const char* name) {
    if (stream == nullptr) return nullptr;
    LChunkReader reader(stream);
    return LoadObjectFrom(reader, world, name);
}

L3DObject* LRuvFile::LoadObjectFrom(LChunkReader& reader, L3DWorld* world, const char* name) {
    if (name == nullptr || !Begin(world, reader)) {
        m_reader = nullptr;
        return nullptr;
    }
    // Only the material chunk and the cluster chunk are loaded when one object is wanted.
    m_flags = 0x80 | 0x8 | 0x10;
    m_stats = nullptr;
    m_selecting = true;
    // An empty name adds no selection entry; the first added object is then returned.
    if (*name) m_selection.push_back(name);
    LTextureList::RememberedSearch remembered(world->GetTextureList());
    try {
        Walk(m_end);
    } catch (const std::bad_alloc&) {
        Finish();
        return nullptr;
    }
    Finish();
    m_selecting = false;
    // Among the records added (a static one has left the object list for
    // the base cluster's meshes).
    for (L3DObject* object : m_added) {
        char text[256];
        object->GetName(text, sizeof text);
        // Names are compared ignoring ASCII case, and the first match in load order wins.
        if (!*name || EqualNoCase(text, name)) return object;
    }
    return nullptr;
}

void LRuvFile::Count(LRukStatEntry LRukStatistics::*entry, void* item) {
    if (m_stats == nullptr || item == nullptr) return;
    LRukStatEntry& e = m_stats->*entry;
    // count rises on every call, but `first` keeps only the first item counted.
    if (e.count++ == 0) e.first = item;
}

// Restores one OLOC chunk inside `end` and skips to its end, so any extra payload is passed over.
// It returns false when the next chunk is not OLOC, and callers use that to stop their loops.
bool LRuvFile::ReadLocation(L3DObject* object, int64_t end, bool keepPrevious) {
    LChunkHeader chunk;
    if (!m_reader->NextChunkIs(ChunkTag("OLOC"), end, &chunk)) return false;
    float position[3], angles[3], hotSpot[3];
    m_reader->ReadVec3(position);
    m_reader->ReadVec3(angles);
    m_reader->ReadVec3(hotSpot);
    object->RestoreLocation(position, angles, hotSpot, keepPrevious ? 1 : 0);
    m_reader->SkipChunk(chunk);
    return true;
}

// ---- world, background, cameras ----

void LRuvFile::ReadWorld(const LChunkHeader& chunk) {
    // The fields are read in stored order. The untouched U16 reads step over values this reader
    // does not keep.
    LChunkReader& r = *m_reader;
    // The stored culling field is the world's own: restored as it was.
    m_world->SetDoubleSided(r.ReadU16());
    m_world->SetAutoDelete(r.ReadU16());
    r.ReadU16();
    m_world->SetWorldFlags(r.ReadU32());
    r.ReadU16();
    LChunkHeader sub;
    // The sub-chunks are taken as they come, and the first one that is neither BKGD nor OUSE ends
    // the loop.
    for (;;) {
        if (m_reader->NextChunkIs(ChunkTag("BKGD"), chunk.End(), &sub)) {
            if (sub.length > 0) ReadBackground(sub);
        } else if (m_reader->NextChunkIs(ChunkTag("OUSE"), chunk.End(), &sub)) {
            // The user data is read only when the chunk holds at least 4 bytes.
            if (sub.length >= 4) m_world->SetUserData(r.ReadU32());
        } else {
            break;
        }
        r.SkipChunk(sub);
    }
}

void LRuvFile::ReadBackground(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    char file[kNameSize], name[kNameSize];
    r.ReadString(file, sizeof file);
    r.ReadString(name, sizeof name);
    const float textureX = r.ReadF32(), textureY = r.ReadF32();
    const float screenX = r.ReadF32(), screenY = r.ReadF32();
    LChunkHeader sub;
    while (r.NextChunkIs(ChunkTag("BKMT"), chunk.End(), &sub)) {
        if (sub.length > 0) {
            // One string, the material's name; an older payload put the
            // texture name first, so the last string of the payload counts.
            char material[kNameSize];
            r.ReadString(material, sizeof material);
            // When at least 2 bytes remain, a second string follows, and it overwrites the first.
            if (r.Left(sub.End()) >= 2) r.ReadString(material, sizeof material);
            LBaseMaterial& list = m_world->GetMaterialList();
            LMaterial* background = list.FindByName(material);
            // A material missing by name is created with the background texture and colour
            // 0xFFFFFF.
            if (background == nullptr) {
                LTexture* texture = m_world->GetTextureList().LoadTexture(name, file);
                background = list.CreateMaterial(material, texture, 0xFFFFFF, 0, nullptr);
            }
            if (background != nullptr) m_world->SetBackground(background);
        }
        r.SkipChunk(sub);
    }
    // The scale is set even when no BKMT chunk names a material.
    m_world->SetBackgroundScale(screenX, screenY, textureX, textureY);
}

void LRuvFile::ReadCamera(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    L3DCamera* camera = m_world->CreateCamera(nullptr);
    // An early return leaves the rest of the chunk to Walk's SkipChunk.
    if (camera == nullptr) return;
    r.ReadU8();
    r.ReadU16();
    camera->SetFocus(r.ReadF32());
    const uint8_t state = uint8_t(r.ReadU16());
    const uint32_t colour = r.ReadU32();
    const float start = r.ReadF32(), end = r.ReadF32(), density = r.ReadF32();
    camera->SetFog(state, colour, start, end, density);
    // Only files at or above kVersionNamedCameras store a camera name.
    if (m_version >= kVersionNamedCameras) {
        char name[kNameSize];
        r.ReadString(name, sizeof name);
        camera->SetName(name);
    }
    // Every OLOC chunk in a row is restored, each with keepPrevious set.
    while (ReadLocation(camera, chunk.End(), true)) {
    }
    Count(&LRukStatistics::cameras, camera);
}

// ---- sounds, zones, lights ----

void LRuvFile::ReadSounds(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    const uint32_t count = r.ReadU16();
    // Both the record count and the bytes left in the chunk bound the loop.
    for (uint32_t i = 0; i < count && r.Left(chunk.End()) > 0; ++i) {
        char sample[kNameSize], name[kNameSize];
        r.ReadString(sample, sizeof sample);
        r.ReadU16();
        r.ReadU16();
        r.ReadString(name, sizeof name);
        L3DSound* sound = m_world->GetSoundList().CreateSound(sample, nullptr);
        if (sound == nullptr) return;
        sound->SetName(name);
        Count(&LRukStatistics::sounds, sound);
        // Each sound must be followed by its OLOC chunk; otherwise the rest of the chunk is left
        // unread.
        if (!ReadLocation(sound, chunk.End(), false)) return;
    }
}

void LRuvFile::ReadZones(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    const uint32_t count = r.ReadU16();
    for (uint32_t i = 0; i < count && r.Left(chunk.End()) > 0; ++i) {
        // The three U16 values are the zone's dimensions passed to CreateZone.
        const int32_t x = r.ReadU16(), y = r.ReadU16(), z = r.ReadU16();
        char name[kNameSize];
        r.ReadString(name, sizeof name);
        const L3DLocation origin(0, 0, 0, 0, 0, 0);
        L3DZone* zone = m_world->GetZoneList().CreateZone(&origin, x, y, z, 0, nullptr);
        if (zone == nullptr) return;
        zone->SetName(name);
        Count(&LRukStatistics::zones, zone);
        if (!ReadLocation(zone, chunk.End(), true)) return;
    }
}

void LRuvFile::ReadAmbient() {
    LChunkReader& r = *m_reader;
    const int32_t night = r.ReadU16();
    const int32_t intensity = r.ReadU16();
    float diffuse[3];
    r.ReadVec3(diffuse);
    L3DLightAmbiant& ambient = m_world->GetAmbientLight();
    // The colour is set before the parameters.
    ambient.SetColor(r.ReadU32());
    ambient.SetParameters(diffuse, intensity, night);
}

void LRuvFile::ReadLights(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    const uint32_t dynamicCount = r.ReadU16();
    const uint32_t staticCount = r.ReadU16();
    // Dynamic lights come first. For example, with 2 dynamic and 3 static lights, i = 0..1 are
    // dynamic and i = 2..4 are static.
    for (uint32_t i = 0; i < dynamicCount + staticCount && r.Left(chunk.End()) > 0; ++i) {
        const bool isStatic = i >= dynamicCount;
        const int32_t radius = r.ReadU16(), intensity = r.ReadU16();
        float centre[3];
        r.ReadVec3(centre);
        const uint32_t colour = r.ReadU32();
        char name[kNameSize];
        r.ReadString(name, sizeof name);
        const L3DLocation at(0, 0, 0, centre[0], centre[1], centre[2]);
        L3DLight* light = m_world->GetLightList().AddLight(isStatic ? kStaticLight : kDynamicLight, &at, radius,
                                                           intensity, colour, nullptr);
        if (light == nullptr) return;
        light->SetName(name);
        Count(isStatic ? &LRukStatistics::staticLights : &LRukStatistics::dynamicLights, light);
        if (!ReadLocation(light, chunk.End(), true)) return;
        // The radius and intensity are applied again after the location is restored.
        light->SetParameters(radius, intensity, 1);
    }
}

// ---- materials and textures ----

namespace {
// These adapters let LFoldedNames read a texture's or a material's name.
const char* TextureName(const void* texture) { return static_cast<const LTexture*>(texture)->GetNameText(); }
const char* MaterialName(const void* material) { return static_cast<const LMaterial*>(material)->GetNameText(); }
}  // namespace

// A file of "Nothing" yields no texture. The index is brought up to date with the list, then lets
// a name it does not hold skip the search. A texture with an empty name is loaded under the file's
// title, and every newly loaded texture is added to the index.
LTexture* LRuvFile::FindOrLoadTexture(const char* file, const char* name, LFoldedNames* names) {
    if (Is(file, "Nothing")) return nullptr;
    LTextureList& textures = m_world->GetTextureList();
    if (names != nullptr) names->Sync(textures.GetList(), TextureName);
    if (*name && !Is(name, "Nothing") && (names == nullptr || names->Contains(name))) {
        LTexture* known = names != nullptr ? static_cast<LTexture*>(names->First(name)) : nullptr;
        if (known == nullptr) known = textures.FindByName(name);
        if (known != nullptr) return known;
    }
    char title[kNameSize];
    if (!*name) FileTitleFromPath(file, title, sizeof title);
    LTexture* loaded = textures.LoadTexture(*name ? name : title, file);
    if (loaded != nullptr && names != nullptr) names->Added(loaded->GetNameText(), loaded);
    return loaded;
}

namespace {

// A texture slot of a material record.
struct Slot {
    char file[kNameSize], name[kNameSize];
    uint8_t transparent, envMapped, autoDelete;
    uint32_t colour;
};

void ReadSlot(LChunkReader& r, uint32_t version, Slot* slot) {
    r.ReadString(slot->file, sizeof slot->file);
    r.ReadString(slot->name, sizeof slot->name);
    slot->transparent = r.ReadU8();
    slot->envMapped = r.ReadU8();
    slot->autoDelete = r.ReadU8();
    // The transparent colour is stored only from kVersion on; older files give 0.
    slot->colour = version >= LRuvFile::kVersion ? r.ReadU32() : 0;
}

}  // namespace

// Reads material records into m_materials, indexed as stored. Each record reuses a matching
// material of its name or creates a new one with a unique name.
void LRuvFile::ReadMaterials(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    LBaseMaterial& list = m_world->GetMaterialList();
    // Index 0 is the world's default material; record k is index k. The
    // table grows by the records read, never by the count alone.
    m_materials.assign(1, m_world->GetDefaultMaterial());
    m_textureNames.Reset();
    m_materialNames.Reset();
    const uint32_t count = r.ReadU16();
    LMaterial* previous = nullptr;
    // The loop starts at 1 because the count includes index 0. For example, a count of 3 reads
    // records 1 and 2.
    for (uint32_t i = 1; i < count && r.Left(chunk.End()) > 0; ++i) {
        char name[kNameSize];
        r.ReadString(name, sizeof name);
        r.ReadU16();
        const uint32_t flags = r.ReadU32();
        // The reflection type is a signed 16-bit value (-1 for none).
        const int32_t reflection = int16_t(r.ReadU16());
        const uint32_t colour = r.ReadU32();
        r.ReadU8();
        const uint32_t layers = r.ReadU8();
        Slot first, second;
        ReadSlot(r, m_version, &first);
        r.ReadU8();
        const uint8_t mirror = r.ReadU8();
        float offset[2] = {r.ReadF32(), r.ReadF32()};
        float tiling[2] = {r.ReadF32(), r.ReadF32()};
        const uint8_t ratio = r.ReadU8();
        if (layers == 2) ReadSlot(r, m_version, &second);

        LTexture* texture1 = FindOrLoadTexture(first.file, first.name, &m_textureNames);
        if (texture1 != nullptr) {
            texture1->SetAutoDelete(first.autoDelete);
            texture1->SetTiling(tiling[0], tiling[1]);
            texture1->SetOffset(offset[0], offset[1]);
        }
        LTexture* texture2 = layers == 2 ? FindOrLoadTexture(second.file, second.name, &m_textureNames) : nullptr;
        if (texture2 != nullptr) {
            texture2->SetAutoDelete(second.autoDelete);
            texture2->SetTiling(tiling[0], tiling[1]);
            texture2->SetOffset(offset[0], offset[1]);
        }

        // The first material of the name (ignoring case) and those after it;
        // a name on none of them needs no search.
        m_materialNames.Sync(list, MaterialName);
        char key[256];
        LBaseMaterial::SearchKey(key, sizeof key, name);
        LMaterial* material = nullptr;
        LMaterial* named = static_cast<LMaterial*>(m_materialNames.First(key));
        if (named == nullptr && m_materialNames.Contains(key)) named = list.FindByName(name);
        // An engine material is matched by name alone. With a texture, the first same-name
        // material carrying that texture is used. Without one, the material must be untextured,
        // with the same colour, flag bits 0xE, reflection and transparency.
        for (LMaterial* m = named; m != nullptr && material == nullptr; m = list.FindNextByName(m, name)) {
            if (IsEngineMaterialName(m->GetNameText()))
                material = m;
            else if (texture1 != nullptr)
                material = m->GetTexture(0) == texture1 ? m : nullptr;
            else if (m->GetTexture(0) == nullptr && m->GetColor() == colour && (m->flags & 0xE) == (flags & 0xE) &&
                     m->GetReflectionType() == reflection && m->transparency == ratio)
                material = m;
        }
        if (material == nullptr) {
            char unique[kNameSize];
            // Uniqueness is checked against the name index, with names limited to 256.
            list.MakeUniqueName(unique, name, 256, [this](const char* n) { return m_materialNames.Contains(n); });
            material = list.CreateMaterial(unique, texture1, colour, 0, nullptr);
            // A record whose material cannot be created adds no entry to m_materials.
            if (material == nullptr) continue;
            m_made.push_back(material);
            m_materialNames.Added(material->GetNameText(), material);
            // New materials go to the front of the list: each is moved after
            // the one made before it, so the file's order is kept.
            if (previous != nullptr)
                if (LDataNode* node = list.FindNode(previous)) list.MoveBefore(list.FindNode(material), node->next);
            previous = material;
            material->SetReflectionType(reflection);
            // The stored transparent colour is applied (0 before the version
            // that stores it).
            if (texture1 != nullptr && first.transparent) material->EnableTransparentColor(0, first.colour);
            if (texture1 != nullptr && first.envMapped) material->SetTextureMode(0, 1);
            if (texture2 != nullptr) {
                material->SetTexture(1, texture2);
                if (second.transparent) material->EnableTransparentColor(1, second.colour);
                if (second.envMapped == 1) material->SetTextureMode(1, 1);
            }
            if (mirror == 1) {
                material->flags |= kMirror;
                m_mirrors.push_back(material);
            }
            material->SetSemiTransparency(ratio);
            // Hidden, wire-frame, flat and mapped are each set or cleared explicitly from the
            // stored flags.
            if (flags & LMaterial::kHidden)
                material->Hide();
            else
                material->Show();
            material->SetWireFrameMode((flags & LMaterial::kWireFrame) ? 1 : 0);
            material->SetFlatMode((flags & LMaterial::kFlat) ? 1 : 0);
            material->SetMappedMode((flags & LMaterial::kMapped) ? 1 : 0);
        }
        m_materials.push_back(material);
        Count(&LRukStatistics::materials, material);
    }
}

void LRuvFile::ReadTextures(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    // The texture count is a U32, unlike the U16 counts of the other chunks.
    const uint32_t count = r.ReadU32();
    // The name index is rebuilt from the texture list at the first lookup.
    m_textureNames.Reset();
    for (uint32_t i = 0; i < count && r.Left(chunk.End()) > 0; ++i) {
        Slot slot;
        ReadSlot(r, m_version, &slot);
        r.ReadU8();
        float offset[2] = {r.ReadF32(), r.ReadF32()};
        float tiling[2] = {r.ReadF32(), r.ReadF32()};
        const uint8_t translucency = r.ReadU8();
        LTexture* texture = FindOrLoadTexture(slot.file, slot.name, &m_textureNames);
        if (texture == nullptr) continue;
        texture->SetAutoDelete(slot.autoDelete);
        texture->SetTiling(tiling[0], tiling[1]);
        texture->SetOffset(offset[0], offset[1]);
        texture->SetTransparentColor(slot.transparent, slot.colour);
        texture->SetTranslucency(translucency);
        texture->SetModeFlag(slot.envMapped);
    }
}

// ---- blobs ----

void LRuvFile::ReadBlobs(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    const uint32_t count = r.ReadU16();
    for (uint32_t i = 0; i < count && r.Left(chunk.End()) > 0; ++i) {
        const int32_t width = r.ReadU16(), height = r.ReadU16();
        r.ReadU8();
        char name[kNameSize];
        r.ReadString(name, sizeof name);
        // A material index that MaterialAt cannot resolve falls back to the world's default
        // material.
        LMaterial* material = MaterialAt(r.ReadU16());
        const L3DLocation origin(0, 0, 0, 0, 0, 0);
        L3DBlob* blob = m_world->GetBlobList().AddBlob(&origin, name, width, height,
                                                       material ? material : m_world->GetDefaultMaterial(), nullptr);
        if (blob == nullptr) return;
        Count(&LRukStatistics::blobs, blob);
        uint8_t axes = kBlobByteMissing;
        // The blob is kept even when no OLOC chunk follows.
        ReadLocation(blob, chunk.End(), true);
        LChunkHeader sub;
        if (r.NextChunkIs(ChunkTag("BLOB"), chunk.End(), &sub)) {
            if (sub.length >= 1) axes = r.ReadU8();
            r.SkipChunk(sub);
        }
        // The axis flags are always set, either to the stored byte or to kBlobByteMissing.
        blob->SetAxisFlags(axes);
    }
}
