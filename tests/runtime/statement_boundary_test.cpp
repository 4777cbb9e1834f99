// The work between statements falls due at the very next statement boundary
// whatever made it due (an event posted, an error kept by a callback,
// delivery turned back on), also inside a loop's rounds, where the boundaries
// test the countdown alone until something else is due. Each program runs
// both ways: by the translation and by the general evaluator alone.
#include "tests/support/script_event_poster.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct CBoundaryCase {
    const char* name;
    const char* source;
    const char* expected;  // "" or the error text
};

// Loop bodies are longer than the tick period (10 statements), so that work
// done late would be done on another line or in another round.
const CBoundaryCase kCases[] = {
    {"event posted by a method call statement in a round",
     "got = -1;\n"
     "late = 0;\n"
     "Function H(a) { got = a; }\n"
     "p = New Timer();\n"
     "p.OnTimeElapsed = H;\n"
     "For (i = 0; i < 40; i++) {\n"
     "    p.Start(i);\n"
     "    If (got != i) late++;\n"
     "}\n"
     "If (late != 0) FAIL();\n",
     ""},
    {"event posted inside an expression statement in a round",
     "got = -1;\n"
     "late = 0;\n"
     "Function H(a) { got = a; }\n"
     "p = New Timer();\n"
     "p.OnTimeElapsed = H;\n"
     "k = 0;\n"
     "While (k < 40) {\n"
     "    x = p.IsStarted(p.Start(k), 0) + k;\n"
     "    If (got != k) late++;\n"
     "    k++;\n"
     "}\n"
     "If (late != 0) FAIL();\n",
     ""},
    {"events a handler posts come one at each following boundary",
     "trace = \"\";\n"
     "Function H(a) {\n"
     "    trace = trace + a;\n"
     "    If (a < 3) p.Start(a + 1);\n"
     "}\n"
     "p = New Timer();\n"
     "p.OnTimeElapsed = H;\n"
     "For (i = 0; i < 2; i++) {\n"
     "    If (i == 1) p.Start(1);\n"
     "    trace = trace + \"a\";\n"
     "    trace = trace + \"b\";\n"
     "    trace = trace + \"c\";\n"
     "    trace = trace + \"d\";\n"
     "}\n"
     "If (trace != \"abcd1a2b3cd\") FAIL();\n",
     ""},
    {"an event waiting while delivery is off comes once it is on again",
     "got = 0;\n"
     "late = 0;\n"
     "Function H(a) { got = a; }\n"
     "p = New Timer();\n"
     "p.OnTimeElapsed = H;\n"
     "For (i = 1; i < 30; i++) {\n"
     "    p.Stop(0);\n"
     "    p.Start(i);\n"
     "    n = i;\n"
     "    n = n + 1;\n"
     "    If (got == i) late++;\n"
     "    p.Stop(-1);\n"
     "    If (got != i) late++;\n"
     "}\n"
     "If (late != 0) FAIL();\n",
     ""},
    {"an error kept by a callback in a round is raised behind its statement",
     "p = New Timer();\n"
     "For (i = 0; i < 3; i++) {\n"
     "    a = i;\n"
     "    b = a;\n"
     "    c = b;\n"
     "    d = c;\n"
     "    If (i == 1) p.Stop(-4);\n"
     "    e = d;\n"
     "    f = e;\n"
     "    g = f;\n"
     "    h = g;\n"
     "    j = h;\n"
     "    k = j;\n"
     "    m = k;\n"
     "}\n",
     "Error #61 at line 7."},
};

std::string RunWay(const CBoundaryCase& test, bool fastPaths) {
    CInterpretor interpretor;
    interpretor.m_fastPaths = fastPaths;
    return RunScriptText(interpretor, "boundary", test.source);
}

TEST(StatementBoundary, DueWorkIsDoneAtTheNextBoundaryEveryWay) {
    for (const CBoundaryCase& test : kCases) {
        std::string expected = *test.expected != 0 ? std::string("boundary: ") + test.expected : "";
        EXPECT_EQ(RunWay(test, true), expected) << test.name << " (translation)";
        EXPECT_EQ(RunWay(test, false), expected) << test.name << " (general evaluator)";
    }
}

}  // namespace
