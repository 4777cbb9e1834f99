#include "runtime/interp/objects/object_shape.h"
#include "runtime/interp/objects/object_slabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr std::size_t kBlock = 144;
constexpr std::size_t kPerSlab = (CObjectSlab::kBytes - CObjectSlab::kHeaderBytes) / kBlock;

std::vector<char*> TakeBlocks(CObjectSlabList* list, CObjectShape* shape, std::size_t count) {
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(static_cast<char*>(CObjectSlab::Take(list, shape, kBlock)));
        EXPECT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), static_cast<int>(i), kBlock);  // ASan: the whole block is handed out
    }
    return blocks;
}
}  // namespace

TEST(ObjectSlabs, BlocksLieApartInSlabsThatKnowTheirShape) {
    CObjectShape shape;
    CObjectSlabList* list = shape.SlabsFor(2);
    std::vector<char*> blocks = TakeBlocks(list, &shape, kPerSlab + 3);
    std::vector<char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (CObjectSlab::Of(sorted[i]) == CObjectSlab::Of(sorted[i - 1])) {
            EXPECT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), kBlock);
        }
    }
    for (char* block : blocks) {
        CObjectSlab* slab = CObjectSlab::Of(block);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slab) % CObjectSlab::kBytes, 0u);
        EXPECT_GE(block, reinterpret_cast<char*>(slab) + CObjectSlab::kHeaderBytes);
        EXPECT_LE(block + kBlock, reinterpret_cast<char*>(slab) + CObjectSlab::kBytes);
        EXPECT_EQ(slab->Shape(), &shape);
    }
    // The first slab is full, the second has room.
    EXPECT_EQ(list->full, CObjectSlab::Of(blocks[0]));
    EXPECT_EQ(list->withRoom, CObjectSlab::Of(blocks.back()));
    for (char* block : blocks)
        CObjectSlab::GiveBack(block);
}

TEST(ObjectSlabs, FreedBlocksComeBackAndEmptySlabsAreKeptUpToTheLimit) {
    CObjectShape shape;
    CObjectSlabList* list = shape.SlabsFor(2);
    const std::size_t slabs = CObjectSlab::kKeptEmpty + 2;
    std::vector<char*> blocks = TakeBlocks(list, &shape, slabs * kPerSlab);
    EXPECT_EQ(list->withRoom, nullptr);  // all full

    // A block freed in a full slab brings it back among those with room,
    // and is the next one handed out.
    char* freed = blocks[kPerSlab + 7];
    CObjectSlab::GiveBack(freed);
    EXPECT_EQ(list->withRoom, CObjectSlab::Of(freed));
    EXPECT_EQ(CObjectSlab::Take(list, &shape, kBlock), freed);

    // Emptied, the first kKeptEmpty stay; the others go.
    for (char* block : blocks)
        CObjectSlab::GiveBack(block);
    EXPECT_EQ(list->full, nullptr);
    EXPECT_EQ(list->emptyKept, CObjectSlab::kKeptEmpty);
    std::vector<CObjectSlab*> kept;
    for (CObjectSlab* slab = list->withRoom; slab != nullptr; slab = slab->NextOnList())
        kept.push_back(slab);
    ASSERT_EQ(kept.size(), CObjectSlab::kKeptEmpty);
    for (std::size_t i = 0; i < CObjectSlab::kKeptEmpty; ++i)
        EXPECT_EQ(kept[i], CObjectSlab::Of(blocks[(CObjectSlab::kKeptEmpty - 1 - i) * kPerSlab]));

    // Objects made again fill the kept slabs before any new one is taken.
    std::vector<char*> again = TakeBlocks(list, &shape, CObjectSlab::kKeptEmpty * kPerSlab);
    EXPECT_EQ(list->emptyKept, 0u);
    for (char* block : again)
        EXPECT_NE(std::find(kept.begin(), kept.end(), CObjectSlab::Of(block)), kept.end());
    for (char* block : again)
        CObjectSlab::GiveBack(block);
}

TEST(ObjectSlabs, ASlabOutlivesItsShapeUntilItsLastBlockGoes) {
    char* kept;
    {
        CObjectShape shape;
        std::vector<char*> blocks = TakeBlocks(shape.SlabsFor(3), &shape, kPerSlab + 1);
        kept = blocks[kPerSlab];  // alone in the second slab
        for (std::size_t i = 0; i < kPerSlab; ++i)
            CObjectSlab::GiveBack(blocks[i]);
    }
    // Still readable and writable (ASan: not poisoned) after the shape went.
    std::memset(kept, 1, kBlock);
    CObjectSlab::GiveBack(kept);
}

