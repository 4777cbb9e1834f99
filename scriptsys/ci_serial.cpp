/*
 * Drives one serial port for the script. OpenPort opens it by name or number and applies the
 * stored time-out. Send turns one value into a header and a payload and writes them, and the
 * Receive members read through a CPortSource that wraps the port. Framed(), taken from m_mode,
 * decides on both sides whether values carry a type and a length or travel bare. m_open, m_port
 * and m_name change together in OpenPort and ClosePort, and transfer members answer 0, an empty
 * text or an empty Binary while m_open is false. Rates are limited to the kRates list both when
 * set and when reported.
 */
#include "scriptsys/ci_serial.h"
#include "scriptsys/ci_serial_members.h"

#include "scriptsys/ci_binary.h"
#include "scriptsys/serial_framing.h"

#include <cstdio>

namespace {

// These are the only rates SetRate accepts and GetRate reports; a port running at any other rate
// reads back as 0.
const uint32_t kRates[] = {110,   300,   600,   1200,  2400,  4800,   9600,   14400,
                           19200, 38400, 56000, 57600, 115200, 128000, 256000};

bool IsListedRate(uint32_t rate) {
    for (uint32_t r : kRates)
        if (r == rate) return true;
    return false;
}

// A left-out argument counts as not an integer, so members that require an integer raise
// kErrorBadArgument for it.
bool IsIntArg(CInterpretor* in, int32_t i) { return !IsArgDefault(in, i) && GetArg(in, i)->GetTag() == CValue::kInt; }

// The open port as a byte source of all-or-nothing reads.
class CPortSource : public CSerialSource {
public:
    explicit CPortSource(OsSerialPort port) : m_port(port) {}
    // A short read, such as one cut off by the time-out, is a failure even if some bytes arrived;
    // callers then give their empty result.
    bool ReadExact(void* buffer, uint32_t count) override { return OsSerialRead(m_port, buffer, count) == count; }

private:
    OsSerialPort m_port;
};

}  // namespace

CISerial::CISerial(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassSerial, true) {}

// Closing first lets the port go before the object is freed; after delete this nothing may touch
// the object.
void CISerial::Destroy(int32_t) {
    ClosePort();
    UnlinkFromClassList();
    delete this;
}

void CISerial::CallMember(int32_t memberId) {
    static const CDispatchEntry<CISerial> kHandlers[] = {
        TW_MEMBER(Serial, OpenPort),      TW_MEMBER(Serial, ClosePort),   TW_MEMBER(Serial, SetRate),
        TW_MEMBER(Serial, GetRate),       TW_MEMBER(Serial, Send),        TW_MEMBER(Serial, ReceiveLong),
        TW_MEMBER(Serial, ReceiveDouble), TW_MEMBER(Serial, ReceiveString), TW_MEMBER(Serial, ReceiveBinary),
        TW_MEMBER(Serial, SetMode),       TW_MEMBER(Serial, GetMode),     TW_MEMBER(Serial, IsOpen),
        TW_MEMBER(Serial, GetPortName),   TW_MEMBER(Serial, SetTimeOut),  TW_MEMBER(Serial, GetTimeOut),
    };
    DispatchMember(this, kHandlers, memberId);
}

int32_t CISerial::OpenPort() {
    CInterpretor* in = m_interpretor;
    // The result starts at 0, so every early return reports failure, including a second open of an
    // already open port.
    Result(in)->SetInt(0);
    if (m_open) return 0;
    // With no argument or a left-out one the port is COM1; an integer argument 3 becomes the name
    // COM3, and a text argument is used unchanged as the name.
    std::string name = "COM1";
    if (GetArgCount(in) > 0 && !IsArgDefault(in, 0)) {
        const CValue* arg = GetArg(in, 0);
        if (arg->GetTag() == CValue::kInt) {
            char text[24];
            std::snprintf(text, sizeof text, "COM%d", arg->GetInt());
            name = text;
        } else if (arg->GetTag() == CValue::kText) {
            name = arg->GetText() ? arg->GetText() : "";
        } else {
            RaiseError(in, kErrorBadArgument);
        }
    }
    // The name is stored before the open, so a failed open keeps it for GetPortName, whereas a
    // failed time-out setting clears it through ClosePort.
    m_name = name;
    m_port = OsSerialOpen(name.c_str());
    if (m_port == kNoSerialPort) return 0;
    // The stored time-out, 5000 unless SetTimeOut changed it, is applied at once; a port that
    // refuses it is closed again and the open reports 0.
    if (!OsSerialSetTimeouts(m_port, static_cast<uint32_t>(m_timeOut))) {
        ClosePort();
        return 0;
    }
    m_open = true;
    Result(in)->SetInt(1);
    return 0;
}

