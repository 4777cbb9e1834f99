/*
 * Keeps named animation tracks and the per-frame geometry of a multi-frame mesh. LAnimationMesh
 * owns a list of heap-allocated track records, looked up by name, plus a current track and frame
 * that SetFrame clamps or wraps into that track's range. LMultiBasePoly keeps three parallel
 * arrays indexed by frame (polygon lists, point sets and material caches), grown together by
 * AddBase and shifted together by DeleteFrameAt, so each index holds a matching triple. The
 * current frame picks which triple the polygon and cache calls work on. SetFrame, AddBase,
 * DeleteFrameAt and ClearFrame end with SyncOwnerPoints, and AddBase keeps the Main track's last
 * frame at the newest frame.
 */
#include "engine3d/mesh_bases.h"

#include "engine3d/chunk_stream.h"
#include "engine3d/material_cache.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"
#include "runtime/base/sys_utils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// AddBase creates and extends the track of this name, and DeleteTrack falls back to it when the
// current track is deleted.
const char kMainTrack[] = "Main";

// A null or empty name counts as no name, so FindTrack, AddTrack and DefineTrack all reject it.
bool HasName(const char* name) { return name && name[0]; }

LTrackRecord* TrackOf(const LDataNode* node) { return static_cast<LTrackRecord*>(node->value); }

// Track names compare over the stored 15 characters.
bool SameName(const LTrackRecord* track, const char* name) {
    // Names that agree over the first kNameSize - 1 characters count as the same track, so
    // AddTrack refuses the second one as a duplicate.
    return std::strncmp(track->name, name, LTrackRecord::kNameSize - 1) == 0;
}

}  // namespace

LAnimationMesh::LAnimationMesh() {}

LAnimationMesh::~LAnimationMesh() {
    // The mesh owns its track records, and each record the list holds is deleted here.
    for (LDataNode* n = m_tracks.GetHead(); n; n = n->next) delete TrackOf(n);
}

int32_t LAnimationMesh::GetTrackCount() const { return m_tracks.GetCount(); }

// Copies values over the record and then restores the name, truncated and terminated, so the name
// inside values is ignored.
void LAnimationMesh::FillTrack(LTrackRecord* track, const char* name, const LTrackRecord& values) {
    // The name may be the record's own: take it before the values land.
    char kept[LTrackRecord::kNameSize];
    std::strncpy(kept, name, LTrackRecord::kNameSize - 1);
    kept[LTrackRecord::kNameSize - 1] = '\0';
    *track = values;
    std::memcpy(track->name, kept, sizeof kept);
    // Clamps start into [first, last]. With first 10 and last 20, a start of 5 becomes 10 and a
    // start of 25 becomes 20. If first > last, start ends at last.
    if (track->start < track->first) track->start = track->first;
    if (track->start > track->last) track->start = track->last;
}

// Searches in list order and returns the first match, or null for a missing name.
LTrackRecord* LAnimationMesh::FindTrack(const char* name) const {
    if (!HasName(name)) return nullptr;
    for (LDataNode* n = m_tracks.GetHead(); n; n = n->next)
        if (SameName(TrackOf(n), name)) return TrackOf(n);
    return nullptr;
}

// Returns 0 for a missing name or one already present. If the list cannot take the new record, the
// record is freed and 0 is returned. Otherwise returns 1.
int32_t LAnimationMesh::AddTrack(const char* name, const LTrackRecord& values) {
    if (!HasName(name) || FindTrack(name)) return 0;
    auto* track = new LTrackRecord();
    FillTrack(track, name, values);
    if (!m_tracks.InsertAfter(track, nullptr)) {
        delete track;
        return 0;
    }
    return 1;
}

// Passes the track's own stored name, which is the case where FillTrack must copy the name before
// assigning the values.
int32_t LAnimationMesh::UpdateTrack(const char* name, const LTrackRecord& values) {
    LTrackRecord* track = FindTrack(name);
    if (!track) return 0;
    FillTrack(track, track->name, values);
    return 1;
}

// Adds the track or updates it, giving 1 on success either way.
int32_t LAnimationMesh::DefineTrack(const char* name, const LTrackRecord& values) {
    if (!HasName(name)) return 0;
    return FindTrack(name) ? UpdateTrack(name, values) : AddTrack(name, values);
}

