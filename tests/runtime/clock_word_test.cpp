// The platform's clock word: it changes at the clock's steps while held,
// holds share one word, and once the last hold goes its thread stops.
#include "runtime/interp/events/os_clock.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

bool ChangesWithin(const std::atomic<uint32_t>* word, uint32_t ms) {
    const uint32_t before = word->load();
    const uint32_t start = OsTimeMs();
    while (OsTimeMs() - start <= ms)
        if (word->load() != before)
            return true;
    return false;
}

TEST(ClockWord, ChangesWhileHeldAndStandsStillOnceReleased) {
    const std::atomic<uint32_t>* word = OsHoldClockWord();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(OsHoldClockWord(), word);
    EXPECT_TRUE(ChangesWithin(word, 500));
    OsReleaseClockWord();
    EXPECT_TRUE(ChangesWithin(word, 500)) << "one hold is left";
    OsReleaseClockWord();
    const uint32_t stopped = word->load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(word->load(), stopped) << "the last release stops the timer";

    // Held again, a new thread counts on.
    ASSERT_EQ(OsHoldClockWord(), word);
    EXPECT_TRUE(ChangesWithin(word, 500));
    OsReleaseClockWord();
}

// The word changes at least as often as the millisecond clock steps (at
// each millisecond natively, at each tick of the system timer on Windows):
// a loop that looks at it sees the clock's new time within one step. The
// median over a quarter of a second, so that a busy machine's odd late
// wake-up does not decide.
TEST(ClockWord, ChangesAsOftenAsTheClockSteps) {
    const std::atomic<uint32_t>* word = OsHoldClockWord();
    ASSERT_NE(word, nullptr);
    std::vector<uint32_t> clockSteps;  // ms the clock moved between two changes of the word
    uint32_t seen = word->load();
    uint32_t timeSeen = OsTimeMs();
    const uint32_t start = timeSeen;
    while (OsTimeMs() - start < 250) {
        const uint32_t now = word->load();
        if (now == seen)
            continue;
        seen = now;
        const uint32_t time = OsTimeMs();
        clockSteps.push_back(time - timeSeen);
        timeSeen = time;
    }
    OsReleaseClockWord();
    ASSERT_GE(clockSteps.size(), 8u);
    std::sort(clockSteps.begin(), clockSteps.end());
    // A tick of the Windows timer is 15.6 ms at most; waiting for a tick's
    // length would often take two.
    EXPECT_LE(clockSteps[clockSteps.size() / 2], 16u);
}

}  // namespace
