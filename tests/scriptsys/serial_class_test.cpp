// The Serial script class without a port (the native build has none; under
// Wine no port of that name exists): argument rules and the results of a
// closed port.
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_serial.h"
#include "scriptsys/ci_serial_members.h"
#include "tests/support/script_call_harness.h"

namespace {

// Gives each test its own Serial object in m_serial, made in SetUp after the harness is ready.
class SerialClassTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        m_serial = New(kClassSerial);
        // A fatal failure in SetUp stops the test before its body can call through a null
        // m_serial.
        ASSERT_NE(m_serial, nullptr);
    }
    // Calls member on m_serial with the given arguments (none by default) and reads the result as
    // an int.
    int32_t Int(int32_t member, std::initializer_list<CallArg> args = {}) { return Call(m_serial, member, args)->GetInt(); }
    CIBaseClassImpl* m_serial = nullptr;
};

// Mode 2 and a 5000 time-out are the answers before any open. Opening a name that does not exist
// returns 0 and leaves the port closed, and every later read or write answers its empty result.
TEST_F(SerialClassTest, AClosedPortAnswersItsFailureResults) {
    EXPECT_EQ(Int(kSerialIsOpen), 0);
    EXPECT_EQ(Int(kSerialGetMode), 2);
    EXPECT_EQ(Int(kSerialGetTimeOut), 5000);
    EXPECT_EQ(Int(kSerialOpenPort, {"TWNOPORT9"}), 0);
    EXPECT_EQ(Int(kSerialIsOpen), 0);
    EXPECT_EQ(Int(kSerialGetRate), 0);
    EXPECT_EQ(Int(kSerialSetRate, {9600}), 0);
    EXPECT_EQ(Int(kSerialSend, {258}), 0);
    EXPECT_EQ(Int(kSerialReceiveLong), 0);
    // A closed port's ReceiveDouble answers an int value, not a double; the tag shows which.
    EXPECT_EQ(Call(m_serial, kSerialReceiveDouble)->GetTag(), static_cast<uint32_t>(CValue::kInt));
    EXPECT_EQ(Text(Call(m_serial, kSerialReceiveString)), "");
    CValue* got = Call(m_serial, kSerialReceiveBinary);
    // ReceiveBinary still answers a Binary object, only with 0 bytes.
    ASSERT_TRUE(got->IsObjectOfClass(kClassBinary));
    EXPECT_EQ(static_cast<const CIBinary*>(got->GetObject())->Size(), 0u);
    // Without a port the time-out is refused and kept.
    EXPECT_EQ(Int(kSerialSetTimeOut, {50}), 0);
    EXPECT_EQ(Int(kSerialGetTimeOut), 5000);
}

// Error 21 comes when an argument is absent or one too many. Error 14 comes when one is there but
// of the wrong kind or value: 2.5 as a port name, an omitted Send value, mode 3 or the text "1".
TEST_F(SerialClassTest, ArgumentFaults) {
    EXPECT_EQ(ErrorOf(m_serial, kSerialOpenPort, {2.5}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetRate), 21);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSend), 21);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSend, {CallArg::Omitted()}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetMode), 21);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetMode, {3}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetMode, {"1"}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetTimeOut), 21);
    EXPECT_EQ(ErrorOf(m_serial, kSerialSetTimeOut, {"x"}), 14);
    EXPECT_EQ(ErrorOf(m_serial, kSerialReceiveBinary, {1, 2, 3}), 21);
    // Two arguments are a count ReceiveBinary accepts, but two numbers, or two Binary objects, are
    // refused with 14.
    EXPECT_EQ(ErrorOf(m_serial, kSerialReceiveBinary, {1, 2}), 14);
    CIBaseClassImpl* a = New(kClassBinary);
    CIBaseClassImpl* b = New(kClassBinary);
    EXPECT_EQ(ErrorOf(m_serial, kSerialReceiveBinary, {a, b}), 14);
    // SetMode returns 1 when it accepts the mode, and GetMode then reads it back.
    EXPECT_EQ(Int(kSerialSetMode, {1}), 1);
    EXPECT_EQ(Int(kSerialGetMode), 1);
    // An omitted mode is accepted too, and puts the mode back to 2, the default seen before any
    // call.
    EXPECT_EQ(Int(kSerialSetMode, {CallArg::Omitted()}), 1);
    EXPECT_EQ(Int(kSerialGetMode), 2);
    // The given Binary is reused, its buffer freed.
    auto* given = CIBinary::MakeWithCopy(&m_interp, "abc", 3);
    // With a Binary argument, ReceiveBinary answers that same object, not a new one, emptied from
    // 3 bytes to 0.
    CValue* got = Call(m_serial, kSerialReceiveBinary, {given});
    EXPECT_EQ(got->GetObject(), given);
    EXPECT_EQ(given->Size(), 0u);
}

}  // namespace
