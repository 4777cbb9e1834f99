// The stream under the MPEG decoder: the write side, the tap and the padding
// byte (no caller uses them yet), and the file input's range and seeks.
#include "audio_bytes.h"
#include "media/mpeg_file_input.h"
#include "media/mpeg_layer3_huffman.h"
#include "media/mpeg_layer3_tables.h"
#include "media/mpeg_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A sequential stream that keeps what is written, accepting at most `accept`
// bytes a raw write.
class RecordingStream : public CMpegStream {
public:
    explicit RecordingStream(int32_t accept = 1 << 20) : m_accept(accept) { Init(kWritable, 0, 0); }
    int32_t RawWrite(const void* src, int32_t n) override {
        const int32_t take = n < m_accept ? n : m_accept;
        written.append(static_cast<const char*>(src), take);
        ++rawWrites;
        return take;
    }
    std::string written;
    int rawWrites = 0;

private:
    int32_t m_accept;
};

TEST(MpegStream, WriteBufferHoldsBytesUntilWrittenOut) {
    RecordingStream out;
    out.Control(18, 16);  // a write buffer of 16 bytes
    EXPECT_EQ(out.Control(19), 16);
    EXPECT_EQ(out.Write("0123456789", 10), 10);
    EXPECT_EQ(out.rawWrites, 0);
    EXPECT_EQ(out.Write("abcdefghij", 10), 10);  // the buffer fills and is written out once
    EXPECT_EQ(out.written, "0123456789abcdef");
    EXPECT_EQ(out.Control(1), 20) << "a sequential stream counts the bytes written";
    out.Control(43);  // finish writing
    EXPECT_EQ(out.written, "0123456789abcdefghij");
    EXPECT_EQ(out.Write("x", 1), 0) << "no longer writable";
    EXPECT_EQ(out.Control(3), 1);

    // A raw write that takes less sets the incomplete-write flag; code 32
    // keeps the rest, 33 drops it.
    RecordingStream slow(3);
    slow.Control(18, 8);
    slow.Write("abcdefgh", 8);
    slow.Control(32);
    EXPECT_EQ(slow.written, "abc");
    EXPECT_EQ(slow.Control(12), 1);
    EXPECT_EQ(slow.Control(11), 0) << "code 12 cleared it";
    slow.Control(33);
    EXPECT_EQ(slow.written, "abcdef");
    slow.Control(32);
    EXPECT_EQ(slow.written, "abcdef") << "code 33 dropped what it could not write";
}

TEST(MpegStream, TapGetsEveryByteReadAndPaddingFillsShortPeeks) {
    const std::string data = "the bytes of a small file";
    CMemoryStream file;
    file.Attach(data.data(), static_cast<int32_t>(data.size()));
    CMpegFileInput input;
    ASSERT_TRUE(input.Attach(&file));
    EXPECT_EQ(input.Control(4), int64_t(data.size()));
    RecordingStream tap;
    input.Control(51, 0, &tap);
    char buffer[32] = {};
    EXPECT_EQ(input.Read(buffer, 4), 4);
    EXPECT_EQ(input.Read(nullptr, 6), 6);  // skipped bytes are read too
    EXPECT_EQ(input.Read(buffer, 5), 5);
    EXPECT_EQ(tap.written, data.substr(0, 15));
    // A peek past the end: short, flagged and padded.
    EXPECT_EQ(input.Control(21, 0xAA), -1);
    EXPECT_EQ(input.Peek(buffer, 20), int32_t(data.size() - 15));
    EXPECT_EQ(std::string(buffer, 10), data.substr(15));
    EXPECT_EQ(std::string(buffer + 10, 10), std::string(10, '\xAA'));
    EXPECT_EQ(input.Control(10), 1);
    EXPECT_EQ(input.Control(0), 15) << "a peek does not consume";
    EXPECT_EQ(tap.written.size(), 15u) << "nor does it reach the tap";
    // Seeks stay inside the range; a read buffer changes nothing read.
    input.Control(15, 8);
    EXPECT_EQ(input.SetPosition(1000), int64_t(data.size()));
    EXPECT_EQ(input.Control(2), 1);
    EXPECT_EQ(input.SetPosition(4), 4);
    EXPECT_EQ(input.Read(buffer, 3), 3);
    EXPECT_EQ(input.SetPosition(5), 5);
    EXPECT_EQ(input.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), data.substr(5, 10));
    EXPECT_EQ(input.Write("x", 1), 0) << "the file input is not writable";
}

