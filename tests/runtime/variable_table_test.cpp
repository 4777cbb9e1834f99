#include "runtime/interp/objects/variable_table.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Positions of the variables at or above level, in the order a walk of the
// buckets meets them: the order in which a block's end releases them.
std::vector<uint32_t> BucketWalk(const CVariableTable& table, int32_t level) {
    std::vector<uint32_t> positions;
    for (int bucket = 0; bucket < table.GetBucketCount(); ++bucket) {
        for (uint32_t p = table.GetBucketHead(bucket); p != 0;) {
            const uint32_t at = p;
            if (table.GetNext(p)->level >= level)
                positions.push_back(at);
        }
    }
    return positions;
}

// The highest level of a variable in use (0 for none).
int32_t HighestLevel(const CVariableTable& table) {
    int32_t highest = 0;
    for (int bucket = 0; bucket < table.GetBucketCount(); ++bucket) {
        for (uint32_t p = table.GetBucketHead(bucket); p != 0;) {
            if (const CVariable* variable = table.GetNext(p))
                highest = std::max(highest, variable->level);
        }
    }
    return highest;
}

// A table and the variables given to it.
struct ItemTable {
    CVariableTable table;
    std::vector<std::unique_ptr<CVariable>> items;
    // A new variable at level under key: its position (0 when the pool
    // cannot grow).
    uint32_t Add(int32_t level, uint32_t key) {
        items.push_back(std::make_unique<CVariable>(nullptr));
        items.back()->level = level;
        return table.Add(items.back().get(), key);
    }
};

// A table that lists its block variables (a scope's), as ItemTable.
struct ListedTable : ItemTable {
    ListedTable() { table.ListBlockVariables(); }
};

struct Step {
    int adds;       // variables added, keys from a running counter folded into `names` names
    int32_t level;  // at this level
    int32_t drop;   // then the variables at or above this level go (0: none)
};
}  // namespace

