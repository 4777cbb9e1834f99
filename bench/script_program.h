#pragma once
// A script program compiled once and run best of three (bench::Best) on one
// loaded interpreter: its time in seconds. A program that does not compile
// or fails ends the benchmark.
#include "bench_timing.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

inline double RunScriptSeconds(const std::string& source) {
    CScriptCompiler compiler;
    compiler.AddSourceText("bench", source.c_str(), static_cast<uint32_t>(source.size()), kModuleOwnsText);
    if (!compiler.Compile()) {
        std::fprintf(stderr, "the program does not compile\n");
        std::exit(1);
    }
    CCompiledProgram program = compiler.TakeProgram();
    CInterpretor in;
    if (in.Load() != 1) std::exit(1);
    const double seconds = Best([&] {
        in.PrepareRun(&program);
        if (!in.Run(&program, 0)) {
            std::fprintf(stderr, "the program failed: error %d\n", in.GetLastError()->code);
            std::exit(1);
        }
    });
    in.Unload();
    return seconds;
}

}  // namespace bench
