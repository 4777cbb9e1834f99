// The 3D Studio keyframer: object nodes with their key tracks, linked into
// one animated object per file.
#include "engine3d/animated_object.h"
#include "engine3d/key_tracks.h"
#include "engine3d/object.h"
#include "engine3d/world.h"
#include "runtime/io/io_status.h"
#include "scenefiles/ruk_names.h"
#include "scenefiles/tds_chunks.h"
#include "scenefiles/tds_file.h"
#include "scenefiles/tds_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The smallest key: a frame and its spline flags.
constexpr int32_t kKeyHeaderSize = 6;
// The spline parameters present in a key, in the order they are stored.
constexpr uint16_t kTension = 0x1, kContinuity = 0x2, kBias = 0x4, kEaseTo = 0x8, kEaseFrom = 0x10;

// The segment of a keyframer without one.
constexpr int32_t kDefaultLastFrame = 100;

int32_t FrameOf(uint32_t frame) { return frame > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(frame); }

}  // namespace

void L3dsFile::ReadKeyframer(const Chunk& keyframer) {
    m_nodes.clear();
    m_animatedFile = false;
    m_segment[0] = 0, m_segment[1] = kDefaultLastFrame;
    Walk(keyframer.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
        case kTdsSegment: {
            uint32_t start = 0, end = 0;
            if (ReadU32(&start) && ReadU32(&end)) m_segment[0] = FrameOf(start), m_segment[1] = FrameOf(end);
            break;
        }
        case kTdsObjectNode: ReadNode(chunk); break;
        default: break;
        }
    });
    LinkNodes();
}

L3DObject* L3dsFile::FindMade(const char* name) const {
    for (L3DObject* object : m_made)
        if (EqualNoCase(object->GetNameText() != nullptr ? object->GetNameText() : "", name)) return object;
    return nullptr;
}

L3DObject* L3dsFile::MakeDummy() {
    auto* dummy = new L3DObject(L3DObject::kDummyPrefix, m_world, nullptr);
    m_world->AddObject(dummy, 0);
    return dummy;
}

void L3dsFile::ReadNode(const Chunk& node) {
    Node read;
    read.id = int32_t(m_nodes.size());
    Walk(node.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
        case kTdsNodeId: {
            uint16_t id = 0;
            if (ReadU16(&id)) read.id = id;
            break;
        }
        case kTdsNodeHeader: {
            char name[kNameSize];
            ReadName(name, chunk.end);
            uint16_t flags[2], parent = kNoParent;
            if (!ReadU16(&flags[0]) || !ReadU16(&flags[1]) || !ReadU16(&parent)) return;
            read.parent = parent;
            read.object = std::strcmp(name, L3DObject::kDummyPrefix) == 0 ? MakeDummy() : FindMade(name);
            break;
        }
        case kTdsInstanceName: {
            char name[kNameSize];
            ReadName(name, chunk.end);
            if (!Ok()) return;
            if (read.object == nullptr) read.object = MakeDummy();
            read.object->SetName(name);
            break;
        }
        case kTdsPivot: {
            float p[3];
            if (ReadFloats(p, 3)) read.pivot[0] = p[0], read.pivot[1] = p[2], read.pivot[2] = p[1];
            break;
        }
        case kTdsPositionTrack: ReadTrack(chunk, read.object, LKeySet::kTranslate); break;
        case kTdsRotationTrack: ReadTrack(chunk, read.object, LKeySet::kRotate); break;
        case kTdsScaleTrack: ReadTrack(chunk, read.object, LKeySet::kScale); break;
        case kTdsMorphTrack: ReadTrack(chunk, read.object, LKeySet::kMorph); break;
        case kTdsHideTrack: ReadTrack(chunk, read.object, LKeySet::kHide); break;
        default: break;
        }
    });
    m_nodes.push_back(read);
}

