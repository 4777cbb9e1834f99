/*
 * Holds the out-of-line parts of the base of script objects. The constructor clamps the class id
 * and may put the object at the head of its class's instance list. Values record themselves as
 * referrers through the inline AddReferrer, which comes here once the room is full. The destructor
 * resets every recorded value to integer 0. Both the destructor and Destroy call
 * UnlinkFromClassList, which sets m_listPosition to 0, so a second call does nothing.
 */
#include "runtime/interp/values/script_object.h"

#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_value.h"

#include <cstdlib>
#include <cstring>

CIBaseClassImpl::CIBaseClassImpl(CInterpretor* interpretor, uint32_t classId, bool link)
    : m_firstReferrers{},
      m_interpretor(interpretor),
      m_classId(static_cast<uint16_t>(classId > UINT16_MAX ? UINT16_MAX : classId)),
      m_alive(0),
      m_busy(0),
      m_keepsLocals(0),
      m_variablesInRoom(0) {
    // An object left unlinked keeps m_listPosition 0, so unlinking it later does nothing.
    if (link && interpretor != nullptr && classId < CInterpretor::kClassSlotCount)
        m_listPosition = interpretor->m_classLists[classId].AddHead(reinterpret_cast<uintptr_t>(this));
}

CIBaseClassImpl::~CIBaseClassImpl() {
    UnlinkFromClassList();
    // No release: the values' content is this dying object, whose count no longer matters.
    CValue** referrers = Referrers();
    // Passing drop 0 skips DropContent, so RemoveReferrer never reshuffles this array while the
    // loop walks it.
    for (int32_t i = 0; i < m_referrerCount; ++i)
        referrers[i]->SetObject(nullptr, 0);
    // Nonzero bits mean the union holds a malloc'd array; zero means the entries sit in the
    // object.
    if (m_referrerRoomBits != 0)
        std::free(m_referrerArray);
}

void CIBaseClassImpl::CallMember(int32_t) {}

void CIBaseClassImpl::Destroy(int32_t) {
    UnlinkFromClassList();
}

int32_t CIBaseClassImpl::OnObjectDeleted(CIBaseClassImpl*) {
    return 0;
}

void CIBaseClassImpl::ConstructFromArgs() {
    AssignInstanceNumber();
}

uint32_t CIBaseClassImpl::AssignInstanceNumber() {
    // Pre-increment makes a class's first instance number 1; an id outside the slots keeps the
    // previous number.
    if (m_interpretor != nullptr && m_classId < CInterpretor::kClassSlotCount)
        m_instanceNumber = ++m_interpretor->m_instanceCounters[m_classId];
    m_alive = 1;
    return m_instanceNumber;
}

void CIBaseClassImpl::MarkDead() {
    m_alive = 0;
}

int32_t CIBaseClassImpl::IsReferenced() {
    return m_refCount > 0;
}

int32_t CIBaseClassImpl::AddReferrerGrowing(CValue* value) {
    // Most objects have one or two referrers at a time; an object that many
    // values hold doubles its room, in time linear in the referrers.
    const int32_t capacity = ReferrerCapacity();
    // Example: with bits 0 and capacity 2, four entries are allocated and the two inline ones are
    // copied; bits become 1, so capacity reads 4, and the next growth reallocates to 8.
    if (capacity > INT32_MAX / 2)
        return 0;
    const std::size_t bytes = sizeof(CValue*) * static_cast<std::size_t>(capacity) * 2;
    void* p;
    if (m_referrerRoomBits == 0) {
        p = std::malloc(bytes);
        if (p != nullptr)
            std::memcpy(p, m_firstReferrers, sizeof(m_firstReferrers));
    } else {
        p = std::realloc(m_referrerArray, bytes);
    }
    // On failure nothing has changed and the value is not recorded.
    if (p == nullptr)
        return 0;
    // The pointer overwrites the inline entries, so it is stored only after they are copied.
    m_referrerArray = static_cast<CValue**>(p);
    ++m_referrerRoomBits;
    value->SetReferrerEntry(static_cast<uint32_t>(m_referrerCount));
    m_referrerArray[m_referrerCount++] = value;
    return 1;
}

void CIBaseClassImpl::RemoveOlderReferrer(CValue* value) {
    CValue** referrers = Referrers();
    const int32_t at = EntryOf(referrers, value);
    if (at < 0)
        return;
    // The last entry fills the hole and learns its new position.
    const int32_t last = m_referrerCount - 1;
    m_referrerCount = last;
    CValue* moved = referrers[last];
    referrers[at] = moved;
    moved->SetReferrerEntry(static_cast<uint32_t>(at));
}

int32_t CIBaseClassImpl::SearchEntryOf(CValue* const* referrers, const CValue* value) const {
    // Newest first: short-lived values are usually the ones that let go.
    for (int32_t i = m_referrerCount - 1; i >= 0; --i) {
        if (referrers[i] == value)
            return i;
    }
    return -1;
}

int32_t CIBaseClassImpl::SetBusyOnce() {
    if (m_busy)
        return 0;
    m_busy = 1;
    return 1;
}

void CIBaseClassImpl::UnlinkFromClassList() {
    if (m_listPosition == 0 || m_interpretor == nullptr || m_classId >= CInterpretor::kClassSlotCount)
        return;
    // Slab objects have no list node and are only counted.
    if (m_listPosition == kInSlabs)
        --m_interpretor->m_objectsInSlabs;
    else
        m_interpretor->m_classLists[m_classId].RemoveAt(m_listPosition);
    m_listPosition = 0;
}
