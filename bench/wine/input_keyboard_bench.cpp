// The cost of one game input action value read from the real keyboard under
// Wine (through DirectInput, and through the USER fallback) beside the same
// setting over a fake keyboard: one binding of two keys, neither down, so
// each value reads the main key once. The three run alternately.
#include <windows.h>

#include <cstdio>
#include <string>

#include "../bench_timing.h"
#include "input/game_input_manager.h"
#include "input/input_device_table.h"
#include "input/win32/windows_input_source.h"
#include "runtime/io/memory_stream.h"
#include "tests/input/fake_input_devices.h"

namespace {

const char kSettings[] =
    "Bench\r\n\tPreferredDevices=Keyboard\r\n\tPlayer 1\r\n\t\tFire\r\n\t\t\tKeyboard\r\n"
    "\t\t\t\tKEY_VK_A+KEY_VK_CONTROL\r\n";

bool Start(CGameInputManager& manager) {
    CMemoryStream in;
    in.Attach(kSettings, static_cast<int32_t>(sizeof kSettings - 1));
    return manager.ReadInputSettings(&in) && manager.Start(0) && manager.GetSharedDevice(3);
}

}  // namespace

int main() {
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    WindowsInputSource directInputSource(1), fallbackSource(0);
    InputDeviceTable directInputTable(directInputSource), fallbackTable(fallbackSource);
    FakeDeviceTable fakeTable({kInputTypeKeyboard});
    CGameInputManager directInput(directInputTable, GetModuleHandleA(nullptr), window);
    CGameInputManager fallback(fallbackTable, GetModuleHandleA(nullptr), window);
    CGameInputManager fake(fakeTable, nullptr, window);
    if (!Start(directInput) || !Start(fallback) || !Start(fake)) {
        std::printf("a manager did not start\n");
        return 1;
    }
    struct Row {
        const char* name;
        CGameInputManager* manager;
        double best;
    } rows[] = {{"fake keyboard", &fake, 1e30}, {"DirectInput keyboard", &directInput, 1e30},
                {"fallback keyboard", &fallback, 1e30}};
    volatile int32_t sink = 0;
    for (int round = 0; round < 5; ++round) {
        for (Row& row : rows) {
            const double ms = bench::BestMillisecondsPerCall([&] {
                for (int k = 0; k < 100; ++k) sink = sink + row.manager->GetActionValue(0, "Fire");
            }, 3);
            if (ms < row.best) row.best = ms;
        }
    }
    for (const Row& row : rows) {
        std::printf("%-22s %8.3f us per value  %6.1f x the fake\n", row.name, row.best * 10.0,
                    row.best / rows[0].best);
    }
    DestroyWindow(window);
    return 0;
}
