// The MPEG reader and decoder on streams built bit by bit: block sizes, the
// first-frame search, refused and skipped headers, the length model, the
// factory's order and the output options.
#include "media/mpeg_reader.h"
#include "media/wave_reader.h"
#include "mpeg_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace audio_test;
using namespace mpeg_test;

namespace {

HeaderFields Fields(int versionBits, int layerBits, int bitRateIndex, int sampleIndex, int mode) {
    HeaderFields f;
    f.versionBits = versionBits;
    f.layerBits = layerBits;
    f.bitRateIndex = bitRateIndex;
    f.sampleIndex = sampleIndex;
    f.mode = mode;
    return f;
}

Bytes Tone(int frames) { return Repeat(ToneLayer1Frame(), frames); }

// The PCM the factory's reader delivers for file, or "refused".
Bytes ReadPcm(const Bytes& file) {
    Opened o(file);
    if (o.status != kAudioOk) return "refused";
    const Bytes all = ReadAll(&o.slot, 1000);
    EXPECT_EQ(all.size(), o.slot.GetLength());
    return all;
}

bool AnySound(const Bytes& pcm) {
    for (char c : pcm)
        if (c) return true;
    return false;
}

// A decoder over bytes with output options.
struct Decoder {
    explicit Decoder(const Bytes& bytes, int sixteenBit = 1, int channels = 0) : data(bytes) {
        stream.Attach(data.data(), static_cast<int32_t>(data.size()));
        input.Attach(&stream);
        status = decoder.Init(&input, &rate, &stereo, sixteenBit, 0, channels);
    }
    Bytes All() {
        decoder.SetPosition(0);
        Bytes all(static_cast<size_t>(decoder.Control(4)), '\0');
        all.resize(decoder.Read(&all[0], static_cast<int32_t>(all.size())));
        return all;
    }
    Bytes data;
    CMemoryStream stream;
    CMpegFileInput input;
    CMpegAudioDecoder decoder;
    int32_t rate = 0, stereo = 0, status = -1;
};

int16_t Sample(const Bytes& pcm, size_t i) { return int16_t(uint8_t(pcm[2 * i]) | uint8_t(pcm[2 * i + 1]) << 8); }

TEST(MpegReader, BlocksHold1152SamplesPerChannel) {
    const struct {
        HeaderFields f;
        uint32_t rate, channels, framesPerBlock;
    } cases[] = {
        {Fields(3, 2, 10, 0, mpeg::kModeStereo), 44100, 2, 1},  // MPEG-1 Layer II, 44.1 kHz stereo: 4608 bytes
        {Fields(2, 2, 8, 0, mpeg::kModeJoint), 22050, 2, 1},    // MPEG-2 at 22.05 kHz
        {Fields(3, 3, 12, 1, mpeg::kModeMono), 48000, 1, 3},    // Layer I: three frames
        {Fields(2, 3, 8, 2, mpeg::kModeMono), 16000, 1, 3},
        {Fields(3, 1, 9, 0, mpeg::kModeStereo), 44100, 2, 1},  // Layer III, 44.1 kHz stereo: 4608 bytes
        {Fields(2, 1, 8, 0, mpeg::kModeJoint), 22050, 2, 2},   // MPEG-2 Layer III: two frames
        {Fields(0, 1, 4, 2, mpeg::kModeMono), 8000, 1, 2},     // MPEG 2.5
    };
    for (const auto& c : cases) {
        const Bytes file = Repeat(SilentFrame(c.f), 6);
        Decoder d(file);
        ASSERT_EQ(d.status, 0) << c.rate;
        EXPECT_EQ(uint32_t(d.rate), c.rate);
        EXPECT_EQ(uint32_t(d.stereo), c.channels - 1);
        EXPECT_EQ(d.decoder.BytesPerBlock(), int32_t(1152 * 2 * c.channels)) << c.rate;
        EXPECT_EQ(d.decoder.Control(4), 6 / c.framesPerBlock * 1152 * 2 * c.channels) << c.rate;
        EXPECT_EQ(d.All().size(), 6 / c.framesPerBlock * 1152 * 2 * c.channels) << c.rate;
    }
}

TEST(MpegLayer3, MainDataComesFromTheReservoirOrTheFrameIsDropped) {
    // Each frame's granules in its own main data, or in the last bytes of
    // the frame before (main_data_begin 20): the same sound.
    const Bytes tone = Layer3ToneData();
    const Bytes own = Repeat(Layer3Frame(0, tone), 6);
    const Bytes pcm = ReadPcm(own);
    ASSERT_TRUE(AnySound(pcm));
    Bytes shared;
    for (int i = 0; i < 6; ++i) {
        Bytes data = i == 0 ? tone : Bytes();
        data.resize(363, '\0');
        if (i < 5) data.replace(363 - 20, 1, tone);
        shared += Layer3Frame(i == 0 ? 0 : 20, data);
    }
    EXPECT_TRUE(ReadPcm(shared) == pcm);
    // A frame that reaches further back than the reservoir holds is dropped:
    // the first one of a stream, and one past the frame before.
    Bytes firstBad = own;
    firstBad.replace(0, 384, Layer3Frame(1, tone));
    const Bytes dropped = ReadPcm(firstBad);
    ASSERT_EQ(dropped.size(), pcm.size());
    EXPECT_FALSE(AnySound(dropped.substr(0, 2 * 576)));
    EXPECT_TRUE(dropped.substr(3 * 2304) == pcm.substr(3 * 2304));
    Bytes farBack = own;
    farBack.replace(2 * 384, 384, Layer3Frame(511, tone));
    EXPECT_TRUE(ReadPcm(farBack).substr(4 * 2304) == pcm.substr(4 * 2304));
    // Side information past the standard's ranges or into unused books:
    // every frame decodes within its buffers (ASan checks) to its end.
    Layer3Side hostile[4];
    hostile[0].bigValues = 511;
    hostile[0].part23 = 4095;
    hostile[0].table = 24;
    hostile[1].table = 4;
    hostile[2].table = 14;
    hostile[3].windowSwitching = true;  // with block type 0: forbidden
    for (const Layer3Side& side : hostile) {
        const Bytes noise = Bytes(200, '\xA7');
        EXPECT_EQ(ReadPcm(Repeat(Layer3Frame(0, noise, side), 4)).size(), 4u * 2304);
    }
}

TEST(MpegLayer3, IntensityStereoSharesTheLeftSignalByPosition) {
    // Without stereo processing the right channel, which has no lines, is
    // silent and the left one carries the tone.
    auto decode = [](int ext, int position) { return ReadPcm(Repeat(Layer3IntensityFrame(ext, position), 4)); };
    const Bytes plain = decode(0, 3);
    ASSERT_EQ(plain.size(), 4u * 4608);
    auto channel = [](const Bytes& pcm, int c) {
        std::vector<int> v;
        for (size_t i = c; i < pcm.size() / 2; i += 2) v.push_back(Sample(pcm, i));
        return v;
    };
    const std::vector<int> tone = channel(plain, 0), silence(tone.size(), 0);
    ASSERT_TRUE(AnySound(plain));
    ASSERT_EQ(channel(plain, 1), silence);
    // Position 0 puts it all right, 6 all left, 3 half in each; 7 is not a
    // position (the channels stay as they are).
    EXPECT_EQ(channel(decode(1, 0), 0), silence);
    EXPECT_EQ(channel(decode(1, 0), 1), tone);
    EXPECT_EQ(channel(decode(1, 6), 0), tone);
    EXPECT_EQ(channel(decode(1, 6), 1), silence);
    EXPECT_TRUE(decode(1, 7) == plain);
    const Bytes half = decode(1, 3);
    for (int c = 0; c < 2; ++c) {
        const std::vector<int> shared = channel(half, c);
        for (size_t i = 0; i < tone.size(); i += 3) EXPECT_NEAR(shared[i], tone[i] / 2.0, 1.0);
    }
    // With mid/side as well, lines outside the intensity bands are mid/side:
    // here none are, so the result is the same.
    EXPECT_TRUE(decode(3, 3) == half);

    // MPEG-2: odd positions scale the left channel, even ones the right, by
    // 2^(-1/4) per step; the largest value of the width is no position.
    auto decodeLsf = [](int ext, int position) {
        return ReadPcm(Repeat(Layer3IntensityFrame(ext, position, true), 4));
    };
    const Bytes plainLsf = decodeLsf(0, 2);
    const std::vector<int> toneLsf = channel(plainLsf, 0);
    ASSERT_TRUE(AnySound(plainLsf));
    ASSERT_EQ(channel(plainLsf, 1), std::vector<int>(toneLsf.size(), 0));
    EXPECT_EQ(channel(decodeLsf(1, 0), 0), toneLsf);
    EXPECT_EQ(channel(decodeLsf(1, 0), 1), toneLsf);
    EXPECT_TRUE(decodeLsf(1, 7) == plainLsf);
    const double step = std::pow(2.0, -0.25);
    for (int position : {1, 2}) {
        const Bytes pcm = decodeLsf(1, position);
        const std::vector<int> left = channel(pcm, 0), right = channel(pcm, 1);
        for (size_t i = 0; i < toneLsf.size(); i += 3) {
            EXPECT_NEAR(left[i], toneLsf[i] * (position == 1 ? step : 1.0), 1.0) << position;
            EXPECT_NEAR(right[i], toneLsf[i] * (position == 2 ? step : 1.0), 1.0) << position;
        }
    }
}

TEST(MpegReader, FindsTheFirstFrameAfterLeadingBytesAndTags) {
    const Bytes frames = Tone(6);
    const Bytes plain = ReadPcm(frames);
    ASSERT_TRUE(AnySound(plain));
    // Bytes below 0xFF (an ID3-like block) are skipped.
    EXPECT_TRUE(ReadPcm(Bytes(300, '\x41') + frames) == plain);
    // An ID3v2 tag is skipped by its size, whatever it holds: a UTF-16 byte
    // order mark and a false header of another layer.
    const Bytes body = Bytes("TIT2\0\0\0\x07\0\0\x01\xFF\xFE", 13) + Bytes("\xFF\xFB\x90\x64", 4) + Bytes(50, '\0');
    const Bytes tag = Bytes("ID3\x03\0\0\0\0\0", 9) + char(body.size()) + body;
    EXPECT_TRUE(ReadPcm(tag + frames) == plain);
    // A syncsafe size over 127 and a footer.
    const Bytes big = Bytes("ID3\x04\0\x10\0\0\x01\x10", 10) + Bytes(144, '\xFF') + Bytes("3DI\x04\0\x10\0\0\x01\x10", 10);
    EXPECT_TRUE(ReadPcm(big + frames) == plain);
    // A tag that claims more than the file holds.
    EXPECT_EQ(ReadPcm(Bytes("ID3\x03\0\0\0\x7F\0\0", 10) + frames), "refused");
}

TEST(MpegReader, RefusesOrSkipsHeadersItCannotUse) {
    const Bytes good = SilentFrame(Fields(3, 2, 4, 1, mpeg::kModeMono));
    const struct {
        const char* what;
        HeaderFields f;
    } refused[] = {
        {"sampling index 3", Fields(3, 2, 4, 3, mpeg::kModeMono)},
        {"reserved version", Fields(1, 2, 4, 1, mpeg::kModeMono)},
        {"reserved layer", Fields(3, 0, 4, 1, mpeg::kModeMono)},
        {"MPEG 2.5 with Layer II", Fields(0, 2, 4, 1, mpeg::kModeMono)},
        {"bit-rate index 15", Fields(3, 2, 15, 1, mpeg::kModeMono)},
        {"free format", Fields(3, 2, 0, 1, mpeg::kModeMono)},
    };
    for (const auto& r : refused) {
        BitWriter w;
        PutHeader(&w, r.f);
        const Bytes bad = w.ToBytes(192);
        EXPECT_EQ(ReadPcm(Repeat(bad, 4)), "refused") << r.what << " as the first header";
        // Met between good frames, the header is skipped.
        EXPECT_EQ(ReadPcm(good + bad + good).size(), 2u * 2304) << r.what << " mid-stream";
    }
    // Parameters that change mid-stream (another rate, layer, channel count).
    for (const HeaderFields& other : {Fields(3, 3, 4, 0, mpeg::kModeMono), Fields(3, 2, 4, 1, mpeg::kModeMono),
                                      Fields(3, 3, 4, 1, mpeg::kModeStereo)}) {
        const Bytes tone = ToneLayer1Frame();
        const Bytes mixed = tone + tone + tone + SilentFrame(other) + tone + tone + tone;
        EXPECT_TRUE(ReadPcm(mixed).substr(0, 2 * 2304) == ReadPcm(Repeat(tone, 6)).substr(0, 2 * 2304));
    }
    EXPECT_EQ(ReadPcm(Bytes(4096, '\xFF')), "refused");
    EXPECT_EQ(ReadPcm(Bytes()), "refused");
    EXPECT_EQ(ReadPcm(Bytes("\xFF\xFD", 2)), "refused");
}

TEST(MpegReader, DamagedCopiesDecodeToTheirEnd) {
    const Bytes file = Tone(30);
    const Bytes whole = ReadPcm(file);
    // Cut anywhere: what is there decodes, the length model never promises
    // more than a block past what the file holds.
    for (size_t cut : {size_t(1000), file.size() / 2 + 7, file.size() - 1}) {
        const Bytes part = ReadPcm(file.substr(0, cut));
        ASSERT_NE(part, "refused") << cut;
        EXPECT_TRUE(whole.compare(0, 2304, part, 0, 2304) == 0) << cut;
    }
    // Flipped bits: every read ends, within the length.
    for (size_t i = 3; i < file.size(); i += 97) {
        Bytes flipped = file;
        flipped[i] = char(flipped[i] ^ (1 << (i % 8)));
        Opened o(flipped);
        if (o.status != kAudioOk) continue;
        EXPECT_LE(ReadAll(&o.slot, 777).size(), o.slot.GetLength());
    }
}

TEST(MpegReader, VariableBitRateLengthComesFromTheHeaders) {
    // Silent frames of two bit rates: the first eight frames differ, so the
    // length is counted, not estimated from the first frame's rate.
    Bytes file;
    for (int i = 0; i < 25; ++i) file += SilentFrame(Fields(3, 2, i % 3 ? 4 : 10, 1, mpeg::kModeMono));
    Opened o(file);
    ASSERT_EQ(o.status, kAudioOk);
    EXPECT_EQ(o.slot.GetLength(), 25u * 2304);
    EXPECT_EQ(ReadAll(&o.slot, 5000).size(), 25u * 2304);
    // A Layer III file whose first eight frames keep one rate but whose
    // first frame is a Xing table: counted, and the table frame is silence.
    HeaderFields loud = Fields(3, 1, 14, 1, mpeg::kModeMono);
    Bytes xing = SilentFrame(Fields(3, 1, 9, 1, mpeg::kModeMono));
    xing.replace(4 + 17, 4, "Xing");
    Bytes vbr = xing;
    for (int i = 0; i < 10; ++i) vbr += Layer3Frame(0, Layer3ToneData());
    for (int i = 0; i < 20; ++i) vbr += SilentFrame(loud);
    EXPECT_EQ(ReadPcm(vbr).size(), 31u * 2304);
    vbr.replace(4 + 17, 4, "Info");
    EXPECT_EQ(ReadPcm(vbr).size(), 31u * 2304);
    vbr.replace(4 + 17, 4, "None");
    Opened estimated(vbr);
    EXPECT_NE(estimated.slot.GetLength(), 31u * 2304) << "without the table the first frames' rate is taken";
    // Frames of one rate where the model expects padding: counted too.
    EXPECT_EQ(ReadPcm(Repeat(SilentFrame(Fields(3, 2, 10, 0, mpeg::kModeMono)), 200)).size(), 200u * 2304);
}

TEST(MpegFactory, WaveFilesGoToTheWaveReaderAndWrappedMpegToTheMpegReader) {
    // PCM whose first 0xFF byte starts a plausible header.
    const Bytes frame = SilentFrame(Fields(3, 2, 4, 1, mpeg::kModeMono));
    const Bytes pcm = Riff(RiffChunk("fmt ", PcmFormat(1, 8000, 16)) + RiffChunk("data", Repeat(frame, 3)));
    Opened wave(pcm);
    ASSERT_EQ(wave.status, kAudioOk);
    EXPECT_NE(dynamic_cast<CWaveReader*>(wave.slot.Get()), nullptr);
    // MPEG audio in a RIFF WAVE (format tag 0x50): the MPEG probe takes it.
    const Bytes tone = Tone(6);
    const Bytes wrapped =
        Riff(RiffChunk("fmt ", FormatCommon(0x50, 1, 48000, 1, 0) + Le16(0)) + RiffChunk("data", tone));
    Opened mpeg(wrapped);
    ASSERT_EQ(mpeg.status, kAudioOk);
    EXPECT_NE(dynamic_cast<CMpegReader*>(mpeg.slot.Get()), nullptr);
    EXPECT_TRUE(ReadAll(&mpeg.slot, 4096) == ReadPcm(tone));
}

TEST(MpegDecoder, GainMixAndEqualiser) {
    const Bytes tone = Tone(6);
    const Bytes plain = Decoder(tone).All();
    ASSERT_TRUE(AnySound(plain));
    auto with = [&](int32_t code, const void* values, int channels = 0) {
        Decoder d(tone, 1, channels);
        d.decoder.Control(code, 0, values);
        return d.All();
    };
    const float half = 0.5f;
    const Bytes halved = with(4096, &half);
    for (size_t i = 0; i < plain.size() / 2; i += 7) EXPECT_NEAR(Sample(halved, i), Sample(plain, i) / 2.0, 1.0);
    // Neutral values switch mixing and the equaliser off: the same bytes.
    const float neutralMix[9] = {1, 0, 1, 0, 1, 1, 0.5f, 0.5f, 1};
    EXPECT_TRUE(with(4097, neutralMix) == plain);
    std::vector<float> ones(576, 1.0f), zeros(576, 0.0f), halves(576, 0.5f);
    EXPECT_TRUE(with(4098, ones.data()) == plain);
    EXPECT_TRUE(with(4099, ones.data()) == plain);
    EXPECT_FALSE(AnySound(with(4098, zeros.data())));
    const Bytes eqHalved = with(4099, halves.data());
    for (size_t i = 0; i < plain.size() / 2; i += 7) EXPECT_NEAR(Sample(eqHalved, i), Sample(plain, i) / 2.0, 1.0);
    // A mono stream as stereo: duplicated, or as the mix weights say.
    const Bytes both = with(4097, nullptr, 2);
    ASSERT_EQ(both.size(), plain.size() * 2);
    for (size_t i = 0; i < plain.size() / 2; i += 5) {
        EXPECT_EQ(Sample(both, 2 * i), Sample(plain, i));
        EXPECT_EQ(Sample(both, 2 * i + 1), Sample(plain, i));
    }
    // Layer III takes the 576 gains line by line: its tone lies in line 0.
    const Bytes layer3 = Repeat(Layer3Frame(0, Layer3ToneData()), 4);
    std::vector<float> lineOff(576, 1.0f);
    lineOff[1] = 0;
    Decoder withoutLine1(layer3);
    withoutLine1.decoder.Control(4099, 0, lineOff.data());
    EXPECT_TRUE(withoutLine1.All() == Decoder(layer3).All());
    lineOff[0] = 0;
    Decoder withoutLine0(layer3);
    withoutLine0.decoder.Control(4099, 0, lineOff.data());
    EXPECT_FALSE(AnySound(withoutLine0.All()));
    const float leftOnly[9] = {1, 0, 1, 0, 1, 0, 0.5f, 0.5f, 1};
    const Bytes left = with(4097, leftOnly, 2);
    for (size_t i = 0; i < plain.size() / 2; i += 5) EXPECT_EQ(Sample(left, 2 * i + 1), 0);
    // 32-bit floats at 1.0 = full scale.
    Decoder floats(tone, 0);
    ASSERT_EQ(floats.status, 0);
    const Bytes f = floats.All();
    ASSERT_EQ(f.size(), plain.size() * 2);
    for (size_t i = 0; i < plain.size() / 2; i += 11) {
        float v;
        std::memcpy(&v, &f[4 * i], 4);
        EXPECT_NEAR(v * 32768, Sample(plain, i), 0.51);
    }
}

TEST(MpegDecoder, ClampsLoudOutputAndAnswersItsControls) {
    const float loud = 1000.0f;
    Decoder d(Tone(6));
    d.decoder.Control(4096, 0, &loud);
    const Bytes pcm = d.All();
    int extremes = 0;
    for (size_t i = 0; i < pcm.size() / 2; ++i) extremes += Sample(pcm, i) == 32767 || Sample(pcm, i) == -32768;
    EXPECT_GT(extremes, 100);
    EXPECT_EQ(d.decoder.Control(4100, 1), 0);
    EXPECT_EQ(d.decoder.Control(4101), 1);
    EXPECT_EQ(d.decoder.Control(49), 1) << "all blocks used up and the input ended";
    d.decoder.SetPosition(0);
    EXPECT_EQ(d.decoder.Control(49), 0);
}

}  // namespace