void L3dsFile::ReadTrack(const Chunk& chunk, L3DObject* object, int32_t which) {
    uint16_t flags = 0;
    uint32_t unused[2], count = 0;
    if (!ReadU16(&flags) || !ReadU32(&unused[0]) || !ReadU32(&unused[1]) || !ReadU32(&count)) return;
    if (count > uint32_t(INT32_MAX) || !Fits(int32_t(count), kKeyHeaderSize, chunk.end)) return;
    if (count > 1) m_animatedFile = true;
    LKeySet* keys = object != nullptr ? object->GetKeys() : nullptr;
    if (keys == nullptr) return;
    LKeyTrack* track = keys->Ensure(which, 0);
    if (track == nullptr) return;
    if ((flags & 3) == 3)
        track->flags = 3;
    else if (flags & 2)
        track->flags = 2;
    for (uint32_t i = 0; i < count && Ok(); ++i) {
        uint32_t frame = 0;
        uint16_t spline = 0;
        if (!ReadU32(&frame) || !ReadU16(&spline)) return;
        float parameters[5] = {0, 0, 0, 0, 0};  // tension, continuity, bias, ease to, ease from
        int32_t n = 0;
        for (uint16_t bit : {kTension, kContinuity, kBias, kEaseTo, kEaseFrom}) {
            if ((spline & bit) && !ReadFloat(&parameters[n])) return;
            ++n;
        }
        float value[4] = {0, 0, 0, 0};
        switch (which) {
        case LKeySet::kTranslate:
        case LKeySet::kScale:
            if (!ReadFloats(value, 3)) return;
            std::swap(value[1], value[2]);
            break;
        case LKeySet::kRotate:
            // Exchanging two axes mirrors the space: the turn about the
            // mirrored axis goes the other way.
            if (!ReadFloats(value, 4)) return;
            std::swap(value[2], value[3]);
            value[0] = -value[0];
            break;
        case LKeySet::kMorph: {
            char name[kNameSize];
            ReadName(name, chunk.end);
            // The target as its place among the file's objects (-1: none).
            value[0] = -1.0f;
            for (size_t k = 0; k < m_made.size(); ++k)
                if (EqualNoCase(m_made[k]->GetNameText() ? m_made[k]->GetNameText() : "", name)) {
                    value[0] = float(k);
                    break;
                }
            break;
        }
        default: break;
        }
        if (!Ok()) return;
        LKey* key = LKey::Create();
        key->tension = parameters[0];
        key->continuity = parameters[1];
        key->bias = parameters[2];
        key->easeTo = parameters[3];
        key->easeFrom = parameters[4];
        for (int v = 0; v < 4; ++v) key->value[v] = value[v];
        LKeyTrack::AddKey(track, key, FrameOf(frame));
    }
    if (which == LKeySet::kTranslate || which == LKeySet::kScale) LKeyTrack::ComputeTangents(track);
    if (which == LKeySet::kRotate) {
        LKeyTrack::ChainRotations(track);
        LKeyTrack::SetupRotationSpline(track);
    }
}

// A file whose tracks hold one key each is a still scene: its objects stay
// where the editor data put them. An animated file hangs every node's object
// under one animated object by the node hierarchy, with its pivot as hot
// spot.
void L3dsFile::LinkNodes() {
    std::vector<Node> nodes;
    nodes.swap(m_nodes);
    if (!m_animatedFile || nodes.empty()) return;
    char name[kNameSize + 16];
    std::snprintf(name, sizeof name, "%s %d", m_name.c_str(), ++m_loads);
    auto* animated = new L3DObject_Animation(name, m_world, nullptr);
    LAnimationIK& table = animated->GetAnimation();
    table.DefineTrack(LAnimationIK::kMainTrack, MakeTrackValues(0, m_segment[0], m_segment[1], 0, m_segment[0], 0, 0));
    table.SelectTrack(LAnimationIK::kMainTrack);
    m_world->AddObject(animated, 0);
    // Node ids index a table as large as the largest id (at most 65536).
    int32_t largest = -1;
    for (const Node& node : nodes) largest = std::max(largest, node.id);
    std::vector<int32_t> at(size_t(largest + 1), -1);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id >= 0) at[size_t(nodes[i].id)] = int32_t(i);
    const auto parentOf = [&](int32_t i) -> int32_t {
        const int32_t p = nodes[size_t(i)].parent;
        return p >= 0 && p <= largest ? at[size_t(p)] : -1;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        L3DObject* object = nodes[i].object;
        if (object == nullptr) continue;
        // An unknown parent, a parent without an object, or a chain that
        // comes back to this node: the file's animated object.
        L3DObject* parent = animated;
        int32_t p = parentOf(int32_t(i));
        if (p >= 0 && nodes[size_t(p)].object != nullptr) {
            int32_t walk = p;
            size_t steps = 0;
            while (walk >= 0 && walk != int32_t(i) && steps++ < nodes.size()) walk = parentOf(walk);
            if (walk < 0) parent = nodes[size_t(p)].object;
        }
        object->SetParent(parent, 1);
        object->SetHotSpot(nodes[i].pivot[0], nodes[i].pivot[1], nodes[i].pivot[2]);
    }
}
