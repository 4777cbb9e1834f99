// AVI files made by ffmpeg (msvideo1 and cinepak, decoded by Wine's own
// decompressors; plain 8-bit rows, read as they stand) through the platform
// layer, frame by frame against ffmpeg's decodes; the surface player into
// surfaces of the movie's depth (straight) and of another (through the
// intermediate surface); and files with broken headers or cut short.
#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface.h"
#include "graphics2d/surface_registry.h"
#include "media/os_video.h"
#include "media/video_surface_player.h"
#include "media/video_frame_copy.h"
#include "video_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef TW_VIDEO_FIXTURES

namespace {

// The AVI library for one test, as a Video object starts and ends it.
class VideoLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformVideo()->InitFiles();
        RegisterSurfaceClient();
    }
    void TearDown() override {
        UnregisterSurfaceClient();
        PlatformVideo()->ExitFiles();
    }
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

struct Difference {
    double mean = 0;
    int max = 0;
};

// A pixel of ffmpeg's decode of frame n (top row first), channel c (0 blue).
int Reference(const std::vector<uint8_t>& raw, int32_t w, int32_t h, int32_t n, int32_t x, int32_t y, int c) {
    return raw[((size_t(n) * h + y) * w + x) * 3 + c];
}

// Frame n decoded here (bottom-up DIB rows) against ffmpeg's.
Difference CompareRows(const uint8_t* rows, const CVideoStreamInfo& info, const uint32_t* palette,
                       const std::vector<uint8_t>& raw, int32_t n) {
    Difference d;
    const int32_t pitch = FrameRowBytes(info.width, info.bitCount);
    double sum = 0;
    for (int32_t y = 0; y < info.height; ++y) {
        const uint8_t* row = rows + size_t(info.height - 1 - y) * pitch;
        for (int32_t x = 0; x < info.width; ++x) {
            int ch[3];
            if (info.bitCount == 16) {
                const int v = row[x * 2] | row[x * 2 + 1] << 8;
                for (int c = 0; c < 3; ++c) {
                    const int five = (v >> (5 * c)) & 31;
                    ch[c] = five << 3 | five >> 2;
                }
            } else if (info.bitCount == 8) {
                for (int c = 0; c < 3; ++c) ch[c] = int(palette[row[x]] >> (8 * c) & 0xFF);
            } else {
                for (int c = 0; c < 3; ++c) ch[c] = row[x * (info.bitCount / 8) + c];
            }
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(ch[c] - Reference(raw, info.width, info.height, n, x, y, c));
                sum += diff;
                if (diff > d.max) d.max = diff;
            }
        }
    }
    d.mean = sum / (double(info.width) * info.height * 3);
    return d;
}

// The surface against ffmpeg's frame n.
Difference CompareSurface(CSurface* s, const std::vector<uint8_t>& raw, int32_t n) {
    Difference d;
    double sum = 0;
    const int32_t w = s->GetWidth(), h = s->GetHeight();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t colour = 0;
            s->PixelAt(x, y, &colour);
            const int ch[3] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};  // b, g, r
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(ch[c] - Reference(raw, w, h, n, x, y, c));
                sum += diff;
                if (diff > d.max) d.max = diff;
            }
        }
    }
    d.mean = sum / (double(w) * h * 3);
    return d;
}

struct Movie {
    const char* name;
    uint32_t rate, scale;
    int32_t frames, bits;
};
const Movie kMovies[] = {
    {"video1-10fps", 10, 1, 20, 16},
    {"cinepak-25fps", 25, 1, 50, 24},
    {"cinepak-ntsc", 30000, 1001, 60, 24},
    {"palette-10fps", 10, 1, 10, 8},  // plain rows, no decompressor
};

using VideoDecode = VideoLibrary;

