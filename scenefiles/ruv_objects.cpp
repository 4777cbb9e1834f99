// The object half of the binary scene reader: "BCLU" and the object records
// with their geometry, sub-chunks, clones, children, animated objects and
// octree nodes.
#include "engine3d/animated_object.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/key_tracks.h"
#include "engine3d/material.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/mesh_build.h"
#include "engine3d/object.h"
#include "engine3d/object_clone.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/texture.h"
#include "engine3d/texture_list.h"
#include "engine3d/world.h"
#include "scenefiles/chunk_reader.h"
#include "scenefiles/ruv_file.h"
#include "scenefiles/scene_building.h"

#include <cstring>

namespace {

// Size of every name buffer in this file; ReadString is handed it as its limit.
constexpr int32_t kNameSize = 256;
// Values of an "OB3D" record's kind word. CreateByKind makes objects for the first five; the
// octree node kind only ever fills a node that ReadOctree has already made.
constexpr uint32_t kKindPlain = 10;
constexpr uint32_t kKindDummy = 0x10002;
constexpr uint32_t kKindAnimated = 0x402;
constexpr uint32_t kKindClone = 0x800A;
constexpr uint32_t kKindAnimatedClone = 0x840A;
constexpr uint32_t kKindOctreeNode = 0x20002;
// Bit of a record's flags word. When set, ReadObject adds, parents, positions and scales the
// object at once, then makes it static.
constexpr uint32_t kStaticFlag = 0x1000;
// "OSHA" modes: 2 carries a size, texture names and "TSHA"; 1 only turns the true shadow on; any
// other mode sets nothing from the record.
constexpr uint32_t kTexturedShadow = 2;
constexpr uint32_t kTrueShadow = 1;
// Used to cap counts by the bytes left: a point takes eight f32, and a base takes at least its two
// u16 counts. With 70 bytes left, a point count is cut to 2.
constexpr int64_t kPointBytes = 32;
constexpr int64_t kBaseBytes = 4;
// A polygon record: u8 corner count, the corners (u16 each), u16 material.
constexpr int64_t kLongestFace = 1 + 2 * 4 + 2;

// Exact, case-sensitive comparison, used for track names and the old "Nothing" shadow name.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Null for any other kind, including kKindOctreeNode, so ReadObject drops a record it cannot make.
L3DObject* CreateByKind(uint32_t kind, const char* name, L3DWorld* world) {
    switch (kind) {
    case kKindAnimated: return new L3DObject_Animation(name, world, nullptr);
    case kKindClone: return new L3DObjectClone(name, world, nullptr);
    case kKindAnimatedClone: return new LAnimationClone(name, world, nullptr);
    case kKindPlain:
    case kKindDummy: return new L3DObject(name, world, nullptr);
    default: return nullptr;
    }
}

// An animation record: name (15 characters kept), u8 mode, six u16 (first,
// last, start and the three passed values).
LTrackRecord ReadTrack(LChunkReader& r, char* name) {
    r.ReadString(name, LTrackRecord::kNameSize);
    const uint8_t mode = r.ReadU8();
    uint16_t v[6];
    for (uint16_t& value : v) value = r.ReadU16();
    // The file's third value (the start) is passed as MakeTrackValues' fifth argument and the
    // fourth value as its fourth; ReadAnimated passes its start in the same fifth place.
    return MakeTrackValues(mode, v[0], v[1], v[3], v[2], v[4], v[5]);
}

}  // namespace

// Outside LoadObject's selection every record passes. Inside it, SelectByName decides from the
// record's name and parent name against the names taken so far.
bool LRuvFile::Selected(const char* name, const char* parent) {
    return !m_selecting || SelectByName(m_selection, name, parent);
}

