// Surface video benchmark (Windows, run under Wine by
// bench/video-under-wine.sh beside ffmpeg's decode of the same file): every
// frame of an AVI decoded by the installed decompressor and put into a
// 32-bit and a 16-bit surface of the movie's size, as the surface player
// does on each step. Prints the time per frame and its share of a 30 fps
// frame (33.3 ms).
// Usage: video_decode_bench.exe FILE.avi [ROUNDS]
#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_registry.h"
#include "media/os_video.h"
#include "media/video_surface_player.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: video_decode_bench FILE.avi [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    RegisterSurfaceClient();
    PlatformVideo()->InitFiles();
    int rc = 0;
    // The decompressor alone, into the frame buffer: the part that is Wine's.
    if (COsVideoStream* stream = PlatformVideo()->OpenStream(argv[1])) {
        const CVideoStreamInfo& info = stream->Info();
        std::vector<uint8_t> rows(size_t((info.width * info.bitCount + 31) / 32 * 4) * size_t(info.height));
        double best = 1e30;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int32_t n = 0; n < info.length; ++n) stream->DecodeFrame(n, rows.data(), int32_t(rows.size()));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms / info.length < best) best = ms / info.length;
        }
        std::printf("decompressor alone: %.3f ms per frame\n", best);
        delete stream;
    }
    for (int depth : {32, 16}) {
        CVideoSurfacePlayer player;
        if (!player.Open(argv[1])) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            rc = 1;
            break;
        }
        const CVideoStreamInfo* info = player.Info();
        CSurface target;
        if (!target.Create(info->width, info->height, PrototypeLike(nullptr, depth))) {
            rc = 1;
            break;
        }
        double best = 1e30;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int32_t n = 0; n < player.FrameCount(); ++n) {
                player.SetFrame(n);
                if (!player.Step(0, &target)) rc = 1;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms / player.FrameCount() < best) best = ms / player.FrameCount();
        }
        std::printf("%d-bit surface: %.3f ms per frame (%dx%d, frames as %d-bit pixels, %d frames), %.1f%% of a 30 fps "
                    "frame\n",
                    depth, best, info->width, info->height, COsVideoStream::FrameDepth(*info), player.FrameCount(),
                    best * 100 / (1000.0 / 30));
    }
    PlatformVideo()->ExitFiles();
    UnregisterSurfaceClient();
    return rc;
}
