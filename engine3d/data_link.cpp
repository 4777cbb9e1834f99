#include "engine3d/data_link.h"

#include "engine3d/block_pool.h"
#include "runtime/base/alloc_seam.h"
#include "runtime/base/sys_utils.h"

namespace {
const int32_t kBucketSpan = 64;
const int32_t kBucketGrowth = 10;

// Never destroyed: lists of static storage may free nodes at exit.
LBlockPool* NodePool(LNodePool which) {
    static LBlockPool* shared = new LBlockPool(sizeof(LDataNode), alignof(LDataNode));
    static LBlockPool* meshPolygons = new LBlockPool(sizeof(LDataNode), alignof(LDataNode));
    return which == LNodePool::kMeshPolygons ? meshPolygons : shared;
}

void* TakeNode(void* pool) { return static_cast<LBlockPool*>(pool)->Take(); }

bool NewNode(LBlockPool* pool, LDataNode** node) {
    // The usual case is one inlined pop; a failure, or a test's injected
    // one, goes through the retrying allocator.
    void* block = AllocSeamIdle() ? pool->Take() : nullptr;
    const bool ok = block || AllocRetryFrom(TakeNode, pool, &block);
    *node = static_cast<LDataNode*>(block);
    return ok;
}
}  // namespace

LDataLink::LDataLink(int32_t bucketCapacity, LNodePool pool)
    : m_pool(NodePool(pool)),
      m_buckets(nullptr),
      m_bucketCapacity(0),
      m_count(0),
      m_head(nullptr),
      m_cursor(nullptr),
      m_tail(nullptr),
      m_validEntries(0) {
    if (bucketCapacity > 0 && CallocRetry(static_cast<size_t>(bucketCapacity) * sizeof(LDataNode*), &m_buckets))
        m_bucketCapacity = bucketCapacity;
    m_validEntries = m_bucketCapacity;  // all null, as an empty list's are
}

LDataLink::~LDataLink() {
    FreeNodes();
    FreeAndNull(&m_buckets);
}

void LDataLink::FreeNodes() {
    for (LDataNode* node = m_head; node;) {
        LDataNode* next = node->next;
        m_pool->Give(node);
        node = next;
    }
    m_head = m_cursor = m_tail = nullptr;
    m_count = 0;
    for (int32_t k = 0; k < m_bucketCapacity; ++k) m_buckets[k] = nullptr;
    m_validEntries = m_bucketCapacity;
    ++m_changes;
}

int LDataLink::Clear() {
    FreeNodes();
    FreeAndNull(&m_buckets);
    m_bucketCapacity = 0;
    // Without memory the array stays absent; the next insertion grows it.
    if (CallocRetry(kBucketGrowth * sizeof(LDataNode*), &m_buckets)) m_bucketCapacity = kBucketGrowth;
    m_validEntries = m_bucketCapacity;
    return 0;
}

LDataNode* LDataLink::GetBucketEntry(int32_t k) const {
    if (k < 0 || k >= m_bucketCapacity) return nullptr;
    RepairIndexThrough(k);
    return m_buckets[k];
}

void LDataLink::RepairIndexThrough(int32_t k) const {
    if (k < m_validEntries) return;
    int32_t j = m_validEntries;
    // Entry j - 1 is up to date: the node 64 places after it is entry j's.
    LDataNode* node = m_head;
    if (j > 0) {
        node = m_buckets[j - 1];
        for (int32_t steps = 0; node && steps < kBucketSpan; ++steps) node = node->next;
    }
    for (; j <= k && node; ++j) {
        SetEntry(j, node);
        for (int32_t steps = 0; node && steps < kBucketSpan; ++steps) node = node->next;
    }
    if (j <= k) {
        // Past the end of the list every entry is null.
        for (; j < m_bucketCapacity; ++j) m_buckets[j] = nullptr;
        m_validEntries = m_bucketCapacity;
        return;
    }
    m_validEntries = k + 1;
}

