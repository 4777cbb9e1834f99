#include "engine3d/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

TEST(BlockPool, BlocksAreDistinctAlignedAndFreedOnesServeFirst) {
    LBlockPool pool(40, 8);
    ASSERT_EQ(pool.GetBlockSize(), 40u);
    // Enough blocks for several slabs.
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 3000; ++i) {
        auto* block = static_cast<unsigned char*>(pool.Take());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        std::memset(block, i & 0xFF, 40);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.GetBlocksInUse(), 3000u);
    // No block overlaps another: each still holds its own fill.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (int b = 0; b < 40; ++b) ASSERT_EQ(blocks[i][b], i & 0xFF) << "block " << i;
    // Freed blocks come back before the pool takes more from the heap.
    const std::set<unsigned char*> given(blocks.begin() + 1000, blocks.begin() + 2000);
    for (unsigned char* block : given) pool.Give(block);
    EXPECT_EQ(pool.GetBlocksInUse(), 2000u);
    const size_t slabBytes = pool.GetSlabBytes();
    std::set<unsigned char*> taken;
    for (int i = 0; i < 1000; ++i) taken.insert(static_cast<unsigned char*>(pool.Take()));
    EXPECT_EQ(taken, given);
    EXPECT_EQ(pool.GetSlabBytes(), slabBytes);
    for (unsigned char* block : blocks) pool.Give(block);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    pool.Give(nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

// A plain pool, and a paired one whose blocks lie over dozens of slabs.
struct PoolShape {
    size_t size, alignment, pairOffset;
};
const PoolShape kPlainAndPairedPools[] = {{48, 8, 0}, {64, 64, size_t(1) << 14}};

// Records freed in any order are handed out again in address order, so
// records made one after another lie one after another, as when cut from a
// fresh slab: a whole scene given back shuffled, then every other block
// given back backwards. Each time the same blocks return and no slab is
// added. A paired pool's blocks (over dozens of slabs, sorted by the
// slabs' own places) as well as a plain pool's.
TEST(BlockPool, BlocksGivenBackInAnyOrderReturnInAddressOrder) {
    for (const PoolShape& c : kPlainAndPairedPools) {
        LBlockPool pool(c.size, c.alignment, c.pairOffset);
        std::vector<void*> blocks;
        for (int i = 0; i < 20000; ++i) blocks.push_back(pool.Take());
        const size_t slabBytes = pool.GetSlabBytes();
        std::mt19937 rng(5);
        std::shuffle(blocks.begin(), blocks.end(), rng);
        const auto giveBackAndTake = [&pool, &c](const std::vector<void*>& given) {
            for (void* block : given) pool.Give(block);
            std::vector<void*> taken;
            for (size_t i = 0; i < given.size(); ++i) taken.push_back(pool.Take());
            EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end(), [](void* a, void* b) {
                return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
            })) << c.pairOffset;
            EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()), std::set<void*>(given.begin(), given.end()))
                << c.pairOffset;
            return taken;
        };
        blocks = giveBackAndTake(blocks);
        std::vector<void*> half;
        for (size_t i = blocks.size(); i-- > 0;)
            if (i % 2) half.push_back(blocks[i]);
        giveBackAndTake(half);
        EXPECT_EQ(pool.GetSlabBytes(), slabBytes);
        EXPECT_EQ(pool.GetBlocksInUse(), blocks.size());
        for (void* block : blocks) pool.Give(block);
        EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    }
}

// The blocks of the two ends of a large pool's memory given back shuffled,
// and then blocks from all over it: too far apart for one bitmap over the
// range between them, they still come back in address order, each once.
TEST(BlockPool, BlocksFarApartGivenBackShuffledReturnInAddressOrder) {
    const auto byAddress = [](void* a, void* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); };
    for (const PoolShape& c : kPlainAndPairedPools) {
        LBlockPool pool(c.size, c.alignment, c.pairOffset);
        std::vector<void*> blocks;
        for (int i = 0; i < 200000; ++i) blocks.push_back(pool.Take());
        std::sort(blocks.begin(), blocks.end(), byAddress);
        std::mt19937 rng(3);
        const size_t end = 1500;
        std::vector<void*> ends(blocks.begin(), blocks.begin() + end);
        ends.insert(ends.end(), blocks.end() - end, blocks.end());
        std::vector<void*> spread;
        for (size_t i = end; i + end < blocks.size(); i += 97) spread.push_back(blocks[i]);
        for (const std::vector<void*>* given : {&ends, &spread}) {
            std::vector<void*> shuffled = *given;
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            for (void* block : shuffled) pool.Give(block);
            std::vector<void*> taken;
            for (size_t i = 0; i < shuffled.size(); ++i) taken.push_back(pool.Take());
            EXPECT_EQ(taken, *given) << c.pairOffset << " " << given->size();
        }
        for (void* block : blocks) pool.Give(block);
        EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    }
}

