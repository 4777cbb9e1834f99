// Tick-period work of the operation loop: statement strings, tickers, garbage
// collection, redraw and the message pump; Wait and Tick for the loops of
// native code.
#include "runtime/interp/interpretor.h"
#include "runtime/interp/events/message_pump.h"
#include "runtime/interp/events/refresh_passes.h"

#include <cstdlib>
#include <algorithm>
#include <vector>

CInterpretor::PollHook CInterpretor::s_pollHooks[kPollSlots] = {};
CInterpretor::PollHook CInterpretor::s_redrawHooks[kRedrawSlots] = {};

void CInterpretor::SetPollHook(PollSlot slot, PollHook hook) {
    if (slot >= 0 && slot < kPollSlots)
        s_pollHooks[slot] = hook;
}

void CInterpretor::SetRedrawAllHook(RedrawSlot slot, PollHook hook) {
    if (slot >= 0 && slot < kRedrawSlots)
        s_redrawHooks[slot] = hook;
}

void CInterpretor::ResetTickTimes() {
    uint32_t now = m_periodClock.Read();
    m_lastRefresh = now - m_refreshInterval;
    m_tickers.m_lastRun = now - m_tickers.m_interval;
    m_lastPumpTime = now;
}

// With a clock of its own (tests), the tickers run on its time.
void CInterpretor::RunDueTickers(uint32_t now) {
    if (m_tickerClock != nullptr)
        now = TickerNow();
    if (m_tickers.IsDue(now)) {
        m_tickers.RunTickers(now);
        m_tickers.m_lastRun = now;
    }
}

void CInterpretor::FreeStatementStringsAboveFloor() {
    while (m_statementStrings.size() > m_statementStringFloor) {
        std::free(m_statementStrings.back());
        m_statementStrings.pop_back();
    }
}

void CInterpretor::TimedPeriodWork() {
    uint32_t now = m_periodClock.Read();
    RunDueTickers(now);
    CountCreatedObjects();
    if (m_refreshRequested && m_refreshEnabled && now - m_lastRefresh >= m_refreshInterval) {
        RefreshAll();
        m_lastRefresh = now;
    }
    PumpMessages(now);
}

void CInterpretor::PollComponents() {
    for (PollHook hook : s_pollHooks)
        if (hook != nullptr)
            hook(this);
}

void CInterpretor::PumpMessages(uint32_t now) {
    if (!IsPumpDue(now, m_lastPumpTime))
        return;
    m_lastPumpTime = now;
    PumpWaitingMessages(m_messageFilters, m_packageSettings[0]);
    PollComponents();
}

int32_t CInterpretor::Wait(uint32_t ms) {
    const uint32_t start = m_periodClock.Now();
    for (;;) {
        if (PumpOneMessage(m_messageFilters))
            return 1;
        PollComponents();
        Tick();
        if (HasElapsed(m_periodClock.Now(), start, ms))
            return 0;
    }
}

int32_t CInterpretor::WaitUnlessInCall(uint32_t ms) {
    return m_callsInProgress == 0 ? Wait(ms) : 0;
}

void CInterpretor::Tick() {
    if (m_pendingError != -1) {
        int32_t code = m_pendingError;
        m_pendingError = -1;
        RaiseError(code, CIError::kNoDetail);
    }
    uint32_t now = m_periodClock.Now();
    RunDueTickers(now);
    if (m_refreshRequested && m_refreshEnabled && now - m_lastRefresh >= m_refreshInterval) {
        RefreshAll();
        m_lastRefresh = now;
    }
    if (m_callsInProgress == 0 && m_deliveryCursor != 0)
        DeliverEvent();
}

// ---- tickers ----

uint32_t CInterpretor::AddAnimation(CITickClient* object) {
    return m_tickers.AddAnimation(object, TickerNow());
}

void CInterpretor::RemoveAnimation(uint32_t position) {
    m_tickers.RemoveAnimation(position);
}

uint32_t CInterpretor::AddMovement(CITickClient* movement) {
    return m_tickers.AddMovement(movement);
}

void CInterpretor::RemoveMovement(uint32_t position) {
    m_tickers.RemoveMovement(position);
}

void CInterpretor::RemoveMovementsOf(const void* location) {
    m_tickers.RemoveMovementsOf(location);
}

uint32_t CInterpretor::AddTickObject(CITickClient* cursor) {
    return m_tickers.AddTickObject(cursor, TickerNow());
}

int32_t CInterpretor::RemoveTickObject(uint32_t position) {
    return m_tickers.RemoveTickObject(position);
}

void CInterpretor::RunTickers(uint32_t now) {
    m_tickers.RunTickers(now);
}

// ---- garbage collection ----