// Only the track pointer moves; the current frame keeps its value even if it lies outside the new
// track.
int32_t LAnimationMesh::SelectTrack(const char* name) {
    LTrackRecord* track = FindTrack(name);
    if (!track) return 0;
    m_currentTrack = track;
    return 1;
}

// Moves through tracks in list order, wrapping from tail to head and back, and resets the frame to
// the new track's first. With one track it reselects that track. Returns 0 when there is no
// current track or it is no longer listed.
int32_t LAnimationMesh::StepAnimation(bool forward) {
    LDataNode* node = m_tracks.FindNode(m_currentTrack);
    if (!m_currentTrack || !node) return 0;
    LDataNode* to = forward ? (node->next ? node->next : m_tracks.GetHead())
                            : (node->previous ? node->previous : m_tracks.GetTail());
    m_currentTrack = TrackOf(to);
    m_currentFrame = m_currentTrack->first;
    return 1;
}

int32_t LAnimationMesh::PrevAnimation() { return StepAnimation(false); }
int32_t LAnimationMesh::NextAnimation() { return StepAnimation(true); }

// Unlinks the record, then deletes it. If it was current, current becomes Main, or null when Main
// itself was the one deleted.
int32_t LAnimationMesh::DeleteTrack(const char* name) {
    LTrackRecord* track = FindTrack(name);
    if (!track) return 0;
    m_tracks.RemoveNode(m_tracks.FindNode(track), 1);
    delete track;
    if (m_currentTrack == track) m_currentTrack = FindTrack(kMainTrack);
    return 1;
}

// With first 0 and last 9, frame 10 becomes 9, or 0 with kWrapFrames; frame -1 becomes 0, or 9
// when wrapping. Any overshoot jumps to the far end rather than wrapping by modulo, so frame 15
// also becomes 0.
void LAnimationMesh::SetFrame(int32_t frame) {
    const LTrackRecord* t = m_currentTrack;
    if (!t) return;
    const bool wrap = (m_mode & kWrapFrames) != 0;
    if (frame < t->first)
        frame = wrap ? t->last : t->first;
    else if (frame > t->last)
        frame = wrap ? t->first : t->last;
    m_currentFrame = frame;
}

// Calls LAnimationMesh::SetFrame by name, so these never reach LMultiBasePoly's SetFrame;
// LMultiBasePoly has its own NextFrame and PrevFrame for that.
void LAnimationMesh::NextFrame() { LAnimationMesh::SetFrame(m_currentFrame + 1); }
void LAnimationMesh::PrevFrame() { LAnimationMesh::SetFrame(m_currentFrame - 1); }

// Gives 1 only for a track spanning exactly two frames, for example first 4 and last 5.
int32_t LAnimationMesh::IsSingleStep(const LTrackRecord* track) const {
    return track && track->last == track->first + 1 ? 1 : 0;
}

LMultiBasePoly::LMultiBasePoly(LPolygonOwner* owner) { SetOwner(owner); }

// The world is taken from the owner. With no owner, polygons are deleted directly and CopyBases
// creates none.
void LMultiBasePoly::SetOwner(LPolygonOwner* owner) {
    m_owner = owner;
    m_world = owner ? owner->GetWorld() : nullptr;
}

// Frees every frame with destroy set, so its polygons go too. m_owner is nulled first so that
// SyncOwnerPoints writes nothing during the teardown.
LMultiBasePoly::~LMultiBasePoly() {
    m_owner = nullptr;  // a derived owner is already gone here
    DeleteBase(kAllFrames, 1);
}

L3DLocation* LMultiBasePoly::RootLocation() { return m_owner; }

void LMultiBasePoly::SyncOwnerPoints() {
    if (m_owner) m_owner->points = GetPoints();
}

// Applies the base clamping, then points the owner at the new frame's points and calls
// AnglesChanged(1) on the owner.
void LMultiBasePoly::SetFrame(int32_t frame) {
    LAnimationMesh::SetFrame(frame);
    SyncOwnerPoints();
    if (L3DLocation* root = RootLocation()) root->AnglesChanged(1);
}

void LMultiBasePoly::NextFrame() { SetFrame(m_currentFrame + 1); }
void LMultiBasePoly::PrevFrame() { SetFrame(m_currentFrame - 1); }

// Also requires both frames to exist in this mesh and hold equal point counts; the bounds checks
// run before m_points is indexed.
int32_t LMultiBasePoly::IsSingleStep(const LTrackRecord* track) const {
    if (!LAnimationMesh::IsSingleStep(track) || track->first < 0 || track->last >= m_frameCount) return 0;
    return m_points[track->first]->GetCount() == m_points[track->last]->GetCount() ? 1 : 0;
}

