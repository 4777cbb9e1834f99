// SharedLibrary.CallFunction of a 4-argument export ("Sum4", "IIII") beside
// a direct call of the same export through a function pointer, in one
// program: calls per second of each and their ratio. The export is the test
// library's (tests/tw_test_library.dll of the same build).
#include <windows.h>

#include <cstdio>
#include <string>

#include "../bench_timing.h"
#include "runtime/classes/class_registry.h"
#include "runtime/interp/interpretor.h"
#include "scriptsys/ci_shared_library_members.h"
#include "app/script_modules.h"

namespace {

std::string TestLibraryPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "..\\..\\tests\\tw_test_library.dll";
}

// Puts the arguments in the current frame and calls the member, as the
// interpreter does.
int32_t CallMember(CInterpretor& in, CIBaseClassImpl* object, int32_t member, const char* name, const char* signature,
                   int a, int b, int c, int d) {
    in.SetArgCount(6);
    in.GetArg(0)->SetString(name, 0);
    in.GetArg(1)->SetString(signature, 0);
    in.GetArg(2)->SetInt(a);
    in.GetArg(3)->SetInt(b);
    in.GetArg(4)->SetInt(c);
    in.GetArg(5)->SetInt(d);
    in.m_currentMemberId = static_cast<uint16_t>(member);
    object->CallMember(member);
    return in.Result()->GetInt();
}

}  // namespace

int main() {
    RegisterScriptModules();
    const std::string library = TestLibraryPath();
    CInterpretor in;
    in.PrepareRun(nullptr);
    in.SetArgCount(1);
    in.GetArg(0)->SetString(library.c_str(), 0);
    CIBaseClassImpl* object = in.CreateObject(kClassSharedLibrary);
    HMODULE module = LoadLibraryA(library.c_str());
    using Sum4 = int(WINAPI*)(int, int, int, int);
    auto direct = reinterpret_cast<Sum4>(reinterpret_cast<void*>(GetProcAddress(module, "Sum4")));
    if (!object || !direct || CallMember(in, object, kSharedLibraryCallFunction, "Sum4", "IIII", 1, 2, 3, 4) != 10) {
        std::printf("the test library %s did not load\n", library.c_str());
        return 1;
    }
    volatile int sink = 0;
    double script = 1e30, pointer = 1e30;
    for (int round = 0; round < 5; ++round) {
        const double s = bench::BestMillisecondsPerCall([&] {
            for (int k = 0; k < 1000; ++k)
                sink = sink + CallMember(in, object, kSharedLibraryCallFunction, "Sum4", "IIII", k, 2, 3, 4);
        }, 3);
        const double p = bench::BestMillisecondsPerCall([&] {
            for (int k = 0; k < 1000; ++k) sink = sink + direct(k, 2, 3, 4);
        }, 3);
        if (s < script) script = s;
        if (p < pointer) pointer = p;
    }
    std::printf("CallFunction      %12.0f calls/s\n", 1000.0 / script * 1000.0);
    std::printf("function pointer  %12.0f calls/s\n", 1000.0 / pointer * 1000.0);
    std::printf("ratio (pointer time / CallFunction time) %.4f; CallFunction is %.1f x slower\n", pointer / script,
                script / pointer);
    FreeLibrary(module);
    return 0;
}
