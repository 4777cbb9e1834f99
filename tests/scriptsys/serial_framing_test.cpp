// The serial wire formats: what each value sends, framed and raw, and what
// receiving makes of the peer's bytes, faulty ones included.
#include "scriptsys/serial_framing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Wire(const CSerialMessage& m) {
    Bytes all = m.header;
    all.insert(all.end(), m.payload.begin(), m.payload.end());
    return all;
}

// The peer's bytes; a read past them fails as a time-out does.
class BytesSource : public CSerialSource {
public:
    explicit BytesSource(Bytes bytes) : m_bytes(std::move(bytes)) {}
    bool ReadExact(void* buffer, uint32_t count) override {
        if (m_bytes.size() - m_at < count) {
            m_at = m_bytes.size();
            return false;
        }
        std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    Bytes m_bytes;
    size_t m_at = 0;
};

TEST(SerialFraming, ValuesAsTheyTravel) {
    EXPECT_EQ(Wire(SerialIntMessage(258, true)), (Bytes{0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 1, 2}));
    EXPECT_EQ(Wire(SerialIntMessage(258, false)), (Bytes{2, 1, 0, 0}));
    EXPECT_EQ(Wire(SerialStringMessage("hi", true)), (Bytes{0, 0, 0, 3, 0, 0, 0, 3, 'h', 'i', 0}));
    EXPECT_EQ(Wire(SerialStringMessage("hi", false)), (Bytes{'h', 'i', 0}));
    EXPECT_EQ(Wire(SerialDoubleMessage(2.5, true)), (Bytes{0, 0, 0, 2, 0, 0, 0, 8, 0x40, 4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Wire(SerialDoubleMessage(2.5, false)), (Bytes{0, 0, 0, 0, 0, 0, 4, 0x40}));
    const uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(Wire(SerialBinaryMessage(data, 3, 1, true)), (Bytes{0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 3, 7, 8, 9}));
    EXPECT_EQ(Wire(SerialBinaryMessage(data, 3, 1, false)), (Bytes{7, 8, 9}));
}

TEST(SerialFraming, ValuesComeBackFramedAndRaw) {
    for (bool framed : {true, false}) {
        Bytes all;
        for (const CSerialMessage& m : {SerialIntMessage(-7, framed), SerialDoubleMessage(-0.125, framed),
                                        SerialStringMessage("text", framed)}) {
            const Bytes w = Wire(m);
            all.insert(all.end(), w.begin(), w.end());
        }
        BytesSource source(all);
        int32_t i = 0;
        double d = 0;
        std::string s;
        EXPECT_TRUE(ReceiveSerialInt(source, framed, &i));
        EXPECT_TRUE(ReceiveSerialDouble(source, framed, &d));
        EXPECT_TRUE(ReceiveSerialString(source, framed, &s));
        EXPECT_EQ(i, -7);
        EXPECT_EQ(d, -0.125);
        EXPECT_EQ(s, "text");
        EXPECT_EQ(source.Left(), 0u);
    }
    const uint8_t data[2] = {1, 2};
    BytesSource binary(Wire(SerialBinaryMessage(data, 2, 3, true)));
    uint32_t order = 0, length = 0;
    ASSERT_TRUE(ReceiveSerialBinaryHeader(binary, &order, &length));
    EXPECT_EQ(order, 3u);
    EXPECT_EQ(length, 2u);
}

TEST(SerialFraming, FaultyPeerBytesAreRefused) {
    int32_t i = 5;
    double d = 5;
    std::string s = "x";
    // A string frame where a number is expected.
    BytesSource stringFrame(Wire(SerialStringMessage("ab", true)));
    EXPECT_FALSE(ReceiveSerialInt(stringFrame, true, &i));
    // A number frame with the wrong length.
    BytesSource badLength(Bytes{0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_FALSE(ReceiveSerialInt(badLength, true, &i));
    // A frame cut short.
    BytesSource cut(Bytes{0, 0, 0, 2, 0, 0, 0, 8, 0x40, 4});
    EXPECT_FALSE(ReceiveSerialDouble(cut, true, &d));
    // A length of 0xFFFFFFFF is not honoured: nothing is allocated or read.
    BytesSource huge(Bytes{0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 0});
    EXPECT_FALSE(ReceiveSerialString(huge, true, &s));
    EXPECT_EQ(huge.Left(), 3u);
    BytesSource overLimit(Bytes{0, 0, 0, 3, 0x01, 0x00, 0x00, 0x01});
    EXPECT_FALSE(ReceiveSerialString(overLimit, true, &s));
    // A raw string without its NUL times out: nothing.
    BytesSource noNul(Bytes{'a', 'b', 'c'});
    EXPECT_FALSE(ReceiveSerialString(noNul, false, &s));
    EXPECT_EQ(s, "");
    // A framed string without NUL is taken whole; one with an inner NUL is
    // cut there.
    BytesSource whole(Bytes{0, 0, 0, 3, 0, 0, 0, 2, 'o', 'k'});
    EXPECT_TRUE(ReceiveSerialString(whole, true, &s));
    EXPECT_EQ(s, "ok");
    BytesSource inner(Bytes{0, 0, 0, 3, 0, 0, 0, 4, 'a', 0, 'b', 0});
    EXPECT_TRUE(ReceiveSerialString(inner, true, &s));
    EXPECT_EQ(s, "a");
    BytesSource notBinary(Wire(SerialIntMessage(1, true)));
    uint32_t order = 0, length = 0;
    EXPECT_FALSE(ReceiveSerialBinaryHeader(notBinary, &order, &length));
}

}  // namespace
