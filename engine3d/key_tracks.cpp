/*
 * Keeps the key lists of animation tracks: linking and unlinking keys, the passes that derive
 * absolute matrices and rotations front to back, exact-or-blended matrix sampling, and key sets
 * that store their six tracks inline. Every operation that changes keys calls KeysChanged, which
 * clears the remembered span and frees the packed copy, so the next evaluation rebuilds it from
 * the list.
 */
#include "engine3d/key_tracks.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/key_packed.h"
#include "engine3d/math3d.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

// A playback reads the track's fields up to its span records: at most 64
// bytes, so at most two lines.
static_assert(offsetof(LKeyTrack, packedKeys) <= 64, "the fields a playback reads fit in 64 bytes");

LKey* LKey::Create() { return new LKey(); }

void LKey::CopyParameters(LKey* destination, const LKey* source) {
    // Either key null does nothing. QuatCopy takes the source first, the reverse of the memcpy
    // lines.
    if (!destination || !source) return;
    destination->tension = source->tension;
    destination->bias = source->bias;
    destination->continuity = source->continuity;
    destination->easeTo = source->easeTo;
    destination->easeFrom = source->easeFrom;
    std::memcpy(destination->tangentIn, source->tangentIn, sizeof destination->tangentIn);
    std::memcpy(destination->tangentOut, source->tangentOut, sizeof destination->tangentOut);
    QuatCopy(source->controlA, destination->controlA);
    QuatCopy(source->controlB, destination->controlB);
    QuatCopy(source->rotation, destination->rotation);
}

LKeyTrack* LKeyTrack::Create() { return new LKeyTrack(); }

void LKeyTrack::Destroy(LKeyTrack* track) {
    if (!track) return;
    while (track->first) RemoveKey(track, track->first);
    KeysChanged(track);
    delete track;
}

LKey* LKeyTrack::LastKey(const LKeyTrack* track) {
    LKey* k = track ? track->first : nullptr;
    while (k && k->next) k = k->next;
    return k;
}

int32_t LKeyTrack::AddKey(LKeyTrack* track, LKey* key, int32_t time) {
    if (!track || !key) return 0;
    // The whole time is stored as a float. A key earlier than the current last key is still
    // appended at the end and only flags the track unordered.
    key->time = static_cast<float>(time);
    LKey* last = LastKey(track);
    if (last && key->time < last->time) track->unordered = 1;
    key->previous = last;
    key->next = nullptr;
    if (last)
        last->next = key;
    else
        track->first = key;
    track->current = key;
    KeysChanged(track);
    // lastTime follows the appended key even in an unordered track: keys added at 10 then 5 leave
    // lastTime 5.
    track->lastTime = key->time;
    ++track->count;
    return 1;
}

int32_t LKeyTrack::RemoveKey(LKeyTrack* track, LKey* key) {
    if (!track || !key) return 0;
    // Membership is checked first, so a key of another track is neither unlinked nor freed here.
    LKey* k = track->first;
    while (k && k != key) k = k->next;
    if (!k) return 0;
    if (key->previous) key->previous->next = key->next;
    if (key->next) key->next->previous = key->previous;
    if (track->first == key) track->first = key->next;
    // The cursor moves to a neighbour, preferring the earlier key.
    if (track->current == key) track->current = key->previous ? key->previous : key->next;
    KeysChanged(track);
    // The key's own links are still intact after unlinking. Only a removed last key moves lastTime
    // to its predecessor's time, or to 0 for an emptied track.
    if (!key->next) track->lastTime = key->previous ? key->previous->time : 0.0f;
    --track->count;
    delete key;
    return 1;
}

void LKeyTrack::KeysChanged(LKeyTrack* track) {
    if (!track) return;
    track->spanKey = nullptr;
    DropPackedKeys(track);
}

int32_t LKeyTrack::HasKeyAt(const LKeyTrack* track, float time) {
    for (const LKey* k = track ? track->first : nullptr; k; k = k->next)
        if (k->time == time) return 1;
    return 0;
}

