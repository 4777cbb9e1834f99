// The WAVE reader and the factory on files built byte by byte: chunk order and
// padding, exact ADPCM lengths, hostile headers, and the status values.
#include "audio_bytes.h"
#include "media/wave_reader.h"
#include "runtime/base/alloc_fault_injection.h"

#include <gtest/gtest.h>

using namespace audio_test;

namespace {

// Ten bytes that the PCM tests expect back unchanged, and whose count the reader must report as
// the length.
const Bytes kSamples = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A";

// Passing "" gives a data chunk with no bytes at all, which DataSizesPastTheFileOrZero relies on.
Bytes PcmWave(const Bytes& samples = kSamples) {
    return Riff(RiffChunk("fmt ", PcmFormat(1, 8000, 16)) + RiffChunk("data", samples));
}

// A mono MS-ADPCM file of `blocks` 256-byte blocks (500 samples each) and
// `tail` bytes of one more block.
Bytes AdpcmWave(int blocks, int tail = 0) {
    // Each block is 256 bytes: 249 data bytes after a 7-byte mono header. The header carries 2
    // samples and each data byte 2 more, so a block holds 2 + 2 × 249 = 500 samples.
    const Bytes block = AdpcmBlock({0}, {16}, {0}, {0}, Bytes(249, '\x12'));
    Bytes data;
    for (int i = 0; i < blocks; ++i) data += block;
    // Adds the first `tail` bytes of one more block; a tail of 0 adds nothing.
    data += block.substr(0, tail);
    return Riff(RiffChunk("fmt ", AdpcmFormat(1, 22050, 256, 500, StandardPairs())) + RiffChunk("data", data));
}

// A memory stream whose reads fail once the position passes `failAt`, and
// which can arm allocation failures when a read starts at or past `armAt`.
class CFaultyStream : public CMemoryStream {
public:
    // The stream attaches to its own copy of the bytes, so the caller's buffer may go away. m_data
    // is declared before the other fields, so it is filled before Attach runs.
    CFaultyStream(const Bytes& data, int32_t failAt, int32_t armAt = -1)
        : m_data(data), m_failAt(failAt), m_armAt(armAt) {
        Attach(m_data.data(), static_cast<int32_t>(m_data.size()));
    }
    // CMemoryStream's ReadCounted goes through this too.
    uint32_t Read(void* buffer, int32_t count) override {
        Arm();
        // A read fails if it would end past failAt. One that ends exactly at failAt still
        // succeeds, so with failAt 36 a 2-byte read at 35 fails and one at 34 does not.
        return Tell() + count > m_failAt ? kIoReadFailed : CMemoryStream::Read(buffer, count);
    }
    uint32_t ReadByte(uint8_t* byte) override {
        Arm();
        // A single byte fails as soon as the position itself is at or past failAt.
        return Tell() >= m_failAt ? kIoReadFailed : CMemoryStream::ReadByte(byte);
    }

private:
    // One-shot: setting m_armAt to -1 keeps later reads from arming again, so only the work after
    // the first qualifying read sees the injected failures.
    void Arm() {
        if (m_armAt >= 0 && Tell() >= m_armAt) {
            tw::testing::SetAllocFailures(2);
            m_armAt = -1;
        }
    }
    Bytes m_data;
    int32_t m_failAt;
    int32_t m_armAt;
};

}  // namespace

// Each layout must open and give the same ten bytes and a blockAlign of 2. This holds whether the
// chunks come in either order, have odd sizes with or without their pad byte, or carry an
// oversized RIFF size or an extra-size field on a PCM fmt.
TEST(WaveReader, ReadsPcmWhateverTheChunkOrderAndPadding) {
    const Bytes fmt = RiffChunk("fmt ", PcmFormat(1, 8000, 16));
    const Bytes data = RiffChunk("data", kSamples);
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"fmt then data", Riff(fmt + data)},
        {"data before fmt", Riff(data + fmt)},
        {"odd LIST with its pad byte", Riff(RiffChunk("LIST", "INFOabc") + fmt + data)},
        {"odd cue chunk without its pad byte", Riff(RiffChunk("cue ", "abcde", false) + fmt + data)},
        {"odd chunk, pad byte and a chunk id that looks shifted", Riff(fmt + RiffChunk("junk", "x") + data)},
        {"RIFF size 0xFFFFFFFF", Riff(fmt + data, 0xFFFFFFFF)},
        {"PCM fmt with an extra size field", Riff(RiffChunk("fmt ", PcmFormat(1, 8000, 16) + Le16(0)) + data)},
    };
    for (const auto& c : cases) {
        Opened file(c.file);
        ASSERT_EQ(file.status, kAudioOk) << c.what;
        EXPECT_EQ(file.slot.GetLength(), kSamples.size()) << c.what;
        EXPECT_EQ(ReadAll(&file.slot, 3), kSamples) << c.what;
        EXPECT_EQ(file.slot.GetFormat()->blockAlign, 2) << c.what;
    }
}