int32_t LDataLink::FirstEntryFrom(const LDataNode* node) const {
    if (m_validEntries == 0) return 0;
    // Within 64 places from any position stands a multiple of 64; when that
    // node is not named by an up-to-date entry, its entry is out of date.
    for (int32_t steps = 0; node && steps < kBucketSpan; ++steps, node = node->next) {
        const int32_t k = node->indexEntry;
        if (k >= 0 && k < m_validEntries && m_buckets[k] == node) return k;
    }
    return m_validEntries;
}

// Makes room for the entry of a node that will stand at position `count`,
// growing the array by 10 when needed. False when memory fails.
bool LDataLink::EnsureBucketFor(int32_t count) {
    if (count % kBucketSpan != 0 || count / kBucketSpan < m_bucketCapacity) return true;
    LDataNode** grown = nullptr;
    const int32_t capacity = m_bucketCapacity + kBucketGrowth;
    if (!CallocRetry(static_cast<size_t>(capacity) * sizeof(LDataNode*), &grown)) return false;
    for (int32_t k = 0; k < m_bucketCapacity; ++k) grown[k] = m_buckets[k];
    FreeAndNull(&m_buckets);
    // The new entries are null, which is right while everything before them is.
    if (m_validEntries == m_bucketCapacity) m_validEntries = capacity;
    m_buckets = grown;
    m_bucketCapacity = capacity;
    return true;
}

void LDataLink::Unlink(LDataNode* node) {
    if (node->previous) node->previous->next = node->next;
    else m_head = node->next;
    if (node->next) node->next->previous = node->previous;
    else m_tail = node->previous;
    node->previous = node->next = nullptr;
}

void LDataLink::LinkBefore(LDataNode* node, LDataNode* target) {
    if (!target) {
        node->previous = m_tail;
        node->next = nullptr;
        if (m_tail) m_tail->next = node;
        else m_head = node;
        m_tail = node;
        return;
    }
    node->previous = target->previous;
    node->next = target;
    if (target->previous) target->previous->next = node;
    else m_head = node;
    target->previous = node;
}

LDataNode* LDataLink::InsertBefore(void* value, LDataNode* position) {
    const int32_t c = m_count;
    // Room in the index first: a grown array is harmless when the node then
    // cannot be had, and nothing is linked before both succeeded.
    if (!EnsureBucketFor(c)) return nullptr;
    LDataNode* node = nullptr;
    if (!NewNode(m_pool, &node)) return nullptr;
    node->referenceCount = 0;
    node->indexEntry = -1;
    node->value = value;
    node->list = this;
    if (position) {
        // Everything from the target on moves one place; so does the node
        // that now reaches position c, the new last entry.
        MarkEntriesFrom(FirstEntryFrom(position));
        if (c % kBucketSpan == 0) MarkEntriesFrom(c / kBucketSpan);
    } else if (c % kBucketSpan == 0) {
        SetEntry(c / kBucketSpan, node);
    }
    LinkBefore(node, position);
    m_cursor = node;
    m_count = c + 1;
    ++m_changes;
    return node;
}

// After the tail is an append, which keeps the index without a rebuild.
LDataNode* LDataLink::InsertAfter(void* value, LDataNode* position) {
    return InsertBefore(value, position ? position->next : nullptr);
}

int32_t LDataLink::AppendValues(void* const* values, int32_t count, uint8_t references, LDataNode** nodes) {
    int32_t done = 0;
    while (done < count) {
        const int32_t c = m_count;
        if (!EnsureBucketFor(c)) break;
        // Up to the next multiple of 64 no node needs an index entry.
        const int32_t run = count - done < kBucketSpan - c % kBucketSpan ? count - done : kBucketSpan - c % kBucketSpan;
        LDataNode* first = nullptr;
        LDataNode* tail = m_tail;
        int32_t k = 0;
        for (; k < run; ++k) {
            LDataNode* node = nullptr;
            if (!NewNode(m_pool, &node)) break;
            node->previous = tail;
            node->next = nullptr;
            node->referenceCount = references;
            node->indexEntry = -1;
            node->value = values[done + k];
            node->list = this;
            if (tail)
                tail->next = node;
            else
                m_head = node;
            tail = node;
            if (!first) first = node;
            if (nodes) nodes[done + k] = node;
        }
        if (k == 0) break;
        if (c % kBucketSpan == 0) SetEntry(c / kBucketSpan, first);
        m_tail = tail;
        m_count = c + k;
        done += k;
        if (k < run) break;
    }
    if (done > 0) m_cursor = m_tail;
    m_changes += uint32_t(done);
    return done;
}