void LKeyTrack::AccumulateRotations(LKeyTrack* track) {
    KeysChanged(track);
    const LKey* previous = nullptr;
    // Keys are walked front to back, so previous->absolute is already final when k is reached and
    // each product builds on the whole chain before it.
    for (LKey* k = track ? track->first : nullptr; k; previous = k, k = k->next) {
        if (previous)
            LMatrix34::Multiply(previous->absolute, k->value, k->absolute);
        else
            LMatrix34::Copy(k->value, k->absolute);
    }
}

void KeyStepRotation(const LKey* key, float* out4) {
    const float* axis = key->value + 1;
    // The squares are summed in double so large float components do not overflow. Infinite or NaN
    // components make the length non-finite and fall to the identity.
    const double length =
        std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] + double(axis[2]) * axis[2]);
    if (length > 0.0 && std::isfinite(length) && std::isfinite(key->value[0]))
        QuatSetFromAngle(key->value[0], float(axis[0] / length), float(axis[1] / length), float(axis[2] / length),
                         out4);
    else
        QuatSetIdentity(out4);
}

void LKeyTrack::ChainRotations(LKeyTrack* track) {
    KeysChanged(track);
    float chained[4];
    QuatSetIdentity(chained);
    for (LKey* k = track ? track->first : nullptr; k; k = k->next) {
        float step[4];
        KeyStepRotation(k, step);
        // The step multiplies on the right of the running product, which is then stored as this
        // key's absolute rotation.
        QuatMultiply(chained, step, chained);
        QuatCopy(chained, k->rotation);
    }
}

int32_t LKeyTrack::SampleMatrix(LKeyTrack* track, float time, float* out12) {
    if (!track || !track->first) return 0;
    LKey* exact = nullptr;
    // The search runs from the cursor forward first, then from the start only if nothing was
    // found. With duplicate times, the first equal key after the cursor wins.
    for (LKey* k = track->current; k && !exact; k = k->next)
        if (k->time == time) exact = k;
    for (LKey* k = track->first; k && !exact; k = k->next)
        if (k->time == time) exact = k;
    if (exact) {
        track->current = exact;
        LMatrix34::Copy(exact->absolute, out12);
        return 1;
    }
    const LKey* k0 = nullptr;
    // This scans the whole list whatever its order: keys at 0, 10 and 20 sampled at 15 give the
    // key at 10.
    for (const LKey* k = track->first; k; k = k->next)
        if (k->time < time && (!k0 || k->time > k0->time)) k0 = k;
    if (!k0) {
        LMatrix34::Copy(track->first->absolute, out12);
        return 1;
    }
    const LKey* k1 = k0->next ? k0->next : track->first;
    // Equal times (AddKey allows them) would divide by zero: the earlier
    // key's matrix stands.
    if (k1 == k0 || k1->time == k0->time) {
        LMatrix34::Copy(k0->absolute, out12);
        return 1;
    }
    // For keys at 10 and 20 sampled at 15, f is 0.5 and each matrix entry becomes the midpoint of
    // the two.
    const float f = (time - k0->time) / (k1->time - k0->time);
    for (int i = 0; i < 12; ++i) out12[i] = k0->absolute[i] + (k1->absolute[i] - k0->absolute[i]) * f;
    return 1;
}

LKeySet::~LKeySet() {
    // The tracks live in m_storage, so only their keys are freed. An absent track is null, and
    // KeysChanged ignores null.
    for (LKeyTrack* t : m_tracks) {
        while (t && t->first) LKeyTrack::RemoveKey(t, t->first);
        LKeyTrack::KeysChanged(t);
    }
}

LKeyTrack* LKeySet::Ensure(int32_t which, uint32_t flags) {
    if (which < 0 || which >= kTrackCount) return nullptr;
    if (!m_tracks[which]) {
        // Any packed copy the slot still holds is freed before the slot is overwritten with a
        // zeroed track.
        LKeyTrack::KeysChanged(&m_storage[which]);
        m_storage[which] = LKeyTrack{};
        m_storage[which].flags = flags;
        m_tracks[which] = &m_storage[which];
    }
    return m_tracks[which];
}

