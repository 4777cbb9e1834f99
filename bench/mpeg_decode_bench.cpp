// Decoding 5-minute 44.1 kHz joint-stereo files (from sox's noise and sines),
// Layer III (lame, 128 kbit/s) and Layer II (twolame, 192 kbit/s), to 16-bit
// PCM in memory, on one core:
// our decoder against libmpg123 in the same run, once with libmpg123's
// default (hand-tuned assembly) decoder and once with its generic C decoder.
// Figures are seconds, best of three; the ratio is ours over libmpg123's.
// Each is given twice: as elapsed time, and as the processor time of this
// thread, which time slices lost to other processes on a busy machine do
// not enter.
#include "bench_files.h"
#include "bench_timing.h"
#include "media/mpeg_audio_decoder.h"
#include "media/mpeg_file_input.h"
#include "runtime/io/memory_stream.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::ReadFile;
using bench::Run;

std::vector<char> g_pcm(1 << 20);

uint64_t OursOnce(const std::string& file) {
    CMemoryStream stream;
    stream.Attach(file.data(), static_cast<int32_t>(file.size()));
    CMpegFileInput input;
    input.Attach(&stream);
    CMpegAudioDecoder decoder;
    int32_t rate = 0, stereo = 0;
    if (decoder.Init(&input, &rate, &stereo, 1, 0, 0) != 0) std::abort();
    uint64_t total = 0;
    for (int32_t got; (got = decoder.Read(g_pcm.data(), static_cast<int32_t>(g_pcm.size()))) > 0;) total += got;
    return total;
}

uint64_t Mpg123Once(const std::string& file, const char* decoderName) {
    int error = 0;
    mpg123_handle* h = mpg123_new(decoderName, &error);
    if (!h) std::abort();
    mpg123_param(h, MPG123_FLAGS, MPG123_QUIET | MPG123_NO_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    mpg123_feed(h, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    uint64_t total = 0;
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(h, reinterpret_cast<unsigned char*>(g_pcm.data()), g_pcm.size(), &done);
        total += done;
        if (r == MPG123_NEW_FORMAT) continue;
        if (r != MPG123_OK) break;
    }
    mpg123_delete(h);
    return total;
}

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of three, elapsed and processor seconds.
struct Times {
    double elapsed = 1e30, processor = 1e30;
};
template <typename F>
Times Best(F&& run) {
    Times best;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = bench::Clock::now();
        const double p0 = ThreadSeconds();
        run();
        best.processor = std::min(best.processor, ThreadSeconds() - p0);
        best.elapsed = std::min(best.elapsed, bench::Seconds(t0));
    }
    return best;
}

}  // namespace

void Row(const char* what, const std::string& file, const char* fast) {
    std::printf("%s (%zu bytes), one core, 16-bit PCM in memory\n", what, file.size());
    uint64_t ours = 0, theirs = 0;
    const Times ourTime = Best([&] { ours = OursOnce(file); });
    for (const char* name : {fast, "generic"}) {
        const Times theirTime = Best([&] { theirs = Mpg123Once(file, name); });
        std::printf("  ours %.3f s (%llu bytes), libmpg123 '%s' %.3f s (%llu bytes), ratio %.2f\n", ourTime.elapsed,
                    static_cast<unsigned long long>(ours), name, theirTime.elapsed,
                    static_cast<unsigned long long>(theirs), ourTime.elapsed / theirTime.elapsed);
        std::printf("    processor time: ours %.3f s, libmpg123 '%s' %.3f s, ratio %.2f\n", ourTime.processor, name,
                    theirTime.processor, ourTime.processor / theirTime.processor);
    }
}

int main() {
    char folder[] = "/tmp/twmpegbenchXXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    Run("sox -V1 -R -n -r 44100 -c 2 -b 16 " + dir + "/src.wav synth 300 pinknoise sine 440 sine 3000 vol 0.6");
    Run("lame --quiet -t -m j -b 128 " + dir + "/src.wav " + dir + "/bench.mp3");
    Run("twolame --quiet -m j -b 192 " + dir + "/src.wav " + dir + "/bench.mp2");
    const std::string layer3 = ReadFile(dir + "/bench.mp3");
    const std::string layer2 = ReadFile(dir + "/bench.mp2");
    Run("rm -rf " + dir);
    mpg123_init();
    const char* fast = mpg123_current_decoder(mpg123_new(nullptr, nullptr));
    Row("Layer III, 5 min 44.1 kHz joint stereo at 128 kbit/s", layer3, fast);
    Row("Layer II, 5 min 44.1 kHz joint stereo at 192 kbit/s", layer2, fast);
    return 0;
}
