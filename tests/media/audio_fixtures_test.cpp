// The readers against sox's own decodes of files that sox and ffmpeg wrote
// (tests/media/make_audio_fixtures.py): PCM WAVE, MS-ADPCM of both encoders
// and of blocks that do not divide a decoding round, AIFF and AIFC.
#include "audio_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace audio_test;

namespace {

std::string AudioFixtureFolder() {
#ifdef TW_AUDIO_FIXTURES
    return TW_AUDIO_FIXTURES;
#else
    return std::string();
#endif
}

struct AudioFixture {
    std::string name, kind;
    uint32_t channels = 0, rate = 0, bits = 0;
};

std::vector<AudioFixture> AudioManifest(const std::string& folder) {
    std::vector<AudioFixture> entries;
    std::istringstream lines(Slurp(folder + "/manifest.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        AudioFixture e;
        fields >> e.name >> e.kind >> e.channels >> e.rate >> e.bits;
        if (!e.name.empty()) entries.push_back(e);
    }
    return entries;
}

}  // namespace

TEST(AudioFixtures, EveryFileDecodesAsSoxDoes) {
    const std::string folder = AudioFixtureFolder();
    if (folder.empty()) GTEST_SKIP() << "sox or ffmpeg was not found when the tests were configured";
    const std::vector<AudioFixture> entries = AudioManifest(folder);
    ASSERT_EQ(entries.size(), 27u) << "the fixture matrix is incomplete";
    for (const AudioFixture& e : entries) {
        SCOPED_TRACE(e.name);
        Opened file(Slurp(folder + "/" + e.name));
        ASSERT_FALSE(file.data.empty());
        if (e.kind == "refuse") {
            EXPECT_EQ(file.status, kAudioNoReader);
            EXPECT_TRUE(file.slot.IsEmpty());
            continue;
        }
        const Bytes pcm = Slurp(folder + "/" + e.name + ".pcm");
        ASSERT_EQ(file.status, kAudioOk);
        const CAudioFormat* f = file.slot.GetFormat();
        ASSERT_NE(f, nullptr);
        const uint32_t frame = e.channels * e.bits / 8;
        EXPECT_EQ(f->formatTag, 1);
        EXPECT_EQ(f->channels, e.channels);
        EXPECT_EQ(f->samplesPerSec, e.rate);
        EXPECT_EQ(f->bitsPerSample, e.bits);
        EXPECT_EQ(f->blockAlign, frame);
        EXPECT_EQ(f->avgBytesPerSec, frame * e.rate);
        EXPECT_EQ(f->extraSize, 0);
        EXPECT_EQ(file.slot.GetLength(), pcm.size());
        // An odd read size: reads end inside frames, samples and ADPCM blocks.
        EXPECT_TRUE(ReadAll(&file.slot, 4093) == pcm) << "the PCM differs from sox's";

        // Seeks land on the exact byte, also inside a sample or a block.
        for (uint32_t p : {uint32_t(pcm.size() / 3 + 1), uint32_t(pcm.size() - 5), uint32_t(0)}) {
            EXPECT_EQ(file.slot.Seek(p), 1);
            char buffer[777];
            uint32_t got = 0;
            EXPECT_EQ(file.slot.Read(buffer, sizeof buffer, &got), kAudioOk);
            const Bytes expected = pcm.substr(p, sizeof buffer);
            EXPECT_TRUE(Bytes(buffer, got) == expected) << "after Seek(" << p << ")";
        }
        file.slot.Seek(0xFFFFFFFFu);
        uint32_t got = 1;
        char byte;
        EXPECT_EQ(file.slot.Read(&byte, 1, &got), kAudioOk);
        EXPECT_EQ(got, 0u) << "a seek past the end lands on the end";
        EXPECT_EQ(file.slot.Rewind(), 1);
        EXPECT_TRUE(ReadAll(&file.slot, 65536) == pcm) << "after Rewind";
    }
}
