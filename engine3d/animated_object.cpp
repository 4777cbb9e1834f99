/*
 * Places an animated object's tree of children from key tracks sampled at the frame of a named
 * track table, and keeps its bounding box around them. LAnimationIK holds the named frame ranges
 * (tracks), one of them selected with a current frame. L3DObject_Animation owns such a table: it
 * places every child by parent transform times a sampled local matrix and widens its box from the
 * children's boxes. Appending another object's animation copies its keys after Main's last frame
 * and adds a matching track. LAnimationClone shares its source's table through
 * LAnimationCloneTable, which swaps the clone's own flags, frame and track into the source from
 * Enter until Leave, so UpdateFrame must come before DrawFrame.
 */
#include "engine3d/animated_object.h"

#include "engine3d/camera_view.h"
#include "engine3d/chunk_stream.h"
#include "engine3d/key_tracks.h"
#include "engine3d/math3d.h"
#include "engine3d/name_text.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/vec3.h"
#include "engine3d/world.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// A null pointer and an empty string both count as no name, so every lookup and insertion with
// either fails.
bool HasName(const char* name) { return name && name[0]; }

LTrackRecord* TrackOf(const LDataNode* node) { return static_cast<LTrackRecord*>(node->value); }

// A name as a track keeps it: at most 15 characters.
struct StoredName {
    char text[LTrackRecord::kNameSize];
    // The wanted name is cut the same way as stored names, so lookups compare like with like.
    explicit StoredName(const char* name) { CopyBounded(text, sizeof text, name); }
};

// Values stored as given but the name (kept at 15 characters) and the start,
// clamped into [first, last].
void Fill(LTrackRecord* track, const char* name, const LTrackRecord& values) {
    // Copied before the assignment below, because `name` may be `track->name` itself (SetTrack
    // passes it).
    const StoredName kept(name);
    *track = values;
    std::memcpy(track->name, kept.text, sizeof kept.text);
    // Clamped against last first, then first. Example: first 0, last 30, start 45 gives 30, and
    // start -5 gives 0. If first exceeds last, the second clamp wins and start ends at first.
    track->start = track->start > track->last ? track->last : track->start;
    track->start = track->start < track->first ? track->first : track->start;
}

constexpr uint32_t kChanged = L3DLocation::kFlagPositionChanged | L3DLocation::kFlagAnglesChanged;
// The extent a box starts from before its children grow it.
constexpr float kEmptyExtent = 1e8f;
// Children of these kinds (cameras, lights, sounds, animated objects ...)
// do not widen their animated object's box.
constexpr uint32_t kKindOutsideBox = 0x4;

bool HasChanged(const L3DLocation& l) { return (l.GetFlags() & kChanged) != 0; }

// Clamps a 64-bit sum into the int32 range, so a frame end past INT32_MAX stays at INT32_MAX
// instead of wrapping.
int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// The key tracks an appended animation merges, with the values per key.
struct MergedTrack {
    int32_t which;
    int values;
};
// Hide keys carry no values (0), so only their times and parameters are copied.
const MergedTrack kMergedTracks[] = {
    {LKeySet::kTranslate, 3}, {LKeySet::kScale, 3}, {LKeySet::kRotate, 4}, {LKeySet::kMorph, 1}, {LKeySet::kHide, 0},
};

// The child of `root`'s tree (depth first) named `name` (dummy prefix
// skipped), or null.
L3DObject* FindInTree(L3DObject* root, const char* name) {
    // The name is tried as a direct child of each node (FindChildByName) before descending into
    // it, so a shallower match wins over a deeper one.
    LDataLink* children = root->GetChildren();
    for (LDataNode* n = children ? children->GetHead() : nullptr; n; n = n->next) {
        auto* child = static_cast<L3DObject*>(n->value);
        if (L3DObject* found = child->FindChildByName(name)) return found;
        if (L3DObject* found = FindInTree(child, name)) return found;
    }
    return nullptr;
}

