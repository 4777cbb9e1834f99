#pragma once
// The packed copy of a key track: what playback reads, in contiguous arrays.
//
// A track's keys are records of their own, reached one link at a time; a
// playback reads two neighbouring keys per evaluation. The packed copy holds,
// per key in list order, the key's pointer and time (the search: one line
// holds four keys on 64-bit), and per span (a key and its successor) one
// record with everything an evaluation of that span reads: one cache line
// for a vector span, two for a rotation span (with the parts of its slerps
// that do not change within the span). The last key's record holds only its
// own values (hasNext 0).
//
// The copy is made by the first evaluation that needs it and dropped by
// LKeyTrack::KeysChanged, which every edit of a track's keys calls (adding,
// removing, the set-up passes); code that writes a key's fields directly
// while the key is in a track calls it too. Evaluations over the copy give
// the same bits as over the key records: the records hold the keys' own
// values and the parameters exactly as the evaluation reads them.
#include "engine3d/math3d.h"

#include <cstdint>

struct LKey;
struct LKeyTrack;

struct LPackedKey {
    LKey* key;
    float time;
};

struct alignas(64) LVectorSpan {
    float easeFrom;  // the earlier key's ease-from, non-finite counted as 0
    float easeTo;    // the later key's ease-to, likewise
    float value[3];
    float tangentOut[3];
    float nextValue[3];
    float nextTangentIn[3];
    int32_t hasNext;
};

struct alignas(64) LRotationSpan {
    float easeFrom;
    float easeTo;
    float spins;  // whole turns between the two keys' angles (WholeSpins)
    int32_t hasNext;
    float rotation[4];
    float controlB[4];
    float nextRotation[4];
    float nextControlA[4];
    // The arcs of the two slerps whose ends are fixed within the span.
    LQuatArc rotationArc;
    LQuatArc controlArc;
};

// The track's keys with their times in list order, followed by a null key
// at a NaN time (no time compares not above it, so a search stops there as
// it stops at the end of the list).
void PackKeyIndex(LKeyTrack* track);
// The span records of one kind (those of the other kind are dropped).
void PackVectorSpans(LKeyTrack* track);
void PackRotationSpans(LKeyTrack* track);
// Frees the packed copy; the track's pointers become null.
void DropPackedKeys(LKeyTrack* track);
