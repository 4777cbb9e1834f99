/*
 * Keeps three lists of tick clients (animations, movements, cursors), stored as pointer words in
 * pool lists, plus m_active, a count across all three. Each Add returns the list position that the
 * caller keeps for the matching Remove. RunTickers ticks the lists in that order from copies.
 * Clients removed while a run is under way are noted in m_removedDuringRun, so the copies skip
 * them even though a client's Tick may remove or free others.
 */
#include "runtime/interp/ticker_lists.h"

#include <initializer_list>
#include <vector>

uint32_t CTickerLists::Add(CPoolList& list, CITickClient* client) {
    uint32_t position = list.AddHead(reinterpret_cast<uintptr_t>(client));
    // Position 0 means nothing was added, so m_active is not counted up.
    if (position != 0)
        ++m_active;
    return position;
}

void CTickerLists::Remove(CPoolList& list, uint32_t position) {
    const uintptr_t client = list.GetAt(position);
    // A zero word means no client is held there, so m_active is not counted down twice.
    if (client == 0)
        return;
    list.RemoveAt(position);
    --m_active;
    NoteRemoved(reinterpret_cast<const CITickClient*>(client));
}

void CTickerLists::NoteRemoved(const CITickClient* client) {
    if (m_runDepth > 0)
        m_removedDuringRun.insert(client);
}

bool CTickerLists::IsRemoved(const CITickClient* client) const {
    // Checking for an empty set first spares a hash lookup when no client was removed during the
    // run.
    return !m_removedDuringRun.empty() && m_removedDuringRun.count(client) != 0;
}

uint32_t CTickerLists::AddAnimation(CITickClient* object, uint32_t now) {
    object->m_lastTick = now;
    return Add(m_animations, object);
}

void CTickerLists::RemoveAnimation(uint32_t position) {
    Remove(m_animations, position);
}

uint32_t CTickerLists::AddMovement(CITickClient* movement) {
    return Add(m_movements, movement);
}

void CTickerLists::RemoveMovement(uint32_t position) {
    Remove(m_movements, position);
}

void CTickerLists::RemoveMovementsOf(const void* location) {
    // Delete only after the walk, once every match is unlinked and noted, so a running RunList
    // skips the freed movements.
    std::vector<CITickClient*> doomed;
    for (uint32_t p = m_movements.GetHeadPosition(); p != 0;) {
        uint32_t at = p;
        CITickClient* movement = reinterpret_cast<CITickClient*>(m_movements.GetNext(p));
        if (movement->InvolvesObject(location)) {
            m_movements.RemoveAt(at);
            --m_active;
            NoteRemoved(movement);
            doomed.push_back(movement);
        }
    }
    for (CITickClient* movement : doomed)
        delete movement;
}

uint32_t CTickerLists::AddTickObject(CITickClient* cursor, uint32_t now) {
    cursor->m_lastTick = now;
    return Add(m_cursors, cursor);
}

int32_t CTickerLists::RemoveTickObject(uint32_t position) {
    Remove(m_cursors, position);
    return m_active;
}

void CTickerLists::RunList(CPoolList& list, uint32_t now, bool stamp) {
    // The outermost run keeps its copy of the list between ticks: a large
    // list's copy made anew every tick costs more than its ticks.
    std::vector<CITickClient*> nested;
    // A nested run (a Tick calling RunTickers) builds its own copy, because clearing m_snapshot
    // would wreck the outer loop over it.
    std::vector<CITickClient*>& clients = m_runDepth == 1 ? m_snapshot : nested;
    clients.clear();
    clients.reserve(static_cast<std::size_t>(list.GetCount()));
    for (uint32_t p = list.GetHeadPosition(); p != 0;)
        clients.push_back(reinterpret_cast<CITickClient*>(list.GetNext(p)));
    for (CITickClient* client : clients) {
        // A client removed (and perhaps freed) by an earlier one is skipped.
        if (IsRemoved(client))
            continue;
        client->Tick(now);
        // A client removed by its own Tick may be freed, so it is not stamped.
        if (stamp && !IsRemoved(client))
            client->m_lastTick = now;
    }
}

void CTickerLists::RunTickers(uint32_t now) {
    ++m_runDepth;
    RunList(m_animations, now, true);
    RunList(m_movements, now, false);
    RunList(m_cursors, now, false);
    // Clear the set only at the outermost end: the outer copy may still hold pointers noted by a
    // nested run.
    if (--m_runDepth == 0)
        m_removedDuringRun.clear();
}

void CTickerLists::RemoveAll() {
    // During a run, each client is noted before the lists empty, so the copies skip them.
    if (m_runDepth > 0)
        for (CPoolList* list : {&m_animations, &m_movements, &m_cursors})
            for (uint32_t p = list->GetHeadPosition(); p != 0;)
                NoteRemoved(reinterpret_cast<const CITickClient*>(list->GetNext(p)));
    m_animations.RemoveAll();
    m_movements.RemoveAll();
    m_cursors.RemoveAll();
    m_active = 0;
}
