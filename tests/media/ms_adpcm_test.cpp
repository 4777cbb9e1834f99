// The MS-ADPCM block decoder on its own: the arithmetic, the output order, cut
// and bad blocks, and the layout checks that keep hostile headers out.
#include "audio_bytes.h"
#include "media/ms_adpcm.h"

#include <gtest/gtest.h>

using namespace audio_test;

namespace {

struct Layout {
    explicit Layout(const Bytes& formatBlock) : format(formatBlock) {
        ok = MsAdpcmLayoutFromFormat(reinterpret_cast<const uint8_t*>(format.data()),
                                     static_cast<uint32_t>(format.size()), &layout);
    }
    Bytes format;
    CMsAdpcmLayout layout = {};
    bool ok = false;
};

std::vector<int> DecodeAdpcm(const CMsAdpcmLayout& layout, const Bytes& in, uint32_t capacity = 1 << 20) {
    std::vector<uint8_t> out(capacity);
    const uint32_t n = DecodeMsAdpcm(layout, reinterpret_cast<const uint8_t*>(in.data()),
                                     static_cast<uint32_t>(in.size()), out.data(), capacity);
    std::vector<int> samples;
    for (uint32_t i = 0; i + 1 < n; i += 2) samples.push_back(int16_t(out[i] | (out[i + 1] << 8)));
    return samples;
}

}  // namespace

TEST(MsAdpcm, DecodesHeaderSamplesThenCodesWithAdaptingStep) {
    // Mono, 10-byte blocks: 7 header bytes and 3 code bytes, 8 frames.
    Layout l(AdpcmFormat(1, 8000, 10, 8, StandardPairs()));
    ASSERT_TRUE(l.ok);
    // Predictor 0 (256, 0): prediction = sample 1. Codes 1, 7, 8 (-8), 0, 15 (-1), 0.
    const Bytes block = AdpcmBlock({0}, {16}, {100}, {50}, "\x17\x80\xF0");
    // 1: 100 + 16 = 116, step 230*16>>8 = 14 -> 16; 7: 116 + 112 = 228, step 614*16>>8 = 38;
    // -8: 228 - 304 = -76, step 114; 0: -76, step 102; -1: -76 - 102 = -178, step 91; 0: -178.
    EXPECT_EQ(DecodeAdpcm(l.layout, block), (std::vector<int>{50, 100, 116, 228, -76, -76, -178, -178}));
}

TEST(MsAdpcm, UsesBothCoefficientsAndClampsToSixteenBits) {
    Layout l(AdpcmFormat(1, 8000, 8, 4, StandardPairs()));
    ASSERT_TRUE(l.ok);
    // Predictor 1 (512, -256): 2 x s1 - s2. From 30000, 20000: 40000 -> 32767;
    // then 2 x 32767 - 30000 - 7 x 16 = 35422 -> 32767.
    EXPECT_EQ(DecodeAdpcm(l.layout, AdpcmBlock({1}, {16}, {30000}, {20000}, "\x09")),
              (std::vector<int>{20000, 30000, 32767, 32767}));
    EXPECT_EQ(DecodeAdpcm(l.layout, AdpcmBlock({1}, {16}, {-30000}, {-20000}, "\x08")),
              (std::vector<int>{-20000, -30000, -32768, -32768}));
}

TEST(MsAdpcm, StereoCodesAlternateChannels) {
    // Stereo, 15-byte blocks: 14 header bytes, one code byte = one frame.
    Layout l(AdpcmFormat(2, 8000, 15, 3, StandardPairs()));
    ASSERT_TRUE(l.ok);
    const Bytes block = AdpcmBlock({0, 2}, {16, 16}, {10, 20}, {1, 2}, "\x21");
    // Left: predictor 0, 10 + 2 x 16 = 42. Right: predictor 2 (0, 0), 0 + 16 = 16.
    EXPECT_EQ(DecodeAdpcm(l.layout, block), (std::vector<int>{1, 2, 10, 20, 42, 16}));
}

TEST(MsAdpcm, MonoBlockOf256BytesWith500SamplesGives1000Bytes) {
    Layout l(AdpcmFormat(1, 22050, 256, 500, StandardPairs()));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(MsAdpcmDecodedBytes(l.layout, 256), 1000u);
    const Bytes block = AdpcmBlock({0}, {16}, {0}, {0}, Bytes(249, '\x11'));
    EXPECT_EQ(DecodeAdpcm(l.layout, block).size(), 500u);
    // Two blocks and a cut third (header and 10 code bytes: 2 + 20 frames).
    const Bytes three = block + block + block.substr(0, 17);
    EXPECT_EQ(MsAdpcmDecodedBytes(l.layout, three.size()), 2044u);
    EXPECT_EQ(DecodeAdpcm(l.layout, three).size(), 1022u);
    // A cut block shorter than its header yields nothing.
    EXPECT_EQ(MsAdpcmDecodedBytes(l.layout, 256 + 6), 1000u);
    EXPECT_EQ(DecodeAdpcm(l.layout, block + block.substr(0, 6)).size(), 500u);
}

TEST(MsAdpcm, PredictorPastThePairsEndsTheDecodingAndOutputIsBounded) {
    Layout l(AdpcmFormat(1, 8000, 8, 4, StandardPairs()));
    ASSERT_TRUE(l.ok);
    const Bytes good = AdpcmBlock({0}, {16}, {1}, {2}, "\x00");
    const Bytes bad = AdpcmBlock({7}, {16}, {1}, {2}, "\x00");
    EXPECT_EQ(DecodeAdpcm(l.layout, good + bad + good).size(), 4u);
    // Never more than the room given: a block that does not fit is not started.
    EXPECT_EQ(DecodeAdpcm(l.layout, good + good, 12).size(), 4u);
}

TEST(MsAdpcm, LayoutRefusesHeadersThatWouldIndexPastItsTables) {
    const std::vector<int16_t> one = {256, 0};
    const struct {
        const char* what;
        Bytes format;
        bool ok;
    } cases[] = {
        {"standard mono", AdpcmFormat(1, 8000, 256, 500, StandardPairs()), true},
        {"standard stereo", AdpcmFormat(2, 8000, 512, 500, StandardPairs()), true},
        {"one pair", AdpcmFormat(1, 8000, 256, 500, one), true},
        {"255 pairs", AdpcmFormat(1, 8000, 256, 500, std::vector<int16_t>(510, 7)), true},
        {"no pairs", AdpcmFormat(1, 8000, 256, 500, {}), false},
        {"three channels", AdpcmFormat(3, 8000, 768, 500, StandardPairs()), false},
        {"no channels", AdpcmFormat(0, 8000, 256, 500, StandardPairs()), false},
        {"block alignment 0", AdpcmFormat(1, 8000, 0, 2, StandardPairs()), false},
        {"block shorter than its header", AdpcmFormat(2, 8000, 13, 2, StandardPairs()), false},
        {"more samples than the codes carry", AdpcmFormat(1, 8000, 256, 501, StandardPairs()), false},
        {"one sample per block", AdpcmFormat(1, 8000, 256, 1, StandardPairs()), false},
        // The pair count claims more pairs than the extra bytes hold.
        {"pairs past the extra", AdpcmFormat(1, 8000, 256, 500, one).replace(20, 2, Le16(2)), false},
        // The extra size claims more bytes than the block has.
        {"extra past the block", AdpcmFormat(1, 8000, 256, 500, one).replace(16, 2, Le16(9)), false},
    };
    for (const auto& c : cases) {
        Layout l(c.format);
        EXPECT_EQ(l.ok, c.ok) << c.what;
    }
}