TEST(VariableTable, BlockVariablesAreTakenInTheOrderOfABucketWalk) {
    struct Case {
        const char* what;
        uint32_t names;
        bool inOrder;  // no variable comes at a lower level than the last listed one
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"nested blocks, a few names", 5, true, {{3, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 3, 3}, {2, 3, 2}, {1, 1, 1}}},
        {"a name made again in inner blocks", 2, true, {{2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {0, 0, 2}, {3, 2, 1}}},
        {"the table grows and rehashes between", 1000, true, {{20, 0, 0}, {7, 1, 0}, {40, 2, 0}, {9, 3, 3}, {100, 2, 2}, {5, 1, 1}}},
        {"more than a block end takes at once", 1000, true, {{30, 1, 0}, {30, 2, 2}, {3, 2, 1}}},
        {"a variable at a lower level after a higher one", 5, false, {{2, 3, 0}, {2, 1, 0}, {1, 2, 2}, {2, 1, 1}, {2, 2, 2}}},
        {"one variable a block, nested", 3, true, {{2, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 3}, {1, 3, 2}, {2, 1, 0}, {1, 2, 1}}},
        {"one variable above several at the level below", 4, true, {{3, 1, 0}, {1, 2, 2}, {1, 2, 0}, {1, 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListedTable listed;
        CVariableTable& table = listed.table;
        uint32_t counter = 0;
        for (const Step& step : c.steps) {
            for (int i = 0; i < step.adds; ++i)
                ASSERT_NE(listed.Add(step.level, (counter++ % c.names) * 0x10001u + 7), 0u);
            if (step.drop == 0)
                continue;
            const std::vector<uint32_t> expected = BucketWalk(table, step.drop);
            uint32_t taken[16];
            // A block end's own single variable is taken alone, and then the
            // highest level left is known exactly; any other end leaves the
            // list to TakeBlockVariables.
            if (const uint32_t sole = table.TakeSoleBlockVariable(step.drop)) {
                EXPECT_EQ(std::vector<uint32_t>{sole}, expected);
                table.RemoveAt(sole);
                EXPECT_EQ(table.m_maxLevel, HighestLevel(table));
                EXPECT_EQ(table.TakeBlockVariables(step.drop, taken, 16), 0);
                continue;
            }
            const int count = table.TakeBlockVariables(step.drop, taken, 16);
            if (c.inOrder)
                EXPECT_NE(expected.size(), 1u) << "a block's one variable taken the long way";
            if (expected.size() > 16) {
                EXPECT_EQ(count, -1);
            } else {
                ASSERT_EQ(count, static_cast<int>(expected.size()));
                EXPECT_EQ(std::vector<uint32_t>(taken, taken + count), expected);
            }
            for (uint32_t position : expected)
                table.RemoveAt(position);
            // Nothing at that level is listed any more.
            EXPECT_EQ(table.TakeBlockVariables(step.drop, taken, 16), 0);
        }
    }
}

TEST(VariableTable, RemovedVariablesLeaveTheBlockList) {
    ListedTable listed;
    CVariableTable& table = listed.table;
    const auto add = [&](int32_t level, uint32_t key) { return listed.Add(level, key); };
    const uint32_t parameter = add(1, 7);
    const uint32_t local = add(1, 8);
    const uint32_t inner = add(3, 9);
    const uint32_t other = add(3, 10);
    // Removed one by one (a call's own variables at its end): off the list.
    table.RemoveAt(local);
    table.RemoveAt(other);
    uint32_t taken[16];
    ASSERT_EQ(table.TakeBlockVariables(3, taken, 16), 1);
    EXPECT_EQ(taken[0], inner);
    // What is left is of level 1: a block end at level 2 has nothing to do.
    EXPECT_EQ(table.m_maxLevel, 1);
    table.Vacate(inner);
    ASSERT_EQ(table.TakeBlockVariables(1, taken, 16), 1);
    EXPECT_EQ(taken[0], parameter);
    // Level 0: every variable goes by the walk of the buckets, and none
    // stays listed.
    add(2, 11);
    EXPECT_EQ(table.TakeBlockVariables(0, taken, 16), -1);
    EXPECT_EQ(table.TakeBlockVariables(1, taken, 16), 0);
}

TEST(VariableTable, AVacantNodeHidesNothingAndComesBackInPlace) {
    ListedTable listed;
    CVariableTable& table = listed.table;
    const auto& items = listed.items;
    const auto add = [&](int32_t level, uint32_t key) { return listed.Add(level, key); };
    // An outer variable and an inner one of the same name, and another name.
    add(1, 5);
    const uint32_t inner = add(2, 5);
    const uint32_t other = add(2, 6);
    CVariable* outerItem = items[0].get();
    CVariable* innerItem = items[1].get();
    uint32_t taken[16];
    ASSERT_EQ(table.TakeBlockVariables(2, taken, 16), 2);
    table.Vacate(inner);
    table.Vacate(other);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetVacantCount(), 2);
    // Lookups and walks pass over the vacant nodes; the outer one shows again.
    EXPECT_EQ(table.Find(5), outerItem);
    EXPECT_EQ(table.Find(6), nullptr);
    EXPECT_TRUE(table.Holds(6));
    EXPECT_FALSE(table.Holds(7));
    uint32_t walk = inner;
    EXPECT_EQ(table.GetNext(walk), nullptr);
    walk = inner;
    EXPECT_EQ(table.GetNextHeld(walk), innerItem);
    // Made again: the same item at its old place, at the new level, listed.
    CVariable* again = table.Reoccupy(6, 3);
    ASSERT_EQ(again, items[2].get());
    EXPECT_EQ(again->level, 3);
    EXPECT_EQ(table.Find(6), again);
    EXPECT_EQ(table.m_maxLevel, 3);
    EXPECT_EQ(table.Reoccupy(6, 3), nullptr);
    ASSERT_EQ(table.TakeBlockVariables(3, taken, 16), 1);
    EXPECT_EQ(taken[0], other);
    table.Vacate(other);
    // Vacant nodes count toward growing the buckets: many names, each made
    // and dropped, stay found in their buckets after rehashing.
    for (uint32_t key = 100; key < 140; ++key) {
        const uint32_t position = add(2, key);
        ASSERT_EQ(table.TakeBlockVariables(2, taken, 16), 1);
        table.Vacate(position);
    }
    EXPECT_GT(table.GetBucketCount(), 32);
    for (uint32_t key = 100; key < 140; ++key)
        EXPECT_TRUE(table.Holds(key) && table.Find(key) == nullptr) << key;
    // Removing the vacant nodes hands each item over once and frees them.
    std::vector<CVariable*> released;
    table.RemoveVacant([&](CVariable* item) { released.push_back(item); });
    EXPECT_EQ(released.size(), 42u);
    EXPECT_EQ(table.GetVacantCount(), 0);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_FALSE(table.Holds(6));
    EXPECT_EQ(table.Reoccupy(120, 2), nullptr);
    EXPECT_EQ(table.Find(5), outerItem);
}

TEST(VariableTable, FreedNodesComeBackOldestFirstAndTheOwnersWordStaysWithTheNodes) {
    // (A table that keeps no list, as a script object's: the word is its
    // owner's.)
    ItemTable listed;
    CVariableTable& table = listed.table;
    // Without nodes there is no word to keep.
    EXPECT_FALSE(table.HasNodes());
    table.SetOwnerWord(77);
    EXPECT_EQ(table.OwnerWord(), ~uint64_t{0});
    const uint32_t first = listed.Add(0, 1);
    const uint32_t second = listed.Add(0, 2);
    listed.Add(0, 3);
    ASSERT_TRUE(table.HasNodes());
    EXPECT_EQ(table.OwnerWord(), ~uint64_t{0});  // nothing learnt yet
    table.SetOwnerWord(uint64_t{1} << 32 | 9);
    table.RemoveAt(first);
    table.RemoveAt(second);
    // The 16-node first pool: the 12 nodes never used go first, then the
    // two freed ones in the order they were freed, then a grown pool's.
    std::vector<uint32_t> positions;
    for (uint32_t key = 10; key < 26; ++key)
        positions.push_back(listed.Add(0, key));
    EXPECT_EQ(positions[12], first);
    EXPECT_EQ(positions[13], second);
    EXPECT_EQ(positions[14], 16u);
    EXPECT_EQ(positions[15], 17u);
    // The word went with the nodes into the grown pool, and no lookup sees
    // the node that keeps it, whatever key is asked for there.
    EXPECT_EQ(table.OwnerWord(), uint64_t{1} << 32 | 9);
    EXPECT_EQ(table.ItemWithKeyAt(0, 9), nullptr);
    EXPECT_EQ(table.ItemInUseAt(0), nullptr);
    EXPECT_EQ(table.VacantItemWithKeyAt(0, 9), nullptr);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(3), listed.items[2].get());
    for (uint32_t key = 10; key < 26; ++key)
        EXPECT_EQ(table.Find(key), listed.items[key - 10 + 3].get()) << key;
    EXPECT_EQ(table.GetCount(), 17);
    table.RemoveAll();
    EXPECT_FALSE(table.HasNodes());
    EXPECT_EQ(table.OwnerWord(), ~uint64_t{0});
}

// The buckets share the pool's block: each growth of the pool moves them
// behind the new nodes and each rehash resizes the block under them. From
// any first pool, with removals between the additions, every variable in
// use is found and none removed is.
TEST(VariableTable, EveryVariableIsFoundWhileThePoolAndTheBucketsGrowInOneBlock) {
    // (A table that lists has its first pool already: the sizes are for the
    // others.)
    for (const uint32_t first : {0u, 1u, 2u, 7u, 16u, 254u}) {
        ListedTable listedTable;
        ItemTable plainTable;
        ItemTable& listed = first == 0 ? static_cast<ItemTable&>(listedTable) : plainTable;
        CVariableTable& table = listed.table;
        table.StartSized(first);
        std::vector<uint32_t> keys;
        std::vector<uint32_t> positions;
        for (uint32_t i = 0; i < 600; ++i) {
            const uint32_t key = i * 0x10001u + 5;
            const uint32_t position = listed.Add(0, key);
            ASSERT_NE(position, 0u);
            keys.push_back(key);
            positions.push_back(position);
            if (i % 5 == 4)  // a node freed now and then, taken again by a later one
                table.RemoveAt(positions[i - 2]);
        }
        int32_t inUse = 0;
        for (uint32_t i = 0; i < keys.size(); ++i) {
            const bool removed = i % 5 == 2;
            EXPECT_EQ(table.Find(keys[i]), removed ? nullptr : listed.items[i].get()) << first << " " << i;
            inUse += removed ? 0 : 1;
        }
        EXPECT_EQ(table.GetCount(), inUse);
        // Every node in use is in exactly one bucket's chain.
        int32_t walked = 0;
        for (int bucket = 0; bucket < table.GetBucketCount(); ++bucket) {
            for (uint32_t p = table.GetBucketHead(bucket); p != 0;)
                walked += table.GetNext(p) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(walked, inUse) << first;
    }
}

// A table without nodes shares one empty block with every other such table:
// each lookup, walk and count reads it as a table of no variables, whatever
// key or position is asked for, and a table emptied again reads the same.
// A table that lists its block variables keeps its block and its list when
// emptied, and lists the variables that come after as before.
TEST(VariableTable, ATableWithoutNodesFindsNothingAndAListedTableKeepsItsListWhenEmptied) {
    const auto findsNothing = [](const CVariableTable& table) {
        for (uint32_t key = 0; key < 4096; ++key) {
            const uint32_t name = key * 0x10001u + key;  // every bucket, low and high bits
            if (table.Find(name) != nullptr || table.Holds(name))
                return false;
            uint32_t position = 77;
            if (table.Find(name, &position) != nullptr || position != 77)
                return false;
        }
        for (uint32_t position = 0; position < 64; ++position) {
            uint32_t walk = position;
            if (table.ItemWithKeyAt(position, 5) != nullptr || table.ItemInUseAt(position) != nullptr ||
                table.VacantItemWithKeyAt(position, 5) != nullptr || table.GetNext(walk) != nullptr ||
                table.GetKeyAt(position) != 0)
                return false;
        }
        int32_t walked = 0;
        for (int bucket = 0; bucket < table.GetBucketCount(); ++bucket)
            walked += table.GetBucketHead(bucket) != 0 ? 1 : 0;
        return walked == 0 && table.GetCount() == 0 && table.GetVacantCount() == 0 && table.HoldsEachKeyOnce(64);
    };
    CVariableTable plain;
    EXPECT_TRUE(findsNothing(plain));
    EXPECT_EQ(plain.GetBucketCount(), 0);
    CVariable item(nullptr);
    ASSERT_NE(plain.Add(&item, 5), 0u);
    EXPECT_EQ(plain.Find(5), &item);
    plain.RemoveAll();
    EXPECT_FALSE(plain.HasNodes());
    EXPECT_TRUE(findsNothing(plain));
    EXPECT_EQ(plain.GetBucketCount(), 0);
    EXPECT_EQ(plain.Reoccupy(5, 1), nullptr);

    ListedTable listed;
    CVariableTable& table = listed.table;
    listed.Add(0, 3);
    listed.Add(1, 4);
    listed.Add(2, 5);
    table.RemoveAll();
    EXPECT_TRUE(findsNothing(table));
    EXPECT_EQ(table.m_maxLevel, 0);
    uint32_t taken[16];
    EXPECT_EQ(table.TakeBlockVariables(1, taken, 16), 0);  // the old ones are off the list
    // Every node free again: the first pool's nodes come back in order.
    EXPECT_EQ(listed.Add(0, 6), 1u);
    const uint32_t outer = listed.Add(1, 7);
    const uint32_t inner = listed.Add(2, 8);
    EXPECT_EQ(table.m_maxLevel, 2);
    EXPECT_EQ(table.TakeSoleBlockVariable(2), inner);
    ASSERT_EQ(table.TakeBlockVariables(1, taken, 16), 1);
    EXPECT_EQ(taken[0], outer);
    EXPECT_EQ(table.Find(6), listed.items[3].get());
}
