#pragma once
// The serial class's wire formats. Framed mode: every value travels as
//
//   offset  size    field (header words 32-bit unsigned, big-endian)
//   0       4       type: 1 integer, 2 double, 3 string, 4 binary
//   4       4       only for type 4: the byte order of the data (1 big-endian,
//                   2 little-endian, 3 PDP)
//   4 or 8  4       payload length in bytes
//   8 or 12 length  payload: an integer 4 bytes big-endian, a double 8 bytes
//                   big-endian IEEE 754, a string its bytes and one NUL (the
//                   length counts it), a binary its bytes as stored
//
// Raw mode sends the payload alone: integers and doubles in host
// (little-endian) order, strings with their NUL, binaries as stored.
//
// Receiving reads from a byte source whose reads are all or nothing. Lengths
// announced by the peer size allocations: above kMaxSerialPayload, or when
// the memory cannot be had, the value is refused.
#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t { kSerialInt = 1, kSerialDouble = 2, kSerialString = 3, kSerialBinary = 4 };
constexpr uint32_t kMaxSerialPayload = 16u * 1024 * 1024;

// The bytes that carry one value: the header words (framed only) and the
// payload.
struct CSerialMessage {
    std::vector<uint8_t> header;
    std::vector<uint8_t> payload;
};
CSerialMessage SerialIntMessage(int32_t value, bool framed);
CSerialMessage SerialDoubleMessage(double value, bool framed);
CSerialMessage SerialStringMessage(const char* text, bool framed);
CSerialMessage SerialBinaryMessage(const uint8_t* data, uint32_t size, uint32_t byteOrder, bool framed);

// Reads exactly count bytes; false on a short read or a time-out.
class CSerialSource {
public:
    virtual bool ReadExact(void* buffer, uint32_t count) = 0;

protected:
    ~CSerialSource() = default;
};

// Each answers false on a short read, a type that differs, a length that
// does not fit or cannot be allocated.
bool ReceiveSerialInt(CSerialSource& source, bool framed, int32_t* value);
bool ReceiveSerialDouble(CSerialSource& source, bool framed, double* value);
bool ReceiveSerialString(CSerialSource& source, bool framed, std::string* text);
// The framed header of a binary: its byte order and length (not yet read
// further: the caller allocates the buffer and reads the payload).
bool ReceiveSerialBinaryHeader(CSerialSource& source, uint32_t* byteOrder, uint32_t* length);
