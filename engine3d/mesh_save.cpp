// A mesh's save: each frame's vertex list and polygon records, then its
// track list. A scene holds hundreds of thousands of polygons, so the
// records are built where they go with the corners' and materials'
// positions found without a search per polygon.
#include "engine3d/chunk_stream.h"
#include "engine3d/data_link.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Positions of a frame's vertices by address, refilled per frame: no
// allocation per vertex, no search per corner. Vertices made one after
// another lie one after another in a pool's slab, so a frame's array is
// usually a few runs of consecutive records: a corner's position is then its
// offset into the run that holds it. A frame of more runs whose vertices lie
// on one record grid within a span of a few records per vertex finds a
// position as the array entry at the record's offset; any other frame uses
// an open-addressed table.
class PointPositions {
public:
    void Fill(const LBasePoint& frame) {
        const int32_t count = frame.GetCount();
        m_runCount = FillRuns(frame, count);
        m_disjoint = m_runCount >= 0 && RunsDisjoint();
        if (m_runCount >= 0) return;
        m_direct = FillDirect(frame, count);
        if (m_direct) return;
        size_t size = 16;
        while (size < size_t(count) * 2) size *= 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (int32_t i = 0; i < count; ++i) {
            const L3DPoint* point = frame.GetPoint(i);
            Slot& slot = SlotOf(point);
            if (point && !slot.point) slot = {point, i};  // a vertex held twice keeps its first position
        }
    }
    // Entries start.. of the array are the `records` vertex records from
    // `low` on.
    struct Run {
        uintptr_t low;
        uintptr_t records;
        int32_t start;
        // The vertex's offset in records from `low`: `records` or more when
        // the run does not hold it (an address between records, or before
        // `low`, gives a huge value).
        uintptr_t Offset(const L3DPoint* point) const {
            const uintptr_t bytes = reinterpret_cast<uintptr_t>(point) - low;
            if constexpr ((kRecord & (kRecord - 1)) == 0) {
                // The remainder rotated into the high bits.
                return bytes >> kShift | bytes << (8 * sizeof(uintptr_t) - kShift);
            } else {
                return bytes % kRecord == 0 ? bytes / kRecord : UINTPTR_MAX;
            }
        }
        // The vertex's position when the run holds it, else -1.
        int32_t Find(const L3DPoint* point) const {
            const uintptr_t offset = Offset(point);
            return offset < records ? start + int32_t(offset) : -1;
        }
    };
    // The array's first run (one that holds nothing when it is not runs):
    // a mesh's corners are mostly there, and a caller that keeps a copy of
    // it finds them without reading this table again.
    Run FirstRun() const { return m_runCount > 0 ? m_runs[0] : Run{0, 0, 0}; }
    // The run that holds the vertex, for a caller whose next corners are
    // likely there too (a pool's slabs end runs mid-mesh). Only where no two
    // runs hold the same vertex, so that any run gives the position
    // PositionOf gives; else the first run.
    Run RunOf(const L3DPoint* point) const {
        if (m_disjoint)
            for (int32_t r = 0; r < m_runCount; ++r)
                if (m_runs[r].Find(point) >= 0) return m_runs[r];
        return FirstRun();
    }
    // 0 for a vertex the frame does not hold.
    int32_t PositionOf(const L3DPoint* point) {
        if (m_runCount >= 0) {
            // The runs in array order: a vertex held twice is found in the
            // first run that holds it, at its first position.
            for (int32_t r = 0; r < m_runCount; ++r) {
                const int32_t at = m_runs[r].Find(point);
                if (at >= 0) return at;
            }
            return 0;
        }
        if (m_direct) {
            const uintptr_t offset = reinterpret_cast<uintptr_t>(point) - m_low;
            if (offset % kRecord != 0 || offset / kRecord >= m_positions.size()) return 0;
            const int32_t at = m_positions[offset / kRecord];
            return at < 0 ? 0 : at;
        }
        const Slot& slot = SlotOf(point);
        return slot.point ? slot.position : 0;
    }

private:
    static constexpr uintptr_t kRecord = sizeof(L3DPoint);
    static constexpr int kShift = [] {
        int shift = 0;
        while ((uintptr_t(1) << shift) < kRecord) ++shift;
        return shift;
    }();
    static constexpr uintptr_t kSpanPerVertex = 4;
    static constexpr int32_t kMaxRuns = 8;
    // The run count, or -1 when the array is not a few runs (or holds null).
    int32_t FillRuns(const LBasePoint& frame, int32_t count) {
        int32_t runs = 0;
        uintptr_t next = 0;  // where the last run's next record would lie
        for (int32_t i = 0; i < count; ++i) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(frame.GetPoint(i));
            if (at == next && runs > 0) {
                next += kRecord;
                continue;
            }
            if (at == 0 || runs == kMaxRuns) return -1;
            if (runs > 0) m_runs[runs - 1].records = (next - m_runs[runs - 1].low) / kRecord;
            m_runs[runs++] = {at, 0, i};
            next = at + kRecord;
        }
        if (runs > 0) m_runs[runs - 1].records = (next - m_runs[runs - 1].low) / kRecord;
        return runs;
    }
    bool RunsDisjoint() const {
        for (int32_t a = 0; a < m_runCount; ++a)
            for (int32_t b = a + 1; b < m_runCount; ++b) {
                const Run& x = m_runs[a];
                const Run& y = m_runs[b];
                if (x.low < y.low + y.records * kRecord && y.low < x.low + x.records * kRecord) return false;
            }
        return true;
    }
    bool FillDirect(const LBasePoint& frame, int32_t count) {
        uintptr_t low = UINTPTR_MAX, high = 0, grid = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(frame.GetPoint(i));
            if (at == 0) continue;
            if (first) grid = at % kRecord;
            if (at % kRecord != grid) return false;
            first = false;
            if (at < low) low = at;
            if (at > high) high = at;
        }
        if (first || (high - low) / kRecord >= kSpanPerVertex * uintptr_t(count)) return false;
        m_low = low;
        m_positions.assign(size_t((high - low) / kRecord + 1), -1);
        for (int32_t i = 0; i < count; ++i) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(frame.GetPoint(i));
            if (at == 0) continue;
            int32_t& position = m_positions[size_t((at - low) / kRecord)];
            if (position < 0) position = i;  // a vertex held twice keeps its first position
        }
        return true;
    }
    struct Slot {
        const L3DPoint* point = nullptr;
        int32_t position = 0;
    };
    Slot& SlotOf(const L3DPoint* point) {
        uint64_t at = uint64_t(reinterpret_cast<uintptr_t>(point)) * 0x9E3779B97F4A7C15ull;
        for (at >>= 32;; ++at) {
            Slot& slot = m_slots[at & m_mask];
            if (slot.point == point || !slot.point) return slot;
        }
    }
    Run m_runs[kMaxRuns];
    int32_t m_runCount = -1;
    bool m_disjoint = false;
    bool m_direct = false;
    uintptr_t m_low = 0;
    std::vector<int32_t> m_positions;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// The fields a polygon's record reads: material, corner count, corners