TEST(MpegTables, WindowScaleFactorsAndAllocationTables) {
    // The window's peak and first values as the standard prints them
    // (1.144989014, -0.000015259), and its symmetry about the middle.
    EXPECT_NEAR(mpeg::WindowValue(256), 1.144989014, 1e-9);
    EXPECT_NEAR(mpeg::WindowValue(1), -0.000015259, 1e-9);
    EXPECT_NEAR(mpeg::WindowValue(128), 0.031082153, 1e-9);
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(mpeg::WindowValue(512 - i), i % 64 == 0 ? mpeg::WindowValue(i) : -mpeg::WindowValue(i)) << i;
    EXPECT_FLOAT_EQ(mpeg::ScaleFactors()[0], 2.0f);
    EXPECT_FLOAT_EQ(mpeg::ScaleFactors()[3], 1.0f);
    EXPECT_FLOAT_EQ(mpeg::ScaleFactors()[62], 1.20155435e-06f);
    // The Layer II table by bit rate per channel and sampling rate.
    const struct {
        bool lsf;
        uint32_t kbps;
        int channels;
        uint32_t rate;
        int table;
    } selections[] = {
        {false, 56, 1, 44100, 0},  {false, 80, 1, 32000, 0},  {false, 192, 1, 48000, 0}, {false, 96, 1, 44100, 1},
        {false, 384, 2, 32000, 1}, {false, 32, 1, 44100, 2},  {false, 96, 2, 48000, 2},  {false, 48, 1, 32000, 3},
        {false, 64, 2, 32000, 3},  {true, 160, 2, 24000, 4},
    };
    for (const auto& s : selections)
        EXPECT_EQ(mpeg::SelectAllocTable(s.lsf, s.kbps, s.channels, s.rate), s.table) << s.kbps << " " << s.rate;
    // Sub-band limits and the classes every allocation value names.
    const int limits[] = {27, 30, 8, 12, 30};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(mpeg::kAllocTables[t].subbands, limits[t]);
        for (int sb = 0; sb < limits[t]; ++sb) {
            const mpeg::AllocRow& row = mpeg::kAllocTables[t].rows[sb];
            for (int a = 1; a < (1 << row.bits); ++a) EXPECT_NE(mpeg::FindQuantClass(row.steps[a - 1]), nullptr);
        }
    }
    EXPECT_EQ(mpeg::FindQuantClass(9)->bits, 10);
    EXPECT_EQ(mpeg::kBitRates[0][1][14], 384);
    EXPECT_EQ(mpeg::kBitRates[1][2][1], 8);
}

// Every Layer III code book is a complete prefix code (its code lengths fill
// the code space exactly, no code starts another), and each decodes its own
// codes back to their values, x * 16 + y, whatever bits follow.
TEST(MpegTables, Layer3CodeBooksAndBands) {
    struct Book {
        const mpeg::HuffmanCode* codes;
        int count;
        const mpeg::CHuffmanDecoder* decoder;
        int size;
    };
    std::vector<Book> books;
    const int kLinbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    for (int i = 0; i < mpeg::kPairBookCount; ++i) {
        const mpeg::HuffmanBook& b = mpeg::kPairBooks[i];
        EXPECT_EQ(b.codes == nullptr, i == 0 || i == 4 || i == 14) << i;
        if (b.codes) books.push_back({b.codes, b.size * b.size, &mpeg::PairDecoders()[i], b.size});
        EXPECT_EQ(b.linbits, kLinbits[i]) << i;
    }
    books.push_back({mpeg::QuadBookA(), 16, &mpeg::QuadDecoderA(), 16});
    for (const Book& book : books) {
        double space = 0;
        for (int e = 0; e < book.count; ++e) {
            const mpeg::HuffmanCode& c = book.codes[e];
            ASSERT_TRUE(c.length >= 1 && c.length <= 19);
            space += std::ldexp(1.0, -c.length);
            for (int o = 0; o < book.count; ++o) {
                const mpeg::HuffmanCode& d = book.codes[o];
                if (o != e && d.length >= c.length) {
                    EXPECT_NE(d.code >> (d.length - c.length), c.code) << e << " " << o;
                }
            }
            // Whatever bits follow the code, it decodes to its (x, y).
            const uint32_t code = c.code << (32 - c.length);
            for (const uint32_t after : {0u, ~0u >> c.length, 0x5A5A5A5Au >> c.length}) {
                int length = 0;
                EXPECT_EQ(book.decoder->Decode(code | after, &length), (e / book.size) << 4 | (e % book.size)) << e;
                EXPECT_EQ(length, c.length);
            }
        }
        EXPECT_DOUBLE_EQ(space, 1.0);
    }
    // Band boundaries rise to 576 lines (long) and 192 (short) at every rate.
    for (int version = 0; version < 3; ++version)
        for (int rate = 0; rate < 3; ++rate) {
            const mpeg::ScaleFactorBands& b = mpeg::BandsFor(version, rate);
            EXPECT_EQ(b.longBands[22], 576);
            EXPECT_EQ(b.shortBands[13], 192);
            for (int i = 0; i < 22; ++i) EXPECT_LT(b.longBands[i], b.longBands[i + 1]);
            for (int i = 0; i < 13; ++i) EXPECT_LT(b.shortBands[i], b.shortBands[i + 1]);
        }
}

}  // namespace