// Appends the keys of `from` that lie in [first, last] to `into` at
// times after `mainLast`, then sets up the track's spline.
void MergeTrack(LKeyTrack* into, const LKeyTrack* from, const MergedTrack& kind, const LTrackRecord& range,
                int32_t mainLast) {
    // Running product of the rotation steps, starting from identity. Each copied rotate key stores
    // the product so far, not its own step.
    float chained[4];
    QuatSetIdentity(chained);
    for (const LKey* k = from->first; k; k = k->next) {
        // The negated form also skips keys whose time is NaN.
        if (!(k->time >= float(range.first) && k->time <= float(range.last))) continue;
        // Times from files: one out of the integer range is skipped.
        const double time = std::trunc(double(k->time) - range.first + mainLast) + 1.0;
        if (!(time >= INT32_MIN && time <= INT32_MAX)) continue;
        LKey* copy = LKey::Create();
        LKey::CopyParameters(copy, k);
        std::memcpy(copy->value, k->value, sizeof(float) * size_t(kind.values));
        if (kind.which == LKeySet::kRotate) {
            float step[4];
            KeyStepRotation(copy, step);
            QuatMultiply(chained, step, chained);
            QuatCopy(chained, copy->rotation);
        }
        LKeyTrack::AddKey(into, copy, int32_t(time));
    }
    // Tangents and the rotation spline are rebuilt once, after all keys are in, because they
    // depend on neighbouring keys.
    if (kind.which == LKeySet::kTranslate || kind.which == LKeySet::kScale) LKeyTrack::ComputeTangents(into);
    if (kind.which == LKeySet::kRotate) LKeyTrack::SetupRotationSpline(into);
}

}  // namespace

// Packs the arguments into a track record. value4, value5 and value6 go to pass[0..2], and every
// other field stays zero.
LTrackRecord MakeTrackValues(uint8_t kind, int32_t first, int32_t last, int32_t value4, int32_t start,
                             int32_t value5, int32_t value6) {
    LTrackRecord r{};
    r.mode = kind;
    r.first = first;
    r.last = last;
    r.start = start;
    r.pass[0] = value4;
    r.pass[1] = value5;
    r.pass[2] = value6;
    return r;
}

// Every table starts with an empty Main track, and it is selected.
LAnimationIK::LAnimationIK() {
    AddTrack(kMainTrack, LTrackRecord{});
    SelectTrack(kMainTrack);
}

LAnimationIK::~LAnimationIK() {
    // The list holds owning pointers to the records, so each is deleted before the nodes are
    // cleared.
    for (LDataNode* n = m_tracks.GetHead(); n; n = n->next) delete TrackOf(n);
    m_tracks.Clear();
}

int32_t LAnimationIK::GetTrackCount() const { return m_tracks.GetCount(); }

LTrackRecord* LAnimationIK::FindTrack(const char* name) const {
    if (!HasName(name)) return nullptr;
    const StoredName wanted(name);
    for (LDataNode* n = TrackList().GetHead(); n; n = n->next)
        if (NamesEqual(TrackOf(n)->name, wanted.text)) return TrackOf(n);
    return nullptr;
}

int32_t LAnimationIK::AddTrack(const char* name, const LTrackRecord& values) {
    // Duplicate names are refused: names are unique in a table.
    if (!HasName(name) || FindTrack(name)) return 0;
    auto* track = new LTrackRecord();
    Fill(track, name, values);
    if (!m_tracks.InsertAfter(track, nullptr)) {
        delete track;
        return 0;
    }
    return 1;
}

int32_t LAnimationIK::SetTrack(const char* name, const LTrackRecord& values) {
    LTrackRecord* track = FindTrack(name);
    if (!track) return 0;
    // The record's own name is passed back, so only the values change. Fill copies the name before
    // overwriting.
    Fill(track, track->name, values);
    return 1;
}

int32_t LAnimationIK::DefineTrack(const char* name, const LTrackRecord& values) {
    if (!HasName(name)) return 0;
    return FindTrack(name) ? SetTrack(name, values) : AddTrack(name, values);
}