// Blocks of one slab given back shuffled, all of them or every second,
// third or seventh (the sort then sees them close together or spread out):
// each time they come back in address order, each once.
TEST(BlockPool, BlocksOfOneSlabGivenBackShuffledReturnInAddressOrder) {
    LBlockPool pool(48, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 30000; ++i) blocks.push_back(pool.Take());
    const auto byAddress = [](void* a, void* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); };
    std::sort(blocks.begin(), blocks.end(), byAddress);
    // The longest run of blocks one after another: one slab's.
    size_t best = 0, bestLength = 1;
    for (size_t start = 0, i = 1; i <= blocks.size(); ++i)
        if (i == blocks.size() || reinterpret_cast<uintptr_t>(blocks[i]) != reinterpret_cast<uintptr_t>(blocks[i - 1]) + 48) {
            if (i - start > bestLength) best = start, bestLength = i - start;
            start = i;
        }
    ASSERT_GE(bestLength, 8000u);
    std::mt19937 rng(11);
    for (size_t step : {1, 2, 3, 7}) {
        std::vector<void*> given;
        for (size_t i = 0; i < bestLength; i += step) given.push_back(blocks[best + i]);
        std::shuffle(given.begin(), given.end(), rng);
        for (void* block : given) pool.Give(block);
        std::vector<void*> taken;
        for (size_t i = 0; i < given.size(); ++i) taken.push_back(pool.Take());
        EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end(), byAddress)) << step;
        EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()), std::set<void*>(given.begin(), given.end())) << step;
    }
    for (void* block : blocks) pool.Give(block);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

// After a sort, the stack below the blocks given back since is still in
// order: those blocks are sorted and merged in. Blocks taken from the top
// and given back (the lowest ones), alone or with blocks that fall between
// the ones still free, in address order, against it or shuffled: all come
// back in address order, each once.
TEST(BlockPool, BlocksGivenBackAfterASortAreMergedIntoIt) {
    enum Order { kShuffled, kAscending, kDescending };
    const struct {
        Order order;
        bool between;  // also blocks lying between the free ones
    } cases[] = {{kShuffled, false}, {kAscending, false}, {kDescending, false},
                 {kShuffled, true},  {kAscending, true},  {kDescending, true}};
    const auto byAddress = [](void* a, void* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); };
    for (const auto& c : cases) {
        LBlockPool pool(48, 8);
        std::vector<void*> blocks;
        for (int i = 0; i < 20000; ++i) blocks.push_back(pool.Take());
        std::sort(blocks.begin(), blocks.end(), byAddress);
        std::vector<void*> even, odd;
        for (size_t i = 0; i < blocks.size(); ++i) (i % 2 ? odd : even).push_back(blocks[i]);
        std::mt19937 rng(7);
        std::shuffle(even.begin(), even.end(), rng);
        for (void* block : even) pool.Give(block);
        // The lowest even blocks, taken after the first sort.
        std::vector<void*> given;
        for (int i = 0; i < 3000; ++i) given.push_back(pool.Take());
        if (c.between) given.insert(given.end(), odd.begin(), odd.begin() + 3000);
        if (c.order == kShuffled) std::shuffle(given.begin(), given.end(), rng);
        if (c.order != kShuffled) std::sort(given.begin(), given.end(), byAddress);
        if (c.order == kDescending) std::reverse(given.begin(), given.end());
        for (void* block : given) pool.Give(block);
        std::vector<void*> free = even;
        if (c.between) free.insert(free.end(), odd.begin(), odd.begin() + 3000);
        std::vector<void*> taken;
        for (size_t i = 0; i < free.size(); ++i) taken.push_back(pool.Take());
        EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end(), byAddress)) << c.order << " " << c.between;
        EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()), std::set<void*>(free.begin(), free.end()))
            << c.order << " " << c.between;
        for (void* block : blocks) pool.Give(block);
        EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    }
}

TEST(BlockPool, BlocksOfWholeCacheLinesStartOnALine) {
    // So that a 128-byte vertex touches two lines, not three; other sizes
    // keep their own alignment. Several slabs each.
    const struct {
        size_t size, alignment, lineAligned;
    } cases[] = {{64, 16, 64}, {128, 16, 64}, {192, 8, 64}, {128, 128, 128}, {48, 16, 16}, {144, 16, 16}};
    for (const auto& c : cases) {
        LBlockPool pool(c.size, c.alignment);
        std::vector<void*> blocks;
        for (int i = 0; i < 600; ++i) {
            blocks.push_back(pool.Take());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % c.lineAligned, 0u) << c.size << " block " << i;
        }
        for (void* block : blocks) pool.Give(block);
    }
}

