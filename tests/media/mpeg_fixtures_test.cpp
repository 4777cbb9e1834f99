// The MPEG audio decoder against mpg123's (and ffmpeg's) decodes of files
// that twolame, ffmpeg and the test Layer I writer made
// (tests/media/make_mpeg_fixtures.py): every file whole, in odd read sizes,
// the output options, and seeks.
#include "audio_bytes.h"
#include "media/mpeg_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

using namespace audio_test;

namespace {

std::string MpegFixtureFolder() {
#ifdef TW_MPEG_FIXTURES
    return TW_MPEG_FIXTURES;
#else
    return std::string();
#endif
}

struct MpegFixture {
    std::string name;
    uint32_t channels = 0, rate = 0, layer = 0;
    std::vector<std::string> extras;
    bool Has(const std::string& extra) const {
        for (const std::string& e : extras)
            if (e == extra) return true;
        return false;
    }
};

std::vector<MpegFixture> MpegManifest(const std::string& folder) {
    std::vector<MpegFixture> entries;
    std::istringstream lines(Slurp(folder + "/manifest.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        MpegFixture e;
        fields >> e.name >> e.channels >> e.rate >> e.layer;
        std::string extra;
        while (fields >> extra) e.extras.push_back(extra);
        if (!e.name.empty()) entries.push_back(e);
    }
    return entries;
}

struct Comparison {
    double snr = 0;         // dB; 999 when equal
    int worst = 0;          // largest sample difference in LSB
    double signal = 0;      // mean square of the reference
    size_t samples = 0;
};

Comparison Compare(const Bytes& ours, const Bytes& reference) {
    Comparison c;
    c.samples = std::min(ours.size(), reference.size()) / 2;
    double signal = 0, noise = 0;
    for (size_t i = 0; i < c.samples; ++i) {
        const int a = int16_t(uint8_t(ours[2 * i]) | uint8_t(ours[2 * i + 1]) << 8);
        const int b = int16_t(uint8_t(reference[2 * i]) | uint8_t(reference[2 * i + 1]) << 8);
        signal += double(b) * b;
        noise += double(a - b) * (a - b);
        c.worst = std::max(c.worst, std::abs(a - b));
    }
    c.snr = noise == 0 ? 999 : 10 * std::log10(signal / noise);
    c.signal = c.samples ? signal / c.samples : 0;
    return c;
}

// The quality the decodes must reach against mpg123: 80 dB and a few LSB.
void ExpectClose(const Bytes& ours, const Bytes& reference, const std::string& what) {
    const Comparison c = Compare(ours, reference);
    std::printf("  %-34s SNR %6.1f dB, worst %d LSB, %zu samples\n", what.c_str(), c.snr, c.worst, c.samples);
    EXPECT_GE(c.snr, 80.0) << what;
    EXPECT_LE(c.worst, 3) << what;
}

// A decoder over a whole file, with output options.
struct Decoding {
    Decoding(const Bytes& bytes, int downsample, int channels) : data(bytes) {
        stream.Attach(data.data(), static_cast<int32_t>(data.size()));
        input.Attach(&stream);
        status = decoder.Init(&input, &rate, &stereo, 1, downsample, channels);
    }
    Bytes ReadAll() {
        Bytes all;
        std::vector<char> buffer(5000);
        for (int32_t got; (got = decoder.Read(buffer.data(), 5000)) > 0;) all.append(buffer.data(), got);
        return all.substr(0, static_cast<size_t>(decoder.Control(4)));
    }
    Bytes data;
    CMemoryStream stream;
    CMpegFileInput input;
    CMpegAudioDecoder decoder;
    int32_t rate = 0, stereo = 0, status = -1;
};

class MpegFixtures : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MpegFixtureFolder();
        if (folder.empty()) GTEST_SKIP() << "an encoder or mpg123 was not found when the tests were configured";
        entries = MpegManifest(folder);
        ASSERT_EQ(entries.size(), 27u) << "the fixture matrix is incomplete";
    }
    std::string folder;
    std::vector<MpegFixture> entries;
};

TEST_F(MpegFixtures, EveryFileDecodesAsMpg123Does) {
    for (const MpegFixture& e : entries) {
        SCOPED_TRACE(e.name);
        Opened file(Slurp(folder + "/" + e.name));
        ASSERT_EQ(file.status, kAudioOk);
        ASSERT_NE(dynamic_cast<CMpegReader*>(file.slot.Get()), nullptr);
        const CAudioFormat* f = file.slot.GetFormat();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->channels, e.channels);
        EXPECT_EQ(f->samplesPerSec, e.rate);
        EXPECT_EQ(f->bitsPerSample, 16);
        EXPECT_EQ(f->blockAlign, e.channels * 2);
        const Bytes reference = Slurp(folder + "/" + e.name + ".pcm");
        EXPECT_EQ(file.slot.GetLength() % (1152 * 2 * e.channels), 0u);
        // MPEG-2/2.5 Layer III blocks hold two frames: an odd frame count ends
        // in a block completed with silence.
        const size_t block = 1152 * 2 * e.channels;
        const bool twoFrames = e.layer == 3 && e.rate < 32000;
        const size_t expected = twoFrames ? (reference.size() + block - 1) / block * block : reference.size();
        EXPECT_EQ(file.slot.GetLength(), expected) << "the length model against mpg123's sample count";
        const Bytes ours = ReadAll(&file.slot, 4093);
        EXPECT_EQ(ours.size(), file.slot.GetLength());
        ExpectClose(ours, reference, e.name + " / mpg123");
        if (e.Has("ffmpeg")) {
            // ffmpeg may leave out the first frame (decoding it only to prime
            // its filter): its first frame is then held against our second,
            // from the frame after on.
            const Bytes second = Slurp(folder + "/" + e.name + ".ffmpeg.pcm");
            ASSERT_LE(second.size(), ours.size());
            const size_t skipped = ours.size() - second.size();
            const size_t settle = skipped ? 2304 * e.channels : 0;
            ExpectClose(ours.substr(skipped + settle), second.substr(settle), e.name + " / ffmpeg");
        }
    }
}

