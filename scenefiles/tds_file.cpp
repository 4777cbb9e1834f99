// The 3D Studio reader's chunk walk and its editor data: meshes, materials
// and lights. The keyframer is in tds_keyframer.cpp.
#include "scenefiles/tds_file.h"
#include "scenefiles/scene_building.h"

#include "engine3d/lights.h"
#include "engine3d/location.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/tds_chunks.h"
#include "scenefiles/tds_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The version is the byte at this offset, and files below kMinimumVersion are refused by
// IsTdsFile.
constexpr int32_t kVersionOffset = 28;
constexpr int32_t kMinimumVersion = 3;
// Texture pairs this close to 0 are 0.
constexpr float kTinyMapping = 0.001f;
// The slope of the texture pair made from a normal, for points without one.
constexpr float kNormalMapping = 0.4878049f;

// Clears noise in texture pairs: 0.0005 becomes 0, while 0.002 is kept.
float Tidy(float value) { return std::fabs(value) < kTinyMapping ? 0.0f : value; }

// The file's title: its name without folder or extension.
std::string TitleOfPath(const char* path) {
    // The title starts after the last '\', '/' or ':' and loses its last extension, so
    // C:\maps\room.3ds gives room; a dot at the start, as in .3ds, is kept, so the title is not
    // emptied by it.
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    std::string title = base;
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos && dot > 0) title.resize(dot);
    return title;
}

uint8_t ColourByte(float component) {
    // NaN counts as 0; the rest saturates.
    if (!(component > 0.0f)) return 0;
    if (component >= 1.0f) return 255;
    // Values between 0 and 1 scale and truncate: 0.5 gives 127.
    return uint8_t(component * 255.0f);
}

// Red is the low byte, then green, then blue: (255, 128, 0) packs to 0x0080FF.
uint32_t Colour(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

}  // namespace