// A paired pool: every block's partner lies the pair offset after it, no
// block or partner overlaps another over several slabs, and blocks taken one
// after another from a fresh slab lie side by side. Under AddressSanitizer a
// given-back block's partner is poisoned too, and blocks lie in listed
// regions.
TEST(BlockPool, PairedBlocksHaveTheirOwnPartnerAtTheOffset) {
    constexpr size_t kOffset = size_t(1) << 14, kSize = 64;
    LBlockPool pool(kSize, 64, kOffset);
    EXPECT_EQ(pool.GetPairOffset(), kOffset);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 1000; ++i) {  // about four slabs
        auto* block = static_cast<unsigned char*>(pool.Take());
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        ASSERT_LT(reinterpret_cast<uintptr_t>(block) % (2 * kOffset), kOffset) << "block " << i;
        EXPECT_TRUE(InPairedRegion(block, kOffset));
        if (i % 255 != 0) {
            EXPECT_EQ(block, blocks.back() + kSize) << "block " << i;
        }
        std::memset(block, i & 0xFF, kSize);
        std::memset(block + kOffset, ~i & 0xFF, kSize);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.GetSlabBytes() % (2 * kOffset), 0u);
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t b = 0; b < kSize; ++b) {
            ASSERT_EQ(blocks[i][b], uint8_t(i)) << "block " << i;
            ASSERT_EQ(blocks[i][kOffset + b], uint8_t(~i)) << "partner " << i;
        }
    pool.Give(blocks[10]);
#ifdef TW_POOL_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[10] + kOffset + kSize - 1));
    EXPECT_FALSE(__asan_address_is_poisoned(blocks[11] + kOffset));
    int onStack = 0;
    EXPECT_FALSE(InPairedRegion(&onStack, kOffset));
#endif
    EXPECT_EQ(pool.Take(), blocks[10]);
    for (unsigned char* block : blocks) pool.Give(block);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

TEST(BlockPool, SizesRoundUpToTheAlignmentAndHoldTheFreeLink) {
    const struct {
        size_t size, alignment, expected;
    } cases[] = {{1, 4, sizeof(void*)}, {1, 8, 8}, {40, 8, 40}, {41, 8, 48}, {41, 16, 48}, {600, 16, 608}, {2048, 16, 2048}};
    for (const auto& c : cases) {
        LBlockPool pool(c.size, c.alignment);
        EXPECT_EQ(pool.GetBlockSize(), c.expected) << c.size << " / " << c.alignment;
        // Two blocks never overlap, also when one is larger than a first slab.
        void* a = pool.Take();
        void* b = pool.Take();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const intptr_t gap = reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b);
        EXPECT_GE(gap < 0 ? -gap : gap, intptr_t(c.expected));
        pool.Give(a);
        pool.Give(b);
    }
}

namespace {
struct Small : LPooledObject {
    explicit Small(bool fail = false) {
        if (fail) throw std::runtime_error("constructor failed");
    }
    virtual ~Small() = default;
    int32_t value = 7;
};
struct Large : Small {
    char more[200] = {};
};
struct Huge : Small {
    char more[kPooledObjectLimit] = {};
};
}  // namespace

// Every derived class goes back to the pool of its own size, also when it is
// deleted through a base pointer or its constructor throws.
TEST(BlockPool, PooledObjectsReturnToThePoolOfTheirOwnSize) {
    LBlockPool* small = PooledObjectPool(sizeof(Small));
    LBlockPool* large = PooledObjectPool(sizeof(Large));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, large);
    EXPECT_EQ(PooledObjectPool(sizeof(Huge)), nullptr);
    const size_t smallBefore = small->GetBlocksInUse(), largeBefore = large->GetBlocksInUse();

    std::vector<Small*> objects;
    for (int i = 0; i < 100; ++i) objects.push_back(i % 2 ? new Large : new Small);
    objects.push_back(new Huge);  // from the heap
    EXPECT_EQ(small->GetBlocksInUse(), smallBefore + 50);
    EXPECT_EQ(large->GetBlocksInUse(), largeBefore + 50);
    for (Small* o : objects) EXPECT_EQ(o->value, 7);
    for (Small* o : objects) delete o;
    EXPECT_EQ(small->GetBlocksInUse(), smallBefore);
    EXPECT_EQ(large->GetBlocksInUse(), largeBefore);

    EXPECT_THROW(new Small(true), std::runtime_error);
    EXPECT_EQ(small->GetBlocksInUse(), smallBefore);
}