namespace {

bool HoldsReference(const CValue& value) {
    return value.GetTag() == CValue::kObject || value.GetTag() == CValue::kArray;
}

}  // namespace

// (Inline: a collection asks them twice for every object it looks at.)
inline bool CInterpretor::HoldsEntrysObject(const CCollectionEntry& entry) const {
    // Its block holds an object, and that object is the entry's when it is
    // a listed one of this interpreter with the entry's number (numbers are
    // not reused within 2^32 objects of a class).
    if (!CObjectSlab::IsLive(entry.object))
        return false;
    const CIBaseClassImpl* object = entry.object;
    return object->m_interpretor == this && object->m_listPosition == CIBaseClassImpl::kInSlabs &&
           object->m_classId == entry.classId && object->m_instanceNumber == entry.number;
}

inline bool CInterpretor::StillListed(const CCollectionEntry& entry) const {
    if (entry.position != CIBaseClassImpl::kInSlabs)
        return m_classLists[entry.classId].GetAt(entry.position) == reinterpret_cast<uintptr_t>(entry.object);
    // No slab went since the entry was made: its slab is this interpreter's
    // still, which no other thread gives back.
    if (entry.slabReleases == CObjectSlab::Releases())
        return HoldsEntrysObject(entry);
    // Else its slab is asked for among those there, and the object looked
    // at while none can go.
    struct Asked {
        const CInterpretor* in;
        const CCollectionEntry* entry;
    } asked{this, &entry};
    return CObjectSlab::IsMappedAnd(
        CObjectSlab::Of(entry.object),
        [](const void* context) {
            const Asked* question = static_cast<const Asked*>(context);
            return question->in->HoldsEntrysObject(*question->entry);
        },
        &asked);
}

inline bool CInterpretor::IsSettled(const CCollectionEntry& entry) const {
    // An entry no longer listed is never dereferenced: its object may be gone.
    return !StillListed(entry) || entry.object->IsReferenced();
}

void CInterpretor::CollectGarbage() {
    const int32_t firstFree = m_callDepth * kFrameSize + m_argCounts[m_callDepth];
    for (int32_t i = firstFree; i < m_argHighWater && i < kFrameCount * kFrameSize; ++i)
        if (HoldsReference(m_argCells[i]))
            m_argCells[i].Clear();
    m_argHighWater = firstFree;
    for (int32_t level = m_evalLevel; level < kValueStackSize; ++level)
        if (m_valueStack[level] != nullptr && HoldsReference(*m_valueStack[level]))
            m_valueStack[level]->Clear();

    // Every unreferenced object, in class order; deleting one lets go of
    // what it held, and each object that leaves unreferenced joins the
    // queue (NoteUnreferenced), so that a dropped chain or tree of any size
    // goes in this one pass. Each is checked again when its turn comes: an
    // earlier deletion may have taken it (its dependants) or referenced it.
    // (The queue keeps its room for the next collection, up to a bound:
    // a program that drops a few thousand objects between collections
    // does not grow it afresh each time.)
    std::vector<CCollectionEntry> nested;
    std::vector<CCollectionEntry>& queue = m_collectionQueue == nullptr ? m_collectionRoom : nested;
    queue.clear();
    for (uint32_t classId = 0; classId < kClassSlotCount; ++classId) {
        if (classId == kScriptObjectClassId) {
            QueueScriptObjectCandidates(queue);
            continue;
        }
        for (uint32_t p = GetFirstInstance(classId); p != 0;) {
            const uint32_t position = p;
            CIBaseClassImpl* object = NextInstance(classId, p);
            if (object != nullptr && !object->IsReferenced() && !IsCollectionExempt(object))
                queue.push_back({object, classId, position, object->m_instanceNumber, 0});
        }
    }
    struct CQueueOpen {
        std::vector<CCollectionEntry>*& open;
        CQueueOpen(std::vector<CCollectionEntry>*& slot, std::vector<CCollectionEntry>* queue) : open(slot) {
            open = queue;
        }
        ~CQueueOpen() { open = nullptr; }
    } open(m_collectionQueue, &queue);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const CCollectionEntry entry = queue[i];
        if (IsSettled(entry))
            continue;
        if (!IsCollectionExempt(entry.object))
            DeleteObject(entry.object);
        else if (entry.classId == kScriptObjectClassId)
            m_scriptObjectCandidates.push_back(entry);  // looked at again next time
    }
    if (queue.capacity() > kCollectionRoomKept)
        std::vector<CCollectionEntry>().swap(queue);
    else
        queue.clear();
    m_collectionCounter = 0;
}