// Records are numbered across both counts, and the first staticCount are static: with 2 static and
// 3 dynamic, records 0 and 1 are static and 2 to 4 dynamic. "OCTR" is accepted only among the
// static ones. An unknown tag or an overrunning record ends the whole list.
void LRuvFile::ReadClusters(const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    const uint32_t staticCount = r.ReadU16();
    const uint32_t dynamicCount = r.ReadU16();
    // The u32 flags word is read only to step past it.
    r.ReadU32();
    bool octree = false;
    for (uint32_t i = 0; i < staticCount + dynamicCount; ++i) {
        const bool isStatic = i < staticCount;
        // Fewer than 8 bytes cannot hold a chunk header.
        if (r.Left(chunk.End()) < 8) break;
        const LChunkHeader record = r.ReadChunkHeader();
        const bool known = record.tag == ChunkTag("OB3D") || record.tag == ChunkTag("OANI") ||
                           (isStatic && record.tag == ChunkTag("OCTR"));
        if (!known || record.End() > chunk.End()) break;
        // Load flag 0x8 or 0x10 decides whether a record is built. A record that is not built is
        // still stepped over below.
        if (m_flags & (isStatic ? 0x8u : 0x10u)) {
            m_staticRecord = isStatic;
            L3DObject* made = ReadRecord(record, nullptr, 0);
            if (made != nullptr) m_added.push_back(made);
            octree = octree || record.tag == ChunkTag("OCTR");
            if (made != nullptr) Count(isStatic ? &LRukStatistics::staticObjects : &LRukStatistics::dynamicObjects, made);
        }
        // Each record is left by its header's end, however much of it was read, so a record cut
        // short or partly read does not shift the next one.
        r.SkipChunk(record);
    }
    // The octree nodes' meshes went to the base cluster as static meshes:
    // its octree is built over them.
    if (octree) m_world->UpdateClusters();
}

// Nesting stops at depth 64 with null, as does an unknown tag; the callers then skip that record.
L3DObject* LRuvFile::ReadRecord(const LChunkHeader& chunk, L3DObject* parent, int32_t depth) {
    if (depth >= kMaxDepth) return nullptr;
    switch (chunk.tag) {
    case ChunkTag("OB3D"): return ReadObject(chunk, parent, nullptr, depth);
    case ChunkTag("OANI"): return ReadAnimated(chunk, parent, depth);
    case ChunkTag("OCTR"): return ReadOctree(chunk, depth);
    default: return nullptr;
    }
}