TEST(WaveReader, PcmSeekAndRewindLandOnBytes) {
    Opened file(PcmWave());
    ASSERT_EQ(file.status, kAudioOk);
    char b[4];
    uint32_t got = 0;
    // Seek answers 1 even past the end, at 500. The read after it gives 0 bytes with kAudioOk, so
    // running out of data is not an error. From 7, a request for 4 gets the 3 that are left.
    EXPECT_EQ(file.slot.Seek(7), 1);
    EXPECT_EQ(file.slot.Read(b, 4, &got), kAudioOk);
    EXPECT_EQ(Bytes(b, got), kSamples.substr(7));
    EXPECT_EQ(file.slot.Seek(500), 1);
    EXPECT_EQ(file.slot.Read(b, 4, &got), kAudioOk);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file.slot.Rewind(), 1);
    EXPECT_EQ(file.slot.Read(b, 4, &got), kAudioOk);
    EXPECT_EQ(Bytes(b, got), kSamples.substr(0, 4));
}

// Each whole block decodes to 500 16-bit samples, which is 1000 bytes. A 17-byte tail is 7 header
// bytes and 10 data bytes: 2 + 20 = 22 samples, or 44 bytes, so 66 blocks and the tail give 66044.
// A 6-byte tail is shorter than a header and gives nothing.
TEST(WaveReader, AdpcmLengthIsExactlyWhatReadDelivers) {
    // 64 blocks of 256 bytes fill one 16 KB round exactly; 65 and a cut block
    // need a second round; one cut block alone gives its frames only.
    const struct {
        int blocks, tail;
        uint32_t length;
    } cases[] = {{1, 0, 1000}, {64, 0, 64000}, {65, 0, 65000}, {66, 17, 66044}, {0, 17, 44}, {0, 6, 0}};
    for (const auto& c : cases) {
        Opened file(AdpcmWave(c.blocks, c.tail));
        ASSERT_EQ(file.status, kAudioOk) << c.blocks << " blocks";
        EXPECT_EQ(file.slot.GetLength(), c.length) << c.blocks << " blocks";
        EXPECT_EQ(ReadAll(&file.slot, 999).size(), c.length) << c.blocks << " blocks";
        const CAudioFormat* f = file.slot.GetFormat();
        EXPECT_EQ(f->formatTag, 1);
        EXPECT_EQ(f->bitsPerSample, 16);
        // The decoded output is 16-bit mono at 22050 Hz, so 22050 × 2 = 44100 bytes per second.
        EXPECT_EQ(f->avgBytesPerSec, 44100u);
    }
}

// Positions are in decoded bytes. 999 lands inside the first block and 1000 on the second block's
// start. 70000 is the end of AdpcmWave(70), so the read after it must come back empty.
TEST(WaveReader, AdpcmSeekIsExactInsideABlock) {
    Opened file(AdpcmWave(70));
    ASSERT_EQ(file.status, kAudioOk);
    const Bytes all = ReadAll(&file.slot, 4096);
    for (uint32_t p : {0u, 1u, 999u, 1000u, 33333u, 69999u, 70000u}) {
        file.slot.Seek(p);
        EXPECT_EQ(ReadAll(&file.slot, 1234), all.substr(p)) << "Seek(" << p << ")";
    }
}

TEST(WaveReader, DataSizesPastTheFileOrZero) {
    // The data chunk claims 1000 bytes; 10 are there.
    Opened longer(Riff(RiffChunk("fmt ", PcmFormat(1, 8000, 16)) + "data" + Le32(1000) + kSamples));
    ASSERT_EQ(longer.status, kAudioOk);
    EXPECT_EQ(longer.slot.GetLength(), kSamples.size());
    // Starting at -7 means the later check sees a status that ReadAll wrote.
    int32_t status = -7;
    EXPECT_EQ(ReadAll(&longer.slot, 64, &status), kSamples);
    EXPECT_EQ(status, kAudioOk);

    Opened empty(PcmWave(""));
    ASSERT_EQ(empty.status, kAudioOk);
    EXPECT_EQ(empty.slot.GetLength(), 0u);
    EXPECT_EQ(ReadAll(&empty.slot, 64, &status), "");
    EXPECT_EQ(status, kAudioOk);

    // Samples past the data chunk are not audio.
    Opened trailing(PcmWave() + RiffChunk("LIST", "INFOtail"));
    EXPECT_EQ(ReadAll(&trailing.slot, 64), kSamples);
}