// Truncates toward zero inside the saturation bounds, where 2147483520 is the largest float below
// 2^31: 3.9 gives 3 and 3e9 gives INT32_MAX.
int32_t TdsSaturate(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

// Accepts a stream whose first 16-bit value is the main chunk id and whose version byte is at
// least kMinimumVersion; it leaves the stream wherever its reads stopped.
int32_t IsTdsFile(CStream* stream) {
    if (stream == nullptr) return 0;
    stream->Seek(0, 0);
    uint16_t id = 0;
    if (stream->ReadU16(&id) != kIoOk || id != kTdsMain) return 0;
    stream->Seek(kVersionOffset, 0);
    uint8_t version = 0;
    if (stream->ReadByte(&version) != kIoOk) return 0;
    return version >= kMinimumVersion ? 1 : 0;
}

// ---- reads ----

void L3dsFile::Fail(uint32_t status) {
    // Only the first error is kept, and a failure reported as 0 is still recorded, as
    // kIoReadFailed, so m_status stays nonzero for the rest of the load.
    if (m_status == 0) m_status = status != 0 ? status : kIoReadFailed;
}

bool L3dsFile::ReadU16(uint16_t* value) {
    // Once the load has failed these reads do nothing and return false, so chunk handlers can run
    // on without checking each step.
    if (!Ok()) return false;
    const uint32_t status = m_stream->ReadU16(value);
    if (status != kIoOk) Fail(status);
    return Ok();
}

bool L3dsFile::ReadU32(uint32_t* value) {
    if (!Ok()) return false;
    const uint32_t status = m_stream->ReadU32(value);
    if (status != kIoOk) Fail(status);
    return Ok();
}

bool L3dsFile::ReadFloats(float* values, int32_t count) {
    static_assert(sizeof(float) == sizeof(uint32_t), "floats are read as their bit patterns");
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        if (!ReadU32(&bits)) return false;
        // The four bytes go into the float unchanged, so the stream's byte order for 32-bit values
        // also holds for floats.
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    return true;
}

bool L3dsFile::ReadFloat(float* value) { return ReadFloats(value, 1); }

void L3dsFile::ReadName(char* out, int32_t end) {
    int32_t n = 0;
    // Reads at most kNameSize bytes, stopping at a zero byte, an error or the chunk's end; bytes
    // past kNameSize - 1 are consumed but dropped, so the result is always terminated.
    for (int32_t i = 0; i < kNameSize && Ok() && m_stream->Tell() < end; ++i) {
        uint8_t byte = 0;
        const uint32_t status = m_stream->ReadByte(&byte);
        if (status != kIoOk) {
            Fail(status);
            break;
        }
        if (byte == 0) break;
        if (n < kNameSize - 1) out[n++] = char(byte);
    }
    out[n] = 0;
}

bool L3dsFile::Fits(int32_t count, int32_t size, int32_t end) {
    // The product is taken in 64 bits so a large count cannot overflow: 65535 points of 12 bytes
    // need 786420 bytes left before end, else the data is marked corrupt.
    if (count >= 0 && int64_t(count) * size <= int64_t(end) - m_stream->Tell()) return true;
    Fail(kIoCorruptData);
    return false;
}

// ---- the load ----

int32_t L3dsFile::LoadFromFile(L3DWorld* world, const char* path, const char* name, LRukStatistics* statistics) {
    if (path == nullptr) return 0;
    CFileStream stream;
    if (stream.Open(path) != kIoOk) return 0;
    const std::string title = TitleOfPath(path);
    // An empty or null name falls back to the file's title.
    return Load(world, &stream, name != nullptr && *name ? name : title.c_str(), statistics);
}

int32_t L3dsFile::Load(L3DWorld* world, CStream* stream, const char* name, LRukStatistics* statistics) {
    if (world == nullptr || stream == nullptr) return 0;
    if (statistics != nullptr) std::memset(statistics, 0, sizeof *statistics);
    m_world = world;
    m_stream = stream;
    m_status = 0;
    m_stats = statistics;
    m_name = name != nullptr && *name ? name : "Object";
    m_recent = m_first = nullptr;
    m_made.clear();
    m_materials.clear();
    try {
        while (Ok()) {
            const int32_t at = stream->Tell();
            uint16_t id = 0;
            // The end of the data between main chunks ends the file.
            if (stream->ReadU16(&id) != kIoOk || id != kTdsMain) break;
            uint32_t length = 0;
            if (!ReadU32(&length)) break;
            // A length below the header size could never advance, and one above INT32_MAX - at
            // would overflow the end position; both stop the load as corrupt.
            if (length < uint32_t(kTdsHeaderSize) || length > uint32_t(INT32_MAX - at)) {
                Fail(kIoCorruptData);
                break;
            }
            ReadMain(Chunk{kTdsMain, at, at + int32_t(length)});
            world->NameUnnamedObjects();
            // The next main chunk is sought from the stated length, whatever the walk itself
            // consumed.
            if (Ok()) stream->Seek(at + int32_t(length), 0);
        }
    } catch (const std::bad_alloc&) {
        Fail(kIoGeneralFailure);
    }
    // Objects and nodes read before an error stay in the world.
    if (!m_nodes.empty()) LinkNodes();
    world->RefreshMaterials();
    m_points.clear();
    m_points.shrink_to_fit();
    return Ok() ? 1 : 0;
}

void L3dsFile::ReadMain(const Chunk& main) {
    Walk(main.end, [&](const Chunk& chunk) {
        if (chunk.id == kTdsEditor) ReadEditor(chunk);
        if (chunk.id == kTdsKeyframer) ReadKeyframer(chunk);
    });
}

void L3dsFile::ReadEditor(const Chunk& editor) {
    // Background, ambient light, viewports and the rest are passed over.
    Walk(editor.end, [&](const Chunk& chunk) {
        if (chunk.id == kTdsNamedObject) ReadNamedObject(chunk);
        if (chunk.id == kTdsMaterial) ReadMaterial(chunk);
    });
}

void L3dsFile::ReadNamedObject(const Chunk& named) {
    char name[kNameSize];
    // The object's name comes before its subchunks, so it is read first and given to each mesh
    // inside.
    ReadName(name, named.end);
    Walk(named.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
        case kTdsMesh: ReadMesh(chunk, name); break;
        case kTdsLight: ReadLight(chunk); break;
        case kTdsHidden:
            // The hidden flag applies to m_recent, the object made most recently in this load.
            if (m_recent != nullptr) m_recent->Hide(0);
            break;
        default: break;
        }
    });
}

// ---- meshes ----

void L3dsFile::ReadMesh(const Chunk& mesh, const char* name) {
    // Each mesh becomes a new object; the first made in the load is kept in m_first and every one
    // in m_made.
    auto* object = new L3DObject(name, m_world, nullptr);
    m_recent = object;
    if (m_first == nullptr) m_first = object;
    m_made.push_back(object);
    // Per-mesh state restarts: the point list and whether it has been placed into the object.
    m_points.clear();
    m_placed = false;
    // Sharing stays off while points are added and faces built, and is turned back on in
    // FinishMesh.
    object->GetPoints()->DisableSharing();
    std::vector<LPolygon*> made;
    // The local matrix (the object's own axes and origin) is passed over:
    // see PlacePoints.
    Walk(mesh.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
        case kTdsPoints: ReadPoints(chunk); break;
        case kTdsMapping: ReadMapping(chunk); break;
        case kTdsFaces:
            // Faces name points by index, so the points must be in the object before the first
            // face list; a mesh with no faces places them after the walk.
            if (!m_placed) PlacePoints(object);
            ReadFaces(chunk, object, made);
            break;
        default: break;
        }
    });
    if (!m_placed) PlacePoints(object);
    FinishMesh(object, made);
}