// (the corners lie between the first two, so their lines are the corners'
// too).
void PrefetchRecordFields(const LPolygon* polygon) {
#if defined(__GNUC__)
    __builtin_prefetch(&polygon->material);
    __builtin_prefetch(&polygon->count);
#else
    (void)polygon;
#endif
}

// Writes each frame's polygon records: the positions of the corners in the
// frame's vertex array and of the material in the world's list. Material
// positions are kept from frame to frame.
class PolygonRecordWriter {
public:
    explicit PolygonRecordWriter(LChunkStream& out) : m_out(out) {}

    // The count (u16, of the polygons that write a record) and the records
    // of `list` over `frame`, in list order.
    void WriteFrame(const LBasePoint& frame, LDataLink& list) {
        m_pointAt.Fill(frame);
        m_run = m_pointAt.FirstRun();
        m_lastMaterial = nullptr;
        // The polygons are gathered first (the list's walk follows many
        // stretches at once); the records are then built where they go, a
        // batch at a time, the polygons of the next batch asked for while
        // this one is written, and the count is patched in after them.
        m_polygons.Resize(size_t(list.GetCount()));
        list.CopyValues(m_polygons.Data());
        const int32_t countAt = m_out.Tell();
        m_out.WriteU16(0);
        uint32_t records = 0;
        constexpr size_t kBatch = 1024;
        PrefetchRange(0, kBatch);
        for (size_t first = 0; first < m_polygons.Size(); first += kBatch) {
            const size_t last = std::min(m_polygons.Size(), first + kBatch);
            PrefetchRange(last, last + kBatch);
            uint8_t* const batch = m_out.Reserve(int32_t((last - first) * LPolygon::kMaxRecordBytes));
            if (!batch) continue;  // the stream keeps the failure
            uint8_t* const end = EncodeRange(batch, first, last, records);
            m_out.Commit(int32_t(end - batch));
        }
        m_out.PatchU16(countAt, records);
    }

private:
    void PrefetchRange(size_t first, size_t last) const {
        for (size_t i = first; i < last && i < m_polygons.Size(); ++i)
            if (m_polygons[i]) PrefetchRecordFields(static_cast<const LPolygon*>(m_polygons[i]));
    }

