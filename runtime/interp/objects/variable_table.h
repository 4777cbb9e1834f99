#pragma once
// CVariableTable: the script variables of one scope object (the interpreter's
// globals, a function call's locals, the members of a script-defined object),
// found by name reference.
//
// A pooled list like CPoolList (1-based node positions, a pool that starts with
// 16 nodes and doubles, freed nodes joining a free chain) hashed into buckets:
// 8 at first, doubled whenever the table holds more variables than buckets,
// so that a name is found in constant time however many variables the table
// holds. One block holds the table's header (its sizes and list, see
// Header), the nodes and, behind them, the buckets; a table without nodes
// points at a shared empty block, so that every lookup reads the same
// fields either way and the table itself is only its block's address, its
// count and its highest level (16 bytes on 64-bit builds). A new
// variable goes to the head of its bucket, so a newer variable
// of the same name (a declaration in an inner block) is found before the
// older one; rehashing keeps that order.
//
// A variable dropped at a block's end leaves its node vacant: the node stays
// in its bucket with its key and the emptied variable, and no lookup finds
// it. When its block runs again the variable of that name comes back to use
// at the same place (Reoccupy), which costs a few stores where a removal and
// a new node cost a hash, a pool node and two bucket links each time.
#include "runtime/interp/values/script_value.h"

#include <cstdint>
#include <new>
#include <vector>

// What every variable holds, and all that a script object's member slot
// holds (see CIScriptObject): its value and its flags, which fill the
// value's tail padding behind its tag byte (32 bytes on 64-bit builds).
struct CVariableHead {
    explicit CVariableHead(CInterpretor* owner) : value(owner), boundPlain(0), churned(0), inSlot(0) {}
    [[no_unique_address]] CValue value;
    // 1 once the variable has been dropped from its table: the table keeps
    // the emptied variable in a vacant node, unused by any other name, so
    // that a lookup remembered for it can tell.
    uint8_t dropped = 0;
    // A call's local in use kept by its scope at a slot (see
    // CCallScope::InUseAt): the slot plus 1; 0 when none (or when its
    // scope forgot its slots without reading it: then a drop clears an
    // entry that is null already or another's, which only sends that
    // local's next read the slow way).
    uint8_t keptAt = 0;
    // A variable of a block (level above 0) that was never dropped is
    // remembered by translated operations without the droppable mark, so
    // that a read of it is one compare: boundPlain says one may be, and its
    // drop then changes the bind epoch. Once dropped (churned) it is
    // remembered with the mark, so that a block run again and again does
    // not change the epoch each time. (Both stay with the variable through
    // the pool: a recycled one is only remembered with the mark.)
    uint8_t boundPlain : 1;
    uint8_t churned : 1;
    // A script object's member slot: the head alone, without the fields
    // below (which only a table's variable has). It is never dropped, sits
    // at level 0 and has no table node.
    uint8_t inSlot : 1;

    // The value's tag while the variable is in use; above every tag once it
    // is dropped (its value then holds integer 0), so that a reader that
    // takes only a number of one kind tests both at once.
    uint32_t TagInUse() const { return value.GetTag() | static_cast<uint32_t>(dropped) << 8; }
};

// One variable of a table: its value, flags, the block depth at which it
// was created and its place in the table. Laid out in 48 bytes (64-bit).
// A member slot is a CVariableHead handed out as a CVariable: whatever may
// meet one reads the fields below through Level, Position and MadeAt.
struct CVariable : CVariableHead {
    explicit CVariable(CInterpretor* owner) : CVariableHead(owner) {}
    // A position that no table's node has (a member slot's).
    static constexpr uint32_t kNoNode = 0x80000000u;
    int32_t level = 0;
    // Its node's position in its table (kept by the table).
    uint32_t position = 0;
    // Which count of the variables made under names like its own (see
    // CInterpretor::m_namesMade) it was when last made hiding nothing, so
    // that it can be made again without a lookup while that count stays;
    // 0 when last made hiding a name.
    uint64_t madeAt = 0;

    // The three above for a variable that may be a member slot: a slot is
    // at level 0, in no node, and never made again without a lookup.
    int32_t Level() const { return inSlot ? 0 : level; }
    uint32_t Position() const { return inSlot ? kNoNode : position; }
    uint64_t MadeAt() const { return inSlot ? 0 : madeAt; }

