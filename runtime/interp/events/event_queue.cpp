/*
 * Stores queued script events as heap CEventRecord pointers in a pool list, together with a
 * delivery cursor and a serial counter. Post and PostCoalesced check the limit, then either refill
 * a waiting record or build a new one through AppendNew, which fills the arguments and hands the
 * record to Append for a serial and a list position. Remove and RemoveAll delete records and reset
 * the cursor, and the destructor deletes whatever is still listed.
 */
#include "runtime/interp/events/event_queue.h"

#include "runtime/base/runtime_errors.h"
#include "runtime/interp/interpretor.h"

#include <new>

CEventRecord::CEventRecord(CInterpretor* owner, CFunctionRecord* handler, const void* target)
    : handler(handler), interpretor(owner), target(target) {
    // Every cell gets its owner and a default value before any argument is copied, so cells past
    // argCount hold a defined value.
    for (CValue& cell : args) {
        cell.SetOwner(owner);
        cell.SetDefault();
    }
}

CEventQueue::CEventQueue(CInterpretor* owner) : m_owner(owner) {}

CEventQueue::~CEventQueue() {
    RemoveAll();
}

void CEventQueue::CheckLimit() const {
    if (GetCount() > m_limit)
        m_owner->RaiseError(kErrorEventQueueFull);
}

void CEventQueue::FillArgs(CEventRecord& record, const CValue* const* args, int count) {
    if (count > CEventRecord::kMaxArgs)
        count = CEventRecord::kMaxArgs;
    // For example, args {a, null, b, null, ...} gives last = 2: cell 0 takes a, cell 1 is set to
    // default, cell 2 takes b, and argCount becomes 3.
    int last = -1;
    for (int i = 0; i < count; ++i)
        if (args[i] != nullptr)
            last = i;
    // The count is zeroed before copying, so a throwing Assign leaves 0 instead of a stale count.
    record.argCount = 0;
    for (int i = 0; i <= last; ++i) {
        if (args[i] != nullptr)
            record.args[i].Assign(record.interpretor, *args[i]);
        else
            record.args[i].SetDefault();
    }
    record.argCount = static_cast<uint32_t>(last + 1);
}

uint32_t CEventQueue::Append(CEventRecord* record) {
    record->serial = m_nextSerial++;
    // Serial 0 is skipped when the counter wraps around.
    if (m_nextSerial == 0)
        m_nextSerial = 1;
    uint32_t position = m_list.AddTail(reinterpret_cast<uintptr_t>(record));
    // Position 0 means AddTail failed; the record was never listed, so it is deleted here.
    if (position == 0) {
        delete record;
        m_owner->RaiseError(kErrorOutOfMemory);
    }
    // A new record becomes pending only when nothing was waiting; otherwise the cursor stays on
    // the older record.
    if (m_cursor == 0)
        m_cursor = position;
    return position;
}

uint32_t CEventQueue::Post(CFunctionRecord* handler, const CValue* const* args, int count) {
    CheckLimit();
    return AppendNew(handler, nullptr, args, count);
}

uint32_t CEventQueue::Post(CFunctionRecord* handler, const CValue* a1, const CValue* a2, const CValue* a3,
                           const CValue* a4, const CValue* a5, const CValue* a6, const CValue* a7,
                           const CValue* a8) {
    const CValue* args[CEventRecord::kMaxArgs] = {a1, a2, a3, a4, a5, a6, a7, a8};
    return Post(handler, args, CEventRecord::kMaxArgs);
}

uint32_t CEventQueue::PostCoalesced(CFunctionRecord* handler, const void* target, const CValue* const* args,
                                    int count) {
    CheckLimit();
    // The list is scanned oldest first, so the oldest matching record is the one refilled; GetNext
    // advances p, which is why the position is saved in at.
    for (uint32_t p = m_list.GetHeadPosition(); p != 0;) {
        uint32_t at = p;
        CEventRecord* record = reinterpret_cast<CEventRecord*>(m_list.GetNext(p));
        if (record->handler == handler && record->target == target && !record->inDelivery) {
            FillArgs(*record, args, count);
            return at;
        }
    }
    return AppendNew(handler, target, args, count);
}

uint32_t CEventQueue::AppendNew(CFunctionRecord* handler, const void* target, const CValue* const* args,
                                int count) {
    // With nothrow new, a failed allocation goes through RaiseError instead of std::bad_alloc.
    CEventRecord* record = new (std::nothrow) CEventRecord(m_owner, handler, target);
    if (record == nullptr)
        m_owner->RaiseError(kErrorOutOfMemory);
    try {
        FillArgs(*record, args, count);
    } catch (...) {
        // The record is not listed yet, so it is freed here before the exception propagates.
        delete record;
        throw;
    }
    return Append(record);
}

uint32_t CEventQueue::PostCoalesced(CFunctionRecord* handler, const void* target, const CValue* a1,
                                    const CValue* a2, const CValue* a3, const CValue* a4, const CValue* a5,
                                    const CValue* a6, const CValue* a7, const CValue* a8) {
    const CValue* args[CEventRecord::kMaxArgs] = {a1, a2, a3, a4, a5, a6, a7, a8};
    return PostCoalesced(handler, target, args, CEventRecord::kMaxArgs);
}

CEventRecord* CEventQueue::GetAt(uint32_t position) const {
    return reinterpret_cast<CEventRecord*>(m_list.GetAt(position));
}

CEventRecord* CEventQueue::GetPending() const {
    return m_cursor != 0 ? GetAt(m_cursor) : nullptr;
}

void CEventQueue::Remove(uint32_t position, uint32_t serial) {
    // Only a listed node is looked at: a freed one may still hold its item.
    uintptr_t item = m_list.GetAt(position);
    if (item != 0 && m_list.Find(item) == position) {
        CEventRecord* record = reinterpret_cast<CEventRecord*>(item);
        if (record->serial == serial) {
            m_list.RemoveAt(position);
            delete record;
        }
    }
    // The cursor returns to the head whether or not anything was deleted.
    m_cursor = m_list.GetHeadPosition();
}

void CEventQueue::RemoveAll() {
    // The head is read again on each pass because RemoveAt invalidates p.
    for (uint32_t p = m_list.GetHeadPosition(); p != 0; p = m_list.GetHeadPosition()) {
        CEventRecord* record = GetAt(p);
        m_list.RemoveAt(p);
        delete record;
    }
    m_list.RemoveAll();
    m_cursor = 0;
}
