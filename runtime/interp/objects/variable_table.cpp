#include "runtime/interp/objects/variable_table.h"

#include "runtime/base/os_memory.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// malloc/realloc with one retry after compacting the heap.
void* Reallocate(void* block, std::size_t bytes) {
    void* p = std::realloc(block, bytes);
    if (p == nullptr) {
        OsCompactHeap();
        p = std::realloc(block, bytes);
    }
    return p;
}
}  // namespace

const CVariableTable::EmptyBlock CVariableTable::kEmptyBlock = {
    {nullptr, 1, 0, kFirstBucketBits, true}, {0, 0, nullptr, ~uint64_t{0}}, {}};

CVariableTable::~CVariableTable() {
    if (HasNodes()) {
        delete Head().blockVariables;
        std::free(Block());
    }
}

void CVariableTable::ListBlockVariables() {
    // Without a list (no memory for it), blocks' ends walk the buckets.
    if (!HasNodes() && !Grow())
        return;
    if (Head().blockVariables == nullptr)
        Head().blockVariables = new (std::nothrow) std::vector<uint32_t>();
}

void CVariableTable::RemoveAll() {
    m_count = 0;
    m_maxLevel = 0;
    if (!HasNodes())
        return;
    Header& head = Head();
    if (head.blockVariables == nullptr) {
        std::free(Block());
        m_pool = EmptyPool();
        return;
    }
    head.blockVariables->clear();
    head.listOrdered = true;
    head.vacantCount = 0;
    std::memset(static_cast<void*>(Buckets()), 0, sizeof(Bucket) << head.bucketBits);
    ChainFree(1, head.capacity);
}

void CVariableTable::ChainFree(uint32_t first, uint32_t capacity) {
    if (first == 1)
        m_pool[0] = Node{0, 0, nullptr, ~uint64_t{0}};  // no free chain, no owner's word
    for (uint32_t i = first; i < capacity; ++i) {
        const uint32_t tail = FreeTail();
        m_pool[i] = Node{tail, 0, nullptr, 0};
        if (tail != 0)
            m_pool[tail].next = i;
        else
            SetFreeHead(i);
        SetFreeTail(i);
    }
}

bool CVariableTable::Grow(uint32_t firstCapacity) {
    const uint32_t oldCapacity = HasNodes() ? Capacity() : 0;
    const uint32_t capacity = oldCapacity == 0 ? firstCapacity : oldCapacity * 2;
    const uint32_t bits = oldCapacity == 0 ? kFirstBucketBits : Head().bucketBits;
    const std::size_t bucketBytes = sizeof(Bucket) << bits;
    if (capacity <= oldCapacity || capacity > (SIZE_MAX - bucketBytes - sizeof(Header)) / sizeof(Node))
        return false;
    void* p = Reallocate(oldCapacity == 0 ? nullptr : Block(), sizeof(Header) + sizeof(Node) * capacity + bucketBytes);
    if (p == nullptr)
        return false;
    m_pool = reinterpret_cast<Node*>(static_cast<Header*>(p) + 1);
    // The buckets behind the new nodes: empty for a first pool, else moved
    // there before the new nodes overwrite them.
    Bucket* buckets = reinterpret_cast<Bucket*>(m_pool + capacity);
    if (oldCapacity == 0) {
        Head() = Header{nullptr, capacity, 0, static_cast<uint8_t>(bits), true};
        std::memset(static_cast<void*>(buckets), 0, bucketBytes);
    } else {
        Head().capacity = capacity;
        std::memmove(static_cast<void*>(buckets), m_pool + oldCapacity, bucketBytes);
    }
    // Node 0 is never used; the new nodes join the free chain in order.
    ChainFree(oldCapacity == 0 ? 1 : oldCapacity, capacity);
    return true;
}

void CVariableTable::LinkAtTail(uint32_t position) {
    Node& node = m_pool[position];
    Bucket& bucket = Buckets()[BucketOf(node.Key())];
    node.prev = bucket.tail;
    node.next = 0;
    if (bucket.tail != 0)
        m_pool[bucket.tail].next = position;
    else
        bucket.head = position;
    bucket.tail = position;
}