// A failed lookup leaves no track selected, and the frame keeps its old value.
int32_t LAnimationIK::SelectTrack(const char* name) {
    m_current = FindTrack(name);
    if (!m_current) return 0;
    m_frame = m_current->first;
    return 1;
}

int32_t LAnimationIK::StepTrack(bool forward) {
    const LDataLink& list = TrackList();
    LDataNode* node = m_current ? list.FindNode(m_current) : nullptr;
    if (!node) return 0;
    // Wraps around. With tracks A, B, C and C current, forward gives A; with A current, backward
    // gives C.
    LDataNode* to = forward ? (node->next ? node->next : list.GetHead()) : (node->previous ? node->previous : list.GetTail());
    m_current = TrackOf(to);
    // Each step restarts at the new track's first frame.
    m_frame = m_current->first;
    return 1;
}

int32_t LAnimationIK::SelectPreviousTrack() { return StepTrack(false); }
int32_t LAnimationIK::SelectNextTrack() { return StepTrack(true); }

int32_t LAnimationIK::DeleteTrack(const char* name) {
    LTrackRecord* track = FindTrack(name);
    if (!track) return 0;
    // Deleting the selected track falls back to Main, so m_current never points at a freed record.
    if (m_current == track) SelectTrack(kMainTrack);
    m_tracks.RemoveNode(m_tracks.FindNode(track), 1);
    delete track;
    if (m_current == track) m_current = nullptr;  // "Main" itself went
    return 1;
}

void LAnimationIK::SetFrame(int32_t frame) {
    const LTrackRecord* t = m_current;
    if (!t) return;
    // Out-of-range frames either wrap or clamp. Example: track [0, 30], frame 31 gives 0 with
    // kLoop and 30 without; frame -1 gives 30 with kLoop and 0 without.
    const bool loop = (m_flags & kLoop) != 0;
    if (frame > t->last)
        frame = loop ? t->first : t->last;
    else if (frame < t->first)
        frame = loop ? t->last : t->first;
    m_frame = frame;
}

int32_t LAnimationIK::AppendTrackFrom(const LAnimationIK& source, const char* name) {
    const LTrackRecord* from = source.FindTrack(name);
    const LTrackRecord* main = FindTrack(kMainTrack);
    if (!from || !main) return 0;
    const LTrackRecord s = *from;
    const int32_t mainLast = main->last;
    // The length is taken modulo 2^16, matching the 16-bit fields WriteTable stores. Example:
    // first 10, last 40 gives 30.
    const int32_t length = int32_t(uint16_t(uint32_t(s.last) - uint32_t(s.first)));
    const int32_t end = Saturate(int64_t(mainLast) + length);
    // The appended track runs from Main's old last to `end`, with pass[0] set to `end`. With
    // mainLast 100 and length 30 that is [100, 130]. A source start of 15 is clamped up to 100 by
    // Fill.
    DefineTrack(name, MakeTrackValues(s.mode, mainLast, end, end, s.start, s.pass[1], s.pass[2]));
    const LTrackRecord m = *FindTrack(kMainTrack);
    // Main is widened to [0, end] so the appended range becomes part of it. The mode is reset to
    // 0, and Main's other values are kept.
    SetTrack(kMainTrack, MakeTrackValues(0, 0, end, m.pass[0], m.start, m.pass[1], m.pass[2]));
    return 1;
}

void LAnimationIK::WriteTable(LChunkStream& out) const {
    const LTrackRecord* main = FindTrack(kMainTrack);
    // Without a Main track the header is 0, 30, frame 0. Each value is cut to 16 bits.
    out.WriteU16(uint32_t(main ? main->first : 0));
    out.WriteU16(uint32_t(main ? main->last : 30));
    out.WriteU16(uint32_t(main ? m_frame : 0));
    out.WriteU16(uint32_t(TrackList().GetCount()));
    for (LDataNode* n = TrackList().GetHead(); n; n = n->next) {
        const LTrackRecord* t = TrackOf(n);
        out.WriteString(t->name);
        out.WriteU8(t->mode);
        // Six values per track, each written as 16 bits, in this fixed order after the name and
        // the 8-bit mode.
        for (int32_t v : {t->first, t->last, t->start, t->pass[0], t->pass[1], t->pass[2]}) out.WriteU16(uint32_t(v));
    }
    out.WriteU32(m_flags);
}

