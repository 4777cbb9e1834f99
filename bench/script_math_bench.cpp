// Matrix and quaternion members from a script: one program calls
// "MulMatrix" 100,000 times, another "Slerp" 100,000 times, beside a
// reference program with the same loop and no call, and beside the same
// LMatrix34::Multiply and QuatSlerp calls made directly, all in one run. The
// member-call cost is the program's time less the loop's, per call, against
// the direct call.
#include "app/script_modules.h"
#include "bench_timing.h"
#include "script_program.h"
#include "engine3d/math3d.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCalls = 100000;

// m stays the identity; q stays the identity rotation, as Slerp at t = 0
// answers its start, while o is a quarter turn away so that every call takes
// the spherical path (not the linear one of nearly equal quaternions).
std::string Program(const char* call) {
    return "Var m = New Matrix();\n"
           "m.SetIdentity();\n"
           "Var a = New Matrix();\n"
           "a.SetIdentity();\n"
           "Var q = New Quaternion(1, 0, 0, 0);\n"
           "Var o = New Quaternion(0.70710678, 0, 0, 0.70710678);\n"
           "Var i = 0;\n"
           "While (i < " + std::to_string(kCalls) + ") {\n"
           "    " + call + ";\n"
           "    i = i + 1;\n"
           "}\n"
           "If (m.GetValue(0, 0) != 1 || q.GetW() != 1) { NotTheExpectedValue(); }\n";
}


// The direct calls, on values the compiler cannot fold away.
volatile float g_sink;

double DirectMultiplySeconds() {
    float m[12], a[12];
    LMatrix34::SetIdentity(m);
    LMatrix34::SetIdentity(a);
    return bench::Best([&] {
        for (int i = 0; i < kCalls; ++i) LMatrix34::Multiply(m, a, m);
        g_sink = m[0];
    });
}

double DirectSlerpSeconds() {
    float q[4] = {1, 0, 0, 0};
    const float o[4] = {0.70710678f, 0, 0, 0.70710678f};
    return bench::Best([&] {
        for (int i = 0; i < kCalls; ++i) QuatSlerp(q, o, 0.0f, 0.0f, q);
        g_sink = q[0];
    });
}

}  // namespace

int main() {
    RegisterScriptModules();
    const double loop = bench::RunScriptSeconds(Program("i"));
    const double multiply = bench::RunScriptSeconds(Program("m.MulMatrix(a)"));
    const double slerp = bench::RunScriptSeconds(Program("q.Slerp(o, 0, 0)"));
    const double directMultiply = DirectMultiplySeconds();
    const double directSlerp = DirectSlerpSeconds();
    const double us = 1e6 / kCalls;
    std::printf("%d calls each (best of 3 runs)\n", kCalls);
    std::printf("reference loop:                 %.3f us per pass\n", loop * us);
    std::printf("MulMatrix member:  %.3f us per call beyond the loop; LMatrix34::Multiply %.4f us: %.1fx\n",
                (multiply - loop) * us, directMultiply * us, (multiply - loop) / directMultiply);
    std::printf("Slerp member:      %.3f us per call beyond the loop; QuatSlerp %.4f us: %.1fx\n",
                (slerp - loop) * us, directSlerp * us, (slerp - loop) / directSlerp);
    return 0;
}
