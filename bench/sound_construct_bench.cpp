// New Sound of a package sound: a 60-second sound against a 1-second one in
// the same run (44.1 kHz stereo 16-bit WAVE elements). A sound element stored
// as it is streams from the package file: its construction opens the element
// and reads the header only, and must cost about what a short one costs. The
// packer stores sound elements so; a compressed element (which other package
// writers may make) is inflated whole when first opened, shown beside it. Each figure is the best time of one construction
// and release, in milliseconds.
#include "app/script_modules.h"
#include "bench_timing.h"
#include "runtime/interp/interpretor.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank.h"
#include "runtime/package/bank_writer.h"
#include "runtime/package/package_writer.h"
#include "runtime/package/program_container.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::string* s, uint32_t v) { s->push_back(char(v & 0xFF)), s->push_back(char((v >> 8) & 0xFF)); }
void Put32(std::string* s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// A WAVE file of seconds of 44.1 kHz stereo 16-bit sound.
std::string Wave(int seconds) {
    const uint32_t frames = 44100u * uint32_t(seconds), bytes = frames * 4;
    std::string s = "RIFF";
    Put32(&s, 36 + bytes);
    s += "WAVEfmt ";
    Put32(&s, 16), Put16(&s, 1), Put16(&s, 2), Put32(&s, 44100), Put32(&s, 176400), Put16(&s, 4), Put16(&s, 16);
    s += "data";
    Put32(&s, bytes);
    uint32_t seed = 1;
    for (uint32_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int v = int(12000 * std::sin(i * 0.0627)) + int(seed >> 22) - 512;
        Put16(&s, uint32_t(v)), Put16(&s, uint32_t(v / 2));
    }
    return s;
}

}  // namespace

int main() {
    RegisterScriptModules();
    const struct { const char* name; int seconds; bool compress; } sounds[] = {
        {"short", 1, false}, {"long", 60, false}, {"short_packed", 1, true}, {"long_packed", 60, true},
    };
    CBankWriter writer(kBankSounds, "Sounds");
    for (const auto& s : sounds) {
        const std::string file = Wave(s.seconds);
        if (writer.AddData(s.name, "", file.data(), int32_t(file.size()), s.compress) != 0) return 1;
    }
    CBufferStream bank;
    if (writer.Write(&bank, true) != 0) return 1;
    PackageDescription d;
    d.programs.emplace_back();
    d.programs.back().title = "Sounds";
    d.programs.back().banks.emplace_back(bank.GetData(), bank.GetData() + bank.GetSize());
    std::vector<uint8_t> package;
    if (WritePackage(d, &package) != 0) return 1;
    const std::string path = (std::filesystem::temp_directory_path() / "tw-sound-bench.pkg").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(package.data()), std::streamsize(package.size()));

    CInterpretor in;
    if (in.Load(nullptr, path.c_str()) != 1) return 1;
    in.PrepareRun(nullptr);
    std::printf("%-26s %10s %10s\n", "package sound", "MB", "New ms");
    double figures[4];
    for (int i = 0; i < 4; ++i) {
        figures[i] = bench::BestMillisecondsPerCall([&] {
            in.SetArgCount(1);
            in.GetArg(0)->SetString(sounds[i].name, 0);
            CIBaseClassImpl* sound = in.CreateObject(kClassSound);
            if (!sound) std::abort();
            in.DeleteObject(sound);
            // A packed element keeps what it inflated: drop it, so that each
            // construction inflates again as the first one does.
            PackageOf(&in)->FindElement(sounds[i].name, kBankSounds)->Unload();
        });
        std::printf("%2d s %-21s %10.1f %10.4f\n", sounds[i].seconds, sounds[i].compress ? "compressed" : "stored",
                    sounds[i].seconds * 176400 / 1e6, figures[i]);
    }
    std::printf("60 s / 1 s, stored: %.2f; compressed: %.1f\n", figures[1] / figures[0], figures[3] / figures[2]);
    in.Unload();
    std::filesystem::remove(path);
    return 0;
}