void L3dsFile::ReadPoints(const Chunk& chunk) {
    uint16_t count = 0;
    if (!ReadU16(&count) || !Fits(count, 12, chunk.end)) return;
    // A second point list in one mesh would renumber the faces: the first stays.
    if (m_placed || !m_points.empty()) return;
    m_points.assign(count, MeshPoint{});
    for (MeshPoint& point : m_points) {
        float p[3];
        if (!ReadFloats(p, 3)) return;
        // The file's second and third coordinates swap: a stored (1, 2, 3) becomes (1, 3, 2).
        point.p[0] = p[0], point.p[1] = p[2], point.p[2] = p[1];
    }
}

void L3dsFile::ReadMapping(const Chunk& chunk) {
    uint16_t count = 0;
    if (!ReadU16(&count) || !Fits(count, 8, chunk.end)) return;
    // Coordinates of another count than the points' are ignored.
    if (count != m_points.size() || count == 0) return;
    for (MeshPoint& point : m_points) {
        float uv[2];
        if (!ReadFloats(uv, 2)) return;
        point.u = Tidy(uv[0]);
        point.v = Tidy(uv[1]);
        point.mapped = true;
    }
}

// The file's points are stored where they stand in the scene; the local
// matrix tells the object's own axes, which need not be at right angles.
// The engine's location turns by angles only and could not carry them, so
// the scene positions become the object's points (its position and angles
// 0): their world positions are the stored ones, whatever the axes.
void L3dsFile::PlacePoints(L3DObject* object) {
    m_placed = true;
    LBasePoint* points = object->GetPoints();
    points->Reserve(int32_t(m_points.size()));
    for (const MeshPoint& point : m_points)
        if (points->AddPoint(point.p[0], point.p[1], point.p[2], point.u, point.v, -1) == nullptr) {
            Fail(kIoGeneralFailure);
            return;
        }
}

void L3dsFile::ReadFaces(const Chunk& chunk, L3DObject* object, std::vector<LPolygon*>& made) {
    uint16_t count = 0;
    if (!ReadU16(&count) || !Fits(count, 8, chunk.end)) return;
    // Each face holds three corner indices and a fourth value, which is read but not used here.
    std::vector<uint16_t> corners(size_t(count) * 4);
    if (count > 0) {
        const uint32_t status = m_stream->ReadU16Array(corners.data(), int32_t(corners.size()));
        if (status != kIoOk) return Fail(status);
    }
    // The face groups follow the faces: their materials are known before
    // the polygons join the frame, whose caches list them by material.
    std::vector<LMaterial*> materials(count, nullptr);
    Walk(chunk.end, [&](const Chunk& group) {
        if (group.id != kTdsFaceGroup) return;
        char name[kNameSize];
        ReadName(name, group.end);
        const MaterialPair* pair = nullptr;
        for (const MaterialPair& p : m_materials)
            if (p.file == name) pair = &p;  // the latest of that name in the file
        uint16_t n = 0;
        if (!ReadU16(&n) || !Fits(n, 2, group.end)) return;
        std::vector<uint16_t> faces(n);
        if (n > 0) {
            const uint32_t status = m_stream->ReadU16Array(faces.data(), n);
            if (status != kIoOk) return Fail(status);
        }
        if (pair == nullptr) return;
        if (pair->gouraud) object->SetGouraud(1);
        for (uint16_t face : faces)
            if (face < count) materials[face] = pair->material;
    });
    const int32_t pointCount = int32_t(m_points.size());
    // A mesh without points has nothing for its faces to name.
    if (pointCount == 0) return;
    LBasePoint* points = object->GetPoints();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        LPolygon* polygon = m_world->CreatePolygon(object, 4, nullptr);
        if (polygon == nullptr) return Fail(kIoGeneralFailure);
        int32_t used[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t index = corners[size_t(i) * 4 + c];
            // An index past the point list falls back to point 0, so the face still names a real
            // point: with 10 points, index 12 becomes 0.
            used[c] = index < pointCount ? index : 0;
            AppendCorner(polygon, points, used[c]);
        }
        polygon->RecomputeRadius();
        if (materials[i] != nullptr) polygon->SetMaterial(materials[i]);
        if (object->AppendNewPolygon(polygon) != 0) {
            // A polygon the object refuses is deleted and adds nothing to the point normals.
            m_world->DeletePolygon(polygon);
            continue;
        }
        polygon->ComputePlanes(0);
        // Each corner's sum gathers the face's first three plane values while sum[3] counts the
        // faces, so FinishMesh can average them.
        for (int32_t c : used) {
            float* sum = m_points[size_t(c)].normal;
            for (int a = 0; a < 3; ++a) sum[a] += polygon->planes[a];
            sum[3] += 1.0f;
        }
        made.push_back(polygon);
    }
}