// With `fill` given, the record's data goes into that existing object (an animated wrapper or an
// octree node) instead of a new one. The header fields are always read first.
L3DObject* LRuvFile::ReadObject(const LChunkHeader& chunk, L3DObject* parent, L3DObject* fill, int32_t depth) {
    LChunkReader& r = *m_reader;
    const int64_t end = chunk.End();
    const uint32_t kind = r.ReadU32();
    const uint32_t flags = r.ReadU32();
    char name[kNameSize], parentName[kNameSize];
    r.ReadString(name, sizeof name);
    r.ReadString(parentName, sizeof parentName);
    const uint32_t children = r.ReadU16();
    float scale[3];
    r.ReadVec3(scale);
    // An unselected record returns before anything is made. Its bases, sub-chunks and children
    // stay unread, so its descendants are dropped with it.
    if (!Selected(name, parentName)) return nullptr;
    L3DObject* object = fill;
    if (object != nullptr)
        object->SetName(name);
    else if (kind != kKindOctreeNode)
        object = CreateByKind(kind, name, m_world);
    // Null for an unknown kind, or for an octree node kind with no node to fill.
    if (object == nullptr) return nullptr;

    // A base needs at least its two counts: no count makes more bases than
    // the chunk can hold.
    int64_t bases = r.ReadU16();
    // With 10 bytes left, at most 2 bases are read, however large the count.
    if (bases > r.Left(end) / kBaseBytes) bases = r.Left(end) / kBaseBytes;
    const bool framesRead = ReadBases(object, int32_t(bases), end);

    const bool animated = kind == kKindAnimated;
    const bool clone = kind == kKindClone || kind == kKindAnimatedClone;
    // A new mesh whose every face named a material needs no default one.
    const bool materialsGiven = fill == nullptr && !clone && framesRead && m_everyFaceMaterial;
    // The box over the vertices: an object joining the world at once gets it
    // there (the world makes it on adding), so it is made here only for the
    // others.
    const bool addedNow = kind != kKindOctreeNode && ((flags & kStaticFlag) || !animated);
    // Only an animated object that is not static, and an octree node, get their box here. Every
    // other object is added to the world just below.
    if (framesRead && !addedNow) object->RefreshBox(1);
    if (kind != kKindOctreeNode) {
        // Static objects are added first, then given their parent, position and scale, and only
        // then made static.
        if (flags & kStaticFlag) {
            AddToWorld(object, materialsGiven);
            if (parent != nullptr) object->SetParent(parent, 1);
            object->PositionChanged(1);
            object->SetScale(scale[0], scale[1], scale[2]);
            object->MakeStatic(0);
        } else {
            object->InitFlags();
            // An animated object is not added here: it joins the world after its sub-chunks and
            // children are read.
            if (!animated) AddToWorld(object, materialsGiven);
            // For a clone, the enclosing object is its source rather than its parent; a clone with
            // no enclosing object is neither bound nor parented.
            if (clone && parent != nullptr) {
                if (kind == kKindAnimatedClone)
                    static_cast<LAnimationClone*>(object)->Bind(parent);
                else
                    static_cast<L3DObjectClone*>(object)->SetSource(parent);
            } else if (parent != nullptr && !animated) {
                object->SetParent(parent, 1);
            }
            object->PositionChanged(1);
            object->SetScale(scale[0], scale[1], scale[2]);
        }
    }
    // Sub-chunks come first. ReadSubChunks stops at the first tag it does not handle, which is
    // where the children begin.
    ReadSubChunks(object, end, depth);
    ReadChildren(object, int32_t(children), end, depth);
    // Only an animated object made by this record is added here. One filled for ReadAnimated is
    // left to that function, which adds the wrapper.
    if (animated && fill == nullptr) {
        m_world->AddObject(object, 1);
        if (parent != nullptr) object->SetParent(parent, 1);
    }
    if (kind == kKindAnimatedClone) static_cast<LAnimationClone*>(object)->GetAnimation().SelectTrack("Main");
    // The flag bits are applied last, once the object is in the world and its children are read.
    // Bit 0x2 makes the object flat.
    if (flags & L3DObject::kFlagGouraud) object->SetGouraud(1);
    if (flags & L3DObject::kFlagLambert) object->SetLambert(1);
    if (flags & L3DObject::kFlagBoxShown) object->ShowBox(1, 0);
    if (flags & L3DObject::kFlagHidden) object->Hide(0);
    if (flags & L3DObject::kFlagCollision) object->SetCollision(1);
    if (flags & L3DObject::kFlagTrueShadow) object->SetTrueShadow(1);
    if (flags & 0x2) object->SetFlat(1);
    return object;
}

void LRuvFile::AddToWorld(L3DObject* object, bool materialsGiven) {
    if (materialsGiven)
        m_world->AddObjectWithMaterials(object);
    else
        m_world->AddObject(object);
}