    // Dropped from its table: its value released and the variable marked
    // as one that a block or call made again and again (see boundPlain).
    void ReleaseAsDropped() {
        boundPlain = 0;
        churned = 1;
        value.Clear();
        value.SetOrigin(nullptr);
        dropped = 1;
    }
};

static_assert(sizeof(void*) != 8 || sizeof(CVariableHead) == 32, "a variable's flags lie in its value's tail padding");
static_assert(sizeof(void*) != 8 || sizeof(CVariable) == 48, "a variable's own fields follow its head without a hole");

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
    // The node of a variable in use (ItemInUseAt) becomes vacant, taken off
    // the list of block variables (a call's local left for its next call,
    // see CCallScope::m_localAt).
    void Park(uint32_t position) {
        if (!ParkListedLast(position)) {
            Unlist(position);
            VacateInUse(position);
        }
    }
    // Park where that takes no search of the list: the node is the last
    // listed, or the table keeps no list; false, nothing changed, for any
    // other. Inline: every call's end parks its locals, each the last
    // listed when they go newest first.
    bool ParkListedLast(uint32_t position) {
        std::vector<uint32_t>* list = Head().blockVariables;
        if (list != nullptr) {
            if (list->empty() || list->back() != position)
                return false;
            list->pop_back();
            if (list->empty())
                Head().listOrdered = true;
        }
        VacateInUse(position);
        return true;
    }
    // The node of a variable in use, taken off the list already by
    // TakeBlockVariables (or of a table that keeps none), becomes vacant.
    // Inline: every variable a block end drops goes through here.
    void Vacate(uint32_t position) {
        if (position == 0 || position >= Capacity() || m_pool[position].item == nullptr ||
            m_pool[position].IsVacant())
            return;
        VacateInUse(position);
    }
    // Vacate for a node known to be in use (a listed variable's).
    void VacateInUse(uint32_t position) {
        m_pool[position].keyWord |= kVacantMark;
        --m_count;
        ++Head().vacantCount;
    }
    // The item of a node known to be in use.
    CVariable* ItemOfNodeInUse(uint32_t position) const { return m_pool[position].item; }
    // The newest vacant node of that key back in use, its item at that
    // level and listed as Add lists it; null when there is none. Only for a
    // key that no variable in use has: the node's place in its bucket then
    // hides nothing.
    CVariable* Reoccupy(uint32_t key, int32_t level);
    // Whether item, dropped, is in its vacant node of key: the node that
    // Reoccupy takes back when no node of key was added or taken back in
    // front of it since item was last made.
    bool HoldsVacant(const CVariable* item, uint32_t key) const {
        const uint32_t position = item->position;
        return position < Capacity() && m_pool[position].item == item &&
               m_pool[position].keyWord == (key | kVacantMark);
    }
    // The vacant node at position back in use, its item at that level and
    // listed as Add lists it.
    void ReoccupyAt(uint32_t position, int32_t level) {
        BackInUse(position, level);
        List(position);
    }
    // ReoccupyAt for a variable that stays off the list of block variables
    // (a call's local at the call's own level, see CCallScope::m_callLevel).
    void ReoccupyUnlistedAt(uint32_t position, int32_t level) {
        BackInUse(position, level);
        if (level > m_maxLevel)
            m_maxLevel = level;
    }
    // The vacant node at position back in use, its item at that level.
    void BackInUse(uint32_t position, int32_t level) {
        Node& node = m_pool[position];
        node.keyWord &= ~kVacantMark;
        --Head().vacantCount;
        ++m_count;
        node.item->level = level;
    }
    // A node in use taken off the list of block variables (the last one
    // listed, without a search), if on it.
    void TakeOffList(uint32_t position) {
        std::vector<uint32_t>* list = Head().blockVariables;
        if (list == nullptr || list->empty())
            return;
        if (list->back() != position) {
            Unlist(position);
            return;
        }
        list->pop_back();
        if (list->empty())
            Head().listOrdered = true;
    }
    // Every vacant node to the free chain, its item passed to release.
    template <typename Release>
    void RemoveVacant(Release&& release) {
        for (int bucket = 0; GetVacantCount() != 0 && bucket < GetBucketCount(); ++bucket) {
            for (uint32_t p = Buckets()[bucket].head; p != 0;) {
                const uint32_t at = p;
                p = m_pool[p].next;
                if (m_pool[at].IsVacant()) {
                    CVariable* item = m_pool[at].item;
                    Unlink(at);
                    --Head().vacantCount;
                    release(item);
                }
            }
        }
    }
    // Walks one bucket: the item at position, position advanced; 0 at the end.
    // A vacant node gives null. Inline: every call's end walks its scope's
    // table.
    CVariable* GetNext(uint32_t& position) const {
        if (position == 0 || position >= Capacity())
            return nullptr;
        const Node& node = m_pool[position];
        position = node.next;
        return node.IsVacant() ? nullptr : node.item;
    }
    // GetNext that gives the item of a vacant node too (to free them all).
    CVariable* GetNextHeld(uint32_t& position) const {
        if (position == 0 || position >= Capacity())
            return nullptr;
        const Node& node = m_pool[position];
        position = node.next;
        return node.item;
    }
    // Every node is in one of the buckets 0 .. GetBucketCount() - 1.
    int GetBucketCount() const { return HasNodes() ? 1 << Head().bucketBits : 0; }
    uint32_t GetBucketHead(int bucket) const { return Buckets()[bucket].head; }
    // The buckets as they are now, for a walk that changes none of them
    // and neither grows the pool nor adds (dropping, vacating and removing
    // do not): their places found once, not at each bucket.
    class BucketWalk;
    uint32_t GetKeyAt(uint32_t position) const;
    // Newest variable of that name, null when none. Inline: each name the
    // interpreter has not remembered is looked up here, table after table.
    // (A table with no variable in use, most script objects' among them,
    // answers from its count.)
    CVariable* Find(uint32_t key) const {
        if (m_count == 0)
            return nullptr;
        for (uint32_t p = Buckets()[BucketOf(key)].head; p != 0; p = m_pool[p].next) {
            if (m_pool[p].keyWord == key)  // never a vacant node's
                return m_pool[p].item;
        }
        return nullptr;
    }
    // Whether a node has that key, in use or vacant.
    bool Holds(uint32_t key) const {
        for (uint32_t p = Buckets()[BucketOf(key)].head; p != 0; p = m_pool[p].next) {
            if (m_pool[p].Key() == key)
                return true;
        }
        return false;
    }
    // Find, with the position of the node found (untouched when none).
    CVariable* Find(uint32_t key, uint32_t* position) const;
    // The item of the node at position when that node holds key; null for
    // any other node, a free one or a position outside the pool. When no
    // key is held twice (HoldsEachKeyOnce) it is what Find finds; never a
    // vacant node's item.
    CVariable* ItemWithKeyAt(uint32_t position, uint32_t key) const {
        return position < Capacity() && m_pool[position].keyWord == key ? m_pool[position].item : nullptr;
    }
    // The item of the node at position when it is in use; null for any
    // other node.
    CVariable* ItemInUseAt(uint32_t position) const {
        return position < Capacity() && !m_pool[position].IsVacant() ? m_pool[position].item : nullptr;
    }
    // The dropped item of the node at position when that node is vacant
    // under key; null for any other node.
    CVariable* VacantItemWithKeyAt(uint32_t position, uint32_t key) const {
        return position < Capacity() && m_pool[position].keyWord == (key | kVacantMark) ? m_pool[position].item
                                                                                      : nullptr;
    }
    // Whether no key is held twice; false as well for a table of more than
    // limit variables (not searched).
    bool HoldsEachKeyOnce(int32_t limit) const;
    // Empties the table (the items are not deleted): frees its block, or,
    // in a table that lists its block variables, keeps the block with the
    // list, every node free.
    void RemoveAll();

    // The table lists the variables it gets above block level 0, in the
    // order they come, so that the end of a block finds its own without
    // walking every bucket. A variable's level may change while it is in
    // the table only when it is listed and stays above 0 (a call's kept
    // parameters, bound again at the level of the next call).
    // (Only the interpreter's and the calls' tables list: a script
    // object's table keeps no list, nor the room for one.) The table gets
    // its nodes at once: the list lives in their block.
    void ListBlockVariables();
    // The positions of the listed variables at or above level, in the order
    // a walk of the buckets meets them (bucket by bucket, newest first; in
    // any order when at most one of them holds more than a number),
    // taken off the list; -1 when the table keeps no list or there are more
    // than capacity (then they are taken off all the same, unwritten), or
    // when level is 0 or below (every variable goes: the list is emptied
    // and the caller walks the buckets).
    int TakeBlockVariables(int32_t level, uint32_t* positions, int capacity);
    // TakeBlockVariables for the usual block end, one variable of its own
    // (a swap's temporary, a value made in a loop's body): its position
    // when it is the only listed variable at or above level (level above
    // 0) and the list is in order, taken off the list; 0, the list
    // untouched, in any other case. Inline: no positions to sort.
    uint32_t TakeSoleBlockVariable(int32_t level) {
        const Header& head = Head();
        if (head.blockVariables == nullptr)
            return 0;
        std::vector<uint32_t>& list = *head.blockVariables;
        const std::size_t listed = list.size();
        if (listed == 0 || !head.listOrdered || level <= 0)
            return 0;
        const uint32_t position = list[listed - 1];
        if (m_pool[position].item->level < level)
            return 0;
        // The highest level left, as TakeBlockVariables keeps it.
        const int32_t below = listed > 1 ? m_pool[list[listed - 2]].item->level : 0;
        if (below >= level)
            return 0;
        list.pop_back();
        m_maxLevel = below;
        return position;
    }
    // Variables in use; vacant nodes are counted apart.
    int32_t GetCount() const { return m_count; }
    // A table without nodes that will hold about that many variables: its
    // first pool is allocated at that size now (when that fails, the usual
    // first pool comes with the first variable).
    // (At most a few hundred: a larger table grows to its size.)
    void StartSized(uint32_t variables) {
        variables = variables == 0 ? 1 : variables > kLargestFirstPool - 1 ? kLargestFirstPool - 1 : variables;
        if (!HasNodes())
            Grow(variables + 1);  // node 0 is never used
    }
    int32_t GetVacantCount() const { return Head().vacantCount; }
    // A word the table's owner keeps with the nodes (a stamp of what it
    // learnt of their keys, see CIBaseObjectVar::HoldsEachNameOnce), in
    // node 0, which holds no variable: all ones once the table has nodes
    // again after having none. A table without nodes holds no key.
    bool HasNodes() const { return m_pool != EmptyPool(); }
    uint64_t OwnerWord() const { return m_pool[0].keyWord; }
    void SetOwnerWord(uint64_t word) {
        if (HasNodes())
            m_pool[0].keyWord = word;
    }

    // Highest block level a variable was added with since the table was last
    // cut down to a lower level; lets dropping a level skip tables with nothing
    // at or above it.
    int32_t m_maxLevel = 0;