int32_t CISerial::ClosePort() {
    OsSerialClose(m_port);
    m_port = kNoSerialPort;
    m_name.clear();
    m_open = false;
    return 0;
}

int32_t CISerial::SetRate() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    uint32_t current = 0;
    Result(in)->SetInt(0);
    // A closed port, or one whose rate cannot be read, answers 0 before the argument is checked.
    if (!m_open || !OsSerialGetRate(m_port, &current)) return 0;
    if (!IsIntArg(in, 0)) RaiseError(in, kErrorBadArgument);
    const uint32_t rate = static_cast<uint32_t>(GetArgInt(in, 0));
    // 9600 passes; 9601 is not in kRates and raises kErrorBadArgument instead of reaching the
    // port.
    if (!IsListedRate(rate)) RaiseError(in, kErrorBadArgument);
    Result(in)->SetInt(OsSerialSetRate(m_port, rate) ? 1 : 0);
    return 0;
}

int32_t CISerial::GetRate() {
    uint32_t rate = 0;
    const bool known = m_open && OsSerialGetRate(m_port, &rate) && IsListedRate(rate);
    Result(m_interpretor)->SetInt(known ? static_cast<int32_t>(rate) : 0);
    return 0;
}

// Nothing to write counts as written; otherwise only a write that passes every byte is success.
bool CISerial::WriteAll(const void* data, uint32_t count) {
    return count == 0 || OsSerialWrite(m_port, data, count) == count;
}

int32_t CISerial::Send() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    if (IsArgDefault(in, 0)) RaiseError(in, kErrorBadArgument);
    Result(in)->SetInt(0);
    if (!m_open) return 0;
    const CValue* arg = GetArg(in, 0);
    CSerialMessage message;
    switch (arg->GetTag()) {
    // Each value becomes a header of whole 4-byte words plus a payload, with the header shaped by
    // the current mode.
    case CValue::kInt: message = SerialIntMessage(arg->GetInt(), Framed()); break;
    case CValue::kDouble: message = SerialDoubleMessage(arg->GetDouble(), Framed()); break;
    case CValue::kText: message = SerialStringMessage(arg->GetText(), Framed()); break;
    default:
        // Any other kind must be a Binary object, whose byte order travels with its data.
        if (!arg->IsObjectOfClass(kClassBinary)) RaiseError(in, kErrorBadArgument);
        {
            const auto* binary = static_cast<const CIBinary*>(arg->GetObject());
            message = SerialBinaryMessage(binary->Data(), binary->Size(), static_cast<uint32_t>(binary->ByteOrder()),
                                          Framed());
        }
        break;
    }
    // Header words go one at a time: each must pass whole.
    for (size_t at = 0; at < message.header.size(); at += 4)
        if (!WriteAll(message.header.data() + at, 4)) return 0;
    // The result is 1 only when every header word and the whole payload were written; a failed
    // header word stops before the payload is sent.
    Result(in)->SetInt(WriteAll(message.payload.data(), static_cast<uint32_t>(message.payload.size())) ? 1 : 0);
    return 0;
}

