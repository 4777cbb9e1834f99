#pragma once
// LDataLink: the one list type of the 3D engine. A doubly linked list of nodes
// that each carry one opaque value (the list never owns or destroys a value),
// plus a bucket index: entry k holds the node at position 64*k, so the node at
// any position is reached after one array lookup and at most 63 steps.
//
// Iteration: an owner sets the cursor to the head and then repeatedly to the
// cursor's next node. RemoveNode moves the cursor on when it removes the
// cursor's node, so the current element may be removed during such a walk.
//
// Reference counts: a node starts at 0; owners that share one element among
// several users raise it, and RemoveNode then only lowers it (see RemoveNode).
//
// Removal and reordering are O(1): a node knows its list, and the bucket
// entries from the first one a change moves onward are marked out of date
// and recomputed by the next lookup that needs them, as far as it needs
// them. Every entry a caller can see is therefore always the node at 64*k.
//
// Nodes come from a pool of the engine (engine3d/block_pool.h) through the
// retrying allocator, the bucket array from the retrying allocators; an
// insertion that cannot get memory returns null and leaves the list as it
// was. A list says at its making which pool: the shared one, or one kept
// for the meshes' polygon lists. A mesh's polygons are made with a node in
// several lists each (the mesh's, the material's); from one pool the nodes
// of one list lie a few records apart, while from a pool of their own a
// mesh's nodes lie side by side, and a walk along the list (a save, a draw)
// reads a fraction of the memory.
#include <cstdint>

class LBlockPool;
class LDataLink;

enum class LNodePool : uint8_t { kShared, kMeshPolygons };

struct LDataNode {
    LDataNode* previous;
    LDataNode* next;
    uint8_t referenceCount;
    // The bucket entry that last named this node (-1: none); it holds only
    // while that entry is up to date and still names the node.
    int32_t indexEntry;
    void* value;
    LDataLink* list;  // the list the node belongs to
};

class LDataLink {
public:
    // A bucket array of `bucketCapacity` zeroed entries (none for 0).
    explicit LDataLink(int32_t bucketCapacity = 0, LNodePool pool = LNodePool::kShared);
    ~LDataLink();
    LDataLink(const LDataLink&) = delete;
    LDataLink& operator=(const LDataLink&) = delete;

    // Frees every node (not the values) and leaves a fresh 10-entry bucket
    // array. Always 0.
    int Clear();

    // Each links a new node and makes it the cursor; null when memory fails.
    // A null position appends at the tail.
    LDataNode* InsertAfter(void* value, LDataNode* position);
    LDataNode* InsertBefore(void* value, LDataNode* position);
    // Inserts after the node AT position (landing at position + 1) when
    // 0 <= position < count; any other position appends.
    LDataNode* InsertAt(void* value, int32_t position);
    // Appends `count` values at the tail in their order, as that many
    // appends would, each node with `references` as its reference count;
    // `nodes` (when not null) receives them. A reader building a mesh
    // appends a frame's polygons in one call. Stops at the first node that
    // cannot be had; answers how many were appended.
    int32_t AppendValues(void* const* values, int32_t count, uint8_t references, LDataNode** nodes);

    // Node at a position, null when it is negative or not below the count.
    LDataNode* GetNodeAt(int32_t position);
    // The node's value at a position, null when out of range.
    void* GetValueAt(int32_t position);
    LDataNode* FindNode(const void* value) const;
    // The values in list order, into `out` (room for GetCount()). A long
    // list's nodes may lie all over memory: the walk follows its 64-node
    // stretches side by side from their bucket entries, so that the loads
    // of many nodes are under way at once rather than one after another.
    void CopyValues(void** out) const;
    int32_t IndexOf(const void* value) const;

    // A node with two or more references only loses one (0), unless force is 1;
    // otherwise it is unlinked and freed (1). A null node, or one that is not
    // in this list, answers 0 and nothing changes.
    int RemoveNode(LDataNode* node, int force);
    // Unlinks and frees every node whose value the test accepts, whatever
    // its reference count, in one walk. The cursor moves on past removed
    // nodes. The number removed.
    int32_t RemoveWhere(bool (*test)(const void* value, const void* context), const void* context);

    // Moves a node of this list before target, or to the end for a null
    // target. The cursor stays where it was.
    void MoveBefore(LDataNode* node, LDataNode* target);

    // Recomputes every bucket entry from the node order.
    void RebuildIndex();

    int32_t GetCount() const { return m_count; }
    // Moves on with every insertion, removal or reordering: an index kept
    // beside the list knows from it whether the list is still the same.
    uint32_t GetChangeCount() const { return m_changes; }
    LDataNode* GetHead() const { return m_head; }
    LDataNode* GetTail() const { return m_tail; }
    LDataNode* GetCursor() const { return m_cursor; }
    void SetCursor(LDataNode* node) { m_cursor = node; }
    // Cursor walk: Rewind sets the cursor to the head, Advance to its next node;
    // both answer the new cursor.
    LDataNode* Rewind() { return m_cursor = m_head; }
    LDataNode* Advance() { return m_cursor = m_cursor ? m_cursor->next : nullptr; }

    int32_t GetBucketCapacity() const { return m_bucketCapacity; }
    // Bucket entry k (null out of range), brought up to date first.
    LDataNode* GetBucketEntry(int32_t k) const;

private:
    bool EnsureBucketFor(int32_t count);
    void FreeNodes();
    void Unlink(LDataNode* node);
    void LinkBefore(LDataNode* node, LDataNode* target);  // null target: at the end
    // Brings the entries up to entry k (below the capacity) up to date.
    void RepairIndexThrough(int32_t k) const;
    // The first entry that names a node at or after `node`'s position: the
    // entries a change from there on moves. m_validEntries when that entry
    // is already out of date or there is none.
    int32_t FirstEntryFrom(const LDataNode* node) const;
    void MarkEntriesFrom(int32_t k) {
        if (k < m_validEntries) m_validEntries = k;
    }
    void SetEntry(int32_t k, LDataNode* node) const {
        m_buckets[k] = node;
        if (node) node->indexEntry = k;
    }

    LBlockPool* m_pool;  // where the nodes come from and go back to
    LDataNode** m_buckets;
    int32_t m_bucketCapacity;
    int32_t m_count;
    LDataNode* m_head;
    LDataNode* m_cursor;
    LDataNode* m_tail;
    // Entries below this one are up to date; the others are recomputed
    // before use, so no entry in use ever names a node that has been moved
    // away or freed.
    mutable int32_t m_validEntries;
    uint32_t m_changes = 0;
};