L3DObject_Animation::L3DObject_Animation(const char* name, L3DWorld* world, LCLBKObject* callback)
    : L3DObject(name, world, callback), m_table(this) {
    SetKind(kKindAnimation);
    L3DObject::InitFlags();
}

L3DObject_Animation::~L3DObject_Animation() {
    // The clones die with the object (L3DObject's destructor), after this
    // table: they must not reach it meanwhile.
    for (LDataNode* n = GetClones() ? GetClones()->GetHead() : nullptr; n; n = n->next) {
        // Only clones of the animation kind hold a pointer into this table; other clones are left
        // alone.
        auto* clone = static_cast<L3DObject*>(n->value);
        if (clone->GetKind() == kKindAnimationClone) static_cast<LAnimationClone*>(clone)->DetachTable();
    }
}

L3DObject* L3DObject_Animation::Clone(const L3DLocation* location) {
    L3DWorld* world = GetWorld();
    char name[32];
    MakeObjectName(world, name);
    // The clone shares this object's table through Bind instead of copying the tracks.
    auto* clone = new LAnimationClone(name, world, nullptr);
    if (!clone->Bind(this)) {
        delete clone;
        return nullptr;
    }
    if (world) {
        world->AddObject(clone);
        // The clone's own view of the table selects Main only once the clone is in a world.
        clone->GetAnimation().SelectTrack(LAnimationIK::kMainTrack);
    }
    if (location) clone->Assign(*location);
    return clone;
}

L3DObject* L3DObject_Animation::Duplicate(const L3DLocation* location) {
    // Only objects whose kind carries kKindOwnedBit can be duplicated; any other object answers
    // null.
    if (!(GetKind() & kKindOwnedBit)) return nullptr;
    L3DWorld* world = GetWorld();
    char name[32];
    MakeObjectName(world, name);
    auto* copy = new L3DObject_Animation(name, world, nullptr);
    LAnimationIK& to = copy->m_table;
    // The copy's tracks in this table's order: its own "Main" goes first.
    while (LDataNode* n = to.GetTracks().GetHead()) to.DeleteTrack(TrackOf(n)->name);
    for (LDataNode* n = m_table.GetTracks().GetHead(); n; n = n->next) to.AddTrack(TrackOf(n)->name, *TrackOf(n));
    // Flags and frame come from this table, but the current track is the copy's own Main record,
    // never a pointer into this table.
    to.SetState(m_table.GetFlags(), m_table.GetFrame(), to.FindTrack(LAnimationIK::kMainTrack));
    // Re-applies the frame through the range and loop rules of the copy's selected track.
    to.SetFrame(m_table.GetFrame());
    CopyContentTo(copy);
    if (world) world->AddObject(copy);
    if (location) copy->Assign(*location);
    return copy;
}

void L3DObject_Animation::SaveObject(LChunkStream& out, uint32_t saveFlags) {
    if (!IsSavable()) return;
    // The chunk holds the track table first, then the base object's data.
    const int32_t start = out.BeginChunk(ChunkTag("OANI"));
    m_table.WriteTable(out);
    L3DObject::SaveObject(out, saveFlags);
    out.EndChunk(start);
}

void L3DObject_Animation::UpdateTransform(LCameraView* camera) {
    ComputeTransform();
    // Low starts above high on every axis, so if no child widens it PlaceBox sees an empty extent.
    float low[3] = {kEmptyExtent, kEmptyExtent, kEmptyExtent};
    float high[3] = {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent};
    // A hidden object is marked out of view and skips its children, its box and the view test.
    if (objectFlags & kFlagHidden) {
        m_inView = 0;
        return;
    }
    UpdateTree(this, float(m_table.GetFrame()), camera, low, high);
    if (HasChanged(*this)) {
        PlaceBox(low, high, camera);
    } else if (camera && camera->HasChanged()) {
        LBasePoint* corners = m_box ? m_box->GetPoints() : nullptr;
        for (int32_t i = 0; corners && i < corners->GetCount(); ++i) corners->GetPoint(i)->ProjectFromWorld(*camera);
    } else {
        // Neither the object nor the camera changed, so the box, the sweep and the view test are
        // all skipped.
        return;
    }
    // The frame step's part that does not come back here: the swept sphere.
    if (IsCollision()) SweepSphere();
    TestInView(camera);
}