TEST(WaveReader, FactoryPicksTheReaderByTagAndRefusesTheRest) {
    // PCM and ADPCM are both served by CWaveReader. Each refused file, including a RIFF of another
    // form, an empty file and plain text, leaves the slot empty and answers kAudioNoReader.
    EXPECT_NE(dynamic_cast<CWaveReader*>(Opened(PcmWave()).slot.Get()), nullptr);
    EXPECT_NE(dynamic_cast<CWaveReader*>(Opened(AdpcmWave(1)).slot.Get()), nullptr);
    const Bytes data = RiffChunk("data", kSamples);
    const Bytes refused[] = {
        Riff(RiffChunk("fmt ", FormatCommon(3, 1, 8000, 4, 32) + Le16(0)) + data),  // float samples
        Riff(RiffChunk("fmt ", FormatCommon(0x55, 1, 8000, 1, 0) + Le16(0)) + data),
        Riff(data),                                                                   // no fmt
        "RIFF" + Le32(4) + "AVI ",
        "",
        "not a sound file at all",
    };
    for (const Bytes& b : refused) {
        Opened file(b);
        EXPECT_EQ(file.status, kAudioNoReader);
        EXPECT_TRUE(file.slot.IsEmpty());
    }
}

// A slot with no reader answers every call without a reader: 0 from Rewind and Seek, -1 from Read
// with got reset from 99 to 0, length 0, no format. Opening it on a null stream is refused.
TEST(WaveReader, EmptySlotAnswers) {
    CAudioReaderSlot slot;
    char b[4];
    uint32_t got = 99;
    EXPECT_EQ(slot.Rewind(), 0);
    EXPECT_EQ(slot.Seek(10), 0);
    EXPECT_EQ(slot.Read(b, 4, &got), -1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(slot.GetLength(), 0u);
    EXPECT_EQ(slot.GetFormat(), nullptr);
    EXPECT_EQ(OpenAudioReader(&slot, nullptr), kAudioNoReader);
}

TEST(WaveReader, HostileHeadersAreRefusedAtOpen) {
    const Bytes data = RiffChunk("data", Bytes(256, '\0'));
    const auto pcm = [&](uint32_t ch, uint32_t rate, uint32_t align, uint32_t bits) {
        return Riff(RiffChunk("fmt ", FormatCommon(1, ch, rate, align, bits)) + data);
    };
    const auto adpcm = [&](const Bytes& format) { return Riff(RiffChunk("fmt ", format) + data); };
    const Bytes fmt = RiffChunk("fmt ", PcmFormat(1, 8000, 16));
    const Bytes shortFmt = RiffChunk("fmt ", PcmFormat(1, 8000, 16).substr(0, 14));
    // Bytes 16 and 17 of the format body are the extra-size field after the 16 common bytes.
    // Setting them to 40 claims more extra bytes than the chunk holds.
    const Bytes longExtra = AdpcmFormat(1, 8000, 256, 500, {256, 0}).replace(16, 2, Le16(40));
    const std::vector<int16_t> one = {256, 0};
    const struct {
        const char* what;
        Bytes file;
        int32_t parse;
    } cases[] = {
        {"fmt shorter than 16 bytes", Riff(shortFmt + data), kAudioBadStructure},
        {"extra size larger than its chunk", adpcm(longExtra), kAudioBadStructure},
        {"no data chunk", Riff(fmt), kAudioChunkMissing},
        {"no data chunk within the RIFF size", Riff(fmt + data, 28), kAudioChunkMissing},
        {"zero channels", pcm(0, 8000, 2, 16), kAudioCannotParse},
        {"zero rate", pcm(1, 0, 2, 16), kAudioCannotParse},
        {"zero bits", pcm(1, 8000, 2, 0), kAudioCannotParse},
        {"block alignment 0", pcm(1, 8000, 0, 16), kAudioCannotParse},
        {"ADPCM block alignment 0", adpcm(AdpcmFormat(1, 8000, 0, 2, one)), kAudioCannotParse},
        {"ADPCM with 0 coefficient pairs", adpcm(AdpcmFormat(1, 8000, 256, 500, {})), kAudioCannotParse},
        {"ADPCM with 3 channels", adpcm(AdpcmFormat(3, 8000, 768, 500, StandardPairs())), kAudioCannotParse},
        {"ADPCM samples per block past the block", adpcm(AdpcmFormat(1, 8000, 256, 60000, one)), kAudioCannotParse},
        {"ADPCM zero rate", adpcm(AdpcmFormat(1, 0, 256, 500, one)), kAudioCannotParse},
    };
    for (const auto& c : cases) ExpectRefused<CWaveReader>(c.file, c.parse, c.what);
    // 255 pairs with room for them, and a predictor index past the pairs: both
    // open; the bad block ends what is decoded, without harm.
    Opened many(adpcm(AdpcmFormat(1, 8000, 256, 500, std::vector<int16_t>(510, 3))));
    EXPECT_EQ(many.status, kAudioOk);
    const Bytes bad = AdpcmBlock({9}, {16}, {0}, {0}, Bytes(249, '\x12'));
    const Bytes standard = RiffChunk("fmt ", AdpcmFormat(1, 8000, 256, 500, StandardPairs()));
    Opened badPredictor(Riff(standard + RiffChunk("data", bad)));
    ASSERT_EQ(badPredictor.status, kAudioOk);
    EXPECT_EQ(ReadAll(&badPredictor.slot, 512), "");
}

// `header` is the file size less its payload: 10 bytes for PCM, one 256-byte block for ADPCM.
// Every shorter prefix must fail and leave no format.
TEST(WaveReader, EveryTruncationOfTheHeaderFails) {
    for (const Bytes& whole : {PcmWave(), AdpcmWave(1)}) {
        const size_t header = whole.size() - (whole == PcmWave() ? kSamples.size() : 256);
        for (size_t n = 0; n < header; ++n) {
            Opened file(whole.substr(0, n));
            EXPECT_NE(file.status, kAudioOk) << n << " bytes";
            EXPECT_EQ(file.slot.GetFormat(), nullptr) << n << " bytes";
        }
        CMemoryStream stream;
        const Bytes cut = whole.substr(0, 30);
        stream.Attach(cut.data(), static_cast<int32_t>(cut.size()));
        CWaveReader reader;
        // 30 bytes end 10 bytes into the fmt body (12 + 8 + 10). Open answers the general
        // kAudioCannotParse, while ParseStatus keeps the reason.
        EXPECT_EQ(reader.Open(&stream), kAudioCannotParse);
        EXPECT_EQ(reader.ParseStatus(), kAudioBadStructure);
    }
}

TEST(WaveReader, StreamAndAllocationFailures) {
    // A data read that fails: 5, for PCM and ADPCM.
    for (const Bytes& file : {PcmWave(), AdpcmWave(2)}) {
        // failAt is 3 bytes short of the end, so the header reads succeed and only the data read
        // reaching the last bytes fails.
        CFaultyStream stream(file, static_cast<int32_t>(file.size()) - 3);
        CAudioReaderSlot slot;
        ASSERT_EQ(OpenAudioReader(&slot, &stream), kAudioOk);
        char b[4096];
        uint32_t got = 0;
        EXPECT_EQ(slot.Read(b, sizeof b, &got), kAudioReadFailed);
    }
    // The extra size's read fails: 5 inside, 7 from Open.
    const Bytes adpcm = AdpcmWave(1);
    // 36 = 12 (RIFF header) + 8 (fmt chunk header) + 16 (common format bytes), so the read of the
    // extra-size field right after them is the first to fail.
    CFaultyStream extra(adpcm, 36);
    CWaveReader reader;
    EXPECT_EQ(reader.Open(&extra), kAudioCannotParse);
    EXPECT_EQ(reader.ParseStatus(), kAudioReadFailed);
    // No memory for the format block: 1 inside, 7 from Open.
    CMemoryStream plain;
    plain.Attach(adpcm.data(), static_cast<int32_t>(adpcm.size()));
    tw::testing::SetAllocFailures(2);
    EXPECT_EQ(reader.Open(&plain), kAudioCannotParse);
    EXPECT_EQ(reader.ParseStatus(), kAudioOutOfMemory);
    // Cleared so that later allocations in this test succeed.
    tw::testing::SetAllocFailures(0);
    // No memory for the decoding buffers (armed once the format is in): 1.
    const int32_t dataHeader = static_cast<int32_t>(adpcm.size()) - 256 - 8;
    CFaultyStream arming(adpcm, 1 << 30, dataHeader);
    // This failure comes back from Open itself rather than as kAudioCannotParse, and leaves no
    // format. The reopen after it shows that the same reader still works.
    EXPECT_EQ(reader.Open(&arming), kAudioOutOfMemory);
    EXPECT_EQ(reader.GetFormat(), nullptr);
    tw::testing::SetAllocFailures(0);
    EXPECT_EQ(reader.Open(&plain), kAudioOk);
}
