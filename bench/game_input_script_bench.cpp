// Game input from a script: one program calls "GetDeviceValue"("Fire", 1)
// 100,000 times, another "Keyboard.IsKeyDown"("A") 100,000 times, both in
// the same run beside a reference program with the same loop and no call.
// Fire is a Control+A chord held on a fake keyboard, so both of its controls
// are read at every call; IsKeyDown reads a key table of the benchmark. The
// time of a call is the program's time less the reference's, per call.
#include "app/script_modules.h"
#include "bench_timing.h"
#include "script_program.h"
#include "graphics2d/surface_registry.h"
#include "input/ci_keyboard.h"
#include "input/input_device_table.h"
#include "input/script_input_devices.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"
#include "tests/input/fake_input_devices.h"
#include "ui/ci_window.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kCalls = 100000;

// One keyboard whose Control and A are held.
class HeldKeys : public InputDeviceSource {
public:
    int32_t Load(void*, std::vector<InputDeviceRecord>& out) override {
        InputDeviceRecord keyboard;
        keyboard.inputType = kInputTypeKeyboard;
        out.push_back(keyboard);
        return 1;
    }
    void Unload() override {}
    CInputDevice* MakeDevice(const InputDeviceRecord&, uint32_t index, void*, int) override {
        auto* device = new FakeInputDevice(index);
        device->buttons[17] = 1;
        device->buttons[65] = 1;
        return device;
    }
};

bool g_keys[256];
bool ReadKey(int32_t key) { return g_keys[key & 0xFF]; }

// The program fails (an unknown function) unless the last call answered
// `expected`.
std::string Program(const std::string& settings, const char* call, int expected) {
    return "Var w = New Window(100, 100, \"bench\");\n"
           "Var g = New GameInput(w, \"" + settings + "\");\n"
           "g.Start();\n"
           "Var v = 0;\n"
           "Var i = 0;\n"
           "While (i < " + std::to_string(kCalls) + ") {\n"
           "    v = " + call + ";\n"
           "    i = i + 1;\n"
           "}\n"
           "If (v != " + std::to_string(expected) + ") { NotTheExpectedValue(); }\n";
}


}  // namespace

int main() {
    RegisterScriptModules();
    RegisterMainWindowClass();
    RegisterSurfaceClient();  // a window's surface, as a packed program has it
    HeldKeys source;
    InputDeviceTable table(source);
    UseScriptInputDevices(&table);
    g_keys[65] = true;
    CIKeyboard::SetKeyReader(&ReadKey);
    const std::string settings = "game_input_script_bench.txt";
    std::ofstream(settings, std::ios::binary)
        << "Keys\r\n\tPreferredDevices=Keyboard\r\n"
           "\tPlayer 1\r\n\t\tFire\r\n\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n"
           "\tPlayer 2\r\n\t\tFire\r\n\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_CONTROL+KEY_VK_A\r\n";

    const double loop = bench::RunScriptSeconds(Program(settings, "i", kCalls - 1));
    const double value = bench::RunScriptSeconds(Program(settings, "g.GetDeviceValue(\"Fire\", 1)", 65535));
    const double key = bench::RunScriptSeconds(Program(settings, "Keyboard.IsKeyDown(\"A\")", 1));
    std::remove(settings.c_str());
    const double us = 1e6 / kCalls;
    std::printf("%d calls from one script (best of 3 runs each)\n", kCalls);
    std::printf("reference loop (v = i):       %.3f us per pass\n", loop * us);
    std::printf("GetDeviceValue(\"Fire\", 1):    %.3f us per pass, %.3f us per call beyond the loop (%.1fx the loop)\n",
                value * us, (value - loop) * us, value / loop);
    std::printf("Keyboard.IsKeyDown(\"A\"):      %.3f us per pass, %.3f us per call beyond the loop (%.1fx the loop)\n",
                key * us, (key - loop) * us, key / loop);
    UseScriptInputDevices(nullptr);
    CIKeyboard::SetKeyReader(nullptr);
    UnregisterSurfaceClient();
    return 0;
}
