#pragma once
// CVariableTable: the script variables of one scope object (the interpreter's
// globals, a function call's locals, the members of a script-defined object),
// found by name reference.
//
// A pooled list like CPoolList (1-based node positions, a pool that starts with
// 16 nodes and doubles, freed nodes joining a free chain) hashed into buckets:
// 8 at first, doubled whenever the table holds more variables than buckets,
// so that a name is found in constant time however many variables the table
// holds. A new variable goes to the head of its bucket, so a newer variable
// of the same name (a declaration in an inner block) is found before the
// older one; rehashing keeps that order.
#include "runtime/interp/script_value.h"

#include <cstdint>
#include <vector>

// One variable: its value and the block depth at which it was created.
struct CVariable {
    explicit CVariable(CInterpretor* owner) : value(owner) {}
    CValue value;
    int32_t level = 0;
    // 1 once the variable has been dropped from its table: the interpreter
    // keeps the emptied variable unused for a while (see DropVariable), so
    // that a lookup remembered for it can tell.
    int32_t dropped = 0;
};

class CVariableTable {
public:
    static constexpr uint32_t kFirstBucketBits = 3;

    CVariableTable() = default;
    ~CVariableTable();
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    // Position of the new node, 0 when the pool cannot grow.
    uint32_t Add(CVariable* item, uint32_t key);
    // The node goes to the free chain; the item is not deleted. It leaves
    // the list of block variables too (see ListBlockVariables).
    void RemoveAt(uint32_t position);
    // RemoveAt for a position that TakeBlockVariables took off the list
    // already (or of a table that keeps none); the key it had (0: none).
    uint32_t RemoveTaken(uint32_t position);
    // Walks one bucket: the item at position, position advanced; 0 at the end.
    // Inline: every call's end walks its scope's table.
    CVariable* GetNext(uint32_t& position) const {
        if (position == 0 || position >= m_capacity)
            return nullptr;
        const Node& node = m_pool[position];
        position = node.next;
        return node.item;
    }
    // Every node is in one of the buckets 0 .. GetBucketCount() - 1.
    int GetBucketCount() const { return m_buckets != nullptr ? 1 << m_bucketBits : 0; }
    uint32_t GetBucketHead(int bucket) const { return m_buckets[bucket].head; }
    uint32_t GetKeyAt(uint32_t position) const;
    // Newest variable of that name, null when none. Inline: each name the
    // interpreter has not remembered is looked up here, table after table.
    CVariable* Find(uint32_t key) const {
        if (m_buckets == nullptr)
            return nullptr;
        for (uint32_t p = m_buckets[BucketOf(key)].head; p != 0; p = m_pool[p].next) {
            if (m_pool[p].key == key)
                return m_pool[p].item;
        }
        return nullptr;
    }
    // Find, with the position of the node found (untouched when none).
    CVariable* Find(uint32_t key, uint32_t* position) const;
    // The item of the node at position when that node holds key; null for
    // any other node, a free one or a position outside the pool. When no
    // key is held twice (HoldsEachKeyOnce) it is what Find finds.
    CVariable* ItemWithKeyAt(uint32_t position, uint32_t key) const {
        return position < m_capacity && m_pool[position].key == key ? m_pool[position].item : nullptr;
    }
    // Whether no key is held twice; false as well for a table of more than
    // limit variables (not searched).
    bool HoldsEachKeyOnce(int32_t limit) const;
    // Frees the pool and zeroes the table (the items are not deleted).
    void RemoveAll();

    // The table lists the variables it gets above block level 0, in the
    // order they come, so that the end of a block finds its own without
    // walking every bucket. A variable's level may change while it is in
    // the table only when it is listed and stays above 0 (a call's kept
    // parameters, bound again at the level of the next call).
    void ListBlockVariables() { m_listsBlockVariables = true; }
    // The positions of the listed variables at or above level, in the order
    // a walk of the buckets meets them (bucket by bucket, newest first),
    // taken off the list; -1 when the table keeps no list or there are more
    // than capacity (then they are taken off all the same, unwritten), or
    // when level is 0 or below (every variable goes: the list is emptied
    // and the caller walks the buckets).
    int TakeBlockVariables(int32_t level, uint32_t* positions, int capacity);
    int32_t GetCount() const { return m_count; }

    // Highest block level a variable was added with since the table was last
    // cut down to a lower level; lets dropping a level skip tables with nothing
    // at or above it.
    int32_t m_maxLevel = 0;

private:
    struct Node {
        uint32_t prev;
        uint32_t next;
        CVariable* item;
        uint32_t key;
    };
    struct Bucket {
        uint32_t head;
        uint32_t tail;
    };

    bool Grow();
    bool Rehash(uint32_t bits);
    void LinkAtTail(uint32_t position);
    // Fibonacci hashing: name references differ in their low bits and in
    // their table number (bits 16 and up); the product spreads both.
    uint32_t BucketOf(uint32_t key) const { return (key * 0x9E3779B1u) >> (32 - m_bucketBits); }

    Bucket* m_buckets = nullptr;
    uint32_t m_bucketBits = kFirstBucketBits;
    Node* m_pool = nullptr;
    uint32_t m_capacity = 0;
    int32_t m_freeCount = 0;
    uint32_t m_freeHead = 0;
    uint32_t m_freeTail = 0;
    int32_t m_count = 0;
    bool m_listsBlockVariables = false;
    // The listed variables' levels never fall along the list (blocks nest:
    // the variables of an inner block come after those of the blocks
    // around it and go first), so a block's own are the end of the list.
    // False once a variable came at a lower level than the last listed one;
    // then the whole list is searched, until it is empty again.
    bool m_listOrdered = true;
    std::vector<uint32_t> m_blockVariables;
    void Unlink(uint32_t position);
    // TakeBlockVariables for a list out of order: a count over all of it,
    // the positions newest first when they fit.
    int TakeUnordered(int32_t level, uint32_t* positions, int capacity);
};