TEST_F(VideoDecode, WinesDecompressorsGiveFfmpegsFrames) {
    for (const Movie& m : kMovies) {
        SCOPED_TRACE(m.name);
        const std::string movie = VideoFixture(std::string(m.name) + ".avi");
        std::unique_ptr<COsVideoStream> stream(PlatformVideo()->OpenStream(movie.c_str()));
        ASSERT_NE(stream, nullptr);
        const CVideoStreamInfo& info = stream->Info();
        EXPECT_EQ(info.width, 160);
        EXPECT_EQ(info.height, 120);
        EXPECT_EQ(info.length, m.frames);
        EXPECT_EQ(uint64_t(info.rate) * m.scale, uint64_t(m.rate) * info.scale);
        EXPECT_EQ(info.bitCount, m.bits);
        const std::vector<uint8_t> raw = ReadAll(VideoFixture(std::string(m.name) + ".bgr"));
        ASSERT_EQ(raw.size(), size_t(m.frames) * 160 * 120 * 3);
        std::vector<uint8_t> rows(size_t(FrameRowBytes(160, info.bitCount)) * 120);
        // In order, then jumps back and forth (decoded from the key frame before).
        for (int32_t n : {0, 1, 2, 7, m.frames - 1, 3, 8}) {
            SCOPED_TRACE(n);
            ASSERT_EQ(stream->DecodeFrame(n, rows.data(), int32_t(rows.size())), 0);
            const Difference d = CompareRows(rows.data(), info, stream->Palette(), raw, n);
            EXPECT_LT(d.mean, 1.5);
            EXPECT_LE(d.max, 16);
        }
        EXPECT_NE(stream->DecodeFrame(m.frames, rows.data(), int32_t(rows.size())), 0);
    }
}

using VideoSurfaceTest = VideoLibrary;

TEST_F(VideoSurfaceTest, FramesInSurfacesOfTheMoviesDepthAndOfAnother) {
    // Straight, converted row by row, or through the intermediate surface;
    // the frames' layout (as a surface depth): cinepak's decompressor gives
    // each surface its own, 5-6-5 too.
    const struct { const char* movie; int32_t depth; bool intermediate; int32_t layout; } cases[] = {
        {"video1-10fps", 15, false, 15},  {"video1-10fps", 32, false, 15},  {"video1-10fps", 24, true, 15},
        {"cinepak-25fps", 24, false, 24}, {"cinepak-25fps", 32, false, 32}, {"cinepak-25fps", 16, false, 16},
        {"cinepak-25fps", 15, false, 15}, {"palette-10fps", 8, false, 8},   {"palette-10fps", 32, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + " into " + std::to_string(c.depth));
        const std::vector<uint8_t> raw = ReadAll(VideoFixture(std::string(c.movie) + ".bgr"));
        CSurface target;
        ASSERT_TRUE(target.Create(160, 120, PrototypeLike(nullptr, c.depth)));
        CVideoSurfacePlayer p;
        ASSERT_TRUE(p.Open(VideoFixture(std::string(c.movie) + ".avi").c_str()));
        for (int32_t n : {0, 9, 4}) {
            p.SetFrame(n);
            ASSERT_TRUE(p.Step(0, &target));
            const Difference d = CompareSurface(&target, raw, n);
            // Through 5-bit channels the surface library widens by a shift
            // alone (ffmpeg repeats the top bits): about 3.5 on average.
            const bool fiveBits = c.depth < 24 || std::string(c.movie) == "video1-10fps";
            EXPECT_LT(d.mean, fiveBits ? 4.0 : 1.5) << n;
            EXPECT_LE(d.max, 20) << n;
        }
        EXPECT_EQ(p.Intermediate().IsValid(), c.intermediate);
        EXPECT_EQ(COsVideoStream::FrameDepth(*p.Info()), c.layout);
    }
}

TEST_F(VideoSurfaceTest, BrokenFilesNeitherCrashNorHang) {
    CSurface target;
    ASSERT_TRUE(target.Create(160, 120, PrototypeLike(nullptr, 32)));
    const struct { const char* file; bool opens; } cases[] = {
        {"rate0.avi", false}, {"notes.avi", false}, {"missing.avi", false},
        {"slow.avi", true},   {"fast.avi", true},   {"noframes.avi", true}, {"truncated.avi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CVideoSurfacePlayer p;
        EXPECT_EQ(p.Open(VideoFixture(c.file).c_str()), c.opens);
        if (!c.opens) continue;
        p.Play();
        for (uint32_t t = 0; t <= 4000; t += 51) p.Step(t, &target);
        if (std::string(c.file) == "truncated.avi" || std::string(c.file) == "noframes.avi" ||
            std::string(c.file) == "fast.avi") {
            EXPECT_EQ(p.GetState(), CVideoSurfacePlayer::kStopped);
        }
        if (std::string(c.file) == "slow.avi") {
            EXPECT_EQ(p.DisplayedFrame(), 1);  // a third of a frame per second
            EXPECT_EQ(p.DurationMs(), 60000);
        }
    }
}

}  // namespace

#endif