// Appends an empty frame triple and returns its index, or -1 when any array fails to grow.
int32_t LMultiBasePoly::AddBase() {
    const int32_t n = m_frameCount;
    // The frame arrays grow by half again: a reader adding thousands of
    // frames one by one copies them a bounded number of times.
    if (n == m_frameCapacity) {
        // Capacity goes from 0 to 4, then 10, then 19.
        const size_t capacity = size_t(n) + size_t(n) / 2 + 4;
        if (!ReallocRetry(sizeof(LDataLink*) * capacity, &m_polygons) ||
            !ReallocRetry(sizeof(LBasePoint*) * capacity, &m_points) ||
            !ReallocRetry(sizeof(LMaterialCacheList*) * capacity, &m_caches))
            return -1;
        m_frameCapacity = int32_t(capacity);
    }
    m_polygons[n] = new LDataLink(0, LNodePool::kMeshPolygons);
    m_points[n] = new LBasePoint(m_world);
    m_caches[n] = new LMaterialCacheList();
    m_frameCount = n + 1;
    // A fresh Main track starts from all-zero values with last = n, so FillTrack clamps its start
    // into [0, n].
    if (LTrackRecord* main = FindTrack(kMainTrack)) {
        main->last = n;
    } else {
        LTrackRecord values = {};
        values.last = n;
        AddTrack(kMainTrack, values);
    }
    // The first frame added also selects Main and frame 0 when nothing was current.
    if (!m_currentTrack) m_currentTrack = FindTrack(kMainTrack);
    if (m_currentFrame < 0) m_currentFrame = 0;
    SyncOwnerPoints();
    return n;
}

// Polygons go to the world for deletion when there is one; otherwise they are freed directly.
void LMultiBasePoly::DeletePolygon(LPolygon* polygon) {
    if (L3DWorld* world = m_world)
        world->DeletePolygon(polygon);
    else
        delete polygon;
}

// Frees one frame's triple but leaves its array slots for DeleteFrameAt to close. Without destroy
// the polygons survive, and kDestroyUnused is cleared on the point set before it is deleted.
void LMultiBasePoly::DestroyFrame(int32_t index, int32_t destroy) {
    delete m_caches[index];  // caches before the polygons they list
    LDataLink* list = m_polygons[index];
    if (destroy)
        for (LDataNode* n = list->GetHead(); n; n = n->next) DeletePolygon(static_cast<LPolygon*>(n->value));
    delete list;
    if (!destroy) m_points[index]->SetFlags(m_points[index]->GetFlags() & ~uint32_t(LBasePoint::kDestroyUnused));
    delete m_points[index];
}

// With kAllFrames, frames are removed from the last one down, so no entries are shifted.
void LMultiBasePoly::DeleteBase(int32_t index, int32_t destroy) {
    if (index == kAllFrames) {
        // By position, not through DeleteBase: frame 9999 of a long object
        // is not "every frame".
        while (m_frameCount > 0) DeleteFrameAt(m_frameCount - 1, destroy);
        return;
    }
    DeleteFrameAt(index, destroy);
}

// An out-of-range index does nothing. Later frames shift down one place, so deleting frame 1 of 4
// moves frames 2 and 3 to slots 1 and 2. A current frame below the end keeps its number. Removing
// the last remaining frame frees all three arrays, sets the current frame to -1 and sets
// m_emptied.
void LMultiBasePoly::DeleteFrameAt(int32_t index, int32_t destroy) {
    if (index < 0 || index >= m_frameCount) return;
    DestroyFrame(index, destroy);
    for (int32_t i = index; i + 1 < m_frameCount; ++i) {
        m_polygons[i] = m_polygons[i + 1];
        m_points[i] = m_points[i + 1];
        m_caches[i] = m_caches[i + 1];
    }
    if (--m_frameCount == 0) {
        FreeAndNull(&m_polygons);
        FreeAndNull(&m_points);
        FreeAndNull(&m_caches);
        m_frameCapacity = 0;
        m_currentFrame = -1;
        m_emptied = 1;
    } else if (m_currentFrame >= m_frameCount) {
        m_currentFrame = m_frameCount - 1;
    }
    SyncOwnerPoints();
}

