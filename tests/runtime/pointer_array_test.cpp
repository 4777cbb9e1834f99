#include "runtime/base/pointer_array.h"

#include <gtest/gtest.h>

TEST(PointerArray, SetAtGrowZeroFillsTheGap) {
    CPointerArray a;
    EXPECT_EQ(a.SetAtGrow(20, 7), 1);
    EXPECT_EQ(a.GetSize(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.GetAt(i), 0u) << i;
    EXPECT_EQ(a.GetAt(20), 7u);
    EXPECT_EQ(a.SetAtGrow(-1, 5), 0);
    EXPECT_EQ(a.GetSize(), 21u);
}

TEST(PointerArray, BoundsAndRegrowth) {
    CPointerArray a;
    ASSERT_EQ(a.SetSize(10), 1);
    for (int i = 0; i < 10; ++i)
        a.SetAt(i, 100 + i);
    a.SetAt(10, 1);  // ignored
    a.SetAt(-1, 1);  // ignored
    EXPECT_EQ(a.GetAt(10), 0u);
    EXPECT_EQ(a.GetAt(-1), 0u);
    a.ClearAt(3);
    EXPECT_EQ(a.GetAt(3), 0u);

    // Shrinking and growing again inside the same 16-word block: the words
    // gained back read 0, not their old values.
    ASSERT_EQ(a.SetSize(4), 1);
    ASSERT_EQ(a.SetSize(12), 1);
    EXPECT_EQ(a.GetAt(2), 102u);
    for (int i = 4; i < 12; ++i)
        EXPECT_EQ(a.GetAt(i), 0u) << i;
    ASSERT_EQ(a.SetSize(40), 1);
    EXPECT_EQ(a.GetAt(39), 0u);
    EXPECT_EQ(a.GetAt(1), 101u);

    CPointerArray b;
    b.SetAtGrow(0, 9);
    a.Swap(b);
    EXPECT_EQ(a.GetSize(), 1u);
    EXPECT_EQ(b.GetSize(), 40u);
    ASSERT_EQ(b.SetSize(0), 1);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetAt(0), 0u);
}

TEST(PointerArray, GrowingWordByWordPastTheDoublingSize) {
    // One word at a time, as a script fills an array: every word kept, and
    // words gained back after a shrink inside the same storage read 0.
    CPointerArray a;
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(a.SetAtGrow(i, 1000 + i), 1) << i;
    EXPECT_EQ(a.GetSize(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(a.GetAt(i), uintptr_t(1000 + i)) << i;
    ASSERT_EQ(a.SetSize(3000), 1);
    ASSERT_EQ(a.SetSize(6000), 1);
    EXPECT_EQ(a.GetAt(2999), 3999u);
    for (int i = 3000; i < 6000; ++i)
        ASSERT_EQ(a.GetAt(i), 0u) << i;
    ASSERT_EQ(a.SetSize(20), 1);  // far smaller storage
    EXPECT_EQ(a.GetAt(19), 1019u);
    ASSERT_EQ(a.SetSize(1100), 1);
    EXPECT_EQ(a.GetAt(20), 0u);
    EXPECT_EQ(a.GetAt(1099), 0u);
}

TEST(PointerArray, LargeStorageGrowsShrinksAndJumps) {
    // Word by word past the size where storage becomes a region of its own,
    // back down to heap storage, and a jump far beyond (sparse): every word
    // kept where it was, every word gained reads 0.
    const int large = 600000;
    CPointerArray a;
    for (int i = 0; i < large; ++i)
        ASSERT_EQ(a.SetAtGrow(i, 7 + i), 1) << i;
    for (int i = 0; i < large; i += 997)
        ASSERT_EQ(a.GetAt(i), uintptr_t(7 + i)) << i;
    EXPECT_EQ(a.GetAt(large - 1), uintptr_t(6 + large));
    ASSERT_EQ(a.SetSize(large / 2), 1);
    ASSERT_EQ(a.SetSize(large), 1);
    EXPECT_EQ(a.GetAt(large / 2 - 1), uintptr_t(6 + large / 2));
    for (int i = large / 2; i < large; i += 101)
        ASSERT_EQ(a.GetAt(i), 0u) << i;
    ASSERT_EQ(a.SetSize(100), 1);
    EXPECT_EQ(a.GetAt(99), 106u);
    ASSERT_EQ(a.SetAtGrow(2000000, 5), 1);
    EXPECT_EQ(a.GetAt(99), 106u);
    for (int i = 100; i < 2000000; i += 4099)
        ASSERT_EQ(a.GetAt(i), 0u) << i;
    EXPECT_EQ(a.GetAt(2000000), 5u);

    CPointerArray b;
    b.SetAtGrow(3, 1);
    a.Swap(b);  // storage of either kind changes hands with its size
    EXPECT_EQ(b.GetAt(2000000), 5u);
    EXPECT_EQ(a.GetAt(3), 1u);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0u);
}

TEST(PointerArray, RegionGrownPastAShrinkReadsZeroBeyondTheWordsKept) {
    // Large enough to be a region, shrunk within the same storage, then grown
    // by a doubling (where the system can, in place): the words the shrink
    // dropped read 0 like the words added, those kept keep their values.
    const int large = 300000, kept = 270000, grown = 600000;
    CPointerArray a;
    for (int i = 0; i < large; ++i)
        ASSERT_EQ(a.SetAtGrow(i, 3 + i), 1) << i;
    ASSERT_EQ(a.SetSize(kept), 1);
    ASSERT_EQ(a.SetSize(grown), 1);
    for (int i = 0; i < kept; i += 211)
        ASSERT_EQ(a.GetAt(i), uintptr_t(3 + i)) << i;
    EXPECT_EQ(a.GetAt(kept - 1), uintptr_t(2 + kept));
    for (int i = kept; i < grown; ++i)
        ASSERT_EQ(a.GetAt(i), 0u) << i;
    // Grown on word by word, over several doublings.
    for (int i = grown; i < 4 * grown; ++i)
        ASSERT_EQ(a.SetAtGrow(i, i), 1) << i;
    EXPECT_EQ(a.GetAt(kept - 1), uintptr_t(2 + kept));
    EXPECT_EQ(a.GetAt(kept), 0u);
    EXPECT_EQ(a.GetAt(4 * grown - 1), uintptr_t(4 * grown - 1));
}
