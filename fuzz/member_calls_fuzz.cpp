// Member calls over every registered script class: the input's bytes choose a
// program (tests/support/member_call_generator.h: objects made with random
// constructor arguments, member calls with edge values and other objects,
// event handlers, Delete, ticks of the operation loop, all under an error
// handler), which runs on a loaded interpreter in a fresh temporary folder;
// a broken interpreter invariant aborts, as a crash or a sanitizer report
// does. The class list and member tables are read from the registry at run
// time: a newly registered class is fuzzed without an edit here.
//
// A long run (natively, under the sanitizers), from the top of the tree:
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_member_calls
//   mkdir -p /tmp/mc && cp fuzz/corpus/member_calls/* /tmp/mc/
//   build/fuzz/fuzz/fuzz_member_calls -fork=8 -ignore_crashes=1 -max_total_time=1800
//       -timeout=60 -rss_limit_mb=4096 -artifact_prefix=/tmp/mc- /tmp/mc   (one line)
// TW_MEMBER_CALLS_PRINT=1 prints each program before it runs (to turn a
// crashing input into a script: run the target on that one file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/script_modules.h"
#include "runtime/interp/process_hooks.h"
#include "tests/support/member_call_generator.h"
#include "tests/support/member_call_run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterScriptModules();
    RunProcessStartHooks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool print = std::getenv("TW_MEMBER_CALLS_PRINT") != nullptr;
    differential::CChoices choices(data, size);
    const std::string source = membercalls::CMemberCallGenerator(choices, membercalls::EWaiting::kNothingShows).Generate();
    if (print)
        std::fprintf(stderr, "---- program\n%s", source.c_str());
    const membercalls::COutcome outcome = membercalls::RunProgram(source);
    // The generator writes only well-formed programs, and every error of a
    // member call goes to the handler: a compile error, or a run that stops
    // with an error, is a fault too.
    if (!outcome.compiled || !outcome.broken.empty() || !membercalls::EndedCleanly(outcome)) {
        std::fprintf(stderr, "%s\n----\ncompiled %d, error %d (%s), invariant: %s\n", source.c_str(), outcome.compiled,
                     outcome.errorCode, outcome.message.c_str(), outcome.broken.c_str());
        std::abort();
    }
    return 0;
}
