#include "runtime/base/os_thread_slot.h"

#include <gtest/gtest.h>
#include <thread>

// Each slot holds one pointer per thread: null in a thread until set there,
// unchanged by what other threads or other slots set.
TEST(OsThreadSlot, EachThreadAndSlotHoldsItsOwnValue) {
    const int32_t first = OsNewThreadSlot();
    const int32_t second = OsNewThreadSlot();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_NE(first, second);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(OsThreadSlotValue(first), nullptr);
    OsSetThreadSlotValue(first, &a);
    OsSetThreadSlotValue(second, &b);
    std::thread([&] {
        EXPECT_EQ(OsThreadSlotValue(first), nullptr);
        EXPECT_EQ(OsThreadSlotValue(second), nullptr);
        OsSetThreadSlotValue(first, &c);
        EXPECT_EQ(OsThreadSlotValue(first), &c);
        EXPECT_EQ(OsThreadSlotValue(second), nullptr);
    }).join();
    EXPECT_EQ(OsThreadSlotValue(first), &a);
    EXPECT_EQ(OsThreadSlotValue(second), &b);
    OsSetThreadSlotValue(first, nullptr);
    OsSetThreadSlotValue(second, nullptr);
    // The slot no system could give reads null and ignores a value.
    OsSetThreadSlotValue(-1, &a);
    EXPECT_EQ(OsThreadSlotValue(-1), nullptr);
}
