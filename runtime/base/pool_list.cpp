/*
 * Implements CPoolList over one realloc'd array of Node. Each node sits in one of two chains
 * threaded through the same prev and next fields: the list (m_head to m_tail) or the free chain
 * (m_freeHead to m_freeTail), and inUse tells which. Insertions pop the free chain's head through
 * TakeFreeNode, which calls Grow when that chain is empty, and then link the node with LinkAfter.
 * RemoveAt unlinks a node and appends it to the free chain's tail. Index 0 is never handed out, so
 * 0 serves as the null link in both chains.
 */
#include "runtime/base/pool_list.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {
// The first pool has 16 nodes but only 15 usable positions, because node 0 stays out.
const uint32_t kFirstPool = 16;
const uint32_t kGrowth = 32;
}

CPoolList::~CPoolList() {
    std::free(m_pool);
}

// Leaves the object as newly constructed, so the next insertion restarts at a 16-node pool and
// position 1; every earlier position becomes invalid.
void CPoolList::RemoveAll() {
    std::free(m_pool);
    m_pool = nullptr;
    m_freeHead = m_head = m_freeTail = m_tail = m_capacity = m_reserved = 0;
    m_freeCount = 0;
}

bool CPoolList::Grow() {
    uint32_t oldCapacity = m_capacity;
    uint32_t added = oldCapacity == 0 ? kFirstPool : kGrowth;
    // Tested before adding, so oldCapacity + added cannot pass INT32_MAX; this keeps positions
    // inside the 31-bit prev field and the int32_t free counter.
    if (oldCapacity > INT32_MAX - kGrowth)  // positions fit in 31 bits
        return false;
    if (!Reserve(oldCapacity + added))
        return false;
    // Memory past m_capacity comes from realloc uninitialised, so the new nodes are zeroed (inUse
    // 0, item 0); node 0 of the first pool stays zeroed this way.
    std::memset(m_pool + oldCapacity, 0, sizeof(Node) * added);
    // Chain the new nodes; node 0 of the first pool stays out of the chain.
    uint32_t first = oldCapacity == 0 ? 1 : oldCapacity;
    uint32_t last = oldCapacity + added - 1;
    for (uint32_t p = first; p <= last; ++p) {
        m_pool[p].prev = p == first ? 0 : p - 1;
        m_pool[p].next = p == last ? 0 : p + 1;
    }
    // Grow is only reached with an empty free chain, so the new nodes replace that chain instead
    // of being appended to it.
    m_freeHead = first;
    m_freeTail = last;
    m_capacity = oldCapacity + added;
    // Example: the first Grow gives capacity 16 and counter 16 with 15 nodes actually free; node 0
    // is counted as free, so capacity minus counter is still 0 items.
    m_freeCount += static_cast<int32_t>(added);
    return true;
}

bool CPoolList::Reserve(uint32_t nodes) {
    if (nodes <= m_reserved)
        return true;
    // Twice the room when memory allows, else just what is asked.
    const uint64_t doubled = 2 * static_cast<uint64_t>(m_reserved);
    // Example: with m_reserved 48 and nodes 80, 96 is tried first and then 80. When nodes exceeds
    // twice m_reserved, both tries ask for the same size.
    for (const uint64_t room : {doubled > nodes ? doubled : uint64_t{nodes}, uint64_t{nodes}}) {
        if (room > SIZE_MAX / sizeof(Node) || room > UINT32_MAX)
            continue;
        // A failed realloc leaves m_pool as it was, so the second, smaller try still works on the
        // old block.
        if (auto* pool = static_cast<Node*>(std::realloc(m_pool, sizeof(Node) * room))) {
            m_pool = pool;
            m_reserved = static_cast<uint32_t>(room);
            return true;
        }
    }
    return false;
}