void L3DObject_Animation::UpdateTree(L3DObject* parent, float f, LCameraView* camera, float* low, float* high) {
    LDataLink* children = parent->GetChildren();
    for (LDataNode* n = children ? children->GetHead() : nullptr; n; n = n->next) {
        auto* child = static_cast<L3DObject*>(n->value);
        PlaceChild(parent, child, f);
        // Hidden children are still placed, and their own children are still visited below, but
        // they are not projected or tested for view.
        if (!(child->objectFlags & kFlagHidden)) {
            if (HasChanged(*child)) {
                child->ProjectBox(camera);
                LBasePoint* corners = child->m_box ? child->m_box->GetPoints() : nullptr;
                // A child whose kind has the kKindOutsideBox bit is projected but adds nothing to
                // the extent.
                for (int32_t i = 0; corners && !(child->m_kind & kKindOutsideBox) && i < corners->GetCount(); ++i) {
                    const float* w = corners->GetPoint(i)->world;
                    for (int a = 0; a < 3; ++a) {
                        low[a] = std::fmin(low[a], w[a]);
                        high[a] = std::fmax(high[a], w[a]);
                    }
                }
            } else if (camera && camera->HasChanged()) {
                child->ProjectBox(camera);
            }
            child->TestInView(camera);
        }
        UpdateTree(child, f, camera, low, high);
    }
}

void L3DObject_Animation::PlaceBox(const float* low, const float* high, const LCameraView* camera) {
    if (!m_box) return;
    // No child gave an extent: the box stays on the object's own mesh.
    if (!(low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2])) {
        ProjectBox(camera);
        return;
    }
    LBasePoint* corners = m_box->GetPoints();
    // At most eight corners take positions from the low/high extent.
    for (int32_t i = 0; corners && i < corners->GetCount() && i < 8; ++i) {
        L3DPoint* p = corners->GetPoint(i);
        BoxCorner(i, low, high, p->world);
        if (camera) p->ProjectFromWorld(*camera);
    }
    // Each face's normal from its first three corners, snapped to the axis
    // when within 0.01 of it, stored negated.
    LDataLink* faces = m_box->GetPolygonList();
    for (LDataNode* n = faces ? faces->GetHead() : nullptr; n; n = n->next) {
        auto* face = static_cast<LPolygon*>(n->value);
        if (face->GetCount() < 3) continue;
        float a[3], b[3], normal[3];
        Vec3Sub(face->points[1]->world, face->points[0]->world, a);
        Vec3Sub(face->points[2]->world, face->points[0]->world, b);
        Vec3Cross(a, b, normal);
        Vec3Normalize(normal, normal);
        for (float& c : normal) {
            // The normal is already unit length, so the snap only moves components within 0.01 of
            // an axis onto it exactly.
            if (c >= 0.99f && c < 1.0f) c = 1.0f;
            if (c <= -0.99f && c > -1.0f) c = -1.0f;
        }
        Vec3Negate(normal, face->planes);
    }
}

int32_t L3DObject_Animation::Table::SelectTrack(const char* name) {
    const int32_t found = LAnimationIK::SelectTrack(name);
    // Changing the track or frame changes the pose, so the owner is told its angles changed, for
    // the next UpdateTransform to place and box the children again.
    m_owner->AnglesChanged(1);
    return found;
}

void L3DObject_Animation::Table::SetFrame(int32_t frame) {
    LAnimationIK::SetFrame(frame);
    m_owner->AnglesChanged(1);
}