TEST_F(MpegFixtures, DamagedLayer3FilesDecodeToTheirEnd) {
    // Truncated copies keep what they hold; copies with flipped bits (in
    // headers, side information and main data alike) are read to their end
    // within the length they promise.
    for (const char* name : {"l3_44k_joint.mp3", "l3_24k_stereo_vbr.mp3"}) {
        SCOPED_TRACE(name);
        const Bytes file = Slurp(folder + "/" + name);
        Opened whole(file);
        ASSERT_EQ(whole.status, kAudioOk);
        const Bytes all = ReadAll(&whole.slot, 4096);
        Opened cut(file.substr(0, file.size() / 2 + 11));
        ASSERT_EQ(cut.status, kAudioOk);
        const Bytes half = ReadAll(&cut.slot, 4096);
        EXPECT_GE(half.size(), all.size() / 2 - 2 * 4608);
        EXPECT_TRUE(half.substr(0, all.size() / 4) == all.substr(0, all.size() / 4));
        for (size_t i = 1; i < file.size(); i += file.size() / 23) {
            Bytes flipped = file;
            for (size_t j = i; j < std::min(file.size(), i + 400); j += 37) flipped[j] = char(flipped[j] ^ (1 << (j % 8)));
            Opened o(flipped);
            if (o.status != kAudioOk) continue;
            EXPECT_LE(ReadAll(&o.slot, 3001).size(), o.slot.GetLength()) << i;
        }
    }
}

TEST_F(MpegFixtures, DownSamplingAndMonoMixMatchMpg123sOptions) {
    const struct {
        const char* extra;
        int downsample, channels;
    } options[] = {{"2to1", 1, 0}, {"4to1", 2, 0}, {"mono", 0, 1}};
    int checked = 0;
    for (const MpegFixture& e : entries)
        for (const auto& o : options) {
            if (!e.Has(o.extra)) continue;
            SCOPED_TRACE(e.name + " " + o.extra);
            Decoding d(Slurp(folder + "/" + e.name), o.downsample, o.channels);
            ASSERT_EQ(d.status, 0);
            EXPECT_EQ(uint32_t(d.rate), e.rate >> o.downsample);
            EXPECT_EQ(d.stereo, o.channels == 1 ? 0 : int32_t(e.channels == 2));
            ExpectClose(d.ReadAll(), Slurp(folder + "/" + e.name + "." + o.extra + ".pcm"), e.name + " " + o.extra);
            ++checked;
        }
    EXPECT_EQ(checked, 8);
}

TEST_F(MpegFixtures, SeeksLandOnTheReferenceWithAndWithoutExactSeek) {
    for (const MpegFixture& e : entries) {
        // Layer III: constant and variable bit rate, MPEG-1 and MPEG-2 (two
        // frames a block), every one leaning on the reservoir.
        static const std::set<std::string> seekable = {"l2_44k_stereo.mp2", "l1_44k_joint.mp1", "l2_22k_joint.mp2",
                                                       "l3_44k_joint.mp3", "l3_44k_bursts_vbr.mp3",
                                                       "l3_22k_joint.mp3", "l3_24k_stereo_vbr.mp3"};
        if (!seekable.count(e.name)) continue;
        SCOPED_TRACE(e.name);
        const Bytes reference = Slurp(folder + "/" + e.name + ".pcm");
        Opened whole(Slurp(folder + "/" + e.name));
        const Bytes straight = ReadAll(&whole.slot, 4096);
        for (int exact = 0; exact < 2; ++exact) {
            Opened file(Slurp(folder + "/" + e.name));
            ASSERT_EQ(file.status, kAudioOk);
            auto* reader = dynamic_cast<CMpegReader*>(file.slot.Get());
            reader->Decoder()->Control(4100, exact);
            const uint32_t block = 1152 * 2 * e.channels;
            const uint32_t length = file.slot.GetLength();
            // Block starts, odd bytes inside blocks, the start, near the end,
            // and a seek inside the block that is already decoded.
            for (uint32_t p : {block * 7, block * 3 + 1234, uint32_t(2), length - 4094, length / 2 + 2, uint32_t(0),
                               block * 7 + 4, block * 7 + 4000}) {
                ASSERT_EQ(file.slot.Seek(p), 1);
                char buffer[4096];
                uint32_t got = 0;
                EXPECT_EQ(file.slot.Read(buffer, sizeof buffer, &got), kAudioOk);
                EXPECT_EQ(got, std::min<uint32_t>(4096, length - p));
                const std::string what = e.name + " at " + std::to_string(p) + (exact ? " exact" : "");
                // The same bytes as a decode from the start, and close to
                // mpg123's (windows near silence have no meaningful SNR).
                EXPECT_TRUE(Bytes(buffer, got) == straight.substr(p, got)) << what;
                const Comparison c = Compare(Bytes(buffer, got), reference.substr(p, got));
                EXPECT_LE(c.worst, 3) << what;
                if (c.signal >= 100.0 * 100.0) {
                    EXPECT_GE(c.snr, 80.0) << what;
                }
            }
        }
    }
}

}  // namespace
