#include "runtime/base/os_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

// A growing region has address space set aside after it: it grows where it
// lies to eight times its first size, its bytes kept and the bytes added
// zero, and no further (the storage then moves); given back whole.
TEST(OsMemoryWin, GrowingRegionGrowsInPlaceWithinItsReservation) {
    const std::size_t first = kOsRegionAlign;
    auto* region = static_cast<unsigned char*>(OsTakeGrowingRegion(first));
    ASSERT_NE(region, nullptr);
    region[0] = 1;
    region[first - 1] = 2;
    std::size_t size = first;
    for (std::size_t next = 2 * first; next <= 8 * first; next *= 2) {
        ASSERT_TRUE(OsGrowRegion(region, size, next)) << next;
        for (std::size_t at = size; at < next; at += 4096)
            ASSERT_EQ(region[at], 0) << at;
        EXPECT_EQ(region[next - 1], 0);
        region[next - 1] = 3;
        size = next;
    }
    EXPECT_EQ(region[0], 1);
    EXPECT_EQ(region[first - 1], 2);
    EXPECT_FALSE(OsGrowRegion(region, size, 2 * size));
    EXPECT_EQ(region[size - 1], 3);
    OsGiveBackRegion(region, size);

    // A region taken for a size that does not grow has nothing set aside.
    void* fixed = OsTakeRegion(first, true);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(OsGrowRegion(fixed, first, 2 * first));
    OsGiveBackRegion(fixed, first);
}