LDataNode* LDataLink::InsertAt(void* value, int32_t position) {
    LDataNode* at = position >= 0 && position < m_count ? GetNodeAt(position) : nullptr;
    return InsertAfter(value, at);
}

void LDataLink::RebuildIndex() {
    m_validEntries = 0;
    if (m_bucketCapacity > 0) RepairIndexThrough(m_bucketCapacity - 1);
}

LDataNode* LDataLink::GetNodeAt(int32_t position) {
    if (position < 0 || position >= m_count) return nullptr;
    LDataNode* node = GetBucketEntry(position / kBucketSpan);
    for (int32_t steps = position % kBucketSpan; node && steps > 0; --steps) node = node->next;
    return node;
}

void* LDataLink::GetValueAt(int32_t position) {
    LDataNode* node = GetNodeAt(position);
    return node ? node->value : nullptr;
}

void LDataLink::CopyValues(void** out) const {
    const int32_t stretches = (m_count + kBucketSpan - 1) / kBucketSpan;
    if (stretches > m_bucketCapacity) {
        // Not indexed that far (only when memory for the index failed).
        for (LDataNode* node = m_head; node; node = node->next) *out++ = node->value;
        return;
    }
    if (stretches > 0) RepairIndexThrough(stretches - 1);
    constexpr int32_t kWays = 16;
    for (int32_t first = 0; first < stretches; first += kWays) {
        const int32_t ways = stretches - first < kWays ? stretches - first : kWays;
        LDataNode* nodes[kWays];
        for (int32_t w = 0; w < ways; ++w) nodes[w] = m_buckets[first + w];
        void** to = out + static_cast<size_t>(first) * kBucketSpan;
        // Each way walks its own stretch; the last one ends with the list.
        for (int32_t step = 0; step < kBucketSpan; ++step)
            for (int32_t w = 0; w < ways; ++w)
                if (LDataNode* node = nodes[w]) {
                    to[w * kBucketSpan + step] = node->value;
                    nodes[w] = node->next;
                }
    }
}

LDataNode* LDataLink::FindNode(const void* value) const {
    for (LDataNode* node = m_head; node; node = node->next)
        if (node->value == value) return node;
    return nullptr;
}

int32_t LDataLink::IndexOf(const void* value) const {
    int32_t position = 0;
    for (LDataNode* node = m_head; node; node = node->next, ++position)
        if (node->value == value) return position;
    return -1;
}

int LDataLink::RemoveNode(LDataNode* node, int force) {
    // A node of another list is left alone.
    if (!node || node->list != this) return 0;
    if (node->referenceCount >= 2 && force != 1) {
        --node->referenceCount;
        return 0;
    }
    // Every entry from the first one at or past the node names a node that
    // moves down by one.
    MarkEntriesFrom(FirstEntryFrom(node));
    if (m_cursor == node) m_cursor = node->next;
    Unlink(node);
    ++m_changes;
    --m_count;
    node->list = nullptr;
    m_pool->Give(node);
    return 1;
}

int32_t LDataLink::RemoveWhere(bool (*test)(const void* value, const void* context), const void* context) {
    int32_t removed = 0;
    for (LDataNode* node = m_head; node;) {
        LDataNode* next = node->next;
        if (test(node->value, context)) {
            if (m_cursor == node) m_cursor = next;
            Unlink(node);
            node->list = nullptr;
            m_pool->Give(node);
            --m_count;
            ++removed;
        }
        node = next;
    }
    if (removed) {
        ++m_changes;
        m_validEntries = 0;
    }
    return removed;
}

void LDataLink::MoveBefore(LDataNode* node, LDataNode* target) {
    if (!node || node == target) return;
    if (!target && node == m_tail) return;
    // The places between the node's old and new position change.
    MarkEntriesFrom(FirstEntryFrom(node));
    if (target) MarkEntriesFrom(FirstEntryFrom(target));
    Unlink(node);
    LinkBefore(node, target);
}