bool CVariableTable::Rehash(uint32_t bits) {
    // (Only a table with a pool has buckets to rehash.) The old chains'
    // heads and tails are kept aside while the block takes its new size.
    const int oldCount = GetBucketCount();
    const std::size_t room = (SIZE_MAX - sizeof(Header) - sizeof(Node) * Capacity()) / sizeof(Bucket);
    if (bits >= sizeof(std::size_t) * CHAR_BIT || (std::size_t{1} << bits) > room)
        return false;
    const std::size_t bucketBytes = sizeof(Bucket) << bits;
    Bucket* old = static_cast<Bucket*>(std::malloc(sizeof(Bucket) * static_cast<std::size_t>(oldCount)));
    if (old == nullptr)
        return false;
    std::memcpy(static_cast<void*>(old), Buckets(), sizeof(Bucket) * static_cast<std::size_t>(oldCount));
    void* p = Reallocate(Block(), sizeof(Header) + sizeof(Node) * Capacity() + bucketBytes);
    if (p == nullptr) {
        std::free(old);
        return false;
    }
    m_pool = reinterpret_cast<Node*>(static_cast<Header*>(p) + 1);
    Head().bucketBits = static_cast<uint8_t>(bits);
    std::memset(static_cast<void*>(Buckets()), 0, bucketBytes);
    // Each old bucket from head to tail, appended at the new tails: nodes of
    // one key keep their order (newest first).
    for (int b = 0; b < oldCount; ++b) {
        for (uint32_t p = old[b].head; p != 0;) {
            uint32_t next = m_pool[p].next;
            LinkAtTail(p);
            p = next;
        }
    }
    std::free(old);
    return true;
}

uint32_t CVariableTable::Add(CVariable* item, uint32_t key) {
    if (!HasNodes() && !Grow())
        return 0;
    // More nodes than buckets: twice the buckets (when that fails the
    // table goes on with longer chains). Vacant nodes lengthen the chains
    // as much as the others.
    const uint32_t bits = Head().bucketBits;
    if (static_cast<uint32_t>(m_count + GetVacantCount()) >= (1u << bits) && bits < 30)
        Rehash(bits + 1);
    if (FreeHead() == 0 && !Grow())
        return 0;
    const uint32_t position = FreeHead();
    Node& node = m_pool[position];
    SetFreeHead(node.next);
    if (node.next != 0)
        m_pool[node.next].prev = 0;
    else
        SetFreeTail(0);

    Bucket& bucket = Buckets()[BucketOf(key)];
    node.prev = 0;
    node.next = bucket.head;
    node.item = item;
    node.keyWord = key;
    if (bucket.head != 0)
        m_pool[bucket.head].prev = position;
    else
        bucket.tail = position;
    bucket.head = position;
    ++m_count;
    if (item != nullptr) {
        item->position = position;
        List(position);
    }
    return position;
}

CVariable* CVariableTable::Reoccupy(uint32_t key, int32_t level) {
    if (GetVacantCount() == 0)
        return nullptr;
    for (uint32_t p = Buckets()[BucketOf(key)].head; p != 0; p = m_pool[p].next) {
        if (m_pool[p].keyWord == (key | kVacantMark)) {
            ReoccupyAt(p, level);
            return m_pool[p].item;
        }
    }
    return nullptr;
}

void CVariableTable::ListGrowing(uint32_t position) {
    Header& head = Head();
    try {
        head.blockVariables->push_back(position);
    } catch (const std::bad_alloc&) {
        // Without a whole list, blocks' ends walk the buckets.
        delete head.blockVariables;
        head.blockVariables = nullptr;
        head.listOrdered = true;
    }
}

