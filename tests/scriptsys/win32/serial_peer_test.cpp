// The Serial class on a real port under Wine: COM5 is one end of a socat pty
// pair, and tests/scriptsys/serial_peer.py speaks the framed format at the
// other end. Each step asks the peer for its bytes with a framed integer.
// Without the peer (TW_SERIAL_PEER unset) the test is skipped.
#include <windows.h>

#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_serial.h"
#include "scriptsys/ci_serial_members.h"
#include "tests/support/script_call_harness.h"

#include <cstdlib>
#include <vector>

namespace {

class SerialPeerTest : public ScriptCallTest {
protected:
    void SetUp() override {
        if (!std::getenv("TW_SERIAL_PEER")) GTEST_SKIP() << "run by tests/scriptsys/serial_peer.py";
        ScriptCallTest::SetUp();
        m_serial = New(kClassSerial);
    }
    int32_t Int(int32_t member, std::initializer_list<CallArg> args = {}) { return Call(m_serial, member, args)->GetInt(); }
    void Ask(int32_t step) {
        Call(m_serial, kSerialSetMode, {CISerial::kModeFramed});
        ASSERT_EQ(Int(kSerialSend, {step}), 1);
    }
    std::vector<uint8_t> BinaryBytes(CValue* v) {
        EXPECT_TRUE(v->IsObjectOfClass(kClassBinary));
        const auto* b = static_cast<const CIBinary*>(v->GetObject());
        return std::vector<uint8_t>(b->Data(), b->Data() + b->Size());
    }
    CIBaseClassImpl* m_serial = nullptr;
};

TEST_F(SerialPeerTest, ValuesTravelBothWaysFramedAndRaw) {
    EXPECT_EQ(Int(kSerialSetTimeOut, {20}), 0);  // no port yet: refused
    ASSERT_EQ(Int(kSerialOpenPort, {5}), 1);
    EXPECT_EQ(Text(Call(m_serial, kSerialGetPortName)), "COM5");
    EXPECT_EQ(Int(kSerialOpenPort, {5}), 0);  // open already
    EXPECT_EQ(Int(kSerialSetTimeOut, {100}), 1);
    EXPECT_EQ(Int(kSerialGetTimeOut), 100);
    // The peer checks the bytes of these four and answers 1.
    EXPECT_EQ(Int(kSerialSend, {258}), 1);
    EXPECT_EQ(Int(kSerialSend, {"hi"}), 1);
    EXPECT_EQ(Int(kSerialSend, {2.5}), 1);
    auto* bytes = CIBinary::MakeWithCopy(&m_interp, "\x07\x08\x09", 3);
    bytes->SetByteOrder(1);
    EXPECT_EQ(Int(kSerialSend, {bytes}), 1);
    EXPECT_EQ(Int(kSerialReceiveLong), 1);

    Ask(1);  // framed: a double, a string, a big-endian Binary
    EXPECT_EQ(Call(m_serial, kSerialReceiveDouble)->GetDouble(), -0.125);
    EXPECT_EQ(Text(Call(m_serial, kSerialReceiveString)), "back");
    CValue* got = Call(m_serial, kSerialReceiveBinary);
    EXPECT_EQ(BinaryBytes(got), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(static_cast<const CIBinary*>(got->GetObject())->ByteOrder(), 1);

    Ask(2);  // raw: a long, a double, a string, a Binary with and without its length
    Call(m_serial, kSerialSetMode, {CISerial::kModeRaw});
    EXPECT_EQ(Int(kSerialReceiveLong), 0x01020304);
    EXPECT_EQ(Call(m_serial, kSerialReceiveDouble)->GetDouble(), 6.5);
    EXPECT_EQ(Text(Call(m_serial, kSerialReceiveString)), "raw");
    EXPECT_EQ(BinaryBytes(Call(m_serial, kSerialReceiveBinary)), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(BinaryBytes(Call(m_serial, kSerialReceiveBinary, {2})), (std::vector<uint8_t>{9, 8}));
}

TEST_F(SerialPeerTest, FaultyFramesGiveTheFailureResults) {
    ASSERT_EQ(Int(kSerialOpenPort, {"COM5"}), 1);
    EXPECT_EQ(Int(kSerialSetTimeOut, {50}), 1);
    Ask(3);  // a string frame where a long is read: 0, and 7 bytes left over
    EXPECT_EQ(Int(kSerialReceiveLong), 0);
    Call(m_serial, kSerialSetMode, {CISerial::kModeRaw});
    EXPECT_EQ(BinaryBytes(Call(m_serial, kSerialReceiveBinary, {7})).size(), 7u);
    Ask(4);  // a double frame cut short
    EXPECT_EQ(Call(m_serial, kSerialReceiveDouble)->GetTag(), static_cast<uint32_t>(CValue::kInt));
    Ask(5);  // a string announcing 0xFFFFFFFF bytes: nothing is allocated
    EXPECT_EQ(Text(Call(m_serial, kSerialReceiveString)), "");
    Call(m_serial, kSerialSetMode, {CISerial::kModeRaw});
    EXPECT_EQ(BinaryBytes(Call(m_serial, kSerialReceiveBinary, {3})).size(), 3u);
    Ask(6);  // a raw string that never ends
    Call(m_serial, kSerialSetMode, {CISerial::kModeRaw});
    EXPECT_EQ(Text(Call(m_serial, kSerialReceiveString)), "");
    Ask(7);  // a Binary announcing 0xFFFFFFFF bytes: an empty Binary
    EXPECT_EQ(BinaryBytes(Call(m_serial, kSerialReceiveBinary)).size(), 0u);
    Call(m_serial, kSerialClosePort);
    EXPECT_EQ(Int(kSerialIsOpen), 0);
    EXPECT_EQ(Text(Call(m_serial, kSerialGetPortName)), "");
}

TEST_F(SerialPeerTest, RatesFromTheList) {
    ASSERT_EQ(Int(kSerialOpenPort, {5}), 1);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetRate, {1000}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetRate, {"9600"}), 14);
    for (int32_t rate : {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        EXPECT_EQ(Int(kSerialSetRate, {rate}), 1) << rate;
        EXPECT_EQ(Int(kSerialGetRate), rate);
    }
    // A pty holds the POSIX rates only: Wine takes the others and keeps
    // 38400, still a listed rate.
    for (int32_t rate : {14400, 56000, 128000, 256000}) {
        Int(kSerialSetRate, {rate});
        const int32_t now = Int(kSerialGetRate);
        EXPECT_TRUE(now == rate || now == 38400) << rate << " read back as " << now;
    }
    EXPECT_EQ(Int(kSerialSetRate, {9600}), 1);
    EXPECT_EQ(Int(kSerialGetRate), 9600);
}

}  // namespace