// The marks of the blocks handed out: what a walk visits and what a
// block tells, with freed room taken again, and a slab given back no
// longer there.
TEST(ObjectSlabs, BlocksHandedOutAreMarkedAndWalked) {
    CObjectShape shape;
    CObjectSlabList* list = shape.SlabsFor(2);
    std::vector<char*> blocks = TakeBlocks(list, &shape, 2 * kPerSlab + 70);  // two full slabs, one with room
    // (Addresses as numbers: a failure prints them, never what they hold.)
    auto walked = [list] {
        std::vector<uintptr_t> seen;
        CObjectSlab::ForEachLive(*list, [&seen](void* block) { seen.push_back(reinterpret_cast<uintptr_t>(block)); });
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    auto addresses = [](const std::vector<char*>& blocks) {
        std::vector<uintptr_t> numbers;
        for (char* block : blocks)
            numbers.push_back(reinterpret_cast<uintptr_t>(block));
        return numbers;
    };
    std::vector<char*> live;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 3 == 1 || (i >= kPerSlab && i < 2 * kPerSlab)) {  // scattered, and all of the second slab
            CObjectSlab::GiveBack(blocks[i]);
        } else {
            live.push_back(blocks[i]);
        }
    }
    std::sort(live.begin(), live.end());
    EXPECT_EQ(walked(), addresses(live));
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(CObjectSlab::IsLive(blocks[i]), std::binary_search(live.begin(), live.end(), blocks[i])) << i;
    EXPECT_FALSE(CObjectSlab::IsLive(blocks[0] + 8));  // inside a block, not at its start

    char* again = static_cast<char*>(CObjectSlab::Take(list, &shape, kBlock));
    EXPECT_TRUE(CObjectSlab::IsLive(again));
    live.insert(std::lower_bound(live.begin(), live.end(), again), again);
    EXPECT_EQ(walked(), addresses(live));

    // The emptied second slab was kept; a slab emptied while the list
    // keeps its most goes.
    EXPECT_TRUE(CObjectSlab::IsMapped(CObjectSlab::Of(blocks[kPerSlab])));
    const uint32_t keptBefore = list->emptyKept;
    list->emptyKept = CObjectSlab::kKeptEmpty;  // as if the list kept its most
    const uint32_t releases = CObjectSlab::Releases();
    CObjectSlab* third = CObjectSlab::Of(blocks.back());
    EXPECT_TRUE(CObjectSlab::IsMapped(third));
    for (char* block : live)
        if (CObjectSlab::Of(block) == third)
            CObjectSlab::GiveBack(block);
    EXPECT_NE(CObjectSlab::Releases(), releases);
    EXPECT_FALSE(CObjectSlab::IsMapped(third));
    list->emptyKept = keptBefore;
    for (char* block : live)
        if (CObjectSlab::Of(block) != third)
            CObjectSlab::GiveBack(block);
}

// A shape's slabs given back are kept for the next slab of any shape:
// objects of passing shapes reuse memory instead of mapping fresh pages.
TEST(ObjectSlabs, MemoryOfAGoneShapesSlabsServesTheNextShape) {
    std::vector<CObjectSlab*> given;
    {
        CObjectShape passing;
        std::vector<char*> blocks = TakeBlocks(passing.SlabsFor(2), &passing, 3 * kPerSlab);
        for (char* block : blocks)
            if (std::find(given.begin(), given.end(), CObjectSlab::Of(block)) == given.end())
                given.push_back(CObjectSlab::Of(block));
        for (char* block : blocks)
            CObjectSlab::GiveBack(block);
    }  // the shape goes: its empty slabs with it
    for (CObjectSlab* slab : given)
        EXPECT_FALSE(CObjectSlab::IsMapped(slab));

    CObjectShape next;
    CObjectSlabList* list = next.SlabsFor(3);
    char* block = static_cast<char*>(CObjectSlab::Take(list, &next, 2 * kBlock));
    ASSERT_NE(block, nullptr);
    CObjectSlab* slab = CObjectSlab::Of(block);
    EXPECT_NE(std::find(given.begin(), given.end(), slab), given.end());
    EXPECT_TRUE(CObjectSlab::IsMapped(slab));
    EXPECT_EQ(slab->Shape(), &next);
    EXPECT_TRUE(CObjectSlab::IsLive(block));
    // Kept memory holds what the gone objects left; fresh pages would be zeros.
    EXPECT_NE(std::count(block, block + 2 * kBlock, 0), static_cast<std::ptrdiff_t>(2 * kBlock));
    std::memset(block, 7, 2 * kBlock);  // ASan: the whole block is handed out again
    CObjectSlab::GiveBack(block);
}

TEST(ObjectSlabs, SizesItCannotHoldAreRefused) {
    CObjectShape shape;
    EXPECT_EQ(CObjectSlab::Take(shape.SlabsFor(1), &shape, 0), nullptr);
    EXPECT_EQ(CObjectSlab::Take(shape.SlabsFor(1), &shape, 36), nullptr);
    EXPECT_EQ(CObjectSlab::Take(shape.SlabsFor(1), &shape, CObjectSlab::kMostBlockBytes + 8), nullptr);
    EXPECT_EQ(shape.SlabsFor(1)->withRoom, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Objects no longer come from the system allocator: a script object used
// after it was deleted must still be reported, and one not yet made too.
TEST(ObjectSlabsDeathTest, BlocksNotHandedOutAreOutOfBounds) {
    CObjectShape shape;
    CObjectSlabList* list = shape.SlabsFor(2);
    char* block = static_cast<char*>(CObjectSlab::Take(list, &shape, kBlock));
    char* next = block + kBlock;  // carved later
    EXPECT_DEATH(*static_cast<volatile char*>(next) = 1, "use-after-poison");
    CObjectSlab::GiveBack(block);
    EXPECT_DEATH(static_cast<volatile char*>(block)[kBlock - 1] = 1, "use-after-poison");
}
#endif
