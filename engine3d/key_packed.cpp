/*
 * Builds and frees the packed copy of a key track that evaluations read. PackKeyIndex copies each
 * key's pointer and time into an array closed by a null key at a NaN time. Each span packer turns
 * a key and its list successor into one record. Both packers go through KeysToPack, which makes
 * the index when missing and frees any existing span records, so a track holds span records of one
 * kind at a time.
 */
#include "engine3d/key_packed.h"

#include "engine3d/key_tracks.h"

#include <cstring>
#include <limits>

void PackKeyIndex(LKeyTrack* track) {
    int32_t count = 0;
    // The first pass only counts, so the array can get count + 1 entries, the extra one for the
    // terminator. An empty track still gets a one-entry array holding just the terminator.
    for (const LKey* k = track->first; k; k = k->next) ++count;
    track->packedKeys = new LPackedKey[size_t(count) + 1];
    int32_t i = 0;
    for (LKey* k = track->first; k; k = k->next, ++i) track->packedKeys[i] = {k, k->time};
    track->packedKeys[count] = {nullptr, std::numeric_limits<float>::quiet_NaN()};
}

namespace {

void DropSpans(LKeyTrack* track) {
    // Only the kind recorded in spanKind is freed. The two pointers share a union, so nulling
    // vectorSpans nulls rotationSpans too.
    if (track->spanKind == LKeyTrack::kVectorSpans) delete[] track->vectorSpans;
    if (track->spanKind == LKeyTrack::kRotationSpans) delete[] track->rotationSpans;
    track->spanKind = LKeyTrack::kNoSpans;
    track->vectorSpans = nullptr;
}

// The number of keys the track's spans are packed for: its key index made
// when missing, and the spans packed before dropped.
int32_t KeysToPack(LKeyTrack* track) {
    if (!track->packedKeys) PackKeyIndex(track);
    DropSpans(track);
    int32_t count = 0;
    while (track->packedKeys[count].key) ++count;
    return count;
}

}  // namespace

void PackVectorSpans(LKeyTrack* track) {
    const int32_t count = KeysToPack(track);
    // The trailing () value-initialises the records, so the fields a last key leaves unset stay
    // zero.
    track->vectorSpans = new LVectorSpan[size_t(count)]();
    track->spanKind = LKeyTrack::kVectorSpans;
    for (int32_t i = 0; i < count; ++i) {
        const LKey* k = track->packedKeys[i].key;
        // packedKeys[i + 1] exists for every i < count because of the terminator. For the last key
        // it is the null terminator, so n is null and hasNext becomes 0.
        const LKey* n = track->packedKeys[i + 1].key;
        LVectorSpan& s = track->vectorSpans[i];
        s.easeFrom = SplineParameter(k->easeFrom);
        std::memcpy(s.value, k->value, sizeof s.value);
        std::memcpy(s.tangentOut, k->tangentOut, sizeof s.tangentOut);
        s.hasNext = n ? 1 : 0;
        if (!n) continue;
        s.easeTo = SplineParameter(n->easeTo);
        std::memcpy(s.nextValue, n->value, sizeof s.nextValue);
        std::memcpy(s.nextTangentIn, n->tangentIn, sizeof s.nextTangentIn);
    }
}

void PackRotationSpans(LKeyTrack* track) {
    const int32_t count = KeysToPack(track);
    track->rotationSpans = new LRotationSpan[size_t(count)]();
    track->spanKind = LKeyTrack::kRotationSpans;
    for (int32_t i = 0; i < count; ++i) {
        const LKey* k = track->packedKeys[i].key;
        const LKey* n = track->packedKeys[i + 1].key;
        LRotationSpan& s = track->rotationSpans[i];
        s.easeFrom = SplineParameter(k->easeFrom);
        std::memcpy(s.rotation, k->rotation, sizeof s.rotation);
        std::memcpy(s.controlB, k->controlB, sizeof s.controlB);
        s.hasNext = n ? 1 : 0;
        if (!n) continue;
        s.easeTo = SplineParameter(n->easeTo);
        // The whole turns come from the two keys' angles in value[0], not from their absolute
        // rotations.
        s.spins = WholeSpins(k->value[0], n->value[0]);
        std::memcpy(s.nextRotation, n->rotation, sizeof s.nextRotation);
        std::memcpy(s.nextControlA, n->controlA, sizeof s.nextControlA);
        // The arcs depend only on the span's fixed end quaternions, so they are computed once here
        // instead of on every evaluation.
        QuatPrepareArc(s.rotation, s.nextRotation, &s.rotationArc);
        QuatPrepareArc(s.controlB, s.nextControlA, &s.controlArc);
    }
}

void DropPackedKeys(LKeyTrack* track) {
    DropSpans(track);
    delete[] track->packedKeys;
    track->packedKeys = nullptr;
}
