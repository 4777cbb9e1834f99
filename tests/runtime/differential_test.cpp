// The fast paths (the translation) against the general evaluator alone: random programs over the operation
// set (tests/support/program_generator.h) run each way must
// end with the same error text (line included), leave the same global
// variables and pass the same number of statement boundaries. A few hundred programs of a fixed seed here;
// TW_DIFFERENTIAL_COUNT=N runs N of them (and TW_DIFFERENTIAL_SEED another
// first seed) for a longer campaign; TW_DIFFERENTIAL_VERBOSE=1 counts how
// the programs ended (=2: each program's ending, with the line it names).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "tests/support/program_generator.h"

namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 10) : fallback;
}

// The line an error names ("Error #12 at line 7."), and the program's
// length: where in the program it stopped.
std::string LineOf(const std::string& source, const std::string& error) {
    const size_t at = error.find(" at line ");
    const long line = at == std::string::npos ? 0 : std::strtol(error.c_str() + at + 9, nullptr, 10);
    long lines = 0, n = 0;
    std::string text;
    for (size_t begin = 0; begin < source.size(); ++lines) {
        size_t end = source.find('\n', begin);
        if (end == std::string::npos)
            end = source.size();
        if (++n == line)
            text = source.substr(begin, end - begin);
        begin = end + 1;
    }
    return "(of " + std::to_string(lines) + "): " + text;
}

TEST(Differential, RandomProgramsRunAlikeWithAndWithoutTheFastPaths) {
    const uint64_t count = FromEnvironment("TW_DIFFERENTIAL_COUNT", 250);
    const uint64_t first = FromEnvironment("TW_DIFFERENTIAL_SEED", 1);
    const uint64_t verbose = FromEnvironment("TW_DIFFERENTIAL_VERBOSE", 0);
    std::map<std::string, int> endings;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        differential::CChoices choices(seed);
        const std::string source = differential::CProgramGenerator(choices).Generate();
        const differential::COutcome fast = differential::RunProgram(source, true);
        const differential::COutcome general = differential::RunProgram(source, false);
        ASSERT_EQ(fast.error.rfind("compile:", 0), std::string::npos) << fast.error << "\n" << source;
        ASSERT_EQ(fast.error, general.error) << "seed " << seed << "\n" << source;
        ASSERT_EQ(fast.variables, general.variables) << "seed " << seed << "\n" << source;
        // The work between statements comes at the same boundaries.
        ASSERT_EQ(fast.boundaries, general.boundaries) << "seed " << seed << "\n" << source;
        ASSERT_NE(fast.variables.find("v0@0="), std::string::npos) << fast.error << "\n" << source;
        if (endings[fast.error.substr(0, fast.error.find(" at line"))]++ == 0 && verbose == 1)
            std::printf("seed %llu: %s\n%s\n", static_cast<unsigned long long>(seed), fast.error.c_str(), source.c_str());
        if (verbose == 2)
            std::printf("seed %llu: %s %s\n", static_cast<unsigned long long>(seed), fast.error.c_str(),
                        LineOf(source, fast.error).c_str());
    }
    for (const auto& [ending, times] : endings)
        if (verbose)
            std::printf("%6d  %s\n", times, ending.empty() ? "ran to its end" : ending.c_str());
    // The programs end in several ways, not all alike, and most run far:
    // a third or more to their end, no one error stops more than a
    // quarter of them.
    if (count >= 100) {
        EXPECT_GE(endings.size(), 6u);
        EXPECT_GE(endings[""] * 3, static_cast<int>(count)) << "too few programs ran to their end";
        for (const auto& [ending, times] : endings)
            if (!ending.empty()) {
                EXPECT_LE(times * 4, static_cast<int>(count)) << ending << " stops too many programs";
            }
    }
}