private:
    // The fields are laid out without holes: a script object holds one
    // table per object. (The pool is declared below, with its types.)
    int32_t m_count = 0;
    // Node 0 holds no variable: it keeps the free chain's ends (see
    // FreeTail and FreeHead) and the owner's word (OwnerWord).
    struct Node {
        uint32_t prev;
        uint32_t next;
        CVariable* item;
        // The key, with kVacantMark above it once the item was dropped: one
        // compare with a key both matches the name and passes over a
        // vacant node.
        uint64_t keyWord;
        uint32_t Key() const { return static_cast<uint32_t>(keyWord); }
        bool IsVacant() const { return (keyWord & kVacantMark) != 0; }
    };
    static constexpr uint64_t kVacantMark = uint64_t{1} << 32;
    struct Bucket {
        uint32_t head;
        uint32_t tail;
    };
    // What the block keeps in front of node 0: what only a table with nodes
    // needs, out of the table itself (a script object holds one).
    struct alignas(Node) Header {
        // The list of block variables, null for a table that keeps none.
        std::vector<uint32_t>* blockVariables;
        uint32_t capacity;  // nodes, node 0 included
        int32_t vacantCount;
        uint8_t bucketBits;
        // The listed variables' levels never fall along the list (blocks
        // nest: the variables of an inner block come after those of the
        // blocks around it and go first), so a block's own are the end of
        // the list. False once a variable came at a lower level than the
        // last listed one; then the whole list is searched, until it is
        // empty again.
        bool listOrdered;
    };
    static_assert(sizeof(Header) % alignof(Node) == 0, "the nodes follow the header aligned");
    // The block of a table without nodes, shared and never written: node 0
    // alone (no other position is in it), as a table without nodes has it
    // (no free chain, all ones as the owner's word, which no key matches),
    // and empty buckets behind it.
    struct EmptyBlock {
        Header header;
        Node node0;
        Bucket buckets[1u << kFirstBucketBits];
    };
    static const EmptyBlock kEmptyBlock;
    static Node* EmptyPool() { return const_cast<Node*>(&kEmptyBlock.node0); }
    Header& Head() const { return reinterpret_cast<Header*>(m_pool)[-1]; }
    uint32_t Capacity() const { return Head().capacity; }
    // The buckets lie behind the nodes in the pool's block.
    Bucket* Buckets() const { return reinterpret_cast<Bucket*>(m_pool + Capacity()); }
    // The allocation that holds the header, the nodes and the buckets.
    void* Block() const { return &Head(); }
    // A first pool of that many nodes, or the pool twice as large.
    bool Grow(uint32_t firstCapacity = kFirstCapacity);
    bool Rehash(uint32_t bits);
    void LinkAtTail(uint32_t position);
    // Fibonacci hashing: name references differ in their low bits and in
    // their table number (bits 16 and up); the product spreads both.
    uint32_t BucketOf(uint32_t key) const { return (key * 0x9E3779B1u) >> (32 - Head().bucketBits); }

    // Node 0 of the block (see Header and Buckets); the shared empty
    // block's while the table has never held a variable since it was last
    // emptied.
    Node* m_pool = EmptyPool();
    static constexpr uint32_t kLargestFirstPool = 255;
    static constexpr uint32_t kFirstCapacity = 16;  // nodes of the first pool, node 0 unused
    // Sets up the nodes from first on as free ones, and node 0 and the
    // buckets as a new table has them when first is 1.
    void ChainFree(uint32_t first, uint32_t capacity);
    // Inline: every new variable and every one made again is listed.
    __attribute__((always_inline)) inline void List(uint32_t position) {
        const CVariable* item = m_pool[position].item;
        if (item->level > m_maxLevel)
            m_maxLevel = item->level;
        Header& head = Head();
        if (head.blockVariables != nullptr && item->level > 0) {
            std::vector<uint32_t>& list = *head.blockVariables;
            if (!list.empty() && m_pool[list.back()].item->level > item->level)
                head.listOrdered = false;
            // The list grows out of line, so that a block's variable made
            // again (with room left by its drop) is listed without a call.
            if (list.size() == list.capacity()) {
                ListGrowing(position);
                return;
            }
            if (list.size() >= list.capacity())
                __builtin_unreachable();
            list.push_back(position);
        }
    }
    // The free chain: freed nodes join its tail, new ones are taken from
    // its head; node 0 keeps both (0 when the chain is empty) while there
    // is a pool.
    uint32_t FreeTail() const { return m_pool[0].prev; }
    void SetFreeTail(uint32_t position) { m_pool[0].prev = position; }
    uint32_t FreeHead() const { return m_pool[0].next; }
    void SetFreeHead(uint32_t position) { m_pool[0].next = position; }
    // List's push when the list is full.
    void ListGrowing(uint32_t position);
    // To the free chain; the caller counts it off (in use or vacant).
    void Unlink(uint32_t position);
    // Off the list of block variables, if on it.
    void Unlist(uint32_t position);
    // TakeBlockVariables for a list out of order: a count over all of it,
    // the positions newest first when they fit.
    int TakeUnordered(int32_t level, uint32_t* positions, int capacity);
};

class CVariableTable::BucketWalk {
public:
    explicit BucketWalk(const CVariableTable& table)
        : m_buckets(table.Buckets()), m_count(table.GetBucketCount()) {}
    int Count() const { return m_count; }
    uint32_t Head(int bucket) const { return m_buckets[bucket].head; }

private:
    const Bucket* m_buckets;
    int m_count;
};

static_assert(sizeof(CVariableTable) == (sizeof(void*) == 8 ? 16 : 12), "a table without variables is small (a script object holds one)");