    // The records of polygons first..last at `to`, counted in `records`;
    // answers their end. The usual record (every corner in the current run,
    // the material of the record before) is built here from values held in
    // registers; any other goes through EncodeOther, out of line, so that
    // its searches do not crowd the loop.
    uint8_t* EncodeRange(uint8_t* to, size_t first, size_t last, uint32_t& records) {
        constexpr size_t kAhead = 16;
        void* const* const polygons = m_polygons.Data();
        const size_t back = m_polygons.Size() - 1;
        PointPositions::Run run = m_run;
        const LMaterial* material = m_lastMaterial;
        uint32_t position = uint32_t(m_lastPosition);
        uint32_t written = 0;
        for (size_t i = first; i < last; ++i) {
            if (const auto* ahead = static_cast<const LPolygon*>(polygons[std::min(i + kAhead, back)]))
                PrefetchRecordFields(ahead);
            const auto* polygon = static_cast<const LPolygon*>(polygons[i]);
            if (!polygon) continue;
            const uint32_t n = polygon->count;
            if (n - 3 > 1) continue;  // no record
            const uintptr_t o0 = run.Offset(polygon->points[0]), o1 = run.Offset(polygon->points[1]),
                            o2 = run.Offset(polygon->points[2]), o3 = n == 4 ? run.Offset(polygon->points[3]) : 0;
            const LMaterial* own = polygon->material;
            if (std::max(std::max(o0, o1), std::max(o2, o3)) < run.records && own == material && own) {
                const uint32_t base = uint32_t(run.start);
                const uint32_t corners[4] = {base + uint32_t(o0), base + uint32_t(o1), base + uint32_t(o2),
                                             base + uint32_t(o3)};
                to += polygon->EncodeRecord(to, corners, position);
            } else {
                m_run = run;
                m_lastMaterial = material;
                m_lastPosition = int32_t(position);
                to = EncodeOther(to, polygon);
                run = m_run;
                material = m_lastMaterial;
                position = uint32_t(m_lastPosition);
            }
            ++written;
        }
        records += written;
        m_run = run;
        m_lastMaterial = material;
        m_lastPosition = int32_t(position);
        return to;
    }

    // A record whose corners are not all in the current run, or whose
    // material differs from the record before's: corners outside the run
    // are looked up, after which the run that holds the first corner is
    // the current one; a changed material (or none, which names the
    // world's default) is looked up.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    uint8_t* EncodeOther(uint8_t* to, const LPolygon* polygon) {
        const uint32_t n = polygon->count;
        const PointPositions::Run& run = m_run;
        const uintptr_t o0 = run.Offset(polygon->points[0]), o1 = run.Offset(polygon->points[1]),
                        o2 = run.Offset(polygon->points[2]), o3 = n == 4 ? run.Offset(polygon->points[3]) : 0;
        uint32_t corners[4];
        if (std::max(std::max(o0, o1), std::max(o2, o3)) < run.records) {
            corners[0] = uint32_t(run.start) + uint32_t(o0);
            corners[1] = uint32_t(run.start) + uint32_t(o1);
            corners[2] = uint32_t(run.start) + uint32_t(o2);
            corners[3] = uint32_t(run.start) + uint32_t(o3);
        } else {
            corners[0] = uint32_t(m_pointAt.PositionOf(polygon->points[0]));
            corners[1] = uint32_t(m_pointAt.PositionOf(polygon->points[1]));
            corners[2] = uint32_t(m_pointAt.PositionOf(polygon->points[2]));
            corners[3] = n == 4 ? uint32_t(m_pointAt.PositionOf(polygon->points[3])) : 0;
            m_run = m_pointAt.RunOf(polygon->points[0]);
        }
        const LMaterial* own = polygon->material;
        if (own != m_lastMaterial || !own) {
            m_lastMaterial = own;
            m_lastPosition = MaterialPosition(polygon);
        }
        return to + polygon->EncodeRecord(to, corners, uint32_t(m_lastPosition));
    }

    // The polygon's material's position in the world's list, 0 when it is
    // not there.
    int32_t MaterialPosition(const LPolygon* polygon) {
        const LMaterial* material = polygon->RecordMaterial();
        auto known = m_materialAt.find(material);
        if (known == m_materialAt.end()) {
            L3DWorld* world = polygon->GetWorld();
            const int32_t at = world && material ? world->GetMaterialList().IndexOf(material) : 0;
            known = m_materialAt.emplace(material, at < 0 ? 0 : at).first;
        }
        return known->second;
    }

    LChunkStream& m_out;
    PointPositions m_pointAt;
    std::unordered_map<const LMaterial*, int32_t> m_materialAt;
    // The frame's polygons in list order (every entry written by the copy
    // from the list, so none is cleared first).
    struct Values {
        std::unique_ptr<void*[]> values;
        size_t size = 0, capacity = 0;
        void Resize(size_t n) {
            if (n > capacity) values.reset(new void*[n]), capacity = n;
            size = n;
        }
        void** Data() { return values.get(); }
        size_t Size() const { return size; }
        void* operator[](size_t i) const { return values[i]; }
    } m_polygons;
    // The run the last record's corners were found in, and its material
    // with that material's position.
    PointPositions::Run m_run{0, 0, 0};
    const LMaterial* m_lastMaterial = nullptr;
    int32_t m_lastPosition = 0;
};

}  // namespace

void LMultiBasePoly::SaveBases(LChunkStream& out) {
    out.WriteU16(uint32_t(m_frameCount));
    PolygonRecordWriter polygons(out);
    for (int32_t f = 0; f < m_frameCount; ++f) {
        if (m_owner) m_owner->points = m_points[f];
        m_points[f]->Save(out);
        polygons.WriteFrame(*m_points[f], *m_polygons[f]);
    }
    SyncOwnerPoints();
    SaveTracks(out);
}
