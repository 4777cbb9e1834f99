/*
 * Converts typed values to and from the bytes of a buffer in a chosen byte order, and checks
 * offsets and ranges for the Binary class before it touches memory. Each read first builds a
 * little-endian number from the bytes, whatever the host order. SwapBytes then converts it from
 * the buffer's order, and writes run the same steps backwards. The range checks widen to 64 bits,
 * so no sum of an offset and a width can wrap.
 */
#include "scriptsys/binary_fields.h"

#include "runtime/io/byte_order.h"

#include <cstring>

namespace {

// The buffer's bytes are read as a little-endian number (the host order of
// byte_order.h), then converted from the buffer's order.
uint16_t LoadLe16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t LoadLe32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}
uint64_t LoadLe64(const uint8_t* at) { return LoadLe32(at) | static_cast<uint64_t>(LoadLe32(at + 4)) << 32; }

void StoreLe16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void StoreLe32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void StoreLe64(uint8_t* at, uint64_t v) {
    StoreLe32(at, static_cast<uint32_t>(v));
    StoreLe32(at + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

bool FieldFits(uint32_t size, int32_t offset, uint32_t width) {
    // Example: size 10, offset 6, width 4 ends at 10 and fits, while offset 7 ends at 11 and does
    // not. Offset INT32_MAX with width 4 cannot wrap to a small number.
    return offset >= 0 && static_cast<uint64_t>(offset) + width <= size;
}

// Example: bytes 12 34 in big-endian order load as 0x3412 and convert to 0x1234.
uint16_t ReadWordField(const uint8_t* at, int order) { return SwapBytes16(LoadLe16(at), order, kOrderLittleEndian); }
uint32_t ReadLongField(const uint8_t* at, int order) { return SwapBytes32(LoadLe32(at), order, kOrderLittleEndian); }
uint32_t ReadFloatBits(const uint8_t* at, int order) { return ReadLongField(at, order); }
uint64_t ReadDoubleBits(const uint8_t* at, int order) { return SwapBytes64(LoadLe64(at), order, kOrderLittleEndian); }

double ReadFloatField(const uint8_t* at, int order) {
    const uint32_t bits = ReadFloatBits(at, order);
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules, and widening a float to a
    // double is exact.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ReadDoubleField(const uint8_t* at, int order) {
    const uint64_t bits = ReadDoubleBits(at, order);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteWordField(uint8_t* at, uint16_t value, int order) { StoreLe16(at, SwapBytes16(value, kOrderLittleEndian, order)); }
void WriteLongField(uint8_t* at, uint32_t value, int order) { StoreLe32(at, SwapBytes32(value, kOrderLittleEndian, order)); }

void WriteFloatField(uint8_t* at, float value, int order) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLongField(at, bits, order);
}

void WriteDoubleField(uint8_t* at, double value, int order) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreLe64(at, SwapBytes64(bits, kOrderLittleEndian, order));
}

bool MoveRangeFits(uint32_t size, int32_t from, int32_t to, int32_t count) {
    if (from < 0 || to < 0 || count < 0) return false;
    // Both offsets must lie inside the buffer even for a zero count, so an offset equal to the
    // size fails. Example: size 8, from 2, to 5, count 3 ends at 8 and fits.
    if (static_cast<uint32_t>(from) >= size || static_cast<uint32_t>(to) >= size) return false;
    return FieldFits(size, from, static_cast<uint32_t>(count)) && FieldFits(size, to, static_cast<uint32_t>(count));
}

bool CopyRange(uint32_t size, int32_t sourceOffset, int32_t destinationOffset, int32_t count,
               uint32_t* clampedCount, uint32_t* neededSize) {
    if (sourceOffset < 0 || destinationOffset < 0 || count < 0) return false;
    if (static_cast<uint32_t>(sourceOffset) >= size) return false;
    const uint32_t left = size - static_cast<uint32_t>(sourceOffset);
    // Example: size 10, source offset 7, count 5 clamps to n 3. A destination offset of 20 then
    // needs 23 bytes.
    const uint32_t n = static_cast<uint32_t>(count) < left ? static_cast<uint32_t>(count) : left;
    const uint64_t needed = static_cast<uint64_t>(destinationOffset) + n;
    // Both outputs are written only when the answer is true.
    if (needed > static_cast<uint64_t>(INT32_MAX)) return false;
    *clampedCount = n;
    *neededSize = static_cast<uint32_t>(needed);
    return true;
}