void LKeySet::CopyFrom(const LKeySet& source) {
    if (&source == this) return;
    for (int32_t which = 0; which < kTrackCount; ++which) {
        if (LKeyTrack* t = m_tracks[which])
            while (t->first) LKeyTrack::RemoveKey(t, t->first);
        // Nulling the pointer makes Ensure reinitialise the slot with the source's flags. A track
        // absent in the source stays absent here.
        m_tracks[which] = nullptr;
        const LKeyTrack* from = source.m_tracks[which];
        if (!from) continue;
        LKeyTrack* to = Ensure(which, from->flags);
        for (const LKey* k = from->first; k; k = k->next) {
            LKey* copy = LKey::Create();
            *copy = *k;
            // AddKey takes whole times: the copy keeps the exact one.
            LKeyTrack::AddKey(to, copy, 0);
            copy->time = k->time;
        }
        LKeyTrack::KeysChanged(to);
        // AddKey saw only time 0, so it never set unordered and left lastTime at 0. Both are
        // restored from the source.
        to->lastTime = from->lastTime;
        to->unordered = from->unordered;
    }
}

void LKeySet::PrefetchTracks() const {
    // The track pointers, then the lines of each track's fields that a
    // sample reads.
    __builtin_prefetch(m_tracks);
    for (int32_t which : {kTranslate, kScale, kRotate}) {
        // The storage is addressed directly, so no load of the pointer array is needed first.
        // Absent tracks are fetched too.
        const char* track = reinterpret_cast<const char*>(&m_storage[which]);
        __builtin_prefetch(track);
        // The byte just before packedKeys is the last one a playback reads. With the static_assert
        // above, the two prefetches cover both possible lines.
        __builtin_prefetch(track + offsetof(LKeyTrack, packedKeys) - 1);
    }
}

void LKeySet::PrefetchSpans(float t) const {
    // Kept apart from the span fetch it calls: taken into this loop, the
    // fetches of the three tracks measured slower.
    for (int32_t which : {kTranslate, kScale, kRotate}) LKeyTrack::PrefetchSpan(m_tracks[which], t);
}

void LKeySet::Save(LChunkStream& out) const {
    struct Saved {
        int32_t track;
        uint32_t tag;
        int values;
    };
    // The value counts are 3 for vectors, 4 for angle and axis, and 12 for a matrix. Morph and
    // hide have no entry, so they are never written.
    static const Saved kSaved[] = {{kTranslate, ChunkTag("KTRA"), 3},
                                   {kScale, ChunkTag("KSCA"), 3},
                                   {kRotate, ChunkTag("KROT"), 4},
                                   {kMatrix, ChunkTag("KMAT"), 12}};
    const int32_t keys = out.BeginChunk(ChunkTag("OKEY"));
    for (const Saved& s : kSaved) {
        const LKeyTrack* t = m_tracks[s.track];
        if (!t || !t->first) continue;
        int32_t count = 0;
        // The count stops at 0xFFFF so it fits the u16 field. Keys beyond that are not written,
        // and the write loop uses the same count.
        for (const LKey* k = t->first; k && count < 0xFFFF; k = k->next) ++count;
        const int32_t chunk = out.BeginChunk(s.tag);
        out.WriteU32(t->flags);
        out.WriteU16(uint32_t(count));
        const LKey* k = t->first;
        for (int32_t i = 0; i < count; ++i, k = k->next) {
            for (float v : {k->time, k->tension, k->bias, k->continuity, k->easeTo, k->easeFrom}) out.WriteF32(v);
            for (int v = 0; v < s.values; ++v) out.WriteF32(k->value[v]);
        }
        out.EndChunk(chunk);
    }
    out.EndChunk(keys);
}