int32_t L3DObject_Animation::AppendAnimation(L3DObject_Animation* other, const char* name) {
    if (!other) return 0;
    const LTrackRecord* from = other->m_table.FindTrack(name);
    const LTrackRecord* main = m_table.FindTrack(LAnimationIK::kMainTrack);
    if (!from || !main) return 0;
    // Keys are merged before AppendTrackFrom, because that call widens Main and the keys must be
    // offset from Main's old last frame.
    MergeKeys(this, other, *from, main->last);
    return m_table.AppendTrackFrom(other->m_table, name);
}

void L3DObject_Animation::MergeKeys(L3DObject* parent, L3DObject_Animation* other, const LTrackRecord& from,
                                    int32_t mainLast) {
    LDataLink* children = parent->GetChildren();
    for (LDataNode* n = children ? children->GetHead() : nullptr; n; n = n->next) {
        auto* child = static_cast<L3DObject*>(n->value);
        char name[256];
        child->GetName(name, sizeof name);
        // Only children with a name are matched, by name, anywhere in the other object's tree. The
        // rest keep their keys.
        const L3DObject* source = child->GetNameText() ? FindInTree(other, name) : nullptr;
        LKeySet* keys = child->GetKeys();
        const LKeySet* sourceKeys = source ? source->GetKeys() : nullptr;
        if (keys && sourceKeys) {
            for (const MergedTrack& kind : kMergedTracks) {
                const LKeyTrack* track = sourceKeys->Get(kind.which);
                if (track) MergeTrack(keys->Ensure(kind.which, track->flags), track, kind, from, mainLast);
            }
        }
        // Every descendant is visited, whether or not this child found a match.
        MergeKeys(child, other, from, mainLast);
    }
}

int32_t L3DObject_Animation::ChildLocalMatrix(L3DObject* child, float f, const float* mirror, float* out12) {
    const LKeySet* keys = child ? child->GetKeys() : nullptr;
    if (!keys) return 0;
    const float* scale = child->GetScale();
    LKeyTrack* matrix = keys->Get(LKeySet::kMatrix);
    // A matrix track with a key at frame 0 takes precedence over the translate, scale and rotate
    // tracks. Only its translation column is scaled by the object's scale.
    if (matrix && LKeyTrack::HasKeyAt(matrix, 0.0f)) {
        LKeyTrack::SampleMatrix(matrix, f, out12);
        for (int r = 0; r < 3; ++r) out12[4 * r + 3] *= scale[r];
        return 1;
    }
    LKeyTrack* translate = keys->Get(LKeySet::kTranslate);
    LKeyTrack* scaling = keys->Get(LKeySet::kScale);
    LKeyTrack* rotate = keys->Get(LKeySet::kRotate);
    // Without all three tracks the child is not placed, and the caller keeps its old transform.
    if (!translate || !scaling || !rotate) return 0;
    // Defaults for when sampling leaves a value unset: no offset, unit scale, identity rotation.
    float p[3] = {0, 0, 0}, k[3] = {1, 1, 1}, q[4] = {1, 0, 0, 0};
    LKeyTrack::SampleVector(translate, f, p);
    LKeyTrack::SampleVector(scaling, f, k);
    LKeyTrack::SampleRotation(rotate, f, q);
    // A mirrored object turns about the mirrored axis.
    if (mirror[0] < 0)
        QuatMakeInvertedMatrixNegYZ(q, out12);
    else if (mirror[1] < 0)
        QuatMakeInvertedMatrixNegXZ(q, out12);
    else if (mirror[2] < 0)
        QuatMakeInvertedMatrixNegXY(q, out12);
    else
        QuatMakeInvertedMatrix(q, out12);
    // Rows of a 3x4 matrix: rotation columns scaled by the sampled scale, and the translation
    // scaled per axis by the object's scale.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out12[4 * r + c] *= k[c];
        out12[4 * r + 3] = scale[r] * p[r];
    }
    return 1;
}

void L3DObject_Animation::EvaluateChildren() { EvaluateTree(this, float(m_table.GetFrame())); }

