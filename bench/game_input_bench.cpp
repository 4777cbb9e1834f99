// The game input manager's cost per action value, and the settings file.
//
// Values: a setting of 4 players x 20 actions x 3 bindings (a button, an axis
// direction and a two-button chord) over four fake joysticks, read through
// GetActionValue by name, against a plain loop that reads the same controls
// of the same fake devices directly. No control is active, so every binding
// of every action is read: the ratio is the manager's overhead (finding the
// action by name, the bindings, the control table, the axis scaling).
//
// File: a settings file of about 2,000 lines read from memory and written
// back, per second.
#include "bench_timing.h"
#include "input/control_names.h"
#include "input/game_input_manager.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/memory_stream.h"
#include "tests/input/fake_input_devices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPlayers = 4, kActions = 20;

std::string ActionName(int a) { return "Action" + std::to_string(a); }

// Each action: JOY_BUTTON(a+1); JOY_LEFT or JOY_RIGHT; JOY_BUTTON(a+21)+JOY_BUTTON(a+41).
std::string ValueSettings() {
    std::string s = "Bench\r\n\tPreferredDevices=Joystick;Keyboard;Mouse\r\n";
    for (int p = 1; p <= kPlayers; ++p) {
        s += "\tPlayer " + std::to_string(p) + "\r\n";
        for (int a = 0; a < kActions; ++a) {
            s += "\t\t" + ActionName(a) + "\r\n\t\t\tJoystick\r\n";
            s += "\t\t\t\tJOY_BUTTON" + std::to_string(a + 1) + "\r\n";
            s += std::string("\t\t\t\t") + (a % 2 ? "JOY_LEFT" : "JOY_RIGHT") + "\r\n";
            s += "\t\t\t\tJOY_BUTTON" + std::to_string(a + 21) + "+JOY_BUTTON" + std::to_string(a + 41) + "\r\n";
        }
    }
    return s;
}

int Read(CGameInputManager& manager, const std::string& text) {
    CMemoryStream in;
    in.Attach(text.data(), static_cast<int32_t>(text.size()));
    return manager.ReadInputSettings(&in);
}

// The same controls read straight from the devices, as a game would without
// the manager: a button, an axis position against its dead zone, a button.
int64_t DirectSum(std::vector<FakeInputDevice*>& devices) {
    int64_t sum = 0;
    for (int p = 0; p < kPlayers; ++p) {
        FakeInputDevice& d = *devices[p];
        for (int a = 0; a < kActions; ++a) {
            if (d.GetButtonState(a)) { sum += 65535; continue; }
            int32_t lo, hi;
            d.GetAxisRange(0, &lo, &hi);
            const int32_t pos = d.GetAxisPosition(0);
            const int32_t centre = (lo + hi) / 2;
            if ((a % 2 ? centre - pos : pos - centre) >= 2000) { sum += pos; continue; }
            if (d.GetButtonState(a + 20) && d.GetButtonState(a + 40)) sum += 65535;
        }
    }
    return sum;
}

// About 2,000 lines: settings of two players, 20 actions, 3 bindings each.
std::string FileSettings() {
    std::string s;
    for (int setting = 0; s.empty() || std::count(s.begin(), s.end(), '\n') < 2000; ++setting) {
        s += "Setting" + std::to_string(setting) + "\r\n\tPreferredDevices=Keyboard;Joystick;Mouse\r\n";
        for (int p = 1; p <= 2; ++p) {
            s += "\tPlayer " + std::to_string(p) + "\r\n";
            for (int a = 0; a < kActions; ++a) {
                s += "\t\t" + ActionName(a) + "\r\n\t\t\tMouse\r\n\t\t\tJoystick\r\n\t\t\t\tJOY_BUTTON" +
                     std::to_string(a + 1) + "\r\n\t\t\tKeyboard\r\n\t\t\t\tKEY_VK_" + char('A' + a) +
                     "\r\n\t\t\t\tKEY_VK_CONTROL+KEY_VK_" + char('A' + a) + "\r\n";
            }
        }
    }
    return s;
}

}  // namespace

int main() {
    FakeDeviceTable table({kInputTypeJoystick, kInputTypeJoystick, kInputTypeJoystick, kInputTypeJoystick});
    static int window;
    CGameInputManager manager(table, nullptr, &window);
    if (Read(manager, ValueSettings()) != 1 || manager.Start(0) != 1) return 1;
    std::vector<FakeInputDevice*> devices;
    for (int i = 0; i < kPlayers; ++i) devices.push_back(table.device(i));
    std::vector<std::string> names;
    for (int a = 0; a < kActions; ++a) names.push_back(ActionName(a));

    constexpr int kRounds = 2000;
    int64_t managerSum = 0, directSum = 0;
    // Alternating runs, best of each, so that a busy moment hits both sides alike.
    double managerSeconds = 1e30, directSeconds = 1e30;
    for (int run = 0; run < 7; ++run) {
        auto start = bench::Clock::now();
        for (int r = 0; r < kRounds; ++r)
            for (int p = 0; p < kPlayers; ++p)
                for (int a = 0; a < kActions; ++a) managerSum += manager.GetActionValue(p, names[a].c_str());
        managerSeconds = std::min(managerSeconds, bench::Seconds(start));
        start = bench::Clock::now();
        for (int r = 0; r < kRounds; ++r) directSum += DirectSum(devices);
        directSeconds = std::min(directSeconds, bench::Seconds(start));
    }
    const double values = static_cast<double>(kRounds) * kPlayers * kActions;
    std::printf("GetActionValue (4 players x 20 actions x 3 bindings): %.2f M values/s\n",
                values / managerSeconds / 1e6);
    std::printf("plain loop over the same fake controls:               %.2f M values/s\n",
                values / directSeconds / 1e6);
    std::printf("manager / plain loop time:                            %.2f\n", managerSeconds / directSeconds);
    if (managerSum != directSum) std::printf("(sums differ: %lld, %lld)\n", (long long)managerSum, (long long)directSum);

    const std::string file = FileSettings();
    const long lines = static_cast<long>(std::count(file.begin(), file.end(), '\n'));
    constexpr int kFiles = 50;
    std::string written;
    const double fileSeconds = bench::Best([&] {
        for (int i = 0; i < kFiles; ++i) {
            if (Read(manager, file) != 1) std::abort();
            CBufferStream out;
            if (manager.WriteInputSettings(&out) != 1) std::abort();
            written.assign(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
        }
    });
    if (written != file) std::printf("(the file did not write back to the same bytes)\n");
    std::printf("settings file of %ld lines (%zu bytes), read and written: %.3f ms per file, %.2f M lines/s\n", lines,
                file.size(), fileSeconds / kFiles * 1e3, lines * kFiles / fileSeconds / 1e6);
    return 0;
}