uint32_t CPoolList::TakeFreeNode(uintptr_t item) {
    // If Grow fails, nothing has changed and the caller gets 0.
    if (m_freeHead == 0 && !Grow())
        return 0;
    uint32_t p = m_freeHead;
    // Clearing the new head's prev stops it pointing at a node that is about to join the list.
    m_freeHead = m_pool[p].next;
    if (m_freeHead == 0)
        m_freeTail = 0;
    else
        m_pool[m_freeHead].prev = 0;
    Node& node = m_pool[p];
    node.prev = node.next = 0;
    node.item = item;
    node.inUse = 1;
    --m_freeCount;
    return p;
}

// Callers pass only nodes in use. A free node's links point into the free chain, and its zero ends
// would overwrite m_head or m_tail.
void CPoolList::Unlink(uint32_t position) {
    Node& node = m_pool[position];
    if (node.prev)
        m_pool[node.prev].next = node.next;
    else
        m_head = node.next;
    if (node.next)
        m_pool[node.next].prev = node.prev;
    else
        m_tail = node.prev;
    node.prev = node.next = 0;
}

// The node must be off both chains. With after = 0 it becomes the head, and its next is the old
// head; that is 0 in an empty list, so it also becomes the tail.
void CPoolList::LinkAfter(uint32_t position, uint32_t after) {
    Node& node = m_pool[position];
    node.prev = after;
    node.next = after ? m_pool[after].next : m_head;
    if (node.next)
        m_pool[node.next].prev = position;
    else
        m_tail = position;
    if (after)
        m_pool[after].next = position;
    else
        m_head = position;
}

uint32_t CPoolList::AddTail(uintptr_t item) {
    uint32_t p = TakeFreeNode(item);
    if (p)
        LinkAfter(p, m_tail);
    return p;
}

uint32_t CPoolList::AddHead(uintptr_t item) {
    uint32_t p = TakeFreeNode(item);
    if (p)
        LinkAfter(p, 0);
    return p;
}

uint32_t CPoolList::InsertAfter(uint32_t position, uintptr_t item) {
    if (position == 0)
        return AddHead(item);
    // Linking behind a node that is not in the list would corrupt both chains.
    if (!IsUsed(position))
        return AddTail(item);
    uint32_t p = TakeFreeNode(item);
    if (p)
        LinkAfter(p, position);
    return p;
}

void CPoolList::RemoveAt(uint32_t position) {
    if (!IsValid(position))
        return;
    Node& node = m_pool[position];
    // The item is zeroed before the inUse test, so a freed position also reads 0 through GetAt.
    node.item = 0;
    if (!node.inUse)
        return;
    Unlink(position);
    node.inUse = 0;
    // Freed nodes go to the free chain's tail while TakeFreeNode takes from its head, so a freed
    // position is reused last.
    node.prev = m_freeTail;
    node.next = 0;
    if (m_freeTail)
        m_pool[m_freeTail].next = position;
    else
        m_freeHead = position;
    m_freeTail = position;
    ++m_freeCount;
}

void CPoolList::MoveAfter(uint32_t position, uint32_t after) {
    // after must be 0 or in use, because linking behind a free node would splice this node into
    // the free chain.
    if (position == after || !IsUsed(position))
        return;
    if (after != 0 && !IsUsed(after))
        return;
    if (m_pool[position].prev == after)
        return;  // already there (after = 0: already the head)
    Unlink(position);
    LinkAfter(position, after);
}

uintptr_t CPoolList::GetNext(uint32_t& position) const {
    if (!IsValid(position))
        return 0;
    const Node& node = m_pool[position];
    position = node.next;
    return node.item;
}

uintptr_t CPoolList::GetPrev(uint32_t& position) const {
    if (!IsValid(position))
        return 0;
    const Node& node = m_pool[position];
    position = node.prev;
    return node.item;
}

void CPoolList::SetAt(uint32_t position, uintptr_t item) {
    if (IsValid(position))
        m_pool[position].item = item;
}

// A linear walk from the head that returns the first match, so a later duplicate of the same item
// is never found; returns 0 when the item is absent.
uint32_t CPoolList::Find(uintptr_t item) const {
    for (uint32_t p = m_head; p != 0; p = m_pool[p].next)
        if (m_pool[p].item == item)
            return p;
    return 0;
}
