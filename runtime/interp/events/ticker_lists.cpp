#include "runtime/interp/events/ticker_lists.h"

#include <initializer_list>
#include <vector>

uint32_t CTickerLists::Add(CPoolList& list, CITickClient* client) {
    uint32_t position = list.AddHead(reinterpret_cast<uintptr_t>(client));
    if (position != 0)
        ++m_active;
    return position;
}

void CTickerLists::Remove(CPoolList& list, uint32_t position) {
    if (list.GetAt(position) == 0)
        return;
    Blank(list, position);
    --m_active;
}

void CTickerLists::Blank(CPoolList& list, uint32_t position) {
    if (m_runDepth == 0) {
        list.RemoveAt(position);
        return;
    }
    list.SetAt(position, 0);
    m_blanked.push_back({&list, position});
}

void CTickerLists::UnlinkBlanked() {
    for (const Blanked& b : m_blanked)
        b.list->RemoveAt(b.position);
    m_blanked.clear();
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
    std::vector<CITickClient*> doomed;
    for (uint32_t p = m_movements.GetHeadPosition(); p != 0;) {
        const uint32_t at = p;
        p = m_movements.NextInList(p);  // before a removal unlinks the node
        auto* movement = reinterpret_cast<CITickClient*>(m_movements.ItemInList(at));
        if (movement != nullptr && movement->InvolvesObject(location)) {
            doomed.push_back(movement);
            Remove(m_movements, at);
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
    // Nothing is unlinked while a run lasts, so each next position read after
    // a tick is the one the list had when this walk began. The clients of a
    // long list and their subjects lie apart in memory and each tick would
    // wait for them: the client far ahead is fetched into the cache, and once
    // it is near (and in the cache) the first 64 bytes of its subject, so
    // both are there when the walk comes to it. An entry blanked meanwhile
    // reads as null.
    constexpr int kNear = 8;
    constexpr int kFar = 16;
    const auto fetchClient = [&list](uint32_t at) {
        __builtin_prefetch(reinterpret_cast<const void*>(list.ItemInList(at)));
    };
    const auto fetchSubject = [&list](uint32_t at) {
        const auto* client = reinterpret_cast<const CITickClient*>(list.ItemInList(at));
        if (client != nullptr && client->m_subject != nullptr) {
            const char* subject = static_cast<const char*>(client->m_subject);
            __builtin_prefetch(subject);
            __builtin_prefetch(subject + 63);
        }
    };
    uint32_t nearAhead = list.GetHeadPosition();
    uint32_t farAhead = nearAhead;
    for (int i = 0; i < kFar && farAhead != 0; ++i, farAhead = list.NextInList(farAhead))
        fetchClient(farAhead);
    for (int i = 0; i < kNear && nearAhead != 0; ++i, nearAhead = list.NextInList(nearAhead))
        fetchSubject(nearAhead);
    for (uint32_t p = list.GetHeadPosition(); p != 0; p = list.NextInList(p)) {
        if (farAhead != 0) {
            fetchClient(farAhead);
            farAhead = list.NextInList(farAhead);
        }
        if (nearAhead != 0) {
            fetchSubject(nearAhead);
            nearAhead = list.NextInList(nearAhead);
        }
        auto* client = reinterpret_cast<CITickClient*>(list.ItemInList(p));
        if (client == nullptr)
            continue;
        client->Tick(now);
        // A client that removed itself may be freed already.
        if (stamp && list.ItemInList(p) == reinterpret_cast<uintptr_t>(client))
            client->m_lastTick = now;
    }
}

void CTickerLists::RunTickers(uint32_t now) {
    ++m_runDepth;
    RunList(m_animations, now, true);
    RunList(m_movements, now, false);
    RunList(m_cursors, now, false);
    if (--m_runDepth == 0)
        UnlinkBlanked();
}

void CTickerLists::RemoveAll() {
    if (m_runDepth > 0) {
        // The running walk still needs the nodes: blank them all.
        for (CPoolList* list : {&m_animations, &m_movements, &m_cursors})
            for (uint32_t p = list->GetHeadPosition(); p != 0; p = list->NextInList(p))
                if (list->ItemInList(p) != 0)
                    Blank(*list, p);
    } else {
        m_animations.RemoveAll();
        m_movements.RemoveAll();
        m_cursors.RemoveAll();
    }
    m_active = 0;
}
