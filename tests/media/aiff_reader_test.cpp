// The AIFF reader on files built byte by byte: sample conversion at every
// width, reads and seeks that cut samples, and hostile COMM chunks.
#include "audio_bytes.h"
#include "media/aiff_reader.h"

#include <gtest/gtest.h>

using namespace audio_test;

namespace {

// Width rounds bits up to whole bytes: 12 bits gives 2, 24 gives 3; with frames left at 0 they are
// counted from the bytes, e.g. 12 bytes of 24-bit stereo gives 12 / (3 * 2) = 2 frames. AIFC adds
// compression type NONE and a length-prefixed name padded to 16 bytes.
Bytes Aiff(uint32_t channels, uint32_t bits, const Bytes& samples, uint32_t frames = 0, const char* type = "AIFF") {
    const uint32_t width = (bits + 7) / 8;
    if (frames == 0) frames = static_cast<uint32_t>(samples.size() / (width * channels));
    Bytes comm = CommBody(channels, frames, bits, Extended(22050));
    if (std::string(type) == "AIFC") comm += "NONE" + Bytes("\x0Enot compressed\0", 16);
    return Form(type, AiffChunk("COMM", comm) + SsndChunk(samples));
}

// Opens a fresh copy through the factory each time, so every read size starts at byte 0.
Bytes ReadEverything(const Bytes& file, uint32_t step) {
    Opened opened(file);
    EXPECT_EQ(opened.status, kAudioOk);
    return ReadAll(&opened.slot, step);
}

}  // namespace

// The 8-bit case flips the top bit, 0x00 to 0x80 and 0x7F to 0xFF; the 12-bit case is stored in
// two bytes and is swapped like 16-bit.
TEST(AiffReader, ConvertsEverySampleWidthToLittleEndian) {
    const struct {
        const char* what;
        uint32_t channels, bits;
        Bytes in, out;
    } cases[] = {
        {"8-bit signed to unsigned", 1, 8, Bytes("\x00\x7F\x80\xFF", 4), Bytes("\x80\xFF\x00\x7F", 4)},
        {"16-bit", 2, 16, "\x12\x34\x56\x78\x9A\xBC\xDE\xF0", "\x34\x12\x78\x56\xBC\x9A\xF0\xDE"},
        {"24-bit reversed by three", 2, 24, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C",
         "\x03\x02\x01\x06\x05\x04\x09\x08\x07\x0C\x0B\x0A"},
        {"32-bit reversed by four", 1, 32, "\x01\x02\x03\x04\x05\x06\x07\x08", "\x04\x03\x02\x01\x08\x07\x06\x05"},
        {"12-bit in two bytes", 1, 12, "\x12\x30\x45\x60", "\x30\x12\x60\x45"},
    };
    for (const auto& c : cases) {
        Opened file(Aiff(c.channels, c.bits, c.in));
        ASSERT_EQ(file.status, kAudioOk) << c.what;
        EXPECT_NE(dynamic_cast<CAiffReader*>(file.slot.Get()), nullptr) << c.what;
        const uint32_t width = (c.bits + 7) / 8;
        // The reported width is in whole bytes, so 12 bits reports 16.
        EXPECT_EQ(file.slot.GetFormat()->bitsPerSample, width * 8) << c.what;
        EXPECT_EQ(file.slot.GetFormat()->blockAlign, width * c.channels) << c.what;
        EXPECT_EQ(file.slot.GetFormat()->samplesPerSec, 22050u) << c.what;
        // The length counts output bytes, equal to the input bytes for every case here.
        EXPECT_EQ(file.slot.GetLength(), c.out.size()) << c.what;
        // Every read size, so that reads end inside samples and frames.
        for (uint32_t step = 1; step <= c.out.size() + 1; ++step)
            EXPECT_EQ(ReadEverything(Aiff(c.channels, c.bits, c.in), step), c.out) << c.what << ", reads of " << step;
        // Seeks to every byte.
        for (uint32_t p = 0; p <= c.out.size(); ++p) {
            // The same slot is reused; seeking to the end itself must give an empty read.
            file.slot.Seek(p);
            EXPECT_EQ(ReadAll(&file.slot, 5), c.out.substr(p)) << c.what << ", Seek(" << p << ")";
        }
    }
    // An AIFC with compression type NONE reads as plain AIFF does.
    EXPECT_EQ(ReadEverything(Aiff(1, 16, "\x12\x34\xAB\xCD", 0, "AIFC"), 64), "\x34\x12\xCD\xAB");
}

