/*
 * Implements the batching declared in the header. Lock counts nesting levels. Defer either applies
 * an update at once or merges it into the single record kept for each object, and closing the
 * outermost level drains the records in the order they were first recorded. Cancel and RemoveAt
 * drop a record so that its object is not updated.
 */
#include "runtime/interp/events/deferred_updates.h"

#include "runtime/classes/script_class.h"

void CDeferredUpdates::Lock(int32_t on, int32_t rebuild) {
    if (on) {
        ++m_locks;
        return;
    }
    // Closing when no level is open does nothing; closing an inner level only decrements the
    // count.
    if (m_locks == 0 || --m_locks > 0)
        return;
    // An update may cancel records of objects it deletes: each record leaves
    // the list before it is applied, so the rest stays current.
    while (!m_records.empty()) {
        // A copy is taken because erase invalidates references into the vector.
        const Record record = m_records.front();
        m_records.erase(m_records.begin());
        record.object->ApplyUpdate(record.recomputeNormals, rebuild < 0 ? record.rebuild : rebuild);
    }
}

void CDeferredUpdates::Defer(CIUpdatable* object, int32_t recomputeNormals, int32_t rebuild) {
    if (object == nullptr || IsSuspended())
        return;
    if (m_locks == 0) {
        object->ApplyUpdate(recomputeNormals, rebuild);
        return;
    }
    // A repeated request only overwrites with nonzero flags, so zero never clears an earlier
    // request: (1,0) followed by (0,2) leaves (1,2).
    for (Record& record : m_records)
        if (record.object == object) {
            if (recomputeNormals)
                record.recomputeNormals = recomputeNormals;
            if (rebuild)
                record.rebuild = rebuild;
            return;
        }
    m_records.push_back({object, recomputeNormals, rebuild});
}

void CDeferredUpdates::Cancel(const CIUpdatable* object) {
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].object == object) {
            RemoveAt(i);
            return;
        }
}

void CDeferredUpdates::RemoveAt(std::size_t index) {
    if (index < m_records.size())
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
}
