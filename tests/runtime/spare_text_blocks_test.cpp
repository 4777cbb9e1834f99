#include "runtime/interp/values/spare_text_blocks.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace spare = tw::spare_text_blocks;

// Each thread keeps its own few blocks, newest first, and frees the rest;
// the ones it still keeps when it ends are freed then (a leak otherwise,
// which the leak checker reports).
TEST(SpareTextBlocks, AThreadKeepsAFewBlocksAndFreesTheRest) {
    std::thread([] {
        EXPECT_EQ(spare::Take(), nullptr);
        std::vector<void*> given;
        for (int i = 0; i < 20; ++i) {
            given.push_back(std::malloc(spare::kBlockBytes));
            spare::Give(given.back());
        }
        std::set<void*> taken;
        for (void* block = spare::Take(); block != nullptr; block = spare::Take())
            taken.insert(block);
        EXPECT_EQ(taken, std::set<void*>(given.begin(), given.begin() + 16));
        for (void* block : taken)
            std::free(block);
        spare::Give(std::malloc(spare::kBlockBytes));
        void* kept = spare::Take();
        EXPECT_NE(kept, nullptr);
        static_cast<char*>(kept)[spare::kBlockBytes - 1] = 1;  // the whole block usable again
        spare::Give(kept);
    }).join();
    std::thread([] { EXPECT_EQ(spare::Take(), nullptr); }).join();
}