// m_everyFaceMaterial starts true on each call, and any face without a material clears it. With
// bases = 3, two bases are added and "Main" runs over frames 0 to 2.
bool LRuvFile::ReadBases(L3DObject* object, int32_t bases, int64_t end) {
    LChunkReader& r = *m_reader;
    m_everyFaceMaterial = true;
    for (int32_t i = 1; i < bases; ++i) object->AddBase();
    if (bases > 1) {
        // The frames are filled through a track over them all; "OANM"
        // defines the object's own "Main" afterwards.
        object->DefineTrack("Main", MakeTrackValues(0, 0, bases - 1, 0, 0, 0, 0));
        object->SelectTrack("Main");
    }
    for (int32_t base = 0; base < bases; ++base) {
        object->SetFrame(base);
        LBasePoint* points = object->GetPoints();
        // Returns with the bases read so far kept and the frame left at the failing base.
        if (points == nullptr) return false;
        int64_t count = r.ReadU16();
        if (count > r.Left(end) / kPointBytes) count = r.Left(end) / kPointBytes;
        // The base's points are read in one piece and the array grown once.
        const uint8_t* data = r.ReadSpan(int32_t(count * kPointBytes));
        points->Reserve(points->GetCount() + int32_t(count));
        points->DisableSharing();
        for (int64_t i = 0; i < count; ++i) {
            float p[8];
            for (int32_t v = 0; v < 8; ++v) p[v] = LChunkReader::F32At(data + i * kPointBytes + 4 * v);
            // The first five floats make the point and the last three are its normal.
            L3DPoint* point = points->AddPoint(p[0], p[1], p[2], p[3], p[4], -1);
            if (point == nullptr) break;
            std::memcpy(point->Cold().normal, &p[5], sizeof(float) * 3);
        }
        points->EnableSharing();
        // The count after adding, including any points the base already held. Corner indices are
        // checked against it.
        const int32_t pointCount = points->GetCount();
        const uint32_t polygons = r.ReadU16();
        m_faces.clear();
        // Records whose longest form fits in the data are decoded where
        // they lie; the last few, near the end of the data, value by value.
        const int64_t chunkLeft = r.Left(end), dataLeft = r.Left(r.Size());
        // A zero-length span gives the current position without moving.
        const uint8_t* const records = r.ReadSpan(0);
        int64_t used = 0;
        uint32_t i = 0;
        bool ended = false;
        for (; i < polygons && used < chunkLeft && dataLeft - used >= kLongestFace; ++i) {
            const uint8_t* at = records + used;
            const uint32_t corners = at[0];
            // Any count other than 3 or 4 ends the base's polygons. Its byte is counted as
            // consumed, as the loop below would do with ReadU8.
            if (corners != 3 && corners != 4) {
                used += 1;
                ended = true;
                break;
            }
            LMeshFace& face = NewFace();
            for (uint32_t c = 0; c < corners; ++c) {
                const int32_t index = LChunkReader::U16At(at + 1 + 2 * c);
                // A quad with one index past the points becomes a triangle. A triangle with one
                // becomes two corners and KeepFace drops it.
                if (index < pointCount) face.corners[face.count++] = index;
            }
            face.material = MaterialAt(LChunkReader::U16At(at + 1 + 2 * corners));
            used += 3 + 2 * corners;
            KeepFace();
        }
        // The reader is moved past every byte decoded in place.
        r.ReadSpan(int32_t(used));
        // The last records near the end of the data are read value by value, bounded by the
        // chunk's end.
        for (; !ended && i < polygons && r.Left(end) > 0; ++i) {
            const uint32_t corners = r.ReadU8();
            if (corners != 3 && corners != 4) break;
            LMeshFace& face = NewFace();
            for (uint32_t c = 0; c < corners; ++c) {
                const int32_t index = r.ReadU16();
                if (index < pointCount) face.corners[face.count++] = index;
            }
            face.material = MaterialAt(r.ReadU16());
            KeepFace();
        }
        // The base's kept faces go to the current frame; m_faces is cleared again for the next
        // base.
        AppendMeshFaces(*object, m_faces.data(), int32_t(m_faces.size()));
    }
    object->SetFrame(0);
    return true;
}

void LRuvFile::KeepFace() {
    const LMeshFace& face = m_faces.back();
    // The material test runs before the corner test, so a face that is then dropped still clears
    // the flag when it named no material.
    m_everyFaceMaterial = m_everyFaceMaterial && face.material != nullptr;
    // A corner naming no point of the base is left out.
    if (face.count < 3) m_faces.pop_back();
}

