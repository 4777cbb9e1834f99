// Gaps between message pumps of a script loop whose pace changes: rounds of
// quick statements (an increment) and then slow ones (a long text copied in
// upper case), over and over, with nothing timed. The pump is due once more
// than 50 ms passed since the last one; how late it comes after that shows
// in the upper gaps. The gaps are taken between the pump's polls.
//
//   pump_gaps_bench [pumps] [quick] [slow] [text KB]
//
// Defaults: 400 pumps; 300 quick and 80 slow statements a round; a 256 KB
// text. Prints the slow statement's time and the gaps' median, 90th
// percentile and largest, in ms. Built for the native bench and the Windows
// builds (run under Wine) from this one file.
#include "app/script_modules.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/events/os_clock.h"
#include "runtime/interp/interpretor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> g_pumpTimes;
std::size_t g_pumpsWanted = 400;

void NotePump(CInterpretor* in) {
    g_pumpTimes.push_back(OsTimeMs());
    if (g_pumpTimes.size() == g_pumpsWanted + 1)
        in->m_pendingError = 0;  // the run ends as at End
}

int Argument(int argc, char** argv, int index, int otherwise) {
    return argc > index ? std::atoi(argv[index]) : otherwise;
}

CCompiledProgram Compile(const std::string& source) {
    CScriptCompiler compiler;
    compiler.AddSourceText("gaps", source.c_str(), static_cast<uint32_t>(source.size()), kModuleOwnsText);
    if (!compiler.Compile()) {
        std::fprintf(stderr, "the program does not compile\n");
        std::exit(1);
    }
    return compiler.TakeProgram();
}

// Runs the program to its end (or its End) in a fresh interpreter.
void Run(CCompiledProgram& program) {
    CInterpretor in;
    if (in.Load() != 1)
        std::exit(1);
    in.PrepareRun(&program);
    if (!in.Run(&program, 0)) {
        std::fprintf(stderr, "the program failed: error %d\n", in.GetLastError()->code);
        std::exit(1);
    }
    in.Unload();
}

std::string TextMaking(int kilobytes) {
    return "t = \"abcdefgh\";\n"
           "While (t.Length() < " +
           std::to_string(kilobytes * 1024) +
           ") t = t + t;\n"
           "u = \"\";\n";
}

}  // namespace

int main(int argc, char** argv) {
    RegisterScriptModules();
    g_pumpsWanted = static_cast<std::size_t>(Argument(argc, argv, 1, 400));
    const int quick = Argument(argc, argv, 2, 300);
    const int slow = Argument(argc, argv, 3, 80);
    const int kilobytes = Argument(argc, argv, 4, 256);

    // The slow statement's time, from 200 of them alone.
    CCompiledProgram timing =
        Compile(TextMaking(kilobytes) + "For (j = 0; j < 200; j++) u = t.ToUpperCase();\n");
    const uint32_t start = OsTimeMs();
    Run(timing);
    const double slowMs = (OsTimeMs() - start) / 200.0;

    CCompiledProgram rounds = Compile(TextMaking(kilobytes) + "n = 0;\nWhile (1) {\n    For (i = 0; i < " +
                                      std::to_string(quick) + "; i++) n++;\n    For (j = 0; j < " +
                                      std::to_string(slow) + "; j++) u = t.ToUpperCase();\n}\n");
    CInterpretor::SetPollHook(CInterpretor::kPollNetwork, &NotePump);
    Run(rounds);
    CInterpretor::SetPollHook(CInterpretor::kPollNetwork, nullptr);

    std::vector<uint32_t> gaps;
    for (std::size_t i = 1; i < g_pumpTimes.size(); ++i)
        gaps.push_back(g_pumpTimes[i] - g_pumpTimes[i - 1]);
    if (gaps.empty()) {
        std::fprintf(stderr, "no pumps\n");
        return 1;
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("slow statement %.2f ms; %zu gaps: median %u, p90 %u, max %u ms\n", slowMs, gaps.size(),
                gaps[gaps.size() / 2], gaps[gaps.size() * 9 / 10], gaps.back());
    return 0;
}