void CInterpretor::NoteScriptObjectCandidate(CIBaseClassImpl* object) {
    if (object->m_listPosition == 0)
        return;  // not listed (a call's scope): never collected
    m_scriptObjectCandidates.push_back(EntryOf(object));
    // An object whose count touches 0 again and again between collections
    // would grow the list without end: past the limit, keep one entry per
    // unreferenced object.
    if (m_scriptObjectCandidates.size() > m_candidateLimit)
        CompactScriptObjectCandidates();
}

void CInterpretor::CompactScriptObjectCandidates() {
    std::vector<CCollectionEntry>& all = m_scriptObjectCandidates;
    DropSettledCandidates(all);
    std::sort(all.begin(), all.end(),
              [](const CCollectionEntry& a, const CCollectionEntry& b) { return a.object < b.object; });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const CCollectionEntry& a, const CCollectionEntry& b) { return a.object == b.object; }),
              all.end());
    m_candidateLimit = std::max<std::size_t>(4096, all.size() * 2);
}

void CInterpretor::QueueScriptObjectCandidates(std::vector<CCollectionEntry>& queue) {
    std::vector<CCollectionEntry> candidates;
    candidates.swap(m_scriptObjectCandidates);
    m_candidateLimit = 4096;
    // Those gone or referenced again dropped; each one left takes its
    // object's number, so that the order below reads no object.
    std::size_t kept = 0;
    for (CCollectionEntry& entry : candidates) {
        if (IsSettled(entry))
            continue;
        entry.number = entry.object->m_instanceNumber;
        candidates[kept++] = entry;
    }
    candidates.resize(kept);
    // Newest first, the order in which a class list holds other objects
    // (instance numbers grow with each object made). (One object noted
    // twice sits twice side by side; the second is skipped.) Objects are
    // mostly dropped in the order they were made, or in the reverse: those
    // lists are put in order without a sort.
    const auto newer = [](const CCollectionEntry& a, const CCollectionEntry& b) { return a.number > b.number; };
    const auto older = [](const CCollectionEntry& a, const CCollectionEntry& b) { return a.number < b.number; };
    if (std::is_sorted(candidates.begin(), candidates.end(), older))
        std::reverse(candidates.begin(), candidates.end());
    else if (!std::is_sorted(candidates.begin(), candidates.end(), newer))
        std::sort(candidates.begin(), candidates.end(), newer);
    const CIBaseClassImpl* previous = nullptr;
    for (const CCollectionEntry& entry : candidates) {
        if (entry.object == previous)
            continue;
        previous = entry.object;
        if (IsCollectionExempt(entry.object))
            m_scriptObjectCandidates.push_back(entry);
        else
            queue.push_back(entry);
    }
}

void CInterpretor::QueueForCollection(CIBaseClassImpl* object) {
    if (object->m_classId < kClassSlotCount && object->m_listPosition != 0)
        m_collectionQueue->push_back(EntryOf(object));
}

void CInterpretor::DropSettledCandidates(std::vector<CCollectionEntry>& entries) const {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const CCollectionEntry& entry) { return IsSettled(entry); }),
                  entries.end());
}

bool CInterpretor::IsCollectionExempt(const CIBaseClassImpl* object) const {
    // The global objects are held by the interpreter itself, not by values;
    // the This of a running call is in use even when no value holds it.
    // (The global objects are of native classes: a script object, the
    // usual question, is none of them.)
    if (object->m_classId != kScriptObjectClassId) {
        for (CIBaseClassImpl* global : m_globalObjects)
            if (global == object)
                return true;
    }
    return object == m_currentWindow || object->m_activeCalls > 0;
}

// ---- redraw ----

namespace {

int32_t IsScriptSurface(CIRefresh* client) {
    const CIBaseClassImpl* object = dynamic_cast<const CIBaseClassImpl*>(client);
    return object != nullptr && object->m_classId == kClassSurface;
}

struct RefreshingFlag {
    int32_t& flag;
    explicit RefreshingFlag(int32_t& f) : flag(f) { flag = 1; }
    ~RefreshingFlag() { flag = 0; }
};

}  // namespace

void CInterpretor::RefreshAll() {
    // An error raised inside a redraw redraws before it unwinds: that must not
    // start a second pass inside the first.
    if (m_refreshing)
        return;
    RefreshingFlag flag(m_refreshing);
    // Each pass asks for one wait for the vertical blank; the first 3D frame
    // presented with the option on takes it (Display.EnableVBSync).
    m_programState.frameWait = 1;
    RunRefreshPasses<CIRefresh>(m_redrawList, m_refreshRequested, IsScriptSurface);
    for (PollHook hook : s_redrawHooks)
        if (hook != nullptr)
            hook(this);
}

void CInterpretor::RequestRefresh() {
    if (!m_refreshEnabled)
        return;
    m_refreshRequested = 1;
    m_lastRefresh = m_periodClock.Now() + m_refreshInterval;
}