// A handled sub-chunk is left by its end. An overrunning or unknown one makes the reader seek back
// to its header, so ReadChildren reads that header again.
void LRuvFile::ReadSubChunks(L3DObject* object, int64_t end, int32_t depth) {
    LChunkReader& r = *m_reader;
    for (;;) {
        const int32_t at = r.Tell();
        if (r.Left(end) < 8) return;
        const LChunkHeader sub = r.ReadChunkHeader();
        if (sub.End() > end) {
            r.SeekTo(at);
            return;
        }
        switch (sub.tag) {
        case ChunkTag("OUSE"): object->userWord = r.ReadU32(); break;
        case ChunkTag("OLOC"): {
            float position[3], angles[3], hotSpot[3];
            r.ReadVec3(position);
            r.ReadVec3(angles);
            r.ReadVec3(hotSpot);
            object->RestoreLocation(position, angles, hotSpot, 1);
            break;
        }
        case ChunkTag("OSHA"): ReadShadow(object, sub); break;
        case ChunkTag("OANM"): ReadMeshAnimation(object, sub.End()); break;
        case ChunkTag("OKEY"): ReadKeys(object, sub); break;
        // Each clone is read with this object as its enclosing object, which ReadObject makes the
        // clone's source. Clones are not added to m_added.
        case ChunkTag("OCLO"): {
            const uint32_t count = r.ReadU16();
            for (uint32_t i = 0; i < count && r.Left(sub.End()) >= 8; ++i) {
                LChunkHeader clone;
                // A source name after a clone (an older writer's) is skipped.
                if (!r.NextChunkIs(ChunkTag("OB3D"), sub.End(), &clone)) {
                    r.SkipString();
                    if (!r.NextChunkIs(ChunkTag("OB3D"), sub.End(), &clone)) break;
                }
                if (clone.End() > sub.End()) break;
                if (depth + 1 < kMaxDepth) ReadObject(clone, object, nullptr, depth + 1);
                r.SkipChunk(clone);
            }
            break;
        }
        default:
            // Not a sub-chunk: the children begin here.
            r.SeekTo(at);
            return;
        }
        r.SkipChunk(sub);
    }
}

// "OANM" is also accepted among the children, for an animation written after them. Any other tag,
// or a child running past `end`, ends the list.
void LRuvFile::ReadChildren(L3DObject* object, int32_t count, int64_t end, int32_t depth) {
    LChunkReader& r = *m_reader;
    for (int32_t i = 0; i < count && r.Left(end) >= 8; ++i) {
        const LChunkHeader child = r.ReadChunkHeader();
        if (child.End() > end) break;
        if (child.tag == ChunkTag("OANM")) {
            ReadMeshAnimation(object, child.End());
        } else if (child.tag == ChunkTag("OB3D") || child.tag == ChunkTag("OANI") || child.tag == ChunkTag("OCTR")) {
            if (depth + 1 < kMaxDepth) ReadRecord(child, object, depth + 1);
        } else {
            break;
        }
        r.SkipChunk(child);
    }
}

// Reads the start and last frames, skips one u16, then reads the track count. A "Main" record
// takes its frame range from those two values, not from its own, and replaces the "Main" that
// ReadBases defined over all frames.
void LRuvFile::ReadMeshAnimation(L3DObject* object, int64_t end) {
    LChunkReader& r = *m_reader;
    const int32_t start = r.ReadU16();
    const int32_t last = r.ReadU16();
    r.ReadU16();
    const uint32_t count = r.ReadU16();
    object->SelectTrack("Main");
    object->SetFrame(start);
    for (uint32_t i = 0; i < count && r.Left(end) > 0; ++i) {
        char name[LTrackRecord::kNameSize];
        LTrackRecord track = ReadTrack(r, name);
        if (Is(name, "Main")) {
            track.first = start;
            track.last = last;
            object->DefineTrack(name, track);
        } else {
            object->AddTrack(name, track);
        }
    }
    // The mode word is read even when the track loop stopped early. "Main" is selected again so
    // that the start frame applies to the redefined track.
    object->SetMode(int32_t(r.ReadU32()));
    object->SelectTrack("Main");
    object->SetFrame(start);
}