void L3dsFile::FinishMesh(L3DObject* object, const std::vector<LPolygon*>& made) {
    m_world->AddObject(object, 0);
    LBasePoint* points = object->GetPoints();
    points->EnableSharing();
    // Only points present in both lists are finished, in case the object holds fewer than were
    // read.
    const int32_t count = std::min(int32_t(m_points.size()), points->GetCount());
    for (int32_t i = 0; i < count; ++i) {
        const MeshPoint& source = m_points[size_t(i)];
        L3DPoint* point = points->GetPoint(i);
        float normal[3] = {0, 0, 0};
        if (source.normal[3] > 0.0f)
            for (int a = 0; a < 3; ++a) normal[a] = source.normal[a] / source.normal[3];
        Vec3Normalize(normal, normal);
        // A zero vector, from a point on no face or from faces that cancel, is given a small y
        // part so the stored normal is never all zero.
        if (normal[0] == 0.0f && normal[1] == 0.0f && normal[2] == 0.0f) normal[1] = 0.001f;
        Vec3Copy(normal, point->Cold().normal);
        if (!source.mapped) {
            // Unmapped points take pairs from their normal: x = 0 gives u = 1 - 0.4878049, about
            // 0.512, x = 1 gives about 0.024 and x = -1 gives 1.
            point->Cold().u = 1.0f - (normal[0] + 1.0f) * kNormalMapping;
            point->Cold().v = 1.0f - (normal[1] + 1.0f) * kNormalMapping;
        }
    }
    // The polygons took their corners' pairs when made.
    for (LPolygon* polygon : made)
        for (int32_t c = 0; c < polygon->count; ++c) {
            // They are copied again because the loop above may have just set the points' pairs
            // from their normals.
            polygon->uv[c][0] = polygon->points[c]->Cold().u;
            polygon->uv[c][1] = polygon->points[c]->Cold().v;
        }
    object->RefreshBox(1);
    if (m_stats != nullptr && m_stats->staticObjects.count++ == 0) m_stats->staticObjects.first = object;
    m_points.clear();
}

// ---- lights ----

uint32_t L3dsFile::ReadColour(int32_t end, bool* found) {
    uint32_t colour = 0;
    Walk(end, [&](const Chunk& chunk) {
        // Only the first colour chunk in the list counts; later ones are passed over.
        if (*found) return;
        if (chunk.id == kTdsColourFloat || chunk.id == kTdsColourFloatLinear) {
            float c[3];
            if (!ReadFloats(c, 3)) return;
            // Float colours go through ColourByte, while byte colours are taken as they are, so
            // 1.0 and 255 give the same byte.
            colour = Colour(ColourByte(c[0]), ColourByte(c[1]), ColourByte(c[2]));
            *found = true;
        } else if (chunk.id == kTdsColourBytes || chunk.id == kTdsColourBytesLinear) {
            uint8_t c[3] = {0, 0, 0};
            const uint32_t status = m_stream->Read(c, 3);
            if (status != kIoOk) return Fail(status);
            colour = Colour(c[0], c[1], c[2]);
            *found = true;
        }
    });
    return colour;
}