void L3DObject_Animation::PlaceChild(L3DObject* parent, L3DObject* child, float f) {
    float local[12];
    // The mirror signs come from this animation object's own scale, not from the immediate
    // parent's.
    if (!ChildLocalMatrix(child, f, GetScale(), local)) return;
    float* m = child->m_transform.m;
    LMatrix34::Multiply(parent->GetTransform().m, local, m);
    // Position is the translation column of the world transform, and the box follows it.
    for (int i = 0; i < 3; ++i) child->m_position[i] = m[4 * i + 3];
    if (child->m_box)
        for (int i = 0; i < 3; ++i) child->m_box->m_position[i] = m[4 * i + 3];
}

void L3DObject_Animation::EvaluateTree(L3DObject* parent, float f) {
    LDataLink* children = parent->GetChildren();
    // Each child's lines wait on the line before them (object, key set,
    // track, span record): fetched ahead in stages along the list, the
    // object three children ahead, the key set's tracks two ahead and the
    // span records one ahead, each stage reading only what the stage before
    // fetched a child earlier. (Longer distances measured no better.)
    enum { kSpansAhead = 1, kTracksAhead = 2, kObjectsAhead = 3 };
    // ahead[i] is the node i places after the current one, or null past the list's end. The window
    // slides by one per child.
    LDataNode* ahead[kObjectsAhead + 1] = {children ? children->GetHead() : nullptr};
    for (int i = 1; i <= kObjectsAhead; ++i) ahead[i] = ahead[i - 1] ? ahead[i - 1]->next : nullptr;
    while (LDataNode* n = ahead[0]) {
        if (ahead[kObjectsAhead]) PrefetchPlacement(static_cast<L3DObject*>(ahead[kObjectsAhead]->value));
        if (ahead[kTracksAhead])
            if (const LKeySet* keys = static_cast<L3DObject*>(ahead[kTracksAhead]->value)->m_keys)
                keys->PrefetchTracks();
        if (ahead[kSpansAhead])
            if (const LKeySet* keys = static_cast<L3DObject*>(ahead[kSpansAhead]->value)->m_keys)
                keys->PrefetchSpans(f);
        auto* child = static_cast<L3DObject*>(n->value);
        PlaceChild(parent, child, f);
        EvaluateTree(child, f);
        for (int i = 0; i < kObjectsAhead; ++i) ahead[i] = ahead[i + 1];
        // Only the last slot reads a new node; the others shift down from it.
        ahead[kObjectsAhead] = ahead[kObjectsAhead] ? ahead[kObjectsAhead]->next : nullptr;
    }
}

void L3DObject_Animation::PrefetchPlacement(const L3DObject* child) {
    __builtin_prefetch(&child->m_keys);
    __builtin_prefetch(child->GetPosition());
    // The transform is fetched for writing, at both its first and last of 12 floats, since it may
    // span two cache lines.
    __builtin_prefetch(child->GetTransform().m, 1);
    __builtin_prefetch(child->GetTransform().m + 11, 1);
    __builtin_prefetch(child->GetScale());
}

LAnimationCloneTable::LAnimationCloneTable(LAnimationIK* source) : m_source(nullptr) { SetSource(source); }

void LAnimationCloneTable::SetSource(LAnimationIK* source) {
    // A table still entered gives the old source its saved state back before switching.
    if (m_entered && m_source) Leave();
    m_entered = false;
    m_source = source;
    m_current = nullptr;
    if (source) SelectTrack(kMainTrack);
}

// Without a source the table's own list stands in, so iteration sees no tracks instead of a null
// source.
const LDataLink& LAnimationCloneTable::TrackList() const { return m_source ? m_source->GetTracks() : m_tracks; }

int32_t LAnimationCloneTable::GetTrackCount() const { return m_source ? m_source->GetTrackCount() : 0; }

int32_t LAnimationCloneTable::AddTrack(const char* name, const LTrackRecord& values) {
    return m_source ? m_source->AddTrack(name, values) : 0;
}

int32_t LAnimationCloneTable::SetTrack(const char* name, const LTrackRecord& values) {
    return m_source ? m_source->SetTrack(name, values) : 0;
}

