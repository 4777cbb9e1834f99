#pragma once
// Batches of 3D object updates: while a batch is open, the updates that
// objects ask for (recompute normals, rebuild) are recorded once per object
// and applied together when the outermost batch closes; outside a batch they
// apply at once.
#include <cstdint>
#include <vector>

class CIUpdatable;

class CDeferredUpdates {
public:
    // on != 0 opens a level; 0 closes one (nothing when none is open).
    // Closing the last level applies every record once, in the order the
    // objects were first recorded, then drops them. A rebuild of 0 or 1
    // replaces every record's rebuild flag (the Display class closes a batch
    // with its own); -1 keeps each record's.
    void Lock(int32_t on, int32_t rebuild = -1);
    bool IsLocked() const { return m_locks > 0; }
    bool IsOutermost() const { return m_locks == 1; }
    // While suspended (nested: a level per call with on) Defer does nothing:
    // a world deleting its engine world must not have objects rebuilt from
    // freed engine data.
    void Suspend(int32_t on) { m_suspended += on ? 1 : (m_suspended > 0 ? -1 : 0); }
    bool IsSuspended() const { return m_suspended > 0; }
    void Defer(CIUpdatable* object, int32_t recomputeNormals, int32_t rebuild);
    // The object's record goes (an object that goes away calls this).
    void Cancel(const CIUpdatable* object);
    void RemoveAt(std::size_t index);
    std::size_t GetCount() const { return m_records.size(); }

private:
    struct Record {
        CIUpdatable* object;
        int32_t recomputeNormals;
        int32_t rebuild;
    };
    std::vector<Record> m_records;
    int32_t m_locks = 0;
    int32_t m_suspended = 0;
};