// Out-of-range indexes give null here, as they do in GetCacheListAt.
LDataLink* LMultiBasePoly::GetPolygonListAt(int32_t index) const {
    return index >= 0 && index < m_frameCount ? m_polygons[index] : nullptr;
}

LPolygon* LMultiBasePoly::GetPolygon(int32_t id) const {
    LDataLink* list = GetPolygonList();
    return list ? static_cast<LPolygon*>(list->GetValueAt(id)) : nullptr;
}

// Acts only when list is frame n's own list. Polygons are unlisted but never deleted; afterwards
// frame n becomes current.
void LMultiBasePoly::ClearFrame(LDataLink* list, int32_t n) {
    if (!list || n < 0 || n >= m_frameCount || m_polygons[n] != list) return;
    while (LDataNode* node = list->GetHead()) {
        // Only this list's uses go: a polygon also listed in another frame
        // keeps those, so a use count of 0 means "in no list".
        auto* polygon = static_cast<LPolygon*>(node->value);
        polygon->DropUses(node->referenceCount);
        list->RemoveNode(node, 1);
    }
    // Every cache goes, also one still listing a polygon under the material
    // it had when it was cached.
    m_caches[n]->DeleteAt(-1);
    m_currentFrame = n;
    SyncOwnerPoints();
}

LMaterialCacheList* LMultiBasePoly::GetCacheListAt(int32_t index) const {
    return index >= 0 && index < m_frameCount ? m_caches[index] : nullptr;
}

LDataLink* LMultiBasePoly::GetPolygonList() const { return GetPolygonListAt(m_currentFrame); }

LBasePoint* LMultiBasePoly::GetPoints() const {
    return m_currentFrame >= 0 && m_currentFrame < m_frameCount ? m_points[m_currentFrame] : nullptr;
}

LMaterialCacheList* LMultiBasePoly::GetCacheList() const {
    return m_currentFrame >= 0 && m_currentFrame < m_frameCount ? m_caches[m_currentFrame] : nullptr;
}

int32_t LMultiBasePoly::IndexOfPolygon(const LPolygon* polygon) const {
    const LDataLink* list = GetPolygonList();
    return list ? list->IndexOf(polygon) : -1;
}

// Gives -1 when there is no current frame, which is distinct from the 0 of an empty frame.
int32_t LMultiBasePoly::CountPolygonsInFrame() const {
    const LDataLink* list = GetPolygonList();
    return list ? list->GetCount() : -1;
}

// An existing node gets its reference count raised; otherwise a node is inserted. Only a new node
// in the current frame's list enters the material cache. Returns 0, or kNoFrame when there is no
// current frame, an argument is null or the insertion fails.
int32_t LMultiBasePoly::AddPolygonToList(LDataLink* list, LPolygon* polygon) {
    if (!GetPolygonList() || !list || !polygon) return kNoFrame;
    // A polygon in no list (use count 0) needs no search.
    LDataNode* node = polygon->useCount > 0 ? list->FindNode(polygon) : nullptr;
    if (!node) {
        node = list->InsertAfter(polygon, nullptr);
        if (!node) return kNoFrame;
        if (list == GetPolygonList() && polygon->material) GetCacheList()->AddPolygon(polygon->material, polygon);
    }
    ++node->referenceCount;
    polygon->AddUses(1);
    return 0;
}

// Inserts without searching for an existing node, so calling it twice for one polygon gives two
// nodes; cache decides whether the material cache learns of it.
int32_t LMultiBasePoly::AppendNewPolygon(LPolygon* polygon, bool cache) {
    LDataLink* list = GetPolygonList();
    if (!list || !polygon) return kNoFrame;
    LDataNode* node = list->InsertAfter(polygon, nullptr);
    if (!node) return kNoFrame;
    if (cache && polygon->material) GetCacheList()->AddPolygon(polygon->material, polygon);
    ++node->referenceCount;
    polygon->AddUses(1);
    return 0;
}

// Returns 0 even when there is no current frame, unlike AddPolygonToList's kNoFrame.
int32_t LMultiBasePoly::AddPolygonToFrame(LPolygon* polygon) {
    LDataLink* list = GetPolygonList();
    return list ? AddPolygonToList(list, polygon) : 0;
}