// The wrapper's main track first spans start to end from the header, and a track record of that
// name may redefine it. The record must be followed by an "OB3D" that fills the wrapper, or the
// wrapper is deleted and null is returned.
L3DObject* LRuvFile::ReadAnimated(const LChunkHeader& chunk, L3DObject* parent, int32_t depth) {
    LChunkReader& r = *m_reader;
    auto* animated = new L3DObject_Animation("Animation", m_world, nullptr);
    LAnimationIK& table = animated->GetAnimation();
    const int32_t start = r.ReadU16();
    const int32_t end = r.ReadU16();
    r.ReadU16();
    table.DefineTrack(LAnimationIK::kMainTrack, MakeTrackValues(0, start, end, 0, start, 0, 0));
    table.SelectTrack(LAnimationIK::kMainTrack);
    table.SetFrame(start);
    const uint32_t count = r.ReadU16();
    for (uint32_t i = 0; i < count && r.Left(chunk.End()) > 0; ++i) {
        char name[LTrackRecord::kNameSize];
        const LTrackRecord track = ReadTrack(r, name);
        if (Is(name, LAnimationIK::kMainTrack))
            table.DefineTrack(name, track);
        else
            table.AddTrack(name, track);
    }
    table.SetFlags(r.ReadU32());
    LChunkHeader inner;
    L3DObject* filled = nullptr;
    if (r.NextChunkIs(ChunkTag("OB3D"), chunk.End(), &inner) && inner.End() <= chunk.End())
        filled = ReadObject(inner, parent, animated, depth + 1);
    if (filled == nullptr) {
        delete animated;
        return nullptr;
    }
    // After the fill, the main track and start frame are set again before the wrapper joins the
    // world.
    table.SelectTrack(LAnimationIK::kMainTrack);
    table.SetFrame(start);
    m_world->AddObject(animated, 1);
    if (parent != nullptr) animated->SetParent(parent, 1);
    return animated;
}

// An octree node: its geometry becomes a static mesh of the base cluster
// (the cluster builds the octree over them); its child nodes follow as
// "OCTR" records of its object record.
L3DObject* LRuvFile::ReadOctree(const LChunkHeader& chunk, int32_t depth) {
    // The bounds are read only to step past them. The node's kind is set to kKindOctreeNode so
    // that ReadObject neither creates, adds nor positions it.
    LChunkReader& r = *m_reader;
    float low[3], high[3];
    r.ReadVec3(low);
    r.ReadVec3(high);
    LChunkHeader inner;
    if (!r.NextChunkIs(ChunkTag("OB3D"), chunk.End(), &inner) || inner.End() > chunk.End()) return nullptr;
    auto* node = new L3DObject("Octree", m_world, nullptr);
    node->SetKind(kKindOctreeNode);
    if (ReadObject(inner, nullptr, node, depth + 1) == nullptr) {
        delete node;
        return nullptr;
    }
    // Back to the plain kind. A node with no polygons in frame 0 is deleted. The child nodes, read
    // as this node's children, were already added as their own static meshes.
    node->SetKind(kKindPlain);
    if (node->GetNPolygons(0) == 0) {
        delete node;
        return nullptr;
    }
    m_world->AddObject(node);
    node->MakeStatic(0);
    return node;
}