// With a short tick period the work between statements falls due inside
// loop rounds again and again; each way must still do it at the same
// boundaries (and go on the same way behind them), so every run leaves the
// same countdown. The campaign variables above choose its programs too.
TEST(Differential, RandomProgramsKeepTheTickPeriodEveryWay) {
    const uint64_t count = FromEnvironment("TW_DIFFERENTIAL_COUNT", 200);
    const uint64_t first = FromEnvironment("TW_DIFFERENTIAL_SEED", 1);
    for (const int32_t period : {1, 7}) {
        for (uint64_t seed = first; seed < first + count; ++seed) {
            differential::CChoices choices(seed);
            const std::string source = differential::CProgramGenerator(choices).Generate();
            const differential::COutcome general = differential::RunProgram(source, false, period);
            const differential::COutcome fast = differential::RunProgram(source, true, period);
            ASSERT_EQ(fast.error, general.error) << "period " << period << ", seed " << seed << "\n" << source;
            ASSERT_EQ(fast.variables, general.variables) << "period " << period << ", seed " << seed;
            ASSERT_EQ(fast.countdown, general.countdown) << "period " << period << ", seed " << seed << "\n" << source;
        }
    }
}

// Statements of every kind, empty ones among them, leave the same variables
// and pass the same statement boundaries whichever way they run.
TEST(Differential, StatementBoundariesAreTheSameEveryWay) {
    const char* const sources[] = {
        // Empty statements: one before a statement is stepped over with it.
        "a = 1;;\nb = 2;;;\n;\nIf (a) ;\nFor (i = 0; i < 3; i++) ;\n",
        // If and Else chains, with and without braces.
        "n = 0;\nFor (i = 0; i < 6; i++) {\n    If (i % 3 == 0) n++;\n    Else If (i % 3 == 1) { n += 2; }\n"
        "    Else { n += 3; n--; }\n}\n",
        // Break and Continue out of plain blocks, While and For.
        "n = 0;\nk = 0;\nWhile (k < 9) {\n    k++;\n    { If (k == 2) Continue; }\n    If (k == 7) { Break; }\n"
        "    n++;\n}\nFor (i = 0;; i++) { If (i > 4) Break; }\n",
        // Switch with fall-through, Default, and a loop inside.
        "t = 0;\nFor (i = 0; i < 7; i++) {\n    Switch (i % 4) {\n        Case 0: t++;\n        Case 1: t += 2; Break;\n"
        "        Case 2: For (j = 0; j < 2; j++) t++; Break;\n        Default: t--;\n    }\n}\n",
        // Calls: Return from inside loops and blocks, no Return, recursion.
        "Function F(n) {\n    For (i = 0; i < 5; i++) { If (i == n) Return i * 2; }\n    Return;\n}\n"
        "Function G() { x = 1; }\nFunction R(n) { If (n <= 0) Return 0; Return R(n - 1) + 1; }\n"
        "a = F(2) + F(9);\nG();\nc = G() + 1;\nb = R(4);\n",
        // An error inside a loop ends the run at the same boundary.
        "n = 0;\nFor (i = 3; i > -2; i--) {\n    n += 12 / i;\n}\n",
    };
    for (const char* source : sources) {
        const differential::COutcome general = differential::RunProgram(source, false);
        const differential::COutcome fast = differential::RunProgram(source, true);
        EXPECT_EQ(fast.error, general.error) << source;
        EXPECT_EQ(fast.variables, general.variables) << source;
        EXPECT_EQ(fast.boundaries, general.boundaries) << source;
    }
}

// The text lent by t = t + a + b goes back as it was when an operand cannot
// be added, on every path.
TEST(Differential, TextBuildingKeepsTheOldTextWhenAnOperandFails) {
    const std::string source =
        "Function Thing() { This.n = 1; }\n"
        "o = New Thing();\n"
        "t = \"kept\";\n"
        "t = t + \"x\";\n"
        "t = t + \"y\" + 2 + o;\n";
    for (const bool fast : {true, false}) {
        const differential::COutcome outcome = differential::RunProgram(source, fast);
        EXPECT_EQ(outcome.error, "Error #18 at line 5.");
        EXPECT_NE(outcome.variables.find("t@0=t\"keptx\"\n"), std::string::npos) << outcome.variables;
    }
}

}  // namespace