int32_t CISerial::ReceiveLong() {
    int32_t value = 0;
    if (m_open) {
        CPortSource source(m_port);
        // A failed read gives 0, so the script cannot tell a received 0 from a failure.
        if (!ReceiveSerialInt(source, Framed(), &value)) value = 0;
    }
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CISerial::ReceiveDouble() {
    double value = 0;
    CPortSource source(m_port);
    // On failure the result is the integer 0, not the double 0.0.
    if (m_open && ReceiveSerialDouble(source, Framed(), &value))
        Result(m_interpretor)->SetDouble(value);
    else
        Result(m_interpretor)->SetInt(0);
    return 0;
}

int32_t CISerial::ReceiveString() {
    std::string text;
    if (m_open) {
        CPortSource source(m_port);
        if (!ReceiveSerialString(source, Framed(), &text)) text.clear();
    }
    Result(m_interpretor)->SetString(text.c_str(), 0);
    return 0;
}

int32_t CISerial::ReceiveBinary() {
    CInterpretor* in = m_interpretor;
    const int32_t count = GetArgCount(in);
    if (count > 2) RaiseError(in, kErrorArgumentCount);
    CIBinary* target = nullptr;
    bool sized = false;
    uint32_t size = 0;
    // The arguments may come in either order, a Binary to fill and an integer size. A second
    // argument of either kind raises kErrorBadArgument, left-out ones are skipped and other kinds
    // are ignored.
    for (int32_t i = 0; i < count; ++i) {
        if (IsArgDefault(in, i)) continue;
        const CValue* arg = GetArg(in, i);
        if (arg->IsObjectOfClass(kClassBinary)) {
            if (target) RaiseError(in, kErrorBadArgument);
            target = static_cast<CIBinary*>(arg->GetObject());
        } else if (arg->GetTag() == CValue::kInt) {
            if (sized) RaiseError(in, kErrorBadArgument);
            sized = true;
            size = static_cast<uint32_t>(arg->GetInt());
        }
    }
    // A given Binary is emptied before anything is read, so a failed receive leaves it empty;
    // without one, a new empty Binary is made.
    if (target) {
        target->Free();
    } else {
        target = CIBinary::MakeWithCopy(in, nullptr, 0);
        if (!target) RaiseError(in, kErrorOutOfMemory);
    }
    // The Binary becomes the result before any reading, so every later failure still answers it,
    // empty.
    Result(in)->SetObject(target, 1);
    if (!m_open) return 0;
    CPortSource source(m_port);
    // Framed input brings its own byte order and size, which replace any size argument. Raw input
    // without a size argument first reads a 4-byte length, lowest byte first, so the bytes 0x10 0
    // 0 0 give 16.
    if (Framed()) {
        uint32_t order = 0;
        if (!ReceiveSerialBinaryHeader(source, &order, &size)) return 0;
        target->SetByteOrder(order);
    } else if (!sized) {
        uint8_t b[4];
        if (!source.ReadExact(b, 4)) return 0;
        size = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    // A length the peer announces above the limit is not honoured.
    if (size == 0 || size > kMaxSerialPayload || !target->Allocate(size)) return 0;
    // A payload that does not arrive in full is dropped, leaving the Binary empty.
    if (!source.ReadExact(const_cast<uint8_t*>(target->Data()), size)) target->Free();
    return 0;
}

int32_t CISerial::SetMode() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    // A left-out argument switches back to framed mode, and only kModeRaw and kModeFramed are
    // accepted.
    int32_t mode = kModeFramed;
    if (!IsArgDefault(in, 0)) {
        if (!IsIntArg(in, 0)) RaiseError(in, kErrorBadArgument);
        mode = GetArgInt(in, 0);
        if (mode != kModeRaw && mode != kModeFramed) RaiseError(in, kErrorBadArgument);
    }
    m_mode = mode;
    Result(in)->SetInt(1);
    return 0;
}

int32_t CISerial::GetMode() {
    Result(m_interpretor)->SetInt(m_mode);
    return 0;
}

int32_t CISerial::IsOpen() {
    Result(m_interpretor)->SetInt(m_open ? 1 : 0);
    return 0;
}

int32_t CISerial::GetPortName() {
    Result(m_interpretor)->SetString(m_name.c_str(), 0);
    return 0;
}

int32_t CISerial::SetTimeOut() {
    CInterpretor* in = m_interpretor;
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    if (!IsIntArg(in, 0)) RaiseError(in, kErrorBadArgument);
    Result(in)->SetInt(0);
    // The time-out is kept only while a port handle exists; without one the call answers 0 and the
    // old value stays for OpenPort to apply.
    if (m_port == kNoSerialPort) return 0;
    m_timeOut = GetArgInt(in, 0);
    Result(in)->SetInt(OsSerialSetTimeouts(m_port, static_cast<uint32_t>(m_timeOut)) ? 1 : 0);
    return 0;
}

int32_t CISerial::GetTimeOut() {
    Result(m_interpretor)->SetInt(m_timeOut);
    return 0;
}