int32_t LAnimationCloneTable::DefineTrack(const char* name, const LTrackRecord& values) {
    return m_source ? m_source->DefineTrack(name, values) : 0;
}

LTrackRecord* LAnimationCloneTable::FindTrack(const char* name) const {
    return m_source ? m_source->FindTrack(name) : nullptr;
}

int32_t LAnimationCloneTable::DeleteTrack(const char* name) {
    if (!m_source) return 0;
    // The clone's selection is dropped first, so it does not keep a pointer to the record the
    // source deletes.
    if (m_current && m_current == m_source->FindTrack(name)) m_current = nullptr;
    return m_source->DeleteTrack(name);
}

void LAnimationCloneTable::Enter() {
    if (!m_source || m_entered) return;
    // Saves the source's state so Leave can put it back.
    m_savedFlags = m_source->GetFlags();
    m_savedFrame = m_source->GetFrame();
    m_savedTrack = m_source->GetCurrentTrack();
    // The clone's track may have been deleted from the source meanwhile.
    if (m_current && !m_source->GetTracks().FindNode(m_current)) m_current = nullptr;
    m_source->SetState(m_flags, m_frame, m_current);
    m_entered = true;
}

void LAnimationCloneTable::Leave() {
    if (!m_entered) return;
    m_entered = false;
    // Clears the entered mark before restoring, so a second Leave does nothing.
    if (m_source) m_source->SetState(m_savedFlags, m_savedFrame, m_savedTrack);
}

LAnimationClone::LAnimationClone(const char* name, L3DWorld* world, LCLBKObject* callback)
    : L3DObjectClone(name, world, callback) {
    SetKind(kKindAnimationClone);
}

// A clone destroyed between Enter and Leave gives the source its state back first.
LAnimationClone::~LAnimationClone() {
    if (m_table.IsEntered()) m_table.Leave();
}

int32_t LAnimationClone::Bind(L3DObject* source) {
    // A clone of a clone binds to the original source, so clones never chain.
    if (source && source->GetKind() == kKindAnimationClone) source = static_cast<LAnimationClone*>(source)->GetSource();
    // Only a source of kind kKindAnimated accepted by the base clone's SetSource is bound;
    // anything else answers 0 and leaves the table unset.
    if (!source || source->GetKind() != kKindAnimated || !SetSource(source)) return 0;
    m_table.SetSource(&static_cast<L3DObject_Animation*>(source)->GetAnimation());
    return 1;
}

L3DObject* LAnimationClone::Clone(const L3DLocation* location) {
    L3DObject* source = GetSource();
    // The new clone is made by the source and placed at this clone's location.
    L3DObject* clone = source ? source->Clone(this) : nullptr;
    if (clone && location) clone->Assign(*location);
    return clone;
}

void LAnimationClone::UpdateFrame(LCameraView* camera) {
    // Entered here and left in DrawFrame, so the source shows this clone's pose through both
    // update and draw.
    m_table.Enter();
    L3DObjectClone::UpdateFrame(camera);
}

void LAnimationClone::DrawFrame(LCameraView* camera) {
    L3DObjectClone::DrawFrame(camera);
    m_table.Leave();
}

void LAnimationClone::UpdateTransform(LCameraView* camera) {
    const bool entered = m_table.IsEntered();
    m_table.Enter();
    L3DObjectClone::UpdateTransform(camera);
    // Leaves only if this call did the entering, so a call made between UpdateFrame and DrawFrame
    // keeps the clone's state installed.
    if (!entered) m_table.Leave();
}

// The track table of an animated object or of an animation clone; null for any other object or for
// null.
LAnimationIK* AnimationTableOf(L3DObject* object) {
    if (object == nullptr)
        return nullptr;
    if (object->GetKind() == L3DObject_Animation::kKindAnimation)
        return &static_cast<L3DObject_Animation*>(object)->GetAnimation();
    if (object->GetKind() == L3DObject::kKindAnimationClone)
        return &static_cast<LAnimationClone*>(object)->GetAnimation();
    return nullptr;
}
