// Generated member calls over every registered script class (the programs of
// the member-call fuzzer, tests/support/member_call_generator.h) from fixed
// seeds: natively under the sanitizers, and in the Windows build under Wine
// with real windows and controls, where boxes and dialogs that wait for a
// click are left out. Each run must end cleanly with the interpreter's
// invariants intact; a failure prints the program.
#include "runtime/interp/process_hooks.h"
#include "tests/support/member_call_generator.h"
#include "tests/support/member_call_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

#ifdef _WIN32
constexpr membercalls::EWaiting kWaiting = membercalls::EWaiting::kBlocks;
constexpr int kPrograms = 200;
#else
constexpr membercalls::EWaiting kWaiting = membercalls::EWaiting::kNothingShows;
constexpr int kPrograms = 60;
#endif

class MemberCallsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunProcessStartHooks(); }
    static void TearDownTestSuite() { RunProcessStopHooks(); }
};

// TW_MEMBER_CALLS_SEEDS=first:count runs other seeds (a longer run outside
// the test command), naming each seed on stderr before it runs.
TEST_F(MemberCallsTest, SeededProgramsEndCleanly) {
    uint64_t first = 1, count = kPrograms;
    const char* seeds = std::getenv("TW_MEMBER_CALLS_SEEDS");
    const bool named = seeds != nullptr;
    if (named && std::sscanf(seeds, "%llu:%llu", reinterpret_cast<unsigned long long*>(&first),
                             reinterpret_cast<unsigned long long*>(&count)) != 2)
        GTEST_SKIP() << "TW_MEMBER_CALLS_SEEDS must be first:count";
    for (uint64_t seed = first; seed < first + count; ++seed) {
        if (named)
            std::fprintf(stderr, "seed %llu\n", static_cast<unsigned long long>(seed));
        differential::CChoices choices(seed);
        const std::string source = membercalls::CMemberCallGenerator(choices, kWaiting, 30).Generate();
        const membercalls::COutcome outcome = membercalls::RunProgram(source);
        ASSERT_TRUE(membercalls::EndedCleanly(outcome) && outcome.broken.empty())
            << "seed " << seed << ": error " << outcome.errorCode << " " << outcome.message << "; invariant: "
            << outcome.broken << "\n"
            << source;
    }
}

// The generator reads the registry: every class with a binding is reached,
// none is named in the generator.
TEST_F(MemberCallsTest, EveryBoundClassIsPlanned) {
    const std::vector<membercalls::CClassPlan> plans = membercalls::RegisteredClasses(kWaiting);
    int bound = 0;
    for (int id = kFirstClassId; id <= kLastClassId; ++id)
        if (const CClassBinding* b = GetClassBinding(id); b != nullptr && b->factory != nullptr)
            ++bound;
    EXPECT_EQ(static_cast<int>(plans.size()), bound);
    for (const membercalls::CClassPlan& plan : plans)
        EXPECT_FALSE(plan.methods.empty() && plan.events.empty()) << plan.name;
}

}  // namespace