// Always drops one use. The polygon leaves the cache, and is destroyed if asked, only when
// RemoveNode reports 1. Returns 1 whenever the polygon was found in the current frame's list.
int32_t LMultiBasePoly::RemovePolygon(LPolygon* polygon, int32_t destroy) {
    LDataLink* list = GetPolygonList();
    LDataNode* node = list ? list->FindNode(polygon) : nullptr;
    if (!node) return 0;
    polygon->DropUses(1);
    if (list->RemoveNode(node, 0) == 1) {
        GetCacheList()->RemovePolygon(polygon->material, polygon);
        if (destroy) DeletePolygon(polygon);
    }
    return 1;
}

// Appends a copy of each source frame. Each polygon is recreated through the world with its points
// mapped by index into the copied point set, and its UVs, material and planes are copied. Failed
// creations and unmatched points are skipped. An empty source yields one empty frame and sets
// m_emptied.
void LMultiBasePoly::CopyBases(const LMultiBasePoly& source) {
    if (&source == this) return;  // a copy of itself would grow while it is read
    if (source.m_frameCount == 0) {
        AddBase();
        m_emptied = 1;
        return;
    }
    L3DWorld* world = m_world;
    for (int32_t f = 0; f < source.m_frameCount; ++f) {
        const int32_t saved = m_currentFrame;
        const int32_t index = AddBase();
        if (index < 0) return;
        // AddBase's empty point set is replaced by a copy of the source frame's set.
        delete m_points[index];
        m_points[index] = new LBasePoint(*source.m_points[f], world);
        m_currentFrame = index;  // AddPolygonToFrame works on the current frame
        for (LDataNode* n = source.m_polygons[f]->GetHead(); n; n = n->next) {
            const auto* from = static_cast<const LPolygon*>(n->value);
            LPolygon* copy = world ? world->CreatePolygon(m_owner, 2, from->GetCallback()) : nullptr;
            if (!copy) continue;
            copy->SetMaxPoints(from->GetMaxPoints());
            for (int i = 0; i < from->count; ++i) {
                L3DPoint* p = m_points[index]->GetPoint(source.m_points[f]->IndexOf(from->points[i]));
                if (p) copy->points[copy->count++] = p;  // the copied list already counts its uses
            }
            std::memcpy(copy->uv, from->uv, sizeof copy->uv);
            copy->material = from->material;
            copy->ComputePlanes(0);
            AddPolygonToFrame(copy);
        }
        // If nothing was current before, the first copied frame stays current, because later
        // iterations save and restore it.
        m_currentFrame = saved < 0 ? index : saved;
    }
}

// Reorders each frame's list so polygons with the same material sit together, in order of each
// material's first appearance: materials A B A C B become A A B B C. It then rebuilds each list's
// index.
void LMultiBasePoly::MergeDuplicatePolygons() {
    for (int32_t f = 0; f < m_frameCount; ++f) {
        LDataLink* list = m_polygons[f];
        if (list->GetCount() < 2) continue;
        for (LDataNode* n = list->GetHead(); n; n = n->next) {
            const LMaterial* material = static_cast<LPolygon*>(n->value)->material;
            // Gather the later polygons of this material right after n.
            LDataNode* tail = n;
            for (LDataNode* m = n->next; m;) {
                LDataNode* next = m->next;
                if (static_cast<LPolygon*>(m->value)->material == material) {
                    if (m != tail->next) list->MoveBefore(m, tail->next);
                    tail = m;
                }
                m = next;
            }
            n = tail;
        }
        list->RebuildIndex();
    }
}

// "OANM": the track list after the frames.
void LMultiBasePoly::SaveTracks(LChunkStream& out) const {
    // Writes Main's first and last (0 and 30 when there is no Main), the current frame and the
    // track count. Then each track's name, mode byte and six frame values follow, and finally the
    // 32-bit mode.
    const int32_t start = out.BeginChunk(ChunkTag("OANM"));
    const LTrackRecord* main = FindTrack(kMainTrack);
    out.WriteU16(main ? uint32_t(main->first) : 0u);
    out.WriteU16(main ? uint32_t(main->last) : 30u);
    out.WriteU16(uint32_t(m_currentFrame));
    out.WriteU16(uint32_t(m_tracks.GetCount()));
    for (LDataNode* n = m_tracks.GetHead(); n; n = n->next) {
        const LTrackRecord* t = TrackOf(n);
        out.WriteString(t->name);
        out.WriteU8(t->mode);
        for (int32_t v : {t->first, t->last, t->start, t->pass[0], t->pass[1], t->pass[2]}) out.WriteU16(uint32_t(v));
    }
    out.WriteU32(uint32_t(m_mode));
    out.EndChunk(start);
}