void L3dsFile::ReadLight(const Chunk& light) {
    float p[3];
    if (!ReadFloats(p, 3)) return;
    // Defaults: white, on, and a range of 0 unless the chunks say otherwise.
    uint32_t colour = 0xFFFFFF;
    bool off = false;
    float range = 0.0f;
    bool found = false;
    Walk(light.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
        case kTdsColourFloat:
        case kTdsColourBytes: {
            // The colour chunk itself is read as a one-chunk list.
            m_stream->Seek(chunk.start, 0);
            const uint32_t c = ReadColour(chunk.end, &found);
            if (found) colour = c;
            break;
        }
        case kTdsLightOff: off = true; break;
        case kTdsOuterRange: ReadFloat(&range); break;
        default: break;
        }
    });
    if (!Ok()) return;
    // The file coordinates are passed in the order first, third, second, the same swap the mesh
    // points get.
    const L3DLocation at(0, 0, 0, p[0], p[2], p[1]);
    // The outer range is scaled by 100 and saturated: 2.5 gives 250.
    L3DLight* made = m_world->GetLightList().AddLight(2, &at, TdsSaturate(100.0f * range), 255, colour, nullptr);
    if (made == nullptr) return;
    if (off) made->Hide(0);
    if (m_stats != nullptr && m_stats->dynamicLights.count++ == 0) m_stats->dynamicLights.first = made;
}

// ---- materials ----

void L3dsFile::ReadMaterial(const Chunk& chunk) {
    // Defaults used when the chunk leaves them out: this name, white, opaque, shading 3, tiling 1
    // and offset 0.
    char name[kNameSize] = "Default Material";
    char map[kNameSize] = "";
    uint32_t diffuse = 0xFFFFFF;
    float transparency = 0.0f;
    bool wire = false;
    uint16_t shading = 3;
    float tiling[2] = {1.0f, 1.0f}, offset[2] = {0.0f, 0.0f};
    Walk(chunk.end, [&](const Chunk& sub) {
        switch (sub.id) {
        case kTdsMaterialName: ReadName(name, sub.end); break;
        case kTdsDiffuse: {
            bool found = false;
            const uint32_t c = ReadColour(sub.end, &found);
            if (found) diffuse = c;
            break;
        }
        case kTdsTransparency:
            Walk(sub.end, [&](const Chunk& percent) {
                if (percent.id == kTdsPercentInt) {
                    uint16_t value = 0;
                    if (ReadU16(&value)) transparency = float(value);
                } else if (percent.id == kTdsPercentFloat) {
                    ReadFloat(&transparency);
                }
            });
            break;
        case kTdsWire: wire = true; break;
        case kTdsShading: ReadU16(&shading); break;
        case kTdsTextureMap:
            Walk(sub.end, [&](const Chunk& part) {
                switch (part.id) {
                case kTdsMapFile: ReadName(map, part.end); break;
                case kTdsMapVScale: ReadFloat(&tiling[1]); break;
                case kTdsMapUScale: ReadFloat(&tiling[0]); break;
                case kTdsMapUOffset: ReadFloat(&offset[0]); break;
                case kTdsMapVOffset: ReadFloat(&offset[1]); break;
                default: break;
                }
            });
            break;
        default: break;
        }
    });
    if (!Ok()) return;
    LTexture* texture = nullptr;
    if (map[0] != 0) {
        texture = m_world->GetTextureList().LoadTexture(TitleOfPath(map).c_str(), map);
        if (texture != nullptr) {
            texture->SetTiling(tiling[0], tiling[1]);
            texture->SetOffset(offset[0], offset[1]);
        }
    }
    // Every material of the file is a new one: a name already taken in the
    // world (by this file too) gets a unique variant.
    LBaseMaterial& list = m_world->GetMaterialList();
    char unique[kNameSize];
    list.MakeUniqueName(unique, name, sizeof unique);
    LMaterial* material = list.CreateMaterial(unique, texture, diffuse, 0, nullptr);
    if (material == nullptr) return;
    // t % transparent keeps (100 - t) % of the colour.
    const float t = transparency > 0.0f ? (transparency < 100.0f ? transparency : 100.0f) : 0.0f;
    // Transparency is clamped to 0 to 100 first; for example 25 gives 255 × 75 / 100 = 191.25,
    // stored as 191.
    material->SetSemiTransparency(uint8_t(255.0f * (100.0f - t) / 100.0f));
    // One drawing mode: wire-frame, else mapped with a map, else flat for
    // flat shading; smooth shading uses none.
    if (wire)
        material->SetWireFrameMode(1);
    else if (texture != nullptr)
        material->SetMappedMode(1);
    else if (shading == 1)
        material->SetFlatMode(1);
    else
        material->SetWireFrameMode(0);
    // The pair keeps the name as written in the file, not the unique one, because face groups name
    // materials by their file names; shading 2 or 3 marks the pair gouraud, which ReadFaces passes
    // on to the object.
    m_materials.push_back(MaterialPair{name, material, shading == 2 || shading == 3});
    if (m_stats != nullptr && m_stats->materials.count++ == 0) m_stats->materials.first = material;
}