// The table maps each key tag to its track and value count; an unknown tag reads nothing and is
// skipped. A "KROT" key takes 40 bytes: six f32, then four values.
void LRuvFile::ReadKeys(L3DObject* object, const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    LKeySet* keys = object->GetKeys();
    struct Kind {
        uint32_t tag;
        int32_t track;
        int32_t values;
    };
    static constexpr Kind kKinds[] = {{ChunkTag("KTRA"), LKeySet::kTranslate, 3},
                                      {ChunkTag("KSCA"), LKeySet::kScale, 3},
                                      {ChunkTag("KROT"), LKeySet::kRotate, 4},
                                      {ChunkTag("KMAT"), LKeySet::kMatrix, 12}};
    // Without a key set, nothing is read and the caller skips the whole "OKEY".
    while (keys != nullptr && r.Left(chunk.End()) >= 8) {
        const LChunkHeader sub = r.ReadChunkHeader();
        if (sub.End() > chunk.End()) return;
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (k.tag == sub.tag) kind = &k;
        const uint32_t mode = kind ? r.ReadU32() : 0;
        const uint32_t count = kind ? r.ReadU16() : 0;
        // A count of 0 creates no track.
        LKeyTrack* track = count > 0 ? keys->Ensure(kind->track, mode) : nullptr;
        for (uint32_t i = 0; track != nullptr && i < count && r.Left(sub.End()) > 0; ++i) {
            LKey* k = LKey::Create();
            if (k == nullptr) break;
            const float time = r.ReadF32();
            k->tension = r.ReadF32(), k->bias = r.ReadF32(), k->continuity = r.ReadF32();
            k->easeTo = r.ReadF32(), k->easeFrom = r.ReadF32();
            for (int32_t v = 0; v < kind->values; ++v) k->value[v] = r.ReadF32();
            LKeyTrack::AddKey(track, k, SaturateFrame(time));
        }
        if (track != nullptr) {
            // After a track's keys, the per-kind preparation runs: tangents for translation and
            // scale, chained rotations and their spline for rotation, accumulated rotations for
            // matrices.
            if (kind->track == LKeySet::kTranslate || kind->track == LKeySet::kScale) LKeyTrack::ComputeTangents(track);
            if (kind->track == LKeySet::kRotate) {
                LKeyTrack::ChainRotations(track);
                LKeyTrack::SetupRotationSpline(track);
            }
            if (kind->track == LKeySet::kMatrix) LKeyTrack::AccumulateRotations(track);
        }
        r.SkipChunk(sub);
    }
}

void LRuvFile::ReadShadow(L3DObject* object, const LChunkHeader& chunk) {
    LChunkReader& r = *m_reader;
    uint32_t mode = 0;
    int32_t width = 0, height = 0;
    char name[kNameSize] = "";
    // Newer files carry size and name only for mode 2. The oldest carry them always, and the name
    // "Nothing" means no textured shadow; in that case the size is still applied.
    if (m_version > kVersionOldest) {
        mode = r.ReadU32();
        if (mode == kTexturedShadow) {
            width = r.ReadU16(), height = r.ReadU16();
            r.ReadString(name, sizeof name);
        }
    } else {
        width = r.ReadU16(), height = r.ReadU16();
        r.ReadString(name, sizeof name);
        mode = Is(name, "Nothing") ? 0 : kTexturedShadow;
    }
    if (mode != kTexturedShadow) {
        if (m_version <= kVersionOldest) object->SetShadowSize(float(width), float(height));
        if (mode == kTrueShadow) object->SetTrueShadow(1);
        return;
    }
    char file[kNameSize];
    r.ReadString(file, sizeof file);
    const uint8_t enabled = r.ReadU8();
    uint32_t colour = 0, keyed = 0;
    // Values used when no "TSHA" supplies them.
    uint8_t translucency = 200;
    // "TSHA"; an older writer left its length 0 while its 7 bytes follow.
    LChunkHeader sub;
    while (r.NextChunkIs(ChunkTag("TSHA"), chunk.End(), &sub)) {
        // The last "TSHA" read wins. A zero-length one is read only when exactly its 7 bytes
        // remain in "OSHA", and it ends the loop, since skipping it would not move the reader.
        if (sub.length >= 7 || (sub.length == 0 && r.Left(chunk.End()) == 7)) {
            colour = r.ReadU32();
            keyed = r.ReadU16();
            translucency = r.ReadU8();
        }
        if (sub.length == 0) break;
        r.SkipChunk(sub);
    }
    // A texture is looked up only when a name or file was given; with no file, "Nothing" is passed
    // as the file.
    LTexture* texture = *name || *file ? FindOrLoadTexture(*file ? file : "Nothing", name) : nullptr;
    object->SetShadowSize(float(width), float(height));
    if (texture != nullptr) {
        object->SetShadowTexture(texture);
        texture->SetTransparentColor(int32_t(keyed), colour);
        texture->SetTranslucency(translucency);
    }
    // The shadow is enabled last, after its size and texture are set.
    if (enabled) object->EnableShadow(1);
}
