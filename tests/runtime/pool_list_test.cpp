#include "runtime/base/pool_list.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<uintptr_t> ItemValues(const CPoolList& list) {
    std::vector<uintptr_t> items;
    for (uint32_t p = list.GetHeadPosition(); p != 0;)
        items.push_back(list.GetNext(p));
    return items;
}
std::vector<uintptr_t> ItemsBackwards(const CPoolList& list) {
    std::vector<uintptr_t> items;
    for (uint32_t p = list.GetTailPosition(); p != 0;)
        items.push_back(list.GetPrev(p));
    return items;
}
using V = std::vector<uintptr_t>;
}  // namespace

TEST(PoolList, PoolGrowthAndFreeCounter) {
    CPoolList list;
    EXPECT_EQ(list.GetCapacity(), 0u);
    EXPECT_EQ(list.AddTail(100), 1u);
    EXPECT_EQ(list.GetCapacity(), 16u);
    EXPECT_EQ(list.GetFreeCounter(), 15);
    for (uint32_t i = 2; i <= 15; ++i)
        EXPECT_EQ(list.AddTail(100 + i), i);
    EXPECT_EQ(list.GetCapacity(), 16u);
    EXPECT_EQ(list.AddTail(116), 16u);
    EXPECT_EQ(list.GetCapacity(), 48u);
    EXPECT_EQ(list.GetCount(), 16);
    list.RemoveAt(4);
    list.RemoveAt(4);  // a second removal of the same node counts nothing
    EXPECT_EQ(list.GetCount(), 15);
    EXPECT_EQ(list.GetFreeCounter(), 33);

    list.RemoveAll();
    EXPECT_EQ(list.GetCapacity(), 0u);
    EXPECT_EQ(list.GetFreeCounter(), 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.AddHead(1), 1u);
}

TEST(PoolList, FreedPositionsComeBackLast) {
    CPoolList list;
    for (uintptr_t i = 1; i <= 5; ++i)
        list.AddTail(i * 10);
    list.RemoveAt(3);
    EXPECT_EQ(list.GetAt(3), 0u);  // a stale position reads 0
    EXPECT_EQ(list.AddTail(60), 6u);
    for (uint32_t p = 7; p <= 15; ++p)
        EXPECT_EQ(list.AddTail(p), p);
    EXPECT_EQ(list.AddTail(99), 3u);  // only now, before the pool grows
    EXPECT_EQ(list.GetCapacity(), 16u);
    EXPECT_EQ(list.AddTail(98), 16u);
}

TEST(PoolList, InsertMoveAndFind) {
    CPoolList list;
    uint32_t a = list.AddTail('a');
    uint32_t c = list.AddTail('c');
    uint32_t b = list.InsertAfter(a, 'b');
    uint32_t head = list.InsertAfter(0, '^');
    list.InsertAfter(1000, '$');
    EXPECT_EQ(ItemValues(list), (V{'^', 'a', 'b', 'c', '$'}));
    EXPECT_EQ(ItemsBackwards(list), (V{'$', 'c', 'b', 'a', '^'}));
    EXPECT_EQ(list.Find('c'), c);
    EXPECT_EQ(list.Find('z'), 0u);

    list.MoveAfter(head, 0);  // already the head
    list.MoveAfter(b, a);     // already behind a
    list.MoveAfter(b, b);
    list.MoveAfter(b, 500);
    EXPECT_EQ(ItemValues(list), (V{'^', 'a', 'b', 'c', '$'}));
    list.MoveAfter(c, 0);
    list.MoveAfter(head, list.GetTailPosition());
    EXPECT_EQ(ItemValues(list), (V{'c', 'a', 'b', '$', '^'}));
    EXPECT_EQ(list.GetAt(b), uintptr_t('b'));  // positions never change
    list.SetAt(b, 'B');
    list.SetAt(0, 'X');
    EXPECT_EQ(list.GetAt(b), uintptr_t('B'));

    // Inserting behind a node that left the list appends instead of corrupting.
    list.RemoveAt(a);
    list.InsertAfter(a, 'z');
    EXPECT_EQ(ItemValues(list), (V{'c', 'B', '$', '^', 'z'}));
}

TEST(PoolList, WalkingAndRemoving) {
    CPoolList list;
    uint32_t zero = 0;
    EXPECT_EQ(list.GetNext(zero), 0u);
    EXPECT_EQ(zero, 0u);
    for (uintptr_t i = 1; i <= 6; ++i)
        list.AddTail(i);
    uint32_t bad = 77;
    EXPECT_EQ(list.GetPrev(bad), 0u);
    EXPECT_EQ(bad, 77u);

    // Remove every even item during the walk: the position was advanced first.
    for (uint32_t p = list.GetHeadPosition(); p != 0;) {
        uint32_t here = p;
        uintptr_t item = list.GetNext(p);
        if (item % 2 == 0)
            list.RemoveAt(here);
    }
    EXPECT_EQ(ItemValues(list), (V{1, 3, 5}));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(PoolList, ItemInListIsGetAtForEveryPositionGiven) {
    // Across growths and removals (a freed node reads 0, a taken-again node
    // its new item), the unchecked read gives what GetAt gives.
    CPoolList list;
    std::vector<uint32_t> given;
    for (uintptr_t i = 1; i <= 40; ++i)
        given.push_back(list.AddTail(1000 + i));
    for (uint32_t p : {3u, 17u, 40u}) {
        list.RemoveAt(p);
        EXPECT_EQ(list.ItemInList(p), 0u);
    }
    // Past the free nodes of the pool: 3, 17 and 40 are taken again.
    for (uintptr_t i = 1; i <= 10; ++i)
        given.push_back(list.AddTail(2000 + i));
    for (uint32_t p : given) {
        ASSERT_NE(p, 0u);
        EXPECT_EQ(list.ItemInList(p), list.GetAt(p)) << p;
    }
    EXPECT_EQ(list.ItemInList(1), 1001u);
    EXPECT_EQ(list.ItemInList(3), 2008u);
}

TEST(PoolList, LongListsKeepTheStepsOfThirtyTwoNodes) {
    // However far ahead the memory is reserved, each growth adds 32 free
    // nodes, chained in order and zeroed, and the items already in the list
    // stay where they were; a removal in between hands its node back last.
    for (const uint32_t count : {15u, 16u, 47u, 48u, 49u, 1000u, 20000u}) {
        CPoolList list;
        for (uint32_t i = 1; i <= count; ++i)
            ASSERT_EQ(list.AddTail(i * 7), i) << count;
        const uint32_t capacity = count < 16 ? 16 : 16 + 32 * ((count - 16) / 32 + 1);
        EXPECT_EQ(list.GetCapacity(), capacity) << count;
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(count));
        for (uint32_t p = count + 1; p < capacity; ++p)
            EXPECT_EQ(list.GetAt(p), 0u) << count << " " << p;
        list.RemoveAt(1);
        for (uint32_t p = count + 1; p < capacity; ++p)
            ASSERT_EQ(list.AddHead(p), p) << count;
        EXPECT_EQ(list.AddHead(1), 1u);
        EXPECT_EQ(list.GetCapacity(), capacity);
        EXPECT_EQ(list.AddTail(5), capacity);  // the next growth, in its step
        EXPECT_EQ(list.GetCapacity(), capacity + 32);
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(capacity));
        EXPECT_EQ(list.GetFreeCounter(), 32);
        for (uint32_t i = 2; i <= count; ++i)
            ASSERT_EQ(list.GetAt(i), i * 7) << count;
        EXPECT_EQ(ItemValues(list).size(), static_cast<std::size_t>(capacity));
    }
}
