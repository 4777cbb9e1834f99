// Decoding 60 s of stereo 44.1 kHz sound to PCM: MS-ADPCM and 24-bit AIFF
// through the audio readers (from memory, in 16 KB reads as a streaming
// sample pulls them), against sox decoding the same files to raw PCM in the
// same run (`sox -V1 FILE -t raw -e signed -b BITS /dev/null`, its process start
// included). The files are made by sox first. Figures are MB of PCM per
// second, best of three; the ratio is ours over sox's.
#include "bench_files.h"
#include "bench_timing.h"
#include "media/audio_reader.h"
#include "runtime/io/memory_stream.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::ReadFile;
using bench::Run;

// Decodes the whole file; answers the PCM bytes.
uint64_t DecodeOnce(const std::string& file) {
    CMemoryStream stream;
    stream.Attach(file.data(), static_cast<int32_t>(file.size()));
    CAudioReaderSlot slot;
    if (OpenAudioReader(&slot, &stream) != kAudioOk) std::abort();
    static std::vector<char> buffer(16384);
    uint64_t total = 0;
    uint32_t got = 0;
    do {
        if (slot.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) != kAudioOk) std::abort();
        total += got;
    } while (got == buffer.size());
    if (total != slot.GetLength()) std::abort();
    return total;
}

}  // namespace

int main() {
    char folder[] = "/tmp/twaudiobenchXXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    const std::string source = "-V1 -n -r 44100 -c 2 ";
    const std::string synth = " synth 60 sine 440 pinknoise vol 0.8";
    struct Case {
        const char* name;
        std::string path, make, soxBits;
    } cases[] = {
        {"MS-ADPCM", dir + "/adpcm.wav", "-e ms-adpcm ", "16"},
        {"AIFF 24-bit", dir + "/pcm24.aiff", "-b 24 ", "24"},
    };
    std::printf("%-12s %10s %12s %12s %7s\n", "format", "PCM MB", "ours MB/s", "sox MB/s", "ratio");
    for (const Case& c : cases) {
        Run("sox -R " + source + c.make + c.path + synth);
        const std::string file = ReadFile(c.path);
        const double mb = static_cast<double>(DecodeOnce(file)) / 1e6;
        const double ours = bench::Best([&] { DecodeOnce(file); });
        const std::string soxCommand = "sox -V1 " + c.path + " -t raw -e signed -b " + c.soxBits + " /dev/null";
        const double sox = bench::Best([&] { Run(soxCommand); });
        std::printf("%-12s %10.1f %12.0f %12.0f %7.2f\n", c.name, mb, mb / ours, mb / sox, sox / ours);
        std::remove(c.path.c_str());
    }
    rmdir(folder);
    return 0;
}