TEST(AiffReader, ChunkOrderPaddingAndLengths) {
    const Bytes comm = AiffChunk("COMM", CommBody(1, 2, 16, Extended(8000)));
    const Bytes ssnd = SsndChunk(Bytes("\x00\x01\x00\x02", 4));
    // SSND before COMM, an odd chunk with its pad byte between.
    EXPECT_EQ(ReadEverything(Form("AIFF", ssnd + AiffChunk("NAME", "abc") + comm), 64), Bytes("\x01\x00\x02\x00", 4));
    // COMM announces more frames than SSND holds, or than the file holds: what is there.
    EXPECT_EQ(ReadEverything(Form("AIFF", AiffChunk("COMM", CommBody(1, 0xFFFFFFFF, 16, Extended(8000))) + ssnd), 64),
              Bytes("\x01\x00\x02\x00", 4));
    // The SSND header claims 1000 bytes, but only its two zero words and three sample bytes
    // follow.
    const Bytes cut = Form("AIFF", comm) + "SSND" + Be32(1000) + Be32(0) + Be32(0) + Bytes("\x00\x01\x00", 3);
    EXPECT_EQ(ReadEverything(cut, 64), Bytes("\x01\x00", 2)) << "whole frames only";
    // Fewer frames than SSND holds: the frames COMM counts.
    EXPECT_EQ(ReadEverything(Form("AIFF", AiffChunk("COMM", CommBody(1, 1, 16, Extended(8000))) + ssnd), 64),
              Bytes("\x01\x00", 2));
}

TEST(AiffReader, RefusesWhatItCannotDescribe) {
    const Bytes ssnd = SsndChunk(Bytes(8, '\x10'));
    const auto with = [&](const Bytes& commBody, const char* type = "AIFF") {
        return Form(type, AiffChunk("COMM", commBody) + ssnd);
    };
    // Exponent bias 16383 with the top mantissa bit set: 16383 + 40 is 2^40, an exponent of 0x7FFF
    // is infinity, and 16383 - 1 is 0.5.
    const Bytes huge = Be16(16383 + 40) + Be32(0x80000000) + Be32(0);
    const Bytes negative = Be16(0x8000 | (16383 + 13)) + Be32(0xFA000000) + Be32(0);
    const Bytes infinite = Be16(0x7FFF) + Be32(0x80000000) + Be32(0);
    const Bytes tiny = Be16(16383 - 1) + Be32(0x80000000) + Be32(0);
    const struct {
        const char* what;
        Bytes file;
        int32_t parse;
    } cases[] = {
        {"zero channels", with(CommBody(0, 2, 16, Extended(8000))), kAudioCannotParse},
        {"zero sample size", with(CommBody(1, 2, 0, Extended(8000))), kAudioCannotParse},
        {"33-bit samples", with(CommBody(1, 2, 33, Extended(8000))), kAudioCannotParse},
        {"zero rate", with(CommBody(1, 2, 16, Extended(0))), kAudioCannotParse},
        {"rate 1,000,001", with(CommBody(1, 2, 16, Extended(1000001))), kAudioCannotParse},
        {"rate 2^40", with(CommBody(1, 2, 16, huge)), kAudioCannotParse},
        {"negative rate", with(CommBody(1, 2, 16, negative)), kAudioCannotParse},
        {"infinite rate", with(CommBody(1, 2, 16, infinite)), kAudioCannotParse},
        {"rate 0.5", with(CommBody(1, 2, 16, tiny)), kAudioCannotParse},
        {"frames too wide for a block alignment", with(CommBody(40000, 2, 16, Extended(8000))), kAudioCannotParse},
        {"COMM shorter than 18 bytes", with(CommBody(1, 2, 16, Extended(8000)).substr(0, 16)), kAudioBadStructure},
        {"compressed AIFC", with(CommBody(1, 2, 16, Extended(8000)) + "sowt", "AIFC"), kAudioCompressedAiff},
        {"no SSND", Form("AIFF", AiffChunk("COMM", CommBody(1, 2, 16, Extended(8000)))), kAudioChunkMissing},
        {"no COMM", Form("AIFF", ssnd), kAudioChunkMissing},
        {"not a FORM", "RIFF" + Be32(4) + "AIFF", kAudioBadStructure},
    };
    // Each case is opened with CAiffReader directly, so the parse status is checked even where the
    // factory would pick no reader.
    for (const auto& c : cases) ExpectRefused<CAiffReader>(c.file, c.parse, c.what);
    // The 1,000,000 limit itself opens.
    EXPECT_EQ(Opened(with(CommBody(1, 2, 16, Extended(1000000)))).status, kAudioOk);
    // The factory does not recognise compressed AIFC at all.
    EXPECT_EQ(Opened(with(CommBody(1, 2, 16, Extended(8000)) + "ima4", "AIFC")).status, kAudioNoReader);
}

TEST(AiffReader, EveryTruncationOfTheHeaderFails) {
    const Bytes whole = Aiff(2, 16, Bytes(8, '\x01'));
    // The whole file is 12 FORM bytes, a 26-byte COMM chunk, 16 bytes of SSND header and 8 sample
    // bytes, 62 in all; n runs 0 to 53, so every cut ends before the first sample byte.
    for (size_t n = 0; n < whole.size() - 8; ++n) {
        Opened file(whole.substr(0, n));
        EXPECT_NE(file.status, kAudioOk) << n << " bytes";
    }
}
