/*
 * Builds and parses the serial class's messages. The Serial*Message builders fill a
 * CSerialMessage. Its header stays empty in raw mode; framed, it gets the type word and payload
 * length, or for binaries the type, byte order and size, all written through PutBig32. The
 * Receive* readers pull bytes from a CSerialSource: in framed mode they check the header words
 * through ReadWord, then read the payload. Framed numbers are big-endian, while raw integers use
 * host order and raw doubles little-endian. A peer-announced string length passes Allocate before
 * any memory is taken, and a binary's payload is left to the caller once its header is read.
 */
#include "scriptsys/serial_framing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Appends v most significant byte first: 0x01020304 is written as 01 02 03 04.
void PutBig32(std::vector<uint8_t>* out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    out->insert(out->end(), b, b + 4);
}

// Inverse of PutBig32; b must hold at least four bytes.
uint32_t Big32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// Raw messages get no header at all; the length word counts payload bytes, so a string's NUL is
// included in it.
CSerialMessage Message(uint32_t type, std::vector<uint8_t> payload, bool framed) {
    CSerialMessage m;
    if (framed) {
        PutBig32(&m.header, type);
        PutBig32(&m.header, static_cast<uint32_t>(payload.size()));
    }
    m.payload = std::move(payload);
    return m;
}

bool ReadWord(CSerialSource& source, uint32_t* word) {
    uint8_t b[4];
    if (!source.ReadExact(b, 4)) return false;
    *word = Big32(b);
    return true;
}

// The framed type word and length of a number: type and length must fit.
bool ReadNumberHeader(CSerialSource& source, uint32_t type, uint32_t length) {
    // The && chain short-circuits: a wrong type word stops before the length word is read, leaving
    // the source four bytes further on.
    uint32_t got = 0, size = 0;
    return ReadWord(source, &got) && got == type && ReadWord(source, &size) && size == length;
}

// A buffer of the peer's length, or false when it is too large to honour.
bool Allocate(std::vector<uint8_t>* buffer, uint32_t length) {
    // The cap is checked before resize, so a length such as 0xFFFFFFFF never reaches the
    // allocator; a bad_alloc below the cap also turns into false.
    if (length > kMaxSerialPayload) return false;
    try {
        buffer->resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

CSerialMessage SerialIntMessage(int32_t value, bool framed) {
    std::vector<uint8_t> payload;
    // The cast keeps the two's-complement bits: -1 is sent as FF FF FF FF.
    const uint32_t v = static_cast<uint32_t>(value);
    if (framed) {
        PutBig32(&payload, v);
    } else {
        payload.resize(4);
        // Raw integers are copied in host byte order, whereas doubles below are placed by explicit
        // shifts.
        std::memcpy(payload.data(), &v, 4);
    }
    return Message(kSerialInt, std::move(payload), framed);
}

CSerialMessage SerialDoubleMessage(double value, bool framed) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    std::vector<uint8_t> payload(8);
    for (int i = 0; i < 8; ++i) {
        // Framed, byte 0 takes bits 56..63 (big-endian); raw, byte 0 takes bits 0..7
        // (little-endian on any host). For 1.0, whose bits are 0x3FF0000000000000, framed gives 3F
        // F0 00 00 00 00 00 00 and raw gives 00 00 00 00 00 00 F0 3F.
        const int shift = framed ? 56 - 8 * i : 8 * i;
        payload[i] = static_cast<uint8_t>(bits >> shift);
    }
    return Message(kSerialDouble, std::move(payload), framed);
}

CSerialMessage SerialStringMessage(const char* text, bool framed) {
    const char* t = text ? text : "";
    // The copy includes the terminating NUL, so a null or empty text still makes a one-byte
    // payload.
    std::vector<uint8_t> payload(t, t + std::strlen(t) + 1);
    return Message(kSerialString, std::move(payload), framed);
}

CSerialMessage SerialBinaryMessage(const uint8_t* data, uint32_t size, uint32_t byteOrder, bool framed) {
    CSerialMessage m;
    if (framed) {
        PutBig32(&m.header, kSerialBinary);
        // Binaries carry a third header word between type and length, which is why they do not go
        // through Message.
        PutBig32(&m.header, byteOrder);
        PutBig32(&m.header, size);
    }
    // Size 0 never touches data, so data may be null then.
    if (size > 0) m.payload.assign(data, data + size);
    return m;
}

bool ReceiveSerialInt(CSerialSource& source, bool framed, int32_t* value) {
    uint8_t b[4];
    // Framed integers must announce type 1 and length exactly 4; anything else is refused before
    // the payload is read.
    if (framed && !ReadNumberHeader(source, kSerialInt, 4)) return false;
    if (!source.ReadExact(b, 4)) return false;
    uint32_t v;
    if (framed) {
        v = Big32(b);
    } else {
        std::memcpy(&v, b, 4);
    }
    *value = static_cast<int32_t>(v);
    return true;
}

bool ReceiveSerialDouble(CSerialSource& source, bool framed, double* value) {
    uint8_t b[8];
    if (framed && !ReadNumberHeader(source, kSerialDouble, 8)) return false;
    if (!source.ReadExact(b, 8)) return false;
    uint64_t bits = 0;
    // Mirrors the shifts of SerialDoubleMessage, so a value round-trips in either mode.
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(b[i]) << (framed ? 56 - 8 * i : 8 * i);
    std::memcpy(value, &bits, 8);
    return true;
}

bool ReceiveSerialString(CSerialSource& source, bool framed, std::string* text) {
    // Cleared first, so a refused framed value leaves an empty text.
    text->clear();
    if (framed) {
        uint32_t type = 0, length = 0;
        std::vector<uint8_t> buffer;
        if (!ReadWord(source, &type) || type != kSerialString || !ReadWord(source, &length)) return false;
        if (!Allocate(&buffer, length)) return false;
        // A zero length skips the read and the text comes out empty.
        if (length > 0 && !source.ReadExact(buffer.data(), length)) return false;
        // Up to the first NUL; a payload without one is taken whole.
        const auto end = std::find(buffer.begin(), buffer.end(), 0);
        text->assign(buffer.begin(), end);
        return true;
    }
    // Raw strings carry no length: bytes are read one at a time up to the NUL. The text is capped
    // at kMaxSerialPayload characters, so a stream without a NUL ends in false instead of growing
    // without bound.
    for (;;) {
        uint8_t c;
        if (!source.ReadExact(&c, 1)) {
            text->clear();
            return false;
        }
        if (c == 0) return true;
        if (text->size() >= kMaxSerialPayload) {
            text->clear();
            return false;
        }
        text->push_back(static_cast<char>(c));
    }
}

bool ReceiveSerialBinaryHeader(CSerialSource& source, uint32_t* byteOrder, uint32_t* length) {
    uint32_t type = 0;
    // Only the three header words are consumed; the payload stays in the source for the caller to
    // read into its own buffer.
    return ReadWord(source, &type) && type == kSerialBinary && ReadWord(source, byteOrder) && ReadWord(source, length);
}