int CVariableTable::TakeBlockVariables(int32_t level, uint32_t* positions, int capacity) {
    Header& head = Head();
    if (head.blockVariables == nullptr)
        return -1;
    std::vector<uint32_t>& list = *head.blockVariables;
    if (level <= 0) {
        list.clear();
        head.listOrdered = true;
        return -1;
    }
    int count = 0;
    if (head.listOrdered) {
        // The block's own are the end of the list: newest first.
        while (!list.empty()) {
            const uint32_t position = list.back();
            if (m_pool[position].item->level < level)
                break;
            if (count < capacity)
                positions[count] = position;
            ++count;
            list.pop_back();
        }
        // The highest level left (the unlisted variables are of level 0,
        // but for a call's parameters and its locals at its own level, which
        // only the call's end drops).
        m_maxLevel = list.empty() ? 0 : m_pool[list.back()].item->level;
    } else {
        count = TakeUnordered(level, positions, capacity);
    }
    if (list.empty())
        head.listOrdered = true;
    // Too many: off the list all the same, the caller walks the buckets.
    if (count > capacity)
        return -1;
    // Newest first (above), then by bucket keeping that order: a bucket's
    // chain holds its nodes newest first (new ones go to its head;
    // rehashing keeps their order). The order only shows in what their
    // drops release: with one variable or none holding more than a number
    // (a loop body's object and the numbers worked out of it), any order
    // drops them alike.
    int holding = 0;
    for (int i = 0; i < count; ++i)
        holding += m_pool[positions[i]].item->value.GetTag() > CValue::kDouble ? 1 : 0;
    if (holding <= 1)
        return count;
    for (int i = 1; i < count; ++i) {
        const uint32_t position = positions[i];
        const uint32_t bucket = BucketOf(m_pool[position].Key());
        int j = i;
        for (; j > 0 && BucketOf(m_pool[positions[j - 1]].Key()) > bucket; --j)
            positions[j] = positions[j - 1];
        positions[j] = position;
    }
    return count;
}

int CVariableTable::TakeUnordered(int32_t level, uint32_t* positions, int capacity) {
    std::vector<uint32_t>& list = *Head().blockVariables;
    int count = 0;
    for (uint32_t position : list)
        count += m_pool[position].item->level >= level ? 1 : 0;
    std::size_t kept = 0;
    int taken = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const uint32_t position = list[i];
        if (m_pool[position].item->level < level)
            list[kept++] = position;
        else if (count <= capacity)
            positions[count - 1 - taken++] = position;
    }
    list.resize(kept);
    return count;
}

CVariable* CVariableTable::Find(uint32_t key, uint32_t* position) const {
    if (m_count == 0)
        return nullptr;
    for (uint32_t p = Buckets()[BucketOf(key)].head; p != 0; p = m_pool[p].next) {
        if (m_pool[p].keyWord == key) {  // never a vacant node's
            *position = p;
            return m_pool[p].item;
        }
    }
    return nullptr;
}

bool CVariableTable::HoldsEachKeyOnce(int32_t limit) const {
    if (m_count > limit)
        return false;
    // A key is in one bucket only: each node against those after it.
    for (int bucket = 0; bucket < GetBucketCount(); ++bucket) {
        for (uint32_t p = Buckets()[bucket].head; p != 0; p = m_pool[p].next) {
            if (m_pool[p].IsVacant())
                continue;
            for (uint32_t q = m_pool[p].next; q != 0; q = m_pool[q].next) {
                if (m_pool[q].keyWord == m_pool[p].keyWord)
                    return false;
            }
        }
    }
    return true;
}

void CVariableTable::RemoveAt(uint32_t position) {
    if (position == 0 || position >= Capacity() || m_pool[position].item == nullptr)
        return;
    if (m_pool[position].IsVacant()) {
        Unlink(position);
        --Head().vacantCount;
        return;
    }
    Unlist(position);
    Unlink(position);
    --m_count;
}

void CVariableTable::Unlist(uint32_t position) {
    Header& head = Head();
    if (head.blockVariables == nullptr)
        return;
    // Searched from the newest: the variables taken off this way are a
    // call's own, made late.
    std::vector<uint32_t>& list = *head.blockVariables;
    for (std::size_t i = list.size(); i > 0; --i) {
        if (list[i - 1] == position) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
            break;
        }
    }
    if (list.empty())
        head.listOrdered = true;
}

void CVariableTable::Unlink(uint32_t position) {
    Node& node = m_pool[position];
    Bucket& bucket = Buckets()[BucketOf(node.Key())];
    if (node.prev != 0)
        m_pool[node.prev].next = node.next;
    else
        bucket.head = node.next;
    if (node.next != 0)
        m_pool[node.next].prev = node.prev;
    else
        bucket.tail = node.prev;
    node.item = nullptr;
    node.keyWord = 0;
    const uint32_t tail = FreeTail();
    node.prev = tail;
    node.next = 0;
    if (tail != 0)
        m_pool[tail].next = position;
    else
        SetFreeHead(position);
    SetFreeTail(position);
}

uint32_t CVariableTable::GetKeyAt(uint32_t position) const {
    return position != 0 && position < Capacity() ? m_pool[position].Key() : 0;
}
